/*
 * Compares two QImages for tests, checking size, format and colour space first and only then every
 * pixel, and builds a gtest assertion result whose message names the first differing pixel, its
 * two colours by channel, and how many pixels differ.
 */
#include "tests/support/images/image_compare.h"

#include <QColorSpace>

namespace {

// Wraps a pixel value so the stream operator below prints it as its four channels rather than as
// one integer.
struct Rgba {
    QRgb value;
};

std::ostream& operator<<(std::ostream& out, Rgba colour)
{
    return out << "rgba(" << qRed(colour.value) << ", " << qGreen(colour.value) << ", " << qBlue(colour.value) << ", "
               << qAlpha(colour.value) << ")";
}

}

::testing::AssertionResult imagesEqual(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "an image of " << actual.width() << " x " << actual.height()
                                             << ", expected " << expected.width() << " x " << expected.height();
    if (actual.format() != expected.format())
        return ::testing::AssertionFailure() << "format " << actual.format() << ", expected " << expected.format();
    if (actual.colorSpace() != expected.colorSpace())
        return ::testing::AssertionFailure() << "colour space '" << actual.colorSpace().description().toStdString()
                                             << "', expected '" << expected.colorSpace().description().toStdString()
                                             << "'";
    // Every differing pixel is counted, but the post-increment test is true only on the first, so
    // first keeps the earliest mismatch in row order; with 3 of 16 pixels differing, the message
    // gives one position and "3 of 16".
    int differing = 0;
    QPoint first;
    for (int y = 0; y < actual.height(); y++)
        for (int x = 0; x < actual.width(); x++)
            if (actual.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                first = {x, y};
    if (differing == 0)
        return ::testing::AssertionSuccess() << "all " << actual.width() << " x " << actual.height()
                                             << " pixels the same";
    return ::testing::AssertionFailure() << "pixel (" << first.x() << ", " << first.y() << ") is "
                                         << Rgba{actual.pixel(first)} << ", expected " << Rgba{expected.pixel(first)}
                                         << "; " << differing << " of " << actual.width() * actual.height()
                                         << " pixels differ";
}
