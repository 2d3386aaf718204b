// The exercise engine driven through the real window: Start/Stop, draws, synthesis, countdown,
// settings.

#include "HoldtoneFixture.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

using HoldtoneTest::Bench;

class EngineTest : public QObject {
    Q_OBJECT

private slots:
    void startRefusedThenRecovers_data();
    void startRefusedThenRecovers();
    void trainingSetIsNormalised_data();
    void trainingSetIsNormalised();
    void noSymbolTwiceInARow_data();
    void noSymbolTwiceInARow();
    void shortSetsMayRepeat_data();
    void shortSetsMayRepeat();
    void randomModeDrawsEverySize();
    void groupIsSynthesisedThenPausedThenPlayed();
    void toneChangeHeardFromNextGroup();
    void countdownStopsOnSixtiethTick();
    void separatorBlinks();
    void noLimitRunsNoTimer();
    void stopCutsOffAndPlaysEndSignal_data();
    void stopCutsOffAndPlaysEndSignal();
    void settingsHandlers_data();
    void settingsHandlers();
    void typedComboTextChangesNoSetting();
    void defaultAndClear();
};

void EngineTest::startRefusedThenRecovers_data() {
    QTest::addColumn<QString>("set");
    QTest::newRow("empty") << "";
    QTest::newRow("question and exclamation marks") << "?!";
    QTest::newRow("blanks and line breaks") << "  \n \t";
    QTest::newRow("other alphabet") << QString::fromUtf8("ЖЯЮ");
}

void EngineTest::startRefusedThenRecovers() {
    QFETCH(QString, set);
    Bench bench;
    mainForm& w = *bench.form;
    bench.StartWith(set);
    QCOMPARE(w.lblTst->text(), QString("No Symbols Training!!!"));
    QCOMPARE(w.lblTst->accessibleName(), QString("No Symbols Training!!!"));
    QCOMPARE(w.lblTst->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(w.btnStartStop->text(), QString("Start"));
    QCOMPARE(w.flgSS, 0);
    QVERIFY(!w.inTextBox->isEnabled());
    QVERIFY(bench.recorder.events.isEmpty());

    bench.StartWith("k");
    QCOMPARE(w.lblTst->text(), QString("   Symbols Training"));
    QCOMPARE(w.lblTst->accessibleName(), QString("Symbols Training"));
    QCOMPARE(w.lblTst->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    QCOMPARE(w.flgSS, 1);
    QCOMPARE(w.btnStartStop->text(), QString("Stop"));
    QCOMPARE(w.btnStartStop->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    QVERIFY(w.inTextBox->isEnabled());
    QCOMPARE(bench.recorder.Count("play"), 1);
}

void EngineTest::trainingSetIsNormalised_data() {
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("blank z z blank a comma Q") << " zz a,Q"
                                               << "AQZ,";
    QTest::newRow("reverse order, repeats") << "=/.,9ZZYA"
                                            << "AYZ9.,/=";
    QTest::newRow("line breaks and foreign letters") << QString::fromUtf8("b\nЖ c\r\n?d") << "BCD";
    QTest::newRow("already normal") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/="
                                    << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/=";
}

void EngineTest::trainingSetIsNormalised() {
    QFETCH(QString, set);
    QFETCH(QString, normalised);
    Bench bench;
    bench.StartWith(set);
    QCOMPARE(bench.form->srcTextBox->toPlainText(), normalised);
    QCOMPARE(bench.form->flgSS, 1);
    for (const QChar c : bench.form->rndString) {
        QVERIFY(normalised.contains(c));
    }
}

void EngineTest::noSymbolTwiceInARow_data() {
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("group");
    QTest::newRow("2 symbols, group 1") << "AB" << 1;
    QTest::newRow("3 symbols, group 2") << "ABC" << 2;
    QTest::newRow("2 symbols, group 1 of digits") << "09" << 1;
    QTest::newRow("6 symbols, group 5") << "ABCDEF" << 5;
    QTest::newRow("10 symbols, group 3") << "0123456789" << 3;
    QTest::newRow("40 symbols, group 5") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/=" << 5;
}

void EngineTest::noSymbolTwiceInARow() {
    QFETCH(QString, set);
    QFETCH(int, group);
    Bench bench;
    mainForm& w = *bench.form;
    w.wpmComboBox->setCurrentIndex(240); // 250 wpm: short files, quick draws
    bench.StartWith(set, group);
    QSet<QChar> seen;
    for (int n = 0; n < 200; ++n) {
        const QString played = w.rndString;
        QCOMPARE(played.size(), group);
        for (int i = 0; i < played.size(); ++i) {
            QVERIFY2(set.contains(played[i]), qPrintable(played));
            QVERIFY2(i == 0 || played[i] != played[i - 1], qPrintable(played));
            seen.insert(played[i]);
        }
        bench.recorder.events.clear();
        bench.Type(played);
        // At least one 10 ms wait before each accepted symbol, the pause after them.
        QVERIFY(bench.recorder.Count("wait 10") >= group);
    }
    QCOMPARE(seen.size(), set.size());
}

void EngineTest::shortSetsMayRepeat_data() {
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("allEqual");
    QTest::newRow("1 symbol, group 5") << "K" << 5 << true;
    QTest::newRow("1 symbol, group 1") << "=" << 1 << true;
    QTest::newRow("2 symbols, group 2") << "AB" << 2 << false;
    QTest::newRow("5 symbols, group 5") << "ABCDE" << 5 << false;
}

void EngineTest::shortSetsMayRepeat() {
    QFETCH(QString, set);
    QFETCH(int, group);
    QFETCH(bool, allEqual);
    Bench bench;
    mainForm& w = *bench.form;
    w.wpmComboBox->setCurrentIndex(240);
    bench.StartWith(set, group);
    bool sideBySide = false;
    for (int n = 0; n < 200; ++n) {
        const QString played = w.rndString;
        QCOMPARE(played.size(), group);
        if (allEqual) {
            QCOMPARE(played, QString(group, set[0]));
        }
        for (int i = 1; i < played.size(); ++i) {
            sideBySide |= played[i] == played[i - 1];
        }
        bench.recorder.events.clear();
        bench.Type(played);
        QCOMPARE(bench.recorder.Count("wait 10"), 0);
    }
    QVERIFY(group == 1 || sideBySide);
}

void EngineTest::randomModeDrawsEverySize() {
    Bench bench;
    mainForm& w = *bench.form;
    w.wpmComboBox->setCurrentIndex(240);
    bench.StartWith("ABCDEFGHIJ");
    QCOMPARE(w.rnd, 0);
    int counts[6] = {};
    int judged = 0;
    for (int n = 0; n < 500; ++n) {
        const int size = int(w.rndString.size());
        QVERIFY(size >= 1 && size <= 5);
        QCOMPARE(w.grSymb, size);
        QCOMPARE(w.nSymb, size);
        ++counts[size];
        bench.Type(w.rndString.left(size - 1));
        QCOMPARE(w.totalSymb, judged); // the answer is judged on its size-th key only
        bench.Type(w.rndString.right(1));
        judged += size;
        QCOMPARE(w.totalSymb, judged);
    }
    for (int size = 1; size <= 5; ++size) {
        QVERIFY2(counts[size] > 50,
                 qPrintable(QString("size %1 drawn %2 times").arg(size).arg(counts[size])));
    }
}

void EngineTest::groupIsSynthesisedThenPausedThenPlayed() {
    Bench bench;
    mainForm& w = *bench.form;
    w.pauseComboBox->setCurrentIndex(5);
    w.wpmComboBox->setCurrentIndex(15); // 25 wpm
    w.hzComboBox->setCurrentIndex(9);   // 950 Hz
    bench.StartWith("ABCDEF", 4);
    QCOMPARE(bench.recorder.events.mid(bench.recorder.events.size() - 2),
             QStringList({"wait 500", "play"}));
    QCOMPARE(bench.recorder.playedPaths.last(), QString::fromStdString(bench.scratch));
    const auto played = bench.Scratch();
    QVERIFY(!played.empty());
    QVERIFY(played == bench.Expected(w.rndString, 48.0, 950));
    QVERIFY(played != bench.Expected(w.rndString, 60.0, 950));
}

void EngineTest::toneChangeHeardFromNextGroup() {
    Bench bench;
    mainForm& w = *bench.form;
    bench.StartWith("ABC", 2);
    QVERIFY(bench.Scratch() == bench.Expected(w.rndString, 60.0, 700));
    w.hzComboBox->setCurrentIndex(0);
    QCOMPARE(w.frequency, 500.0);
    bench.Type(w.rndString);
    QVERIFY(bench.Scratch() == bench.Expected(w.rndString, 60.0, 500));
}

void EngineTest::countdownStopsOnSixtiethTick() {
    Bench bench;
    mainForm& w = *bench.form;
    w.timerComboBox->setCurrentIndex(1);
    bench.StartWith("ABC");
    QVERIFY(w.timer1->isActive());
    QVERIFY(w.timer2->isActive());
    QCOMPARE(w.timer1->interval(), 1000);
    QCOMPARE(w.timer2->interval(), 500);
    QCOMPARE(w.lblMin->text(), QString("00"));
    QCOMPARE(w.lblSec->text(), QString("00"));

    w.timer1_Tick();
    QCOMPARE(w.lblMin->text(), QString("00:"));
    QCOMPARE(w.lblSec->text(), QString("59"));
    for (int tick = 2; tick < 60; ++tick) {
        w.timer1_Tick();
        QCOMPARE(w.flgSS, 1);
    }
    QCOMPARE(w.lblSec->text(), QString("01"));
    bench.recorder.events.clear();
    w.timer1_Tick();
    QCOMPARE(w.flgSS, 0);
    QCOMPARE(w.lblSec->text(), QString("00"));
    QCOMPARE(w.lblT->text(), QString(":"));
    QVERIFY(!w.timer1->isActive());
    QVERIFY(!w.timer2->isActive());
    QCOMPARE(bench.recorder.events, QStringList({"stop", "wait 0", "play"}));
    QVERIFY(bench.Scratch() == bench.Expected("*", 60.0, 700));
    QCOMPARE(w.btnStartStop->text(), QString("Start"));
}

void EngineTest::separatorBlinks() {
    Bench bench;
    mainForm& w = *bench.form;
    w.timerComboBox->setCurrentIndex(7);
    QCOMPARE(w.tim, 1800);
    bench.StartWith("ABC");
    const QStringList expected = {":", " ", ":", " "};
    for (const QString& shown : expected) {
        w.timer2_Tick();
        QCOMPARE(w.lblT->text(), shown);
    }
    w.timer1_Tick();
    QCOMPARE(w.lblMin->text(), QString("29:"));
    QCOMPARE(w.lblSec->text(), QString("59"));
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    QCOMPARE(w.lblT->text(), QString(":"));
    QCOMPARE(w.lblMin->text(), QString("29:"));
}

void EngineTest::noLimitRunsNoTimer() {
    Bench bench;
    mainForm& w = *bench.form;
    bench.StartWith("ABC");
    QVERIFY(!w.timer1->isActive());
    QVERIFY(!w.timer2->isActive());
    QCOMPARE(w.lblMin->text(), QString("00"));
    QCOMPARE(w.lblT->text(), QString(":"));
    QCOMPARE(w.lblSec->text(), QString("00"));
}

void EngineTest::stopCutsOffAndPlaysEndSignal_data() {
    QTest::addColumn<QString>("errorList");
    QTest::addColumn<bool>("buttonsEnabled");
    QTest::newRow("empty error list") << "" << false;
    QTest::newRow("errors listed") << "BX" << true;
}

void EngineTest::stopCutsOffAndPlaysEndSignal() {
    QFETCH(QString, errorList);
    QFETCH(bool, buttonsEnabled);
    Bench bench;
    mainForm& w = *bench.form;
    w.pauseComboBox->setCurrentIndex(3);
    w.wpmComboBox->setCurrentIndex(0); // 10 wpm
    bench.StartWith("ABCDE", 3);
    w.errRichTextBox->setPlainText(errorList);
    bench.Type(w.rndString.left(1));
    QVERIFY(!w.inTextBox->text().isEmpty());
    w.hzComboBox->setCurrentIndex(2); // 600 Hz
    bench.recorder.events.clear();

    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    QCOMPARE(bench.recorder.events, QStringList({"stop", "wait 300", "play"}));
    QVERIFY(bench.Scratch() == bench.Expected("*", 120.0, 600));
    QCOMPARE(w.flgSS, 0);
    QCOMPARE(w.btnStartStop->text(), QString("Start"));
    QCOMPARE(w.btnStartStop->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
    QVERIFY(w.inTextBox->text().isEmpty());
    QVERIFY(!w.inTextBox->isEnabled());
    QCOMPARE(w.btnMove->isEnabled(), buttonsEnabled);
    QCOMPARE(w.btnCopy->isEnabled(), buttonsEnabled);
    for (QWidget* idleOnly : std::initializer_list<QWidget*>{
             w.cbCheckBox, w.wpmComboBox, w.srcTextBox, w.btnClear, w.btnDefault, w.timerComboBox,
             w.grComboBox, w.pauseComboBox}) {
        QVERIFY2(idleOnly->isEnabled(), qPrintable(idleOnly->accessibleName()));
    }

    // The next exercise judges only keys typed after its Start.
    bench.StartWith("ABCDE", 3);
    QVERIFY(!w.btnCopy->isEnabled());
    QCOMPARE(w.btnMove->isEnabled(), buttonsEnabled);
    QVERIFY(w.inSmb.isEmpty());
    QCOMPARE(w.nSymb, 3);
    bench.Type(w.rndString);
    QCOMPARE(w.totalSymb, 3);
    QCOMPARE(w.errorsSymb, 0);
}

void EngineTest::settingsHandlers_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("value");
    QTest::newRow("10 wpm") << "wpm" << 0 << 120.0;
    QTest::newRow("25 wpm") << "wpm" << 15 << 48.0;
    QTest::newRow("250 wpm") << "wpm" << 240 << 4.8;
    QTest::newRow("500 Hz") << "hz" << 0 << 500.0;
    QTest::newRow("750 Hz") << "hz" << 5 << 750.0;
    QTest::newRow("950 Hz") << "hz" << 9 << 950.0;
    QTest::newRow("Random") << "group" << 0 << 0.0;
    QTest::newRow("3 symb") << "group" << 3 << 3.0;
    QTest::newRow("5 symb") << "group" << 5 << 5.0;
    QTest::newRow("0.1 sec") << "pause" << 1 << 100.0;
    QTest::newRow("1.0 sec") << "pause" << 10 << 1000.0;
    QTest::newRow("1 min") << "time" << 1 << 60.0;
    QTest::newRow("5 min") << "time" << 2 << 300.0;
    QTest::newRow("10 min") << "time" << 3 << 600.0;
    QTest::newRow("30 min") << "time" << 7 << 1800.0;
}

void EngineTest::settingsHandlers() {
    QFETCH(QString, box);
    QFETCH(int, index);
    QFETCH(double, value);
    Bench bench;
    mainForm& w = *bench.form;
    // Values no item gives, so a handler that did not run shows.
    w.dPoint_ms = w.frequency = -1.0;
    w.grSymb = w.rnd = w.nSymb = w.pause = w.tim = -1;
    if (box == "wpm") {
        w.wpmComboBox->setCurrentIndex(index);
        QCOMPARE(w.dPoint_ms, value);
    } else if (box == "hz") {
        w.hzComboBox->setCurrentIndex(index);
        QCOMPARE(w.frequency, value);
    } else if (box == "group") {
        w.grComboBox->setCurrentIndex(index);
        QCOMPARE(w.grSymb, int(value));
        QCOMPARE(w.rnd, int(value));
        QCOMPARE(w.nSymb, int(value));
    } else if (box == "pause") {
        w.pauseComboBox->setCurrentIndex(index);
        QCOMPARE(w.pause, int(value));
    } else {
        w.timerComboBox->setCurrentIndex(index);
        QCOMPARE(w.tim, int(value));
    }
}

void EngineTest::typedComboTextChangesNoSetting() {
    Bench bench;
    mainForm& w = *bench.form;
    QTest::keyClicks(w.wpmComboBox->lineEdit(), "1234");
    QVERIFY(w.wpmComboBox->lineEdit()->text().size() <= 3);
    QCOMPARE(w.wpmComboBox->currentIndex(), 10);
    QCOMPARE(w.dPoint_ms, 60.0);
    w.hzComboBox->lineEdit()->setText("950 Hz");
    QCOMPARE(w.frequency, 700.0);

    // Re-selecting the items already selected at start runs no handler.
    w.dPoint_ms = w.frequency = -1.0;
    w.pause = w.tim = -1;
    w.wpmComboBox->setCurrentIndex(10);
    w.hzComboBox->setCurrentIndex(4);
    w.timerComboBox->setCurrentIndex(0);
    w.pauseComboBox->setCurrentIndex(0);
    QCOMPARE(w.dPoint_ms, -1.0);
    QCOMPARE(w.frequency, -1.0);
    QCOMPARE(w.pause, -1);
    QCOMPARE(w.tim, -1);
}

void EngineTest::defaultAndClear() {
    Bench bench;
    mainForm& w = *bench.form;
    QTest::mouseClick(w.btnClear, Qt::LeftButton);
    QVERIFY(w.srcTextBox->toPlainText().isEmpty());
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    QCOMPARE(w.lblTst->text(), QString("No Symbols Training!!!"));
    QTest::mouseClick(w.btnDefault, Qt::LeftButton);
    QCOMPARE(w.srcTextBox->toPlainText(), QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/="));
}

QTEST_MAIN(EngineTest)
#include "engine_test.moc"
