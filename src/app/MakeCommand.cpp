#include "app/MakeCommand.h"

#include "app/CommandLineDeck.h"
#include "app/CommandLineProgress.h"
#include "app/ConsolePrompter.h"
#include "app/HeadlessProject.h"
#include "autosync/AutosyncTask.h"
#include "generate/CaptionsFile.h"
#include "model/FileTypes.h"
#include "platform/FfmpegTranscoder.h"
#include "projectfile/ProjectFileRead.h"
#include "projectfile/XmlProjectFile.h"
#include "resources/BatchImport.h"
#include "resources/ImportController.h"
#include "templates/TemplateLibrary.h"
#include "timeline/PlayerPage.h"
#include "timeline/TimelineSession.h"
#include "util/FileHelpers.h"
#include "util/FileSystemNames.h"

#include <QFileInfo>
#include <QTextStream>

#include <cmath>

namespace kalvio {

namespace {

// Messages go to standard error as they come; the menus' questions are answered Yes.
class MakePrompter : public ConsolePrompter {
public:
    int told = 0;
    PromptAnswer message(const QString& text, PromptButtons buttons, PromptIcon, const QString&) override
    {
        switch (buttons) {
        case PromptButtons::YesNo:
        case PromptButtons::YesNoCancel: return PromptAnswer::Yes;
        case PromptButtons::Ok: break;
        default: break;
        }
        QTextStream(stderr) << text << Qt::endl;
        ++told;
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
};

// No player: the media is only named in the project.
class SilentPlayerPage : public PlayerPage {
public:
    void loadPage(bool) override {}
    QString stateField() const override { return {}; }
    void setURL(const QString&) override {}
    double currentPosition() const override { return 0.0; }
    void setCurrentPosition(double) override {}
    double duration() const override { return 0.0; }
    void stop() override {}
    void SetSource(const QString&) override {}
    qint32 GetPosition() const override { return 0; }
    void SetPosition(qint32) override {}
    qint32 GetLength() const override { return 0; }
    void DoStop() override {}
};

struct MakeFailure {
    QString message;
};

// A file named on the command line, absolute and as the file system spells it: the bytes of a
// name that is no text reach us decoded with replacement characters, and are found again.
QString absolute(const QString& path)
{
    return resolveFileName(QFileInfo(path).absoluteFilePath());
}

// A file named on the command line: it must be there and be a file. Messages name it as given.
void requireFile(const QString& given)
{
    const QString path = absolute(given);
    if (!pathExists(path))
        throw MakeFailure{QStringLiteral("The file %1 cannot be found.").arg(given)};
    if (!isReadableFile(path))
        throw MakeFailure{QStringLiteral("The file %1 cannot be read.").arg(given)};
}

void checkMedia(const QString& given)
{
    requireFile(given);
    if (KindByExtension(given) != FileKind::Media)
        throw MakeFailure{QStringLiteral("%1 is not an audio or video file Kalvio imports.").arg(given)};
    const MediaStreamInfo info = ProbeMediaFacts(MediaTools{}, absolute(given));
    if (!info.probed || (info.videoCodec.isEmpty() && info.audioCodec.isEmpty()))
        throw MakeFailure{QStringLiteral("%1 cannot be played: no audio or video could be read from it.").arg(given)};
}

void checkDeck(const QString& given)
{
    requireFile(given);
    if (KindByExtension(given) != FileKind::Deck)
        throw MakeFailure{QStringLiteral("%1 is not a presentation Kalvio imports.").arg(given)};
}

void checkContent(const QString& item)
{
    if (IsWebAddress(item))
        return;
    requireFile(item);
    const FileKind kind = ContentKindByTail(item);
    if (kind != FileKind::Image && kind != FileKind::Page && kind != FileKind::Flash)
        throw MakeFailure{QStringLiteral("%1 is not an image, HTML page or Flash file.").arg(item)};
}

int slideCount(const Project& project)
{
    int n = 0;
    for (const auto& item : project.colSlideSyn)
        n += item->isSlide() ? 1 : 0;
    return n;
}

qint32 toMs(double seconds)
{
    return static_cast<qint32>(std::llround(seconds * 1000.0));
}

// The slides on the slide list, in deck order, get the given times one after the other.
void applyGivenTimes(Project& project, TimelineSession& session, const QVector<double>& times)
{
    QVector<clsSlideSyn*> slides;
    for (const auto& item : project.colSlideSyn) {
        if (item->isSlide() && item->intListNum >= 0)
            slides.append(item.get());
    }
    if (times.size() > slides.size())
        throw MakeFailure{QStringLiteral("--times gives %1 times for %2 slides.").arg(times.size()).arg(slides.size())};
    for (int i = 0; i < times.size(); ++i)
        session.commands.SyncAtTime(*slides[i], toMs(times[i]));
    session.syncList.SortSyncList();
}

// Each slide at its first appearance in the media's picture; slides never seen stay as they are.
void placeFromVideo(Project& project, TimelineSession& session)
{
    if (project.strMediaFile.isEmpty())
        throw MakeFailure{QStringLiteral("--times video needs the talk's video: the project has no media (give --media).")};
    AutosyncTask task(project.strMediaFile, slidesOfProject(project));
    const TaskResult result = CommandLineProgress::run(task);
    if (!result.succeeded())
        throw MakeFailure{QStringLiteral("--times video: %1").arg(result.message)};
    const int placed = applyProposals(task.proposals(), session.commands, session.syncList);
    QTextStream(stderr) << QStringLiteral("%1 of %2 slides placed from the video.").arg(placed).arg(task.proposals().size())
                        << Qt::endl;
}

void make(const MakeOptions& o, const QString& programDir, MakePrompter& prompter)
{
    // Everything named is checked before the long work starts.
    const QString projectPath = absolute(o.projectPath);
    if (!QFileInfo(QFileInfo(projectPath).path()).isDir())
        throw MakeFailure{QStringLiteral("The folder of %1 does not exist.").arg(o.projectPath)};
    if (!o.media.isEmpty())
        checkMedia(o.media);
    if (!o.deck.isEmpty())
        checkDeck(o.deck);
    for (const QString& item : o.add)
        checkContent(item);
    for (const MakeOptions::Item& item : o.items)
        checkContent(item.fileOrUrl);
    if (o.logo && !o.logo->isEmpty())
        requireFile(*o.logo);
    if (o.captions && !o.captions->isEmpty()) {
        // A captions file the page could not show is refused now, with the line where it fails.
        const CaptionsText captions = ReadCaptionsFile(absolute(*o.captions));
        if (!captions.ok())
            throw MakeFailure{captions.error};
    }

    HeadlessProject headless(prompter, programDir, CommandLineDeckConverter);
    if (!headless.workFolderError().isEmpty())
        throw MakeFailure{headless.workFolderError()};
    Project& project = headless.project;
    SettingsStore& settings = headless.settings;
    DeckConverter& deck = headless.deckConverter();
    ProjectFileServices& services = headless.services;

    const bool existing = QFileInfo::exists(projectPath);
    if (existing) {
        // A deck of the project that is away or fails is told as a warning; its records are kept.
        // A file that cannot be read was told by the reader.
        if (!headless.open(projectPath))
            throw MakeFailure{};
        if (project.projectFileUnrecognised)
            throw MakeFailure{QStringLiteral("%1 is not a Kalvio project; it is left as it is.").arg(o.projectPath)};
    }

    TemplateLibrary templates(project, prompter, programDir);
    if (!existing)
        templates.startUp();
    if (!o.templateName.isEmpty()) {
        templates.LoadTemplateLibrary();
        const int index = templates.indexOfTemplate(o.templateName);
        if (index < 0)
            throw MakeFailure{QStringLiteral("The template \"%1\" is not in the template library %2.")
                                  .arg(o.templateName, templates.libraryFolder())};
        templates.ImgTemplate_Click(index);
    }

    SilentPlayerPage page;
    PlayerSwitchHooks switchHooks;
    TimelineSession session(project, settings, prompter, page, switchHooks);
    bool timingAsked = false;
    ImportHooks hooks;
    // The automatic timing dialog is answered after the imports, with the values of --times.
    hooks.showAutoTiming = [&timingAsked] { timingAsked = true; };
    hooks.showContentDialog = [&project](qint16, const QString& path, bool) {
        const QString topic = IsWebAddress(path) ? path : BatchTopicOf(FileNameOf(path));
        AppendContentEntry(project, topic, path);
        project.setModified(true);
    };
    ImportController import(project, prompter, session, deck, programDir, hooks);

    if (!o.media.isEmpty() && !import.importFile(absolute(o.media)))
        throw MakeFailure{};
    if (!o.deck.isEmpty()) {
        const int before = prompter.told;
        // A replacement deck that fails leaves the old one in the project; the run still fails.
        if (!import.importFile(absolute(o.deck)) || slideCount(project) == 0) {
            if (prompter.told > before)
                throw MakeFailure{};
            throw MakeFailure{QStringLiteral("%1 could not be converted.").arg(o.deck)};
        }
    }
    for (const QString& item : o.add) {
        if (!import.importFile(IsWebAddress(item) ? item : absolute(item)))
            throw MakeFailure{};
    }

    if (o.timesGiven || timingAsked) {
        if (slideCount(project) == 0)
            throw MakeFailure{QStringLiteral("--times needs slides: the project has no deck.")};
        if (o.timing == MakeOptions::Timing::Auto)
            session.AutoTiming(toMs(o.firstSeconds), toMs(o.defaultSeconds));
        else if (o.timing == MakeOptions::Timing::Video)
            placeFromVideo(project, session);
        else
            applyGivenTimes(project, session, o.times);
    }

    // Each item is synchronized as the "Synchronize Content" dialog's OK would do it.
    for (const MakeOptions::Item& item : o.items) {
        QString error;
        if (!session.contentAdd.addAt(item.seconds, IsWebAddress(item.fileOrUrl) ? item.fileOrUrl : absolute(item.fileOrUrl),
                                      &error))
            throw MakeFailure{QStringLiteral("--item %1: %2").arg(item.fileOrUrl, error)};
    }

    PresentationInfoBoxes& info = project.infoBoxes;
    if (o.title)
        info.setTitle(*o.title);
    if (o.presenter)
        info.setPresenter(*o.presenter);
    if (o.intro)
        info.setIntro(*o.intro);
    if (o.logo)
        info.setLogoPath(o.logo->isEmpty() ? QString() : absolute(*o.logo));
    if (o.captions)
        info.setCaptionsPath(o.captions->isEmpty() ? QString() : absolute(*o.captions));

    const SaveResult saved = SaveProjectXml(project, projectPath, services);
    if (!saved.ok)
        throw MakeFailure{QStringLiteral("The project could not be saved to %1:\n%2").arg(projectPath, saved.error)};
    QTextStream(stdout) << projectPath << Qt::endl;
}

} // namespace

int runMakeCommand(const MakeOptions& options, const QString& programDir)
{
    MakePrompter prompter;
    try {
        make(options, programDir, prompter);
    } catch (const MakeFailure& failure) {
        if (!failure.message.isEmpty())
            QTextStream(stderr) << failure.message << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace kalvio
