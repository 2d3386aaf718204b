// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Upper case for the boxes that show typed text in capitals.

#include <QChar>
#include <QString>

namespace Shell {

// text with each character in upper case, one character for one: a-z become A-Z,
// other letters take their own single capital where they have one, and letters
// whose capital is several characters ("ß" -> "SS", "ﬁ" -> "FI") stay as they are,
// so that no key adds characters the user did not type. No other letter becomes one of
// A-Z: "ı" and "ſ" stay as they are.
QString UpperCaseEach(const QString& text);

// c with a-z as A-Z and every other character as it is: what a key counts as in an answer
// and in a training set, whose symbols are ASCII.
QChar UpperCaseLatin(QChar c);

} // namespace Shell
