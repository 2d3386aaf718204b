// The window as built: starting state, item lists, focus, accessible names, the About dialog.

#include "HoldtoneFixture.h"
#include "abtForm.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using HoldtoneTest::Bench;

namespace {

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

// What the test saw of one About dialog while it was open.
struct AboutSeen {
    bool opened = false;
    bool modal = false;
    bool centred = false;
    bool okFocused = false;
    bool stayedOpenOnEscape = false;
    QStringList lines;
};

// Waits for the About dialog, inspects it, then closes it the given way.
void InspectAboutThenClose(AboutSeen& seen, const QString& closeBy) {
    QTimer::singleShot(0, [&seen, closeBy] {
        auto* dialog = dynamic_cast<abtForm*>(QApplication::activeModalWidget());
        if (!dialog) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* stray = dynamic_cast<QDialog*>(top); stray && stray->isVisible()) {
                    stray->done(QDialog::Rejected); // never leave the test waiting
                }
            }
            return;
        }
        seen.opened = true;
        seen.modal = dialog->isModal() && dialog->windowModality() != Qt::NonModal;
        const QPoint screenCentre = dialog->screen()->availableGeometry().center();
        seen.centred = (dialog->geometry().center() - screenCentre).manhattanLength() <= 2;
        seen.okFocused = dialog->focusWidget() == dialog->btnOk;
        for (int i = 0; i < dialog->lbAbout->count(); ++i) {
            seen.lines << dialog->lbAbout->item(i)->text();
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::keyClick(dialog->btnOk, Qt::Key_Escape);
        seen.stayedOpenOnEscape = dialog->isVisible();
        if (closeBy == "click") {
            QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
        } else if (closeBy == "enter") {
            QTest::keyClick(dialog->btnOk, Qt::Key_Return);
        } else {
            QTest::keyClick(dialog->btnOk, Qt::Key_Space);
        }
        if (dialog->isVisible()) {
            dialog->done(QDialog::Rejected);
        }
    });
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowProperties();
    void startingState();
    void itemListsAndSelections();
    void everyControlHasAnAccessibleName();
    void disabledBoxesKeepTheirColours();
    void spaceClicksStartAtOnce();
    void pickingRandomRunsHandler();
    void aboutDialogIsModalAndClosesOnOk_data();
    void aboutDialogIsModalAndClosesOnOk();
};

void WindowTest::windowProperties() {
    Bench bench;
    mainForm& w = *bench.form;
    QCOMPARE(w.windowTitle(), QString("Holdtone    v3.5"));
    QCOMPARE(w.size(), QSize(1003, 561));
    QCOMPARE(w.minimumSize(), QSize(1003, 561));
    QCOMPARE(w.maximumSize(), QSize(1003, 561));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(w.palette().color(QPalette::Window), QColor(160, 160, 160));
    QVERIFY(!w.windowIcon().isNull());
}

void WindowTest::startingState() {
    Bench bench;
    mainForm& w = *bench.form;
    for (QWidget* off : std::initializer_list<QWidget*>{w.inTextBox, w.btnCopy, w.btnMove}) {
        QVERIFY2(!off->isEnabled(), qPrintable(off->accessibleName()));
    }
    // The answer log and the error list can be reached and read, not changed.
    for (QTextEdit* box : {w.ctrRichTextBox, w.errRichTextBox}) {
        QVERIFY(box->isEnabled());
        QVERIFY(box->isReadOnly());
    }
    QVERIFY(w.btnStartStop->isEnabled());
    QVERIFY(!w.lblSpase->isVisible());
    QCOMPARE(w.lblSpase->text(), QString("Space - Repeat sound"));
    QVERIFY(w.cbCheckBox->isChecked());
    QVERIFY(!w.timer1->isActive());
    QVERIFY(!w.timer2->isActive());
    QCOMPARE(w.total->text(), QString("0"));
    QCOMPARE(w.errors->text(), QString("0"));
    QCOMPARE(w.lblMin->text() + w.lblT->text() + w.lblSec->text(), QString("00:00"));
    QCOMPARE(w.lblTst->text(), QString("   Symbols Training"));
    QCOMPARE(w.srcTextBox->toPlainText(), w.validChar);
    QCOMPARE(w.btnStartStop->text(), QString("Start"));
    QCOMPARE(w.btnStartStop->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
    QCOMPARE(w.btnCopy->text(), QString("↓ Copy ↓"));
    QCOMPARE(w.btnMove->text(), QString("↓ Move ↓"));
    QCOMPARE(w.frequency, 700.0);
    QCOMPARE(w.dPoint_ms, 60.0);
    QCOMPARE(w.rnd, 0);
    QCOMPARE(w.pause, 0);
    QCOMPARE(w.tim, 0);
    QVERIFY(bench.recorder.events.isEmpty());
}

void WindowTest::itemListsAndSelections() {
    Bench bench;
    mainForm& w = *bench.form;
    QCOMPARE(Items(w.grComboBox),
             QStringList({"Random", " 1 symb", " 2 symb", " 3 symb", " 4 symb", " 5 symb"}));
    QCOMPARE(w.grComboBox->currentIndex(), -1);
    QCOMPARE(w.grComboBox->currentText(), QString(" Random"));

    const QStringList speeds = Items(w.wpmComboBox);
    QCOMPARE(speeds.size(), 241);
    QCOMPARE(speeds.first(), QString("10"));
    QCOMPARE(speeds.last(), QString("250"));
    QCOMPARE(w.wpmComboBox->currentIndex(), 10);
    QCOMPARE(w.wpmComboBox->currentText(), QString("20"));

    QCOMPARE(Items(w.hzComboBox), QStringList({"500 Hz", "550 Hz", "600 Hz", "650 Hz", "700 Hz",
                                               "750 Hz", "800 Hz", "850 Hz", "900 Hz", "950 Hz"}));
    QCOMPARE(w.hzComboBox->currentIndex(), 4);

    QCOMPARE(Items(w.timerComboBox), QStringList({"   OFF", "  1 min", "  5 min", "10 min",
                                                  "15 min", "20 min", "25 min", "30 min"}));
    QCOMPARE(w.timerComboBox->currentText(), QString("   OFF"));

    const QStringList pauses = Items(w.pauseComboBox);
    QCOMPARE(pauses.size(), 11);
    QCOMPARE(pauses.first(), QString("0.0 sec"));
    QCOMPARE(pauses[7], QString("0.7 sec"));
    QCOMPARE(pauses.last(), QString("1.0 sec"));
    QCOMPARE(w.pauseComboBox->currentIndex(), 0);
    for (QComboBox* combo :
         {w.grComboBox, w.wpmComboBox, w.hzComboBox, w.timerComboBox, w.pauseComboBox}) {
        QVERIFY(combo->isEditable());
    }
}

void WindowTest::everyControlHasAnAccessibleName() {
    Bench bench;
    mainForm& w = *bench.form;
    const QList<QWidget*> controls = {
        w.ctrRichTextBox, w.grComboBox,     w.wpmComboBox,   w.hzComboBox,   w.srcTextBox,
        w.inTextBox,      w.errRichTextBox, w.btnCopy,       w.btnStartStop, w.lblWpm,
        w.label1,         w.lblTotal,       w.total,         w.lblErrors,    w.errors,
        w.lblAbout,       w.lblMin,         w.lblT,          w.lblSec,       w.timerComboBox,
        w.lblCT,          w.lblHz,          w.btnMove,       w.btnDefault,   w.lblTst,
        w.lblGroup,       w.btnClear,       w.pauseComboBox, w.lblPause,     w.lblSpase,
        w.cbCheckBox};
    for (QWidget* control : controls) {
        QVERIFY(control);
        // A button without a name of its own is named by its text.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(iface && !iface->text(QAccessible::Name).trimmed().isEmpty(),
                 qPrintable(control->metaObject()->className()));
        QCOMPARE(control->parentWidget(), static_cast<QWidget*>(&w));
    }
}

void WindowTest::disabledBoxesKeepTheirColours() {
    Bench bench;
    mainForm& w = *bench.form;
    QCOMPARE(w.ctrRichTextBox->palette().color(QPalette::Disabled, QPalette::Text),
             QColor(0, 0, 1));
    QCOMPARE(w.errRichTextBox->palette().color(QPalette::Disabled, QPalette::Text),
             QColor(0, 128, 0));
    QCOMPARE(w.ctrRichTextBox->palette().color(QPalette::Disabled, QPalette::Base),
             w.ctrRichTextBox->palette().color(QPalette::Active, QPalette::Base));
}

void WindowTest::spaceClicksStartAtOnce() {
    Bench bench;
    mainForm& w = *bench.form;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.btnStartStop));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(w.flgSS, 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.inTextBox));
    QTest::keyClick(w.btnStartStop, Qt::Key_Return); // Enter clicks the focused button too
    QCOMPARE(w.flgSS, 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.btnStartStop));
}

void WindowTest::pickingRandomRunsHandler() {
    Bench bench;
    mainForm& w = *bench.form;
    w.rnd = w.grSymb = w.nSymb = 4;
    w.grComboBox->setCurrentIndex(0);
    QCOMPARE(w.rnd, 0);
    QCOMPARE(w.grSymb, 0);
    QCOMPARE(w.nSymb, 0);
}

void WindowTest::aboutDialogIsModalAndClosesOnOk_data() {
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("Ok clicked") << "click";
    QTest::newRow("Enter on Ok") << "enter";
    QTest::newRow("space on Ok") << "space";
}

void WindowTest::aboutDialogIsModalAndClosesOnOk() {
    QFETCH(QString, closeBy);
    Bench bench;
    mainForm& w = *bench.form;
    for (int time = 0; time < 2; ++time) {
        AboutSeen seen;
        InspectAboutThenClose(seen, closeBy);
        QTest::mouseClick(w.lblAbout, Qt::LeftButton);
        QVERIFY(seen.opened);
        QVERIFY(seen.modal);
        QVERIFY(seen.centred);
        QVERIFY(seen.okFocused);
        QVERIFY(seen.stayedOpenOnEscape);
        QCOMPARE(seen.lines,
                 QStringList({"Holdtone v3.5.39", "", "Holdtone and Backtone developers.", "",
                              "e-mail:  trainers@example.org", "", "January  2018"}));
        QVERIFY(w.findChildren<QDialog*>().isEmpty()); // released once closed
    }
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
