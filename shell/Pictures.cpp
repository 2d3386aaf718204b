// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pictures.h"

#include <QImageReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Shell {

namespace {

using Pixel = std::array<double, 4>; // premultiplied blue, green, red, alpha, 0 to 255

// The source pixels an output pixel covers along one axis, with how much of each.
struct Span {
    int first = 0;
    std::vector<double> weights; // sum to 1
};

// Works out, for one axis, which source pixels feed each output pixel. Going from 3 to 2, step is
// 1.5: output 0 covers 0 to 1.5 and gets weights 2/3 and 1/3 from pixel 0, output 1 gets 1/3 and
// 2/3 from pixel 1. Both sizes must be above zero, which Resampled checks first.
std::vector<Span> Spans(int from, int to) {
    std::vector<Span> spans(static_cast<std::size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        // An output pixel narrower than a source pixel still takes a whole one's width, so
        // spreading a picture out reads as the nearest pixels blended.
        const double width = std::max(step, 1.0);
        const double centre = (i + 0.5) * step;
        const double begin = std::clamp(centre - width / 2, 0.0, static_cast<double>(from));
        const double end = std::clamp(centre + width / 2, 0.0, static_cast<double>(from));
        Span& span = spans[static_cast<std::size_t>(i)];
        span.first = static_cast<int>(std::floor(begin));
        // end is exclusive, so an end of exactly 2.0 stops at pixel 1; the max keeps at least one
        // pixel in the span.
        const int last = std::max(span.first, static_cast<int>(std::ceil(end)) - 1);
        for (int x = span.first; x <= last; ++x) {
            span.weights.push_back(std::min(end, x + 1.0) - std::max(begin, double(x)));
        }
        double total = 0;
        for (const double w : span.weights) {
            total += w;
        }
        // Clamping cuts spans short at the picture's edges: going from 2 to 4, the first weight is
        // only 0.75 and becomes 1 here. Without this the border would fade.
        for (double& w : span.weights) {
            w = total > 0 ? w / total : 1.0 / static_cast<double>(span.weights.size());
        }
    }
    return spans;
}

// Scaling colour by alpha first lets a transparent pixel add nothing to the mean, so its hidden
// colour cannot tint the edges of a shape.
Pixel Premultiplied(QRgb rgb) {
    const double a = qAlpha(rgb);
    return {qBlue(rgb) * a / 255, qGreen(rgb) * a / 255, qRed(rgb) * a / 255, a};
}

} // namespace

// Filters across, then down, which gives the same mean as weighing each source rectangle whole but
// with far fewer multiplications. A null image or an empty size gives a null image.
QImage Resampled(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty()) {
        return {};
    }
    // The decoders give these; others are made one of them (a small picture's conversion
    // stays on this thread too).
    const QImage source =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_ARGB32);
    const std::vector<Span> columns = Spans(source.width(), size.width());
    const std::vector<Span> rows = Spans(source.height(), size.height());
    // Across first: each source row to the output's width.
    std::vector<Pixel> across(static_cast<std::size_t>(source.height()) * size.width());
    for (int y = 0; y < source.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const Span& span = columns[static_cast<std::size_t>(x)];
            Pixel sum{};
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const Pixel p = Premultiplied(line[span.first + static_cast<int>(k)]);
                for (int c = 0; c < 4; ++c) {
                    sum[c] += p[c] * span.weights[k];
                }
            }
            across[static_cast<std::size_t>(y) * size.width() + x] = sum;
        }
    }
    // Down next: the kept rows are blended as unrounded doubles, so rounding happens once, at the
    // end.
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        const Span& span = rows[static_cast<std::size_t>(y)];
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            Pixel sum{};
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const Pixel& p = across[static_cast<std::size_t>(span.first + static_cast<int>(k)) *
                                            size.width() +
                                        x];
                for (int c = 0; c < 4; ++c) {
                    sum[c] += p[c] * span.weights[k];
                }
            }
            const auto channel = [&sum](int c) {
                return std::clamp(static_cast<int>(std::lround(sum[c])), 0, 255);
            };
            // A premultiplied colour may not exceed its alpha, so each channel is capped by it
            // after rounding.
            const int alpha = channel(3);
            line[x] = qRgba(std::min(channel(2), alpha), std::min(channel(1), alpha),
                            std::min(channel(0), alpha), alpha);
        }
    }
    return out;
}

QPixmap ShownPicture(const QString& resource, QSize size, qreal pixelRatio, bool keepAspect) {
    const QImage image = QImageReader(resource).read();
    if (image.isNull()) {
        return {};
    }
    // A 200 x 100 picture asked for at 50 x 50 with keepAspect becomes 50 x 25.
    const QSize shown = keepAspect ? image.size().scaled(size, Qt::KeepAspectRatio) : size;
    // At a ratio of 1.5 those 50 x 25 units become 75 x 38 real pixels. The floor of 1 x 1 keeps a
    // very thin picture from rounding to an empty size, which Resampled would answer with a null
    // image.
    QPixmap pixmap = QPixmap::fromImage(
        Resampled(image, (QSizeF(shown) * pixelRatio).toSize().expandedTo(QSize(1, 1))));
    // Tells Qt the pixels are already scaled, so the pixmap takes up the shown size and not ratio
    // times as much.
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

} // namespace Shell
