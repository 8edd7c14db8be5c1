/*
 * Gives the publish tests a temporary program tree, a filled-in project, and services wired to
 * fields that a test can change. The PublishFixture constructor builds everything under one
 * QTemporaryDir. Tests then call setPanel and set fields such as playable, copyPending or
 * onProgress. Only after that do they build a PublishController from project and services(). The
 * services lambdas read these fields at call time, so later changes still take effect.
 * QuestionPrompter records what the controller tells the author, and snapshot, entriesBelow and
 * hashOf compare folder trees and files by content.
 */
#pragma once

#include "model/Project.h"
#include "publish/PublishController.h"
#include "support/ScriptedPrompter.h"
#include "support/TempEnv.h"
#include "util/SettingsStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kalvio::publishtest {

// Answers only the questions from its queue; plain messages are recorded and answered Ok.
class QuestionPrompter : public test::ScriptedPrompter {
public:
    PromptAnswer message(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title) override
    {
        // Only Ok-only messages are recorded, together with their titles, and answered at once;
        // they never consume the answer queue.
        if (buttons == PromptButtons::Ok) {
            messages.append(text);
            titles.append(title);
            return PromptAnswer::Ok;
        }
        // Any other button set is a question, passed on to ScriptedPrompter.
        return test::ScriptedPrompter::message(text, buttons, icon, title);
    }
};

// The bytes follow a fixed pattern. Two files with different seeds differ from byte 0, for example
// 'a' then 'h' for seed 'a' and 'b' then 'i' for seed 'b', so their hashes tell them apart even at
// equal sizes.
inline QByteArray bytesOf(int size, char seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>(seed + i * 7);
    return b;
}

// Every file below a folder with a hash of its bytes, by relative path.
inline QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Only files are listed, hidden ones included; folders themselves get no entry.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        // Keys are relative paths and values are hex SHA-1, so two snapshots of different folders
        // compare equal with == when their contents match.
        files.insert(QDir(folder).relativeFilePath(path),
                     QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
    }
    return files;
}

// Every entry below a folder, hidden ones and folders too, sorted.
inline QStringList entriesBelow(const QString& folder)
{
    QStringList entries;
    // Folders and hidden entries are listed too, so a new empty folder also counts as a change.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    // Sorting makes the list independent of the directory iteration order, so lists taken before
    // and after compare directly.
    entries.sort();
    return entries;
}

inline QByteArray hashOf(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened hashes as empty bytes.
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
}

// A program folder with the shipped shares pages and a template, a work root, content files, a
// media file and a project that uses them, all in one temporary folder.
class PublishFixture {
public:
    PublishFixture()
        : settings(m_dir.filePath(QStringLiteral("user.conf")), m_dir.filePath(QStringLiteral("machine.conf")))
    {
        for (const char* sub : {"program/shares", "Kalvio/previewdir/preview", "Kalvio/tempdata", "content"})
            QDir().mkpath(path(QString::fromLatin1(sub)));
        // The shares pages come from the source tree and are copied into the fixture's own program
        // folder.
        const QDir shares(QStringLiteral(KALVIO_SOURCE_DIR "/shares"));
        for (const QString& name : shares.entryList(QDir::Files))
            QFile::copy(shares.filePath(name), programDir() + QStringLiteral("/shares/") + name);

        templateDir = path(QStringLiteral("program/TemplateLib/Plain"));
        put(templateDir + QStringLiteral("/default.htm"), "<html>page</html>");
        put(templateDir + QStringLiteral("/theme.css"), "body{}");
        put(templateDir + QStringLiteral("/images/bar.png"), bytesOf(3000, 'b'));

        media = path(QStringLiteral("content/Talk.WMV"));
        // The media is 700000 bytes; the upload test expects exactly that size on the fake server.
        put(media, bytesOf(700000, 'm'));
        imageA = path(QStringLiteral("content/Slide-A.JPG"));
        put(imageA, bytesOf(5000, 'a'));
        imageB = path(QStringLiteral("content/b.png"));
        put(imageB, bytesOf(6000, 'c'));

        project.strWorkRoot = path(QStringLiteral("Kalvio"));
        project.udtProjectPaths_.strDataDir = path(QStringLiteral("Kalvio/tempdata"));
        project.udtProjectPaths_.strTemplateDir = templateDir;
        project.strCurTemplate = templateDir;
        project.strMediaFile = media;
        project.blnWindowsMedia = true;
        addItem(imageA, QStringLiteral("First"), 0);
        addItem(imageB, QStringLiteral("Second"), 4000);
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString programDir() const { return path(QStringLiteral("program")); }

    // ASSERT in this void helper ends only the helper; the calling test goes on and the failure is
    // still recorded.
    static void put(const QString& file, const QByteArray& bytes)
    {
        ASSERT_TRUE(test::writeTextFile(file, bytes)) << file.toStdString();
    }

    void addItem(const QString& file, const QString& topic, qint32 time)
    {
        clsSlideSyn s;
        s.strSynFile = file;
        s.strSynTopic = topic;
        s.lngSynTime = time;
        s.intPPTNum = -1;
        s.nLevel = 1;
        project.colSlideSyn.Add(s);
    }

    void setPanel(const std::function<void(PublishPanelValues&)>& change)
    {
        // Read, change and write back, so panel fields the change leaves alone keep their values.
        PublishPanelValues v = project.publishPanel.values();
        change(v);
        project.publishPanel.setValues(v);
    }

    // Services that run every task here and now.
    PublishServices services()
    {
        PublishServices s;
        s.prompter = &prompter;
        s.settings = &settings;
        s.programDir = programDir();
        // The lambdas capture this, so the fixture must outlive every controller built from these
        // services.
        s.playableCopy = [this](const QString&) { return playable; };
        s.copyPending = [this](const QString&) { return copyPending; };
        s.runTask = [this](const std::shared_ptr<Task>& task) {
            return TaskRunner::runHere(*task, [this](int percent, const QString& text) {
                // onProgress may be left empty, in which case progress reports are dropped.
                if (onProgress)
                    onProgress(percent, text);
            });
        };
        s.openInBrowser = [this](const QUrl& url) { opened.append(url); };
        return s;
    }

    QTemporaryDir m_dir;
    SettingsStore settings;
    Project project;
    QuestionPrompter prompter;
    QString templateDir, media, imageA, imageB;
    QString playable; // the playable copy the services hand out
    bool copyPending = false; // whether that copy is still being made
    QList<QUrl> opened;
    std::function<void(int, const QString&)> onProgress;
};

} // namespace kalvio::publishtest
