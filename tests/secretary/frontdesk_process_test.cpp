// The front desk and the workstation as real processes on one practice, on SQLite and on the
// PostgreSQL server: new files made in both at once, and both editing the same patient.
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "platform/store/messages.h"
#include "platform/store/table.h"
#include "support/testsupport.h"

using testing_kavio::DbEngine;
using testing_kavio::addPatient;

namespace {

// Field name shared by the counter table and the patient register; the tests read given numbers,
// the counter and the row lookups through it.
const QString kNo = QStringLiteral("N°Dossier");

// Each engine in the list gets its own practice in SetUp; the tests then run worker processes
// against that practice and check its tables from this process.
class SideBySide : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override
    {
        KAVIO_REQUIRE_ENGINE(GetParam());
        m_practice = std::make_unique<testing_kavio::Practice>(GetParam());
    }

    // Starts the worker helper with the practice's aliases file, this test's temporary folder, the
    // program role, the mode and a count or file number. Standard output and standard error are
    // kept apart, so standard output holds only the lines the worker prints. A failed start is
    // recorded as a test failure, but the process is still returned.
    std::unique_ptr<QProcess> start(const QString &program, const QString &mode, int value)
    {
        auto p = std::make_unique<QProcess>();
        p->setProgram(testing_kavio::helperPath(QStringLiteral("frontdesk_worker")));
        p->setArguments({m_practice->aliasesFile(), m_folder.path(), program, mode, QString::number(value)});
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start();
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    // Blocks until a whole line is available, waiting up to 60 s at each step. On a timeout it
    // returns "<timeout> " followed by whatever the worker wrote to standard error, so the
    // assertion that compares the line shows why the worker stalled instead of hanging.
    static QString readLine(QProcess &p)
    {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(60000))
                return QStringLiteral("<timeout> ") + QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readLine()).trimmed();
    }

    std::unique_ptr<testing_kavio::Practice> m_practice;
    QTemporaryDir m_folder;
};

} // namespace

TEST_P(SideBySide, NewFilesFromBothProgramsGetDistinctNumbersAndNoRowIsLost)
{
    // The counter holds its row already: the race of two programs on an empty counter is the store's
    // own test.
    {
        // The counter row is set to 0 before the workers start, so the final count can be checked
        // exactly.
        store::Table counter(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
        counter.open();
        counter.edit();
        counter.setAsFloat(kNo, 0);
        counter.post();
    }
    const int each = 25;
    // Both workers start before either is waited on, so their new files are made at the same time
    // and their counter increments can interleave.
    auto desk = start(QStringLiteral("secretary"), QStringLiteral("newfiles"), each);
    auto station = start(QStringLiteral("workstation"), QStringLiteral("newfiles"), each);
    QList<int> numbers;
    for (QProcess *p : {desk.get(), station.get()}) {
        // The workers are waited on one after the other. Output is read only after exit, and blank
        // lines, such as the one after the last newline, are skipped before each line is parsed as
        // a number.
        ASSERT_TRUE(p->waitForFinished(180000));
        const QByteArray out = p->readAllStandardOutput();
        ASSERT_EQ(p->exitCode(), 0) << out.toStdString() << p->readAllStandardError().toStdString();
        for (const QByteArray &line : out.split('\n'))
            if (!line.trimmed().isEmpty())
                numbers << line.trimmed().toInt();
    }
    ASSERT_EQ(numbers.size(), 2 * each);
    // Exactly 2 × 25 = 50 numbers were printed; a set of the same size shows that no number was
    // given twice.
    const QSet<int> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), 2 * each) << "a number was given twice";

    store::Table donnees(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    donnees.open();
    // The row count must match as well, so no row was lost or added. Each printed number must also
    // find its own row, with the first name "P" followed by that number.
    EXPECT_EQ(donnees.recordCount(), 2 * each);
    for (int n : numbers) {
        ASSERT_TRUE(donnees.locate(kNo, n)) << n;
        EXPECT_EQ(donnees.asString(QStringLiteral("Prénom")), QStringLiteral("P%1").arg(n));
    }
    store::Table counter(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
    counter.open();
    // The counter starts at 0 and is raised once for each of the 50 files, so it must end at 50; a
    // lower value means one process overwrote the other's increment.
    EXPECT_EQ(counter.asInteger(kNo), 2 * each);
}

TEST_P(SideBySide, TheSecondEditorOfAPatientGetsTheLockMessage)
{
    // File 7 is the patient that both programs try to edit.
    addPatient(7);
    // The front desk holds the row; the workstation is refused; then the other way round.
    for (const auto &[first, second] : {std::pair{"secretary", "workstation"}, std::pair{"workstation", "secretary"}}) {
        auto holder = start(QString::fromLatin1(first), QStringLiteral("hold"), 7);
        // The second program starts only after the holder prints LOCKED, so the row is surely held
        // when the second program tries to edit it.
        ASSERT_EQ(readLine(*holder), QStringLiteral("LOCKED"));
        auto other = start(QString::fromLatin1(second), QStringLiteral("type"), 7);
        // The expected lock message has its newlines replaced by spaces because readLine returns a
        // single trimmed line.
        EXPECT_EQ(readLine(*other), store::msg::locked(QStringLiteral("donnees.db")).replace(u'\n', u' '));
        ASSERT_TRUE(other->waitForFinished(30000));
        // A newline on the holder's standard input lets it post; it answers POSTED and then ends
        // before the roles swap.
        holder->write("\n");
        EXPECT_EQ(readLine(*holder), QStringLiteral("POSTED"));
        ASSERT_TRUE(holder->waitForFinished(30000));
    }
    // Both holders' typing is stored; the refused typing is not.
    store::Table donnees(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    donnees.open();
    ASSERT_TRUE(donnees.locate(kNo, 7));
    // Checked after both rounds, each with a different program holding the row.
    EXPECT_EQ(donnees.asString(QStringLiteral("Profession")), QStringLiteral("SECWOR"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SideBySide, testing_kavio::allEngines(), testing_kavio::engineParamName);
