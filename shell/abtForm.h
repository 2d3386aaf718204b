// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The About dialog both trainers open from their "?" label.

#include "ProgramInfo.h"
#include "ui_abtForm.h"

#include <QDialog>

class QKeyEvent;
class QShowEvent;
class QWidget;

// Its controls (btnOk, lbAbout, panel1, pictureBox) are those of abtForm.ui.
class abtForm : public QDialog, public Ui_abtForm {
public:
    explicit abtForm(const Shell::AboutLook& look, QWidget* parent = nullptr);

protected:
    // Escape leaves the dialog open: only Ok closes it.
    void keyPressEvent(QKeyEvent* event) override;
    // Centres the dialog on the screen each time it opens.
    void showEvent(QShowEvent* event) override;

private:
    void InitializeComponent(const Shell::AboutLook& look);
    void btnOk_Click();
};

namespace Shell {
// Opens a new About dialog modally over parent and releases it once closed.
void ShowAbout(const AboutLook& look, QWidget* parent);
} // namespace Shell
