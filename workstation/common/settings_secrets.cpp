/*
 * Implements the secret store twice. One version uses the system keychain through QtKeychain,
 * running each call's job to its end in a local event loop. The other keeps values in memory, and
 * its failing flag makes every call report failure. In the keychain store a missing entry counts
 * as a successful read of an empty value, and as a successful removal.
 */
#include "workstation/common/settings_secrets.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace workstation {

namespace {
// Runs a keychain job to its end; the job's error, or NoError.
QKeychain::Error runJob(QKeychain::Job &job)
{
    // The job lives on the caller's stack, so it must not delete itself. With the insecure
    // fallback off, a keychain that cannot be reached is reported as an error.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // User input is excluded while waiting, so clicks cannot reach the windows in the middle of a
    // keychain call.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error();
}
} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

SecretStore::Read KeychainSecretStore::read(const QString &name)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(name);
    const QKeychain::Error error = runJob(job);
    if (error == QKeychain::EntryNotFound)
        return {true, QString()};
    if (error != QKeychain::NoError)
        return {false, QString()};
    return {true, job.textData()};
}

bool KeychainSecretStore::write(const QString &name, const QString &value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(name);
    job.setTextData(value);
    return runJob(job) == QKeychain::NoError;
}

bool KeychainSecretStore::remove(const QString &name)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(name);
    const QKeychain::Error error = runJob(job);
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

SecretStore::Read MemorySecretStore::read(const QString &name)
{
    if (failing)
        return {false, QString()};
    return {true, values.value(name)};
}

bool MemorySecretStore::write(const QString &name, const QString &value)
{
    if (failing)
        return false;
    values.insert(name, value);
    return true;
}

bool MemorySecretStore::remove(const QString &name)
{
    if (failing)
        return false;
    values.remove(name);
    return true;
}

} // namespace workstation
