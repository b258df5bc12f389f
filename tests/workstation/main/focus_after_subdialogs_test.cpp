// Where the keyboard goes back after a window's own sub-dialog closes, with the real windows and
// dialogs of the program: the message editor opened by the prescription's "Envoyer un message
// HPRIM" and left with Escape gives it back to the prescription's memo, the caret after its last
// line (the text handed over stays whole); a folder or program chooser of "Répertoires" left with
// Escape, or answered, gives it to the field it was choosing for.
#include <QApplication>
#include <QFile>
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
#include "workstation/common/practice.h"
#include "workstation/common/settings_secrets.h"
#include "workstation/common/wordlists.h"
#include "workstation/main/kavio.h"
#include "workstation/main/startup.h"
#include "workstation/messaging/messageeditor.h"
#include "workstation/prescription/presc.h"
#include "workstation/settings/ttttexte.h"

using namespace testing_kavio;

namespace {

class FocusAfterSubDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_desktop.practiceDay(m_program.path(), m_keys.path()).recordLaunches().recordSounds();
        kavio::setSecretStore(&m_secrets);
        addPatient(QStringLiteral("MARTIN"), QStringLiteral("Paul"), 1, 1950);
        store::Table beta(QStringLiteral("kavio"), QStringLiteral("BETA.DB"));
        beta.open();
        beta.insert();
        beta.setAsString(QStringLiteral("Marque"), QStringLiteral("Timabak"));
        beta.post();
        platform::Dialogs::install(&m_real);
        m_ws = std::make_unique<kavio::Workstation>();
        m_ws->create();
        m_main = m_ws->mainWindow();
        m_main->show();
        m_main->activateWindow();
        ASSERT_TRUE(hasTheKeyboard(m_main));
    }
    void TearDown() override
    {
        for (QWidget *w : m_ws->windows())
            w->hide();
        m_ws.reset();
        platform::Dialogs::install(nullptr);
        kavio::setSecretStore(nullptr);
    }

    // The window is the one the keys go to (a window opened from the main window counts as active
    // for Qt as soon as the main window is, before it takes the keys itself).
    static bool hasTheKeyboard(QWidget *window)
    {
        const bool active = QTest::qWaitFor(
            [window] {
                return QApplication::activeWindow() == window
                       && QGuiApplication::focusWindow() == window->windowHandle();
            },
            5000);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return active;
    }

    platform::QtDialogs m_real;
    testing_kavio::Practice m_practice;
    QTemporaryDir m_program, m_keys;
    testing_kavio::TestDesktop m_desktop;
    workstation::MemorySecretStore m_secrets;
    std::unique_ptr<kavio::Workstation> m_ws;
    TKavio *m_main = nullptr;
};

} // namespace

TEST_F(FocusAfterSubDialogs, TheMessageEditorLeftWithEscapeGivesTheKeyboardBackToThePrescription)
{
    m_main->BitBtn10Click();
    Tpresc *presc = kavio::forms().presc;
    ASSERT_TRUE(hasTheKeyboard(presc));
    // The person writes a line, builds one from a drug and its choices, then hands it over.
    presc->ordonnance->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(presc->ordonnance, QStringLiteral("Collyre"));
    presc->beta->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    click(presc, QStringLiteral("Oeil Droit-Gauche"));
    click(presc, QStringLiteral("Valider"));
    const QString written = presc->ordonnance->toPlainText();
    click(presc, QStringLiteral("Envoyer un message HPRIM"));
    TfrmMessageEditor *editor = kavio::forms().frmMessageEditor;
    ASSERT_TRUE(hasTheKeyboard(editor));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 5000)) << "Escape closes the editor";
    EXPECT_TRUE(hasTheKeyboard(presc)) << "the keyboard is in "
                                       << QApplication::activeWindow()->objectName().toStdString();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), presc->ordonnance);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
    EXPECT_EQ(presc->ordonnance->toPlainText(), written + QStringLiteral("zz")) << "the keys go on after the text";
}

TEST_F(FocusAfterSubDialogs, AChooserOfTheFoldersDialogGivesTheKeyboardBackToTheFieldItChoseFor)
{
    QTemporaryDir chosen;
    // The dialog opens with the keyboard in its first field; the person clicks the ".." of another.
    struct Case {
        const char *field;
        const char *browse;
        bool escape;
    } cases[] = {
        {"examens", "SpeedButton4", true},
        {"courriers", "SpeedButton2", false},
        {"agenda", "SpeedButton6", true},
        {"dessins", "SpeedButton3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        bool answered = false;
        ModalAnswerer person([&](QWidget *dialog) {
            if (answered) {
                dialog->close();
                return;
            }
            answered = true;
            EXPECT_TRUE(hasTheKeyboard(dialog));
            QWidget *field = findControl(dialog, QString::fromLatin1(c.field));
            ASSERT_NE(field, nullptr);
            findControl(dialog, QStringLiteral("extension"))->setFocus(Qt::MouseFocusReason);
            // The chooser: Escape, or a choice typed into its name box. Its answers end with it.
            {
                int chooserAnswers = 0;
                ModalAnswerer chooser([&](QWidget *picker) {
                    if (picker == dialog)
                        return; // the folders dialog, back
                    ++chooserAnswers;
                    EXPECT_TRUE(hasTheKeyboard(picker));
                    auto *name = picker->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                    if (c.escape || !name) {
                        QTest::keyClick(picker->focusWidget() ? picker->focusWidget() : picker, Qt::Key_Escape);
                        return;
                    }
                    name->setText(std::string(c.browse) == "SpeedButton3" ? chosen.filePath(QStringLiteral("dessin"))
                                                                          : chosen.path());
                    QTest::keyClick(name, Qt::Key_Return);
                });
                click(dialog, QString::fromLatin1(c.browse));
                EXPECT_EQ(chooserAnswers, 1);
            }
            EXPECT_TRUE(hasTheKeyboard(dialog));
            QWidget *f = QApplication::focusWidget();
            EXPECT_EQ(f, field) << "the keyboard is on "
                                << (f ? (f->metaObject()->className() + (" " + f->objectName()) + " in "
                                         + f->window()->objectName())
                                            .toStdString()
                                      : std::string("nothing"));
            if (!c.escape) {
                EXPECT_EQ(static_cast<QLineEdit *>(field)->text(), std::string(c.browse) == "SpeedButton3"
                                                                       ? chosen.filePath(QStringLiteral("dessin"))
                                                                       : chosen.path());
            }
            dialog->close();
        });
        if (std::string(c.browse) == "SpeedButton3") {
            QFile program(chosen.filePath(QStringLiteral("dessin")));
            ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        }
        choose(m_main, {QStringLiteral("&Paramètres"), QStringLiteral("&Répertoires")});
        EXPECT_TRUE(answered);
        m_main->activateWindow();
        ASSERT_TRUE(hasTheKeyboard(m_main));
    }
}
