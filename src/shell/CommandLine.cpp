#include "shell/CommandLine.h"

namespace kalvio {

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine cl;
    QStringList rest;
    for (const QString& a : arguments) {
        // Options meant for Qt and its web engine are not ours to judge.
        if (a.startsWith(QLatin1String("--webEngineArgs")) || a == QLatin1String("-platform"))
            break;
        rest.append(a);
    }
    if (rest.isEmpty())
        return cl;
    const QString first = rest.first();
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        cl.mode = CommandMode::Version;
        return cl;
    }
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        cl.mode = CommandMode::Help;
        return cl;
    }
    if (first == QLatin1String("info")) {
        if (rest.size() != 2) {
            cl.mode = CommandMode::UsageError;
            cl.error = rest.size() < 2 ? QStringLiteral("info: a project file is needed")
                                       : QStringLiteral("Unexpected argument: %1").arg(rest.at(2));
            return cl;
        }
        cl.mode = CommandMode::Info;
        cl.projectPath = rest.at(1);
        return cl;
    }
    if (first.startsWith(QLatin1Char('-'))) {
        cl.mode = CommandMode::UsageError;
        cl.error = QStringLiteral("Unknown option: %1").arg(first);
        return cl;
    }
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
    return QStringLiteral(
        "Usage:\n"
        "  kalvio [PROJECT.nct]      start Kalvio (opens the project when given)\n"
        "  kalvio info PROJECT.nct   open the project without a window and print it as JSON\n"
        "  kalvio --version          print the version\n"
        "  kalvio --help             print this help\n");
}

QString VersionText()
{
    return QStringLiteral("Kalvio %1.%2.%3").arg(KALVIO_VERSION_MAJOR).arg(KALVIO_VERSION_MINOR).arg(KALVIO_VERSION_PATCH);
}

} // namespace kalvio
