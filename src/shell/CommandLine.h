#pragma once

#include "shell/MakeArguments.h"

#include <QString>
#include <QStringList>

namespace kalvio {

enum class CommandMode { Gui, Version, Help, UsageError, Info, Convert, Make, Preview, Publish, Sample };

struct CommandLine {
    CommandMode mode = CommandMode::Gui;
    QString projectPath; // GUI: the project to open ("" for none); Info: the project to print; Preview: the project
    QString error;       // UsageError: what was wrong
    // Convert: the deck, the slide format ("" for the one the settings choose) and the folder the
    // slides go into ("" for the work folder).
    QString deckPath;
    QString deckFormat;
    QString outDir;
    // Make: what to build.
    MakeOptions make;
    // Publish: the project is projectPath; a local destination ("" for the project's settings) and
    // whether the questions are answered Yes.
    QString publishDest;
    bool publishYes = false;
    // SFTP host keys ("SHA256:...") trusted for this publication though known_hosts lacks them.
    QStringList publishTrustedHostKeys;
    // Sample: the folder the sample presentation is written into.
    QString sampleDir;
};

// Reads the arguments after the program name.
CommandLine ParseCommandLine(const QStringList& arguments);

QString UsageText();
QString VersionText();

} // namespace kalvio
