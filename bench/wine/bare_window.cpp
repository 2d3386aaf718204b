// SPDX-License-Identifier: GPL-3.0-or-later
// A bare Qt Widgets window of the trainers' size and nothing else, built for Windows with the
// same toolchain and Qt as the trainers: what the start of a Qt window costs under Wine, which
// bench/wine/window.py times the trainers' windows against.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(1003, 561); // px, the trainers' client size
    window.show();
    return app.exec();
}
