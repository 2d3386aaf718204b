// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the controls both trainers have alike look and complete typing: one table of
// facts, which each trainer's tests read off their own window.

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>
#include <utility>
#include <vector>

namespace TestCommon {

using Facts = std::vector<std::pair<std::string, std::string>>;

// Both trainers: the read-only boxes on the disabled-field background, the training set
// greyed while an exercise locks it, a list of suggestions in the speed box only.
inline const Facts kSharedLooks{
    {"answer log background", "disabled field"},
    {"error list background", "disabled field"},
    {"error list text", "#008000"},
    {"training set text, open", "#0000ff"},
    {"training set text, locked", "disabled text"},
    {"training set background, locked", "disabled field"},
    {"speed box suggests", "list"},
    {"tone box suggests", "nothing"},
    {"time box suggests", "nothing"},
    {"speed box colours", "#000000 on #f0f0f0"},
    {"tone box colours", "#000000 on #f0f0f0"},
};

inline std::string ColourName(const QColor& colour) {
    const QPalette system = QApplication::palette();
    if (colour == system.color(QPalette::Disabled, QPalette::Base)) {
        return "disabled field";
    }
    if (colour == system.color(QPalette::Disabled, QPalette::Text)) {
        return "disabled text";
    }
    return colour.name().toStdString();
}

inline std::string Suggests(const QComboBox* box) {
    const QCompleter* completer = box->completer();
    if (!completer) {
        return "nothing";
    }
    return completer->completionMode() == QCompleter::PopupCompletion ? "list" : "inline";
}

// The facts of kSharedLooks as f shows them; f must be idle (the training set open).
template <class Form> Facts LooksOf(Form& f) {
    const auto shown = [](const QWidget* w, QPalette::ColorRole role) {
        return ColourName(
            w->palette().color(w->isEnabled() ? QPalette::Active : QPalette::Disabled, role));
    };
    Facts facts{
        {"answer log background", shown(f.ctrRichTextBox, QPalette::Base)},
        {"error list background", shown(f.errRichTextBox, QPalette::Base)},
        {"error list text", shown(f.errRichTextBox, QPalette::Text)},
        {"training set text, open", shown(f.srcTextBox, QPalette::Text)},
    };
    f.srcTextBox->setEnabled(false); // as Start locks it
    facts.push_back({"training set text, locked", shown(f.srcTextBox, QPalette::Text)});
    facts.push_back({"training set background, locked", shown(f.srcTextBox, QPalette::Base)});
    f.srcTextBox->setEnabled(true);
    facts.push_back({"speed box suggests", Suggests(f.wpmComboBox)});
    facts.push_back({"tone box suggests", Suggests(f.hzComboBox)});
    facts.push_back({"time box suggests", Suggests(f.timerComboBox)});
    for (const auto& [name, box] : {std::pair{"speed box colours", f.wpmComboBox},
                                    std::pair{"tone box colours", f.hzComboBox}}) {
        facts.push_back({name, shown(box, QPalette::Text) + " on " + shown(box, QPalette::Base)});
    }
    return facts;
}

} // namespace TestCommon
