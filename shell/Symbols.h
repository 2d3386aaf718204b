// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The symbol set as the windows hold it, and the normalisation both trainers apply
// to the training set and the error list.

#include <QChar>
#include <QString>

namespace Shell {

// "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/=", in this order.
QString ValidChar();

// Whether c is one of the symbols.
bool IsSymbol(QChar c);

// The symbols of text, each once, in symbol-set order (a-z count as A-Z).
QString Normalise(const QString& text);

} // namespace Shell
