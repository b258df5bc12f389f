#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/system/helperprogram.h"

namespace {

// Gone, or ended and waiting to be reaped by whoever adopted it.
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

struct LeftBehind {
    const char *name;
    const char *script; // starts a process that outlives it and prints its pid
    platform::HelperRun::End end;
};
void PrintTo(const LeftBehind &c, std::ostream *os)
{
    *os << c.name;
}

class HelperRunLeftBehind : public ::testing::TestWithParam<LeftBehind> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        platform::setHelperFolder(m_dir.path());
        platform::HelperRun::setTimeLimitMs(2000);
    }
    void TearDown() override
    {
        platform::setHelperFolder(QString());
        platform::HelperRun::setTimeLimitMs(0);
    }
    QTemporaryDir m_dir;
};

// A helper may start processes of its own (a library may): once the caller is told that the run
// ended, whatever ended it, nothing the helper started still runs.
TEST_P(HelperRunLeftBehind, NothingTheHelperStartedOutlivesTheRun)
{
    const LeftBehind &c = GetParam();
    QFile script(m_dir.filePath(QStringLiteral("helper")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QByteArray("#!/bin/sh\nsleep 60 >/dev/null 2>&1 </dev/null &\necho $!\n") + c.script);
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    platform::HelperRun run;
    QSignalSpy ended(&run, &platform::HelperRun::ended);
    run.start(QStringLiteral("helper"), QByteArray());
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.at(0).at(0).value<platform::HelperRun::End>(), c.end);
    bool ok = false;
    const qint64 pid = ended.at(0).at(2).toByteArray().trimmed().toLongLong(&ok);
    ASSERT_TRUE(ok && pid > 0) << ended.at(0).at(2).toByteArray().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([pid] { return processEnded(pid); }, 5000)) << pid;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, HelperRunLeftBehind,
    ::testing::Values(LeftBehind{"exits", "exit 0\n", platform::HelperRun::End::Finished},
                      LeftBehind{"fails", "exit 3\n", platform::HelperRun::End::Finished},
                      LeftBehind{"hangs", "exec sleep 60\n", platform::HelperRun::End::TimedOut}),
    [](const ::testing::TestParamInfo<LeftBehind> &info) { return std::string(info.param.name); });

} // namespace
