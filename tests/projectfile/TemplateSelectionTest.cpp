/*
 * Checks, against the real template library, that opening a project file whose TemplateFilePath
 * names an installed template folder selects that template in the library, records it as the
 * project's current template, and shows its thumbnail, frame and description. It also checks that
 * a path naming no installed template leaves the earlier selection in place.
 */
#include "ProjectTestKit.h"

#include "projectfile/LibraryTemplateSelection.h"
#include "projectfile/XmlProjectFile.h"
#include "templates/TemplateLibrary.h"

using namespace kalvio;
using namespace kalvio::pftest;

// Against the real template library shipped in TemplateLib.
TEST(ProjectTemplateSelection, OpeningAProjectSelectsAndDescribesItsTemplate)
{
    Project project;
    resetHeadless(project);
    AnswerQueuePrompter prompter;
    TemplateLibrary library(project, prompter, QStringLiteral(KALVIO_SOURCE_DIR));
    library.startUp();
    ASSERT_GE(library.intTemplateCount(), 2);
    const int wanted = library.intTemplateCount() - 1;
    const QString name = library.astrTemplateDirs().at(wanted);
    const QString folder = library.templateFolder(name);

    LibraryTemplateSelection selection(library);
    ProjectFileServices services;
    services.templates = &selection;
    TempSettings settings;
    const QString file = settings.path(QStringLiteral("t.nct"));
    // The file holds only the template path, built from the library's own folder for the chosen
    // name, so the open must map that folder back to its index.
    writeAll(file, QStringLiteral("<KalvioPrj><TemplateFilePath>%1</TemplateFilePath></KalvioPrj>").arg(folder).toUtf8());
    ASSERT_EQ(PrjOpenXML(project, file, services), OpenResult::Opened);
    EXPECT_EQ(library.intTemplateIndex(), wanted);
    EXPECT_EQ(project.strCurTemplate, folder);
    EXPECT_TRUE(library.thumbnails().at(static_cast<size_t>(wanted)).visible);
    EXPECT_TRUE(library.thumbnails().at(static_cast<size_t>(wanted)).frameVisible);
    EXPECT_FALSE(library.txtTemplate().isEmpty());

    // A template that is not installed leaves the selection where it was.
    writeAll(file, QByteArray("<KalvioPrj><TemplateFilePath>/gone/TemplateLib/Nowhere</TemplateFilePath></KalvioPrj>"));
    Project other;
    resetHeadless(other);
    PrjOpenXML(project, file, services);
    // The index is still the one selected by the first open.
    EXPECT_EQ(library.intTemplateIndex(), wanted);
}
