// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainForm.h"

#include "Program.h"

// Hands Backtone's window type and program details to the shared runner.
int main(int argc, char** argv) {
    return Shell::RunProgram<mainForm>(argc, argv, Shell::BacktoneInfo());
}
