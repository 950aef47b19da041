#pragma once

#include <QString>

// A number as the information texts show it: the C library's %g with six
// significant digits, "." as the decimal point whatever the locale, "0" for
// negative zero, "inf", "-inf" and "nan" for the values that are no numbers.
QString numberText(double value);
