// Real programs side by side on one practice database.
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/store/errors.h"
#include "platform/store/engine.h"
#include "platform/store/table.h"
#include "support/testsupport.h"

using store::Table;
using testing_kavio::DbEngine;
using testing_kavio::addPatient;
using testing_kavio::Practice;

namespace {

// The file-number column, in the register and in the counter table.
const QString kNo = QStringLiteral("N°Dossier");

// The aliases file comes first so the helper opens this same practice. The process is returned
// even if it failed to start, so the test goes on and fails at its reads rather than here.
std::unique_ptr<QProcess> startWorker(const Practice &practice, const QStringList &args)
{
    auto p = std::make_unique<QProcess>();
    p->setProgram(testing_kavio::helperPath(QStringLiteral("store_worker")));
    p->setArguments(QStringList{practice.aliasesFile()} + args);
    p->start();
    EXPECT_TRUE(p->waitForStarted(10000));
    return p;
}

QString readLine(QProcess &p)
{
    // Each wait is up to 20 s; "<timeout>" turns a silent helper into a readable mismatch instead
    // of an endless wait.
    while (!p.canReadLine())
        if (!p.waitForReadyRead(20000))
            return QStringLiteral("<timeout>");
    return QString::fromUtf8(p.readLine()).trimmed();
}

QString integrityCheck(const QString &file)
{
    QString result;
    {
        // A connection of its own, named "check", opened on the file only for the check; the
        // result stays empty if the open or the query fails.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                result = q.value(0).toString();
        }
        // The block ends the query and the handle before removeDatabase, which must run when the
        // connection is no longer in use.
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return result;
}

// Edits the current row, waiting while another program still holds it; false after the wait.
bool editWithin(Table &t, int seconds)
{
    // Retries every 50 ms while the row is held elsewhere; errors other than LockError go up to
    // the test.
    QDeadlineTimer deadline(seconds * 1000);
    for (;;) {
        try {
            t.edit();
            return true;
        } catch (const store::LockError &) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(50);
        }
    }
}

// The same programs side by side on an SQLite file and on a PostgreSQL server.
class StoreProcesses : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override { KAVIO_REQUIRE_ENGINE(GetParam()); }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, StoreProcesses, testing_kavio::allEngines(), testing_kavio::engineParamName);

TEST_P(StoreProcesses, ConcurrentNewFilesGetDistinctConsecutiveNumbers)
{
    Practice practice(GetParam());
    // Four workers of thirty new files each must give exactly the numbers 1 to 120.
    const int workers = 4, each = 30;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < workers; ++i)
        procs.push_back(startWorker(practice, {QStringLiteral("newfiles"), QString::number(each)}));
    QList<int> numbers;
    for (auto &p : procs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QByteArray out = p->readAllStandardOutput();
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString() << p->readAllStandardError().toStdString();
        for (const QByteArray &line : out.split('\n'))
            if (!line.trimmed().isEmpty())
                numbers << line.trimmed().toInt();
    }
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int i = 1; i <= workers * each; ++i)
        expected << i;
    // Sorted, the numbers must be 1 to 120, which rules out both a gap and a number given twice.
    EXPECT_EQ(numbers, expected);

    Table donnees(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    donnees.open();
    EXPECT_EQ(donnees.recordCount(), workers * each);
    Table numero(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
    numero.open();
    // The counter table keeps a single row, whose value is the last number given.
    EXPECT_EQ(numero.recordCount(), 1);
    EXPECT_EQ(numero.asString(kNo), QString::number(workers * each));
}

// Programs that all read the empty counter before any of them writes: one adds the counter's
// row, the others are refused and take the next numbers.
TEST_P(StoreProcesses, ProgramsThatAllFoundTheCounterEmptyGetDistinctNumbers)
{
    Practice practice(GetParam());
    const int workers = 8;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < workers; ++i)
        procs.push_back(startWorker(practice, {QStringLiteral("nextnumber")}));
    for (auto &p : procs)
        ASSERT_EQ(readLine(*p), QStringLiteral("READY"));
    for (auto &p : procs) {
        p->write("go\n");
        // Closing the channel after "go" lets the worker see the end of its input.
        p->closeWriteChannel();
    }
    QList<int> numbers;
    for (auto &p : procs) {
        ASSERT_TRUE(p->waitForFinished(60000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString() << p->readAllStandardError().toStdString();
        numbers << out.toInt();
    }
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int i = 1; i <= workers; ++i)
        expected << i;
    EXPECT_EQ(numbers, expected);
    Table numero(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
    numero.open();
    EXPECT_EQ(numero.recordCount(), 1);
    // With eight workers the counter ends at 8.
    EXPECT_EQ(numero.asFloat(kNo), workers);
}

// The server's lock queue puts another program's change of the counter right after the commit of
// its first row: the program that added the row still gets the number it wrote.
TEST(StoreProcessesOnPostgres, FirstCounterRowGivesItsOwnNumberWhenTheNextIsTakenRightAfter)
{
    KAVIO_REQUIRE_ENGINE(DbEngine::PostgreSQL);
    Practice practice(DbEngine::PostgreSQL);
    // True when exactly one request for this lock mode on NUMERO is still waiting in this
    // database.
    auto waiting = [&](const char *mode) {
        return practice
            .execSql(QStringLiteral("kavio"),
                     QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                                    "JOIN pg_database d ON d.oid = l.database AND d.datname = current_database() "
                                    "WHERE c.relname = 'NUMERO' AND NOT l.granted AND l.mode = '%1'")
                         .arg(QLatin1String(mode)))
            .toInt() == 1;
    };
    // Polls every 20 ms for up to 30 s and returns the last check, so a timeout gives false.
    auto waitUntil = [](const std::function<bool()> &condition) {
        QDeadlineTimer deadline(30000);
        while (!condition() && !deadline.hasExpired())
            QThread::msleep(20);
        return condition();
    };
    // A program holds the table; the one taking the first number waits for it at its write...
    auto holder = startWorker(practice, {QStringLiteral("sql"), QStringLiteral("BEGIN"),
                                         QStringLiteral("LOCK TABLE \"NUMERO\" IN SHARE MODE"), QStringLiteral("WAIT"),
                                         QStringLiteral("COMMIT")});
    // The holder has the SHARE lock, which blocks writers, and waits for a line before it commits.
    ASSERT_EQ(readLine(*holder), QStringLiteral("WAITING"));
    auto first = startWorker(practice, {QStringLiteral("nextnumber")});
    ASSERT_EQ(readLine(*first), QStringLiteral("READY"));
    first->write("go\n");
    first->closeWriteChannel();
    first->waitForBytesWritten(10000);
    // The first program's write is now queued behind the holder.
    ASSERT_TRUE(waitUntil([&] { return waiting("ExclusiveLock"); }));
    // ...and a third, queued behind it, takes the next number as soon as it commits.
    auto next = startWorker(practice, {QStringLiteral("sql"), QStringLiteral("BEGIN"),
                                       QStringLiteral("LOCK TABLE \"NUMERO\" IN ACCESS EXCLUSIVE MODE"),
                                       QStringLiteral("UPDATE \"NUMERO\" SET \"N°Dossier\" = \"N°Dossier\" + 1"),
                                       QStringLiteral("COMMIT")});
    // The third program is queued behind the first, so it runs right after the first commits.
    ASSERT_TRUE(waitUntil([&] { return waiting("AccessExclusiveLock"); }));
    // Releasing the holder lets the first program add the row and commit, then the third adds one
    // to the counter.
    holder->write("\n");
    holder->closeWriteChannel();
    holder->waitForBytesWritten(10000);
    EXPECT_EQ(readLine(*holder), QStringLiteral("DONE"));
    EXPECT_EQ(readLine(*next), QStringLiteral("DONE"));
    // The first program still reports 1, not the 2 now in the table.
    EXPECT_EQ(readLine(*first), QStringLiteral("1"));
    for (auto *p : {holder.get(), first.get(), next.get()})
        EXPECT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(practice.execSql(QStringLiteral("kavio"), QStringLiteral("SELECT \"N°Dossier\" FROM \"NUMERO\"")).toInt(), 2);
}

TEST_P(StoreProcesses, RowHeldInEditByAnotherProgramGivesLockErrorUntilPosted)
{
    Practice practice(GetParam());
    Table donnees(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    donnees.open();
    addPatient(donnees, 1);

    // The "hold" worker edits row 1, prints LOCKED, and keeps the row until it reads "post".
    auto holder = startWorker(practice, {QStringLiteral("hold"), QStringLiteral("1")});
    ASSERT_EQ(readLine(*holder), QStringLiteral("LOCKED"));

    try {
        donnees.edit();
        FAIL() << "edit of a row held by another program succeeded";
    } catch (const store::LockError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Enregistrement verrouillé par un autre utilisateur")));
    }
    // The refused edit leaves the table browsing, not half in edit.
    EXPECT_EQ(donnees.state(), Table::State::Browse);
    // A delete of the held row is refused the same way.
    EXPECT_THROW(donnees.deleteRecord(), store::LockError);

    // A third program is refused too.
    auto third = startWorker(practice, {QStringLiteral("edit"), QStringLiteral("1")});
    EXPECT_TRUE(readLine(*third).startsWith(QStringLiteral("Enregistrement verrouillé")));
    third->waitForFinished();

    holder->write("post\n");
    holder->closeWriteChannel();
    EXPECT_EQ(readLine(*holder), QStringLiteral("DONE"));
    holder->waitForFinished();

    donnees.edit();
    // The holder's posted write, which set Profession to HELD, is visible once its lock is gone.
    EXPECT_EQ(donnees.asString(QStringLiteral("Profession")), QStringLiteral("HELD"));
    donnees.cancel();
}

TEST_P(StoreProcesses, KilledEditorLeavesNoLastingLockAndAnIntactDatabase)
{
    Practice practice(GetParam());
    {
        Table donnees(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        donnees.open();
        addPatient(donnees, 1);
    }
    auto holder = startWorker(practice, {QStringLiteral("hold"), QStringLiteral("1")});
    ASSERT_EQ(readLine(*holder), QStringLiteral("LOCKED"));
    // A killed worker gets no chance to release its row.
    holder->kill();
    holder->waitForFinished();

    // A server notices the dead connection a moment after the process ends: allow it a few seconds.
    Table donnees(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    donnees.open();
    ASSERT_TRUE(editWithin(donnees, 10)) << "the killed program's lock outlived it";
    EXPECT_EQ(donnees.asString(QStringLiteral("Profession")), QString()); // nothing of the dead edit
    donnees.setAsString(QStringLiteral("Profession"), QStringLiteral("Libraire"));
    donnees.post();
    donnees.close();
    // The engine is reset before the checks, once the table is closed.
    store::Engine::instance().reset();
    if (GetParam() == DbEngine::SQLite) {
        EXPECT_EQ(integrityCheck(practice.kavioFile()), QStringLiteral("ok"));
    } else {
        // No advisory lock is left in this database, neither from the killed program nor from this
        // one's finished edit.
        EXPECT_EQ(practice.execSql(QStringLiteral("kavio"),
                                   QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND database = "
                                                  "(SELECT oid FROM pg_database WHERE datname = current_database())"))
                      .toInt(),
                  0);
        EXPECT_EQ(practice.execSql(QStringLiteral("kavio"), QStringLiteral("SELECT \"Profession\" FROM donnees"))
                      .toString(),
                  QStringLiteral("Libraire"));
    }
}

TEST(StoreProcessesSqlite, ALockThatCouldNotBeReleasedIsReleasedByTheRetry)
{
    Practice practice;
    // A short busy timeout makes the release fail quickly while the writer holds the file; the
    // guard restores 15 s for later tests.
    store::Engine::instance().setBusyTimeout(200);
    const auto restore = qScopeGuard([] { store::Engine::instance().setBusyTimeout(15000); });
    Table donnees(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    donnees.open();
    addPatient(donnees, 7);
    ASSERT_TRUE(donnees.locate(kNo, 7));
    donnees.edit();

    // Another program writes past the busy timeout: releasing the row fails.
    auto writer = startWorker(practice, {QStringLiteral("write"), practice.kavioFile()});
    ASSERT_EQ(readLine(*writer), QStringLiteral("WRITING"));
    EXPECT_THROW(donnees.cancel(), store::EngineError);
    writer->write("done\n");
    ASSERT_EQ(readLine(*writer), QStringLiteral("DONE"));
    writer->waitForFinished(20000);

    // The retry releases it: this program and the others edit the row again.
    donnees.cancel();
    EXPECT_FALSE(donnees.isEditing());
    auto other = startWorker(practice, {QStringLiteral("edit"), QStringLiteral("7")});
    // Another program can edit row 7, so no lock was left behind.
    EXPECT_EQ(readLine(*other), QStringLiteral("OK"));
    other->waitForFinished(20000);
    EXPECT_NO_THROW(donnees.edit());
    donnees.cancel();
}

// What follows a move of the register reads and writes during the move: a write of this program
// is stored, and a read from a dialog open meanwhile, and every read after it, shows what another
// program wrote in the meantime.
TEST_P(StoreProcesses, FollowersOfAMoveWriteAndSeeAnotherProgramsChangeMadeDuringIt)
{
    Practice practice(GetParam());
    Table donnees(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    donnees.setIndexFieldNames(QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier"));
    donnees.open();
    for (const double number : {1, 2, 3})
        addPatient(donnees, number);
    donnees.first();
    Table other(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    other.open();

    QString seenInDialog, seenAfterDialog;
    bool stored = false;
    bool once = false;
    QObject::connect(&donnees, &Table::afterScroll, &donnees, [&] {
        // Only the first scroll runs the body, so later moves such as first() below pass through
        // it.
        if (std::exchange(once, true))
            return;
        // An ASSERT inside the lambda only returns from the lambda, which leaves stored false, so
        // the check after the move fails.
        ASSERT_TRUE(other.locate(kNo, 3)); // read during the move
        auto writer = startWorker(practice, {QStringLiteral("sql"),
                                             QStringLiteral("UPDATE \"donnees\" SET \"Profession\" = 'AILLEURS' "
                                                            "WHERE \"N°Dossier\" = 3")});
        ASSERT_EQ(readLine(*writer), QStringLiteral("DONE"));
        writer->waitForFinished();
        // A dialog's own loop: what it reads shows the other program's change.
        QEventLoop dialog;
        // A zero timer runs inside dialog.exec(), so the read happens within the nested loop, as
        // in a modal dialog.
        QTimer::singleShot(0, &dialog, [&] {
            other.refresh();
            seenInDialog = other.asString(QStringLiteral("Profession"));
            dialog.quit();
        });
        dialog.exec();
        other.refresh();
        seenAfterDialog = other.asString(QStringLiteral("Profession"));
        // This program writes another row.
        ASSERT_TRUE(other.locate(kNo, 1));
        other.edit();
        other.setAsString(QStringLiteral("Profession"), QStringLiteral("ICI"));
        other.post();
        stored = true;
    });
    // The move fires afterScroll, which runs all of the above before this returns.
    donnees.refreshAndStep(true);
    EXPECT_TRUE(stored);
    EXPECT_EQ(seenInDialog, QStringLiteral("AILLEURS"));
    EXPECT_EQ(seenAfterDialog, QStringLiteral("AILLEURS"));
    // The move itself still ends one row on.
    EXPECT_EQ(donnees.asString(kNo), QStringLiteral("2"));

    // Another program sees this one's write at once.
    auto reader = startWorker(practice, {QStringLiteral("edit"), QStringLiteral("1")});
    // The worker can edit row 1, so this program's post is committed and its lock is released.
    EXPECT_EQ(readLine(*reader), QStringLiteral("OK"));
    reader->waitForFinished();
    donnees.first();
    // first() goes back to the row written with ICI during the move.
    EXPECT_EQ(donnees.asString(QStringLiteral("Profession")), QStringLiteral("ICI"));
}
