// SPDX-License-Identifier: GPL-3.0-or-later
#include "Symbols.h"

#include "Morse.h"

#include <QByteArray>

namespace Shell {

QString ValidChar() {
    return QString::fromLatin1(SoundBld::kValidChar.data(), qsizetype(SoundBld::kValidChar.size()));
}

bool IsSymbol(QChar c) {
    return c.unicode() < 0x80 && SoundBld::kValidChar.find(c.toLatin1()) != std::string_view::npos;
}

QString Normalise(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return QString::fromStdString(
        SoundBld::NormaliseSymbols(std::string_view(utf8.constData(), utf8.size())));
}

} // namespace Shell
