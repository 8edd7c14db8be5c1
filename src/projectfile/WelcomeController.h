#pragma once

#include "projectfile/ProjectFileServices.h"

#include <QString>
#include <QVector>

namespace kalvio {

class Project;
class SettingsStore;

// frmLoadProject without its widgets: the rows of the recent list and what OK and a double click do.
class WelcomeController {
public:
    struct Row {
        QString file;      // "File": the file name
        QString directory; // "Directory": the folder with its trailing separator
        bool operator==(const Row&) const = default;
    };
    enum class Choice { Blank, Existing };

    WelcomeController(Project& project, SettingsStore& settings, ProjectFileServices& files);

    // One row per recent key that is set and whose file exists.
    const QVector<Row>& rows() const { return m_rows; }

    // "OK". Returns true when a project was opened.
    bool ok(Choice choice, int selectedRow, bool doNotShowAgain);
    // Double click on a row: opens it when "Open an existing project" is chosen.
    bool doubleClick(Choice choice, int row);

private:
    bool openRow(int row);

    Project& m_project;
    SettingsStore& m_settings;
    ProjectFileServices& m_files;
    QVector<Row> m_rows;
};

} // namespace kalvio
