// Workstations of one practice that run from one program folder (one installation on a share),
// each a process of its own with its own settings, encipher their reports through the one library
// beside the program: the HPRIM message editor of each runs in a real process (hprim_worker),
// driven as the doctor drives it, with the test stand-ins of the library.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

#include "workstation/helpers/smtp_test_server.h"
#include "platform/system/library.h"
#include "platform/store/engine.h"
#include "platform/store/textfile.h"
#include "support/testsupport.h"

using testing_kavio::addPatient;
using testing_kavio::SmtpTestServer;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// One workstation: its editor in a process of its own, and what it said so far.
struct Workstation {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QByteArray said;

    bool hasSaid(const QByteArray &line)
    {
        said += process->readAllStandardOutput();
        return said.split('\n').contains(line);
    }
    ~Workstation()
    {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
};

class SharedProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        programDir = m_dir.filePath(QStringLiteral("prog"));
        lettersDir = m_dir.filePath(QStringLiteral("Courrier"));
        QDir().mkpath(programDir + QStringLiteral("/clefs"));
        QDir().mkpath(lettersDir);
        ASSERT_TRUE(platform::writeTextFile(
            programDir + QStringLiteral("/hprim.ini"),
            platform::joinLines({"PETIT Bernard", "2 rue Y", "Rétine", "b.petit@confrere.example"})));
        addPatient(1, {{"Nom", "DURAND"}, {"Prénom", "Anne"}});
        addPatient(2, {{"Nom", "PETIT"}, {"Prénom", "Luc"}});
    }

    // The stand-in of the library beside the program, as "dllapi.dll" with this system's suffix.
    void installLibrary(const QString &standIn)
    {
        const QString target = programDir + u'/' + platform::nativeLibraryName(QStringLiteral("dllapi.dll"));
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(testing_kavio::helperPath(standIn), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }

    // A workstation whose settings (a folder of its own) name that Apicrypt identifier, started on
    // the report of the file number.
    void start(Workstation &w, const QString &identifier, int number)
    {
        const QString settings = m_dir.filePath(QStringLiteral("postes/") + identifier);
        QDir().mkpath(settings);
        ASSERT_TRUE(platform::writeTextFile(settings + QStringLiteral("/Kavio 20xx.ini"),
                                            QStringLiteral("[values]\nApicrypt=%1\n").arg(identifier)));
        w.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        w.process->start(testing_kavio::helperPath(QStringLiteral("hprim_worker")),
                         {store::Engine::instance().aliasesFile(), programDir, settings,
                          QStringLiteral(KAVIO_BUILD_PROGRAM_FOLDER), lettersDir, server.portText(),
                          QString::number(number)});
        ASSERT_TRUE(w.process->waitForStarted(10000));
    }
    static bool ended(Workstation &w) { return w.process->state() == QProcess::NotRunning; }
    bool called(const QString &identifier) const
    {
        return QFileInfo::exists(programDir + QStringLiteral("/clefs/") + identifier + QStringLiteral(".appel"));
    }
    void letContinue(const QString &identifier)
    {
        QFile mark(programDir + QStringLiteral("/clefs/") + identifier + QStringLiteral(".suite"));
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    }
    // The text of the letters folder's copy of a file number's report.
    QString copyOf(int number) const
    {
        const QStringList files
            = QDir(lettersDir).entryList({QString::number(number) + QStringLiteral("-en date du *.txt")}, QDir::Files);
        return files.size() == 1 ? platform::decodeWindows1252(readBytes(lettersDir + u'/' + files.first()))
                                 : QString();
    }

    testing_kavio::Practice practice;
    QTemporaryDir m_dir;
    QString programDir;
    QString lettersDir;
    SmtpTestServer server;
};

} // namespace

TEST_F(SharedProgramFolder, TwoWorkstationsEncipheringAtOnceEachSendTheirOwnPatientsReport)
{
    // The library writes beside the program, in the folder every workstation shares. A's call
    // lasts until the test lets it end; B's ends at once.
    installLibrary(QStringLiteral("apicrypt_standin_folder.so"));
    letContinue(QStringLiteral("pause-b"));

    Workstation a, b;
    start(a, QStringLiteral("pause-a"), 1);
    // A's library has written A's enciphered report beside the program and is still in its call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return called(QStringLiteral("pause-a")) || ended(a); }, 30000))
        << a.said.constData();
    ASSERT_FALSE(ended(a)) << a.said.constData();

    // B presses "&HPRIM" meanwhile: its encipherment waits for its turn, and says so.
    start(b, QStringLiteral("pause-b"), 2);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return b.hasSaid("ATTENTE") || called(QStringLiteral("pause-b")) || ended(b); }, 30000))
        << b.said.constData();
    EXPECT_FALSE(called(QStringLiteral("pause-b"))) << "B's library was called during A's call";

    // A's call ends: A sends, then B has its turn and sends.
    letContinue(QStringLiteral("pause-a"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(a) && ended(b); }, 30000))
        << "A: " << a.said.constData() << " B: " << b.said.constData();
    EXPECT_TRUE(a.hasSaid("ENVOYE")) << a.said.constData();
    EXPECT_TRUE(b.hasSaid("ENVOYE")) << b.said.constData();
    EXPECT_EQ(a.process->exitCode(), 0);
    EXPECT_EQ(b.process->exitCode(), 0);

    // Each mail carries its own workstation's call on its own patient's report (the stand-in
    // enciphers by ROT13: DURAND is "QHENAQ", PETIT "CRGVG").
    ASSERT_EQ(server.messages(), 2);
    for (int n = 1; n <= 2; ++n) {
        const QByteArray data = server.message(n).data;
        SCOPED_TRACE(data.toStdString());
        const bool ofA = data.contains("id=pause-a");
        EXPECT_NE(ofA, data.contains("id=pause-b"));
        EXPECT_EQ(data.contains("\r\nQHENAQ\r\n"), ofA);
        EXPECT_EQ(data.contains("\r\nCRGVG\r\n"), !ofA);
    }
    EXPECT_TRUE(copyOf(1).contains(QStringLiteral("\r\nDURAND\r\n"))) << copyOf(1).toStdString();
    EXPECT_TRUE(copyOf(2).contains(QStringLiteral("\r\nPETIT\r\n"))) << copyOf(2).toStdString();
    // Nothing of the exchanges is left beside the program.
    EXPECT_FALSE(QFileInfo::exists(programDir + QStringLiteral("/cryptage.txt.api")));
    EXPECT_FALSE(QFileInfo::exists(programDir + QStringLiteral("/cryptage.verrou")));
}

TEST_F(SharedProgramFolder, AWorkstationKilledDuringItsCallTakesTheLibrarysDaemonWithItAndGivesItsTurnBack)
{
    // The library starts a daemon (out of the call's group and session) and never returns.
    installLibrary(QStringLiteral("apicrypt_detach.so"));
    const QString mark = programDir + QStringLiteral("/clefs/enfant");
    Workstation a;
    start(a, QStringLiteral("detache-attend"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(mark) || ended(a); }, 30000)) << a.said.constData();
    const pid_t daemon = readBytes(mark).trimmed().toInt();
    ASSERT_GT(daemon, 0);

    // The workstation is killed (a crash, a power cut of the program): the daemon goes with it.
    ::kill(pid_t(a.process->processId()), SIGKILL);
    ASSERT_TRUE(a.process->waitForFinished(10000));
    const auto gone = [daemon] {
        const QByteArray stat = readBytes(QStringLiteral("/proc/%1/stat").arg(daemon));
        return stat == "<missing>" || stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z";
    };
    EXPECT_TRUE(QTest::qWaitFor(gone, 10000)) << "the library's daemon still runs";

    // Its lock is no one's any more: another workstation has its turn and sends.
    Workstation b;
    start(b, QStringLiteral("detache"), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(b); }, 30000)) << b.said.constData();
    EXPECT_TRUE(b.hasSaid("ENVOYE")) << b.said.constData();
    EXPECT_EQ(server.messages(), 1);
}
