#pragma once

#include "model/Project.h"
#include "projectfile/PasswordVault.h"
#include "projectfile/ProjectFileServices.h"
#include "projectfile/RecentProjects.h"
#include "projectfile/TemplateSelection.h"
#include "resources/DeckConverter.h"
#include "timeline/MediaPlayer.h"
#include "util/SettingsStore.h"
#include "util/Prompter.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace kalvio::pftest {

// Answers questions from queues; an unscripted question fails the test.
class AnswerQueuePrompter : public Prompter {
public:
    std::deque<PromptAnswer> answers;
    std::deque<QString> fileAnswers; // "" cancels
    QStringList messages;
    QList<FileDialogRequest> requests;
    QStringList requestKinds; // "open" / "save" per file dialog

    PromptAnswer message(const QString& text, PromptButtons buttons, PromptIcon, const QString&) override
    {
        messages.append(text);
        if (buttons == PromptButtons::Ok)
            return PromptAnswer::Ok;
        if (answers.empty()) {
            ADD_FAILURE() << "unscripted question: " << text.toStdString();
            return PromptAnswer::Cancel;
        }
        const PromptAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    FileDialogResult fileAnswer(const FileDialogRequest& request, const char* kind)
    {
        requests.append(request);
        requestKinds.append(QString::fromLatin1(kind));
        if (fileAnswers.empty()) {
            ADD_FAILURE() << "unscripted file dialog";
            return {};
        }
        FileDialogResult r;
        r.path = fileAnswers.front();
        fileAnswers.pop_front();
        return r;
    }
    FileDialogResult openFile(const FileDialogRequest& request) override { return fileAnswer(request, "open"); }
    QStringList openFiles(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest& request) override { return fileAnswer(request, "save"); }
    QString BrowseForFolder(const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

// A deck of slides as a converter would make them (a fake: deck conversion has its own tests).
class FakeDeck : public DeckConverter {
public:
    struct Slide {
        QString title;
        qint16 id;
        float advance = 0;
    };
    QVector<Slide> slides;
    QStringList converted;

    bool ConvertPowerPoint(Project& project, const QString& deckPath) override
    {
        converted.append(deckPath);
        qint16 index = 0;
        for (const Slide& s : slides) {
            clsSlideSyn item;
            item.strSynTopic = s.title;
            item.strSynFile = deckPath + QStringLiteral(".slide") + QString::number(s.id) + QStringLiteral(".jpg");
            item.intPPTNum = s.id;
            item.intPPTIndex = ++index;
            item.sngAdvTime = s.advance;
            item.intListNum = static_cast<qint16>(project.slideList.count());
            project.slideList.appendRow(s.title);
            project.colSlideSyn.Add(item);
        }
        return !slides.isEmpty();
    }
};

class RecordingPlayer : public MediaPlayer {
public:
    QStringList files;
    void SetMPFile(const QString& path) override { files.append(path); }
};

class FakeTemplates : public TemplateSelection {
public:
    QStringList dirs;
    QVector<int> selected;
    QStringList astrTemplateDirs() const override { return dirs; }
    void selectProjectTemplate(int foundIndex) override { selected.append(foundIndex); }
};

class MemoryVault : public PasswordVault {
public:
    QHash<QString, QString> stored;
    Status store(const QString& key, const QString& password, QString*) override
    {
        stored.insert(key, password);
        return Status::Ok;
    }
    Status lookup(const QString& key, QString& password, QString*) override
    {
        if (!stored.contains(key))
            return Status::NotFound;
        password = stored.value(key);
        return Status::Ok;
    }
};

// A temporary folder with a settings store inside it.
struct TempSettings {
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store;
    TempSettings()
        : store(std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("user.conf")), dir.filePath(QStringLiteral("machine.conf"))))
    {
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

// A small file system of our own, so a write can really fail (even for root). Needs root.
class ScopedTmpfs {
public:
    ScopedTmpfs(const QString& dir, const QString& size);
    ~ScopedTmpfs();
    bool mounted() const { return m_mounted; }
    bool remountReadOnly() const;

private:
    QString m_dir;
    bool m_mounted = false;
};

// Runs `work` on a thread that is held to the file permissions like any user: for root the
// capabilities that pass over them are dropped on that thread only. Returns what `work` returned.
bool asPlainUser(const std::function<bool()>& work);

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);
// Byte strings compared this way print as text when they differ.
inline std::string text(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
// A project as ResetProject leaves it.
void resetHeadless(Project& project);
// Adds a material entry the way an import does (tree node, list row for listed kinds).
clsSlideSyn* addMaterial(Project& project, qint16 kind, const QString& topic, const QString& file);
// Synchronizes an item as the synchronization commands do (time, level, row, marker).
void synchronize(Project& project, clsSlideSyn* item, qint32 ms, qint16 level = 1);

// A reset project with every service of the readers, fakes where the real part has its own tests.
class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHeadless(project);
        services.prompter = &prompter;
        services.player = &player;
        services.deckConverter = &deck;
        services.templates = &templates;
        services.recent = &recent;
        services.passwords = &passwords;
    }
    QString path(const QString& name) const { return settings.path(name); }

    Project project;
    TempSettings settings;
    RecentProjects recent{*settings.store};
    AnswerQueuePrompter prompter;
    RecordingPlayer player;
    FakeDeck deck;
    FakeTemplates templates;
    MemoryVault vault;
    ProjectPasswords passwords{&vault, &prompter};
    ProjectFileServices services;
};

} // namespace kalvio::pftest
