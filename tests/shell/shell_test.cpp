// The shared shell: the About dialog of each program, fonts, program values, entry set-up.

#include "Accessibility.h"
#include "Look.h"
#include "Program.h"
#include "ProgramInfo.h"
#include "ScratchLocation.h"
#include "Wave.h"
#include "abtForm.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

Q_DECLARE_METATYPE(const Shell::ProgramInfo*)

class ShellTest : public QObject {
    Q_OBJECT

private slots:
    void programValues_data();
    void programValues();
    void aboutDialogLayout_data();
    void aboutDialogLayout();
    void escapeLeavesAboutOpen();
    void linesCannotBeSelected();
    void fontsNameTheirFamiliesFirst_data();
    void fontsNameTheirFamiliesFirst();
    void prepareApplicationSetsScratchFile();
    void aboutLinesAreItsDescription_data();
    void aboutLinesAreItsDescription();
    void countdownNames_data();
    void countdownNames();
    void verdicts_data();
    void verdicts();
};

namespace {
void AddPrograms() {
    QTest::addColumn<const Shell::ProgramInfo*>("info");
    QTest::newRow("Holdtone") << &Shell::HoldtoneInfo();
    QTest::newRow("Backtone") << &Shell::BacktoneInfo();
}
} // namespace

void ShellTest::programValues_data() {
    QTest::addColumn<const Shell::ProgramInfo*>("info");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("scratch");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QRect>("logo");
    QTest::newRow("Holdtone") << &Shell::HoldtoneInfo() << "holdtone"
                              << "mem.wav" << QColor(0, 0, 0) << QColor(192, 0, 0)
                              << "Holdtone v3.5.39" << QRect(22, 0, 168, 206);
    QTest::newRow("Backtone") << &Shell::BacktoneInfo() << "backtone"
                              << "smb.wav" << QColor(0, 0, 255) << QColor(0, 0, 1)
                              << "Backtone v3.3.76" << QRect(22, 11, 168, 195);
}

void ShellTest::programValues() {
    QFETCH(const Shell::ProgramInfo*, info);
    QFETCH(QString, name);
    QFETCH(QString, scratch);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QFETCH(QString, product);
    QFETCH(QRect, logo);
    QCOMPARE(info->name, name);
    QCOMPARE(info->scratchFile, scratch);
    QCOMPARE(info->about.background, background);
    QCOMPARE(info->about.textColour, text);
    QCOMPARE(info->about.productLine, product);
    QCOMPARE(info->about.logoRect, logo);
    QCOMPARE(Shell::ScratchPath(*info, {name}), scratch);
}

void ShellTest::aboutDialogLayout_data() {
    AddPrograms();
}

void ShellTest::aboutDialogLayout() {
    QFETCH(const Shell::ProgramInfo*, info);
    abtForm dialog(info->about);
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.size(), QSize(585, 283));
    QCOMPARE(dialog.palette().color(QPalette::Window), info->about.background);
    QCOMPARE(dialog.panel1->geometry(), QRect(7, 7, 572, 222));
    QCOMPARE(dialog.panel1->palette().color(QPalette::Window), QColor(255, 255, 225));
    QCOMPARE(dialog.lbAbout->parentWidget(), dialog.panel1);
    QCOMPARE(dialog.lbAbout->geometry(), QRect(226, 13, 309, 182));
    QCOMPARE(dialog.lbAbout->palette().color(QPalette::Text), info->about.textColour);
    QCOMPARE(dialog.lbAbout->palette().color(QPalette::Base), QColor(255, 255, 225));
    QCOMPARE(dialog.pictureBox->parentWidget(), dialog.panel1);
    QCOMPARE(dialog.pictureBox->geometry(), info->about.logoRect);
    QCOMPARE(dialog.btnOk->text(), QString("Ok"));
    QCOMPARE(dialog.btnOk->pos(), QPoint(263, 240));
    QVERIFY(dialog.btnOk->width() >= 75 && dialog.btnOk->height() >= 30);
    QCOMPARE(dialog.lbAbout->count(), 7);
    QCOMPARE(dialog.lbAbout->item(0)->text(), info->about.productLine);
    QCOMPARE(dialog.lbAbout->item(2)->text(), QString("Holdtone and Backtone developers."));
    QCOMPARE(dialog.lbAbout->item(4)->text(), QString("e-mail:  trainers@example.org"));
    QCOMPARE(dialog.lbAbout->item(6)->text(), QString("January  2018"));
    if (QFile::exists(info->about.logoResource)) {
        // The logo fits the box with its aspect ratio kept.
        const QSize shown = dialog.pictureBox->pixmap().size();
        QVERIFY(shown.width() <= info->about.logoRect.width());
        QVERIFY(shown.height() <= info->about.logoRect.height());
        QVERIFY(shown.width() == info->about.logoRect.width() ||
                shown.height() == info->about.logoRect.height());
    }
}

void ShellTest::escapeLeavesAboutOpen() {
    abtForm dialog(Shell::HoldtoneInfo().about);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void ShellTest::linesCannotBeSelected() {
    abtForm dialog(Shell::HoldtoneInfo().about);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.lbAbout->selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(dialog.lbAbout->focusPolicy(), Qt::NoFocus);
    const QRect line = dialog.lbAbout->visualItemRect(dialog.lbAbout->item(2));
    QCOMPARE(line.height(), 26);
    QTest::mouseClick(dialog.lbAbout->viewport(), Qt::LeftButton, {}, line.center());
    QVERIFY(dialog.lbAbout->selectedItems().isEmpty());
    for (int i = 0; i < dialog.lbAbout->count(); ++i) {
        QVERIFY(!(dialog.lbAbout->item(i)->flags() & Qt::ItemIsSelectable));
    }
}

void ShellTest::fontsNameTheirFamiliesFirst_data() {
    QTest::addColumn<int>("face");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("fallback");
    QTest::newRow("sans") << int(Shell::Face::Sans) << "Microsoft Sans Serif"
                          << "Liberation Sans";
    QTest::newRow("mono") << int(Shell::Face::Mono) << "Consolas"
                          << "Liberation Mono";
    QTest::newRow("serif") << int(Shell::Face::Serif) << "Times New Roman"
                           << "Liberation Serif";
}

void ShellTest::fontsNameTheirFamiliesFirst() {
    QFETCH(int, face);
    QFETCH(QString, family);
    QFETCH(QString, fallback);
    const QFont font = Shell::MakeFont(Shell::Face(face), 13.8, true);
    QCOMPARE(font.families().value(0), family);
    QCOMPARE(font.families().value(1), fallback);
    QCOMPARE(font.pointSizeF(), 13.8);
    QVERIFY(font.bold());
}

void ShellTest::prepareApplicationSetsScratchFile() {
    Shell::PrepareApplication(*qApp, Shell::HoldtoneInfo());
    QCOMPARE(WaveBld::ScratchFile(), std::string("mem.wav"));
    QCOMPARE(QApplication::applicationName(), QString("holdtone"));
    QVERIFY(!QApplication::windowIcon().isNull());
}

void ShellTest::aboutLinesAreItsDescription_data() {
    AddPrograms();
}

void ShellTest::aboutLinesAreItsDescription() {
    QFETCH(const Shell::ProgramInfo*, info);
    abtForm dialog(info->about);
    QCOMPARE(dialog.accessibleDescription(), info->about.productLine +
                                                 "\nHoldtone and Backtone developers."
                                                 "\ne-mail:  trainers@example.org"
                                                 "\nJanuary  2018");
}

void ShellTest::countdownNames_data() {
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("start") << "00"
                           << "00"
                           << "0 minutes and 0 seconds left";
    QTest::newRow("first tick") << "00:"
                                << "59"
                                << "0 minutes and 59 seconds left";
    QTest::newRow("one of each") << "01:"
                                 << "01"
                                 << "1 minute and 1 second left";
    QTest::newRow("half an hour") << "29:"
                                  << "10"
                                  << "29 minutes and 10 seconds left";
}

void ShellTest::countdownNames() {
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(QString, spoken);
    QLabel lblMin(minutes);
    QLabel lblT(":");
    QLabel lblSec(seconds);
    Shell::NameCountdown(&lblMin, &lblT, &lblSec);
    QCOMPARE(lblMin.accessibleName() + " " + lblT.accessibleName() + " " + lblSec.accessibleName(),
             spoken);
    QCOMPARE(lblMin.text(), minutes); // what shows is left alone
}

void ShellTest::verdicts_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("played");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("one right") << "R"
                               << "R"
                               << "R right";
    QTest::newRow("one wrong") << "P"
                               << "R"
                               << "P wrong, was R";
    QTest::newRow("group right") << "K7R"
                                 << "K7R"
                                 << "K 7 R right";
    QTest::newRow("group wrong") << "K7P"
                                 << "K7R"
                                 << "K 7 P wrong, was K 7 R";
    QTest::newRow("punctuation") << ".,/="
                                 << "=/,."
                                 << "period comma slash equals wrong, was "
                                    "equals slash comma period";
}

void ShellTest::verdicts() {
    QFETCH(QString, typed);
    QFETCH(QString, played);
    QFETCH(QString, verdict);
    QCOMPARE(Shell::Verdict(typed, played), verdict);
}

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
