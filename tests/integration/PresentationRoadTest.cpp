// One presentation from start to end in the running application, as an author makes it: a deck
// made by LibreOffice and a video made by ffmpeg are imported through the menus, the slides are
// put on the timeline with "&Next" while the video plays, a marker is dragged, an entry demoted,
// a template chosen, the information typed, the preview played, the presentation published,
// saved, closed and opened again from the recent list. The published page is then played in
// Chromium. Pictures of each step are written to KALVIO_DOCS_SHOTS when it is set (the README's
// pictures come from there: scripts/docs-screens.sh).
#include "app/AppParts.h"
#include "app/Application.h"
#include "app/PreviewParts.h"
#include "integration/DeckFixtures.h"
#include "model/Project.h"
#include "model/TimeValues.h"
#include "platform/PreviewWebView.h"
#include "publish/PublishController.h"
#include "support/TempEnv.h"
#include "support/TestMedia.h"
#include "timeline/TimelineSession.h"
#include "ui/MainWindow.h"
#include "ui/PlayerHostWidget.h"
#include "ui/PreviewTab.h"
#include "ui/PublishUi.h"
#include "ui/SynchronizationUi.h"
#include "ui/TemplatePickerWidget.h"
#include "ui/TemplateTabPage.h"
#include "ui/TimelineStripWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace kalvio;

// Lets failure messages name texts as they are.
static std::ostream& operator<<(std::ostream& out, const QString& text)
{
    // Converts through toStdString, which gives UTF-8, so a QString can be streamed into gtest
    // failure messages directly.
    return out << text.toStdString();
}

namespace {

// The folder of the built program, fixed at compile time; it is handed to Application as the
// program directory.
const QString kProgramDir = QStringLiteral(KALVIO_BINARY_DIR "/bin");
// The slide titles the deck fixture holds, in deck order; slide rows, synchronized topics and the
// reloaded project are all compared against this exact list.
const QStringList kTitles = {"Welcome", "The problem", "Our answer", "Questions"};

// Answers the modal dialogs of the road in the order they are expected: each rule matches the
// dialog on top and acts on it once. A dialog no rule expects is noted and closed, so that the
// test fails instead of hanging. Progress windows are left to their work.
class ModalScript {
public:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    // Polls every 40 ms. The timer only fires while something runs the event loop (qWaitFor,
    // qWait, or a dialog's own exec loop), so rules must be queued before the action that opens
    // their dialog.
    ModalScript()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(40);
    }
    // Rules are kept in arrival order, and only the first one is ever tried against a dialog.
    void expect(QString what, Match match, Act act) { m_rules.append({std::move(what), std::move(match), std::move(act)}); }
    // Waits until every expected dialog came and went.
    bool waitDone(int ms = 60000) { return QTest::qWaitFor([this] { return m_rules.isEmpty(); }, ms); }
    // Descriptions of every dialog no rule matched, checked once at the end of the road.
    QStringList unexpected;
    // Names of rules still waiting, used in failure messages when waitDone times out.
    QStringList pending() const
    {
        QStringList names;
        for (const Rule& r : m_rules)
            names << r.what;
        return names;
    }

private:
    // One expected dialog: a name for messages, a test that recognises it, and what to do with it.
    struct Rule {
        QString what;
        Match match;
        Act act;
    };
    void poll()
    {
        // Only the topmost modal widget is looked at, so at most one dialog is handled per tick.
        QWidget* modal = QApplication::activeModalWidget();
        // The progress dialog is left to finish its work. kvAnswered marks a dialog already
        // handled, so a dialog still open until its queued action runs is neither answered twice
        // nor counted as unexpected.
        if (!modal || !modal->isVisible() || modal->objectName() == QLatin1String("taskProgressDialog")
            || modal->property("kvAnswered").toBool())
            return;
        modal->setProperty("kvAnswered", true);
        // A dialog that matches a later rule, arriving out of order, is treated as unexpected and
        // dismissed. The head rule then stays pending, so waitDone times out.
        if (!m_rules.isEmpty() && m_rules.first().match(modal)) {
            const Rule rule = m_rules.takeFirst();
            // The action runs on a zero timer, with the dialog as context. It therefore runs from
            // the event loop rather than inside poll, and is dropped if the dialog is destroyed
            // first.
            QTimer::singleShot(0, modal, [modal, act = rule.act] { act(modal); });
            return;
        }
        unexpected << describe(modal);
        // An unexpected message box with a No button gets No. Any other QDialog, including a
        // message box without No, is rejected. A modal widget that is not a QDialog stays open.
        QTimer::singleShot(0, modal, [modal] {
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(QMessageBox::No))
                box->button(QMessageBox::No)->click();
            else if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
        });
    }
    // The message box's text, or otherwise the class name, object name and window title.
    static QString describe(QWidget* w)
    {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            return QStringLiteral("message: ") + box->text();
        return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() + QLatin1Char(' ')
            + w->windowTitle();
    }
    QList<Rule> m_rules;
    QTimer m_timer;
};

// Matches any file dialog; which file gets chosen depends only on the rule's position in the
// queue.
ModalScript::Match fileDialog()
{
    return [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; };
}
ModalScript::Act chooseFile(const QString& path)
{
    return [path](QWidget* w) {
        auto* d = static_cast<QFileDialog*>(w);
        // As a person does: the entry of the file's type, then its name typed.
        const QString pattern = QStringLiteral("*.") + QFileInfo(path).suffix().toLower();
        for (const QString& filter : d->nameFilters())
            if (filter.section(QLatin1Char('('), -1).contains(pattern)) {
                d->selectNameFilter(filter);
                break;
            }
        // The full path is typed into the dialog's fileNameEdit child when that child exists;
        // otherwise only the directory is set.
        d->setDirectory(QFileInfo(path).absolutePath());
        if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        // accept is invoked by name, so the dialog's own checks run as if OK were pressed. If it
        // refuses, there is only a warning: the rule is already consumed, and the test fails later
        // on the missing result.
        const bool accepted = QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
        if (!accepted || d->isVisible())
            qWarning() << "the file dialog did not take" << path << accepted << d->selectedFiles() << d->nameFilters();
    };
}
// Matches a message box whose text contains the given part anywhere.
ModalScript::Match messageContaining(const QString& text)
{
    return [text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        return box && box->text().contains(text);
    };
}
// Clicks the given standard button; the matcher has already ensured the widget is a message box.
ModalScript::Act press(QMessageBox::StandardButton which)
{
    return [which](QWidget* w) { static_cast<QMessageBox*>(w)->button(which)->click(); };
}

// The event is sent, not posted, so its effect is complete on return; step 4 reads the marker's
// time right after the release. The changing button is Left for press and release and NoButton for
// a move, while `buttons` carries the held state.
void sendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// runJavaScript answers asynchronously, so the event loop is spun for up to 10 s. On timeout an
// invalid QVariant comes back, which reads as false.
QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant out;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& v) {
        out = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QVariant();
    return out;
}

// Re-runs the script until it returns true; each single run may itself wait up to 10 s.
bool waitForScript(QWebEnginePage* page, const QString& script, int ms = 30000)
{
    return QTest::qWaitFor([&] { return evaluate(page, script).toBool(); }, ms);
}

class PresentationRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TMPDIR points into home/tmp, so that folder must exist before the application starts.
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
        shots = qEnvironmentVariable("KALVIO_DOCS_SHOTS");
        // Without KALVIO_DOCS_SHOTS, pictures go to home/shots, so shoot always has a folder to
        // write to and its save check holds.
        if (shots.isEmpty())
            shots = home.filePath(QStringLiteral("shots"));
        QDir().mkpath(shots);
    }
    // The application is closed here, before member destruction restores the environment variables
    // and removes the temporary home.
    void TearDown() override { app.reset(); }

    // Starts the application as a first start does: the welcome dialog comes and is closed.
    void startApplication()
    {
        // Queued before the Application exists, because the welcome dialog opens during start and
        // the timer answers it inside that dialog's loop.
        modal.expect(QStringLiteral("welcome dialog"),
                     [](QWidget* w) { return w->objectName() == QLatin1String("frmLoadProject"); },
                     [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        app = std::make_unique<Application>(kProgramDir, QString());
        ASSERT_TRUE(app->start());
        window = app->mainWindow();
        ASSERT_NE(window, nullptr);
        // A fixed size keeps the screenshots and the timeline's pixel geometry the same from run
        // to run.
        window->resize(1440, 900);
        ASSERT_TRUE(modal.waitDone());
    }
    QAction* action(const char* name) const { return window->actions().action(QString::fromLatin1(name)); }
    template <class W>
    W* control(const char* name) const
    {
        // A missing child records a non-fatal failure naming it and returns null; callers assert
        // on the result.
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A picture of the window (or of a widget) for the README.
    void shoot(const QString& name, QWidget* what = nullptr)
    {
        // The 400 ms wait lets pending layout and paint events run before grab; each picture is
        // written as <shots>/<name>.png, replacing any earlier one.
        QTest::qWait(400);
        const QPixmap picture = (what ? what : window)->grab();
        EXPECT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(shots + QLatin1Char('/') + name + QStringLiteral(".png"))) << name;
    }
    Project& project() { return app->project(); }
    TimelineSession& session() { return app->synchronization()->session(); }
    QStringList slideRows() const { return app->project().slideList.rows(); }
    QStringList syncTopics()
    {
        QStringList topics;
        for (int i = 0; i < project().syncList.count(); ++i)
            topics << project().syncList.row(i).contents.trimmed(); // levels show as indentation
        return topics;
    }

    // Becomes HOME. Members are built in declaration order, so this folder exists before the
    // guards below point config, cache, state, machine settings and TMPDIR into it. The
    // application therefore starts with no earlier settings.
    QTemporaryDir home;
    test::ScopedEnv homeEnv{"HOME", home.path()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", home.filePath(QStringLiteral("config"))};
    test::ScopedEnv cache{"XDG_CACHE_HOME", home.filePath(QStringLiteral("cache"))};
    test::ScopedEnv state{"XDG_STATE_HOME", home.filePath(QStringLiteral("state"))};
    test::ScopedEnv machine{"KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf"))};
    test::ScopedEnv tmp{"TMPDIR", home.filePath(QStringLiteral("tmp"))};
    // Built after the environment guards; its poll timer runs for the whole test.
    ModalScript modal;
    std::unique_ptr<Application> app;
    MainWindow* window = nullptr;
    QString shots;
};

TEST_F(PresentationRoad, FromDeckAndVideoToAPublishedPageAndBack)
{
    const QString deck = test::DeckFixture(QStringLiteral("road.pptx"));
    // An empty path means the deck fixture could not be produced.
    ASSERT_FALSE(deck.isEmpty());
    const QString video = home.filePath(QStringLiteral("talk.mp4"));
    // A 30-second video; step 2 checks for a duration above 29.
    ASSERT_TRUE(kalvio::testing::MakeTestMedia(video, 30));
    startApplication();
    EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("Untitled-Kalvio"));

    // 1. The deck: its four titled slides in the list; the automatic timing dialog is offered.
    window->tabs()->setCurrentIndex(MainWindow::SynchronizeTab);
    modal.expect(QStringLiteral("deck file dialog"), fileDialog(), chooseFile(deck));
    modal.expect(QStringLiteral("automatic timing"),
                 [](QWidget* w) { return w->objectName() == QLatin1String("frmAutotiming"); },
                 [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click(); });
    // The deck import must show the file dialog, then the automatic timing dialog, in that order.
    // The long wait covers the deck's conversion.
    action("mnuPowerpoint")->trigger();
    ASSERT_TRUE(modal.waitDone(300000)) << modal.pending().join(", ").toStdString();
    EXPECT_EQ(slideRows(), kTitles);
    // With "RehearseTiming" on, as after a first start, the first slide is put at 0 at once and
    // the second waits for "&Next".
    EXPECT_EQ(syncTopics(), QStringList{kTitles[0]});
    // The first entry sits at time zero, formatted the way the list shows times.
    EXPECT_EQ(project().syncList.row(0).time, FormatMs(0));
    EXPECT_EQ(project().slideList.currentRow(), 0);

    // 2. The video becomes the media and plays.
    modal.expect(QStringLiteral("media file dialog"), fileDialog(), chooseFile(video));
    action("mnuVideo")->trigger();
    ASSERT_TRUE(modal.waitDone());
    EXPECT_EQ(project().strMediaFile, video);
    SynchronizationUi& sync = *app->synchronization();
    // The duration is compared in seconds: just under the 30-second length proves the player
    // opened the whole file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sync.player().duration() > 29; }, 20000))
        << "libmpv opened the video: " << sync.player().mediaFile() << " lasting " << sync.player().duration();
    auto* host = control<PlayerHostWidget>("PicVideo");
    auto* next = control<QPushButton>("cmdNext");
    ASSERT_TRUE(host && next);
    QTest::mouseClick(host->playButton(), Qt::LeftButton);
    // Playback is confirmed through the timeline bridge, which is also what supplies the positions
    // read in step 3.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session().bridge.isPlaying(); }, 10000));

    // 3. "&Next" while it plays: each slide at the player's time, in the list and on the timeline.
    QList<qint32> pressedAt{0};
    for (int i = 1; i < kTitles.size(); ++i) {
        // Positions are in milliseconds: the second, third and fourth slides are pressed at or
        // after 2500, 5000 and 7500 ms.
        const double target = i * 2500.0;
        ASSERT_TRUE(QTest::qWaitFor([&] { return session().bridge.GetPlayerPosition() >= target; }, 15000));
        // The positions read just before and just after the click bracket the stored time. The ±1
        // allows for truncating the doubles to qint32, e.g. before 5012.7 allows 5011.
        const double before = session().bridge.GetPlayerPosition();
        QTest::mouseClick(next, Qt::LeftButton);
        const double after = session().bridge.GetPlayerPosition();
        // Only an entry with a positive intPPTNum counts, which singles out the deck slide
        // carrying this topic.
        const clsSlideSyn* item = project().colSlideSyn.findFirst(
            [&](const clsSlideSyn& s) { return s.strSynTopic == kTitles[i] && s.intPPTNum > 0; });
        ASSERT_NE(item, nullptr) << kTitles[i];
        EXPECT_GE(item->lngSynTime, qint32(before) - 1) << kTitles[i];
        EXPECT_LE(item->lngSynTime, qint32(after) + 1) << kTitles[i];
        // The marker is found through intImageIndex; it must be visible and placed where the
        // timeline puts that time.
        EXPECT_TRUE(project().markers.at(item->intImageIndex).visible);
        EXPECT_EQ(project().markers.at(item->intImageIndex).left, session().timeline.markerLeftFor(item->lngSynTime));
        pressedAt << item->lngSynTime;
    }
    EXPECT_EQ(syncTopics(), kTitles);
    // The button is checked disabled once the fourth and last title is placed.
    EXPECT_FALSE(next->isEnabled()) << "the last slide is on the timeline";
    // The slide view shows the slide synchronized last, in one of its frames.
    auto* slideView = control<QWebEngineView>("WBHtml");
    ASSERT_TRUE(slideView);
    const QString lastFile = QFileInfo(project().colSlideSyn.findFirst([](const clsSlideSyn& s) {
                                                             return s.strSynTopic == "Questions";
                                                         })->strSynFile).fileName();
    EXPECT_TRUE(waitForScript(slideView->page(), QStringLiteral(
        "(function find(w){try{if(w.location.href.endsWith('/%1')&&w.document.readyState==='complete')return true;}catch(e){}"
        "for(var i=0;i<w.frames.length;i++)if(find(w.frames[i]))return true;return false;})(window)").arg(lastFile), 10000))
        << "the slide view shows " << lastFile;
    shoot(QStringLiteral("synchronize"));
    QTest::mouseClick(host->pauseButton(), Qt::LeftButton);
    // Pausing keeps the player position still while the marker is dragged.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session().bridge.strPlayState() == QLatin1String("Paused"); }, 5000));

    // 4. The last marker dragged two seconds later: the list shows its new time.
    session().timeline.centrePlayheadAt(0);
    clsSlideSyn* last = project().colSlideSyn.findFirst([](const clsSlideSyn& s) { return s.strSynTopic == "Questions"; });
    auto* picture = control<TimelinePicture>("Picture1");
    ASSERT_TRUE(last && picture);
    const int k = last->intImageIndex;
    // The pixel column under the middle of marker k: its left edge plus half the marker width, in
    // timeline units, converted to pixels.
    const int grabX = static_cast<int>(picture->toPixelsX(project().markers.at(k).left + session().timeline.markerWidth() / 2.0));
    int grabY = -1;
    // Scanning from the bottom row upward finds a point where markerAt reports marker k and the
    // playhead is not hit. This way the press lands on the marker itself.
    for (int y = picture->height() - 1; y >= 0 && grabY < 0; --y)
        if (picture->markerAt(QPoint(grabX, y)) == k && !picture->playheadAt(QPoint(grabX, y)))
            grabY = y;
    ASSERT_GE(grabY, 0) << "a point on the marker";
    // Timeline units for one second at the last press time. For example, if 1000 ms spans 40
    // units, the drop point lies 80 units right of the grab point.
    const double unitsPerSecond = session().timeline.markerLeftFor(pressedAt.last() + 1000) - session().timeline.markerLeftFor(pressedAt.last());
    const double dropX = picture->toPixelsX(project().markers.at(k).left + session().timeline.markerWidth() / 2.0 + 2 * unitsPerSecond);
    sendMouse(picture, QEvent::MouseButtonPress, QPointF(grabX, grabY), Qt::LeftButton);
    sendMouse(picture, QEvent::MouseMove, QPointF(dropX, grabY), Qt::LeftButton);
    sendMouse(picture, QEvent::MouseButtonRelease, QPointF(dropX, grabY), Qt::NoButton);
    // 150 ms of slack absorbs rounding from pixels to units to milliseconds.
    EXPECT_NEAR(last->lngSynTime, pressedAt.last() + 2000, 150) << "the marker moved with the pointer";
    // Row 3 is the fourth entry, the one dragged.
    EXPECT_EQ(project().syncList.row(3).time, FormatMs(last->lngSynTime));
    // Kept so that step 10 can check the dragged time survives saving and reopening.
    const qint32 draggedTo = last->lngSynTime;

    // 5. The outline: "The problem" demoted below "Welcome".
    window->tabs()->setCurrentIndex(MainWindow::PropertyTab);
    auto* lvw = control<QAbstractItemView>("LvwContent");
    ASSERT_TRUE(lvw);
    // Row 1 is "The problem" in kTitles order; demoting it gives it level 2 under "Welcome".
    lvw->setCurrentIndex(lvw->model()->index(1, 0));
    QTest::mouseClick(control<QPushButton>("cmdDemote"), Qt::LeftButton);
    EXPECT_EQ(project().colSlideSyn.findFirst([](const clsSlideSyn& s) { return s.strSynTopic == "The problem"; })->nLevel, 2);

    // 6. The presentation information, typed.
    auto* title = control<QLineEdit>("strTitle");
    auto* presenter = control<QPlainTextEdit>("strPresenter");
    auto* intro = control<QPlainTextEdit>("strIntro");
    ASSERT_TRUE(title && presenter && intro);
    // Each box's text replaced as an author does it: select all, type.
    const std::pair<QWidget*, QString> typed[] = {{title, QStringLiteral("Keeping slides in step")},
                                                  {presenter, QStringLiteral("Dana Whitfield")},
                                                  {intro, QStringLiteral("A short talk on one page.")}};
    // Ctrl+A followed by typing replaces whatever text the box held; keyClicks sends one key event
    // per character, as a person would.
    for (const auto& [box, text] : typed) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }
    // Only the title is checked here; all three boxes are checked again after the reload.
    EXPECT_EQ(project().infoBoxes.values().strTitle, QStringLiteral("Keeping slides in step"));
    shoot(QStringLiteral("property"));

    // 7. The template "Studio", chosen by a click on its picture.
    window->tabs()->setCurrentIndex(MainWindow::TemplateTab);
    auto* picker = window->findChild<TemplatePickerWidget*>();
    ASSERT_NE(picker, nullptr);
    QLabel* studio = nullptr;
    // caption(i) returning null ends the loop at the last template. If two captions read "Studio",
    // the later one wins.
    for (int i = 0; picker->caption(i); ++i)
        if (picker->caption(i)->text() == QLatin1String("Studio"))
            studio = picker->picture(i);
    ASSERT_NE(studio, nullptr);
    // When the picture is scrolled out of view, the list is moved to its end; the assert then
    // requires Studio to be visible there.
    if (!studio->isVisible())
        picker->scrollBar()->setValue(picker->scrollBar()->maximum());
    ASSERT_TRUE(studio->isVisible());
    QTest::mouseClick(studio, Qt::LeftButton);
    EXPECT_TRUE(project().strCurTemplate.endsWith(QStringLiteral("/TemplateLib/Studio"))) << project().strCurTemplate;
    shoot(QStringLiteral("template"));

    // 8. The preview plays; after a seek the slide frame shows the slide due then.
    window->tabs()->setCurrentIndex(MainWindow::PreviewTab);
    PreviewWebView* view = app->parts()->preview->tab.view();
    ASSERT_NE(view, nullptr);
    QWebEnginePage* page = view->page();
    // kv-loaded is set on the body by the page. The data script must hold all four synchronized
    // items.
    ASSERT_TRUE(waitForScript(page, QStringLiteral("document.body && document.body.classList.contains('kv-loaded')"
                                                   " && Kalvio.state.items.length === 4")))
        << "the preview page with its data script";
    // The media element must exist, be unpaused and have passed 0.3 s.
    ASSERT_TRUE(waitForScript(page, QStringLiteral("(function(){var v=document.getElementById('MediaPlayer');"
                                                   "return !!v && !v.paused && v.currentTime > 0.3;})()")))
        << "the preview plays the media";
    const clsSlideSyn* third = project().colSlideSyn.findFirst([](const clsSlideSyn& s) { return s.strSynTopic == "Our answer"; });
    ASSERT_NE(third, nullptr);
    const QString thirdFile = QFileInfo(third->strSynFile).fileName();
    // Seeks 700 ms past the third press time, converted to seconds. For example, a press at 5012
    // ms gives seek(5.712), so the third item (index 2) is due.
    evaluate(page, QStringLiteral("Kalvio.player.seek(%1)").arg((pressedAt[2] + 700) / 1000.0));
    EXPECT_TRUE(waitForScript(page, QStringLiteral("Kalvio.state.current === 2")));
    // The result joins the body class, the slide picture's source and the PPTSld frame's address.
    // Only the last part can satisfy the endsWith check below: with no frame the text ends in a
    // space. The other parts appear only in the failure message.
    const QString shown = QStringLiteral(
        "(function(){try{var d=document.getElementById('PPTTop').contentDocument;"
        "var f=d.getElementsByName('PPTSld')[0];"
        "return d.body.className + ' ' + d.getElementById('slideImage').src + ' ' + (f ? f.contentWindow.location.href : '');}"
        "catch(e){return 'unreadable: ' + e;}})()");
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(page, shown).toString().endsWith(QLatin1Char('/') + thirdFile); }, 20000))
        << "the slide frame shows " << thirdFile.toStdString() << ", not " << evaluate(page, shown).toString().toStdString();
    shoot(QStringLiteral("preview"));

    // 9. Publish to a local folder.
    window->tabs()->setCurrentIndex(MainWindow::PublishTab);
    // The folder does not exist yet, which is why the "create it" question is expected.
    const QString site = home.filePath(QStringLiteral("Site"));
    auto* savePath = control<QLineEdit>("strWebSavePath");
    ASSERT_TRUE(savePath);
    savePath->clear();
    QTest::keyClicks(savePath, site);
    // Both answers are queued before the click, in the order the questions come: create the
    // folder, then decline the preview.
    modal.expect(QStringLiteral("create the folder"), messageContaining(QStringLiteral("Do you want to create it?")),
                 press(QMessageBox::Yes));
    modal.expect(QStringLiteral("preview the publication"), messageContaining(QStringLiteral("Do you want to preview")),
                 press(QMessageBox::No));
    shoot(QStringLiteral("publish"));
    QTest::mouseClick(control<QPushButton>("cmdPublish"), Qt::LeftButton);
    ASSERT_TRUE(modal.waitDone(120000)) << modal.pending().join(", ").toStdString();
    // The page, its web folder and the copied video must all be in the published folder.
    EXPECT_TRUE(QFileInfo::exists(site + QStringLiteral("/index.htm")));
    EXPECT_TRUE(QFileInfo::exists(site + QStringLiteral("/web/default.htm")));
    EXPECT_TRUE(QFileInfo::exists(site + QStringLiteral("/video/talk.mp4")));

    // 10. Save, New, and the recent entry brings every view back.
    const QString saved = home.filePath(QStringLiteral("Road.nct"));
    modal.expect(QStringLiteral("save dialog"), fileDialog(), chooseFile(saved));
    action("mnuSave")->trigger();
    ASSERT_TRUE(modal.waitDone());
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("Road.nct-Kalvio"));
    // No dialog is queued for New, because the project was just saved. Any prompt here would count
    // as unexpected.
    action("mnuNew")->trigger();
    EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("Untitled-Kalvio"));
    EXPECT_TRUE(slideRows().isEmpty());
    EXPECT_EQ(project().syncList.count(), 0);

    // The first recent entry is the one for the file just saved.
    QAction* recent = action("mnuRecent1");
    ASSERT_TRUE(recent && recent->isVisible());
    EXPECT_TRUE(recent->text().contains(QStringLiteral("Road.nct"))) << recent->text();
    recent->trigger();
    // Reopening reloads the slides; the loop waits until the slide list matches all four titles
    // again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slideRows() == kTitles; }, 300000)) << slideRows().join(", ");
    EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("Road.nct-Kalvio"));
    EXPECT_EQ(syncTopics(), kTitles);
    // The first three times must equal the press times; the fourth must equal the dragged time.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(project().syncList.row(i).time, FormatMs(pressedAt[i])) << i;
    EXPECT_EQ(project().syncList.row(3).time, FormatMs(draggedTo));
    for (const QString& topic : kTitles) {
        const clsSlideSyn* item = project().colSlideSyn.findFirst(
            [&](const clsSlideSyn& s) { return s.strSynTopic == topic && s.lngSynTime >= 0; });
        ASSERT_NE(item, nullptr) << topic;
        // Only the demoted entry keeps level 2 after the reload.
        EXPECT_EQ(item->nLevel, topic == QLatin1String("The problem") ? 2 : 1) << topic;
        EXPECT_TRUE(project().markers.at(item->intImageIndex).visible) << topic;
        EXPECT_EQ(project().markers.at(item->intImageIndex).left, session().timeline.markerLeftFor(item->lngSynTime)) << topic;
    }
    EXPECT_EQ(project().strMediaFile, video);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sync.player().mediaFile() == video; }, 10000));
    EXPECT_TRUE(project().strCurTemplate.endsWith(QStringLiteral("/TemplateLib/Studio")));
    EXPECT_EQ(title->text(), QStringLiteral("Keeping slides in step"));
    EXPECT_EQ(presenter->toPlainText(), QStringLiteral("Dana Whitfield"));
    EXPECT_EQ(intro->toPlainText(), QStringLiteral("A short talk on one page."));
    EXPECT_EQ(savePath->text(), site);
    // A project just reopened from disk must not count as modified.
    EXPECT_FALSE(project().blnModified());
    EXPECT_TRUE(modal.unexpected.isEmpty()) << modal.unexpected.join("; ").toStdString();

    // 11. The published page in Chromium: the slides change at their times as the video plays,
    // and an outline entry seeks.
    QProcess chromium;
    // Merged channels put the script's errors into the same report shown on failure.
    chromium.setProcessChannelMode(QProcess::MergedChannels);
    // node runs the checking script on the published folder and writes its picture to the shots
    // folder; exit code 0 means every check passed.
    chromium.start(QStringLiteral("node"), {QStringLiteral(KALVIO_SOURCE_DIR "/tests/web/check-published.mjs"),
                                            site, QStringLiteral("--shot"),
                                            shots + QStringLiteral("/published.png")});
    ASSERT_TRUE(chromium.waitForFinished(240000));
    const QString report = QString::fromUtf8(chromium.readAll());
    EXPECT_EQ(chromium.exitCode(), 0) << report;
}

} // namespace
