#pragma once
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QObject>
#include <QVariant>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <source_location>
#include <string>
#include <thread>

#include "platform/store/engine.h"
#include "platform/store/table.h"
#include "tools/installer.h"

// QtTest's QVERIFY, QCOMPARE and QTRY_* report to QtTest's own log, which GoogleTest never reads:
// one that fails or times out lets the test pass. Wait with QTest::qWaitFor and assert with
// GoogleTest's macros instead.

class QAbstractButton;
class QAction;

// GoogleTest shows a QString in a failure message as its text in quotes.
void PrintTo(const QString &s, std::ostream *os);

namespace testing_kavio {

// The engines a store test runs on.
enum class DbEngine { SQLite, PostgreSQL };

// True when the engine can be tested here: SQLite always, PostgreSQL when the tests were given
// a server (KAVIO_TEST_PGHOST, KAVIO_TEST_PGPORT, KAVIO_TEST_PGUSER; tools/run-tests.sh starts one).
bool engineAvailable(DbEngine engine);
std::string skipReason(DbEngine engine);
// Test name suffix for INSTANTIATE_TEST_SUITE_P.
std::string engineParamName(const ::testing::TestParamInfo<DbEngine> &info);
inline auto allEngines() { return ::testing::Values(DbEngine::SQLite, DbEngine::PostgreSQL); }

// True when a test must not skip for want of a server or tool it needs: in CI (CI=true) every
// part the tests need is started, so a missing one is a failure, not a skip.
bool skipsFail();

// In a test body or SetUp: skips the test, or fails it in CI, for the reason given.
#define KAVIO_SKIP_OR_FAIL(reason)                                                                                     \
    if (::testing_kavio::skipsFail())                                                                                  \
        FAIL() << (reason) << " (in CI, a part a test needs that did not start fails the test)";                       \
    else                                                                                                               \
        GTEST_SKIP() << (reason)

// In a test body or SetUp: skips the test (fails it in CI) when its engine is not there.
#define KAVIO_REQUIRE_ENGINE(engine)                                                                                   \
    if (::testing_kavio::engineAvailable(engine)) {                                                                    \
    } else                                                                                                             \
        KAVIO_SKIP_OR_FAIL(::testing_kavio::skipReason(engine))

// A fresh, empty database on the tests' PostgreSQL server, dropped again at the end.
class ScratchDatabase {
public:
    ScratchDatabase();
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;
    QString name() const { return m_name; }
    // The connection text of kavio_install --postgres.
    QString connection() const;
    // Runs one statement on the database (in the schema, when given) and returns the first
    // value of the first row. Fails the test on an error.
    QVariant exec(const QString &statement, const QString &schema = QString()) const;

private:
    QString m_name;
};

// Runs one statement on the server's maintenance database; returns the first value.
QVariant postgresAdmin(const QString &statement);
// libpq connection text of a database on the tests' server.
QString postgresConnection(const QString &database);

// Installation options of a practice whose agenda holds every day of 2024, the shown day being
// Wednesday 6 March.
install::Options year2024();

// A practice made by the installation tool in a temporary folder, with the engine pointed at it.
// On PostgreSQL the practice is a fresh database of the tests' server.
class Practice {
public:
    explicit Practice(install::Options options = {});
    explicit Practice(DbEngine engine, install::Options options = {});
    ~Practice();
    DbEngine engine() const { return m_engine; }
    QString folder() const { return m_dir.path(); }
    QString aliasesFile() const;
    QString kavioFile() const;  // SQLite
    QString agendaFile() const; // SQLite
    // Runs one statement on the database of an alias, past the store (to damage it in tests);
    // returns the first value of the first row.
    QVariant execSql(const QString &alias, const QString &statement) const;

private:
    DbEngine m_engine = DbEngine::SQLite;
    QTemporaryDir m_dir;
    std::unique_ptr<ScratchDatabase> m_server;
};

// Answers the real dialogs that a handler opens in its nested event loop: every few milliseconds
// the active modal window, when there is one and it has the keyboard (as a person waits for the
// dialog before typing), is handed to the answer function, which is expected to close it (by keys
// or buttons). A dialog that does not get the keyboard within 5 s fails the test and is answered.
class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(std::function<void(QWidget *)> answer);
    ~ModalAnswerer() override;
    int answered() const { return m_answered; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    std::function<void(QWidget *)> m_answer;
    int m_timer = 0;
    int m_answered = 0;
    bool m_busy = false;
    QObject *m_waitingFor = nullptr; // the dialog shown without the keyboard, since m_waitingSince
    qint64 m_waitingSince = 0;
};

// Runs the current test again in a child process started as on a system whose language is
// English (LANG and LC_ALL en_US.UTF-8): the system's locale is read once per process, so only a
// new process can have another one. In the test's own process it waits for the child, fails the
// test with the child's output when the child failed, and returns false; in the child it returns
// true and the test goes on there.
bool inChildOnEnglishSystem();

// For a check that the administrator's rights void (a folder that cannot be searched stops
// everyone but root): run as root, the test runs again in a child process as the unprivileged
// user "nobody", fails with the child's output when the child failed, and this returns false; in
// the child, or in a run by an ordinary user, it returns true and the test goes on there. When no
// such child can run (no user "nobody", a test program others may not run), it returns false with
// the reason in `skipReason`.
bool inUnprivilegedProcess(std::string *skipReason);

// No printer, whatever the machine has: the programs' CUPS client asks a server that does not
// exist, a socket of the test run's own folder, and no default destination of the user's
// environment counts; the program's printer then prints PDF files. Every test starts so (the
// tests' main calls it); a test that needs a queue takes one of the tests' CUPS server.
void useNoPrinter();

// The settings folder of the whole test run (a temporary folder), where the settings key files go
// while a test has set none of its own.
QString runSettingsFolder();

// A print queue of its own on the tests' CUPS server (tools/run-tests.sh starts the server and
// names its socket in KAVIO_TEST_CUPS_SERVER), made with lpadmin and removed at the end; what it
// prints goes nowhere. Its state is changed with CUPS's own tools, as an administrator does.
class TestQueue {
public:
    // Whether the tests have a CUPS server; the reason to skip when they have none.
    static bool available();
    static std::string skipReason();
    TestQueue();
    ~TestQueue();
    TestQueue(const TestQueue &) = delete;
    TestQueue &operator=(const TestQueue &) = delete;
    QString name() const { return m_name; }
    void rejectJobs(); // cupsreject
    void acceptJobs(); // cupsaccept
    void stop();       // cupsdisable
    void start();      // cupsenable
    void remove();     // lpadmin -x: the queue is gone
    // The jobs the spooler created on the queue, pending or ended.
    int jobs() const;
    // An attribute of the queue's latest job as the spooler keeps it (e.g. "copies"), as CUPS
    // writes it; empty when the job lacks it or there is no job.
    QString lastJobAttribute(const char *name) const;
    // The program's printer becomes this queue (its CUPS client asks the tests' server) until the
    // queue object ends: the program has no printer again.
    void beTheProgramsPrinter();

private:
    QString m_name;
    bool m_chosen = false;
    bool m_removed = false;
};

// A CUPS server of the test's own, as tools/cups-test-server.sh makes them: cupsd in a folder of
// its own, listening on a local socket, with one queue that prints nowhere as its default printer.
// The test stops the server (its socket is gone) or deletes the queue as an administrator would;
// everything ends with the object. Needs what the tests' CUPS server needs (KAVIO_REQUIRE_CUPS).
class TestCupsServer {
public:
    TestCupsServer();
    ~TestCupsServer();
    TestCupsServer(const TestCupsServer &) = delete;
    TestCupsServer &operator=(const TestCupsServer &) = delete;
    bool running() const;
    QString socket() const;
    QString queue() const { return m_queue; }
    void stop();        // the server ends
    void deleteQueue(); // lpadmin -x
    void addQueue();    // the queue again, not the default
    // The program's CUPS client asks this server, and its printer is chosen again from it, as
    // when the program starts: the server's default queue, or PDF files when it has none or
    // cannot be reached.
    void startTheProgramOnIt();

private:
    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_queue;
};

// The ways a printer the program printed to goes: its server stopped, its queue deleted.
struct PrinterGone {
    const char *what;
    void (TestCupsServer::*gone)();
};
const QList<PrinterGone> &printerGoneWays();

// The ways a queue takes no job, with the error the program shows (%1: the queue's name).
struct QueueRefusal {
    const char *what;
    void (TestQueue::*make)();
    void (TestQueue::*undo)();
    QString error;
};
const QList<QueueRefusal> &queueRefusals();

// In a test body or SetUp: skips the test (fails it in CI) when there is no CUPS server for the tests.
#define KAVIO_REQUIRE_CUPS()                                                                                           \
    if (::testing_kavio::TestQueue::available()) {                                                                     \
    } else                                                                                                             \
        KAVIO_SKIP_OR_FAIL(::testing_kavio::TestQueue::skipReason())
// A FIFO made in place of a file that a program reads. Opening it to read waits for a writer:
// once `deadlineMs` have gone by, a writer opens it whenever a reader waits on it and closes it
// at once (the reader gets an empty end of file), so that code that waits on it fails its test
// instead of hanging; waitedOn() tells that this happened. Removed at the end.
class Fifo {
public:
    explicit Fifo(const QString &path, int deadlineMs = 5000);
    ~Fifo();
    Fifo(const Fifo &) = delete;
    Fifo &operator=(const Fifo &) = delete;
    bool made() const { return m_made; }
    bool waitedOn() const { return m_waitedOn.load(); }

private:
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_waitedOn{false};
    std::thread m_writer;
};

// Presses a button or a menu item through the accessibility interface, as another program of the
// user can through the desktop's accessibility bus, with no key or mouse event. A button's
// accessible press holds it down a moment: this returns once it is up again (or never went
// down). The press is made whatever the target's state (a program on the bus can send it to a
// disabled control too); the answer says what the interface showed: no press offered, a disabled
// target (a press that must change nothing), or an enabled one.
enum class Press { NotOffered, Disabled, Enabled };
Press pressAccessibly(QAbstractButton *button);
Press pressAccessibly(QAction *menuItem);
std::ostream &operator<<(std::ostream &os, Press press);

// The first or the last entry the dialogs recorded (a text, a dialog shown). When a fault left
// the record empty, the test fails at the caller's line and goes on with a blank entry instead of
// reading past the end of the list.
template <typename List>
typename List::value_type recordedEntry(const List &list, bool last, const std::source_location &at)
{
    if (list.isEmpty()) {
        ADD_FAILURE_AT(at.file_name(), int(at.line())) << "the dialogs recorded nothing";
        return {};
    }
    return last ? list.last() : list.first();
}
template <typename List>
typename List::value_type firstRecorded(const List &list, std::source_location at = std::source_location::current())
{
    return recordedEntry(list, false, at);
}
template <typename List>
typename List::value_type lastRecorded(const List &list, std::source_location at = std::source_location::current())
{
    return recordedEntry(list, true, at);
}

// One character typed into a widget with a key press and release, accented letters included
// (QTest's ASCII key table has none).
void typeCharacter(QWidget *widget, QChar character);

// Folder of the helper programs the tests start.
QString helperPath(const QString &name);

// The desktop a test's programs see: the program, Windows and settings folders, the clock, and
// whether program launches, sounds and printed documents are recorded instead of carried out.
// Each setter switches one service for the test; when the object ends (or reset() is called),
// every service it switched is the real one again (and the records are cleared), the others are
// left as they are. A fixture keeps one as a member and sets it up in SetUp.
class TestDesktop {
public:
    TestDesktop() = default;
    ~TestDesktop();
    TestDesktop(const TestDesktop &) = delete;
    TestDesktop &operator=(const TestDesktop &) = delete;

    TestDesktop &programFolder(const QString &folder);
    TestDesktop &windowsFolder(const QString &folder);
    TestDesktop &settingsFolder(const QString &folder); // where the settings keys are kept
    TestDesktop &clock(const QDateTime &fixed);
    // The practice the window tests work in: the program folder (also the Windows folder), the
    // settings folder, and the clock at 6 March 2026, 10:00.
    TestDesktop &practiceDay(const QString &program, const QString &settings);
    TestDesktop &freeDiskSpace(qint64 bytes); // on the disk of the program folder
    TestDesktop &recordLaunches(); // programs, documents and help asked of the desktop
    TestDesktop &recordSounds();
    TestDesktop &recordPrinting();
    void reset();

private:
    bool m_programFolder = false;
    bool m_windowsFolder = false;
    bool m_settingsFolder = false;
    bool m_clock = false;
    bool m_freeDiskSpace = false;
    bool m_launches = false;
    bool m_sounds = false;
    bool m_printing = false;
};

// A patient's row in the register (donnees.db): the name, the given name, the name the register
// sorts on ("NOM Prénom"), the file number and the year of birth, then any other fields as text.
// Into a table the caller holds open and positioned as it likes:
void addPatient(store::Table &table, const QString &nom, const QString &prenom, double number,
                double annee = 1950, const QList<QPair<QString, QString>> &more = {});
// Into the register of a practice's alias ("kavio" unless named):
void addPatient(const QString &nom, const QString &prenom, double number, double annee = 1950,
                const QList<QPair<QString, QString>> &more = {});
void addPatient(const QString &alias, const QString &nom, const QString &prenom, double number,
                double annee = 1950, const QList<QPair<QString, QString>> &more = {});
// A patient whose name does not matter (MARTIN Paul, born in 1950) under a file number; `more`
// may still name the fields a test cares about (a "Nom" or "Prénom" there also goes into the
// sorted name).
void addPatient(store::Table &table, double number, const QList<QPair<QString, QString>> &more = {});
void addPatient(double number, const QList<QPair<QString, QString>> &more = {});

} // namespace testing_kavio

namespace testing_kavio {

// What a person cannot read or reach in a shown window at its size, one line per fault: a control
// sticking out of its parent or the window, visible siblings overlapping, a caption, label or
// choice text wider than the room its control gives it, a list item wider than its list or that
// scrolling cannot bring into view, a list that needs a scroll bar without a usable one.
QStringList layoutFaults(QWidget *window);

} // namespace testing_kavio
