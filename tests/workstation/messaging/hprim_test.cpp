// The HPRIM text, the e-mail that carries it, the address book and the patient documents, without
// windows.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "workstation/messaging/address_book.h"
#include "workstation/messaging/hprim.h"
#include "workstation/messaging/hprim_mail.h"
#include "workstation/common/patient_documents.h"
#include "support/testsupport.h"

using namespace kavio;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The decoded text of a header value: encoded words joined, folding removed.
QString decodeHeader(const QByteArray &value)
{
    QString out;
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
    const qsizetype end = message.indexOf("\r\n\r\n");
    for (const QByteArray &line : message.left(end).split('\n')) {
        if (line.startsWith(' ') && !p.headers.isEmpty())
            p.headers.last().second += '\n' + line;
        else if (const qsizetype colon = line.indexOf(':'); colon > 0)
            p.headers.append({line.left(colon), line.mid(colon + 2).chopped(line.endsWith('\r') ? 1 : 0)});
    }
    p.body = message.mid(end + 4);
    return p;
}

const PatientIdentity kDurand{"DURAND", "Anne", "2800369123456-12", "12 rue Haute", "Bât. B", "03/11/80"};

} // namespace

TEST(HprimText, MailboxLinesTakeThePartBeforeTheFirstAtWithAsciiLettersInCapitals)
{
    const QString blanks = QStringLiteral(".          ");
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("dr.martin@cabinet.example"), QStringLiteral("DR.MARTIN")},
        {QStringLiteral("élise.b@x.example"), QStringLiteral("éLISE.B")}, // accented letters keep their case
        {QStringLiteral("a@b@c"), QStringLiteral("A")},
        {QStringLiteral("sans-arobase"), QString()},
        {QString(), QString()},
    };
    for (const auto &[email, tag] : cases)
        EXPECT_EQ(hprim::mailboxLine(email), blanks + tag) << email.toStdString();
}

TEST(HprimText, TheReportIsAppendedWithItsHeaderSenderBlockAndEndLines)
{
    EXPECT_EQ(hprim::dateLine(QDate(2027, 3, 5)), QStringLiteral("05/03/27"));
    const hprim::ReportParties parties{kDurand,           QStringLiteral("dr.roux@cabinet.example"),
                                       QStringLiteral("b.petit@confrere.example"), QStringLiteral("Dr Roux "),
                                       QStringLiteral("3 place de l'Église"),      QStringLiteral("69001 Lyon")};
    const QStringList once = hprim::appendReport({}, parties, QDate(2027, 3, 5),
                                                 QStringLiteral("Collyre X\r\n1 goutte le soir\r\n"));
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
    mail.subject = QStringLiteral("Compte rendu d'examen médical — très long objet pour éprouver le découpage en mots");
    mail.body = {QStringLiteral("Élodie"), QStringLiteral("."), QStringLiteral("€ 12"), QString(998, u'x')};
    mail.date = QDateTime(QDate(2027, 3, 5), QTime(9, 30), Qt::OffsetFromUTC, 3600);
    const Parsed p = parse(hprim::composeMail(mail));
    EXPECT_EQ(p.value("From"), "dr.roux@cabinet.example");
    EXPECT_EQ(p.value("Reply-To"), "dr.roux@cabinet.example");
    EXPECT_EQ(p.value("To"), "b.petit@confrere.example");
    EXPECT_EQ(p.value("Date"), "Fri, 5 Mar 2027 09:30:00 +0100");
    EXPECT_EQ(p.value("Content-Type"), "text/plain; charset=windows-1252");
    EXPECT_EQ(p.value("Content-Transfer-Encoding"), "8bit");
    EXPECT_FALSE(p.has("Disposition-Notification-To"));
    EXPECT_EQ(decodeHeader(p.value("Subject")), mail.subject);
    for (const QByteArray &line : p.value("Subject").split('\n'))
        EXPECT_LE(line.size(), 76) << line.constData();
    EXPECT_EQ(p.body, QByteArray("\xC9lodie\r\n.\r\n\x80 12\r\n") + QByteArray(998, 'x') + "\r\n");

    mail.receiptTo = mail.from;
    EXPECT_EQ(parse(hprim::composeMail(mail)).value("Disposition-Notification-To"), "dr.roux@cabinet.example");

    // Refused before anything is sent.
    struct Bad {
        const char *what;
        std::function<void(hprim::OutgoingMail &)> spoil;
        const char *says;
    };
    const QList<Bad> bad = {
        {"CR LF in the recipient", [](auto &m) { m.to += QStringLiteral("\r\nBcc: x@y.example"); }, "retour à la ligne"},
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
        hprim::OutgoingMail m = mail;
        b.spoil(m);
        try {
            hprim::composeMail(m);
            ADD_FAILURE() << b.what << " was accepted";
        } catch (const platform::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(b.says))) << b.what << ": " << e.what();
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("rien n'a été envoyé"))) << e.what();
        }
    }
}

class AddressBookFile : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("hprim.ini")); }
    void write(const QByteArray &bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

TEST_F(AddressBookFile, RoundTripInWindows1252InDisplayOrder)
{
    // Two entries in the file's order; the book shows them by name, whatever the case and accents.
    write("Zola \xC9mile\r\n1 rue X\r\nR\xE9tine\r\nzola@x.example\r\n"
          "\xE9tienne Andr\xE9\r\n2 rue Y\r\nCorn\xE9" "e\r\netienne@y.example\r\n");
    AddressBook book(path());
    EXPECT_EQ(book.load(), QString());
    ASSERT_EQ(book.entries().size(), 2);
    EXPECT_EQ(book.entries()[0].name, QStringLiteral("étienne André"));
    EXPECT_EQ(book.entries()[1], (Correspondent{"Zola Émile", "1 rue X", "Rétine", "zola@x.example"}));

    EXPECT_EQ(book.add({QStringLiteral("Martin Hélène"), QStringLiteral("3 av. Z"), QStringLiteral("Glaucome"),
                        QStringLiteral("helene@z.example")}),
              1);
    EXPECT_EQ(book.save(), QString());
    EXPECT_EQ(readBytes(path()), QByteArray("\xE9tienne Andr\xE9\r\n2 rue Y\r\nCorn\xE9" "e\r\netienne@y.example\r\n"
                                            "Martin H\xE9l\xE8ne\r\n3 av. Z\r\nGlaucome\r\nhelene@z.example\r\n"
                                            "Zola \xC9mile\r\n1 rue X\r\nR\xE9tine\r\nzola@x.example\r\n"));
    AddressBook again(path());
    again.load();
    EXPECT_EQ(again.entries(), book.entries());

    // Deleting rewrites the file; deleting the last one leaves an empty file.
    again.removeRows({0, 2});
    EXPECT_EQ(again.save(), QString());
    EXPECT_EQ(readBytes(path()), QByteArray("Martin H\xE9l\xE8ne\r\n3 av. Z\r\nGlaucome\r\nhelene@z.example\r\n"));
    again.removeRows({0});
    EXPECT_EQ(again.save(), QString());
    EXPECT_EQ(readBytes(path()), QByteArray());
    again.load();
    EXPECT_TRUE(again.entries().isEmpty());
}

TEST_F(AddressBookFile, AnIncompleteFileKeepsItsCompleteEntriesAndIsKeptAsideBeforeAWrite)
{
    const QByteArray incomplete = "A\r\nad\r\nsp\r\na@x.example\r\nB\r\nad\r\n";
    write(incomplete);
    AddressBook book(path());
    const QString warning = book.load();
    EXPECT_TRUE(warning.contains(QStringLiteral("incomplet"))) << warning.toStdString();
    ASSERT_EQ(book.entries().size(), 1);
    EXPECT_EQ(readBytes(path()), incomplete); // reading changes nothing

    book.add({QStringLiteral("C"), QStringLiteral("ad"), QStringLiteral("sp"), QStringLiteral("c@x.example")});
    EXPECT_EQ(book.save(), QString());
    EXPECT_EQ(readBytes(path() + QStringLiteral(".incomplet")), incomplete);
    EXPECT_EQ(readBytes(path()), QByteArray("A\r\nad\r\nsp\r\na@x.example\r\nC\r\nad\r\nsp\r\nc@x.example\r\n"));
    // Once kept aside, later writes do not copy again.
    book.removeRows({1});
    EXPECT_EQ(book.save(), QString());
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".incomplet.2")));
}

TEST(Correspondents, AnEntryNeedsFourFilledFieldsWithoutLineBreaksAndOneAddress)
{
    const Correspondent good{"Dr Petit", "2 rue Y", "Rétine", "petit@y.example"};
    EXPECT_TRUE(isValidCorrespondent(good));
    const QList<std::function<void(Correspondent &)>> spoilers = {
        [](auto &c) { c.name.clear(); },
        [](auto &c) { c.address = QStringLiteral("  "); },
        [](auto &c) { c.speciality.clear(); },
        [](auto &c) { c.email = QStringLiteral("petit"); },
        [](auto &c) { c.email = QStringLiteral("petit@"); },
        [](auto &c) { c.email = QStringLiteral("a@y.example b@y.example"); },
        [](auto &c) { c.name += QStringLiteral("\r\nmalicious"); },
        [](auto &c) { c.address += u'\n'; },
    };
    for (int i = 0; i < spoilers.size(); ++i) {
        Correspondent c = good;
        spoilers[i](c);
        EXPECT_FALSE(isValidCorrespondent(c)) << "case " << i;
    }
}

TEST(PatientDocuments, ASecondDocumentOfTheDayGetsACounterAndNeverReplacesTheFirst)
{
    QTemporaryDir dir;
    const QDate day(2027, 3, 5);
    EXPECT_EQ(PatientDocumentName(QStringLiteral("12"), day), QStringLiteral("12-en date du 5 3 2027.txt"));
    EXPECT_EQ(PatientDocumentName(QStringLiteral("7"), QDate(2026, 12, 24)),
              QStringLiteral("7-en date du 24 12 2026.txt"));
    QString error;
    const QString first = writeNewPatientDocument(dir.path(), QStringLiteral("12"), day, QStringLiteral("un\r\n"), &error);
    const QString second =
        writeNewPatientDocument(dir.path(), QStringLiteral("12"), day, QStringLiteral("deux é\r\n"), &error);
    EXPECT_EQ(first, dir.filePath(QStringLiteral("12-en date du 5 3 2027.txt")));
    EXPECT_EQ(second, dir.filePath(QStringLiteral("12-en date du 5 3 2027 (2).txt")));
    EXPECT_EQ(readBytes(first), QByteArray("un\r\n"));
    EXPECT_EQ(readBytes(second), QByteArray("deux \xE9\r\n"));
    EXPECT_TRUE(error.isEmpty());

    EXPECT_EQ(writeNewPatientDocument(dir.filePath(QStringLiteral("absent")), QStringLiteral("12"), day,
                                      QStringLiteral("x"), &error),
              QString());
    EXPECT_FALSE(error.isEmpty());
}
