/*
 * Gives each settings test its own temporary program folder, Windows folder and settings folder,
 * registered with the test desktop in SetUp. It also holds scripted dialogs and an in-memory
 * secret store. Tests write the key or a kavio.ini, call load() and then inspect the result, the
 * dialogs shown and the stored bytes.
 */
#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/textfile.h"
#include "support/testsupport.h"
#include "workstation/common/settings.h"
#include "workstation/common/settings_secrets.h"

// A program folder, a Windows folder and a settings-key folder of their own, the scripted
// dialogs and an in-memory secret store.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        programDir = m_dir.filePath(QStringLiteral("prog"));
        windowsDir = m_dir.filePath(QStringLiteral("windows"));
        QDir().mkpath(programDir);
        QDir().mkpath(windowsDir);
        // Only the program and Windows folders are created here, so each test starts with no
        // settings folder and no key file.
        m_desktop.programFolder(programDir)
            .windowsFolder(windowsDir)
            .settingsFolder(m_dir.filePath(QStringLiteral("config")));
    }

    workstation::PracticeSettings load()
    {
        workstation::SettingsStore store(secrets);
        return store.load();
    }
    QString iniPath() const { return programDir + QStringLiteral("/kavio.ini"); }
    void writeIni(const QStringList &lines) { ASSERT_TRUE(platform::writeTextFile(iniPath(), platform::joinLines(lines))); }
    QByteArray keyBytes() const
    {
        QFile f(key.filePath());
        // Yields empty bytes when the key file is missing, so before/after comparisons work
        // whether or not a key exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    testing_kavio::TestDesktop m_desktop;
    QString programDir;
    QString windowsDir;
    platform::SettingsKey key{workstation::kPracticeKeyName};
    platform::ScriptedDialogs dialogs;
    workstation::MemorySecretStore secrets;
};
