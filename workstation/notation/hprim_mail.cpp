/*
 * Builds the raw e-mail that carries an HPRIM report. composeMail first checks every address, the
 * subject and each body line, throwing platform::Error with a French reason that ends in kRefused.
 * Only after all checks pass does it write the headers, a blank line and the body in Windows-1252.
 * isMailAddress and checkAddress guard the address headers, encodeHeaderValue the subject, and
 * mailDate the Date header.
 */
#include "workstation/notation/hprim_mail.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

#include "platform/store/errors.h"
#include "platform/store/textfile.h"

namespace kavio::hprim {

namespace {

// Ends every refusal message, so the user learns that nothing left.
const QString kRefused = QStringLiteral(" : rien n'a été envoyé");

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

void checkAddress(const QString &label, const QString &address)
{
    // The line break is tested first, so such a field gets the line-break message rather than the
    // invalid-address one; a break inside a header value would start a new header.
    if (hasLineBreak(address))
        throw platform::Error(QStringLiteral("Le champ « %1 » contient un retour à la ligne").arg(label) + kRefused);
    if (!isMailAddress(address))
        throw platform::Error(
            QStringLiteral("« %1 » n'est pas une adresse email valide (%2, une seule adresse)").arg(address, label)
            + kRefused);
}

QByteArray header(const char *name, const QByteArray &value)
{
    return QByteArray(name) + ": " + value + "\r\n";
}

// The date in the form mail uses, in English whatever the locale.
QByteArray mailDate(const QDateTime &date)
{
    // offsetFromUtc is in seconds; converted to minutes, 7200 gives "+0200" and -19800 gives
    // "-0530".
    const int offset = date.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(QChar(offset < 0 ? u'-' : u'+'))
                             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (QLocale::c().toString(date, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

} // namespace

bool isMailAddress(const QString &text)
{
    // Anchored at both ends: dot-separated atoms before a single "@", then domain labels that
    // neither open nor close with a hyphen. Blanks, a second "@" or an empty part fail the match.
    static const QRegularExpression address(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
                       "@[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    return address.match(text).hasMatch();
}

QByteArray encodeHeaderValue(const QString &value)
{
    bool ascii = true;
    for (QChar c : value)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (ascii)
        return value.toLatin1();
    // Words of at most 45 bytes of UTF-8 (60 characters of base 64), never splitting a character.
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A surrogate pair is taken as one character, so its four UTF-8 bytes stay in the same
        // word.
        qsizetype n = value[i].isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const QByteArray bytes = value.mid(i, n).toUtf8();
        // A chunk is flushed before it would pass 45 bytes: twenty-two "é" (two bytes each) fill
        // 44 bytes, and the twenty-third opens a new word.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += n - 1;
    }
    flush();
    return out;
}

QByteArray composeMail(const OutgoingMail &m)
{
    checkAddress(QStringLiteral("Email"), m.from);
    checkAddress(QStringLiteral("A:"), m.to);
    if (!m.receiptTo.isEmpty())
        checkAddress(QStringLiteral("Accusé de réception"), m.receiptTo);
    if (hasLineBreak(m.subject))
        throw platform::Error(QStringLiteral("Le champ « Objet: » contient un retour à la ligne") + kRefused);
    for (qsizetype line = 0; line < m.body.size(); ++line) {
        // Mail servers refuse a line longer than 998 characters.
        if (m.body[line].size() > 998)
            throw platform::Error(QStringLiteral("La ligne %1 du message dépasse 998 caractères : coupez-la avant "
                                                 "l'envoi")
                                      .arg(line + 1)
                                  + kRefused);
        const qsizetype at = platform::firstOutsideWindows1252(m.body[line]);
        if (at >= 0)
            throw platform::Error(QStringLiteral("Le caractère « %1 » de la ligne %2 du message ne peut pas être "
                                                 "envoyé dans un message HPRIM")
                                      .arg(m.body[line].mid(at, m.body[line][at].isHighSurrogate() ? 2 : 1))
                                      .arg(line + 1)
                                  + kRefused);
    }
    // The addresses were checked to be plain ASCII, so toLatin1 loses nothing on them.
    const QByteArray from = m.from.toLatin1();
    QByteArray out;
    out += header("From", from);
    out += header("Subject", encodeHeaderValue(m.subject));
    out += header("To", m.to.toLatin1());
    out += header("Reply-To", from);
    if (!m.receiptTo.isEmpty())
        out += header("Disposition-Notification-To", m.receiptTo.toLatin1());
    out += header("Date", mailDate(m.date));
    // A random UUID followed by the domain of the already checked sender address forms the
    // identifier.
    out += header("Message-ID", '<' + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
                                    + from.mid(from.indexOf('@') + 1) + '>');
    out += header("MIME-Version", "1.0");
    out += header("Content-Type", "text/plain; charset=windows-1252");
    out += header("Content-Transfer-Encoding", "8bit");
    out += "\r\n";
    out += platform::encodeWindows1252(platform::joinLines(m.body));
    return out;
}

} // namespace kavio::hprim
