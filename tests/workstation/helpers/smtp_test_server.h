/*
 * Gives tests a certificate authority and server certificates by running the openssl program in a
 * folder, and an SMTP server that runs as a python3 helper script whose results the tests read
 * back from files. TestAuthority writes its CA key and certificate in the constructor, and
 * serverCertificate signs with them, so the constructor's files must exist first. SmtpTestServer
 * starts the script with a temporary output folder and takes the listening port from the first
 * line the script prints. It then counts and parses the connection and message files the script
 * leaves in that folder. The openssl helper reports each failing run to the current test without
 * stopping it.
 */
#pragma once
// A real SMTP server on loopback for the tests (python3-aiosmtpd), and the certificates of a test
// certificate authority made with the openssl program.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace testing_kavio {

// Runs openssl with the arguments in the folder; fails the test when it fails.
inline bool openssl(const QString &folder, const QStringList &arguments)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("openssl"), arguments);
    // The 60-second wait leaves room for key generation. A timeout and a non-zero exit code both
    // count as failure.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        // ADD_FAILURE marks the test failed but lets it run on, so later steps still execute with
        // whatever files openssl did produce; the error output of openssl goes into the failure
        // message.
        ADD_FAILURE() << "openssl " << arguments.join(u' ').toStdString() << ": " << p.readAllStandardError().constData();
        return false;
    }
    return true;
}

// A certificate authority "<name>-ca.pem" and, signed by it, server certificates "<name>-<host>.pem"
// with their keys, in one folder.
class TestAuthority {
public:
    TestAuthority(const QString &folder, const QString &name) : m_folder(folder), m_name(name)
    {
        // Self-signed P-256 certificate valid for two days, with an unencrypted key (-nodes),
        // marked as a CA with certificate-signing usage so it can sign the server certificates
        // made below.
        openssl(folder, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                         "-keyout", name + "-ca.key", "-out", name + "-ca.pem", "-days", "2", "-subj",
                         "/CN=" + name + " test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                         "keyUsage=critical,keyCertSign,cRLSign"});
    }
    // Absolute path of the CA certificate the constructor wrote, for a client that has to trust
    // the server certificates.
    QString caFile() const { return m_folder + u'/' + m_name + QStringLiteral("-ca.pem"); }
    // A server certificate for the DNS name and the address; returns {certificate, key}.
    QPair<QString, QString> serverCertificate(const QString &dnsName, const QString &ip)
    {
        const QString base = m_name + u'-' + dnsName;
        // The extension file carries the subject alternative names, and a client checking the host
        // compares against these DNS and IP entries. Calling twice with the same DNS name
        // overwrites the earlier files.
        QFile ext(m_folder + u'/' + base + QStringLiteral(".ext"));
        if (ext.open(QIODevice::WriteOnly))
            ext.write(("subjectAltName=DNS:" + dnsName + ",IP:" + ip +
                       "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
                          .toUtf8());
        ext.close();
        // A fresh key and signing request on each call, with the DNS name as common name.
        openssl(m_folder, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                           base + ".key", "-out", base + ".csr", "-subj", "/CN=" + dnsName});
        // -CAcreateserial creates the serial file beside the CA on first use, and later signings
        // reuse it.
        openssl(m_folder, {"x509", "-req", "-in", base + ".csr", "-CA", m_name + "-ca.pem", "-CAkey",
                           m_name + "-ca.key", "-CAcreateserial", "-out", base + ".pem", "-days", "2", "-extfile",
                           base + ".ext"});
        // The paths are returned whatever openssl did; any failure is already recorded in the
        // test.
        return {m_folder + u'/' + base + QStringLiteral(".pem"), m_folder + u'/' + base + QStringLiteral(".key")};
    }

private:
    QString m_folder;
    QString m_name;
};

// One message as the server received it.
struct ReceivedMail {
    QString from;
    QStringList to;
    // Read from the JSON "tls" key; false when the key is absent.
    bool tls = false;
    // Empty when the JSON holds no login.
    QString login;
    // The raw bytes of the matching .eml file.
    QByteArray data;
};

// Owns one helper process for its lifetime. m_out is declared before m_process, so the folder
// exists when the constructor passes its path and is removed only after the process member is
// destroyed.
class SmtpTestServer {
public:
    // Extra options of smtp_server.py: {"--tls", cert, key}, {"--auth", login, password}.
    explicit SmtpTestServer(const QStringList &options = {})
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        QStringList{helperPath(QStringLiteral("smtp_server.py")), QStringLiteral("--out"), m_out.path()} +
                            options);
        // Waits up to 30 s for the first output line in 100 ms steps, and stops early if the
        // script exits.
        QDeadlineTimer deadline(30000);
        while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(100);
        // The first line must be the port. toInt gives 0 for empty or non-numeric text, which is
        // reported as a failed start, and port() then returns 0.
        m_port = m_process.readLine().trimmed().toInt();
        if (m_port <= 0)
            ADD_FAILURE() << "the SMTP test server did not start: " << m_process.readAllStandardError().constData();
    }
    ~SmtpTestServer()
    {
        // Asks the process to end first and kills it only if it has not finished after 5 s.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    int port() const { return m_port; }
    QString portText() const { return QString::number(m_port); }

    int connections() const
    {
        // Counts the files named connection-*, and unlike message() it does not wait, so it
        // reflects only what the script has written so far.
        return int(QDir(m_out.path()).entryList({QStringLiteral("connection-*")}, QDir::Files).size());
    }
    int messages() const
    {
        return int(QDir(m_out.path()).entryList({QStringLiteral("message-*.json")}, QDir::Files).size());
    }
    // Message n (from 1), waiting for it up to a deadline.
    ReceivedMail message(int n) const
    {
        // n counts from 1, as in the file names the script writes.
        const QString json = m_out.filePath(QStringLiteral("message-%1.json").arg(n));
        QDeadlineTimer deadline(10000);
        // Polls every 20 ms for up to 10 s because delivery happens in the other process. The
        // .json file is the signal, and the .eml file is opened next to it.
        while (!QFile::exists(json) && !deadline.hasExpired())
            QThread::msleep(20);
        ReceivedMail mail;
        QFile info(json);
        QFile data(m_out.filePath(QStringLiteral("message-%1.eml").arg(n)));
        // If either file is missing, the test fails and an empty ReceivedMail is returned.
        if (!info.open(QIODevice::ReadOnly) || !data.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no message " << n;
            return mail;
        }
        // Text that is not valid JSON gives an empty object, so every field stays at its default.
        const QJsonObject o = QJsonDocument::fromJson(info.readAll()).object();
        mail.from = o.value(QStringLiteral("from")).toString();
        for (const auto &to : o.value(QStringLiteral("to")).toArray())
            mail.to << to.toString();
        mail.tls = o.value(QStringLiteral("tls")).toBool();
        mail.login = o.value(QStringLiteral("login")).toString();
        mail.data = data.readAll();
        return mail;
    }

private:
    QTemporaryDir m_out;
    QProcess m_process;
    int m_port = 0;
};

} // namespace testing_kavio
