#include "viewport/number_text.h"

#include <charconv>
#include <cmath>

QString numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (value == 0)
        value = 0;   // drops the sign of -0
    // to_chars formats as printf does in the "C" locale, reading no locale.
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return QString::fromLatin1(text, static_cast<int>(end.ptr - text));
}
