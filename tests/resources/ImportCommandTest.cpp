// The import command driven as the author drives it: menu entries, the tool bar's menu, the tree's
// preselection and the file dialog's answers, with a fake deck converter and player.
#include "resources/DeckConverter.h"
#include "resources/DeckFakes.h"
#include "resources/ImportController.h"
#include "resources/ImportFilters.h"
#include "resources/PowerPointConverter.h"
#include "support/TimelineFakes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

// Adds `slides` slides per conversion, as the real converter does: items and slide-list rows.
class FakeDeck : public DeckConverter {
public:
    // Slides added per ConvertPowerPoint call; zero makes the call add nothing and return false,
    // which the no-slides test relies on.
    int slides = 3;
    // Every path passed to ConvertPowerPoint, in call order, so a test can tell whether, how often
    // and which deck was converted.
    QStringList converted;
    // Appends one slide-list row and one sync item per slide. Each item's intListNum is the row
    // count read before its own row is appended, so with an empty list three slides get rows 0, 1
    // and 2, and after a picture on row 0 they get 1, 2 and 3.
    bool ConvertPowerPoint(Project& project, const QString& path) override
    {
        converted << path;
        for (int i = 0; i < slides; ++i) {
            clsSlideSyn s;
            // The topic is the deck's base name plus a one-based number, e.g. "second.odp" gives
            // "second slide 1", which the slide-list row checks compare against.
            s.strSynTopic = QStringLiteral("%1 slide %2").arg(QFileInfo(path).baseName()).arg(i + 1);
            // intPPTNum starts at 256 and rises by one per slide; count() compares this same field
            // against kinds such as KindMedia and KindDeck.
            s.intPPTNum = static_cast<qint16>(256 + i);
            s.intPPTIndex = static_cast<qint16>(i + 1);
            s.intListNum = static_cast<qint16>(project.slideList.count());
            project.slideList.appendRow(s.strSynTopic);
            project.colSlideSyn.Add(s);
        }
        // Success only when at least one slide was added.
        return slides > 0;
    }
};

// One request to the content dialog, compared field by field with the defaulted ==, so tests can
// check mode, path and browse flag together.
struct ContentCall {
    qint16 mode;
    QString path;
    bool browse;
    bool operator==(const ContentCall&) const = default;
};

// Each test gets a fresh TimelineRig (project, prompter, session, temporary folder) and a
// controller built on it with FakeDeck and hooks that record instead of showing any window.
class ImportCommandTest : public ::testing::Test {
protected:
    TimelineRig rig;
    FakeDeck deck;
    // Content dialog requests in the order the controller made them.
    QVector<ContentCall> content;
    // Incremented once per automatic-timing request, e.g. after each deck import that produced
    // slides.
    int autoTimings = 0;
    std::unique_ptr<ImportController> import;

    void SetUp() override
    {
        ImportHooks hooks;
        // The hook only records the call, so the expectations can compare the whole sequence of
        // modes and paths.
        hooks.showContentDialog = [this](qint16 mode, const QString& path, bool browse) {
            content.append({mode, path, browse});
        };
        hooks.showAutoTiming = [this] { ++autoTimings; };
        import = std::make_unique<ImportController>(rig.project, rig.prompter, *rig.session, deck,
                                                    rig.dir.path(), hooks);
        // Built after the controller exists, so the category nodes that children() reads (CVideo,
        // CPpt) are present before the test imports anything.
        rig.project.resourceTree.BuildResourceTree();
    }

    // A real file, so that the replacement's existence check passes.
    QString file(const QString& name)
    {
        const QString path = rig.dir.filePath(name);
        // Opening for writing creates the file empty; it is closed when f leaves scope, and only
        // its existence matters.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }
    // Queues one answer for the next file dialog. filterIndex1 is the one-based entry as the
    // dialog numbers it and is stored zero-based, so answerFile(path, 1) selects the first entry.
    void answerFile(const QString& path, int filterIndex1)
    {
        rig.prompter.fileAnswers.push_back({path, filterIndex1 - 1});
    }
    // Lists the nodes under one category as "key=caption" in tree order, e.g. "Tvw1=basic.ppt"; an
    // empty list means nothing was imported under it.
    QStringList children(const QString& category) const
    {
        QStringList out;
        for (const TreeNodeInfo& n : rig.project.resourceTree.nodesInOrder()) {
            if (n.parent == category)
                out << n.key + QLatin1Char('=') + n.caption;
        }
        return out;
    }
    // Counts sync items of one kind; a replacement must leave exactly one media or deck item,
    // never a second one beside the first.
    int count(qint16 kind) const
    {
        int n = 0;
        for (const auto& item : rig.project.colSlideSyn)
            n += item->intPPTNum == kind ? 1 : 0;
        return n;
    }
};

TEST(ImportFilters, StoredEntriesKeepTheirTextsAndIndexes)
{
    using namespace ImportFilters;
    // The first nine stored entries in their stored "text|patterns|..." form; storedText of those
    // nine must reproduce this string character for character.
    const QString nineWm = QStringLiteral(
        "Window Media files (*.wmv,*.asf,*.wma)|*.wmv;*.asf;*.wma|Windows audio and video files (*.avi,*.wav)|*.avi;*.wav"
        "|Movie files (*.mpg,*.mpeg,*mpa)|*.mpg;*.mpeg;*mpa|MP3 and MIDI (*.mp3,*mid,*.midi)|*.mp3;*mid;*.midi"
        "|Powerpoint Presentations ((*.ppt,*.pps,*.pptx,*.ppsx)|*.ppt;*.pps;*.pptx;*.ppsx|Image Files(*.jpg,*.gif,*.png)"
        "|*.gif;*.jpg;*.png|HTML Files(*.htm,*.html)|*.htm;*.html|Flash(*.swf)|*.swf|URLs|");
    EXPECT_EQ(storedText(allTypes(true).mid(0, 9)), nineWm);
    // allTypes(false) is the table used when blnWindowsMedia is false, as
    // RealMediaProjectOffersItsOwnFilters shows through the dialog.
    const auto real = allTypes(false);
    EXPECT_EQ(real[0].description, QStringLiteral("video files (*.rmvb,*.rm,*.ra,*.mov)"));
    EXPECT_EQ(real[3].description, QStringLiteral("MP3 (*.mp3)"));
    EXPECT_EQ(real[4].description, QStringLiteral("Powerpoint Presentations (*.ppt,*.pps,*.pptx,*.ppsx)"));
    // The first-import media table writes the MP3 text without the space that the all-types table
    // has.
    EXPECT_EQ(mediaFirstImport(false)[3].description, QStringLiteral("MP3(*.mp3)"));
    EXPECT_EQ(storedText(mediaReplacement(false).mid(0, 1)), QStringLiteral("Real Media files (*.rm,*.ra,*.mov)|*.rm;*.ra;*.mov"));
    EXPECT_EQ(storedText(mediaReplacement(true).mid(0, 1)), QStringLiteral("Windows Media files (*.wmv,*.asf,*.wma)|*.wmv;*.asf;*.wma"));
    EXPECT_EQ(storedText(mediaFirstImport(true).mid(0, 1)), QStringLiteral("video files (*.wmv,*.asf,*.wma)|*.wmv;*.asf;*.wma"));
    EXPECT_EQ(storedText(powerPoint().mid(0, 1)),
              QStringLiteral("Powerpoint Presentations (*.ppt,*.pps,*.pptx,*.ppsx)|*.ppt;*.pps;*.pptx;*.ppsx"));

    // Entries 10 and 11: today's formats, from the registry.
    ASSERT_EQ(allTypes(true).size(), 13);
    // Zero-based 9 and 10 are the one-based entries 10 and 11 that the routes table below maps to
    // Media and Deck.
    EXPECT_EQ(allTypes(true)[9].patterns, (QStringList{"*.mp4", "*.webm", "*.mkv", "*.ogg", "*.m4a", "*.flac", "*.opus"}));
    EXPECT_EQ(allTypes(false)[10].patterns, (QStringList{"*.odp", "*.pdf"}));
    // Indexes here are one-based, as the dialog numbers its entries: 12 and 13 route by the chosen
    // file's kind, and 14, one past the last entry, routes nowhere.
    const struct {
        int index;
        ImportRoute route;
    } routes[] = {{1, ImportRoute::Media}, {4, ImportRoute::Media}, {5, ImportRoute::Deck}, {6, ImportRoute::Image},
                  {7, ImportRoute::Page},  {8, ImportRoute::Flash}, {9, ImportRoute::Url}, {10, ImportRoute::Media},
                  {11, ImportRoute::Deck}, {12, ImportRoute::ByKind}, {13, ImportRoute::ByKind}, {14, ImportRoute::None}};
    for (const auto& r : routes)
        EXPECT_EQ(routeOfAllTypesIndex(r.index), r.route) << r.index;

    // The dialog applies the patterns the entries name; the URL entry shows every file.
    const QStringList dialog = dialogText(allTypes(true)).split(QStringLiteral(";;"));
    EXPECT_EQ(dialog[2], QStringLiteral("Movie files (*.mpg,*.mpeg,*mpa) (*.mpg *.mpeg *mpa)"));
    // The URL entry has no patterns, so its parentheses are empty.
    EXPECT_EQ(dialog[8], QStringLiteral("URLs ()"));
}

TEST_F(ImportCommandTest, MenuEntriesWithTheFirstCaptionOpenTheAllTypesDialogOnTheirOwnEntry)
{
    // Each entry opens the same all-types dialog, preselected on that entry; requests store the
    // index zero-based, hence entry - 1.
    const int entries[] = {ImportFilters::kMediaIndex, ImportFilters::kPowerPointIndex, ImportFilters::kImageIndex,
                           ImportFilters::kHtmlIndex, ImportFilters::kFlashIndex};
    for (int entry : entries) {
        // An empty answer cancels the dialog, so each round checks only the request and imports
        // nothing.
        rig.prompter.fileAnswers.push_back({});
        import->importEntry(entry, false);
        ASSERT_EQ(rig.prompter.fileRequests.size(), 1) << entry;
        EXPECT_EQ(rig.prompter.fileRequests[0].filterIndex, entry - 1) << entry;
        EXPECT_EQ(rig.prompter.fileRequests[0].filter, ImportFilters::dialogText(ImportFilters::allTypes(true))) << entry;
        // Cleared so the next round again sees exactly one request at index 0.
        rig.prompter.fileRequests.clear();
    }
    // The plain button press still opens it on the first entry.
    rig.prompter.fileAnswers.push_back({});
    import->LoadFilesCommand();
    EXPECT_EQ(rig.prompter.fileRequests[0].filterIndex, 0);
    EXPECT_TRUE(content.isEmpty());
    EXPECT_FALSE(rig.project.blnModified()) << "a cancelled dialog changes nothing";

    // The tool bar's entry keeps the preselection: the content dialog opens at once.
    import->importEntry(ImportFilters::kImageIndex, true);
    // With the tool bar flag set, the image entry asks for no new file and opens the content
    // dialog in mode 5 with no path, browsing.
    EXPECT_EQ(rig.prompter.fileRequests.size(), 1);
    EXPECT_EQ(content, (QVector<ContentCall>{{5, QString(), true}}));
    // The flag is cleared once the call returns, so a later button press is not taken as coming
    // from the tool bar.
    EXPECT_FALSE(import->blnFromToolbarMenu());
}

TEST_F(ImportCommandTest, AFileWhoseKindContradictsTheEntryIsImportedAsWhatItIs)
{
    // The deck typed in while the dialog shows the media entry.
    const QString deckFile = file(QStringLiteral("basic.ppt"));
    // The answer names the media entry although the deck entry opened the dialog; the file's
    // extension decides, so it is converted as a deck.
    answerFile(deckFile, ImportFilters::kMediaIndex);
    import->importEntry(ImportFilters::kPowerPointIndex, false);
    EXPECT_EQ(deck.converted, (QStringList{deckFile}));
    // The first node key handed out is Tvw1.
    EXPECT_EQ(children(QStringLiteral("CPpt")), (QStringList{"Tvw1=basic.ppt"}));
    EXPECT_TRUE(children(QStringLiteral("CVideo")).isEmpty());
    EXPECT_TRUE(rig.project.strMediaFile.isEmpty()) << "the player never got the deck";

    // The all-types dialog: media under the image entry, a picture under a media entry or URLs.
    const QString movie = file(QStringLiteral("talk.mp4"));
    const QString picture = file(QStringLiteral("photo.png"));
    // The movie is chosen under the image entry, the picture under entry 2 (a media entry) and
    // under the URL entry; the movie becomes the player's media and both pictures go to the
    // content dialog in mode 5.
    answerFile(movie, ImportFilters::kImageIndex);
    import->LoadFilesCommand();
    answerFile(picture, 2);
    import->LoadFilesCommand();
    answerFile(picture, ImportFilters::kUrlIndex);
    import->LoadFilesCommand();
    EXPECT_EQ(rig.project.strMediaFile, movie);
    // The movie gets Tvw2 because Tvw1 is already the deck's.
    EXPECT_EQ(children(QStringLiteral("CVideo")), (QStringList{"Tvw2=talk.mp4"}));
    EXPECT_EQ(content, (QVector<ContentCall>{{5, picture, true}, {5, picture, true}}));

    // A project file is nothing the import takes: refused with a message, nothing changes.
    const QString project = file(QStringLiteral("mytalk.nct"));
    // Cleared first, so the check below shows the refused file left the project untouched.
    rig.project.setModified(false);
    answerFile(project, ImportFilters::kMediaIndex);
    import->LoadFilesCommand();
    ASSERT_FALSE(rig.prompter.messages.isEmpty());
    EXPECT_EQ(rig.prompter.messages.last(), ImportController::unknownDropMessage().arg(QStringLiteral("mytalk.nct")));
    EXPECT_EQ(rig.project.strMediaFile, movie);
    EXPECT_FALSE(rig.project.blnModified());
}

TEST_F(ImportCommandTest, PreselectedMediaOrDeckDialogsImportAContradictingFileAsWhatItIs)
{
    // The tree's media preselection, a deck chosen: a deck import, the media left alone.
    const QString deckFile = file(QStringLiteral("basic.ppt"));
    import->setLoadButtonCaption(QStringLiteral("Import AV Files"));
    import->dlgFileOpen.FilterIndex = ImportFilters::kMediaIndex;
    // The caption and a FilterIndex on the media entry make the button a media import, so the
    // media-first dialog opens; the deck chosen in it is still converted as a deck.
    answerFile(deckFile, 1);
    import->LoadFilesCommand();
    EXPECT_EQ(rig.prompter.fileRequests.last().filter, ImportFilters::dialogText(ImportFilters::mediaFirstImport(true)));
    EXPECT_EQ(deck.converted, (QStringList{deckFile}));
    EXPECT_TRUE(children(QStringLiteral("CVideo")).isEmpty());

    // The tool bar's deck entry, a video chosen: the deck question was answered, the video is the media.
    const QString movie = file(QStringLiteral("talk.wmv"));
    // A single answer is queued because only one question is expected: no media exists yet, so no
    // media replacement question arises.
    rig.prompter.answers.push_back(PromptAnswer::Yes);
    answerFile(movie, 1);
    import->importEntry(ImportFilters::kPowerPointIndex, true);
    // The tool bar's deck entry opens the deck-only dialog even though a video is then chosen from
    // it.
    EXPECT_EQ(rig.prompter.fileRequests.last().filter, ImportFilters::dialogText(ImportFilters::powerPoint()));
    EXPECT_EQ(rig.project.strMediaFile, movie);
    EXPECT_EQ(deck.converted.size(), 1) << "the deck was not converted again";
    // The earlier deck's node stays, unchanged, because nothing was converted this time.
    EXPECT_EQ(children(QStringLiteral("CPpt")), (QStringList{"Tvw1=basic.ppt"}));
}

TEST_F(ImportCommandTest, AllTypesDialogRoutesByTheEntryTheAuthorLeftItOn)
{
    const QString page = file(QStringLiteral("page.asp")); // a name the registry does not know: the entry decides
    // The HTML entry decides the route because the extension is unknown.
    answerFile(page, ImportFilters::kHtmlIndex);
    import->LoadFilesCommand();
    // "http-list" is no existing file; the URL entry passes the text through unchanged to the
    // content dialog.
    answerFile(QStringLiteral("http-list"), ImportFilters::kUrlIndex);
    import->LoadFilesCommand();
    // Mode 6 for the HTML entry, mode 8 for URLs, each carrying the chosen text and browse true.
    EXPECT_EQ(content, (QVector<ContentCall>{{6, page, true}, {8, QStringLiteral("http-list"), true}}));

    const QString movie = file(QStringLiteral("talk.webm"));
    // The newer-media entry routes to the player like the stored media entries.
    answerFile(movie, ImportFilters::kModernMediaIndex);
    import->LoadFilesCommand();
    EXPECT_EQ(rig.project.strMediaFile, movie);
    EXPECT_EQ(rig.page.url, QStringLiteral("file://") + movie) << "the player got the media";
    EXPECT_TRUE(rig.project.blnModified());
}

TEST_F(ImportCommandTest, UrlEntryNeverShowsTheFileDialog)
{
    import->importUrl(false);
    import->importUrl(true);
    EXPECT_TRUE(rig.prompter.fileRequests.isEmpty());
    // Both calls open the content dialog in mode 8 with no path and browse false, whichever way
    // they were reached.
    EXPECT_EQ(content, (QVector<ContentCall>{{8, QString(), false}, {8, QString(), false}}));
    EXPECT_FALSE(import->blnFromToolbarMenu()) << "the next import button press asks again";
    // Opening the URL content dialog by itself marks the project modified.
    EXPECT_TRUE(rig.project.blnModified());
}

TEST_F(ImportCommandTest, SecondVideoReplacesTheFirstInPlace)
{
    const QString first = file(QStringLiteral("first.wmv"));
    const QString second = file(QStringLiteral("second.avi"));
    import->setLoadButtonCaption(QStringLiteral("Import AV Files"));
    import->dlgFileOpen.FilterIndex = 1;
    // Caption plus FilterIndex 1 make the press a first media import, so the first request uses
    // the mediaFirstImport table.
    answerFile(first, 1);
    import->LoadFilesCommand();
    ASSERT_EQ(children(QStringLiteral("CVideo")), (QStringList{"Tvw1=first.wmv"}));
    EXPECT_EQ(rig.prompter.fileRequests[0].filter, ImportFilters::dialogText(ImportFilters::mediaFirstImport(true)));

    // No: nothing changes, the project stays unmodified.
    rig.project.setModified(false);
    // With media already imported the press asks first; No returns before any file dialog, so
    // fileRequests stays at one.
    rig.prompter.answers.push_back(PromptAnswer::No);
    import->LoadFilesCommand();
    EXPECT_EQ(rig.prompter.fileRequests.size(), 1) << "No stops before the dialog";
    EXPECT_FALSE(rig.project.blnModified());

    rig.prompter.answers.push_back(PromptAnswer::Yes);
    // Yes, then the second file under entry 2 of the replacement dialog.
    answerFile(second, 2);
    import->LoadFilesCommand();
    EXPECT_EQ(rig.prompter.messages.last(), ImportController::mediaQuestion());
    EXPECT_EQ(rig.prompter.fileRequests.last().filter, ImportFilters::dialogText(ImportFilters::mediaReplacement(true)));
    // The replacement keeps key Tvw1 and updates that item's file, so the tree and the item list
    // each still hold one media entry.
    EXPECT_EQ(children(QStringLiteral("CVideo")), (QStringList{"Tvw1=second.avi"}));
    EXPECT_EQ(count(KindMedia), 1);
    EXPECT_EQ(rig.project.colSlideSyn.findByTKey(QStringLiteral("Tvw1"))->strSynFile, second);
    EXPECT_EQ(rig.project.strMediaFile, second);
    // FilterIndex stays one-based, so 2 here is the entry chosen in the last answer.
    EXPECT_EQ(import->dlgFileOpen.FilterIndex, 2) << "the dialog keeps the entry chosen";
}

TEST_F(ImportCommandTest, DeckImportSelectsTheFirstSlideAddsTheEntryAndAsksForTiming)
{
    // With RehearseTiming "1" the import synchronizes the first slide; rig.times() lists the sync
    // times as text.
    rig.settings.saveSetting(QStringLiteral("RehearseTiming"), QStringLiteral("1"));
    // The playhead is moved away from 0 first, so the single time of zero shows the import reset
    // it before synchronizing.
    rig.session->timeline.centrePlayheadAt(400);
    // Disabled beforehand, so the check below proves the deck import enables it.
    rig.session->cmdNext.setEnabled(false);
    const QString talk = file(QStringLiteral("talk.pptx"));
    answerFile(talk, ImportFilters::kPowerPointIndex);
    import->LoadFilesCommand();

    EXPECT_EQ(deck.converted, (QStringList{talk}));
    EXPECT_EQ(rig.project.udtProjectPaths_.strPptFile, talk);
    EXPECT_EQ(rig.times(), (QStringList{"00:00:00.000"})) << "RehearseTiming synchronizes the first slide at the playhead, at 0";
    EXPECT_TRUE(rig.session->cmdNext.isEnabled());
    EXPECT_EQ(children(QStringLiteral("CPpt")), (QStringList{"Tvw1=talk.pptx"}));
    EXPECT_EQ(autoTimings, 1);
    // The deck's own item is found by its tree key, apart from the three slide items the converter
    // added.
    const clsSlideSyn* entry = rig.project.colSlideSyn.findByTKey(QStringLiteral("Tvw1"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->intPPTNum, KindDeck);
    EXPECT_EQ(entry->intListNum, -2);

    // Without RehearseTiming the playhead stays at 0 and the first slide stays selected.
    rig.settings.saveSetting(QStringLiteral("RehearseTiming"), QStringLiteral("0"));
    rig.session->timeline.centrePlayheadAt(400);
    // Row 2 is selected so the reset to row 0 is visible.
    rig.project.slideList.setCurrentRow(2);
    // Yes to replacing the deck imported above.
    rig.prompter.answers.push_back(PromptAnswer::Yes);
    answerFile(talk, ImportFilters::kPowerPointIndex);
    import->LoadFilesCommand();
    EXPECT_EQ(rig.session->timeline.playheadTime(), 0);
    EXPECT_EQ(rig.project.slideList.currentRow(), 0);
    EXPECT_TRUE(rig.times().isEmpty());
}

TEST_F(ImportCommandTest, DeckThatGivesNoSlidesLeavesNoEntry)
{
    // No slides makes the conversion fail, so neither a tree entry nor a timing request follows.
    deck.slides = 0;
    answerFile(file(QStringLiteral("broken.ppt")), ImportFilters::kPowerPointIndex);
    import->LoadFilesCommand();
    EXPECT_TRUE(children(QStringLiteral("CPpt")).isEmpty());
    EXPECT_EQ(autoTimings, 0);
}

TEST_F(ImportCommandTest, SecondDeckRemovesEveryOldSlideFromListSyncListAndTimeline)
{
    const QString first = file(QStringLiteral("first.pptx"));
    answerFile(first, ImportFilters::kPowerPointIndex);
    import->LoadFilesCommand();
    // A picture added after the first deck; it must survive the deck replacement.
    rig.addContent(QStringLiteral("picture"));
    // Automatic timing over 0 to 10000 synchronizes the three slides, which the assertion below
    // checks.
    rig.session->AutoTiming(0, 10000);
    ASSERT_EQ(rig.times().size(), 3);
    // Image indexes of two items from the first import, noted so their markers can be checked once
    // those slides are gone.
    const QList<qint16> oldMarkers{rig.project.colSlideSyn.Item(1)->intImageIndex, rig.project.colSlideSyn.Item(3)->intImageIndex};

    const QString second = file(QStringLiteral("second.odp"));
    rig.prompter.answers.push_back(PromptAnswer::Yes);
    // The second deck comes through the newer-deck entry, and the Yes above answers the
    // replacement question.
    answerFile(second, ImportFilters::kModernDeckIndex);
    import->LoadFilesCommand();

    EXPECT_EQ(rig.prompter.messages.last(), ImportController::deckQuestion());
    EXPECT_EQ(rig.project.slideList.rows(),
              (QStringList{"picture", "second slide 1", "second slide 2", "second slide 3"}));
    EXPECT_TRUE(rig.times().isEmpty());
    for (qint16 marker : oldMarkers)
        EXPECT_FALSE(rig.project.markers.at(marker).visible) << marker;
    EXPECT_EQ(children(QStringLiteral("CPpt")), (QStringList{"Tvw1=second.odp"}));
    EXPECT_EQ(count(KindDeck), 1);
    // One timing request per successful deck import.
    EXPECT_EQ(autoTimings, 2);
}

TEST_F(ImportCommandTest, PowerPointDialogLeavesTheIndexAtOneSoTheButtonNextOpensTheMediaDialog)
{
    import->setLoadButtonCaption(QStringLiteral("Import PowerPoint "));
    import->dlgFileOpen.FilterIndex = ImportFilters::kPowerPointIndex;
    // After a deck chosen in the deck-only dialog FilterIndex is 1, not the deck entry, so the
    // next press opens the media-first dialog.
    answerFile(file(QStringLiteral("a.ppt")), 1);
    import->LoadFilesCommand();
    EXPECT_EQ(rig.prompter.fileRequests[0].filter, ImportFilters::dialogText(ImportFilters::powerPoint()));
    EXPECT_EQ(import->dlgFileOpen.FilterIndex, 1);

    // An empty answer cancels; only the filter of the request matters here.
    rig.prompter.fileAnswers.push_back({});
    import->LoadFilesCommand();
    EXPECT_EQ(rig.prompter.fileRequests[1].filter, ImportFilters::dialogText(ImportFilters::mediaFirstImport(true)));
}

TEST_F(ImportCommandTest, RealMediaProjectOffersItsOwnFilters)
{
    // A false blnWindowsMedia switches the first dialog to the allTypes(false) texts.
    rig.project.blnWindowsMedia = false;
    rig.prompter.fileAnswers.push_back({});
    import->LoadFilesCommand();
    const QStringList entries = rig.prompter.fileRequests[0].filter.split(QStringLiteral(";;"));
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("video files (*.rmvb,*.rm,*.ra,*.mov)")));
    EXPECT_TRUE(entries[3].startsWith(QStringLiteral("MP3 (*.mp3)")));
}

TEST_F(ImportCommandTest, FilesFromOutsideAreImportedByTheirType)
{
    const QString movie = file(QStringLiteral("talk.mp4"));
    const QString slides = file(QStringLiteral("talk.pdf"));
    const QString picture = file(QStringLiteral("photo.png"));
    const QString notes = file(QStringLiteral("notes.txt"));
    // importFile routes by the path alone, with no dialog: media, deck, picture and URL succeed;
    // an unknown extension and a folder return false.
    EXPECT_TRUE(import->importFile(movie));
    EXPECT_TRUE(import->importFile(slides));
    EXPECT_TRUE(import->importFile(picture));
    // The scheme is recognized in capitals too, and the text goes to the content dialog in mode 8.
    EXPECT_TRUE(import->importFile(QStringLiteral("HTTP://example.org/a")));
    EXPECT_FALSE(import->importFile(notes));
    EXPECT_FALSE(import->importFile(rig.dir.path())) << "a folder";
    EXPECT_EQ(rig.project.strMediaFile, movie);
    EXPECT_EQ(deck.converted, (QStringList{slides}));
    EXPECT_EQ(content, (QVector<ContentCall>{{5, picture, true}, {8, QStringLiteral("HTTP://example.org/a"), true}}));
    // Two messages: one for notes.txt, one for the folder.
    ASSERT_EQ(rig.prompter.messages.size(), 2);
    EXPECT_EQ(rig.prompter.messages[0], ImportController::unknownDropMessage().arg(QStringLiteral("notes.txt")));

    // A second media file asks first; No keeps the first.
    rig.prompter.answers.push_back(PromptAnswer::No);
    // importFile returns false when the replacement is declined.
    EXPECT_FALSE(import->importFile(file(QStringLiteral("other.mp3"))));
    EXPECT_EQ(rig.project.strMediaFile, movie);
}

} // namespace

TEST_F(ImportCommandTest, MediaChosenUnderTheAddedEntryKeepsTheButtonAMediaImport)
{
    // The first-import and replacement tables share their entry positions, so one index names the
    // added entry in both.
    const QVector<FilterEntry> first = ImportFilters::mediaFirstImport(true);
    const QVector<FilterEntry> replacement = ImportFilters::mediaReplacement(true);
    const int added = 5; // "Other audio and video files", after the four stored entries
    // Guards the index: the checks below mean nothing if entry 5 were another kind.
    ASSERT_TRUE(first[added - 1].description.startsWith(QStringLiteral("Other audio and video files")));
    import->setLoadButtonCaption(QStringLiteral("Import AV Files"));
    import->dlgFileOpen.FilterIndex = ImportFilters::kMediaIndex;
    // One-based 5 is the added media entry here, while in the all-types table 5 is the deck entry;
    // the file must still be imported as media and no deck converted.
    answerFile(file(QStringLiteral("talk.mp4")), added);
    import->LoadFilesCommand();
    EXPECT_EQ(count(KindMedia), 1);

    // The next press is a media import again (a replacement), shown on the entry chosen last.
    rig.prompter.answers.push_back(PromptAnswer::Yes);
    const QString webm = file(QStringLiteral("talk.webm"));
    answerFile(webm, added);
    import->LoadFilesCommand();
    // The second press asked the replace question, then opened the replacement dialog on
    // zero-based 4, the entry chosen last.
    ASSERT_EQ(rig.prompter.fileRequests.size(), 2);
    EXPECT_EQ(rig.prompter.fileRequests[1].filter, ImportFilters::dialogText(replacement)) << "not the deck dialog";
    EXPECT_EQ(rig.prompter.fileRequests[1].filterIndex, added - 1);
    EXPECT_EQ(rig.project.strMediaFile, webm);
    EXPECT_TRUE(deck.converted.isEmpty());

    // A cancelled media dialog keeps the button a media import too.
    rig.prompter.answers.push_back(PromptAnswer::Yes);
    // Two cancelled presses, each after a Yes; the fourth request still uses the replacement
    // table, so a cancel leaves the button a media import.
    rig.prompter.fileAnswers.push_back({});
    import->LoadFilesCommand();
    rig.prompter.answers.push_back(PromptAnswer::Yes);
    rig.prompter.fileAnswers.push_back({});
    import->LoadFilesCommand();
    ASSERT_EQ(rig.prompter.fileRequests.size(), 4);
    EXPECT_EQ(rig.prompter.fileRequests[3].filter, ImportFilters::dialogText(replacement));
    // The last message is the media question, so the final press also asked it before its dialog.
    EXPECT_EQ(rig.prompter.messages.last(), ImportController::mediaQuestion());
}

TEST(ImportFilters, EveryImportDialogEndsWithAllSupportedAndAllFiles)
{
    using namespace ImportFilters;
    // Each import dialog with the number of entries before its two added ones.
    const struct {
        const char* what;
        QVector<FilterEntry> filter;
        int stored; // entries before the two added ones
        QStringList someSupported;
        QStringList notSupported;
    } dialogs[] = {
        {"all types, Windows Media", allTypes(true), 11, {"*.wmv", "*.mid", "*.mp4", "*.ppt", "*.odp", "*.jpg", "*.html", "*.swf"}, {"*.rm", "*.nct"}},
        {"all types, Real Media", allTypes(false), 11, {"*.rmvb", "*.mp3", "*.webm", "*.pptx", "*.gif", "*.htm"}, {"*.wmv", "*.nct"}},
        {"PowerPoint", powerPoint(), 2, {"*.ppt", "*.pps", "*.pptx", "*.ppsx", "*.odp", "*.pdf"}, {"*.wmv", "*.jpg"}},
        {"media", mediaFirstImport(true), 5, {"*.wmv", "*.avi", "*.mpg", "*.midi", "*.mkv"}, {"*.ppt", "*.jpg"}},
        {"media replacement", mediaReplacement(false), 5, {"*.rm", "*.mov", "*.mp3", "*.opus"}, {"*.ppt", "*.mid"}},
    };
    for (const auto& d : dialogs) {
        // Exactly two entries follow the stored ones.
        ASSERT_EQ(d.filter.size(), d.stored + 2) << d.what;
        EXPECT_EQ(d.filter[d.stored].description, QStringLiteral("All supported files")) << d.what;
        // The all-supported entry lists only that dialog's own kinds, e.g. "*.rm" is absent under
        // allTypes(true) and "*.wmv" under allTypes(false), and a project file "*.nct" never
        // appears.
        for (const QString& p : d.someSupported)
            EXPECT_TRUE(d.filter[d.stored].patterns.contains(p)) << d.what << " " << p.toStdString();
        for (const QString& p : d.notSupported)
            EXPECT_FALSE(d.filter[d.stored].patterns.contains(p)) << d.what << " " << p.toStdString();
        // The last entry is "All files" with the single pattern "*".
        EXPECT_EQ(d.filter[d.stored + 1], (FilterEntry{QStringLiteral("All files"), {QStringLiteral("*")}})) << d.what;
    }
    // In dialog text the last entry reads "All files (*)".
    EXPECT_EQ(dialogText(powerPoint()).split(QStringLiteral(";;")).last(), QStringLiteral("All files (*)"));
}

TEST_F(ImportCommandTest, FilesChosenUnderTheAddedEntriesAreImportedByTheirKind)
{
    // One-based positions of the two added entries in the all-types table.
    const int allSupported = 12;
    const int allFiles = 13;
    const QString deckFile = file(QStringLiteral("basic.pptx"));
    const QString picture = file(QStringLiteral("photo.jpg"));
    const QString notes = file(QStringLiteral("notes.txt"));
    // Under both added entries the file's kind decides: the deck is converted, the picture goes to
    // the content dialog, the text file is refused with a message.
    answerFile(deckFile, allSupported);
    import->LoadFilesCommand();
    answerFile(picture, allFiles);
    import->LoadFilesCommand();
    answerFile(notes, allFiles);
    import->LoadFilesCommand();
    EXPECT_EQ(deck.converted, (QStringList{deckFile}));
    EXPECT_EQ(content, (QVector<ContentCall>{{5, picture, true}}));
    ASSERT_FALSE(rig.prompter.messages.isEmpty());
    EXPECT_EQ(rig.prompter.messages.last(), ImportController::unknownDropMessage().arg(QStringLiteral("notes.txt")));
    EXPECT_TRUE(children(QStringLiteral("CVideo")).isEmpty());

    // In the tree's media dialog: the entry chosen is kept, and the next press is a media import
    // shown on that same entry (not the content dialog its all-types index would name).
    const QVector<FilterEntry> media = ImportFilters::mediaFirstImport(true);
    // The table's size is the one-based index of its last entry, "All files".
    const int mediaAllFiles = static_cast<int>(media.size());
    ASSERT_EQ(media[mediaAllFiles - 1].description, QStringLiteral("All files"));
    import->setLoadButtonCaption(QStringLiteral("Import AV Files"));
    import->dlgFileOpen.FilterIndex = ImportFilters::kMediaIndex;
    const QString movie = file(QStringLiteral("talk.mkv"));
    // A video chosen under "All files" in the media dialog becomes the media.
    answerFile(movie, mediaAllFiles);
    import->LoadFilesCommand();
    EXPECT_EQ(rig.project.strMediaFile, movie);

    const QString other = file(QStringLiteral("other.pps"));
    rig.prompter.answers.push_back(PromptAnswer::Yes); // the media question, before the dialog
    rig.prompter.answers.push_back(PromptAnswer::Yes); // the deck question, once the deck is known
    // The deck is chosen under "All supported files", one before the last entry.
    answerFile(other, mediaAllFiles - 1);
    import->LoadFilesCommand();
    // Taken right after the press, before later calls add more requests.
    const FileDialogRequest& second = rig.prompter.fileRequests.last();
    EXPECT_EQ(second.filter, ImportFilters::dialogText(ImportFilters::mediaReplacement(true)));
    // The dialog opened on zero-based mediaAllFiles - 1, the "All files" entry chosen in the
    // previous press.
    EXPECT_EQ(second.filterIndex, mediaAllFiles - 1);
    EXPECT_EQ(rig.prompter.messages.last(), ImportController::deckQuestion());
    // A deck chosen from the media dialog is converted, and the media stays as it was.
    EXPECT_EQ(deck.converted, (QStringList{deckFile, other}));
    EXPECT_EQ(rig.project.strMediaFile, movie) << "the media stays";

    rig.prompter.answers.push_back(PromptAnswer::Yes);
    // Yes to the media question, then a cancelled dialog.
    rig.prompter.fileAnswers.push_back({});
    import->LoadFilesCommand();
    EXPECT_EQ(rig.prompter.fileRequests.last().filter, ImportFilters::dialogText(ImportFilters::mediaReplacement(true)));
    // Zero-based mediaAllFiles - 2 is "All supported files", the entry of the press before.
    EXPECT_EQ(rig.prompter.fileRequests.last().filterIndex, mediaAllFiles - 2) << "All supported files, chosen last";
    // The all-supported index did not send this press to the content dialog.
    EXPECT_EQ(content.size(), 1);
}

TEST_F(ImportCommandTest, ReplacingTheDeckDropsTheSynchronizationKeptForTheOldOne)
{
    // A project whose deck could not be converted when it was opened: its entry without slides,
    // and the records of its slides kept.
    clsSlideSyn old;
    // A deck item created by hand, with no slides and no conversion, standing for a deck whose
    // slides were never converted.
    old.strSynFile = file(QStringLiteral("away.pptx"));
    old.intPPTNum = KindDeck;
    old.intListNum = -1;
    old.strTKey = rig.project.nextNodeKey();
    rig.project.resourceTree.addEntry(ResourceTreeModel::categoryKeyOf(KindDeck), old.strTKey, QStringLiteral("away.pptx"));
    rig.project.colSlideSyn.Add(old);
    // Three kept records with times 5000, 15000 and 25000, each paired with its position.
    for (int i = 0; i < 3; ++i) {
        clsSlideSyn record;
        record.strSynTopic = QStringLiteral("Old title %1").arg(i + 1);
        record.intPPTNum = static_cast<qint16>(256 + i);
        record.lngSynTime = 5000 + 10000 * i;
        rig.project.keptSyncRecords.append({record, i});
    }

    // Yes to replacing the existing deck.
    rig.prompter.answers.push_back(PromptAnswer::Yes);
    EXPECT_TRUE(import->importFile(file(QStringLiteral("new.pptx"))));
    // One deck node only; the hand-made entry was replaced.
    EXPECT_EQ(children(QStringLiteral("CPpt")), (QStringList{"Tvw1=new.pptx"}));
    EXPECT_EQ(rig.project.slideList.rows(), (QStringList{"new slide 1", "new slide 2", "new slide 3"}));
    EXPECT_TRUE(rig.project.keptSyncRecords.isEmpty()) << "the new deck's slides share the old identifiers";
}

// The replacement converted by the real conversion on a fake backend: the old deck stays whole
// unless the new one gave slides.
TEST(ImportDeckReplacement, ACancelledOrFailedConversionLeavesTheOldDeckSlidesAndTimes)
{
    TimelineRig rig;
    rig.project.resourceTree.BuildResourceTree();
    // The converter writes its stamp folders under this data folder.
    rig.project.udtProjectPaths_.strDataDir = rig.dir.filePath(QStringLiteral("tempdata"));
    kalvio::test::FakeDeckBackend backend;
    kalvio::test::MessageLog messages;
    // The clock returns one second later on each call, so each conversion gets a new stamp and a
    // successful replacement must change it.
    int second = 0;
    DeckConverterServices services;
    services.backend = &backend;
    services.prompter = &messages;
    services.programDir = rig.dir.path();
    services.clock = [&second] { return QDateTime(QDate(2024, 1, 5), QTime(9, 7, 0)).addSecs(second++); };
    PowerPointConverter converter(services);
    // Empty hooks: no content dialog or timing callbacks are recorded in this test.
    ImportController import(rig.project, rig.prompter, *rig.session, converter, rig.dir.path(), {});
    // Writes a few bytes to a file in the rig's folder and returns its path.
    const auto deckFile = [&rig](const QString& name) {
        QFile f(rig.dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("deck");
        return f.fileName();
    };

    // The first deck gives two slides, timed over 0 to 5000 below.
    backend.deck.slides = {kalvio::test::titledSlide(256, QStringLiteral("Old one")), kalvio::test::titledSlide(257, QStringLiteral("Old two"))};
    const QString oldDeck = deckFile(QStringLiteral("old.pptx"));
    ASSERT_TRUE(import.importFile(oldDeck));
    rig.session->AutoTiming(0, 5000);
    // Snapshot of rows, times, stamp and slide files, compared after each failed attempt.
    const QStringList rows = rig.project.slideList.rows();
    const QStringList times = rig.times();
    const QString stamp = rig.project.strConvertStamp;
    const QStringList files{rig.project.colSlideSyn.Item(1)->strSynFile, rig.project.colSlideSyn.Item(2)->strSynFile};
    ASSERT_EQ(times.size(), 2);
    ASSERT_FALSE(stamp.isEmpty());

    backend.deck.slides = {kalvio::test::titledSlide(256, QStringLiteral("New one"))};
    const QString newDeck = deckFile(QStringLiteral("new.pptx"));
    // Three ways the new conversion ends without slides: cancelled, a backend error, an empty
    // deck.
    const struct {
        const char* what;
        bool cancel;
        QString error;
        bool empty;
    } cases[] = {{"cancelled", true, {}, false}, {"failed", false, QStringLiteral("LibreOffice gave up."), false},
                 {"no slides", false, {}, true}};
    for (const auto& c : cases) {
        backend.cancel = c.cancel;
        backend.error = c.error;
        // The clear stays in effect after the loop, which is why the slides are set again before
        // the successful run.
        if (c.empty)
            backend.deck.slides.clear();
        // Cleared each round so the unchanged flag can be checked at the end of it.
        rig.project.setModified(false);
        // Yes to the deck replacement question, once per attempt.
        rig.prompter.answers.push_back(PromptAnswer::Yes);
        EXPECT_FALSE(import.importFile(newDeck)) << c.what;
        EXPECT_EQ(rig.project.slideList.rows(), rows) << c.what;
        EXPECT_EQ(rig.times(), times) << c.what;
        EXPECT_EQ(rig.project.strConvertStamp, stamp) << c.what;
        EXPECT_EQ(rig.project.udtProjectPaths_.strPptFile, oldDeck) << c.what;
        // Three items: the deck entry and its two slides.
        EXPECT_EQ(rig.project.colSlideSyn.Count(), 3) << c.what;
        const clsSlideSyn* entry = rig.project.colSlideSyn.findFirst([](const clsSlideSyn& s) { return s.intPPTNum == KindDeck; });
        ASSERT_NE(entry, nullptr) << c.what;
        EXPECT_EQ(entry->strSynFile, oldDeck) << c.what;
        EXPECT_EQ(rig.project.resourceTree.node(entry->strTKey)->text(), QStringLiteral("old.pptx")) << c.what;
        // The old slide files must still exist after the attempt fails.
        for (const QString& f : files)
            EXPECT_TRUE(QFileInfo::exists(f)) << c.what << ": the old slide files are still read";
        EXPECT_FALSE(rig.project.blnModified()) << c.what;
    }

    // A conversion that succeeds replaces the deck.
    backend.cancel = false;
    backend.error.clear();
    backend.deck.slides = {kalvio::test::titledSlide(256, QStringLiteral("New one"))};
    rig.prompter.answers.push_back(PromptAnswer::Yes);
    EXPECT_TRUE(import.importFile(newDeck));
    EXPECT_EQ(rig.project.slideList.rows(), (QStringList{"New one"}));
    EXPECT_TRUE(rig.times().isEmpty());
    EXPECT_NE(rig.project.strConvertStamp, stamp);
    EXPECT_EQ(rig.project.udtProjectPaths_.strPptFile, newDeck);
    // Two items: the deck entry and the single new slide.
    EXPECT_EQ(rig.project.colSlideSyn.Count(), 2);
    EXPECT_TRUE(rig.project.blnModified());
}
