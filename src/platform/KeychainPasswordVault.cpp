/*
 * Turns QtKeychain's asynchronous read and write jobs into the synchronous PasswordVault calls.
 * Each call creates a job for the service name and runs it in a nested event loop bounded by the
 * timeout. QtKeychain's error codes are then mapped to vault statuses. A keyring that gives no
 * answer in time is reported as NoService, the same as having no keyring.
 */
#include "platform/KeychainPasswordVault.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace kalvio {

namespace {

// A missing backend and an unimplemented operation both mean no keyring can be used; every other
// error is a plain failure.
PasswordVault::Status statusOf(QKeychain::Error code)
{
    switch (code) {
    case QKeychain::NoError: return PasswordVault::Status::Ok;
    case QKeychain::EntryNotFound: return PasswordVault::Status::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented: return PasswordVault::Status::NoService;
    default: return PasswordVault::Status::Failed;
    }
}

// Runs a job to its end; false when the keyring did not answer in time.
bool runJob(QKeychain::Job& job, int timeoutMs)
{
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job.start();
    // A job that finished inside start() has already set done, so the loop is entered only when
    // the answer is still pending. Then either finished or the timer ends it.
    if (!done)
        loop.exec();
    return done;
}

} // namespace

KeychainPasswordVault::KeychainPasswordVault(QString service, int timeoutMs)
    : m_service(std::move(service))
    , m_timeoutMs(timeoutMs)
{
}

PasswordVault::Status KeychainPasswordVault::store(const QString& key, const QString& password, QString* error)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    // Auto-delete is off so the job's error and data can still be read after finished; it is
    // switched back on only for a job still running.
    job->setAutoDelete(false);
    // Never fall back to a plain-text file: that is what the keyring is there to avoid.
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(password);
    const bool done = runJob(*job, m_timeoutMs);
    Status status = done ? statusOf(job->error()) : Status::NoService;
    if (error)
        *error = done ? job->errorString() : QStringLiteral("The keyring did not answer.");
    // A job that did not finish deletes itself when it does.
    if (done)
        delete job;
    else
        job->setAutoDelete(true);
    return status;
}

PasswordVault::Status KeychainPasswordVault::lookup(const QString& key, QString& password, QString* error)
{
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    const bool done = runJob(*job, m_timeoutMs);
    const Status status = done ? statusOf(job->error()) : Status::NoService;
    if (status == Status::Ok)
        password = job->textData();
    if (error)
        *error = done ? job->errorString() : QStringLiteral("The keyring did not answer.");
    if (done)
        delete job;
    else
        job->setAutoDelete(true);
    return status;
}

} // namespace kalvio
