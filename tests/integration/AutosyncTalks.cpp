/*
 * Builds the fixtures the autosync tests share: decks made by external generator scripts, cached
 * in the build tree and guarded by a lock file so that parallel test processes build each deck
 * once; the slide pictures the real office converter renders from such a deck; and a scripted talk
 * over those pictures. LookAlikeDeck and TalkDeck only choose the generator and its arguments, and
 * madeOnce does the building. ConvertedSlides feeds a deck through a throwaway project, and
 * TypicalTalk sets the shot times.
 */
#include "integration/AutosyncTalks.h"

#include "autosync/SlideProposals.h"
#include "platform/OfficeDeckConverter.h"
#include "support/TimelineFakes.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>

namespace kalvio::test {

using namespace kalvio::testing;

namespace {

// Runs a deck maker of tests/resources/deckgen once per build tree: `make` writes `name` into the
// folder it is given.
QString madeOnce(const QString& name, const QString& program, const std::function<QStringList(const QString&)>& args)
{
    const QString folder = QStringLiteral(KALVIO_BINARY_DIR "/test-decks/autosync-") + name;
    const QString deck = folder + QLatin1Char('/') + name;
    QDir().mkpath(QStringLiteral(KALVIO_BINARY_DIR "/test-decks"));
    // The lock serialises processes that use the same build tree. A stale time of 0 means the lock
    // is never taken over, and the lock is released when `lock` goes out of scope.
    QLockFile lock(folder + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    lock.lock();
    // Another process, or an earlier run, already finished this deck.
    if (QFileInfo::exists(deck))
        return deck;
    // The generator writes into a .part folder, first cleared of any interrupted attempt, and only
    // a successful result is renamed into place, so the final folder never holds a half-made deck.
    const QString part = folder + QStringLiteral(".part");
    QDir(part).removeRecursively();
    QDir().mkpath(part);
    QProcess p;
    p.setWorkingDirectory(QStringLiteral(KALVIO_SOURCE_DIR "/tests/resources/deckgen"));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args(part));
    // A timeout, a crash, a non-zero exit or a missing output file all count as failure; the
    // generator's merged output goes into the report.
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0
        || !QFileInfo::exists(part + QLatin1Char('/') + name)) {
        ADD_FAILURE() << name.toStdString() << " could not be made: " << p.readAll().toStdString();
        return {};
    }
    QDir(folder).removeRecursively();
    QDir().rename(part, folder);
    return deck;
}

} // namespace

QString LookAlikeDeck(int count)
{
    // The Python script is given the folder, while the Node script below is given the full path of
    // the file it must write.
    return madeOnce(QStringLiteral("bench-%1.pptx").arg(count), QStringLiteral("/usr/bin/python3"), [count](const QString& dir) {
        return QStringList{QStringLiteral("lo_decks.py"), dir, QStringLiteral("--bench"), QString::number(count)};
    });
}

QString TalkDeck(int count)
{
    const QString name = QStringLiteral("talk-%1.pptx").arg(count);
    return madeOnce(name, QStringLiteral("node"), [count, name](const QString& dir) {
        return QStringList{QStringLiteral("talk-deck.mjs"), dir + QLatin1Char('/') + name, QString::number(count)};
    });
}

QVector<QImage> ConvertedSlides(const QString& deck)
{
    TimelineRig rig;
    Project& project = rig.project;
    project.strSavePptAs = QStringLiteral("png");
    project.udtProjectPaths_.strDataDir = rig.dir.filePath(QStringLiteral("made"));
    QDir().mkpath(project.udtProjectPaths_.strDataDir);
    OfficeDeckConverter::Setup setup;
    setup.prompter = &rig.prompter;
    setup.programDir = QStringLiteral(KALVIO_BINARY_DIR "/bin");
    OfficeDeckConverter converter(std::move(setup));
    // The deck is registered as an entry of its own, with no list row and a fresh node key, before
    // ConvertPowerPoint runs on it.
    clsSlideSyn entry;
    entry.intPPTNum = KindDeck;
    entry.strSynFile = deck;
    entry.intListNum = -1;
    entry.strTKey = project.nextNodeKey();
    project.colSlideSyn.Add(entry);
    project.udtProjectPaths_.strPptFile = deck;
    if (!converter.ConvertPowerPoint(project, deck)) {
        ADD_FAILURE() << "the deck could not be converted: " << rig.prompter.messages.join(u'\n').toStdString();
        return {};
    }
    QVector<QImage> slides;
    // Any slide whose picture cannot be loaded fails the whole result.
    for (const SlideProposal& s : slidesOfProject(project)) {
        QImage picture(s.picture);
        if (picture.isNull()) {
            ADD_FAILURE() << "no picture " << s.picture.toStdString();
            return {};
        }
        slides.append(picture);
    }
    return slides;
}

TalkScript TypicalTalk(const QVector<QImage>& slides, TalkLayout layout)
{
    TalkScript script;
    script.slides = slides;
    script.layout = layout;
    // The first shot comes at 1.5 s, after an empty screen.
    double at = 1.5;
    const int n = int(slides.size());
    for (int s = 0; s < n; ++s) {
        if (s == 3 && n > 5)
            continue; // skipped
        TalkShot shot{s, at};
        if (s == 2)
            shot.builds = 3;
        if (s == 5)
            shot.builds = 2;
        script.shots.append(shot);
        // Each shot lasts 2.8 s, plus 0.3 s per step of s mod 3, plus 1.2 s per extra build; the
        // third slide (s = 2, three builds) therefore takes 2.8 + 0.6 + 2.4 = 5.8 s.
        at += 2.8 + 0.3 * (s % 3) + (shot.builds - 1) * 1.2;
        if (s == 4 && n > 6) { // a question: back to the slide before for a moment
            // With s at 4 the target is always index 2, the third slide, because the fourth slide
            // (index 3) was skipped; this step back holds for 2.5 s.
            script.shots.append({s - 1 == 3 ? 2 : s - 1, at});
            at += 2.5;
        }
    }
    // One second of tail follows the last shot.
    script.length = at + 1.0;
    return script;
}

} // namespace kalvio::test
