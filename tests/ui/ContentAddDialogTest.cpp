#include "support/TimelineFakes.h"
#include "ui/ContentAddDialog.h"
#include "ui/SyncListBinding.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

QString textOf(const QWidget& dialog, const char* name)
{
    if (const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name)))
        return label->text();
    if (const auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name)))
        return button->text();
    return QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
}

// The dialog as the author sees it: captions, the masked time box that refuses what it cannot
// take and tells why, and OK creating the item from what was typed.
TEST(ContentAddDialog, CaptionsTimeMaskAndOk)
{
    TimelineRig rig;
    const QString photo = rig.dir.filePath(QStringLiteral("photo.jpg"));
    QFile f(photo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    ContentAddDialog dialog(rig.session->contentAdd, {ContentAddImage, -1, photo});
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmContentAdd"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Synchronize Content"));
    EXPECT_TRUE(dialog.isModal());
    const QStringList captions = {textOf(dialog, "Label1"), textOf(dialog, "Label3"), textOf(dialog, "Label2"),
                                  textOf(dialog, "cmdBrowse"), textOf(dialog, "cmdOK"), textOf(dialog, "cmdCancel")};
    EXPECT_EQ(captions, (QStringList{"Topic", "File", "Time", "Browse", "OK", "Cancel"}));
    EXPECT_EQ(dialog.txtFilePath()->text(), photo);
    EXPECT_TRUE(dialog.cmdBrowse()->isEnabled());

    QLineEdit* time = dialog.MaskEdBox1();
    EXPECT_EQ(time->inputMask(), QStringLiteral("00:00:00.000;_"));
    EXPECT_EQ(time->displayText(), QStringLiteral("__:__:__.___"));

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    time->setFocus();
    time->setCursorPosition(0);
    QTest::keyClicks(time, QStringLiteral("a"));
    EXPECT_EQ(rig.prompter.messages, QStringList{ContentAddController::refusedKeyText()});
    QTest::keyClicks(time, QStringLiteral("010203456"));
    EXPECT_EQ(time->displayText(), QStringLiteral("01:02:03.456"));
    EXPECT_EQ(rig.prompter.messages.size(), 1);
    QTest::keyClicks(time, QStringLiteral("7")); // no place left after the cursor
    EXPECT_EQ(rig.prompter.messages.size(), 2);
    EXPECT_EQ(time->displayText(), QStringLiteral("01:02:03.456"));

    // OK without a topic: the message, the dialog stays and the topic box has the focus.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_EQ(rig.prompter.messages.last(), QStringLiteral("Please Input File Topic."));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog.txtFileTopic());

    QTest::keyClicks(dialog.txtFileTopic(), QStringLiteral("Team photo"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(rig.project.colSlideSyn.Count(), 1);
    EXPECT_EQ(rig.project.colSlideSyn.Item(1)->lngSynTime, 3723456);
    EXPECT_EQ(rig.contents(), QStringList{"Team photo"});
}

// A whole time typed over the selected box: the separators typed where the mask has them are taken
// without a word, the digits replace the selection, and a key nothing takes leaves a selection be.
TEST(ContentAddDialog, AWholeTimeTypedOverTheSelectionReplacesIt)
{
    TimelineRig rig;
    const QString photo = rig.dir.filePath(QStringLiteral("photo.jpg"));
    QFile f(photo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ContentAddDialog dialog(rig.session->contentAdd, {ContentAddImage, -1, photo});
    dialog.txtFileTopic()->setText(QStringLiteral("Chart"));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* time = dialog.MaskEdBox1();
    time->setText(QStringLiteral("12:34:56.789"));

    time->setFocus();
    time->selectAll();
    QTest::keyClicks(time, QStringLiteral("x"));
    EXPECT_EQ(rig.prompter.messages, QStringList{ContentAddController::refusedKeyText()});
    EXPECT_EQ(time->displayText(), QStringLiteral("12:34:56.789"));
    EXPECT_EQ(time->selectedText(), QStringLiteral("12:34:56.789"));

    QTest::keyClicks(time, QStringLiteral("00:00:30.000"));
    EXPECT_EQ(time->displayText(), QStringLiteral("00:00:30.000"));
    EXPECT_EQ(rig.prompter.messages.size(), 1) << rig.prompter.messages.join(QLatin1Char('|')).toStdString();

    // Part of it: the minutes selected and typed again.
    time->setSelection(3, 2);
    QTest::keyClicks(time, QStringLiteral("15:"));
    EXPECT_EQ(time->displayText(), QStringLiteral("00:15:30.000"));
    // A separator the mask has only further on still jumps there; one it has nowhere ahead is refused.
    time->setCursorPosition(9);
    QTest::keyClicks(time, QStringLiteral(":"));
    EXPECT_EQ(rig.prompter.messages.size(), 2);
    EXPECT_EQ(time->displayText(), QStringLiteral("00:15:30.000"));

    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(rig.project.colSlideSyn.Count(), 1);
    EXPECT_EQ(rig.project.colSlideSyn.Item(1)->lngSynTime, 930000);
}

TEST(ContentAddDialog, UrlModeHasNoBrowse)
{
    TimelineRig rig;
    ContentAddDialog dialog(rig.session->contentAdd, {ContentAddUrl, -1, QString()});
    EXPECT_FALSE(dialog.cmdBrowse()->isEnabled());
    EXPECT_EQ(dialog.txtFilePath()->text(), QStringLiteral("http://"));
}

// A double click on an entry of the synchronization list runs its "&Edit" for that entry.
TEST(ContentAddDialog, SyncListDoubleClickEdits)
{
    TimelineRig rig;
    for (const char* topic : {"One", "Two"}) {
        clsSlideSyn* item = rig.addContent(QString::fromLatin1(topic));
        rig.session->commands.SyncAtTime(*item, 1000 * rig.project.syncList.count() + 1000);
    }
    QTreeView view;
    SyncListBinding binding(rig.project, rig.session->syncList, &view, {});
    QList<int> edited;
    rig.session->syncList.setContentEditor([&](int row) { edited.append(row); });
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QRect second = view.visualRect(rig.project.syncList.index(1, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(edited, QList<int>{1});
}

} // namespace
