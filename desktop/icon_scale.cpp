// SPDX-License-Identifier: GPL-3.0-or-later
// Renders a smaller copy of a square PNG icon for the hicolor theme's size folders.
// Usage: icon_scale SOURCE.png SIZE TARGET.png

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_scale SOURCE.png SIZE TARGET.png\n");
        return 64;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    const int size = QByteArray(argv[2]).toInt();
    if (source.isNull() || size <= 0) {
        std::fprintf(stderr, "icon_scale: cannot read %s or bad size %s\n", argv[1], argv[2]);
        return 1;
    }
    const QImage scaled = source.convertToFormat(QImage::Format_ARGB32)
                              .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!scaled.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "icon_scale: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
