/*
 * Reads and writes secrets through QtKeychain, turning its asynchronous jobs into blocking calls
 * with a time limit. Both methods build a job, attach a handler that copies the outcome into local
 * variables, and let a shared helper start it and spin a nested event loop until it finishes or
 * time runs out. After a time-out the handler must be disconnected before the method returns,
 * because the job lives on.
 */
#include "engine/secrets/KeychainSecretStore.h"

#include "model/common/Log.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace orvane {

namespace {

// Starts the job and waits for it. On time-out the job is left to finish on its own (it
// deletes itself), and its late answer reaches nothing: the receiver is gone by then.
bool runKeychainJob(QKeychain::Job* job, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(true);
    // A missing keychain then yields an error instead of a plain-text store.
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->start();
    // A job that finished inside start() has already called quit(), which a later exec() would not
    // see; entering the loop would then wait for the whole time-out.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(std::chrono::milliseconds timeout)
    : m_timeout(timeout)
{
}

std::expected<QByteArray, SecretStore::Failure> KeychainSecretStore::read(const QString& service, const QString& account)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    QByteArray data;
    QKeychain::Error error = QKeychain::OtherError;
    QString message;
    QObject::connect(job, &QKeychain::Job::finished, job, [&data, &error, &message](QKeychain::Job* done) {
        error = done->error();
        message = done->errorString();
        if (error == QKeychain::NoError)
            data = static_cast<QKeychain::ReadPasswordJob*>(done)->binaryData();
    });
    if (!runKeychainJob(job, m_timeout)) {
        // The job outlives this call; its answer must not write into this frame.
        QObject::disconnect(job, &QKeychain::Job::finished, job, nullptr);
        qCWarning(lcEngine, "keychain read of %s timed out", qPrintable(service));
        return std::unexpected(Failure::Unavailable);
    }
    // A stored empty value succeeds with empty bytes, so it stays distinct from NotFound.
    if (error == QKeychain::NoError)
        return data;
    if (error == QKeychain::EntryNotFound)
        return std::unexpected(Failure::NotFound);
    qCWarning(lcEngine, "keychain read of %s failed: %s", qPrintable(service), qPrintable(message));
    return std::unexpected(Failure::Unavailable);
}

bool KeychainSecretStore::write(const QString& service, const QString& account, const QByteArray& data)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setBinaryData(data);
    QKeychain::Error error = QKeychain::OtherError;
    QString message;
    QObject::connect(job, &QKeychain::Job::finished, job, [&error, &message](QKeychain::Job* done) {
        error = done->error();
        message = done->errorString();
    });
    if (!runKeychainJob(job, m_timeout)) {
        // The handler's error and message belong to this frame. The write itself is not cancelled,
        // so false here does not prove that nothing was stored.
        QObject::disconnect(job, &QKeychain::Job::finished, job, nullptr);
        qCWarning(lcEngine, "keychain write of %s timed out", qPrintable(service));
        return false;
    }
    if (error != QKeychain::NoError)
        qCWarning(lcEngine, "keychain write of %s failed: %s", qPrintable(service), qPrintable(message));
    return error == QKeychain::NoError;
}

} // namespace orvane
