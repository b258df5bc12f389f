#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The e-mail that carries an HPRIM report.
namespace kavio::hprim {

// One e-mail address (local part @ domain), ASCII, nothing else.
bool isMailAddress(const QString &text);

// A header value as it goes on the wire: as it stands when it is ASCII, otherwise as RFC 2047
// encoded words (UTF-8, base 64) folded onto continuation lines.
QByteArray encodeHeaderValue(const QString &value);

struct OutgoingMail {
    QString from; // the practitioner's address: sender and reply address
    QString to;   // the one recipient
    QString subject;
    QString receiptTo; // the return-receipt address; empty for none
    QStringList body;  // the report's lines
    QDateTime date;
};

// The message: headers, a blank line, the body's lines in Windows-1252 with CR LF. Throws
// platform::Error with the French reason when a header value holds a line break, an address is
// not exactly one address, or the body holds a character that Windows-1252 cannot hold or a line
// longer than mail allows (998 characters).
QByteArray composeMail(const OutgoingMail &mail);

} // namespace kavio::hprim
