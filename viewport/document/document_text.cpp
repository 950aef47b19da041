#include "viewport/document/document_text.h"

#include <QList>
#include <QStringView>

std::string toDocumentText(const QString& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    // Code points, so a character outside the first plane becomes one "?".
    for (uint c : QStringView(text).toUcs4())
        bytes += c <= 0xff ? static_cast<char>(c) : '?';
    return bytes;
}

QString fromDocumentText(const char* text)
{
    return QString::fromLatin1(text);
}
