#pragma once

#include "shell/CommandLine.h"

#include <QString>
#include <functional>
#include <optional>

namespace kalvio {

// The command line of this process.
CommandLine ReadCommandLine(int argc, char** argv);

// What needs no command run: the version, the usage text, or a usage error with the usage text,
// printed, and the exit status. Nothing for a command or the window.
std::optional<int> AnswerAtOnce(const CommandLine& commandLine);

// Runs a window-less command once its application object exists: C numbers, the application's
// name, and the program's folder (where shares/ and TemplateLib/ are) for the command.
int runCommand(const std::function<int(const QString& programDir)>& command);

// Replaces this process with `program` from the folder of this one, with the same arguments:
// whoever started the first (the desktop, a script watching its id) goes on talking to the
// second. Returns only when that fails, having said why on stderr.
int execBeside(const char* program, char** argv);

} // namespace kalvio
