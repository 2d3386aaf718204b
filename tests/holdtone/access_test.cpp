// Holdtone with the keyboard alone and through a screen reader's eyes: the Tab order,
// what the controls are called, the verdicts, and where the focus goes after a
// time-limit stop, a Move and a click on "?".

#include "HoldtoneFixture.h"
#include "abtForm.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using HoldtoneTest::Bench;

namespace {

QString SpokenName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The controls Tab visits from the focused one until it comes back to it.
QList<QWidget*> TabCycle(mainForm& w) {
    QList<QWidget*> seen;
    QWidget* start = QApplication::focusWidget();
    for (int i = 0; i < 40; ++i) {
        QWidget* at = QApplication::focusWidget();
        // A combo box's line edit holds the focus for its box.
        while (at && at->parentWidget() != &w) {
            at = at->parentWidget();
        }
        seen << at;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == start) {
            break;
        }
    }
    return seen;
}

} // namespace

class AccessTest : public QObject {
    Q_OBJECT
private slots:
    void tabOrder_data();
    void tabOrder();
    void shiftTabGoesBack();
    void countersAndCountdownAreNamedByTheirValues();
    void startStopIsNamedByWhatItShows();
    void captionsNameTheirBoxes();
    void verdictsAreKeptInTheLogDescription_data();
    void verdictsAreKeptInTheLogDescription();
    void nothingIsAddedWithoutAssistiveTechnology();
    void timeLimitStopFocusesTheAnswerLog();
    void userStopFocusesStart();
    void moveWhileRunningReturnsToTheAnswerBox();
    void aboutLabelTakesClicksOverItsLayoutPlace();
};

void AccessTest::tabOrder_data() {
    QTest::addColumn<bool>("running");
    QTest::newRow("idle") << false;
    QTest::newRow("running") << true;
}

void AccessTest::tabOrder() {
    QFETCH(bool, running);
    Bench bench;
    mainForm& w = *bench.form;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QList<QWidget*> expected;
    if (running) {
        bench.StartWith("ABC");
        expected = {w.inTextBox, w.ctrRichTextBox, w.errRichTextBox, w.btnStartStop, w.hzComboBox};
    } else {
        expected = {w.btnStartStop, w.grComboBox,     w.wpmComboBox,    w.hzComboBox,
                    w.srcTextBox,   w.ctrRichTextBox, w.errRichTextBox, w.timerComboBox,
                    w.btnDefault,   w.btnClear,       w.pauseComboBox,  w.cbCheckBox};
    }
    QCOMPARE(TabCycle(w), expected);
}

void AccessTest::shiftTabGoesBack() {
    Bench bench;
    mainForm& w = *bench.form;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.btnStartStop, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.cbCheckBox));
    QTest::keyClick(w.cbCheckBox, Qt::Key_Backtab);
    QVERIFY(w.pauseComboBox->isAncestorOf(QApplication::focusWidget()) ||
            QApplication::focusWidget() == w.pauseComboBox);
}

void AccessTest::countersAndCountdownAreNamedByTheirValues() {
    Bench bench;
    mainForm& w = *bench.form;
    QCOMPARE(SpokenName(w.total), QString("Total 0"));
    QCOMPARE(SpokenName(w.errors), QString("Errors 0"));
    w.timerComboBox->setCurrentIndex(1);
    bench.StartWith("ABC", 2);
    bench.Type(w.rndString);
    const QString played = w.rndString;
    bench.Type(played.front() == 'A' ? "BA" : "AA");
    QCOMPARE(SpokenName(w.total), QString("Total 4"));
    QCOMPARE(SpokenName(w.errors), QString("Errors %1").arg(w.errorsSymb));
    QVERIFY(w.errorsSymb >= 1);
    for (int tick = 0; tick < 9; ++tick) {
        w.timer1_Tick();
    }
    QCOMPARE(SpokenName(w.lblMin) + " " + SpokenName(w.lblT) + " " + SpokenName(w.lblSec),
             QString("0 minutes and 51 seconds left"));
}

void AccessTest::startStopIsNamedByWhatItShows() {
    Bench bench;
    mainForm& w = *bench.form;
    QCOMPARE(SpokenName(w.btnStartStop), QString("Start"));
    bench.StartWith("ABC");
    QCOMPARE(SpokenName(w.btnStartStop), QString("Stop"));
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    QCOMPARE(SpokenName(w.btnStartStop), QString("Start"));
}

void AccessTest::captionsNameTheirBoxes() {
    Bench bench;
    mainForm& w = *bench.form;
    const QList<std::pair<QLabel*, QWidget*>> links = {
        {w.lblWpm, w.wpmComboBox},  {w.lblHz, w.hzComboBox},       {w.lblCT, w.timerComboBox},
        {w.lblGroup, w.grComboBox}, {w.lblPause, w.pauseComboBox}, {w.label1, w.errRichTextBox},
        {w.lblTst, w.srcTextBox}};
    for (const auto& [caption, box] : links) {
        QCOMPARE(caption->buddy(), box);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        const auto labels = iface->relations(QAccessible::Label);
        QVERIFY2(!labels.isEmpty(), qPrintable(caption->text()));
        QCOMPARE(labels.front().first->object(), static_cast<QObject*>(caption));
    }
    // The terse captions get a description.
    QCOMPARE(w.hzComboBox->accessibleDescription(), QString("Tone pitch"));
    QCOMPARE(w.grComboBox->accessibleDescription(), QString("Symbols in each group"));
    QCOMPARE(w.pauseComboBox->accessibleDescription(), QString("Pause before each group"));
}

void AccessTest::verdictsAreKeptInTheLogDescription_data() {
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("right") << "K"
                           << "KKK"
                           << "K K K right.";
    QTest::newRow("one wrong") << "R"
                               << "RPR"
                               << "R P R wrong, was R R R.";
    QTest::newRow("punctuation by name") << "."
                                         << "/.="
                                         << "slash period equals wrong, was period "
                                            "period period.";
}

void AccessTest::verdictsAreKeptInTheLogDescription() {
    QFETCH(QString, set);
    QFETCH(QString, typed);
    QFETCH(QString, verdict);
    Bench bench;
    mainForm& w = *bench.form;
    bench.StartWith(set, 3);
    bench.Type(typed);
    QCOMPARE(w.ctrRichTextBox->accessibleDescription(), verdict);
    bench.Type(w.rndString);
    QVERIFY(w.ctrRichTextBox->accessibleDescription().startsWith(verdict + " "));
    // A new exercise starts a new log.
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    QCOMPARE(w.ctrRichTextBox->accessibleDescription(), QString());
}

void AccessTest::nothingIsAddedWithoutAssistiveTechnology() {
    QVERIFY(!QAccessible::isActive());
    Bench bench;
    mainForm& w = *bench.form;
    const auto before = w.findChildren<QWidget*>();
    bench.StartWith("K", 1);
    bench.Type("KP");
    QCOMPARE(w.findChildren<QWidget*>(), before);
}

void AccessTest::timeLimitStopFocusesTheAnswerLog() {
    Bench bench;
    mainForm& w = *bench.form;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.timerComboBox->setCurrentIndex(1);
    bench.StartWith("K", 1);
    bench.Type("KP");
    for (int tick = 0; tick < 60; ++tick) {
        w.timer1_Tick();
    }
    QCOMPARE(w.flgSS, 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.ctrRichTextBox));
    // Space, the repeat key, now reaches the log and keeps the results.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(w.flgSS, 0);
    QCOMPARE(w.totalSymb, 2);
    QCOMPARE(w.ctrRichTextBox->toPlainText(), QString("K P "));
}

void AccessTest::userStopFocusesStart() {
    Bench bench;
    mainForm& w = *bench.form;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.timerComboBox->setCurrentIndex(1);
    bench.StartWith("K", 1);
    QTest::keyClick(w.btnStartStop, Qt::Key_Space);
    QCOMPARE(w.flgSS, 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.btnStartStop));
}

void AccessTest::moveWhileRunningReturnsToTheAnswerBox() {
    Bench bench;
    mainForm& w = *bench.form;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    bench.StartWith("K", 1);
    bench.Type("P");
    QTest::mouseClick(w.btnStartStop, Qt::LeftButton);
    bench.StartWith("ABC", 1);
    QVERIFY(w.btnMove->isEnabled());
    w.btnMove->setFocus();
    QTest::keyClick(w.btnMove, Qt::Key_Space);
    QCOMPARE(w.srcTextBox->toPlainText(), QString("K"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.inTextBox));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(w.flgSS, 1);
}

void AccessTest::aboutLabelTakesClicksOverItsLayoutPlace() {
    Bench bench;
    mainForm& w = *bench.form;
    QVERIFY(w.lblAbout->width() >= 31);
    QVERIFY(w.lblAbout->height() >= 32);
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = dynamic_cast<abtForm*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->accept();
        }
    });
    QTest::mouseClick(w.lblAbout, Qt::LeftButton, {}, QPoint(29, 30));
    QVERIFY(opened);
}

QTEST_MAIN(AccessTest)
#include "access_test.moc"
