/*
 * Sets up what a window-less command works on: settings from the user and machine files, a deck
 * converter from the given maker, a reset project placed in this user's work folders, and the
 * services the project file is read with in open().
 */
#include "app/HeadlessProject.h"

#include "projectfile/ProjectReset.h"
#include "projectfile/XmlProjectFile.h"

namespace kalvio {

HeadlessProject::HeadlessProject(Prompter& prompter, const QString& programDir, const DeckConverterMaker& deck,
                                 PasswordVault* keyring)
    : settings(SettingsStore::defaultUserFile(), SettingsStore::defaultMachineFile())
    , m_deck(deck(prompter, programDir))
    , m_passwords(keyring, nullptr)
{
    ResetProject(project, ResetServices{nullptr, nullptr, programDir});
    // Slides and scratch files go into this user's work folders, as the window's would.
    folders = PrepareWorkFolders(GetTempDirectory());
    project.strWorkRoot = folders.root;
    project.udtProjectPaths_.strDataDir = folders.tempData;
    // The slide format follows the same rule as convert: the SavePptAS setting lowercased, "htm"
    // when empty.
    const QString format = settings.setting(QStringLiteral("SavePptAS")).toLower();
    project.strSavePptAs = format.isEmpty() ? QStringLiteral("htm") : format;

    services.prompter = &prompter;
    services.deckConverter = m_deck.get();
    services.passwords = &m_passwords;
    // An empty setting leaves the services' own code page in place.
    const QString codePage = settings.setting(QStringLiteral("ProjectCodePage"));
    if (!codePage.isEmpty())
        services.codePage = codePage;
}

HeadlessProject::~HeadlessProject() = default;

bool HeadlessProject::open(const QString& path)
{
    // True only when the reader's result counts as read.
    return projectWasRead(PrjOpenXML(project, path, services));
}

} // namespace kalvio
