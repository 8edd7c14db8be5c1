/*
 * Builds the welcome dialog's list of recent projects and decides what OK and a double click do
 * with it. The constructor fills the rows once, from the recent entries whose files exist. Both ok
 * and doubleClick lead into openRow, which rebuilds the path from a row, reads it through
 * PrjOpenXML and sets the caption only when the read succeeded.
 */
#include "projectfile/WelcomeController.h"

#include "model/Project.h"
#include "util/FileSystemNames.h"
#include "projectfile/RecentProjects.h"
#include "projectfile/XmlProjectFile.h"
#include "util/SettingsStore.h"
#include "util/FileHelpers.h"

namespace kalvio {

WelcomeController::WelcomeController(Project& project, SettingsStore& settings, ProjectFileServices& files)
    : m_project(project)
    , m_settings(settings)
    , m_files(files)
{
    // The rows are built once here; a row index passed in later refers to this list as it stood at
    // construction.
    for (const RecentEntry& entry : RecentProjects(settings).existingEntries())
        m_rows.append({FileNameOf(entry.path), FolderOf(entry.path)});
}

bool WelcomeController::openRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    // The directory already ends with its separator, so joining the two gives the full path, e.g.
    // "/home/a/" + "talk.kprj".
    const QString path = resolveFileName(m_rows[row].directory + m_rows[row].file);
    if (!pathExists(path))
        return false;
    // The main window has just loaded: the project is empty, so no reset runs first. A file that
    // cannot be read leaves it untitled (the author was told why).
    if (!projectWasRead(PrjOpenXML(m_project, path, m_files)))
        return false;
    // The caption comes from the project's file name as the read left it, not from the path built
    // above.
    m_project.setCaption(Project::captionFor(m_project.strProjectFile));
    return true;
}

bool WelcomeController::ok(Choice choice, int selectedRow, bool doNotShowAgain)
{
    // The setting is saved and synced before anything else, so it is kept even when the open that
    // follows fails.
    if (doNotShowAgain) {
        m_settings.saveSetting(QStringLiteral("StartWithLoadProWin"), QStringLiteral("0"));
        m_settings.sync();
    }
    // Blank never opens a file: it only sets the untitled caption and reports that nothing was
    // opened.
    if (choice == Choice::Blank) {
        m_project.setCaption(Project::captionFor(Project::untitledFile()));
        return false;
    }
    // Existing with an empty list opens nothing.
    if (m_rows.isEmpty())
        return false;
    return openRow(selectedRow);
}

bool WelcomeController::doubleClick(Choice choice, int row)
{
    if (choice != Choice::Existing)
        return false;
    return openRow(row);
}

} // namespace kalvio
