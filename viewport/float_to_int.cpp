/*
 * Each conversion rounds or truncates in double, then saturate clamps before the cast, which is
 * undefined out of range. For example, 3e9f gives INT_MAX.
 */
#include "viewport/float_to_int.h"

#include <climits>
#include <cmath>

namespace {

int saturate(double whole)
{
    if (std::isnan(whole))
        return 0;
    if (whole >= INT_MAX)
        return INT_MAX;
    if (whole <= INT_MIN)
        return INT_MIN;
    return static_cast<int>(whole);
}

}

int roundToInt(float value)
{
    return saturate(std::round(static_cast<double>(value)));
}

int truncateToInt(float value)
{
    return saturate(std::trunc(static_cast<double>(value)));
}
