// The HPRIM address book and the patient documents, without windows.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "platform/store/textfile.h"
#include "workstation/messaging/address_book.h"
#include "workstation/common/patient_documents.h"
#include "support/testsupport.h"

using namespace kavio;

namespace {

// Returns the whole file, or the marker "<missing>" when it cannot be opened. An empty file and a
// missing one therefore read differently, which the later check that the last deletion leaves an
// empty file (not a removed one) relies on.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Each test gets a fresh temporary folder. path() names hprim.ini inside it, and write() replaces
// that file with exact raw bytes, so a test controls the encoding and line ends the book reads.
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
    // The file lists Zola before étienne. A plain code-point order would also keep Zola first,
    // since é sorts after Z. Row 0 being "étienne André" therefore shows that the displayed order
    // ignores case and accents.
    AddressBook book(path());
    EXPECT_EQ(book.load(), QString());
    ASSERT_EQ(book.entries().size(), 2);
    EXPECT_EQ(book.entries()[0].name, QStringLiteral("étienne André"));
    EXPECT_EQ(book.entries()[1], (Correspondent{"Zola Émile", "1 rue X", "Rétine", "zola@x.example"}));

    // add() returns the display row of the new entry: "Martin" sorts between "étienne" and "Zola",
    // hence 1.
    EXPECT_EQ(book.add({QStringLiteral("Martin Hélène"), QStringLiteral("3 av. Z"), QStringLiteral("Glaucome"),
                        QStringLiteral("helene@z.example")}),
              1);
    EXPECT_EQ(book.save(), QString());
    // save() writes the entries in display order rather than the file's first order: four
    // CRLF-ended lines per entry, in Windows-1252.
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
    // With no entry left the file is emptied, not removed: readBytes gives empty bytes, not
    // "<missing>".
    EXPECT_EQ(readBytes(path()), QByteArray());
    again.load();
    EXPECT_TRUE(again.entries().isEmpty());
}

TEST_F(AddressBookFile, AnIncompleteFileKeepsItsCompleteEntriesAndIsKeptAsideBeforeAWrite)
{
    // One complete four-line entry, then a two-line fragment of a second one.
    const QByteArray incomplete = "A\r\nad\r\nsp\r\na@x.example\r\nB\r\nad\r\n";
    write(incomplete);
    AddressBook book(path());
    const QString warning = book.load();
    EXPECT_TRUE(warning.contains(QStringLiteral("incomplet"))) << warning.toStdString();
    ASSERT_EQ(book.entries().size(), 1);
    EXPECT_EQ(readBytes(path()), incomplete); // reading changes nothing

    book.add({QStringLiteral("C"), QStringLiteral("ad"), QStringLiteral("sp"), QStringLiteral("c@x.example")});
    EXPECT_EQ(book.save(), QString());
    // The first save after an incomplete load keeps the original bytes in hprim.ini.incomplet; the
    // rewritten book drops the fragment and keeps A and the new C.
    EXPECT_EQ(readBytes(path() + QStringLiteral(".incomplet")), incomplete);
    EXPECT_EQ(readBytes(path()), QByteArray("A\r\nad\r\nsp\r\na@x.example\r\nC\r\nad\r\nsp\r\nc@x.example\r\n"));
    // Once kept aside, later writes do not copy again.
    book.removeRows({1});
    EXPECT_EQ(book.save(), QString());
    // A numbered second copy would show that the incomplete file was kept aside again.
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".incomplet.2")));
}

TEST(Correspondents, AnEntryNeedsFourFilledFieldsWithoutLineBreaksAndOneAddress)
{
    const Correspondent good{"Dr Petit", "2 rue Y", "Rétine", "petit@y.example"};
    EXPECT_TRUE(isValidCorrespondent(good));
    // Each spoiler breaks exactly one rule of an otherwise valid entry, so a failing case index
    // points at the rule that was not enforced.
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
    // Day and month are written without leading zeros: 5 March 2027 gives "5 3 2027".
    EXPECT_EQ(PatientDocumentName(QStringLiteral("12"), day), QStringLiteral("12-en date du 5 3 2027.txt"));
    EXPECT_EQ(PatientDocumentName(QStringLiteral("7"), QDate(2026, 12, 24)),
              QStringLiteral("7-en date du 24 12 2026.txt"));
    QString error;
    const QString first = writeNewPatientDocument(dir.path(), QStringLiteral("12"), day, QStringLiteral("un\r\n"), &error);
    const QString second =
        writeNewPatientDocument(dir.path(), QStringLiteral("12"), day, QStringLiteral("deux é\r\n"), &error);
    EXPECT_EQ(first, dir.filePath(QStringLiteral("12-en date du 5 3 2027.txt")));
    // The second document of the same number and day gets " (2)" before ".txt", so the first one
    // is never overwritten.
    EXPECT_EQ(second, dir.filePath(QStringLiteral("12-en date du 5 3 2027 (2).txt")));
    EXPECT_EQ(readBytes(first), QByteArray("un\r\n"));
    // The text is stored in Windows-1252: "é" becomes one byte.
    EXPECT_EQ(readBytes(second), QByteArray("deux \xE9\r\n"));
    EXPECT_TRUE(error.isEmpty());

    // A target folder that does not exist yields an empty path and fills the error text; the
    // successful writes above left it empty.
    EXPECT_EQ(writeNewPatientDocument(dir.filePath(QStringLiteral("absent")), QStringLiteral("12"), day,
                                      QStringLiteral("x"), &error),
              QString());
    EXPECT_FALSE(error.isEmpty());
}
