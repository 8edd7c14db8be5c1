/*
 * Builds the shared test decks on demand and hands out their paths. DeckFixture derives a folder
 * name from a hash of the deck makers. If that folder lacks its completion marker, it takes a file
 * lock, checks again, runs the Node maker and then the Python maker, and writes the marker. A
 * changed maker therefore leads to a fresh folder, while concurrent test processes wait on the
 * lock instead of building twice.
 */
#include "integration/DeckFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace kalvio::test {

namespace {

const QString kMakers = QStringLiteral(KALVIO_SOURCE_DIR "/tests/resources/deckgen");

bool run(const QString& program, const QStringList& args, QString* why)
{
    QProcess p;
    p.setWorkingDirectory(kMakers);
    // Merged channels put both outputs in the failure message, of which only the last 2000
    // characters are kept.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(30000)) {
        *why = program + QStringLiteral(" could not be started");
        return false;
    }
    // LibreOffice starts slowly on a busy machine; a maker that hangs is still stopped.
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        *why = program + QStringLiteral(" did not finish");
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()).right(2000);
        return false;
    }
    return true;
}

// The folder of one generation of decks: a new one whenever a maker changes.
QString decksFolder()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A maker file that cannot be opened is skipped, so the hash covers only the files present.
    for (const char* f : {"make-decks.mjs", "lo_decks.py", "package-lock.json"}) {
        QFile file(kMakers + QLatin1Char('/') + QLatin1String(f));
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
    }
    // The first 16 hex digits of the SHA-256 name the folder.
    return QStringLiteral(KALVIO_BINARY_DIR "/test-decks/") + QString::fromLatin1(hash.result().toHex().left(16));
}

bool makeDecks(const QString& folder, QString* why)
{
    if (!QFileInfo::exists(kMakers + QStringLiteral("/node_modules/pptxgenjs"))) {
        *why = QStringLiteral("The deck makers' npm packages are missing: run scripts/build.sh "
                              "(npm ci in tests/resources/deckgen).");
        return false;
    }
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        *why = QStringLiteral("node is not installed");
        return false;
    }
    // Clears whatever an earlier attempt left behind without its marker.
    QDir(folder).removeRecursively();
    // The Python maker runs only after the Node one succeeds, so why keeps the first failure.
    return run(node, {QStringLiteral("make-decks.mjs"), folder}, why)
        && run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("lo_decks.py"), folder}, why);
}

} // namespace

QString DeckFixture(const QString& name)
{
    const QString folder = decksFolder();
    const QString done = folder + QStringLiteral("/complete");
    if (!QFileInfo::exists(done)) {
        QDir().mkpath(folder);
        // Test processes running side by side make the decks once.
        QLockFile lock(folder + QStringLiteral(".lock"));
        // A stale time of zero keeps a long build from having its lock taken over because of its
        // age.
        lock.setStaleLockTime(0);
        if (!lock.tryLock(900000)) {
            ADD_FAILURE() << "the test decks are locked by another process";
            return QString();
        }
        // Checked again under the lock, because another process may have finished the decks while
        // this one waited.
        if (!QFileInfo::exists(done)) {
            QString why;
            if (!makeDecks(folder, &why)) {
                ADD_FAILURE() << "the test decks could not be made: " << why.toStdString();
                return QString();
            }
            // The marker is written only after both makers succeed; the lock is released when it
            // goes out of scope.
            QFile(done).open(QIODevice::WriteOnly);
        }
    }
    const QString path = folder + QLatin1Char('/') + name;
    if (!QFileInfo::exists(path)) {
        ADD_FAILURE() << "no test deck " << name.toStdString();
        return QString();
    }
    return path;
}

} // namespace kalvio::test
