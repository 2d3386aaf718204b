// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The entry shared by both trainers: application, scratch file, main window, event loop.

#include "Fonts.h"
#include "ProgramInfo.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace Shell {

// Sets up the application (name, icon) and the scratch file location before
// any window exists.
void PrepareApplication(QApplication& app, const ProgramInfo& info);

// Keeps the command line as the program was started with it, before QApplication
// takes out the options it handles itself (-platform, -style, -display ...).
void KeepLaunchArguments(int argc, char** argv);
// The kept command line, program path first; QCoreApplication::arguments() when
// none was kept.
QStringList LaunchArguments();

// Creates the main window, shows it, runs the event loop; returns 0 after a normal close.
// beforeShow, when given, sees the built window just before it is shown (the start-up
// bench watches for its first paint there).
template <class MainForm>
int RunProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<void(QWidget&)>& beforeShow = {}) {
    KeepLaunchArguments(argc, argv);
    FontWarmUp fonts;
    QApplication app(argc, argv);
    PrepareApplication(app, info);
    fonts.Wait();
    auto window = std::make_unique<MainForm>();
    if (beforeShow) {
        beforeShow(*window);
    }
    window->show();
    app.exec();
    window.reset();
    return 0;
}

} // namespace Shell
