#pragma once

#include "model/Project.h"
#include "projectfile/PasswordVault.h"
#include "projectfile/ProjectFileServices.h"
#include "resources/DeckConverter.h"
#include "shell/WorkFolders.h"
#include "util/SettingsStore.h"

#include <QString>
#include <functional>
#include <memory>

namespace kalvio {

class PasswordVault;
class Prompter;

// Makes the deck converter of a command, whose messages go to the prompter.
using DeckConverterMaker = std::function<std::unique_ptr<DeckConverter>(Prompter&, const QString& programDir)>;

// What a window-less command sets up before it reads or builds a project, as the window does when
// it starts: the user's settings, the command's deck converter, an empty
// project in this user's work folders with the slide format the settings choose, and the services
// a project file is read and written with. Without a keyring FTP passwords are neither read nor
// kept.
class HeadlessProject {
public:
    HeadlessProject(Prompter& prompter, const QString& programDir, const DeckConverterMaker& deck,
                    PasswordVault* keyring = nullptr);
    ~HeadlessProject();
    HeadlessProject(const HeadlessProject&) = delete;
    HeadlessProject& operator=(const HeadlessProject&) = delete;

    // Why the work folders could not be made, for the author; "" when they were. Each command
    // decides whether that ends it.
    QString workFolderError() const { return folders.error; }
    // Reads the project file into the project; false when it could not be read (the reader has
    // told the prompter why).
    bool open(const QString& path);
    // Converts decks as an import does.
    DeckConverter& deckConverter() { return *m_deck; }

    SettingsStore settings;
    Project project;
    WorkFolders folders;
    ProjectFileServices services;

private:
    std::unique_ptr<DeckConverter> m_deck;
    ProjectPasswords m_passwords;
};

} // namespace kalvio
