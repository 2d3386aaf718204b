// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' pictures made to the size they are shown at: each pixel the mean of the source
// area it covers, transparency weighing the colours.

#include "Cases.h"
#include "Pictures.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using TestCommon::PrintTo;

// A source picture, the size it is made to, and the colour every output pixel must have.
struct ResampleCase {
    const char* name;
    QImage (*source)();
    QSize size;
    QColor expected; // premultiplied, as the output holds it
};

QImage Checker() { // black and white pixels in turn: their mean is mid-grey
    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            image.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(254, 254, 254));
        }
    }
    return image;
}

QImage Solid() {
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 192));
    return image;
}

QImage HalfClear() { // opaque red beside clear green: the green must not tint the mean
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 255, 0, 0));
    return image;
}

const ResampleCase kResampleCases[] = {
    {"checker_halved", &Checker, QSize(2, 2), QColor(127, 127, 127)},
    {"solid_shrunk_unevenly", &Solid, QSize(3, 2), QColor(0, 0, 192)},
    {"solid_spread_out", &Solid, QSize(20, 11), QColor(0, 0, 192)},
    {"clear_half_weighs_nothing", &HalfClear, QSize(1, 1), QColor(128, 0, 0, 128)},
};

class Resampled : public ::testing::TestWithParam<ResampleCase> {};

INSTANTIATE_TEST_SUITE_P(, Resampled, ::testing::ValuesIn(kResampleCases), TestCommon::ByName());

TEST_P(Resampled, EachPixelIsTheMeanOfWhatItCovers) {
    const ResampleCase& c = GetParam();
    const QImage out = Shell::Resampled(c.source(), c.size);
    ASSERT_EQ(out.size(), c.size);
    ASSERT_EQ(out.format(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = out.pixel(x, y); // premultiplied, as stored
            const QRgb raw = reinterpret_cast<const QRgb*>(out.constScanLine(y))[x];
            EXPECT_NEAR(qRed(raw), c.expected.red(), 1) << x << ", " << y;
            EXPECT_NEAR(qGreen(raw), c.expected.green(), 1) << x << ", " << y;
            EXPECT_NEAR(qBlue(raw), c.expected.blue(), 1) << x << ", " << y;
            EXPECT_NEAR(qAlpha(p), c.expected.alpha(), 1) << x << ", " << y;
        }
    }
}

} // namespace
