// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown, the training-set buttons and Start/Stop after Clear.

#include "Harness.h"
#include "Output.h"

#include <functional>

namespace BacktoneTest {
namespace {

// Drives the exercise window through its widgets and calls timer1_Tick and timer2_Tick by hand, so
// a countdown of a minute or half an hour passes without waiting. A time limit is picked before
// StartWith, because the list is locked while an exercise runs. Results are read back from the
// labels, from fields such as flgSS, which is 1 during an exercise and 0 after it, and from
// recorder, which holds the sounds handed to the player.
TEST_F(Window, CountdownTicksDownToStop) {
    form->timerComboBox->setCurrentIndex(1); // "  1 min"
    ASSERT_EQ(form->tim, 60);
    StartWith(QStringLiteral("KMRQ"));
    EXPECT_EQ(form->lblMin->text(), "00");
    EXPECT_EQ(form->lblSec->text(), "00");
    EXPECT_TRUE(form->timer1->isActive());
    EXPECT_TRUE(form->timer2->isActive());
    // timer1 counts the seconds; timer2 runs twice as fast and switches the colon in lblT, so a
    // full blink takes one second.
    EXPECT_EQ(form->timer1->interval(), 1000);
    EXPECT_EQ(form->timer2->interval(), 500);

    form->timer1_Tick();
    EXPECT_EQ(form->lblMin->text(), "00:");
    EXPECT_EQ(form->lblSec->text(), "59");
    form->timer2_Tick();
    EXPECT_EQ(form->lblT->text(), ":");
    form->timer2_Tick();
    EXPECT_EQ(form->lblT->text(), " ");

    // Tick 1 was made above, so ticks 2 to 59 follow here and leave 60 - 59 = 1 second.
    for (int tick = 2; tick < 60; ++tick) {
        form->timer1_Tick();
        ASSERT_EQ(form->flgSS, 1) << "stopped early at tick " << tick;
    }
    EXPECT_EQ(form->lblSec->text(), "01");
    // Counted just before the last tick, so that the sound this tick adds can be told from the
    // earlier ones.
    const std::size_t plays = recorder.plays.size();
    form->timer1_Tick();
    EXPECT_EQ(form->flgSS, 0);
    EXPECT_EQ(form->lblSec->text(), "00");
    EXPECT_EQ(form->lblMin->text(), "00:");
    // The last timer2_Tick left a blank here, so a colon shows that the stop puts it back.
    EXPECT_EQ(form->lblT->text(), ":");
    EXPECT_FALSE(form->timer1->isActive());
    EXPECT_FALSE(form->timer2->isActive());
    ASSERT_EQ(recorder.plays.size(), plays + 1);
    EXPECT_EQ(Identify(recorder.plays.back()), SoundBld::kEndSignal);
    EXPECT_EQ(form->btnStartStop->text(), "Start");
}

TEST_F(Window, LongerLimitsShowMinutes) {
    form->timerComboBox->setCurrentIndex(7); // "30 min"
    ASSERT_EQ(form->tim, 1800);
    StartWith(QStringLiteral("E"));
    form->timer1_Tick();
    EXPECT_EQ(form->lblMin->text(), "29:");
    EXPECT_EQ(form->lblSec->text(), "59");
    // One tick is already made and 1199 follow: 1800 - 1200 = 600 seconds, exactly ten minutes.
    for (int tick = 1; tick < 1200; ++tick) {
        form->timer1_Tick();
    }
    EXPECT_EQ(form->lblMin->text(), "10:");
    EXPECT_EQ(form->lblSec->text(), "00");
    EXPECT_EQ(form->flgSS, 1);
}

TEST_F(Window, NoLimitRunsNoCountdown) {
    StartWith(QStringLiteral("KMRQ"));
    EXPECT_FALSE(form->timer1->isActive());
    EXPECT_FALSE(form->timer2->isActive());
    EXPECT_EQ(form->lblMin->text(), "00");
    EXPECT_EQ(form->lblT->text(), ":");
}

// Misses every character of one exercise so the error list holds them all.
void MissAll(mainForm& form, int rounds, const std::function<void(QChar)>& type) {
    for (int i = 0; i < rounds; ++i) {
        // Saved before typing, because the right key makes the window draw another character into
        // rndChar.
        const char playing = form.rndChar;
        // E is the wrong key unless E itself is playing. A miss leaves the character in place, so
        // the saved one is still right for the next key.
        type(QChar(playing == 'E' ? 'T' : 'E'));
        type(QChar(playing));
    }
}

TEST_F(Window, CopyMoveDefaultClear) {
    StartWith(QStringLiteral("QAZ"));
    MissAll(*form, 6, [this](QChar k) { Type(k); });
    EXPECT_FALSE(form->btnCopy->isEnabled()) << "Copy stays off until Stop";
    Click(form->btnStartStop);
    const QString errorsListed = form->errRichTextBox->toPlainText();
    // Listed in symbol order, not in the order of the typed set QAZ.
    EXPECT_EQ(errorsListed, "AQZ");
    EXPECT_TRUE(form->btnCopy->isEnabled());
    EXPECT_TRUE(form->btnMove->isEnabled());

    Click(form->btnCopy);
    // Copy appends. Start had already rewritten QAZ as AQZ, and the doubled symbols stay in the
    // box until the next Start normalises it.
    EXPECT_EQ(form->srcTextBox->toPlainText(), "AQZAQZ");
    EXPECT_EQ(form->errRichTextBox->toPlainText(), "AQZ");

    // A different set shows that Move replaces where Copy appends: the result is AQZ, not KAQZ.
    form->srcTextBox->setPlainText(QStringLiteral("K"));
    Click(form->btnMove);
    EXPECT_EQ(form->srcTextBox->toPlainText(), "AQZ");
    EXPECT_TRUE(form->errRichTextBox->toPlainText().isEmpty());
    EXPECT_FALSE(form->btnCopy->isEnabled());
    EXPECT_FALSE(form->btnMove->isEnabled());

    Click(form->btnDefault);
    EXPECT_EQ(form->srcTextBox->toPlainText(), form->validChar);
    Click(form->btnClear);
    EXPECT_TRUE(form->srcTextBox->toPlainText().isEmpty());

    // Move: the next exercise draws from the moved characters only.
    form->srcTextBox->setPlainText(QStringLiteral("Q"));
    Click(form->btnStartStop);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Playing(), 'Q');
        Type(QChar('Q'));
    }
    // A Stop with an empty error list leaves Copy and Move as they were.
    Click(form->btnStartStop);
    EXPECT_FALSE(form->btnCopy->isEnabled());
    EXPECT_FALSE(form->btnMove->isEnabled());
}

// The exercise draws from srcText, which is fixed at Start, and not from the text box. Clear can
// therefore empty the box in the middle of an exercise.
TEST_F(Window, TrainingSetButtonsLeaveARunningExerciseAlone) {
    StartWith(QStringLiteral("KM"));
    Click(form->btnClear);
    EXPECT_TRUE(form->srcTextBox->toPlainText().isEmpty());
    // Dereferencing an empty optional is undefined, so its presence is asserted first.
    ASSERT_TRUE(form->srcText.has_value());
    EXPECT_EQ(*form->srcText, "KM");
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(Playing() == 'K' || Playing() == 'M');
        Type(QChar(Playing()));
    }
}

// Clear while an exercise runs used to make the exercise unstoppable: every
// Start/Stop click found an empty set, refused and restarted the countdown.
TEST_F(Window, StartStopAfterClearStillStops) {
    form->timerComboBox->setCurrentIndex(1);
    StartWith(QStringLiteral("KMRQ"));
    // Five ticks take second from 60 to 55, a value that a restarted countdown would not show.
    for (int tick = 0; tick < 5; ++tick) {
        form->timer1_Tick();
    }
    ASSERT_TRUE(form->btnClear->isEnabled());
    Click(form->btnClear);
    EXPECT_EQ(form->second, 55) << "Clear leaves the countdown alone";
    EXPECT_TRUE(form->timer1->isActive());

    const std::size_t plays = recorder.plays.size();
    // The box is empty, yet this click has to stop: an empty set may only refuse a start.
    Click(form->btnStartStop);
    EXPECT_EQ(form->flgSS, 0);
    EXPECT_EQ(form->lblTst->text(), "   Symbols Training");
    EXPECT_FALSE(form->timer1->isActive());
    EXPECT_FALSE(form->timer2->isActive());
    ASSERT_EQ(recorder.plays.size(), plays + 1);
    EXPECT_EQ(Identify(recorder.plays.back()), SoundBld::kEndSignal);

    // Idle with an empty set, the click is refused and nothing starts.
    Click(form->btnStartStop);
    EXPECT_EQ(form->flgSS, 0);
    EXPECT_EQ(form->lblTst->text(), "No Symbols Training!!!");
    EXPECT_FALSE(form->timer1->isActive());
    // The count is still the one from the stop, so a refused start makes no sound.
    EXPECT_EQ(recorder.plays.size(), plays + 1);
}

// The same clicks without a limit, so that stopping is seen not to depend on a running countdown.
TEST_F(Window, StartStopAfterClearStopsWithoutLimitToo) {
    StartWith(QStringLiteral("KMRQ"));
    Click(form->btnClear);
    Click(form->btnStartStop);
    EXPECT_EQ(form->flgSS, 0);
    EXPECT_FALSE(form->inTextBox->isEnabled());
}

// Where no sound can be heard, Start says so in the caption and the exercise runs on in
// silence; the next click brings the caption back.
TEST_F(Window, StartWithoutSoundSaysSoAndRunsOn) {
    WaveBld::TellOutput(WaveBld::Output::None, "no sound server; no ALSA device");
    form->srcTextBox->setPlainText(QStringLiteral("KM"));
    Click(form->btnStartStop);
    // Set back before the checks. The caption keeps what the click at Start wrote, so it can still
    // be read below.
    WaveBld::TellOutput(WaveBld::Output::Server, "");
    EXPECT_EQ(form->flgSS, 1);
    EXPECT_EQ(form->lblTst->text(), QString("No sound"));
    EXPECT_EQ(form->lblTst->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_FALSE(recorder.plays.empty()) << "the exercise does not run on";
    Click(form->btnStartStop);
    EXPECT_EQ(form->flgSS, 0);
    EXPECT_EQ(form->lblTst->text(), QString("   Symbols Training"));
}

} // namespace
} // namespace BacktoneTest
