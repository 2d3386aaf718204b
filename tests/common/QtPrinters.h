// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Readable GoogleTest messages for the Qt values the tests compare.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <ostream>

// Overloads GoogleTest calls to show a compared value in a failure message instead of its raw
// bytes. It finds them by argument-dependent lookup, so they must stay in the global namespace,
// where the Qt classes live.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// Each item is quoted and followed by a blank, the last too: A and B print as {"A" "B" }.
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{';
    for (const QString& s : list) {
        *os << '"' << s.toStdString() << "\" ";
    }
    *os << '}';
}
inline void PrintTo(QChar c, std::ostream* os) {
    *os << '\'' << QString(c).toStdString() << '\'';
}
inline void PrintTo(const QColor& c, std::ostream* os) {
    *os << "rgb(" << c.red() << ", " << c.green() << ", " << c.blue() << ')';
}
inline void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << " x " << s.height();
}
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << '(' << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.width() << " x " << r.height() << " at (" << r.x() << ", " << r.y() << ')';
}
