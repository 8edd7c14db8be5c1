/*
 * A MainCommands for dispatch tests that appends one text line to calls for each command it
 * receives and does nothing else, so a test compares the list with the expected sequence.
 * Arguments become part of the line: openRecent(2, "/p/a.nct") gives "openRecent 2 /p/a.nct", and
 * a tab change from 1 to 3 gives "tab 1>3".
 */
#pragma once

#include "shell/MainCommands.h"

#include <QStringList>

namespace kalvio {

// A MainCommands that writes one line per command it receives, for tests of the dispatch.
class RecordingMainCommands : public MainCommands {
public:
    QStringList calls;

    void newProject() override { calls << QStringLiteral("newProject"); }
    void openProject() override { calls << QStringLiteral("openProject"); }
    void saveProject() override { calls << QStringLiteral("saveProject"); }
    void saveAs() override { calls << QStringLiteral("saveAs"); }
    void openRecent(int number, const QString& path) override { calls << QStringLiteral("openRecent %1 %2").arg(number).arg(path); }
    void openProjectFile(const QString& path) override { calls << QStringLiteral("openProjectFile ") + path; }
    void importKind(ImportKind kind, bool fromToolbarMenu) override
    {
        // The kind is written as its integer value, with " toolbar" added when the command came
        // from the toolbar menu, e.g. "import 3 toolbar".
        calls << QStringLiteral("import %1%2").arg(static_cast<int>(kind)).arg(fromToolbarMenu ? QStringLiteral(" toolbar") : QString());
    }
    void loadFiles() override { calls << QStringLiteral("loadFiles"); }
    void exitApp() override { calls << QStringLiteral("exitApp"); }
    void zoomIn() override { calls << QStringLiteral("zoomIn"); }
    void zoomOut() override { calls << QStringLiteral("zoomOut"); }
    void options() override { calls << QStringLiteral("options"); }
    void batchImport() override { calls << QStringLiteral("batchImport"); }
    void autoTiming() override { calls << QStringLiteral("autoTiming"); }
    // The topic follows a single space, so an empty topic gives "help ".
    void help(const QString& topic) override { calls << QStringLiteral("help ") + topic; }
    void getMoreTemplates() override { calls << QStringLiteral("getMoreTemplates"); }
    void about() override { calls << QStringLiteral("about"); }
    void switchToWM() override { calls << QStringLiteral("switchToWM"); }
    void switchToReal() override { calls << QStringLiteral("switchToReal"); }
    void deleteResource() override { calls << QStringLiteral("deleteResource"); }
    void browseLogo() override { calls << QStringLiteral("browseLogo"); }
    void tabChanged(int previousTab, int newTab) override { calls << QStringLiteral("tab %1>%2").arg(previousTab).arg(newTab); }
};


} // namespace kalvio
