// Prescription models live in the program folder's "Modeles": the build lays the folder out, a
// start makes it when it is missing, and the real save and open dialogs of the prescription
// window open in it with "*.*" in their name box. A name typed there saves the memo's lines into
// that folder and loads them back; closing the dialog with "*.*" still in the box does nothing.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "support/testsupport.h"
#include "support/windowcontract.h"
#include "workstation/common/forms.h"
#include "workstation/main/kavio.h"
#include "workstation/main/startup.h"
#include "workstation/prescription/presc.h"

namespace {

// What the dialog showed when it came.
struct Seen {
    QString title, folder, name;
};

class PrescriptionModels : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_desktop.practiceDay(m_program.path(), m_keys.path()).recordSounds();
        testing_kavio::addPatient(QStringLiteral("MARTIN"), QStringLiteral("Paul"), 1, 1950);
        platform::Dialogs::install(&m_real);
    }
    void TearDown() override
    {
        m_ws.reset();
        platform::Dialogs::install(nullptr);
    }

    // Clicks a button of the prescription window whose dialog the person answers: `typed` in the
    // name box (nothing typed: the box keeps what it shows), then Enter.
    Seen model(const char *button, const QString &typed)
    {
        Seen seen;
        testing_kavio::ModalAnswerer person([&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!files || !name) {
                ADD_FAILURE() << "not a file dialog: " << dialog->windowTitle().toStdString();
                dialog->close();
                return;
            }
            seen = {dialog->windowTitle(), QDir::cleanPath(files->directory().absolutePath()), name->text()};
            name->setFocus(Qt::MouseFocusReason);
            if (!typed.isEmpty()) {
                name->selectAll();
                QTest::keyClicks(name, typed);
            }
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog->isVisible())
                dialog->close(); // Enter did not close it (no such file to open): the person cancels
        });
        testing_kavio::click(m_presc, QString::fromUtf8(button));
        EXPECT_TRUE(QTest::qWaitFor([&] { return person.answered() > 0 && !QApplication::activeModalWidget(); }, 10000))
            << button;
        return seen;
    }

    testing_kavio::Practice m_practice;
    QTemporaryDir m_program, m_keys;
    testing_kavio::TestDesktop m_desktop;
    platform::QtDialogs m_real;
    std::unique_ptr<kavio::Workstation> m_ws;
    Tpresc *m_presc = nullptr;
};

} // namespace

TEST_F(PrescriptionModels, TheDialogsOpenInTheModelsFolderAndAModelIsSavedThereAndLoadedBack)
{
    const QString models = QDir::cleanPath(m_program.filePath(QStringLiteral("Modeles")));
    ASSERT_FALSE(QFileInfo::exists(models)) << "a program folder without it";
    m_ws = std::make_unique<kavio::Workstation>();
    m_ws->create();
    EXPECT_TRUE(QFileInfo(models).isDir()) << "the start makes the models folder";

    TKavio *main = m_ws->mainWindow();
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    main->BitBtn10Click();
    m_presc = kavio::forms().presc;
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_presc));
    m_presc->ordonnance->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(m_presc->ordonnance, QStringLiteral("Timoptol 0,50"));
    QTest::keyClick(m_presc->ordonnance, Qt::Key_Return);
    QTest::keyClicks(m_presc->ordonnance, QStringLiteral("1 gtte matin et soir"));

    // Closed with the pattern still in the name box: nothing is written.
    Seen seen = model("Enregister un modèle", QString());
    EXPECT_EQ(seen.title, QStringLiteral("Enregistrement d'un modèle"));
    EXPECT_EQ(seen.folder, models);
    EXPECT_EQ(seen.name, QStringLiteral("*.*"));
    EXPECT_EQ(QDir(models).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(QFileInfo::exists(m_program.filePath(QStringLiteral("Modeles/*.*"))));

    // A name typed: the model is written into the models folder, not beside the program.
    seen = model("Enregister un modèle", QStringLiteral("glaucome"));
    EXPECT_EQ(seen.folder, models);
    EXPECT_EQ(seen.name, QStringLiteral("*.*"));
    QFile saved(m_program.filePath(QStringLiteral("Modeles/glaucome")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("Timoptol 0,50\r\n1 gtte matin et soir\r\n"));
    EXPECT_FALSE(QFileInfo::exists(m_program.filePath(QStringLiteral("glaucome"))));

    // Loaded back from there, at the end of the memo.
    seen = model("Charger un modèle", QStringLiteral("glaucome"));
    EXPECT_EQ(seen.title, QStringLiteral("Ouverture d'un modèle"));
    EXPECT_EQ(seen.folder, models);
    EXPECT_EQ(seen.name, QStringLiteral("*.*"));
    EXPECT_EQ(m_presc->lines(), QStringList({QStringLiteral("Timoptol 0,50"), QStringLiteral("1 gtte matin et soir"),
                                             QStringLiteral("Timoptol 0,50"), QStringLiteral("1 gtte matin et soir")}));
}

TEST(ProgramFolder, TheBuildLaysOutTheModelsFolder)
{
    EXPECT_TRUE(QFileInfo(QStringLiteral(KAVIO_BUILD_PROGRAM_FOLDER "/Modeles")).isDir());
}
