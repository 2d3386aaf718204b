// SPDX-License-Identifier: GPL-3.0-or-later
// Upper case one character for one, and what normalisation keeps of other letters.

#include "Colours.h"
#include "Letters.h"

#include <QtTest>

class LettersTest : public QObject {
    Q_OBJECT

private slots:
    void upperCaseEach_data();
    void upperCaseEach();
    void normalisationDropsOtherLetters_data();
    void normalisationDropsOtherLetters();
};

void LettersTest::upperCaseEach_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::newRow("a to z") << "abcdefghijklmnopqrstuvwxyz"
                            << "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QTest::newRow("symbols unchanged") << "0123456789.,/= ;-\n"
                                       << "0123456789.,/= ;-\n";
    QTest::newRow("sharp s stays") << "stra\u00DFe"
                                   << "STRA\u00DFE";
    QTest::newRow("fi ligature stays") << "\uFB01x"
                                       << "\uFB01X";
    QTest::newRow("n with apostrophe stays") << "\u0149"
                                             << "\u0149";
    QTest::newRow("accents take their capital") << "\u00E9\u00F6\u00E7"
                                                << "\u00C9\u00D6\u00C7";
    QTest::newRow("cyrillic") << "\u0436\u0451"
                              << "\u0416\u0401";
    QTest::newRow("final sigma") << "\u03C2"
                                 << "\u03A3";
    QTest::newRow("outside the BMP")
        << QString::fromUcs4(U"\U00010428a") << QString::fromUcs4(U"\U00010400A");
    QTest::newRow("lone surrogate kept")
        << QString(QChar(0xD801)) + "a" << QString(QChar(0xD801)) + "A";
}

void LettersTest::upperCaseEach() {
    QFETCH(QString, text);
    QFETCH(QString, upper);
    const QString result = Shell::UpperCaseEach(text);
    QCOMPARE(result, upper);
    QCOMPARE(result.size(), text.size());
}

void LettersTest::normalisationDropsOtherLetters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("symbols");
    QTest::newRow("sharp s") << "\u00DF"
                             << "";
    QTest::newRow("fi ligature") << "\uFB01"
                                 << "";
    QTest::newRow("word with sharp s") << "stra\u00DFe"
                                       << "AERST";
    QTest::newRow("upper-cased word") << "STRA\u00DFE"
                                      << "AERST";
    QTest::newRow("ligature and x") << "\uFB01x"
                                    << "X";
    QTest::newRow("accented letters") << "\u00E9\u00C9e"
                                      << "E";
}

void LettersTest::normalisationDropsOtherLetters() {
    QFETCH(QString, text);
    QFETCH(QString, symbols);
    QCOMPARE(Shell::Normalise(text), symbols);
    QCOMPARE(Shell::Normalise(Shell::UpperCaseEach(text)), symbols);
}

QTEST_MAIN(LettersTest)
#include "letters_test.moc"
