// SPDX-License-Identifier: GPL-3.0-or-later
#include "Letters.h"

namespace Shell {

QString UpperCaseEach(const QString& text) {
    QString upper;
    upper.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t capital = QChar::toUpper(QChar::surrogateToUcs4(c, text.at(i + 1)));
            upper += QString::fromUcs4(&capital, 1);
            ++i;
        } else {
            // Only a-z have an ASCII capital here: the dotless i and the long s would
            // otherwise turn into the symbols I and S of a training set.
            const QChar capital = c.toUpper();
            upper += capital.unicode() < 0x80 && c.unicode() >= 0x80 ? c : capital;
        }
    }
    return upper;
}

QChar UpperCaseLatin(QChar c) {
    const char16_t code = c.unicode();
    return code >= u'a' && code <= u'z' ? QChar(char16_t(code - u'a' + u'A')) : c;
}

} // namespace Shell
