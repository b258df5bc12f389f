/*
 * Sends one mail message over SMTP through libcurl and turns each failure into a French `Error`.
 * `sendMail` first checks the host and port. It then builds an smtps URL for port 465 (TLS from
 * the start) or an smtp URL otherwise (STARTTLS), and feeds the message body to curl through
 * `readChunk`. Three process-wide values, each set by its own setter, change how it works: the CA
 * file given to curl, the connect-to rule and a fixed answer for `internetConnected`.
 * `isLoopbackHost` and `isLocalNetworkHost` judge hosts by their text alone, and
 * `plainLinkAllowed` uses the first to decide whether encryption may be optional.
 */
#include "smtp.h"

#include <QHostAddress>
#include <QNetworkInformation>
#include <QRegularExpression>
#include <curl/curl.h>
#include <mutex>

#include "platform/store/errors.h"

namespace platform {

namespace {

// Function-local statics, built on first use. While this text is empty, no CA file is passed to
// curl and curl's own default applies.
QString &extraCaFile()
{
    static QString path;
    return path;
}

// A curl CONNECT_TO rule, or empty for none.
QByteArray &connectToRule()
{
    static QByteArray rule;
    return rule;
}

// Empty means `internetConnected` asks the system's real reachability.
std::optional<bool> &fixedInternetState()
{
    static std::optional<bool> state;
    return state;
}

// A host name or an address, and nothing that could change what the server URL says.
bool validHost(const QString &host)
{
    // Dot-separated labels of letters, digits and hyphens, no label starting or ending with a
    // hyphen, with an optional trailing dot. No '/', '@', ':' or space can reach the URL this way:
    // "mail.example.fr" passes, "a@b:25" does not. Address literals, IPv6 included, pass through
    // `QHostAddress`.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
                                                        "(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*\\.?$"));
    return !QHostAddress(host).isNull() || name.match(host).hasMatch();
}

// The read position in the message. `data` points into the request, which outlives
// `curl_easy_perform`.
struct Upload {
    const QByteArray *data;
    qsizetype offset = 0;
};

// Copies at most size*count bytes from the current offset. Returning 0 tells curl the upload is
// over: a 100-byte message read through a 64-byte buffer gives 64, then 36, then 0.
size_t readChunk(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const qsizetype left = upload->data->size() - upload->offset;
    const qsizetype n = std::min<qsizetype>(left, qsizetype(size * count));
    memcpy(buffer, upload->data->constData() + upload->offset, size_t(n));
    upload->offset += n;
    return size_t(n);
}

QString serverName(const SmtpRequest &r)
{
    return r.host + u':' + QString::number(r.port);
}

// The French text of a failure, with the library's own detail.
QString failureText(CURLcode code, const QString &detail, const SmtpRequest &r)
{
    const QString server = serverName(r);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Le serveur de messagerie « %1 » est introuvable").arg(r.host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Le serveur de messagerie %1 refuse la connexion").arg(server);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Le serveur de messagerie %1 ne répond pas").arg(server);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Le serveur de messagerie %1 ne propose pas de connexion chiffrée : "
                              "rien n'a été envoyé")
            .arg(server);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return QStringLiteral("Le certificat du serveur de messagerie %1 n'est pas reconnu (%2) : "
                              "rien n'a été envoyé")
            .arg(server, detail);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("La connexion chiffrée au serveur de messagerie %1 a échoué (%2)").arg(server, detail);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Le serveur de messagerie %1 a refusé l'identifiant ou le mot de passe").arg(server);
    default:
        break;
    }
    // Recipient and sender refusals are recognised only by the prefix of curl's error text.
    if (detail.startsWith(QLatin1String("RCPT failed")))
        return QStringLiteral("Le serveur de messagerie %1 a refusé le destinataire %2 (%3)")
            .arg(server, r.recipients.join(QStringLiteral(", ")), detail);
    if (detail.startsWith(QLatin1String("MAIL failed")))
        return QStringLiteral("Le serveur de messagerie %1 a refusé l'expéditeur %2 (%3)").arg(server, r.from, detail);
    return QStringLiteral("Échec de l'envoi du message par le serveur de messagerie %1 (%2)").arg(server, detail);
}

} // namespace

// Names are never resolved: only "localhost" or a name under ".localhost" counts, in any case.
bool isLoopbackHost(const QString &host)
{
    const QHostAddress address(host);
    if (!address.isNull())
        return address.isLoopback();
    const QString h = host.toLower();
    return h == QLatin1String("localhost") || h.endsWith(QLatin1String(".localhost"));
}

// Address literals count when in a private IPv4 range, or when link-local, site-local or
// unique-local. A name counts when it is a single label (no dot) or ends in one of the local
// suffixes.
bool isLocalNetworkHost(const QString &host)
{
    if (isLoopbackHost(host))
        return true;
    const QHostAddress address(host);
    if (!address.isNull()) {
        for (const char *subnet : {"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16"})
            if (address.isInSubnet(QHostAddress::parseSubnet(QLatin1String(subnet))))
                return true;
        return address.isLinkLocal() || address.isSiteLocal() || address.isUniqueLocalUnicast();
    }
    const QString h = host.toLower();
    if (!h.contains(u'.'))
        return true;
    for (const char *suffix : {".local", ".lan", ".home.arpa", ".internal"})
        if (h.endsWith(QLatin1String(suffix)))
            return true;
    return false;
}

// A link without encryption is allowed only to a loopback host, or when the request allows it and
// carries no login, so a password is never sent in clear to any other host.
bool plainLinkAllowed(const SmtpRequest &r)
{
    return isLoopbackHost(r.host) || (r.allowPlain && r.login.isEmpty());
}

void setExtraCaFile(const QString &path)
{
    extraCaFile() = path;
}

// The network backend is loaded on the first call. With no backend, or an Unknown state, the
// answer is yes, so only Disconnected, Local or Site reads as offline.
bool internetConnected()
{
    if (fixedInternetState())
        return *fixedInternetState();
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return true;
    using R = QNetworkInformation::Reachability;
    const R state = info->reachability();
    return state == R::Online || state == R::Unknown;
}

void setInternetConnectedForTests(std::optional<bool> connected)
{
    fixedInternetState() = connected;
}

void setConnectPortForTests(int port, int actualPort)
{
    // For example, (25, 2525) gives ":25::2525": connections to any host on port 25 go to port
    // 2525 of that same host. A port of 0 or less clears the rule.
    connectToRule() = port > 0 ? ':' + QByteArray::number(port) + "::" + QByteArray::number(actualPort) : QByteArray();
}

void sendMail(const SmtpRequest &r)
{
    if (!validHost(r.host))
        throw Error(QStringLiteral("Le nom du serveur de messagerie « %1 » n'est pas valide").arg(r.host));
    if (r.port < 1 || r.port > 65535)
        throw Error(QStringLiteral("Le port du serveur de messagerie %1 n'est pas valide").arg(r.port));
    static std::once_flag once;
    // `curl_global_init` is not thread-safe, so it runs once per process.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    CURL *curl = curl_easy_init();
    if (!curl)
        throw Error(QStringLiteral("Échec de l'envoi du message : la bibliothèque de messagerie ne répond pas"));
    // 465 means TLS from the first byte; any other port negotiates STARTTLS.
    const bool implicitTls = r.port == 465;
    // An IPv6 literal needs brackets in the URL, or its colons would read as the port.
    const QString hostPart
        = QHostAddress(r.host).protocol() == QAbstractSocket::IPv6Protocol ? u'[' + r.host + u']' : r.host;
    const QByteArray url
        = (QLatin1String(implicitTls ? "smtps://" : "smtp://") + hostPart + u':' + QString::number(r.port)).toUtf8();
    const QByteArray from = ('<' + r.from + '>').toUtf8();
    const QByteArray login = r.login.toUtf8();
    const QByteArray password = r.password.toUtf8();
    const QByteArray caFile = extraCaFile().toLocal8Bit();
    curl_slist *recipients = nullptr;
    for (const QString &to : r.recipients)
        recipients = curl_slist_append(recipients, ('<' + to + '>').toUtf8().constData());
    curl_slist *connectTo = nullptr;
    if (!connectToRule().isEmpty())
        connectTo = curl_slist_append(connectTo, connectToRule().constData());
    // curl writes its detail here. It stays empty when curl has none, and `curl_easy_strerror` is
    // used instead.
    char errors[CURL_ERROR_SIZE] = {};
    Upload upload{&r.message};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A transfer slower than 1 byte per second for 60 s is abandoned as CURLE_OPERATION_TIMEDOUT
    // ("ne répond pas").
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // With CURLUSESSL_ALL, a server that offers no encryption fails with CURLE_USE_SSL_FAILED
    // before the message is sent. CURLUSESSL_TRY falls back to plain text only where
    // `plainLinkAllowed` agrees.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     long(plainLinkAllowed(r) && !implicitTls ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    if (connectTo)
        curl_easy_setopt(curl, CURLOPT_CONNECT_TO, connectTo);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    if (!r.login.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, login.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(r.message.size()));

    const CURLcode code = curl_easy_perform(curl);
    // The lists and the handle are freed before any throw, so a failed send leaves nothing behind.
    curl_slist_free_all(recipients);
    curl_slist_free_all(connectTo);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        const QString detail = errors[0] ? QString::fromUtf8(errors) : QString::fromUtf8(curl_easy_strerror(code));
        throw Error(failureText(code, detail, r));
    }
}

} // namespace platform
