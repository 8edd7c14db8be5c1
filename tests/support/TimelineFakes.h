/*
 * Test doubles for the timeline. FakePlayerPage stands in for the player page: it keeps the
 * position, length and state a test sets, and counts the page loads and stops it is told to do.
 * TimelineRig builds a Project, a SettingsStore on files in a temporary folder, that fake page and
 * a scripted prompter. It wires a TimelineSession to them through player-switch hooks that count
 * saves, resets and template rebuilds. Tests add slides and content through the rig and read back
 * the sync list's times and contents.
 */
#pragma once

#include "model/Project.h"
#include "support/ScriptedPrompter.h"
#include "util/SettingsStore.h"
#include "timeline/PlayerPage.h"
#include "timeline/TimelineSession.h"
#include "util/Prompter.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace kalvio::testing {

// A player page whose position, length and state the test sets; it records what it is told.
class FakePlayerPage : public PlayerPage {
public:
    // loadPage overwrites this with the family it was asked for, and counts each call in
    // pageLoads.
    bool windowsMediaPage = true;
    int pageLoads = 0;
    QString state;
    QString url;
    QString source;
    // The Windows Media accessors (currentPosition, setCurrentPosition) use seconds; the Real
    // Media ones (GetPosition, SetPosition) use realMs.
    double seconds = 0.0;     // Windows Media position
    double durationSeconds = 0.0;
    qint32 realMs = 0;        // Real Media position
    qint32 realLength = 0;
    int stops = 0;
    int realStops = 0;

    // Sets the state and emits stateFieldChanged, as a player reporting a change of state would.
    void report(const QString& s)
    {
        state = s;
        emit stateFieldChanged();
    }
    // Sets the position in both units, as a playing player would.
    void setPositionMs(double ms)
    {
        // For example, 1500.7 ms gives seconds 1.5007 and realMs 1500, because the cast truncates
        // the fraction.
        seconds = ms / 1000.0;
        realMs = static_cast<qint32>(ms);
    }
    // A paused player settling a little further on.
    void rest(double ms)
    {
        setPositionMs(ms);
        // The position is set before the signal, so a listener reads the new value.
        emit restingPositionChanged();
    }

    void loadPage(bool windowsMedia) override
    {
        windowsMediaPage = windowsMedia;
        ++pageLoads;
    }
    QString stateField() const override { return state; }
    void setURL(const QString& address) override { url = address; }
    double currentPosition() const override { return seconds; }
    void setCurrentPosition(double s) override { seconds = s; }
    double duration() const override { return durationSeconds; }
    void stop() override { ++stops; }
    void SetSource(const QString& address) override { source = address; }
    qint32 GetPosition() const override { return realMs; }
    void SetPosition(qint32 ms) override { realMs = ms; }
    qint32 GetLength() const override { return realLength; }
    void DoStop() override { ++realStops; }
};

// The one scripted prompter of all tests.
using ScriptedPrompter = kalvio::test::ScriptedPrompter;

// A project with the whole timeline session on a fake player and settings in a temporary folder.
struct TimelineRig {
    QTemporaryDir dir;
    Project project;
    // Built from dir's paths, so dir must stay declared before settings.
    SettingsStore settings{dir.filePath(QStringLiteral("user.conf")), dir.filePath(QStringLiteral("machine.conf"))};
    FakePlayerPage page;
    ScriptedPrompter prompter;
    int saves = 0;
    int resets = 0;
    int templateRebuilds = 0;
    bool saveSucceeds = true;
    // Declared last, so it is destroyed first, before the page, prompter and project it was given.
    std::unique_ptr<TimelineSession> session;

    TimelineRig()
    {
        PlayerSwitchHooks hooks;
        // Counts every save but counts a reset only when saveSucceeds is set. It returns that
        // flag, so a test can make the save fail.
        hooks.saveAndInit = [this] {
            ++saves;
            resets += saveSucceeds ? 1 : 0;
            return saveSucceeds;
        };
        hooks.rebuildTemplates = [this] { ++templateRebuilds; };
        // Forwards to the fake page, so its pageLoads and windowsMediaPage record the switch.
        hooks.loadPage = [this](bool wm) { page.loadPage(wm); };
        session = std::make_unique<TimelineSession>(project, settings, prompter, page, std::move(hooks));
    }

    // Appends a deck slide and lists it; returns the stored item.
    clsSlideSyn* addSlide(const QString& topic, float advance = 0.0f, bool listed = true)
    {
        clsSlideSyn s;
        s.strSynTopic = topic;
        // Numbers start at 256 plus the items already stored, e.g. 258 for the third item, so
        // slideCount counts each slide. The index is one-based among positive-numbered items: 3
        // when two exist.
        s.intPPTNum = static_cast<qint16>(256 + project.colSlideSyn.Count());
        s.intPPTIndex = static_cast<qint16>(slideCount() + 1);
        s.sngAdvTime = advance;
        // intListNum is the row the slide is about to take, read before appendRow: 2 when
        // slideList already has two rows.
        if (listed) {
            s.intListNum = static_cast<qint16>(project.slideList.count());
            project.slideList.appendRow(topic);
        }
        return project.colSlideSyn.Add(s);
    }
    clsSlideSyn* addContent(const QString& topic, qint16 kind = KindImage)
    {
        clsSlideSyn s;
        s.strSynTopic = topic;
        // The kind goes into intPPTNum, the same field slideCount tests for a positive value.
        s.intPPTNum = kind;
        s.intListNum = static_cast<qint16>(project.slideList.count());
        project.slideList.appendRow(topic);
        return project.colSlideSyn.Add(s);
    }
    int slideCount() const
    {
        int n = 0;
        for (const auto& item : project.colSlideSyn)
            n += item->intPPTNum > 0 ? 1 : 0;
        return n;
    }
    QStringList times() const
    {
        QStringList t;
        // One entry per sync row, in row order; contents() reads the same rows.
        for (const SyncRow& r : project.syncList.rows())
            t.append(r.time);
        return t;
    }
    QStringList contents() const
    {
        QStringList t;
        for (const SyncRow& r : project.syncList.rows())
            t.append(r.contents);
        return t;
    }
};

} // namespace kalvio::testing
