#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace testing_kavio {

Practice::Practice(install::Options options)
{
    options.dataFolder = m_dir.path();
    install::installPractice(options);
    store::Engine::instance().reset();
    store::Engine::instance().setAliasesFile(aliasesFile());
}

Practice::~Practice()
{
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

QString helperPath(const QString &name)
{
    const QByteArray dir = qgetenv("KAVIO_TEST_HELPERS");
    return QDir(dir.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(dir)).filePath(name);
}

} // namespace testing_kavio

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
