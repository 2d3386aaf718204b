// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The windows' pictures, made to the size they are shown at before any paint.

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace Shell {

// image averaged down (or spread out) to exactly size pixels, each pixel the mean of the
// source area it covers, alpha weighted; premultiplied ARGB32. On the calling thread alone:
// Qt's smooth scaling cuts a picture the size of these into pieces for its image thread pool
// and waits for them, which, where no thread can be started, is for ever.
QImage Resampled(const QImage& image, QSize size);

// The picture in resource at size (device-independent pixels) on a screen of pixelRatio,
// or, with keepAspect, as large as fits in size with its own proportions. A null pixmap
// when the resource cannot be read.
QPixmap ShownPicture(const QString& resource, QSize size, qreal pixelRatio, bool keepAspect);

} // namespace Shell
