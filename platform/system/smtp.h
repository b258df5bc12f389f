#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Sending one e-mail through an SMTP server (libcurl), and what the programs know of the network.
namespace platform {

// One message to one server. The link is encrypted and the server's certificate and host name
// verified: implicit TLS on port 465, STARTTLS on any other port. A login, when set, is sent
// (AUTH) with its password only over that encrypted link. An unencrypted link is taken only when
// the server offers no STARTTLS and either the server is on this computer, or `allowPlain` is set
// and no login is given.
struct SmtpRequest {
    QString host;
    int port = 25;
    QString login;
    QString password;
    bool allowPlain = false;
    QString from;           // the envelope sender
    QStringList recipients; // the envelope recipients
    QByteArray message;     // headers and body, CR LF line ends
};

// Sends the message; throws platform::Error with a French text when the server cannot be reached,
// refuses the link, the login, the sender, a recipient or the message. Blocks until done.
void sendMail(const SmtpRequest &request);

// True when the link to this server may be unencrypted (see SmtpRequest).
bool plainLinkAllowed(const SmtpRequest &request);

// A certificate authority file trusted besides the system's (tests); empty restores.
void setExtraCaFile(const QString &path);
// Tests: the connection to `port` of any server is made to `actualPort` of that server instead,
// while the choice of TLS and the certificate check still go by the named server and port (a
// test server cannot take port 465). 0 restores.
void setConnectPortForTests(int port, int actualPort);

// A server on this computer: "localhost" or a loopback address.
bool isLoopbackHost(const QString &host);
// A server of the practice's own network: this computer, a private or link-local address, a name
// without a dot, or a name under .local, .lan, .home.arpa or .internal.
bool isLocalNetworkHost(const QString &host);

// The system's network state: false only when the system reports that it has no internet
// connection (true when it cannot tell). Tests may fix the answer; nullopt restores.
bool internetConnected();
void setInternetConnectedForTests(std::optional<bool> connected);

} // namespace platform
