#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QTemporaryDir;

namespace kalvio {

class ChildProcess;

// LibreOffice for the deck backend: converts a document into another format (presentation to
// .pptx, presentation to PDF). It keeps one headless LibreOffice running on a private pipe with a
// private user profile (so no two programs ever share one), driven by Debian's Python UNO bridge;
// without python3-uno every conversion starts LibreOffice once. Every wait is limited: a
// LibreOffice that does not answer in time is stopped and started again for the next request.
// Thread-safe: requests are served one at a time.
class LibreOfficeService {
public:
    struct Options {
        QString soffice;        // "" finds soffice (or libreoffice) on the PATH
        QString python = QStringLiteral("/usr/bin/python3");
        bool keepRunning = true; // false: one LibreOffice run per conversion
        int startLimitMs = 180000;
        int convertLimitMs = 300000;
        // The address space each LibreOffice process may take; 0 sizes it from the machine.
        quint64 memoryLimitBytes = 0;
        // The folder of the per-user service (userServiceFolder()) that the window and every
        // command share; "" keeps a LibreOffice of this program's own.
        QString serviceFolder;
        // The service ends after this long without a request.
        int idleSeconds = 300;
    };

    struct Result {
        bool ok = false;
        QString error; // why it failed, for the author
        bool cancelled = false;
    };

    LibreOfficeService();
    explicit LibreOfficeService(Options options);
    ~LibreOfficeService(); // ends LibreOffice and removes the profile

    // Whether LibreOffice is installed.
    bool available() const { return !m_soffice.isEmpty(); }
    // Starts LibreOffice in the background so that the first conversion finds it ready.
    void prewarm();

    // Converts `input` into `output` with a LibreOffice export filter ("impress_pdf_Export",
    // "Impress MS PowerPoint 2007 XML"). `allSlides` also exports slides hidden in the slide show
    // (PDF). Blocks until done, failed, timed out or cancelled.
    Result convert(const QString& input, const QString& output, const QString& filter, bool allSlides,
                   const std::function<bool()>& cancelled);

    // Whether conversions go to a LibreOffice kept running (after the first request).
    bool isWarm() const;

    // "kalvio-office" in the user's private runtime folder ($XDG_RUNTIME_DIR); "" without one.
    static QString userServiceFolder();
    // The process of the shared service that served the last request (0 before any).
    qint64 servicePid() const;

    static const char* helperScript();

private:
    Result convertWarm(const QString& input, const QString& output, const QString& filter, bool allSlides,
                       const std::function<bool()>& cancelled);
    Result convertOnce(const QString& input, const QString& output, const QString& filter,
                       const std::function<bool()>& cancelled);
    bool ensureHelper(const std::function<bool()>& cancelled, Result& failure);
    // The shared service; `unusable` is set when it cannot be used at all (a folder or socket
    // that is not the user's own, no UNO bridge), so that a LibreOffice of our own serves instead.
    Result convertShared(const QString& input, const QString& output, const QString& filter, bool allSlides,
                         const std::function<bool()>& cancelled, bool& unusable);
    int connectService(const std::function<bool()>& cancelled, Result& failed, bool& unusable);
    bool startService(const QString& folder, const std::function<bool()>& cancelled, Result& failed);
    void stopHelper();
    QString privateFolder();
    quint64 memoryLimit() const;
    QString stoppedWhileConverting() const;

    Options m_options;
    QString m_soffice;
    mutable std::mutex m_mutex;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ChildProcess> m_helper;
    bool m_noBridge = false; // python3-uno missing: one run per conversion
    bool m_sharedWarm = false;
    bool m_sharedRefused = false; // the service's folder is not safe: a LibreOffice of our own serves
    qint64 m_servicePid = 0;
    std::thread m_prewarm;
    std::atomic<bool> m_closing{false};
};

} // namespace kalvio
