/*
 * Switches the project between the Windows Media and the Real Media player kind. SetWM and SetReal
 * both go through switchTo, which asks the author whether to save and start a new project, then
 * sets the project's flag, calls the hooks that are present to rebuild the templates and load the
 * player page, stores the kind in the settings and signals the buttons.
 */
#include "timeline/MediaPlayerSwitcher.h"

#include "model/Project.h"
#include "util/SettingsStore.h"
#include "util/Prompter.h"

namespace kalvio {

MediaPlayerSwitcher::MediaPlayerSwitcher(Project& project, SettingsStore& settings, Prompter& prompter,
                                         PlayerSwitchHooks hooks, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_hooks(std::move(hooks))
{
}

bool MediaPlayerSwitcher::SetWM()
{
    return switchTo(true);
}

bool MediaPlayerSwitcher::SetReal()
{
    return switchTo(false);
}

void MediaPlayerSwitcher::updateButtons()
{
    emit playerKindChanged(m_project.blnWindowsMedia);
}

bool MediaPlayerSwitcher::switchTo(bool windowsMedia)
{
    // A switch to the kind already in use asks nothing and counts as done.
    if (m_project.blnWindowsMedia == windowsMedia)
        return true;
    const PromptAnswer answer = m_prompter.message(QStringLiteral("Save current changes and create a new project?"),
                                                   PromptButtons::YesNoCancel, PromptIcon::Question,
                                                   m_project.caption());
    // Only Cancel stops here; No goes on and switches without saving, Yes must save first.
    if (answer == PromptAnswer::Cancel)
        return false;
    // Without a way to save, nothing is thrown away: the switch does not happen.
    if (answer == PromptAnswer::Yes && !(m_hooks.saveAndInit && m_hooks.saveAndInit()))
        return false;
    // The flag is set before the hooks run, so templates and page are built for the new kind.
    m_project.blnWindowsMedia = windowsMedia;
    if (m_hooks.rebuildTemplates)
        m_hooks.rebuildTemplates();
    if (m_hooks.loadPage)
        m_hooks.loadPage(windowsMedia);
    // The kind is stored under "objPlayer" and written out at once by sync().
    m_settings.saveSetting(QStringLiteral("objPlayer"),
                           windowsMedia ? QStringLiteral("MediaPlayer") : QStringLiteral("RealPlayer"));
    m_settings.sync();
    updateButtons();
    return true;
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_MediaPlayerSwitcher.cpp"
