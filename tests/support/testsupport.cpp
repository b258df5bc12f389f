/*
 * Support shared by the test programs: running single SQL statements on connections of their own,
 * installing a fresh practice in a temporary folder, or on a scratch PostgreSQL database, and
 * rerunning the current test in a child process under another locale or user. It also drives print
 * queues, either on an existing CUPS server or on a private cupsd it starts, and records and
 * undoes the program's global test settings through TestDesktop. The GUI main here runs every
 * windowed test program offscreen, with a run-wide settings folder and no printer, before
 * GoogleTest starts. Further helpers watch a FIFO, press buttons and menu items through
 * accessibility, and list layout faults of a window's widgets.
 */
#include "testsupport.h"

#include <algorithm>
#include <cups/cups.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QTest>
#include <QThread>
#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QUuid>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <utility>
#include <unistd.h>

#include "platform/system/environment.h"
#include "platform/printing/printer.h"
#include "platform/system/sound.h"
#include "platform/store/sortkey.h"

// GoogleTest uses this overload to show QString values as quoted text in failure messages.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace testing_kavio {

namespace {

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

// Runs one statement on a separate connection and returns the first value of the first row.
QVariant runOn(const QString &driver, const std::function<void(QSqlDatabase &)> &setUp, const QString &statement,
               const QString &schema = QString())
{
    // The counter gives each call a connection name of its own, so concurrent or nested calls
    // never share a registered QSqlDatabase.
    static QAtomicInt serial;
    const QString name = QStringLiteral("testsupport-%1").arg(serial.fetchAndAddOrdered(1));
    QVariant result;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
        setUp(db);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // On PostgreSQL the schema is set first, so the statement's unqualified table names
            // resolve in it.
            if (!schema.isEmpty() && !q.exec(QStringLiteral("SET search_path TO \"%1\"").arg(schema)))
                error = q.lastError().text();
            else if (!q.exec(statement))
                error = q.lastError().text();
            else if (q.isSelect() && q.next())
                result = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // A failure is recorded on the test, but the caller still gets the invalid result and carries
    // on.
    if (!error.isEmpty())
        ADD_FAILURE() << "SQL failed: " << statement.toStdString() << "\n" << error.toStdString();
    return result;
}

QVariant runOnPostgres(const QString &database, const QString &statement, const QString &schema = QString())
{
    // Host, port and user come from the KAVIO_TEST_PG variables. The ten-second connect timeout
    // makes an absent server fail the statement instead of hanging the test.
    return runOn(
        QStringLiteral("QPSQL"),
        [&](QSqlDatabase &db) {
            db.setHostName(env("KAVIO_TEST_PGHOST"));
            db.setPort(env("KAVIO_TEST_PGPORT").toInt());
            db.setUserName(env("KAVIO_TEST_PGUSER"));
            db.setDatabaseName(database);
            db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        },
        statement, schema);
}

} // namespace

bool skipsFail()
{
    // True only when CI is exactly "true".
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

bool engineAvailable(DbEngine engine)
{
    // SQLite needs nothing; PostgreSQL counts as available once a host is given.
    return engine == DbEngine::SQLite || !env("KAVIO_TEST_PGHOST").isEmpty();
}

std::string skipReason(DbEngine engine)
{
    // SQLite never has a reason to be skipped, so it gets an empty string.
    if (engine == DbEngine::PostgreSQL)
        return "no PostgreSQL server for the tests: KAVIO_TEST_PGHOST is not set "
               "(tools/run-tests.sh starts one; by hand: source tools/pg-test-server.sh && pg_start)";
    return {};
}

std::string engineParamName(const ::testing::TestParamInfo<DbEngine> &info)
{
    // The parameter's name appears as the suffix of each test instance.
    return info.param == DbEngine::SQLite ? "SQLite" : "PostgreSQL";
}

QVariant postgresAdmin(const QString &statement)
{
    // Runs on the server's "postgres" database, which is where databases are created and dropped.
    return runOnPostgres(QStringLiteral("postgres"), statement);
}

QString postgresConnection(const QString &database)
{
    return QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'")
        .arg(env("KAVIO_TEST_PGHOST"), env("KAVIO_TEST_PGPORT"), database, env("KAVIO_TEST_PGUSER"));
}

// ---------------------------------------------------------------- ScratchDatabase

ScratchDatabase::ScratchDatabase()
{
    // The process id and twelve hex digits of a fresh UUID keep parallel runs and repeated
    // fixtures from picking the same database name.
    m_name = QStringLiteral("kavio_test_%1_%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    // Built from template0 with UTF8 encoding, so nothing added to the server's default template
    // leaks in.
    postgresAdmin(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8'").arg(m_name));
}

ScratchDatabase::~ScratchDatabase()
{
    // IF EXISTS keeps a failed creation from adding a second failure, and FORCE drops the database
    // even while connections are still open on it.
    postgresAdmin(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name));
}

QString ScratchDatabase::connection() const
{
    return postgresConnection(m_name);
}

QVariant ScratchDatabase::exec(const QString &statement, const QString &schema) const
{
    return runOnPostgres(m_name, statement, schema);
}

// ---------------------------------------------------------------- Practice

Practice::Practice(install::Options options) : Practice(DbEngine::SQLite, options) {}

// The data folder is the practice's temporary folder. On PostgreSQL, the scratch database is
// created and the options are pointed at it before the install.
Practice::Practice(DbEngine engine, install::Options options) : m_engine(engine)
{
    options.dataFolder = m_dir.path();
    if (engine == DbEngine::PostgreSQL) {
        m_server = std::make_unique<ScratchDatabase>();
        install::usePostgres(options, m_server->connection());
    }
    install::installPractice(options);
    // The engine forgets any earlier practice and takes this practice's aliases file, so later
    // opens land in this folder.
    store::Engine::instance().reset();
    store::Engine::instance().setAliasesFile(aliasesFile());
}

Practice::~Practice()
{
    // Runs before m_dir and m_server are destroyed, so the engine holds no connection while the
    // files and database go away.
    store::Engine::instance().reset();
}

QString Practice::aliasesFile() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("aliases.ini"));
}

QString Practice::kavioFile() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("kavio.sqlite"));
}

QString Practice::agendaFile() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("agenda.sqlite"));
}

QVariant Practice::execSql(const QString &alias, const QString &statement) const
{
    // The Agenda alias selects the agenda schema, or agenda.sqlite on SQLite; any other alias goes
    // to the kavio schema or kavio.sqlite.
    const bool agenda = store::sameName(alias, QStringLiteral("Agenda"));
    if (m_engine == DbEngine::PostgreSQL)
        return m_server->exec(statement, agenda ? QStringLiteral("agenda") : QStringLiteral("kavio"));
    const QString file = agenda ? agendaFile() : kavioFile();
    return runOn(
        QStringLiteral("QSQLITE"), [&](QSqlDatabase &db) { db.setDatabaseName(file); }, statement);
}

ModalAnswerer::ModalAnswerer(std::function<void(QWidget *)> answer) : m_answer(std::move(answer))
{
    // Polls every 10 ms for a modal dialog to answer.
    m_timer = startTimer(10);
}

ModalAnswerer::~ModalAnswerer()
{
    killTimer(m_timer);
}

void ModalAnswerer::timerEvent(QTimerEvent *)
{
    QWidget *modal = QApplication::activeModalWidget();
    // m_busy stops a nested call, since an answer can run a dialog's own event loop in which this
    // timer fires again.
    if (m_busy || !modal || !modal->isVisible())
        return;
    // As a person does: once the dialog is there and has the keyboard.
    if (!modal->isActiveWindow()) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (m_waitingFor != modal) {
            m_waitingFor = modal;
            m_waitingSince = now;
        }
        if (now - m_waitingSince < 5000)
            return;
        ADD_FAILURE() << "the dialog '" << modal->windowTitle().toStdString() << "' never got the keyboard";
    }
    m_waitingFor = nullptr;
    m_busy = true; // answering may run the next dialog's loop
    ++m_answered;
    m_answer(modal);
    m_busy = false;
}

namespace {
// Runs the current test again alone in a child process of the test program, with `environment`
// (and `modifier` applied in the child before it starts), and fails the test with the child's
// output when it did not pass there. False, with the reason, when the child could not start.
bool runTestInChild(QProcessEnvironment environment, const char *marker, const std::function<void()> &modifier,
                    const std::string &how, std::string *notStarted)
{
    // The child is asked for this test alone, by suite and name.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    // The marker tells the child that it is the child, so it runs the test body instead of
    // starting another process.
    environment.insert(QString::fromLatin1(marker), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Merged channels put stderr and stdout into the one output shown on failure.
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (modifier)
        child.setChildProcessModifier(modifier);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    // On a start failure the reason goes back through notStarted and nothing is checked.
    if (!child.waitForStarted(30000)) {
        *notStarted = child.errorString().toStdString();
        return false;
    }
    // The child gets up to two minutes to finish.
    const bool ended = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "the test " << how << " failed:\n"
        << output.toStdString();
    // Checks that exactly one test passed, so a child whose filter matched nothing fails here
    // instead of passing with zero tests.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return true;
}
} // namespace

// True in the child, where the test body should run. In the parent it runs the child under English
// locale variables and returns false, so the caller's body is not run twice.
bool inChildOnEnglishSystem()
{
    static const char *const kChild = "KAVIO_TEST_ENGLISH_CHILD";
    if (qEnvironmentVariableIsSet(kChild))
        return true;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANG", "LC_ALL", "LC_MESSAGES", "LC_TIME", "LC_NUMERIC", "LANGUAGE"})
        environment.insert(QString::fromLatin1(name), QStringLiteral("en_US.UTF-8"));
    std::string notStarted;
    if (!runTestInChild(environment, kChild, {}, "on an English system", &notStarted))
        ADD_FAILURE() << "the test program did not start again: " << notStarted;
    return false;
}

bool inUnprivilegedProcess(std::string *skipReason)
{
    static const char *const kChild = "KAVIO_TEST_UNPRIVILEGED_CHILD";
    // A process not running as root, or already the child, runs the test itself.
    if (::geteuid() != 0 || qEnvironmentVariableIsSet(kChild))
        return true;
    const struct passwd *nobody = ::getpwnam("nobody");
    if (!nobody) {
        *skipReason = "run as root, and the system has no user \"nobody\" to run the test as";
        return false;
    }
    // The ids of "nobody" are taken in the parent, since the child process only gets the lambda.
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing of root's own: the child's temporary files go to the shared folder.
    environment.remove(QStringLiteral("TMPDIR"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("HOME"), QDir::rootPath() + QStringLiteral("tmp"));
    // Runs in the child before the test program starts. The supplementary groups go first and the
    // group before the user, because once the user is changed the process can no longer change its
    // groups. Any failure exits with 126, which the parent then reports as a failed child.
    auto dropRights = [uid, gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(126);
    };
    std::string notStarted;
    if (!runTestInChild(environment, kChild, dropRights, "run as the user \"nobody\"", &notStarted))
        *skipReason = "run as root, and the test program cannot be run by the user \"nobody\" (" + notStarted + ")";
    // Always false in the parent; skipReason is set only when "nobody" is missing or the child
    // could not start.
    return false;
}

// ---------------------------------------------------------------- print queues

namespace {
QString cupsServer()
{
    return qEnvironmentVariable("KAVIO_TEST_CUPS_SERVER");
}

// Runs one of CUPS's command-line tools against the tests' server; fails the test on an error.
QString cupsTool(const QString &tool, QStringList arguments)
{
    // Prepending the server and then "-h" gives the arguments as "-h <server> …".
    arguments.prepend(cupsServer());
    arguments.prepend(QStringLiteral("-h"));
    QProcess p;
    p.start(tool, arguments);
    const bool ended = p.waitForFinished(30000);
    const QString output = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        << tool.toStdString() << " " << arguments.join(u' ').toStdString() << ": "
        << p.readAllStandardError().toStdString();
    return output;
}
} // namespace

bool TestQueue::available()
{
    // The server is given as a path, so it counts as available only when that path exists.
    return !cupsServer().isEmpty() && QFileInfo(cupsServer()).exists();
}

std::string TestQueue::skipReason()
{
    return "no CUPS server for the tests (tools/run-tests.sh starts one as root: tools/cups-test-server.sh)";
}

// A random name per queue keeps tests and runs from meeting each other's queues. Without a server
// the queue is never created, and the destructor likewise does nothing.
TestQueue::TestQueue()
    : m_name(QStringLiteral("kaviotest%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)))
{
    if (!available())
        return;
    // The queue is enabled and accepting (-E), with its jobs written to /dev/null.
    cupsTool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), m_name, QStringLiteral("-E"), QStringLiteral("-v"),
                                         QStringLiteral("file:///dev/null"), QStringLiteral("-P"),
                                         QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")});
}

TestQueue::~TestQueue()
{
    // A queue that became the program's printer first hands the program back to no printer, then
    // is deleted unless remove() already did it.
    if (m_chosen)
        useNoPrinter();
    if (available() && !m_removed)
        cupsTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_name});
}

void TestQueue::rejectJobs()
{
    cupsTool(QStringLiteral("cupsreject"), {m_name});
}

void TestQueue::acceptJobs()
{
    cupsTool(QStringLiteral("cupsaccept"), {m_name});
}

void TestQueue::stop()
{
    cupsTool(QStringLiteral("cupsdisable"), {m_name});
}

void TestQueue::start()
{
    cupsTool(QStringLiteral("cupsenable"), {m_name});
}

int TestQueue::jobs() const
{
    // lpstat prints one line per job; with -W all, completed jobs are listed as well as pending
    // ones.
    const QString listed = cupsTool(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"),
                                                               QStringLiteral("-o"), m_name});
    return int(listed.split(u'\n', Qt::SkipEmptyParts).size());
}

QString TestQueue::lastJobAttribute(const char *name) const
{
    // On failure to connect, a failure is recorded and an empty text is returned.
    http_t *server = httpConnect2(cupsServer().toLocal8Bit().constData(), 0, nullptr, AF_UNSPEC,
                                  HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr);
    if (!server) {
        ADD_FAILURE() << "the tests' CUPS server does not answer";
        return QString();
    }
    // The guard closes the connection on every return below.
    const auto closeServer = qScopeGuard([server] { httpClose(server); });
    cups_job_t *list = nullptr;
    const int count = cupsGetJobs2(server, &list, m_name.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    int job = 0;
    // The highest job id among all of the queue's jobs is taken as its last job; 0 means the queue
    // has none, and an empty text is returned.
    for (int i = 0; i < count; ++i)
        job = std::max(job, list[i].id);
    cupsFreeJobs(count, list);
    if (job == 0)
        return QString();
    // Asks the server for just the one named attribute of that job.
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, name);
    ipp_t *response = cupsDoRequest(server, request, "/");
    QString value;
    // The value is written as text into a 1024-byte buffer; an attribute not found leaves the
    // result empty.
    if (ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
        char text[1024];
        ippAttributeString(attribute, text, sizeof text);
        value = QString::fromUtf8(text);
    }
    ippDelete(response);
    return value;
}

const QList<PrinterGone> &printerGoneWays()
{
    // Two ways a printer disappears under the program, each as a member to call on the private
    // server.
    static const QList<PrinterGone> ways{{"server stopped", &TestCupsServer::stop},
                                         {"queue deleted", &TestCupsServer::deleteQueue}};
    return ways;
}

const QList<QueueRefusal> &queueRefusals()
{
    // Each refusal has a way to set it, a way to undo it, and the message the program is expected
    // to show, with %1 for the printer's name.
    static const QList<QueueRefusal> refusals = {
        {"rejecting jobs", &TestQueue::rejectJobs, &TestQueue::acceptJobs,
         QStringLiteral("L'imprimante %1 refuse les impressions : le document n'a pas été imprimé")},
        {"stopped", &TestQueue::stop, &TestQueue::start,
         QStringLiteral("L'imprimante %1 est arrêtée : le document n'a pas été imprimé")},
    };
    return refusals;
}

QString runSettingsFolder()
{
    // One folder for the whole run, created on first use; later calls return the same path.
    static QTemporaryDir folder;
    return folder.path();
}

void useNoPrinter()
{
    static QTemporaryDir folder;
    // Removing these variables keeps a default destination from the environment from naming a real
    // queue.
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    platform::Printer::useCupsServer(folder.filePath(QStringLiteral("no-cups.sock")));
}

TestCupsServer::TestCupsServer()
    : m_queue(QStringLiteral("kaviogone%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8)))
{
    const QDir dir(m_dir.path());
    for (const char *sub : {"root/ppd", "spool/tmp", "cache", "state", "log"})
        dir.mkpath(QString::fromLatin1(sub));
    // The top folder is opened to group and others for reading and traversal, and spool/tmp is
    // made writable by everyone, so processes running as other users can reach the server's files.
    QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFileDevice::ReadOther
                                            | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    QFile::setPermissions(dir.filePath(QStringLiteral("spool/tmp")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                              | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    auto write = [&dir](const char *name, const QString &text) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    };
    const QString d = m_dir.path();
    write("cups-files.conf", QStringLiteral("ServerRoot %1/root\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                            "CacheDir %1/cache\nStateDir %1/state\nErrorLog %1/log/error_log\n"
                                            "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                                            "Sandboxing Relaxed\nSystemGroup root\nFileDevice Yes\n")
                                 .arg(d));
    // The server listens only on its socket in the folder, with no browsing and no web interface,
    // and allows every request without authentication.
    write("cupsd.conf", QStringLiteral("Listen %1/cups.sock\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                       "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                                       "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                       "    Allow all\n  </Limit>\n</Policy>\n")
                            .arg(d));
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground as a child of this QProcess, so stop() can end it.
    m_cupsd.start(QStringLiteral("cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"), dir.filePath("cupsd.conf"),
                                            QStringLiteral("-s"), dir.filePath("cups-files.conf")});
    if (!m_cupsd.waitForStarted(10000)) {
        ADD_FAILURE() << "cupsd did not start";
        return;
    }
    // Ready once it answers on its socket.
    auto answers = [this] {
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-h"), socket(), QStringLiteral("-r")});
        return lpstat.waitForFinished(5000) && lpstat.exitCode() == 0;
    };
    const QDeadlineTimer deadline(20000);
    // Retries every 50 ms for up to 20 s, and gives up at once if cupsd has exited, recording its
    // output.
    while (!(QFileInfo::exists(socket()) && answers())) {
        if (deadline.hasExpired() || m_cupsd.state() == QProcess::NotRunning) {
            ADD_FAILURE() << "cupsd does not answer: " << m_cupsd.readAll().toStdString();
            return;
        }
        QThread::msleep(50);
    }
    // The queue is added and made the server's default destination.
    addQueue();
    QProcess lpadmin;
    lpadmin.start(QStringLiteral("lpadmin"), {QStringLiteral("-h"), socket(), QStringLiteral("-d"), m_queue});
    EXPECT_TRUE(lpadmin.waitForFinished(30000) && lpadmin.exitCode() == 0)
        << lpadmin.readAllStandardError().toStdString();
}

TestCupsServer::~TestCupsServer()
{
    stop();
}

bool TestCupsServer::running() const
{
    return m_cupsd.state() == QProcess::Running;
}

QString TestCupsServer::socket() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("cups.sock"));
}

void TestCupsServer::stop()
{
    // Ends the server with a terminate signal, allows 20 s, then kills it.
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(20000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(5000);
    }
}

void TestCupsServer::addQueue()
{
    QProcess lpadmin;
    lpadmin.start(QStringLiteral("lpadmin"),
                  {QStringLiteral("-h"), socket(), QStringLiteral("-p"), m_queue, QStringLiteral("-E"),
                   QStringLiteral("-v"), QStringLiteral("file:///dev/null"), QStringLiteral("-P"),
                   QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")});
    EXPECT_TRUE(lpadmin.waitForFinished(30000) && lpadmin.exitCode() == 0)
        << lpadmin.readAllStandardError().toStdString();
}

void TestCupsServer::deleteQueue()
{
    QProcess lpadmin;
    lpadmin.start(QStringLiteral("lpadmin"), {QStringLiteral("-h"), socket(), QStringLiteral("-x"), m_queue});
    EXPECT_TRUE(lpadmin.waitForFinished(30000) && lpadmin.exitCode() == 0)
        << lpadmin.readAllStandardError().toStdString();
}

void TestCupsServer::startTheProgramOnIt()
{
    // Points the program at this server's socket; the queue is found as the server's default.
    platform::Printer::useCupsServer(socket());
}

void TestQueue::remove()
{
    cupsTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_name});
    m_removed = true;
}

void TestQueue::beTheProgramsPrinter()
{
    // Marks the queue as chosen, so its destructor returns the program to no printer.
    m_chosen = true;
    platform::Printer::useCupsServer(cupsServer());
    platform::printer().qprinter().setPrinterName(m_name);
    // The program must take the queue as a real printer, not a PDF file.
    EXPECT_FALSE(platform::printer().isPdf());
    EXPECT_EQ(platform::printer().printerName(), m_name);
}

QString helperPath(const QString &name)
{
    // KAVIO_TEST_HELPERS overrides the folder; otherwise helpers are looked for next to the test
    // program.
    const QByteArray dir = qgetenv("KAVIO_TEST_HELPERS");
    return QDir(dir.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(dir)).filePath(name);
}

TestDesktop::~TestDesktop()
{
    // Undoes whatever this desktop set.
    reset();
}

TestDesktop &TestDesktop::programFolder(const QString &folder)
{
    // Each setter applies one global setting and raises its flag, so reset() undoes only what was
    // set; they return *this so calls can be chained.
    platform::setProgramFolder(folder);
    m_programFolder = true;
    return *this;
}

TestDesktop &TestDesktop::windowsFolder(const QString &folder)
{
    platform::setWindowsFolder(folder);
    m_windowsFolder = true;
    return *this;
}

TestDesktop &TestDesktop::settingsFolder(const QString &folder)
{
    platform::SettingsKey::setFolder(folder);
    m_settingsFolder = true;
    return *this;
}

TestDesktop &TestDesktop::clock(const QDateTime &fixed)
{
    platform::setClock(fixed);
    m_clock = true;
    return *this;
}

TestDesktop &TestDesktop::practiceDay(const QString &program, const QString &settings)
{
    // The program and Windows folders are the same folder, and the clock is fixed at a set day and
    // hour.
    return programFolder(program)
        .windowsFolder(program)
        .settingsFolder(settings)
        .clock(QDateTime(QDate(2026, 3, 6), QTime(10, 0)));
}

TestDesktop &TestDesktop::freeDiskSpace(qint64 bytes)
{
    platform::setFreeDiskSpaceForTests(bytes);
    m_freeDiskSpace = true;
    return *this;
}

TestDesktop &TestDesktop::recordLaunches()
{
    platform::Launcher::setRecording(true);
    m_launches = true;
    return *this;
}

TestDesktop &TestDesktop::recordSounds()
{
    platform::setSoundRecording(true);
    m_sounds = true;
    return *this;
}

TestDesktop &TestDesktop::recordPrinting()
{
    platform::Printer::setRecording(true);
    m_printing = true;
    return *this;
}

void TestDesktop::reset()
{
    // std::exchange lowers each flag as it is tested, so a second reset, such as the destructor
    // after an explicit call, does nothing. The settings folder goes back to the run's folder, not
    // to an empty one.
    if (std::exchange(m_programFolder, false))
        platform::setProgramFolder(QString());
    if (std::exchange(m_windowsFolder, false))
        platform::setWindowsFolder(QString());
    if (std::exchange(m_settingsFolder, false))
        platform::SettingsKey::setFolder(runSettingsFolder());
    if (std::exchange(m_clock, false))
        platform::setClock(QDateTime());
    if (std::exchange(m_freeDiskSpace, false))
        platform::setFreeDiskSpaceForTests(-1);
    if (std::exchange(m_launches, false))
        platform::Launcher::setRecording(false);
    if (std::exchange(m_sounds, false))
        platform::setSoundRecording(false);
    if (std::exchange(m_printing, false))
        platform::Printer::setRecording(false);
}

install::Options year2024()
{
    // Install options with today fixed and both yearsBefore and yearsAfter at zero.
    install::Options o;
    o.today = QDate(2024, 3, 6);
    o.yearsBefore = 0;
    o.yearsAfter = 0;
    return o;
}

void addPatient(store::Table &table, const QString &nom, const QString &prenom, double number, double annee,
                const QList<QPair<QString, QString>> &more)
{
    QString name = nom;
    QString given = prenom;
    // A "Nom" or "Prénom" in more replaces the name before NomPrénom is built, so the combined
    // field matches: more {"Nom", "DURAND"} with "Paul" gives "DURAND Paul".
    for (const auto &[field, value] : more) {
        if (field == QStringLiteral("Nom"))
            name = value;
        else if (field == QStringLiteral("Prénom"))
            given = value;
    }
    table.insert();
    table.setAsString(QStringLiteral("Nom"), name);
    table.setAsString(QStringLiteral("Prénom"), given);
    table.setAsString(QStringLiteral("NomPrénom"), name + u' ' + given);
    table.setAsFloat(QStringLiteral("N°Dossier"), number);
    table.setAsFloat(QStringLiteral("Année"), annee);
    // Every pair of more is then written as a string, Nom and Prénom again included, so extra
    // fields can override anything set above.
    for (const auto &[field, value] : more)
        table.setAsString(field, value);
    table.post();
}

void addPatient(const QString &alias, const QString &nom, const QString &prenom, double number, double annee,
                const QList<QPair<QString, QString>> &more)
{
    // Opens the register table under the given alias and adds one row to it.
    store::Table table(alias, QStringLiteral("donnees.db"));
    table.open();
    addPatient(table, nom, prenom, number, annee, more);
}

void addPatient(const QString &nom, const QString &prenom, double number, double annee,
                const QList<QPair<QString, QString>> &more)
{
    addPatient(QStringLiteral("kavio"), nom, prenom, number, annee, more);
}

void addPatient(store::Table &table, double number, const QList<QPair<QString, QString>> &more)
{
    // The short forms default to MARTIN Paul, born in 1950.
    addPatient(table, QStringLiteral("MARTIN"), QStringLiteral("Paul"), number, 1950, more);
}

void addPatient(double number, const QList<QPair<QString, QString>> &more)
{
    addPatient(QStringLiteral("MARTIN"), QStringLiteral("Paul"), number, 1950, more);
}

} // namespace testing_kavio

int main(int argc, char **argv)
{
    // Tests run offscreen unless a platform was chosen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // What a test keeps in the user's settings without a folder of its own (the printer's memory of
    // its queue among others) stays in the run's folder, never in the settings of whoever runs it.
    platform::SettingsKey::setFolder(testing_kavio::runSettingsFolder());
    // No print test reaches a real printer unless it installs its own queue.
    testing_kavio::useNoPrinter();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace testing_kavio {

Fifo::Fifo(const QString &path, int deadlineMs) : m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    // The FIFO is created with owner-only rights; if the path cannot be made, no thread starts and
    // the destructor unlinks nothing.
    m_made = ::mkfifo(name.constData(), 0600) == 0;
    if (!m_made)
        return;
    // After the deadline, the thread tries every 20 ms to open the FIFO for writing without
    // blocking, which under POSIX fails while nobody has it open for reading. m_waitedOn is
    // therefore raised once a reader holds it.
    m_writer = std::thread([this, name, deadlineMs] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        while (!m_stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            // Succeeds only while a reader has the FIFO open, or waits to.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_waitedOn = true;
                ::close(fd);
            }
        }
    });
}

Fifo::~Fifo()
{
    // Stops and joins the thread before unlinking, so it never opens a path that is being removed;
    // only a FIFO made here is unlinked.
    m_stop = true;
    if (m_writer.joinable())
        m_writer.join();
    if (m_made)
        ::unlink(QFile::encodeName(m_path).constData());
}

} // namespace testing_kavio

namespace testing_kavio {

namespace {
Press pressThrough(QAccessibleInterface *iface)
{
    // A disabled button lists no action, yet a program can still send it the press.
    if (!iface || !iface->actionInterface())
        return Press::NotOffered;
    // The disabled state is read before the press, and the press is sent whatever that state is.
    const bool disabled = iface->state().disabled;
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return disabled ? Press::Disabled : Press::Enabled;
}
} // namespace

Press pressAccessibly(QAbstractButton *button)
{
    if (!button)
        return Press::NotOffered;
    // A null button, or one with no accessible interface or action interface, counts as no press
    // offered.
    const Press press = pressThrough(QAccessible::queryAccessibleInterface(button));
    QDeadlineTimer deadline(5000);
    // Polls every 10 ms for up to five seconds, until the press has let the button come back up.
    while (button->isDown() && !deadline.hasExpired())
        QTest::qWait(10);
    EXPECT_FALSE(button->isDown()) << "the accessible press left the button down";
    return press;
}

void typeCharacter(QWidget *widget, QChar character)
{
    // ASCII is typed as ordinary key clicks. Other characters are sent as Key_unknown carrying the
    // text, since they have no key code.
    if (character.unicode() < 0x80)
        QTest::keyClicks(widget, QString(character));
    else
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

Press pressAccessibly(QAction *menuItem)
{
    // The item is looked up among the accessible children of each menu holding the action; the
    // first match is pressed.
    for (QObject *owner : menuItem->associatedObjects()) {
        auto *menu = qobject_cast<QMenu *>(owner);
        QAccessibleInterface *iface = menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
        if (!iface)
            continue;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *item = iface->child(i);
            if (item && item->object() == menuItem)
                return pressThrough(item);
        }
    }
    return Press::NotOffered;
}

std::ostream &operator<<(std::ostream &os, Press press)
{
    // Lets GoogleTest print a Press in failure messages.
    return os << (press == Press::NotOffered ? "no press offered" : press == Press::Disabled ? "disabled" : "enabled");
}

namespace {

QString nameOf(const QWidget *w)
{
    // The widget's class name, followed by its object name or else its visible text.
    QString name = w->objectName();
    if (name.isEmpty()) {
        if (auto *b = qobject_cast<const QAbstractButton *>(w))
            name = b->text();
        else if (auto *g = qobject_cast<const QGroupBox *>(w))
            name = g->title();
        else if (auto *l = qobject_cast<const QLabel *>(w))
            name = l->text();
    }
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(w->metaObject()->className()), name);
}

// Controls whose inner widgets Qt places itself.
bool managesItsChildren(const QWidget *w)
{
    // Widgets inside these are placed by Qt itself, so they are left out of the overlap and bounds
    // checks.
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QMenuBar *>(w)
           || qobject_cast<const QToolBar *>(w);
}

bool insideManaged(const QWidget *w, const QWidget *window)
{
    // Walks up from the widget's parent until the window is reached.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (managesItsChildren(p))
            return true;
    return false;
}

QString plain(QString text)
{
    // Removes mnemonic ampersands but keeps a doubled one as a single &: "Save && &Quit" gives
    // "Save & Quit". The \x01 holds the doubled ones aside while single & are removed.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

void checkText(const QWidget *w, QStringList &faults)
{
    const QFontMetrics fm(w->font());
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
        const QString text = plain(b->text());
        if (text.isEmpty())
            return;
        // Icon-only tool buttons show no text, so there is nothing to measure.
        if (auto *tb = qobject_cast<const QToolButton *>(w); tb && tb->toolButtonStyle() == Qt::ToolButtonIconOnly
                                                            && !tb->icon().isNull())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (w->inherits("QRadioButton"))
            contents = QStyle::SE_RadioButtonContents;
        else if (w->inherits("QCheckBox"))
            contents = QStyle::SE_CheckBoxContents;
        // Tool buttons get their rectangle less 2 pixels a side; other buttons get the style's
        // content rectangle for their kind.
        const QRect room = qobject_cast<const QToolButton *>(w) ? w->rect().adjusted(2, 2, -2, -2)
                                                                  : w->style()->subElementRect(contents, &opt, w);
        const int needed = fm.horizontalAdvance(text);
        if (needed > room.width())
            faults << QStringLiteral("%1: text needs %2, has %3").arg(nameOf(w)).arg(needed).arg(room.width());
        // A choice lower than its circle or its text is drawn over its neighbours.
        int high = fm.height();
        // A radio button or check box needs the height of its indicator when that is taller than
        // the font.
        if (w->inherits("QRadioButton"))
            high = std::max(high, w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, w));
        else if (w->inherits("QCheckBox"))
            high = std::max(high, w->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, w));
        if (w->height() < high)
            faults << QStringLiteral("%1: %2 pixels high, needs %3").arg(nameOf(w)).arg(w->height()).arg(high);
    } else if (auto *l = qobject_cast<const QLabel *>(w)) {
        // Empty, picture and word-wrapped labels are skipped, since wrapping makes the width check
        // meaningless.
        if (l->text().isEmpty() || !l->pixmap().isNull() || l->wordWrap())
            return;
        QString text = l->text();
        // Rich text is measured as the plain text it renders to.
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setHtml(text);
            text = doc.toPlainText();
        }
        // A buddy label shows its mnemonic as an underline, so its ampersands take no room.
        if (l->buddy())
            text = plain(text);
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        int widest = 0;
        const QStringList lines = text.split(u'\n');
        for (const QString &line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
        // Each line of text takes one font height: three lines at 15 pixels need 45. Two pixels of
        // height are allowed over the room.
        const int high = int(lines.size()) * fm.height();
        if (widest > room.width() || high > room.height() + 2)
            faults << QStringLiteral("%1: text needs %2 x %3, has %4 x %5")
                          .arg(nameOf(w)).arg(widest).arg(high).arg(room.width()).arg(room.height());
    } else if (auto *g = qobject_cast<const QGroupBox *>(w)) {
        const QString title = plain(g->title());
        if (title.isEmpty())
            return;
        // The caption sits between margins of 8 pixels (none on a flat group).
        const int needed = fm.size(Qt::TextShowMnemonic, g->title() + u' ').width() + (g->isCheckable() ? 20 : 0)
                           + (g->isFlat() ? 0 : 16);
        if (needed > g->width())
            faults << QStringLiteral("%1: title needs %2, has %3").arg(nameOf(w)).arg(needed).arg(g->width());
    }
}

void checkList(QListWidget *list, QStringList &faults)
{
    if (list->count() == 0)
        return;
    QScrollBar *bar = list->verticalScrollBar();
    // The scroll position is saved and put back at the end, since each item is scrolled to below.
    const int saved = bar->value();
    QCoreApplication::processEvents(); // the bars are shown through queued calls
    const QFontMetrics fm(list->font());
    const int room = list->viewport()->width();
    int rowsHigh = 0;
    for (int i = 0; i < list->count(); ++i)
        rowsHigh += list->sizeHintForRow(i);
    // A list whose rows are taller than its viewport must show a scroll bar at least three times
    // as high as it is wide.
    if (rowsHigh > list->viewport()->height()) {
        if (!bar->isVisible())
            faults << QStringLiteral("%1: its %2 items need a scroll bar, none is shown").arg(nameOf(list)).arg(list->count());
        else if (bar->height() < 3 * bar->width())
            faults << QStringLiteral("%1: its scroll bar is %2 pixels high").arg(nameOf(list)).arg(bar->height());
    }
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        // An item needs its text, a focus margin on each side and 2 pixels more.
        const int needed = fm.horizontalAdvance(item->text()) + 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 2;
        if (needed > room)
            faults << QStringLiteral("%1: item '%2' needs %3, the list shows %4").arg(nameOf(list), item->text()).arg(needed).arg(room);
        // Each item must be reachable by scrolling, with its whole rectangle inside the viewport.
        list->scrollToItem(item);
        const QRect r = list->visualItemRect(item);
        if (!list->viewport()->rect().contains(r))
            faults << QStringLiteral("%1: item '%2' cannot be scrolled into view").arg(nameOf(list), item->text());
    }
    bar->setValue(saved);
}

} // namespace

QStringList layoutFaults(QWidget *window)
{
    QStringList faults;
    // Pending layout events run first, so the geometry read below is settled.
    QCoreApplication::processEvents();
    const QRect windowRect = window->rect();
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *w : all) {
        // Separate windows, widgets hidden within this window and children of self-managing
        // controls are skipped.
        if (w->isWindow() || !w->isVisibleTo(window) || insideManaged(w, window))
            continue;
        QWidget *parent = w->parentWidget();
        // Sticking out of its parent or of the window.
        if (!parent->rect().contains(w->geometry()))
            faults << QStringLiteral("%1: %2,%3 %4 x %5 outside its parent %6 (%7 x %8)")
                          .arg(nameOf(w)).arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                          .arg(nameOf(parent)).arg(parent->width()).arg(parent->height());
        else if (!windowRect.contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
            faults << QStringLiteral("%1: outside the window").arg(nameOf(w));
        // Overlapping a visible sibling.
        if (!managesItsChildren(parent)) {
            for (QObject *o : parent->children()) {
                auto *other = qobject_cast<QWidget *>(o);
                // Only siblings at a higher address are compared, so each pair is checked once and
                // never with itself.
                if (!other || other <= w || other->isWindow() || !other->isVisibleTo(window))
                    continue;
                if (w->geometry().intersects(other->geometry()))
                    faults << QStringLiteral("%1 overlaps %2").arg(nameOf(w), nameOf(other));
            }
        }
        checkText(w, faults);
        if (auto *list = qobject_cast<QListWidget *>(w))
            checkList(list, faults);
    }
    return faults;
}

} // namespace testing_kavio
