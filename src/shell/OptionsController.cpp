/*
 * Moves the options dialog's values between the settings store and the form. load reads each
 * stored string into a form field, formatClicked writes the export format straight into the
 * project, and accept writes the form back and asks the player switcher for the chosen kind. The
 * format travels through the project rather than the form, so accept saves whatever format was
 * last clicked or loaded.
 */
#include "shell/OptionsController.h"

#include "model/Project.h"
#include "timeline/PlayerSwitcher.h"
#include "util/SettingsStore.h"

namespace kalvio {

namespace {

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

OptionsController::OptionsController(SettingsStore& settings, Project& project, PlayerSwitcher& switcher)
    : m_settings(settings)
    , m_project(project)
    , m_switcher(switcher)
{
}

OptionsForm OptionsController::load()
{
    OptionsForm form;
    const QString welcome = m_settings.setting(QStringLiteral("StartWithLoadProWin"));
    // An empty setting counts as on, so a store that has never written "StartWithLoadProWin"
    // prompts for a project, like the form's default.
    form.promptForProject = welcome.isEmpty() || welcome == QLatin1String("1");
    form.windowsMedia = m_settings.setting(QStringLiteral("objPlayer")) == QLatin1String("MediaPlayer");
    const QString format = m_settings.setting(QStringLiteral("SavePptAS")).toLower();
    if (format == QLatin1String("jpg") || format == QLatin1String("gif") || format == QLatin1String("png")
        || format == QLatin1String("htm")) {
        form.format = format;
        // Only the four known formats reach the form and the project; any other stored value
        // leaves form.format "" and the project's format as it was.
        formatClicked(format);
    }
    form.popWin = m_settings.setting(QStringLiteral("PopWin")) == QLatin1String("1");
    form.autoStart = m_settings.setting(QStringLiteral("AutoStart")) == QLatin1String("1");
    form.rehearseTiming = m_settings.setting(QStringLiteral("RehearseTiming")) == QLatin1String("1");
    return form;
}

void OptionsController::formatClicked(const QString& format)
{
    m_project.strSavePptAs = format;
}

void OptionsController::accept(const OptionsForm& form)
{
    m_settings.saveSetting(QStringLiteral("StartWithLoadProWin"), flag(form.promptForProject));
    m_settings.saveSetting(QStringLiteral("SavePptAS"), m_project.strSavePptAs);
    if (form.windowsMedia)
        m_switcher.SetWM();
    else
        m_switcher.SetReal();
    m_settings.saveSetting(QStringLiteral("PopWin"), flag(form.popWin));
    m_settings.saveSetting(QStringLiteral("AutoStart"), flag(form.autoStart));
    m_settings.saveSetting(QStringLiteral("RehearseTiming"), flag(form.rehearseTiming));
    m_settings.sync();
}

} // namespace kalvio
