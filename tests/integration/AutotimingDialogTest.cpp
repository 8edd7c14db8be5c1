/*
 * Tests the automatic-timing dialog on its own, built with a ScriptedPrompter that records
 * messages and with a callback that receives the start and the duration. The tests cover its
 * captions and default values, its refusal of fields that are not numbers, and its conversion of
 * seconds typed in the dialog's locale into milliseconds.
 */
#include "support/TimelineFakes.h"
#include "ui/AutotimingDialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

TEST(AutotimingDialog, ShowsItsCaptionsAndDefaults)
{
    ScriptedPrompter prompter;
    // An empty callback is enough when the test only reads captions.
    AutotimingDialog dialog(prompter, {});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Automatic Timing"));
    EXPECT_EQ(dialog.txtFirstTiming()->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.txtTimingSnap()->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.findChild<QGroupBox*>()->title(), QStringLiteral("Timing settings"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label6"))->text(), QStringLiteral("Default duration if no timings found :"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("&OK"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("&Cancel"));
}

TEST(AutotimingDialog, RefusesAFieldThatIsNotANumber)
{
    ScriptedPrompter prompter;
    int runs = 0;
    AutotimingDialog dialog(prompter, [&](qint32, qint32) { ++runs; });
    dialog.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    dialog.show();
    dialog.txtFirstTiming()->setText(QStringLiteral("abc"));
    // A bad first field gives one message, moves the focus back to that field, keeps the dialog
    // open and never calls the callback.
    dialog.cmdOK_Click();
    ASSERT_EQ(prompter.messages, QStringList{QStringLiteral("Please input a number!")});
    EXPECT_EQ(dialog.focusWidget(), dialog.txtFirstTiming());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(runs, 0);

    dialog.txtFirstTiming()->setText(QStringLiteral("5"));
    // The first field is now valid, so the check moves on to the second field, which is refused in
    // the same way.
    dialog.txtTimingSnap()->setText(QStringLiteral("ten"));
    dialog.cmdOK_Click();
    EXPECT_EQ(prompter.messages.size(), 2);
    EXPECT_EQ(dialog.focusWidget(), dialog.txtTimingSnap());
    EXPECT_EQ(runs, 0);
}

TEST(AutotimingDialog, OkRunsAutomaticTimingWithMilliseconds)
{
    ScriptedPrompter prompter;
    qint32 start = -1, duration = -1;
    AutotimingDialog dialog(prompter, [&](qint32 s, qint32 d) { start = s; duration = d; });
    dialog.setLocale(QLocale(QLocale::German, QLocale::Germany));
    // The German locale reads 2,5 as 2.5 s, which reaches the callback as 2500 ms; 12 s reaches it
    // as 12000.
    dialog.txtFirstTiming()->setText(QStringLiteral("2,5"));
    dialog.txtTimingSnap()->setText(QStringLiteral("12"));
    dialog.cmdOK_Click();
    EXPECT_EQ(start, 2500);
    EXPECT_EQ(duration, 12000);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

} // namespace
