// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The body of a program that pictures one trainer's windows as the desktop it runs under
// draws them. Qt reads the platform theme and the style once, when the application starts,
// so each desktop needs a process of its own: themes_test.cpp starts one per desktop.
//
// Usage: PROGRAM FOLDER. Saves into FOLDER:
//   desktop.txt  what the desktop gave the application before any window existed
//                ("style NAME" and "window #RRGGBB", the palette's window colour)
//   idle.png     the main window as it opens
//   running.png  the main window during an exercise, after a right and a wrong answer
//   about.png    the About dialog

#include "Playback.h"
#include "Recorder.h"
#include "ScratchFile.h"
#include "abtForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPalette>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <memory>

namespace TestCommon {

// Types text into w as the keyboard delivers it, one key press and release per character.
inline void TypeInto(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

inline bool SaveShot(QWidget& w, const QDir& folder, const QString& name) {
    return w.grab().save(folder.filePath(name), "PNG");
}

// prepare fixes what the form draws at random; exercise starts one and answers in it.
template <class Form>
int PictureWindows(int argc, char** argv, const Shell::AboutLook& about,
                   const std::function<void(Form&)>& prepare,
                   const std::function<void(Form&)>& exercise) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    {
        QFile facts(folder.filePath(QStringLiteral("desktop.txt")));
        if (!facts.open(QIODevice::WriteOnly | QIODevice::Text)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(facts.fileName()));
            return 1;
        }
        QTextStream(&facts) << "style " << QApplication::style()->name() << "\nwindow "
                            << QApplication::palette().color(QPalette::Window).name() << "\n";
    }

    QTemporaryDir scratch;
    WaveBld::SetScratchFile(scratch.filePath(QStringLiteral("scratch.wav")).toStdString());
    Recorder player;
    WaveBld::SetPlayer(&player);
    bool saved = true;
    {
        auto form = std::make_unique<Form>();
        prepare(*form);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) {
            std::fprintf(stderr, "the window was never shown\n");
            return 1;
        }
        saved = SaveShot(*form, folder, QStringLiteral("idle.png")) && saved;
        exercise(*form);
        saved = SaveShot(*form, folder, QStringLiteral("running.png")) && saved;
        abtForm dialog(about, form.get());
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) {
            std::fprintf(stderr, "the About dialog was never shown\n");
            return 1;
        }
        saved = SaveShot(dialog, folder, QStringLiteral("about.png")) && saved;
    }
    WaveBld::SetPlayer(nullptr);
    return saved ? 0 : 1;
}

} // namespace TestCommon
