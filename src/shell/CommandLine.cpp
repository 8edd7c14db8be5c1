/*
 * Turns the arguments after the program name into a CommandLine. The first argument picks a flag
 * (--version, --help) or a subcommand (info, preview, convert, make, publish, sample). Otherwise
 * it is taken as the one project to open in the window. Each branch fills only its own fields. Any
 * misuse sets UsageError with a message that begins with the command's name.
 */
#include "shell/CommandLine.h"

namespace kalvio {

namespace {

// `convert DECK [--format jpg|gif|png|htm] [--out DIR]`
CommandLine parseConvert(const QStringList& rest)
{
    CommandLine cl;
    cl.mode = CommandMode::Convert;
    // Captures cl by reference and returns a copy, so `return usage(...)` both marks the failure
    // and leaves the parser.
    auto usage = [&cl](const QString& why) {
        cl.mode = CommandMode::UsageError;
        cl.error = QStringLiteral("convert: ") + why;
        return cl;
    };
    // Starts at 1 because rest[0] is the word "convert".
    for (int i = 1; i < rest.size(); ++i) {
        const QString& a = rest.at(i);
        if (a == QLatin1String("--format") || a == QLatin1String("--out")) {
            // A value option as the last argument is an error rather than an empty value.
            if (i + 1 >= rest.size())
                return usage(QStringLiteral("%1 needs a value").arg(a));
            const QString value = rest.at(++i);
            if (a == QLatin1String("--out")) {
                cl.outDir = value;
                continue;
            }
            static const QStringList formats{QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("htm")};
            // Compared case-insensitively and stored lower-case: "PNG" becomes "png". A repeated
            // --format or --out keeps the last value.
            if (!formats.contains(value.toLower()))
                return usage(QStringLiteral("unknown format %1 (jpg, gif, png or htm)").arg(value));
            cl.deckFormat = value.toLower();
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else if (cl.deckPath.isEmpty()) {
            cl.deckPath = a;
        } else {
            return usage(QStringLiteral("unexpected argument %1").arg(a));
        }
    }
    if (cl.deckPath.isEmpty())
        return usage(QStringLiteral("a deck file is needed"));
    return cl;
}

// `publish PROJECT.nct [--dest DIR] [--yes] [--trust-host-key SHA256:...]`
CommandLine parsePublish(const QStringList& rest)
{
    CommandLine cl;
    cl.mode = CommandMode::Publish;
    auto usage = [&cl](const QString& why) {
        cl.mode = CommandMode::UsageError;
        cl.error = QStringLiteral("publish: ") + why;
        return cl;
    };
    for (int i = 1; i < rest.size(); ++i) {
        const QString& a = rest.at(i);
        if (a == QLatin1String("--dest")) {
            // The folder may not be an empty argument.
            if (i + 1 >= rest.size() || rest.at(i + 1).isEmpty())
                return usage(QStringLiteral("--dest needs a folder"));
            cl.publishDest = rest.at(++i);
        } else if (a == QLatin1String("--yes")) {
            cl.publishYes = true;
        } else if (a == QLatin1String("--trust-host-key")) {
            // The fingerprint must start with "SHA256:" and have at least one character after it
            // (size 8 or more). Each repetition adds one more trusted key.
            if (i + 1 >= rest.size() || !rest.at(i + 1).startsWith(QLatin1String("SHA256:")) || rest.at(i + 1).size() < 8)
                return usage(QStringLiteral("--trust-host-key needs a fingerprint as ssh shows it (SHA256:...)"));
            cl.publishTrustedHostKeys.append(rest.at(++i));
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else if (cl.projectPath.isEmpty()) {
            cl.projectPath = a;
        } else {
            return usage(QStringLiteral("unexpected argument %1").arg(a));
        }
    }
    if (cl.projectPath.isEmpty())
        return usage(QStringLiteral("a project file is needed"));
    return cl;
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine cl;
    QStringList rest;
    // Everything from the first such argument on is dropped: "a.nct -platform offscreen" leaves
    // just "a.nct".
    for (const QString& a : arguments) {
        // Options meant for Qt and its web engine are not ours to judge.
        if (a.startsWith(QLatin1String("--webEngineArgs")) || a == QLatin1String("-platform"))
            break;
        rest.append(a);
    }
    if (rest.isEmpty())
        return cl;
    const QString first = rest.first();
    // The flags count only as the first argument; "--version" later in the list takes no special
    // path.
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        cl.mode = CommandMode::Version;
        return cl;
    }
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        cl.mode = CommandMode::Help;
        return cl;
    }
    if (first == QLatin1String("info") || first == QLatin1String("preview")) {
        // Exactly one project follows; the message says whether it was missing or which extra
        // argument came.
        if (rest.size() != 2) {
            cl.mode = CommandMode::UsageError;
            cl.error = rest.size() < 2 ? QStringLiteral("%1: a project file is needed").arg(first)
                                       : QStringLiteral("Unexpected argument: %1").arg(rest.at(2));
            return cl;
        }
        cl.mode = first == QLatin1String("info") ? CommandMode::Info : CommandMode::Preview;
        cl.projectPath = rest.at(1);
        return cl;
    }
    if (first == QLatin1String("convert"))
        return parseConvert(rest);
    if (first == QLatin1String("make")) {
        // The word "make" is stripped; its options and errors come whole from ParseMakeArguments.
        const MakeArguments parsed = ParseMakeArguments(rest.mid(1));
        cl.mode = parsed.error.isEmpty() ? CommandMode::Make : CommandMode::UsageError;
        cl.error = parsed.error;
        cl.make = parsed.options;
        return cl;
    }
    if (first == QLatin1String("publish"))
        return parsePublish(rest);
    if (first == QLatin1String("sample")) {
        // The folder must be present, non-empty and not look like an option.
        if (rest.size() != 2 || rest.at(1).isEmpty() || rest.at(1).startsWith(QLatin1Char('-'))) {
            cl.mode = CommandMode::UsageError;
            cl.error = rest.size() > 2 ? QStringLiteral("sample: unexpected argument %1").arg(rest.at(2))
                                       : QStringLiteral("sample: a folder is needed");
            return cl;
        }
        cl.mode = CommandMode::Sample;
        cl.sampleDir = rest.at(1);
        return cl;
    }
    // An unknown first word that starts with '-' is an error; any other is the project path.
    if (first.startsWith(QLatin1Char('-'))) {
        cl.mode = CommandMode::UsageError;
        cl.error = QStringLiteral("Unknown option: %1").arg(first);
        return cl;
    }
    // The window takes at most one project.
    if (rest.size() > 1) {
        cl.mode = CommandMode::UsageError;
        cl.error = QStringLiteral("Unexpected argument: %1").arg(rest.at(1));
        return cl;
    }
    cl.projectPath = first;
    return cl;
}

QString UsageText()
{
    // %1 receives make's own usage lines, placed between convert and preview.
    return QStringLiteral(
        "Usage:\n"
        "  kalvio [PROJECT.nct]      start Kalvio (opens the project when given)\n"
        "  kalvio info PROJECT.nct   open the project without a window and print it as JSON\n"
        "  kalvio convert DECK [--format jpg|gif|png|htm] [--out DIR]\n"
        "                            convert a deck as an import does; print its slides as JSON\n"
        "%1"
        "  kalvio preview PROJECT.nct\n"
        "                            write the preview files; print the address the preview shows\n"
        "  kalvio publish PROJECT.nct [--dest DIR] [--yes] [--trust-host-key SHA256:...]\n"
        "                            publish with the project's settings (--dest: to that local folder;\n"
        "                            --trust-host-key: accept an SFTP server with that host key)\n"
        "  kalvio sample DIR         write the sample presentation project into DIR; print its path\n"
        "  kalvio --version          print the version\n"
        "  kalvio --help             print this help\n")
        .arg(MakeUsageText());
}

QString VersionText()
{
    // Built from the three version macros, e.g. "Kalvio 1.2.3".
    return QStringLiteral("Kalvio %1.%2.%3").arg(KALVIO_VERSION_MAJOR).arg(KALVIO_VERSION_MINOR).arg(KALVIO_VERSION_PATCH);
}

} // namespace kalvio
