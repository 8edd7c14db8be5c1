/*
 * Runs the start-up sequence. The splash handler either activates a running copy or applies the
 * install reset and defaults, fixes the slide format, then drives the host through splash, main
 * window and welcome dialog. The main window handler clears project paths, prepares work folders,
 * drives the window parts and restores the placement from the settings. Settings are read as
 * strings, with "" meaning never written, and each handler calls sync after its writes.
 */
#include "shell/Startup.h"

#include "model/Project.h"
#include "util/SettingsStore.h"

#include <QDateTime>
#include <QFileInfo>

namespace kalvio {

namespace {

const QString kRecent = QString::fromLatin1(SettingsStore::kRecentFiles);
const QString kSettingsSection = QString::fromLatin1(SettingsStore::kSettings);

// Writes the value only when the key reads as "", so any value already stored, even "0", is kept.
void defaultWhenEmpty(SettingsStore& settings, const char* key, const char* value)
{
    if (settings.setting(QString::fromLatin1(key)).isEmpty())
        settings.saveSetting(QString::fromLatin1(key), QString::fromLatin1(value));
}

QString twipsText(float value)
{
    // Up to seven significant digits in the shorter of fixed or exponent form, so 1440 is written
    // "1440".
    return QString::number(static_cast<double>(value), 'g', 7);
}

// Tells one writing of the machine-wide file from another: an installation that asks for a
// reset writes the file anew.
QString installsStamp(const QString& machineFile)
{
    const QFileInfo info(machineFile);
    // Modification time in milliseconds and size in bytes, e.g. time 5000 and size 512 give
    // "5000/512"; a rewrite that changes either gives a new stamp.
    return QStringLiteral("%1/%2").arg(info.lastModified().toMSecsSinceEpoch()).arg(info.size());
}

} // namespace

QString VersionLabel()
{
    return QStringLiteral("V %1.%2.%3").arg(KALVIO_VERSION_MAJOR).arg(KALVIO_VERSION_MINOR).arg(KALVIO_VERSION_PATCH);
}

std::optional<float> parseTwips(const QString& text)
{
    bool ok = false;
    // Surrounding spaces are dropped first, so " 1440 " parses as 1440; "" or "abc" sets ok to
    // false and gives nothing.
    const float v = text.trimmed().toFloat(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

void ApplyInstallResetAndDefaults(SettingsStore& settings)
{
    const QString stamp = installsStamp(settings.machineFile());
    // A reset applies only while the machine-wide count is 1 and this user has not yet recorded
    // the current stamp; saving the stamp ends it on later starts.
    if (settings.installs() == 1 && settings.setting(QStringLiteral("InstallsApplied")) != stamp) {
        // Recent files are cleared only when both the player setting and the first recent entry
        // are present.
        if (!settings.setting(QStringLiteral("objPlayer")).isEmpty()
            && !settings.value(kRecent, QStringLiteral("File1")).isEmpty())
            settings.removeSection(kRecent);
        settings.setInstalls(0);
        // Removing the settings section drops FirstRun too, so the first-run block below writes
        // its values afresh; InstallsApplied is saved after the removal so the removal cannot take
        // it.
        if (!settings.setting(QStringLiteral("FirstRun")).isEmpty())
            settings.removeSection(kSettingsSection);
        settings.saveSetting(QStringLiteral("InstallsApplied"), stamp);
    }
    if (settings.setting(QStringLiteral("FirstRun")).isEmpty()) {
        settings.saveSetting(QStringLiteral("SplashScreen"), QStringLiteral("1"));
        settings.saveSetting(QStringLiteral("StartWithLoadProWin"), QStringLiteral("1"));
        settings.saveSetting(QStringLiteral("FirstRun"), QStringLiteral("1"));
    }
    defaultWhenEmpty(settings, "objPlayer", "MediaPlayer");
    defaultWhenEmpty(settings, "PopWin", "0");
    defaultWhenEmpty(settings, "AutoStart", "1");
}

bool RunSplashLoad(SettingsStore& settings, Project& project, SplashHost& host)
{
    // Returns before any setting is read or written.
    if (host.ActivatePrevInstance())
        return false;
    ApplyInstallResetAndDefaults(settings);
    // The slide format is known before the window can open a project (a recovery copy is offered
    // as soon as it shows, and its deck is converted then).
    const QString format = settings.setting(QStringLiteral("SavePptAS")).toLower();
    // An unset format becomes "htm" in both project and settings; a stored one is lowercased but,
    // unlike the options dialog, not checked against the known formats.
    if (format.isEmpty()) {
        project.strSavePptAs = QStringLiteral("htm");
        settings.saveSetting(QStringLiteral("SavePptAS"), QStringLiteral("htm"));
    } else {
        project.strSavePptAs = format;
    }
    settings.sync();
    host.showSplash(VersionLabel());
    host.loadMainWindow();
    // The splash stays up a further 1.5 seconds after the main window has loaded, before it is
    // hidden.
    host.pause(1500);
    host.hideSplashAndShowMain();
    const QString welcome = settings.setting(QStringLiteral("StartWithLoadProWin"));
    // Same rule as the options dialog: an empty setting counts as on.
    if (welcome.isEmpty() || welcome == QLatin1String("1"))
        host.showWelcomeDialog();
    host.unloadSplash();
    return true;
}

WorkFolders LoadMainWindow(SettingsStore& settings, Project& project, MainWindowParts& parts,
                           const QString& tempDir)
{
    project.udtProjectPaths_.strTemplateDir.clear();
    project.strMediaFile.clear();

    const WorkFolders folders = PrepareWorkFolders(tempDir);
    project.strWorkRoot = folders.root;
    project.udtProjectPaths_.strDataDir = folders.tempData;

    defaultWhenEmpty(settings, "RehearseTiming", "1");
    parts.clearSecondStatusPanel();
    parts.buildResourceTree();
    parts.setupTimeline();

    // The comparison ignores case, so "MEDIAPLAYER" selects Windows Media; any other value,
    // "RealPlayer" included, selects Real.
    project.blnWindowsMedia = settings.setting(QStringLiteral("objPlayer")).toLower() == QLatin1String("mediaplayer");
    parts.fillRecentMenu();

    project.setCaption(Project::captionFor(Project::untitledFile()));
    project.strProjectFile = Project::untitledFile();
    parts.selectFirstTab();
    parts.loadTemplateLibrary();
    parts.loadPlayer(project.blnWindowsMedia);

    project.lngNodeKey = 0;
    project.setModified(false);
    parts.blankPageViewer();

    // Placement: a setting never written takes the window's own value first.
    const TwipsPlacement current = parts.currentPlacement();
    const std::pair<const char*, std::optional<float>> keys[] = {
        {"Left", current.left}, {"Top", current.top}, {"Width", current.width}, {"Height", current.height}};
    // Each unset key gets the window's current value when the window has one; a key left empty
    // parses to nothing, so applyPlacement leaves that coordinate as it is.
    for (const auto& [key, value] : keys) {
        if (settings.setting(QString::fromLatin1(key)).isEmpty() && value)
            settings.saveSetting(QString::fromLatin1(key), twipsText(*value));
    }
    // Read back from the settings rather than taken from the window, so a stored value wins over
    // the window's own and a default just written goes through the same text form.
    TwipsPlacement stored;
    stored.left = parseTwips(settings.setting(QStringLiteral("Left")));
    stored.top = parseTwips(settings.setting(QStringLiteral("Top")));
    stored.width = parseTwips(settings.setting(QStringLiteral("Width")));
    stored.height = parseTwips(settings.setting(QStringLiteral("Height")));
    parts.applyPlacement(stored);
    settings.sync();
    parts.applyLayout();
    return folders;
}

} // namespace kalvio
