// SPDX-License-Identifier: GPL-3.0-or-later
// The training symbol set, kept in UTF-16 so that the boxes' text is read as it is,
// without a conversion on the way.

#include "Symbols.h"

#include "Letters.h"

#include <array>
#include <iterator>

namespace Shell {

namespace {

// The 40 characters a training set may hold, in the order normalisation keeps.
constexpr char16_t kValidChar[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/=";
constexpr std::size_t kSymbols = std::size(kValidChar) - 1; // without the closing nul

// c's place in kValidChar, or kSymbols when it is none of them.
std::size_t Slot(char16_t c) {
    for (std::size_t i = 0; i < kSymbols; ++i) {
        if (kValidChar[i] == c) {
            return i;
        }
    }
    return kSymbols;
}

} // namespace

QString ValidChar() {
    return QString::fromUtf16(kValidChar, qsizetype(kSymbols));
}

bool IsSymbol(QChar c) {
    return Slot(c.unicode()) < kSymbols;
}

QString Normalise(const QString& text) {
    std::array<bool, kSymbols> found{};
    for (const QChar c : text) {
        const std::size_t slot = Slot(UpperCaseLatin(c).unicode());
        if (slot < kSymbols) {
            found[slot] = true;
        }
    }
    QString symbols;
    for (std::size_t i = 0; i < kSymbols; ++i) {
        if (found[i]) {
            symbols += QChar(kValidChar[i]);
        }
    }
    return symbols;
}

} // namespace Shell
