/*
 * Runs document conversions through LibreOffice, choosing among three routes under one mutex. The
 * routes are a shared per-user service reached through connectService, a helper process owned by
 * this object that keeps one LibreOffice running, and a fresh soffice --convert-to run per
 * request. convert tries them in that order and records an unusable route in m_sharedRefused or
 * m_noBridge so later calls skip it. prewarm starts the shared service or the helper on a
 * background thread. The destructor sets m_closing, joins that thread and stops the helper.
 */
#include "platform/LibreOfficeService.h"

#include "platform/ChildProcess.h"
#include "resources/DeckLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <unistd.h>

namespace kalvio {

namespace {

QString findOffice(const QString& configured)
{
    // A configured path is used only when it is executable, with no search of PATH; otherwise
    // soffice is preferred over libreoffice.
    if (!configured.isEmpty())
        return QFileInfo(configured).isExecutable() ? configured : QString();
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

LibreOfficeService::Result failure(const QString& why)
{
    LibreOfficeService::Result r;
    r.error = why;
    return r;
}

} // namespace

LibreOfficeService::LibreOfficeService()
    : LibreOfficeService(Options())
{
}

LibreOfficeService::LibreOfficeService(Options options)
    : m_options(std::move(options))
    , m_soffice(findOffice(m_options.soffice))
{
}

LibreOfficeService::~LibreOfficeService()
{
    // Set before joining so a prewarm still waiting for LibreOffice sees it as a cancel. The lock
    // is then taken so the helper is not stopped while a conversion is using it.
    m_closing.store(true);
    if (m_prewarm.joinable())
        m_prewarm.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    stopHelper();
}

void LibreOfficeService::prewarm()
{
    // At most one prewarm thread per object: once started, m_prewarm stays joinable until the
    // destructor, so later calls return at once.
    if (!available() || !m_options.keepRunning || m_prewarm.joinable())
        return;
    m_prewarm = std::thread([this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        Result r;
        const std::function<bool()> closing = [this] { return m_closing.load(); };
        if (!m_options.serviceFolder.isEmpty() && !m_sharedRefused) {
            // The shared service is found or started; a connection without a request is only that.
            bool unusable = false;
            const int fd = connectService(closing, r, unusable);
            if (fd >= 0)
                ::close(fd);
            // When the helper route is already known to be missing, the shared service is not
            // marked refused and is tried again on the next call.
            m_sharedRefused = unusable && !m_noBridge;
            if (!unusable)
                return;
        }
        if (!m_noBridge && !ensureHelper(closing, r))
            qCInfo(lcDeck) << "LibreOffice was not started ahead:" << r.error;
    });
}

bool LibreOfficeService::isWarm() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sharedWarm || (m_helper && m_helper->isStarted());
}

quint64 LibreOfficeService::memoryLimit() const
{
    // A zero limit in the options means the program-wide ConverterMemoryLimit applies.
    return m_options.memoryLimitBytes > 0 ? m_options.memoryLimitBytes : ConverterMemoryLimit();
}

// The limit is shown in whole MB by integer division: 1610612736 bytes reads as 1536 MB.
QString LibreOfficeService::stoppedWhileConverting() const
{
    // LibreOffice ends by itself when it reaches its memory limit (or a damaged file breaks it).
    return QStringLiteral("LibreOffice stopped while converting the file: the file may be damaged, or it may need more "
                          "than the %1 MB of memory a conversion may take.")
        .arg(memoryLimit() / (1024 * 1024));
}

QString LibreOfficeService::privateFolder()
{
    // Made on first use and kept for the object's life, holding the helper script, its log and the
    // profiles. A failed attempt is dropped so the next call tries again.
    if (!m_folder) {
        m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kalvio-office-XXXXXX"));
        if (!m_folder->isValid()) {
            m_folder.reset();
            return QString();
        }
    }
    return m_folder->path();
}

LibreOfficeService::Result LibreOfficeService::convert(const QString& input, const QString& output, const QString& filter,
                                                       bool allSlides, const std::function<bool()>& cancelled)
{
    if (!available())
        return failure(QStringLiteral("LibreOffice is not installed."));
    // LibreOffice may still be starting ahead of time; a cancel is heard while waiting for it.
    std::unique_lock<std::mutex> lock(m_mutex, std::defer_lock);
    // try_lock in 50 ms steps rather than lock, so a prewarm thread holding the mutex while
    // LibreOffice starts cannot make a cancel go unheard.
    while (!lock.try_lock()) {
        if (cancelled && cancelled()) {
            Result r;
            r.cancelled = true;
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Any earlier output is removed first, so a later check that the file exists sees only what
    // this conversion wrote.
    QFile::remove(output);
    if (m_options.keepRunning && !m_noBridge && !m_options.serviceFolder.isEmpty() && !m_sharedRefused) {
        bool unusable = false;
        const Result r = convertShared(input, output, filter, allSlides, cancelled, unusable);
        if (!unusable)
            return r;
        m_sharedRefused = !m_noBridge;
    }
    if (m_options.keepRunning && !m_noBridge)
        return convertWarm(input, output, filter, allSlides, cancelled);
    // The command-line route carries the hidden-slides option as a JSON filter option appended
    // after the filter name.
    QString once = filter;
    if (allSlides)
        once += QStringLiteral(":{\"ExportHiddenSlides\":{\"type\":\"boolean\",\"value\":\"true\"}}");
    return convertOnce(input, output, once, cancelled);
}

bool LibreOfficeService::ensureHelper(const std::function<bool()>& cancelled, Result& failed)
{
    if (m_helper && m_helper->isStarted())
        return true;
    const QString folder = privateFolder();
    if (folder.isEmpty()) {
        failed = failure(QStringLiteral("No private folder for LibreOffice could be made in %1.").arg(QDir::tempPath()));
        return false;
    }
    const QString script = folder + QStringLiteral("/office.py");
    if (!QFileInfo::exists(script)) {
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly) || f.write(helperScript()) < 0) {
            failed = failure(QStringLiteral("The LibreOffice helper could not be written."));
            return false;
        }
    }
    const QString profile = QUrl::fromLocalFile(folder + QStringLiteral("/profile")).toString(QUrl::FullyEncoded);
    // The process id plus 64 random bits in hex keep the pipe name distinct for each helper.
    const QString pipe = QStringLiteral("kalvio-%1-%2").arg(::getpid()).arg(QRandomGenerator::system()->generate64(), 0, 16);
    m_helper = std::make_unique<ChildProcess>();
    ChildProcess::Options options;
    options.talk = true;
    options.errorFile = folder + QStringLiteral("/helper.log");
    // The helper and the LibreOffice it starts each get the limit.
    options.addressSpaceBytes = memoryLimit();
    QString why;
    // -I runs Python in isolated mode, ignoring user site packages and Python environment
    // variables.
    if (!m_helper->start(m_options.python, {QStringLiteral("-I"), script, m_soffice, profile, pipe}, options, &why)) {
        // Without Debian's Python every conversion starts LibreOffice itself.
        m_helper.reset();
        m_noBridge = true;
        qCInfo(lcDeck) << "no UNO helper:" << why;
        return false;
    }
    QByteArray line;
    const ChildProcess::Wait w = m_helper->readLine(line, m_options.startLimitMs, cancelled);
    const QJsonObject answer = QJsonDocument::fromJson(line).object();
    // The first line must be a JSON object with ready set to true. Anything else, including a
    // timeout or a cancel, leads to the kill below.
    if (w == ChildProcess::Wait::Done && answer.value(QStringLiteral("ready")).toBool())
        return true;
    // A helper that did not get ready is not asked politely: it may be stuck waiting for LibreOffice.
    m_helper->kill();
    m_helper.reset();
    // Only a missing uno module closes the helper route for good; a timeout or a start error
    // leaves it open for the next call.
    if (answer.value(QStringLiteral("noUno")).toBool()) {
        m_noBridge = true;
        qCInfo(lcDeck) << "python3-uno is missing; LibreOffice starts for every conversion";
        return false;
    }
    if (w == ChildProcess::Wait::Cancelled)
        failed.cancelled = true;
    else if (w == ChildProcess::Wait::TimedOut)
        failed.error = QStringLiteral("LibreOffice did not start within %1 seconds.").arg(m_options.startLimitMs / 1000);
    else
        failed.error = QStringLiteral("LibreOffice could not be started: %1").arg(answer.value(QStringLiteral("error")).toString());
    return false;
}

void LibreOfficeService::stopHelper()
{
    if (!m_helper)
        return;
    // Closing its input asks the helper to end LibreOffice properly; then the group goes (its
    // profile is thrown away, so nothing is lost when it has to be stopped).
    m_helper->closeInput();
    m_helper->waitForExit(3000, {});
    m_helper->kill();
    m_helper.reset();
}

LibreOfficeService::Result LibreOfficeService::convertWarm(const QString& input, const QString& output, const QString& filter,
                                                           bool allSlides, const std::function<bool()>& cancelled)
{
    Result started;
    if (!ensureHelper(cancelled, started)) {
        // Falls back to a one-off run only when the helper route has just been found missing and
        // the start was not cancelled. Any other start failure is returned as it is.
        if (m_noBridge && !started.cancelled) {
            QString once = filter;
            if (allSlides)
                once += QStringLiteral(":{\"ExportHiddenSlides\":{\"type\":\"boolean\",\"value\":\"true\"}}");
            return convertOnce(input, output, once, cancelled);
        }
        return started;
    }
    const QJsonObject request{{QStringLiteral("input"), input},
                              {QStringLiteral("output"), output},
                              {QStringLiteral("filter"), filter},
                              {QStringLiteral("allSlides"), allSlides}};
    // One compact JSON object per line, the framing the helper reads with its loop over stdin.
    if (!m_helper->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n')) {
        stopHelper();
        return failure(QStringLiteral("LibreOffice stopped before it could convert the file."));
    }
    QByteArray line;
    const ChildProcess::Wait w = m_helper->readLine(line, m_options.convertLimitMs, cancelled);
    if (w != ChildProcess::Wait::Done) {
        // A LibreOffice that does not answer is ended; the next request starts a new one.
        m_helper->kill();
        m_helper.reset();
        Result r;
        if (w == ChildProcess::Wait::Cancelled)
            r.cancelled = true;
        else if (w == ChildProcess::Wait::TimedOut)
            r.error = QStringLiteral("LibreOffice did not finish within %1 seconds.").arg(m_options.convertLimitMs / 1000);
        else
            r.error = stoppedWhileConverting();
        return r;
    }
    const QJsonObject answer = QJsonDocument::fromJson(line).object();
    // ended means LibreOffice is gone although the helper answered, so the helper is stopped and
    // the next request starts both afresh.
    if (answer.value(QStringLiteral("ended")).toBool()) {
        stopHelper();
        return failure(stoppedWhileConverting());
    }
    if (!answer.value(QStringLiteral("ok")).toBool())
        return failure(answer.value(QStringLiteral("error")).toString(QStringLiteral("LibreOffice could not convert the file.")));
    if (!QFileInfo(output).isFile())
        return failure(QStringLiteral("LibreOffice wrote no file."));
    Result ok;
    ok.ok = true;
    return ok;
}

LibreOfficeService::Result LibreOfficeService::convertOnce(const QString& input, const QString& output, const QString& filter,
                                                           const std::function<bool()>& cancelled)
{
    const QString folder = privateFolder();
    // Each run gets its own scratch folder inside the private one, holding its profile and output,
    // and removed when scratch goes out of scope.
    QTemporaryDir scratch(folder + QStringLiteral("/run-XXXXXX"));
    if (folder.isEmpty() || !scratch.isValid())
        return failure(QStringLiteral("No private folder for LibreOffice could be made in %1.").arg(QDir::tempPath()));
    // A fresh profile for this run alone.
    const QString profile = QUrl::fromLocalFile(scratch.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded);
    // The output's suffix names the target of --convert-to, and LibreOffice writes
    // inputbase.suffix into --outdir. For example, slides.pptx to out.pdf with filter F gives
    // pdf:F and scratch/slides.pdf.
    const QString suffix = QFileInfo(output).suffix();
    const QStringList args{QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--norestore"),
                           QStringLiteral("--nologo"), QStringLiteral("--nodefault"), QStringLiteral("--nofirststartwizard"),
                           QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--convert-to"),
                           suffix + QLatin1Char(':') + filter, QStringLiteral("--outdir"), scratch.path(),
                           QFileInfo(input).absoluteFilePath()};
    QString why;
    bool wasCancelled = false;
    int code = 0;
    // One time limit covers start and conversion together, since this run does both.
    if (!RunProgram(m_soffice, args, m_options.startLimitMs + m_options.convertLimitMs, cancelled, &why, &wasCancelled,
                    memoryLimit(), &code)) {
        // A LibreOffice ended by a signal (its memory limit reached, or broken by the file); the
        // launcher passes a signal on as a status above 128.
        Result r = failure(code < 0 || code > 128 ? stoppedWhileConverting()
                               : QStringLiteral("LibreOffice could not convert the file: %1").arg(why));
        r.cancelled = wasCancelled;
        return r;
    }
    // LibreOffice names its output after the input and ends well even when it could not load it.
    const QString made = scratch.filePath(QFileInfo(input).completeBaseName() + QLatin1Char('.') + suffix);
    if (!QFileInfo(made).isFile())
        return failure(QStringLiteral("LibreOffice could not open the file"));
    // rename can fail across file systems, so a copy is tried next.
    if (!QFile::rename(made, output) && !QFile::copy(made, output))
        return failure(QStringLiteral("The converted file could not be written to %1.").arg(output));
    Result ok;
    ok.ok = true;
    return ok;
}

} // namespace kalvio
