// The HPRIM text report and the e-mail that carries it.
#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

#include "platform/store/errors.h"
#include "workstation/notation/hprim.h"
#include "workstation/notation/hprim_mail.h"

using namespace kavio;

namespace {

// The decoded text of a header value: encoded words joined, folding removed.
QString decodeHeader(const QByteArray &value)
{
    QString out;
    // Folded lines are split on LF and each part is trimmed, which drops the CR and the folding
    // blank. An encoded word is decoded by removing its 10-character =?UTF-8?B? prefix and its
    // 2-character ?= suffix.
    for (QByteArray part : value.split('\n')) {
        part = part.trimmed();
        if (part.startsWith("=?UTF-8?B?") && part.endsWith("?="))
            out += QString::fromUtf8(QByteArray::fromBase64(part.mid(10, part.size() - 12)));
        else
            out += QString::fromLatin1(part);
    }
    return out;
}

// The headers of a message as name -> raw value (folded lines joined), and its body.
struct Parsed {
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Names compare case-insensitively, the first match is returned, and a missing header gives an
    // empty array.
    QByteArray value(const char *name) const
    {
        for (const auto &[n, v] : headers)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
    bool has(const char *name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
};

Parsed parse(const QByteArray &message)
{
    Parsed p;
    // The header block ends at the first blank line, CR LF CR LF, and the body starts 4 bytes
    // later.
    const qsizetype end = message.indexOf("\r\n\r\n");
    for (const QByteArray &line : message.left(end).split('\n')) {
        // A line starting with a blank continues the previous header and is kept after a LF, so
        // each folded Subject line can be checked on its own. Otherwise the name ends at the first
        // colon, mid(colon + 2) skips the colon and one blank, and a trailing CR is chopped.
        if (line.startsWith(' ') && !p.headers.isEmpty())
            p.headers.last().second += '\n' + line;
        else if (const qsizetype colon = line.indexOf(':'); colon > 0)
            p.headers.append({line.left(colon), line.mid(colon + 2).chopped(line.endsWith('\r') ? 1 : 0)});
    }
    p.body = message.mid(end + 4);
    return p;
}

// The fields are given in declaration order; the report below writes them in a different order.
const PatientIdentity kDurand{"DURAND", "Anne", "2800369123456-12", "12 rue Haute", "Bât. B", "03/11/80"};

} // namespace

TEST(HprimText, MailboxLinesTakeThePartBeforeTheFirstAtWithAsciiLettersInCapitals)
{
    // Every mailbox line starts with a dot and ten blanks, even when no tag follows.
    const QString blanks = QStringLiteral(".          ");
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("dr.martin@cabinet.example"), QStringLiteral("DR.MARTIN")},
        {QStringLiteral("élise.b@x.example"), QStringLiteral("éLISE.B")}, // accented letters keep their case
        {QStringLiteral("a@b@c"), QStringLiteral("A")},
        {QStringLiteral("sans-arobase"), QString()},
        {QString(), QString()},
    };
    // The tag is the local part, so a@b@c gives A; an address without @, or none at all, gives
    // only the prefix.
    for (const auto &[email, tag] : cases)
        EXPECT_EQ(hprim::mailboxLine(email), blanks + tag) << email.toStdString();
}

TEST(HprimText, TheReportIsAppendedWithItsHeaderSenderBlockAndEndLines)
{
    // Dates are written as day/month/two-digit year.
    EXPECT_EQ(hprim::dateLine(QDate(2027, 3, 5)), QStringLiteral("05/03/27"));
    const hprim::ReportParties parties{kDurand,
                                       QStringLiteral("dr.roux@cabinet.example"),
                                       QStringLiteral("b.petit@confrere.example"),
                                       QStringLiteral("Dr Roux "),
                                       QStringLiteral("3 place de l'Église"),
                                       QStringLiteral("69001 Lyon")};
    // The memo starts empty; each CR LF separated line of the text becomes one item, and a final
    // CR LF adds no empty item.
    const QStringList once
        = hprim::appendReport({}, parties, QDate(2027, 3, 5), QStringLiteral("Collyre X\r\n1 goutte le soir\r\n"));
    // Layout traced: a blank, name, first name, the two address lines with an empty line between,
    // birth date, identity number, a blank, the date, the two mailbox lines, a blank, the
    // signature line, the doctor's address, a blank, the text and then the two end markers.
    const QStringList expected = {"",
                                  "DURAND",
                                  "Anne",
                                  "12 rue Haute",
                                  "",
                                  "Bât. B",
                                  "03/11/80",
                                  "2800369123456-12",
                                  "",
                                  "05/03/27",
                                  ".          DR.ROUX",
                                  ".          B.PETIT",
                                  "",
                                  "Dr Roux - Ophtalmologiste",
                                  "3 place de l'Église",
                                  "69001 Lyon",
                                  "",
                                  "Collyre X",
                                  "1 goutte le soir",
                                  "****FIN****",
                                  "****FIN FICHIER****"};
    // The second call passes the text without its final CR LF and still yields the same lines.
    EXPECT_EQ(once, expected);
    // A second "&HPRIM" appends the whole report again after what the memo holds.
    EXPECT_EQ(hprim::appendReport(once, parties, QDate(2027, 3, 5), QStringLiteral("Collyre X\r\n1 goutte le soir")),
              expected + expected);
}

TEST(HprimMail, HeadersAreCheckedAndEncodedAndTheBodyIsWindows1252)
{
    hprim::OutgoingMail mail;
    mail.from = QStringLiteral("dr.roux@cabinet.example");
    mail.to = QStringLiteral("b.petit@confrere.example");
    // Long and non-ASCII, so the Subject has to be encoded and folded over several lines.
    mail.subject = QStringLiteral("Compte rendu d'examen médical — très long objet pour éprouver le découpage en mots");
    // A lone "." line and a 998-character line test the body edges; 998 is the longest line
    // accepted.
    mail.body = {QStringLiteral("Élodie"), QStringLiteral("."), QStringLiteral("€ 12"), QString(998, u'x')};
    // A fixed +01:00 offset makes the Date header predictable.
    mail.date = QDateTime(QDate(2027, 3, 5), QTime(9, 30), Qt::OffsetFromUTC, 3600);
    const Parsed p = parse(hprim::composeMail(mail));
    EXPECT_EQ(p.value("From"), "dr.roux@cabinet.example");
    EXPECT_EQ(p.value("Reply-To"), "dr.roux@cabinet.example");
    EXPECT_EQ(p.value("To"), "b.petit@confrere.example");
    // The day is unpadded and the offset written as +0100.
    EXPECT_EQ(p.value("Date"), "Fri, 5 Mar 2027 09:30:00 +0100");
    EXPECT_EQ(p.value("Content-Type"), "text/plain; charset=windows-1252");
    EXPECT_EQ(p.value("Content-Transfer-Encoding"), "8bit");
    EXPECT_FALSE(p.has("Disposition-Notification-To"));
    EXPECT_EQ(decodeHeader(p.value("Subject")), mail.subject);
    // Each folded Subject line stays within 76 characters, the limit for a line of encoded words.
    for (const QByteArray &line : p.value("Subject").split('\n'))
        EXPECT_LE(line.size(), 76) << line.constData();
    // The body is encoded in Windows-1252 and every line ends in CR LF; the dot line is written as
    // it stands, not doubled.
    EXPECT_EQ(p.body, QByteArray("\xC9lodie\r\n.\r\n\x80 12\r\n") + QByteArray(998, 'x') + "\r\n");

    // Setting receiptTo adds the read-receipt header that was absent above.
    mail.receiptTo = mail.from;
    EXPECT_EQ(parse(hprim::composeMail(mail)).value("Disposition-Notification-To"), "dr.roux@cabinet.example");

    // Refused before anything is sent.
    struct Bad {
        const char *what;
        // spoil changes the mail in one way; says is text the refusal message must contain.
        std::function<void(hprim::OutgoingMail &)> spoil;
        const char *says;
    };
    const QList<Bad> bad = {
        {"CR LF in the recipient", [](auto &m) { m.to += QStringLiteral("\r\nBcc: x@y.example"); },
         "retour à la ligne"},
        {"LF in the subject", [](auto &m) { m.subject += QStringLiteral("\nBcc: x@y.example"); }, "retour à la ligne"},
        {"two recipients", [](auto &m) { m.to += QStringLiteral(", c@d.example"); }, "une seule adresse"},
        {"a name with the address", [](auto &m) { m.to = QStringLiteral("Dr X <x@y.example>"); }, "une seule adresse"},
        {"no recipient", [](auto &m) { m.to.clear(); }, "une seule adresse"},
        {"a sender without domain", [](auto &m) { m.from = QStringLiteral("roux@"); }, "une seule adresse"},
        {"a character outside the code page", [](auto &m) { m.body << QStringLiteral("Ω = 3"); },
         "Le caractère « Ω » de la ligne 5"},
        {"a line longer than mail allows", [](auto &m) { m.body.insert(1, QString(999, u'x')); },
         "La ligne 2 du message dépasse 998 caractères"},
    };
    for (const Bad &b : bad) {
        // A fresh copy each time, so every case spoils only the valid mail above.
        hprim::OutgoingMail m = mail;
        b.spoil(m);
        // composeMail reports a refusal by throwing platform::Error; returning normally means the
        // bad input got through.
        try {
            hprim::composeMail(m);
            ADD_FAILURE() << b.what << " was accepted";
        } catch (const platform::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(b.says))) << b.what << ": " << e.what();
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("rien n'a été envoyé"))) << e.what();
        }
    }
}
