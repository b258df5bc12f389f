#pragma once
#include <QHash>
#include <QString>

namespace workstation {

// The system's secret store, for the secrets a program needs to log in to a server (the SMTP
// password). Never the settings file.
class SecretStore {
public:
    struct Read {
        bool ok = false; // false when the store could not be asked
        QString value;   // empty when nothing is stored
    };
    virtual ~SecretStore() = default;
    virtual Read read(const QString &name) = 0;
    virtual bool write(const QString &name, const QString &value) = 0;
    virtual bool remove(const QString &name) = 0;
};

// The desktop's secret service through QtKeychain; one entry per name under the service.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Kavio 20xx"));
    Read read(const QString &name) override;
    bool write(const QString &name, const QString &value) override;
    bool remove(const QString &name) override;

private:
    QString m_service;
};

// Secrets kept in memory (tests); `failing` makes every call fail as a missing service would.
class MemorySecretStore : public SecretStore {
public:
    Read read(const QString &name) override;
    bool write(const QString &name, const QString &value) override;
    bool remove(const QString &name) override;

    QHash<QString, QString> values;
    bool failing = false;
};

} // namespace workstation
