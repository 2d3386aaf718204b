// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What tells the two trainers apart in the shared shell.

#include <QColor>
#include <QIcon>
#include <QRect>
#include <QString>

namespace Shell {

struct AboutLook {
    QColor background;    // dialog frame and button strip
    QColor textColour;    // the seven lines
    QString productLine;  // first line, e.g. "Holdtone v3.5.39"
    QRect logoRect;       // in panel1, layout pixels
    QString logoResource; // Qt resource path of the logo image
};

struct ProgramInfo {
    QString name;         // "holdtone" or "backtone": application and desktop name
    QString scratchFile;  // "mem.wav" or "smb.wav"
    QString iconResource; // Qt resource path of the 256 x 256 window icon
    AboutLook about;
    QString displayName; // "Holdtone" or "Backtone": the main window's accessible name
    QString title;       // the main window's title bar
};

const ProgramInfo& HoldtoneInfo();
const ProgramInfo& BacktoneInfo();

// Names the program's sound for the desktop's mixer: its display name, with its desktop
// file's name as id and icon. Before the player connects (PrepareApplication does it).
void NameSound(const ProgramInfo& info);

// The program's window icon, decoded as the PNG it is: a reader left to guess the format
// loads every image plug-in installed (JPEG, GIF, ICO ...) to ask each one first.
QIcon ProgramIcon(const ProgramInfo& info);

} // namespace Shell
