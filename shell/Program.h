#pragma once

// The entry shared by both trainers: application, scratch file, main window, event loop.

#include "ProgramInfo.h"

#include <QApplication>
#include <memory>

namespace Shell {

// Sets up the application (name, icon) and the scratch file location before
// any window exists.
void PrepareApplication(QApplication& app, const ProgramInfo& info);

// Creates the main window, shows it, runs the event loop; returns 0 after a normal close.
template <class MainForm> int RunProgram(int argc, char** argv, const ProgramInfo& info) {
    QApplication app(argc, argv);
    PrepareApplication(app, info);
    auto window = std::make_unique<MainForm>();
    window->show();
    app.exec();
    window.reset();
    return 0;
}

} // namespace Shell
