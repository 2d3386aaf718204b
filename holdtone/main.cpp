// SPDX-License-Identifier: GPL-3.0-or-later
// Holdtone, the group-memory Morse trainer.

#include "Program.h"
#include "mainForm.h"

int main(int argc, char** argv) {
    return Shell::RunProgram<mainForm>(argc, argv, Shell::HoldtoneInfo());
}
