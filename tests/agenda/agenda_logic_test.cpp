/*
 * Tests the agenda's logic without windows: slot names and messages, the A-to-Z folding used by
 * searches, loading and saving Agenda.ini, DayMoves navigation over a calendar of 2024 rows, and
 * the AgendaSearches scans. CalendarTest makes a Practice and opens calend on its Jour index, and
 * DayMoves drives that cursor. The helpers change rows through a separate Table, so the fixture's
 * cursor sees those changes only after a re-read. SearchTest reruns the search cases on every
 * engine. Its FakeView counts pumps and positions and can set the stop flag mid-scan.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "agenda/agendaini.h"
#include "agenda/daymoves.h"
#include "agenda/searches.h"
#include "agenda/slots.h"
#include "platform/store/errors.h"
#include "platform/store/table.h"
#include "support/testsupport.h"

using agenda::AgendaSearches;
using agenda::AgendaSettings;
using agenda::DayMoves;
using agenda::ScanResult;
using store::Table;
using testing_kavio::DbEngine;

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// Writes one slot of one day through its own Table, found on the Jour index, and posts it. A
// failed ASSERT here only ends the helper.
void writeSlot(const QDate &day, const QString &field, const QString &text)
{
    Table t(QStringLiteral("Agenda"), QStringLiteral("CALEND.DB"));
    t.setIndexFieldNames(QStringLiteral("Jour"));
    t.open();
    ASSERT_TRUE(t.findKey({day})) << day.toString().toStdString();
    t.edit();
    t.setAsString(field, text);
    t.post();
}

// Fills all 33 slots of a day, with "PRIS" by default, so that the day holds no free slot.
void fillDay(const QDate &day, const QString &text = QStringLiteral("PRIS"))
{
    Table t(QStringLiteral("Agenda"), QStringLiteral("CALEND.DB"));
    t.setIndexFieldNames(QStringLiteral("Jour"));
    t.open();
    ASSERT_TRUE(t.findKey({day}));
    t.edit();
    for (const QString &f : agenda::SlotFields())
        t.setAsString(f, text);
    t.post();
}

// Deletes the day's row, leaving a gap that the moves and searches must step over.
void removeDay(const QDate &day)
{
    Table t(QStringLiteral("Agenda"), QStringLiteral("CALEND.DB"));
    t.setIndexFieldNames(QStringLiteral("Jour"));
    t.open();
    ASSERT_TRUE(t.findKey({day}));
    t.deleteRecord();
}

class CalendarTest : public ::testing::Test {
protected:
    void SetUp() override { open(DbEngine::SQLite); }
    // open takes the engine so that SearchTest can rerun on each one. calend is constructed with
    // the fixture but opened only once the Practice exists.
    void open(DbEngine engine)
    {
        practice = std::make_unique<testing_kavio::Practice>(engine, testing_kavio::year2024());
        calend.setIndexFieldNames(QStringLiteral("Jour"));
        calend.open();
    }
    void show(const QDate &day) { ASSERT_TRUE(moves.gotoDay(day)); }
    QDate shown() const { return moves.shownDay(); }

    std::unique_ptr<testing_kavio::Practice> practice;
    Table calend{QStringLiteral("Agenda"), QStringLiteral("CALEND.DB")};
    DayMoves moves{calend};
};

} // namespace

// ---------------------------------------------------------------- slots and texts

TEST(AgendaSlots, MessagesSpellEachSlotAsTheAgendaAlwaysHas)
{
    // Index 11 is 11h45, the lunch slot, and index 12 is 14h, so the morning holds 12 slots and
    // the afternoon the 21 from 14h to 19h.
    ASSERT_EQ(agenda::SlotFields().size(), 33);
    EXPECT_EQ(agenda::SlotFields().first(), QStringLiteral("9 h"));
    EXPECT_EQ(agenda::SlotFields()[agenda::kLunchSlot], QStringLiteral("11h45"));
    EXPECT_EQ(agenda::SlotFields().last(), QStringLiteral("19h"));
    // The lunch slot has an empty free message, and slot 16 is spelt "à à 15h". The cases pin each
    // spelling exactly as the functions produce it.
    const struct {
        int slot;
        const char *found;
        const char *free;
    } cases[] = {{0, ": RV à 9h", "RV libre à 9h"},          {1, ": RV à 9h 15", "RV libre à 9h 15"},
                 {11, ": RV à 11h 45", ""},                     {12, ": RV à 14h", "RV libre à 14h"},
                 {14, ": RV à 14h 30", "RV libre à 14h 30"},    {16, ": RV à 15h", "RV libre à à 15h"},
                 {20, ": RV à 16h", "RV libre à 16h"},          {31, ": RV à 18h 45", "RV libre à 18h 45"},
                 {32, ": RV à 19h 00", "RV libre à 19h 00"}};
    for (const auto &c : cases) {
        EXPECT_EQ(agenda::foundSuffix(c.slot), QString::fromUtf8(c.found)) << c.slot;
        EXPECT_EQ(agenda::freeMessage(c.slot), QString::fromUtf8(c.free)) << c.slot;
    }
    // Titles are upper case, with French day and month names and a two-digit day. lowerAZ lowers
    // only A to Z, so É stays as it is.
    EXPECT_EQ(agenda::dayTitle(d(2024, 3, 6)), QStringLiteral("MERCREDI 06 MARS 2024"));
    EXPECT_EQ(agenda::dayTitle(d(2024, 2, 2)), QStringLiteral("VENDREDI 02 FÉVRIER 2024"));
    EXPECT_EQ(agenda::lowerAZ(QStringLiteral("ÉMILE Dupont")), QStringLiteral("Émile dupont"));
}

TEST(AgendaSlots, FoldedSearchFindsWhatTheLowerCasedTextContains)
{
    const struct {
        const char *text;
        const char *lowered;
        bool found;
    } cases[] = {{"Mme DUPONT Anne", "dupont", true},   {"DUPONT", "dupont", true},      {"dupon", "dupont", false},
                 {"AAAB", "aab", true},                 {"xDUPONd", "dupont", false},    {"ÉMILE", "émile", false},
                 {"ÉMILE", "Émile", true},              {"tél. 01 45", "l. 0", true},    {"", "a", false},
                 {"Zoé 😀 ZOLA", "😀 zo", true},         {"ZOLA", "", true},              {"", "", true}};
    // Each case is checked twice: against its expected answer, and against
    // lowerAZ(text).contains(lowered). "AAAB"/"aab" needs a match that starts after a failed one,
    // the emoji spans a surrogate pair, and an empty needle is found even in empty text.
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text), lowered = QString::fromUtf8(c.lowered);
        EXPECT_EQ(agenda::containsLowerAZ(text, lowered), c.found) << c.text << " / " << c.lowered;
        EXPECT_EQ(agenda::containsLowerAZ(text, lowered), agenda::lowerAZ(text).contains(lowered)) << c.text;
    }
}

// ---------------------------------------------------------------- Agenda.ini

TEST(AgendaIni, MissingCompleteAndShortFiles)
{
    QTemporaryDir dir;
    AgendaSettings s;
    s.setDefaults(dir.path());
    // With no AGENDA.INI, load returns false and the defaults stay: every cabinet on alias
    // "agenda" and user "Sans nom", and the folder set to the cleaned program path.
    EXPECT_FALSE(s.load(dir.path()));
    for (const auto &c : s.cabinets) {
        EXPECT_EQ(c.alias, QStringLiteral("agenda"));
        EXPECT_EQ(c.user, QStringLiteral("Sans nom"));
    }
    EXPECT_EQ(s.folder, QDir::cleanPath(dir.path()));
    EXPECT_EQ(s.helpFile(), QDir::cleanPath(dir.path()) + QStringLiteral("/aide/agenda.hlp"));

    // Eight lines in Windows-1252, the name in another case: the eighth is ignored.
    QFile f(dir.filePath(QStringLiteral("AGENDA.INI")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Cab1\r\nDr H\xe9l\xe8ne\r\nCab2\r\nDr B\r\nCab3\r\nDr C\r\n/srv/agenda\r\nextra\r\n");
    f.close();
    s.setDefaults(dir.path());
    // Lines go in pairs, alias then user, for the three cabinets, followed by the folder line.
    EXPECT_TRUE(s.load(dir.path()));
    EXPECT_EQ(s.cabinets[0].alias, QStringLiteral("Cab1"));
    EXPECT_EQ(s.cabinets[0].user, QStringLiteral("Dr Hélène"));
    EXPECT_EQ(s.cabinets[2].user, QStringLiteral("Dr C"));
    EXPECT_EQ(s.folder, QStringLiteral("/srv/agenda"));

    // Six lines: the seventh is missing; what was read before stays.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("A1\r\nU1\r\nA2\r\nU2\r\nA3\r\nU3\r\n");
    f.close();
    s.setDefaults(dir.path());
    // The error message carries the number of lines read: 6 here, and 2 for the two-line file
    // below.
    try {
        s.load(dir.path());
        FAIL() << "a short file must raise the list error";
    } catch (const platform::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Indice de liste hors limites (6)"));
    }
    // Cabinets read before the error keep their values, while the folder keeps its default.
    EXPECT_EQ(s.cabinets[2].alias, QStringLiteral("A3"));
    EXPECT_EQ(s.cabinets[2].user, QStringLiteral("U3"));
    EXPECT_EQ(s.folder, QDir::cleanPath(dir.path()));

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The third load starts from whatever the second load left; only its error is checked.
    f.write("A1\nU1\n");
    f.close();
    try {
        s.load(dir.path());
        FAIL();
    } catch (const platform::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Indice de liste hors limites (2)"));
    }
}

TEST(AgendaIni, SaveWritesSevenLinesIntoTheAgendaFolder)
{
    QTemporaryDir program, other;
    AgendaSettings s;
    s.setDefaults(program.path());
    s.cabinets[1] = {QStringLiteral("Cab2"), QStringLiteral("Dr Hélène")};

    // In the program folder the saved file is the one read at start, whatever its case.
    QFile existing(program.filePath(QStringLiteral("Agenda.ini")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old\r\n");
    existing.close();
    s.save();
    // The file is written back under the name found in the program folder, so the folder still
    // holds exactly one file.
    EXPECT_EQ(QDir(program.path()).entryList(QDir::Files), QStringList{QStringLiteral("Agenda.ini")});
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    const QByteArray folder = QDir::cleanPath(program.path()).toLocal8Bit();
    // Seven CRLF lines: the alias and user of the three cabinets, then the folder in the local
    // 8-bit encoding. The accented user is written as the same single bytes the earlier test
    // reads.
    EXPECT_EQ(existing.readAll(), QByteArray("agenda\r\nSans nom\r\nCab2\r\nDr H\xe9l\xe8ne\r\nagenda\r\nSans nom\r\n")
                                      + folder + "\r\n");
    existing.close();

    // Another folder: "agenda.ini" goes there; the program folder's file stays as it was.
    s.folder = other.path();
    s.cabinets[0].user = QStringLiteral("Dr A");
    s.save();
    QFile saved(other.filePath(QStringLiteral("agenda.ini")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("agenda\r\nDr A\r\n"));
    // Reloading the program folder shows that the second save left its file untouched: cabinet 0
    // is still "Sans nom".
    AgendaSettings again;
    again.setDefaults(program.path());
    ASSERT_TRUE(again.load(program.path()));
    EXPECT_EQ(again.cabinets[0].user, QStringLiteral("Sans nom"));
    EXPECT_EQ(again.cabinets[1].user, QStringLiteral("Dr Hélène"));
}

// ---------------------------------------------------------------- moves

TEST_F(CalendarTest, AdvanceGoesByCalendarDaysAndSkipsSundays)
{
    const struct {
        QDate from;
        int days;
        QDate to;
    } cases[] = {
        {d(2024, 3, 6), 8, d(2024, 3, 14)},    // Wednesday: Thursday of the next week
        {d(2024, 3, 9), 8, d(2024, 3, 18)},    // Saturday + 8 is a Sunday: the Monday
        {d(2024, 3, 8), 15, d(2024, 3, 23)},   // Friday + 15 is a Saturday, shown
        {d(2024, 3, 6), 30, d(2024, 4, 5)},
        {d(2024, 3, 6), 180, d(2024, 9, 2)},
        {d(2024, 2, 14), 180, d(2024, 8, 12)}, // lands on Sunday 11 August
        {d(2024, 3, 6), -3, d(2024, 3, 4)},    // Sunday 3 March: the Monday after
        {d(2024, 12, 20), 30, d(2024, 12, 20)}, // no row in 2025: the page stays
    };
    // Worked: 2024 is a leap year. 6 March + 180 days is Monday 2 September. 14 February + 180 is
    // Sunday 11 August, so Monday 12 August is shown. 20 December + 30 falls in 2025, which has no
    // rows.
    for (const auto &c : cases) {
        show(c.from);
        moves.advanceDays(c.days);
        EXPECT_EQ(shown(), c.to) << c.from.toString(Qt::ISODate).toStdString() << " + " << c.days;
    }

    // With 14 March deleted, the target has no row, and advanceDays looks for no neighbour.
    removeDay(d(2024, 3, 14));
    show(d(2024, 3, 6));
    moves.advanceDays(8);
    EXPECT_EQ(shown(), d(2024, 3, 6)) << "a target without a row leaves the page";
}

TEST_F(CalendarTest, TypedNumbersOfDaysAndMonths)
{
    show(d(2024, 3, 6));
    // The typed number is multiplied by the step, so "2" with a step of 30 is 60 days.
    moves.advanceTyped(QStringLiteral("2"), 30); // 60 days: Sunday 5 May, so Monday 6 May
    EXPECT_EQ(shown(), d(2024, 5, 6));

    const struct {
        const char *answer;
        QDate to;
    } days[] = {{"0", d(2024, 3, 6)}, {"-7", d(2024, 2, 28)}, {"+1", d(2024, 3, 7)}, {"", d(2024, 3, 6)}};
    // An empty answer moves nothing, "+1" reads as 1 and "-7" goes back a week.
    for (const auto &c : days) {
        show(d(2024, 3, 6));
        moves.advanceTyped(QString::fromUtf8(c.answer), 1);
        EXPECT_EQ(shown(), c.to) << c.answer;
    }

    // Text, a decimal point, words and an over-long number are all rejected alike: ConversionError
    // quotes the answer, and the shown day stays.
    for (const char *bad : {"abc", "1.5", "3 jours", "99999999999"}) {
        show(d(2024, 3, 6));
        try {
            moves.advanceTyped(QString::fromUtf8(bad), 1);
            FAIL() << bad;
        } catch (const platform::ConversionError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(QString::fromUtf8(bad)));
        }
        EXPECT_EQ(shown(), d(2024, 3, 6));
    }
}

TEST_F(CalendarTest, OneDayMovesGoByRowsAndShowSundayRows)
{
    // Unlike advanceDays, the one-day moves go row to row. A Sunday row is shown, a deleted day is
    // stepped over, and at either end of the year the page stays.
    removeDay(d(2024, 3, 12));
    show(d(2024, 3, 9));
    moves.oneDayForward();
    EXPECT_EQ(shown(), d(2024, 3, 10)) << "a Sunday that has a row is shown";
    show(d(2024, 3, 11));
    moves.oneDayForward();
    EXPECT_EQ(shown(), d(2024, 3, 13)) << "a day without a row is skipped";
    moves.oneDayBack();
    EXPECT_EQ(shown(), d(2024, 3, 11));

    show(d(2024, 1, 1));
    moves.oneDayBack();
    EXPECT_EQ(shown(), d(2024, 1, 1));
    show(d(2024, 12, 31));
    moves.oneDayForward();
    EXPECT_EQ(shown(), d(2024, 12, 31));
}

TEST_F(CalendarTest, TodayTypedDateAndPicker)
{
    show(d(2024, 6, 1));
    // todayStep takes the day to treat as today, so the test fixes it. A Sunday gives the Monday
    // after.
    moves.todayStep(d(2024, 3, 6));
    EXPECT_EQ(shown(), d(2024, 3, 6));
    moves.todayStep(d(2024, 3, 10)); // a Sunday: the Monday
    EXPECT_EQ(shown(), d(2024, 3, 11));

    removeDay(d(2024, 3, 12));
    // Typed dates accept a two- or four-digit year, or no year, which is then taken from the
    // reference day. An empty answer leaves the page, and a bad date raises ConversionError
    // without moving.
    moves.gotoTypedDate(QStringLiteral("12/03/24"), d(2024, 3, 6));
    EXPECT_EQ(shown(), d(2024, 3, 13)) << "no row that day: the next day that has one";
    moves.gotoTypedDate(QStringLiteral("1/2/2024"), d(2024, 3, 6));
    EXPECT_EQ(shown(), d(2024, 2, 1));
    moves.gotoTypedDate(QStringLiteral("5/4"), d(2024, 3, 6));
    EXPECT_EQ(shown(), d(2024, 4, 5));
    moves.gotoTypedDate(QString(), d(2024, 3, 6));
    EXPECT_EQ(shown(), d(2024, 4, 5));
    for (const char *bad : {"31/02/24", "demain", "12-03-24"}) {
        try {
            moves.gotoTypedDate(QString::fromUtf8(bad), d(2024, 3, 6));
            FAIL() << bad;
        } catch (const platform::ConversionError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' n'est pas une date correcte").arg(QString::fromUtf8(bad)));
        }
        EXPECT_EQ(shown(), d(2024, 4, 5));
    }
    // Two-digit years are placed around the reference: with a 2024 reference, 80 gives 1980 and 73
    // gives 2073.
    EXPECT_EQ(DayMoves::toDate(QStringLiteral("01/01/80"), d(2024, 3, 6)), d(1980, 1, 1));
    EXPECT_EQ(DayMoves::toDate(QStringLiteral("01/01/73"), d(2024, 3, 6)), d(2073, 1, 1));

    moves.gotoNearest(d(2030, 1, 1)); // past the last row: the last row
    EXPECT_EQ(shown(), d(2024, 12, 31));
}

TEST_F(CalendarTest, PendingTextIsPostedBeforeAMoveAndOtherCopiesShowAfterARereadOnly)
{
    // The edit left pending on calend is posted by the move, as moving back shows.
    show(d(2024, 3, 6));
    calend.edit();
    calend.setAsString(QStringLiteral("10h15"), QStringLiteral("DUPONT"));
    moves.oneDayForward();
    EXPECT_EQ(shown(), d(2024, 3, 7));
    moves.oneDayBack();
    EXPECT_EQ(calend.asString(QStringLiteral("10h15")), QStringLiteral("DUPONT"));

    // writeSlot uses its own Table, so calend keeps its old copy of the row until reread is
    // called.
    writeSlot(d(2024, 3, 6), QStringLiteral("9 h"), QStringLiteral("MARTIN"));
    EXPECT_EQ(calend.asString(QStringLiteral("9 h")), QString()) << "a cursor shows others' changes after a re-read";
    moves.reread();
    EXPECT_EQ(calend.asString(QStringLiteral("9 h")), QStringLiteral("MARTIN"));
}

// ---------------------------------------------------------------- searches

namespace {

// Records what a scan reports: the maximum it sets, every position and the number of pumps. The
// pump count is handed to onPump so that a test can act at a given pump.
struct FakeView : agenda::ScanView {
    int maximum = -1;
    QList<int> positions;
    int pumps = 0;
    std::function<void(int)> onPump;
    void setMaximum(int m) override { maximum = m; }
    void setPosition(int p) override { positions << p; }
    void letMessagesThrough() override
    {
        ++pumps;
        if (onPump)
            onPump(pumps);
    }
};

// The searches walk the days through the engine's own reading: they run on every engine.
class SearchTest : public CalendarTest, public ::testing::WithParamInterface<DbEngine> {
protected:
    void SetUp() override
    {
        KAVIO_REQUIRE_ENGINE(GetParam());
        open(GetParam());
    }
    // A null typed text keeps the previous search text, which the continuations rely on. The view
    // and the scan position are reset before every scan.
    ScanResult search(ScanResult (AgendaSearches::*scan)(), const QString &typed = QString())
    {
        if (!typed.isNull())
            searches.searchText = agenda::lowerAZ(typed);
        view = FakeView{};
        searches.resetPosition();
        return (searches.*scan)();
    }
    FakeView view;
    AgendaSearches searches{calend, view};
};

} // namespace

TEST_P(SearchTest, ForwardStartsOnTheShownDayBackwardOnTheDayBefore)
{
    // Worked: 6 March is day 66 of 2024, so a forward scan from it covers 366 - 66 + 1 = 301 rows
    // and finds 16h on its first pump. Backward starts on 5 March and pumps on the 5th, 4th, 3rd,
    // 2nd and 1st: five pumps.
    writeSlot(d(2024, 3, 6), QStringLiteral("16h"), QStringLiteral("Mme DUPONT Anne"));
    writeSlot(d(2024, 3, 1), QStringLiteral("9h30"), QStringLiteral("dupont paul"));
    show(d(2024, 3, 6));

    ScanResult r = search(&AgendaSearches::forward, QStringLiteral("DUPONT"));
    EXPECT_TRUE(r.found());
    // The message begins with the lowered search text, not with the stored text.
    EXPECT_EQ(r.message, QStringLiteral("dupont: RV à 16h"));
    EXPECT_EQ(shown(), d(2024, 3, 6));
    EXPECT_EQ(view.pumps, 1);
    EXPECT_EQ(view.maximum, 366 - 66 + 1) << "rows from the shown day to the last";

    r = search(&AgendaSearches::backward, QStringLiteral("Dupont"));
    EXPECT_EQ(r.message, QStringLiteral("dupont: RV à 9h 30"));
    EXPECT_EQ(shown(), d(2024, 3, 1));
    EXPECT_EQ(view.pumps, 5) << "5 to 1 March, the shown day not tested";
    EXPECT_EQ(view.positions.last(), 5);
    EXPECT_EQ(view.maximum, 366);
}

TEST_P(SearchTest, CaseFoldsAToZOnlyAndBlanksCount)
{
    // The stored text lowers to "Émile durand". A lower-case é never matches É, a leading blank
    // matches the space before "durand", and a trailing blank finds nothing after it.
    writeSlot(d(2024, 3, 8), QStringLiteral("10h"), QStringLiteral("ÉMILE Durand"));
    const struct {
        const char *typed;
        bool found;
    } cases[] = {{"émile", false}, {"ÉMILE", true}, {"Émile d", true}, {"DURAND", true}, {" durand", true},
                 {"durand ", false}};
    for (const auto &c : cases) {
        show(d(2024, 3, 6));
        const ScanResult r = search(&AgendaSearches::forward, QString::fromUtf8(c.typed));
        EXPECT_EQ(r.found(), c.found) << c.typed;
        if (c.found) {
            EXPECT_EQ(r.message, agenda::lowerAZ(QString::fromUtf8(c.typed)) + QStringLiteral(": RV à 10h"));
        }
    }
}

TEST_P(SearchTest, ContinuationsSkipTheFoundDayAndThe19hSlot)
{
    // Continuations skip the rest of the found day and every 19h slot. From 6 March at 9h,
    // continueForward passes 6 March 17h and 7 March 19h and stops at 11 March 18h45. Plain
    // forward and backward do test 19h, spelt "19h 00".
    writeSlot(d(2024, 3, 6), QStringLiteral("9 h"), QStringLiteral("leroy"));
    writeSlot(d(2024, 3, 6), QStringLiteral("17h"), QStringLiteral("leroy bis"));
    writeSlot(d(2024, 3, 7), QStringLiteral("19h"), QStringLiteral("leroy"));
    writeSlot(d(2024, 3, 11), QStringLiteral("18h45"), QStringLiteral("LEROY"));
    writeSlot(d(2024, 3, 4), QStringLiteral("19h"), QStringLiteral("leroy"));
    show(d(2024, 3, 6));

    ScanResult r = search(&AgendaSearches::forward, QStringLiteral("leroy"));
    EXPECT_EQ(r.message, QStringLiteral("leroy: RV à 9h"));
    r = search(&AgendaSearches::continueForward);
    EXPECT_EQ(r.message, QStringLiteral("leroy: RV à 18h 45")) << "the second match of the found day and 19h skipped";
    EXPECT_EQ(shown(), d(2024, 3, 11));
    r = search(&AgendaSearches::continueBackward);
    EXPECT_EQ(r.message, QStringLiteral("leroy: RV à 9h"));
    EXPECT_EQ(shown(), d(2024, 3, 6));
    r = search(&AgendaSearches::continueBackward);
    EXPECT_FALSE(r.found()) << "4 March holds it at 19h only";
    EXPECT_EQ(r.message, QStringLiteral("Pas de RV"));

    show(d(2024, 3, 7));
    r = search(&AgendaSearches::forward, QStringLiteral("leroy"));
    EXPECT_EQ(r.message, QStringLiteral("leroy: RV à 19h 00"));
    show(d(2024, 3, 6));
    r = search(&AgendaSearches::backward);
    EXPECT_EQ(r.message, QStringLiteral("leroy: RV à 19h 00"));
    EXPECT_EQ(shown(), d(2024, 3, 4));

    // With no search text, a continuation finds nothing and never pumps.
    searches.searchText.clear();
    show(d(2024, 3, 6));
    r = search(&AgendaSearches::continueForward);
    EXPECT_FALSE(r.found());
    EXPECT_EQ(r.message, QStringLiteral("Pas de RV"));
    EXPECT_EQ(view.pumps, 0);
}

TEST_P(SearchTest, NothingFoundRunsToTheEnd)
{
    // From 20 December the forward scan pumps once per day up to 31 December, 12 pumps, and leaves
    // the last day shown.
    show(d(2024, 12, 20));
    ScanResult r = search(&AgendaSearches::forward, QStringLiteral("personne"));
    EXPECT_EQ(r.kind, ScanResult::NotFound);
    EXPECT_EQ(r.message, QStringLiteral("Pas de RV"));
    EXPECT_EQ(view.pumps, 12);
    EXPECT_EQ(shown(), d(2024, 12, 31));
    EXPECT_EQ(calend.readAhead(), 0) << "after a scan every move reads its row again";
    // Backward from 1 January has no earlier day, so it never pumps.
    show(d(2024, 1, 1));
    r = search(&AgendaSearches::backward);
    EXPECT_EQ(r.kind, ScanResult::NotFound);
    EXPECT_EQ(view.pumps, 0);
}

TEST_P(SearchTest, StopEndsForwardBackwardAndFreeBetweenTwoDaysButNotContinuations)
{
    writeSlot(d(2024, 3, 8), QStringLiteral("10h"), QStringLiteral("bernard"));
    writeSlot(d(2024, 3, 3), QStringLiteral("10h"), QStringLiteral("bernard"));
    fillDay(d(2024, 3, 6));
    fillDay(d(2024, 3, 7));

    // The third pump sets the flag before its day is tested. Forward pumps on 6, 7 and 8 March
    // (the first two filled) and stops on 8 March even though it holds bernard; backward stops on
    // 3 March the same way.
    auto stopAtThird = [this](int pump) {
        if (pump == 3)
            searches.stopSearch = 1;
    };
    show(d(2024, 3, 6));
    searches.stopSearch = 0;
    searches.searchText = QStringLiteral("bernard");
    view.onPump = stopAtThird;
    ScanResult r = searches.forward();
    EXPECT_EQ(r.kind, ScanResult::Stopped);
    EXPECT_EQ(r.message, QStringLiteral("Pas de RV"));
    EXPECT_EQ(view.pumps, 3);
    EXPECT_EQ(shown(), d(2024, 3, 8)) << "the third day was reached but not tested";

    show(d(2024, 3, 6));
    searches.stopSearch = 0;
    view = FakeView{};
    view.onPump = stopAtThird;
    r = searches.backward();
    EXPECT_EQ(r.kind, ScanResult::Stopped);
    EXPECT_EQ(shown(), d(2024, 3, 3));

    show(d(2024, 3, 6));
    searches.stopSearch = 0;
    view = FakeView{};
    view.onPump = stopAtThird;
    r = searches.nextFree();
    EXPECT_EQ(r.kind, ScanResult::Stopped);
    EXPECT_EQ(r.message, QStringLiteral("Pas de RV libre"));

    // A continuation cannot be stopped: the flag is not even looked at.
    show(d(2024, 3, 5));
    searches.stopSearch = 1;
    view = FakeView{};
    // It runs on to 8 March, the next day that holds bernard.
    r = searches.continueForward();
    EXPECT_TRUE(r.found());
    EXPECT_EQ(shown(), d(2024, 3, 8));
}

TEST_P(SearchTest, NextFreeSkipsFridaysAndTheLunchLine)
{
    // Worked: from 7 March (full) the scan pumps on 7, 8 and 9 March. Friday 8 is skipped although
    // it is empty. On 9 March slots 0 to 10 are taken and 11h45 is never offered, so 14h, slot 12,
    // is the first free slot.
    fillDay(d(2024, 3, 7));
    // Friday 8 March is empty but skipped; Saturday 9 March has 9 h to 11h30 taken.
    for (int i = 0; i < agenda::kLunchSlot; ++i)
        writeSlot(d(2024, 3, 9), agenda::SlotFields()[i], QStringLiteral("pris"));
    show(d(2024, 3, 7));
    ScanResult r = search(&AgendaSearches::nextFree);
    EXPECT_TRUE(r.found());
    EXPECT_EQ(r.message, QStringLiteral("RV libre à 14h")) << "11h45 passed over";
    EXPECT_EQ(shown(), d(2024, 3, 9));
    EXPECT_EQ(view.pumps, 3);

    // Only 15h free on a Monday.
    fillDay(d(2024, 3, 11));
    // Only 15h is left empty on Monday 11 March, and its message is spelt with "à à".
    writeSlot(d(2024, 3, 11), QStringLiteral("15h"), QString());
    show(d(2024, 3, 11));
    r = search(&AgendaSearches::nextFree);
    EXPECT_EQ(r.message, QStringLiteral("RV libre à à 15h"));

    // Every slot of every later day taken (the empty Fridays do not count).
    for (QDate day = d(2024, 12, 23); day <= d(2024, 12, 31); day = day.addDays(1))
        if (day.dayOfWeek() != Qt::Friday)
            fillDay(day);
    // 23 to 31 December is 9 days, one pump each. The 11h45 slot left empty on 23 December is not
    // offered, so nothing is found.
    writeSlot(d(2024, 12, 23), QStringLiteral("11h45"), QString());
    show(d(2024, 12, 23));
    r = search(&AgendaSearches::nextFree);
    EXPECT_EQ(r.kind, ScanResult::NotFound);
    EXPECT_EQ(r.message, QStringLiteral("Pas de RV libre"));
    EXPECT_EQ(view.pumps, 9);
    EXPECT_EQ(view.maximum, 1) << "recomputed for the last row";
}

TEST_P(SearchTest, ATextIsSearchedAsStoredEveryCharacterKept)
{
    // U+FFFE and U+FFFF are no letters, and neither is U+FFFD, the mark of a character that could
    // not be read: each is found only where it stands.
    writeSlot(d(2024, 3, 8), QStringLiteral("11h"), QStringLiteral("RV ") + QChar(0xFFFE) + QStringLiteral(" ANNE"));
    writeSlot(d(2024, 3, 12), QStringLiteral("9 h"), QStringLiteral("RV ") + QChar(0xFFFF));
    const struct {
        QChar typed;
        QDate found; // invalid: nowhere
    } cases[] = {{QChar(0xFFFD), QDate()}, {QChar(0xFFFE), d(2024, 3, 8)}, {QChar(0xFFFF), d(2024, 3, 12)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.typed.unicode()));
        show(d(2024, 3, 6));
        // lowerAZ leaves these characters as they are, so each typed character is matched only
        // against the same code unit.
        const ScanResult r = search(&AgendaSearches::forward, QString(c.typed));
        EXPECT_EQ(r.found(), c.found.isValid());
        if (c.found.isValid()) {
            EXPECT_EQ(shown(), c.found);
        }
    }
}

// Each engine from allEngines gets its own copy of every SearchTest case, named by
// engineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, SearchTest, testing_kavio::allEngines(), testing_kavio::engineParamName);
