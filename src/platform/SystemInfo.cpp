/*
 * Collects version strings for the about window. The linked libraries report theirs through their
 * own calls at once, while LibreOffice is found on the executable path and asked by running it.
 */
#include "platform/SystemInfo.h"

#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtGlobal>

#include <curl/curl.h>
#include <mpv/client.h>
#include <poppler/cpp/poppler-version.h>

namespace kalvio {

QList<SystemInfoLine> LinkedComponentVersions()
{
    // libmpv packs the major version in the high 16 bits and the minor in the low 16, so 0x20003
    // is shown as "2.3".
    const unsigned long mpv = mpv_client_api_version();
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    return {
        {QStringLiteral("Operating system"), QSysInfo::prettyProductName()},
        {QStringLiteral("Kernel"), QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion()},
        {QStringLiteral("Qt"), QStringLiteral("%1 (built with %2)").arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR))},
        {QStringLiteral("libmpv client API"), QStringLiteral("%1.%2").arg(mpv >> 16).arg(mpv & 0xffff)},
        {QStringLiteral("libcurl"), curl ? QString::fromLatin1(curl->version) : QStringLiteral("not found")},
        {QStringLiteral("poppler"), QString::fromStdString(poppler::version_string())},
    };
}

QString LibreOfficeVersion(int timeoutMs)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return QString();
    QProcess p;
    p.start(soffice, {QStringLiteral("--version")});
    // This is also false when the process fails to start. On a timeout the process is killed and
    // waited on briefly so it is reaped before QProcess is destroyed.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    // trimmed drops the trailing newline of the printed line.
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

} // namespace kalvio
