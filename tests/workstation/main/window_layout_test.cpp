// The windows at their given sizes with the fonts of this system: every caption, label, choice
// and list item is whole and can be reached, and no control covers another.
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/system/sound.h"
#include "platform/store/table.h"
#include "support/testsupport.h"
#include "workstation/refraction/acuite.h"
#include "workstation/common/acuitearch.h"
#include "workstation/common/archives.h"
#include "workstation/clinical/consultation.h"
#include "workstation/common/forms.h"
#include "workstation/main/kavio.h"
#include "workstation/main/practice_startup.h"
#include "workstation/prescription/presc.h"
#include "workstation/main/startup.h"
#include "workstation/refraction/verres.h"

namespace {

class WindowLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_desktop.practiceDay(m_program.path(), m_keys.path())
            .recordLaunches()
            .recordSounds();
        kavio::practice() = kavio::Practice();
        // A long name, as practices have them.
        testing_kavio::addPatient(QStringLiteral("DUPONT"), QStringLiteral("Marie-Christine"), 1, 1950,
                                  {{QStringLiteral("Jour"), QStringLiteral("12")}, {QStringLiteral("Mois"), QStringLiteral("4")}});
        m_ws = std::make_unique<kavio::Workstation>();
        m_ws->create();
        k = m_ws->mainWindow();
        k->show();
        k->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(k));
    }
    void TearDown() override
    {
        m_ws.reset();
        kavio::practice() = kavio::Practice();
    }
    static void expectWhole(QWidget *window)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const QStringList faults = testing_kavio::layoutFaults(window);
        EXPECT_TRUE(faults.isEmpty()) << window->objectName().toStdString() << ":\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
    }

    testing_kavio::Practice m_practice;
    QTemporaryDir m_program;
    QTemporaryDir m_keys;
    testing_kavio::TestDesktop m_desktop;
    platform::ScriptedDialogs m_dialogs;
    std::unique_ptr<kavio::Workstation> m_ws;
    TKavio *k = nullptr;
};

TEST_F(WindowLayout, MainWindow)
{
    expectWhole(k);
}

TEST_F(WindowLayout, ClinicalWindowsOpenedOnAPatient)
{
    k->BitBtn7Click(); // the consultation
    expectWhole(kavio::forms().consultation);
    for (QWidget *w : std::initializer_list<QWidget *>{kavio::forms().acuite, kavio::forms().Verres, kavio::forms().presc}) {
        w->show();
        expectWhole(w);
        w->close();
    }
}

TEST_F(WindowLayout, ArchiveViewer)
{
    bool checked = false;
    testing_kavio::ModalAnswerer answerer([&](QWidget *dialog) {
        checked = true;
        expectWhole(dialog);
        dialog->close();
    });
    kavio::OpenArchiveViewer(QStringLiteral("Consarch.db"), QStringLiteral("archive"),
                             QStringLiteral("Archive Consultation"), QStringLiteral("1"),
                             QStringLiteral("DUPONT Marie-Christine"));
    EXPECT_TRUE(checked);
}

// The window manager writes the caption in its bold title font beside the window's icon and three
// buttons (about 90 pixels under openbox) and cuts its middle when it does not fit: in the
// caption's former 205 pixels "Archive Consultation" showed as "Archiv… ltation".
TEST_F(WindowLayout, TheArchiveViewersCaptionIsWholeBesideTheTitleBarsButtons)
{
    QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title.setBold(true);
    const struct {
        const char *table, *field, *caption;
    } viewers[] = {{"Consarch.db", "archive", "Archive Consultation"}, {"acuarch.db", "archive", "Archive Acuité"},
                   {"verarch.db", "archive", "Archive Verres"},       {"lentarch.db", "archive", "Archive Lentilles"},
                   {"arch.db", "Prescription", "Dernier Traitement"}};
    for (const auto &v : viewers) {
        const QString caption = QString::fromUtf8(v.caption);
        int width = 0;
        testing_kavio::ModalAnswerer answerer([&](QWidget *dialog) {
            width = dialog->width();
            EXPECT_EQ(dialog->windowTitle(), caption);
            EXPECT_EQ(dialog->height(), 318);
            dialog->close();
        });
        kavio::OpenArchiveViewer(QString::fromLatin1(v.table), QString::fromLatin1(v.field), caption,
                                 QStringLiteral("1"), QStringLiteral("DUPONT Marie-Christine"));
        EXPECT_GE(width - QFontMetrics(title).horizontalAdvance(caption), 100) << v.caption << ": " << width;
        EXPECT_GE(width, 205);
        // The next one is opened from the main window once it has the keyboard again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == k; }));
    }
}

} // namespace
