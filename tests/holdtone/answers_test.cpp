// Answer checking through real keys: judging, the coloured log, the error list, Copy and Move.

#include "HoldtoneFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

using HoldtoneTest::Bench;

namespace {

// The log as (character, colour) pairs, read back one character at a time; the
// invisible joiners that keep groups whole are left out.
QList<QPair<QChar, QColor>> ReadLog(QTextEdit* box) {
    QList<QPair<QChar, QColor>> log;
    QTextCursor cursor(box->document());
    const QString text = box->toPlainText();
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == Shell::kWordJoiner) {
            continue;
        }
        cursor.setPosition(i + 1); // the format of the character before the cursor
        log.append({text[i], cursor.charFormat().foreground().color()});
    }
    return log;
}

// Types text into w as key presses carrying any character, also outside Latin-1.
void TypeCharacters(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

QChar OtherThan(QChar c) {
    return c == QChar('A') ? QChar('B') : QChar('A');
}

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

} // namespace

class AnswersTest : public QObject {
    Q_OBJECT

private slots:
    void judging_data();
    void judging();
    void logIsColouredPerCharacter();
    void nonSymbolKeysAreIgnored();
    void spaceRepeatsWithAutoOff();
    void spaceIsOrdinaryWithAutoOn();
    void nextKeyWipesJudgedAnswer();
    void errorListInSymbolOrder();
    void copyAppendsErrorList();
    void moveReplacesSetWhileRunning();
    void answerBoxLimits();
    void trainingSetBoxLimits_data();
    void trainingSetBoxLimits();
    void trainingSetBoxUpperCasesOneForOne_data();
    void trainingSetBoxUpperCasesOneForOne();
    void logBreaksOnlyBetweenGroups_data();
    void logBreaksOnlyBetweenGroups();
};

void AnswersTest::judging_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("how"); // "right", "lower" or "wrong:<positions>"
    QTest::addColumn<int>("wrong");
    QTest::newRow("all right, group 3") << 3 << "right" << 0;
    QTest::newRow("lower case, group 5") << 5 << "lower" << 0;
    QTest::newRow("one wrong of 5") << 5 << "wrong:2" << 1;
    QTest::newRow("mixed, 2 wrong of 3") << 3 << "wrong:02" << 2;
    QTest::newRow("all wrong of 1") << 1 << "wrong:0" << 1;
}

void AnswersTest::judging() {
    QFETCH(int, group);
    QFETCH(QString, how);
    QFETCH(int, wrong);
    Bench bench;
    mainForm& w = *bench.form;
    bench.StartWith("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/=", group);
    const QString played = w.rndString;
    QString typed = played;
    if (how == "lower") {
        typed = played.toLower();
    } else if (how.startsWith("wrong:")) {
        for (const QChar p : how.mid(6)) {
            const int i = p.digitValue();
            typed[i] = OtherThan(played[i]);
        }
    }
    bench.recorder.events.clear();
    bench.Type(typed);
    QCOMPARE(w.totalSymb, group);
    QCOMPARE(w.total->text(), QString::number(group));
    QCOMPARE(w.errorsSymb, wrong);
    QCOMPARE(w.errors->text(), QString::number(wrong));
    QCOMPARE(bench.Log(), typed.toUpper() + " ");
    QString missed;
    for (int i = 0; i < group; ++i) {
        if (typed.toUpper()[i] != played[i]) {
            missed += played[i];
        }
    }
    std::sort(missed.begin(), missed.end(),
              [&](QChar a, QChar b) { return w.validChar.indexOf(a) < w.validChar.indexOf(b); });
    missed.erase(std::unique(missed.begin(), missed.end()), missed.end());
    QCOMPARE(w.errRichTextBox->toPlainText(), missed);
    QCOMPARE(w.inTextBox->text(), typed.toUpper());
    QVERIFY(w.inSmb.isEmpty());
    QCOMPARE(w.nSymb, group);
    QCOMPARE(w.flgKey, 0);
    QCOMPARE(bench.recorder.Count("play"), 1); // the next group
}

void AnswersTest::logIsColouredPerCharacter() {
    Bench bench;
    mainForm& w = *bench.form;
    bench.StartWith("ABCDEFGH", 3);
    const QString first = w.rndString;
    bench.Type(first.toLower());
    const QString second = w.rndString;
    QString typed = second;
    typed[1] = OtherThan(second[1]);
    bench.Type(typed);

    const auto log = ReadLog(w.ctrRichTextBox);
    QCOMPARE(log.size(), 8);
    const QString expected = first + " " + typed + " ";
    for (int i = 0; i < log.size(); ++i) {
        QCOMPARE(log[i].first, expected[i]);
        if (expected[i] != QChar(' ')) {
            QCOMPARE(log[i].second, i == 5 ? kRed : kBlack);
        }
    }
}

void AnswersTest::nonSymbolKeysAreIgnored() {
    Bench bench;
    mainForm& w = *bench.form;
    bench.StartWith("ABCDEF", 3);
    const QString played = w.rndString;
    bench.Type(played.left(1));
    QTest::keyClick(w.inTextBox, Qt::Key_Backspace);
    QTest::keyClick(w.inTextBox, Qt::Key_Return);
    QTest::keyClick(w.inTextBox, ';');
    QTest::keyClick(w.inTextBox, '?');
    QTest::sendKeyEvent(QTest::Click, w.inTextBox, Qt::Key_unknown, QString::fromUtf8("ж"),
                        Qt::NoModifier);
    QTest::keyClick(w.inTextBox, ' '); // Auto is ticked: an ordinary non-symbol key
    QCOMPARE(w.inSmb, played.left(1));
    QCOMPARE(w.nSymb, 2);
    QCOMPARE(w.totalSymb, 0);
    // The box shows what it was given, in upper case; Backspace took a character from the box only.
    QCOMPARE(w.inTextBox->text(), QString::fromUtf8(";?Ж "));
    bench.Type(played.mid(1));
    QCOMPARE(w.totalSymb, 3);
    QCOMPARE(w.errorsSymb, 0);
}

void AnswersTest::spaceRepeatsWithAutoOff() {
    Bench bench;
    mainForm& w = *bench.form;
    QTest::mouseClick(w.cbCheckBox, Qt::LeftButton);
    QVERIFY(!w.cbCheckBox->isChecked());
    QVERIFY(w.lblSpase->isVisible());
    w.pauseComboBox->setCurrentIndex(4);
    bench.StartWith("ABCDEFGHIJ", 5);
    const QString played = w.rndString;
    const auto sound = bench.Scratch();
    bench.Type(played.left(2));
    bench.recorder.events.clear();
    QTest::keyClick(w.inTextBox, ' ');
    QCOMPARE(bench.recorder.events, QStringList({"play"})); // at once, no pause, no synthesis
    QVERIFY(bench.Scratch() == sound);
    QCOMPARE(w.nSymb, 5);
    QVERIFY(w.inSmb.isEmpty());
    QCOMPARE(w.inTextBox->text(), QString(" "));
    bench.Type(played);
    QCOMPARE(w.totalSymb, 5);
    QCOMPARE(w.errorsSymb, 0);
    QCOMPARE(bench.Log(), played + " ");

    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    QTest::mouseClick(w.cbCheckBox, Qt::LeftButton);
    QVERIFY(!w.lblSpase->isVisible());
}

void AnswersTest::spaceIsOrdinaryWithAutoOn() {
    Bench bench;
    mainForm& w = *bench.form;
    bench.StartWith("ABCDEFGHIJ", 5);
    const QString played = w.rndString;
    bench.Type(played.left(2));
    bench.recorder.events.clear();
    QTest::keyClick(w.inTextBox, ' ');
    QVERIFY(bench.recorder.events.isEmpty());
    QCOMPARE(w.inSmb, played.left(2));
    QCOMPARE(w.nSymb, 3);
    QCOMPARE(w.inTextBox->text(), played.left(2) + " ");
}

void AnswersTest::nextKeyWipesJudgedAnswer() {
    Bench bench;
    mainForm& w = *bench.form;
    bench.StartWith("ABCDEF", 2);
    const QString first = w.rndString;
    bench.Type(first);
    QCOMPARE(w.inTextBox->text(), first);
    // Delete and Alt keys type no character: nothing wipes the box or counts.
    QTest::keyClick(w.inTextBox, Qt::Key_Delete);
    QTest::keyClick(w.inTextBox, 'a', Qt::AltModifier);
    QCOMPARE(w.inTextBox->text(), first);
    QVERIFY(w.inSmb.isEmpty());
    QTest::keyClick(w.inTextBox, 'x');
    QCOMPARE(w.inTextBox->text(), QString("X"));
}

void AnswersTest::errorListInSymbolOrder() {
    Bench bench;
    mainForm& w = *bench.form;
    // A one-symbol set makes the played group known: "Q", then "B", then "Q" again.
    for (const char* set : {"Q", "B", "Q"}) {
        bench.StartWith(set, 1);
        QCOMPARE(w.rndString, QString(set));
        bench.Type("A");
        QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    }
    QCOMPARE(w.errRichTextBox->toPlainText(), QString("BQ"));
    QCOMPARE(w.errRichTextBox->palette().color(QPalette::Text), QColor(0, 128, 0));
    // A new exercise that misses nothing leaves it as it was.
    bench.StartWith("C", 1);
    bench.Type("C");
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    QCOMPARE(w.errRichTextBox->toPlainText(), QString("BQ"));
    QCOMPARE(w.errorsSymb, 0);
}

void AnswersTest::copyAppendsErrorList() {
    Bench bench;
    mainForm& w = *bench.form;
    for (const char* set : {"X", "B"}) {
        bench.StartWith(set, 1);
        bench.Type("Z");
        QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    }
    QCOMPARE(w.errRichTextBox->toPlainText(), QString("BX"));
    QVERIFY(w.btnCopy->isEnabled());

    w.srcTextBox->setPlainText("ABC");
    QTest::mouseClick(w.btnCopy, Qt::LeftButton);
    QCOMPARE(w.srcTextBox->toPlainText(), QString("ABCBX"));
    QCOMPARE(w.errRichTextBox->toPlainText(), QString("BX"));
    QVERIFY(w.btnCopy->isEnabled());
    QVERIFY(w.btnMove->isEnabled());
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    QCOMPARE(w.srcTextBox->toPlainText(), QString("ABCX"));
    QVERIFY(!w.btnCopy->isEnabled());
}

void AnswersTest::moveReplacesSetWhileRunning() {
    Bench bench;
    mainForm& w = *bench.form;
    for (const char* set : {"K", "M"}) {
        bench.StartWith(set, 1);
        bench.Type("Z");
        QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    }
    QCOMPARE(w.errRichTextBox->toPlainText(), QString("KM"));

    bench.StartWith("ABCDEFGHIJ", 2);
    QVERIFY(w.btnMove->isEnabled());
    QTest::mouseClick(w.btnMove, Qt::LeftButton);
    QCOMPARE(w.srcTextBox->toPlainText(), QString("KM"));
    QVERIFY(w.errRichTextBox->toPlainText().isEmpty());
    QVERIFY(!w.btnMove->isEnabled());
    QVERIFY(!w.btnCopy->isEnabled());
    for (int n = 0; n < 20; ++n) {
        bench.Type(w.rndString);
        QCOMPARE(w.rndString.size(), 2);
        for (const QChar c : w.rndString) {
            QVERIFY2(c == QChar('K') || c == QChar('M'), qPrintable(w.rndString));
        }
    }
}

void AnswersTest::answerBoxLimits() {
    Bench bench;
    mainForm& w = *bench.form;
    bench.StartWith("ABCDEFGHIJ", 5);
    QCOMPARE(w.inTextBox->alignment(), Qt::AlignCenter);
    for (int i = 0; i < 26; ++i) {
        QTest::keyClick(w.inTextBox, ';');
    }
    QCOMPARE(w.inTextBox->text(), QString(25, QChar(';')));
    // A symbol key counts even when the box has no room to show it.
    bench.Type(w.rndString.left(1).toLower());
    QCOMPARE(w.inSmb, w.rndString.left(1));
    QCOMPARE(w.inTextBox->text().size(), 25);
}

void AnswersTest::trainingSetBoxLimits_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("typed") << "typed";
    QTest::newRow("pasted") << "pasted";
}

void AnswersTest::trainingSetBoxLimits() {
    QFETCH(QString, how);
    Bench bench;
    mainForm& w = *bench.form;
    w.srcTextBox->clear();
    const QString input = "abcdefghijklmnopqrstuvwxyz0123456789.,/=abcdefghijklmnopqrstuvwxyz";
    if (how == "typed") {
        QTest::keyClicks(w.srcTextBox, input);
    } else {
        QApplication::clipboard()->setText(input);
        w.srcTextBox->paste();
    }
    QCOMPARE(w.srcTextBox->toPlainText(), input.left(50).toUpper());
    QTest::keyClick(w.srcTextBox, 'q');
    QCOMPARE(w.srcTextBox->toPlainText().size(), 50);
    QTest::keyClick(w.srcTextBox, Qt::Key_Tab);
    QTest::keyClick(w.srcTextBox, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w.srcTextBox->toPlainText().size(), 50);
    QTest::keyClick(w.srcTextBox, Qt::Key_Backspace);
    QTest::keyClick(w.srcTextBox, 'q');
    QVERIFY(w.srcTextBox->toPlainText().endsWith("Q"));
    QCOMPARE(w.srcTextBox->toPlainText().size(), 50);
}

void AnswersTest::trainingSetBoxUpperCasesOneForOne_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("set"); // after Start; empty: the warning
    QTest::newRow("typed sharp s") << "typed"
                                   << "\u00DF"
                                   << "\u00DF"
                                   << "";
    QTest::newRow("typed fi ligature") << "typed"
                                       << "\uFB01"
                                       << "\uFB01"
                                       << "";
    QTest::newRow("typed both") << "typed"
                                << "\u00DF\uFB01"
                                << "\u00DF\uFB01"
                                << "";
    QTest::newRow("typed word") << "typed"
                                << "stra\u00DFe"
                                << "STRA\u00DFE"
                                << "AERST";
    QTest::newRow("typed accents") << "typed"
                                   << "\u00E9k\u00F6"
                                   << "\u00C9K\u00D6"
                                   << "K";
    QTest::newRow("pasted word") << "pasted"
                                 << "\uFB01x \u00DF/"
                                 << "\uFB01X \u00DF/"
                                 << "X/";
}

// "ß" and "ﬁ" have only a two-letter capital ("SS", "FI"); shown as such they would
// add symbols the user never typed.
void AnswersTest::trainingSetBoxUpperCasesOneForOne() {
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(QString, set);
    Bench bench;
    mainForm& w = *bench.form;
    w.srcTextBox->clear();
    if (how == "typed") {
        TypeCharacters(w.srcTextBox, input);
    } else {
        QApplication::clipboard()->setText(input);
        w.srcTextBox->paste();
    }
    QCOMPARE(w.srcTextBox->toPlainText(), shown);
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    if (set.isEmpty()) {
        QCOMPARE(w.flgSS, 0);
        QCOMPARE(w.lblTst->text(), QString("No Symbols Training!!!"));
    } else {
        QCOMPARE(w.flgSS, 1);
        QCOMPARE(w.srcTextBox->toPlainText(), set);
    }
}

void AnswersTest::logBreaksOnlyBetweenGroups_data() {
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("how"); // "right" or "wrong": every second symbol missed
    QTest::newRow("slashes, answered right") << "A/B="
                                             << "right";
    QTest::newRow("slashes, answered wrong") << "A/B="
                                             << "wrong";
    QTest::newRow("all signs") << "K7/.,="
                               << "right";
}

// A group split over two lines reads as two groups: lines may end only at the blank
// that follows a group, whatever "/" and the other signs allow.
void AnswersTest::logBreaksOnlyBetweenGroups() {
    QFETCH(QString, set);
    QFETCH(QString, how);
    Bench bench;
    mainForm& w = *bench.form;
    bench.StartWith(set, 5);
    QString expected;
    for (int group = 0; group < 60; ++group) {
        QString typed = w.rndString;
        if (how == "wrong") {
            for (int i = 1; i < typed.size(); i += 2) {
                typed[i] = typed[i] == QChar('/') ? QChar('A') : QChar('/');
            }
        }
        bench.Type(typed);
        expected += typed + " ";
    }
    QCOMPARE(bench.Log(), expected);

    QTextDocument* log = w.ctrRichTextBox->document();
    const QTextBlock block = log->firstBlock();
    log->documentLayout()->blockBoundingRect(block); // lays the block out
    const QTextLayout* layout = block.layout();
    QVERIFY2(layout->lineCount() > 3, "the log should fill several lines");
    const QString text = block.text();
    for (int i = 0; i + 1 < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QString shown =
            text.mid(line.textStart(), line.textLength()).remove(Shell::kWordJoiner);
        QVERIFY2(shown.endsWith(QChar(' ')),
                 qPrintable(QString("line %1 ends inside a group: [%2]").arg(i).arg(shown)));
        QVERIFY2(!shown.startsWith(QChar(' ')),
                 qPrintable(QString("line %1: [%2]").arg(i).arg(shown)));
    }
}

QTEST_MAIN(AnswersTest)
#include "answers_test.moc"
