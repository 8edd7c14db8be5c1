#pragma once

#include <QList>
#include <QString>

namespace kalvio {

struct SystemInfoLine {
    QString component;
    QString version; // "not found" when the component is missing
};

// Versions of the components the program runs on, as linked and as found on this machine.
// LibreOffice is asked by running it, which takes a few seconds; the other lines are immediate.
QList<SystemInfoLine> LinkedComponentVersions();
// "LibreOffice 7.4.7.2 ..." as `soffice --version` prints it, "" when it is not installed or
// does not answer within the time.
QString LibreOfficeVersion(int timeoutMs = 20000);

// What the about window asks of this machine; the application hands it this probe.
class ComponentVersionProbe {
public:
    virtual ~ComponentVersionProbe() = default;
    virtual QList<SystemInfoLine> linkedVersions() const { return LinkedComponentVersions(); }
    // Takes seconds: called away from the user-interface thread.
    virtual QString libreOfficeVersion() const { return LibreOfficeVersion(); }
};

} // namespace kalvio
