// The acuity window on a real practice: the entries write the memo, the latest-acuity fields and
// the glasses row; the glasses row is made at activation; without a patient nothing is written.
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/system/sound.h"
#include "platform/store/table.h"
#include "clinical_window_fixture.h"
#include "support/testsupport.h"
#include "workstation/refraction/acuite.h"
#include "workstation/common/choicecontrols.h"

using store::Table;

namespace {

class AcuityWindow : public ClinicalWindowTest {
protected:
    void SetUp() override
    {
        ClinicalWindowTest::SetUp();
        window = std::make_unique<Tacuite>();
    }
    void TearDown() override
    {
        window.reset();
        ClinicalWindowTest::TearDown();
    }
    void open(const QString &number, const QString &name) { ClinicalWindowTest::open(*window, number, name); }
    void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    std::unique_ptr<Tacuite> window;
};
} // namespace

TEST_F(AcuityWindow, ActivationStoresTheGlassesRowAtOnceAndOnlyOnce)
{
    open("12", "DUPONT Marie");
    EXPECT_EQ(stored("ACUITE.DB", 12, "Nomprénom"), "DUPONT Marie");
    EXPECT_EQ(stored("VERRES.DB", 12, "Nomprénom"), "DUPONT Marie"); // stored, not pending
    open("12", "DUPONT Marie");
    EXPECT_EQ(rows("VERRES.DB"), 1);
    EXPECT_EQ(rows("ACUITE.DB"), 1);
}

TEST_F(AcuityWindow, NewCorrectionForBothEyesWritesMemoFieldsAndGlasses)
{
    open("12", "DUPONT Marie");
    click(window->SpeedButtondte);
    click(window->SpeedButtongche);
    window->avogche->choose("8/10"); // over the quick choice
    window->axe->choose("90");
    window->ast->choose("-0.75");
    window->negatif->choose("-2.50");
    window->add->choose("+2");
    window->Echelle->setItemIndex(1); // "Chiffres"
    click(window->SpeedButton[2]);
    EXPECT_EQ(stored("ACUITE.DB", 12, "Avodtgche"), QStringLiteral("Odt:10/10 P2(90°-0.75)-2.50 add:+2 (Chiffres)\r\n"
                                                                   "OGche:8/10 P2(90°-0.75)-2.50 add:+2 (Chiffres)\r\n"));
    EXPECT_EQ(stored("ACUITE.DB", 12, "Av1odt"), "10/10 P2");
    EXPECT_EQ(stored("ACUITE.DB", 12, "Av1ogche"), "8/10 P2");
    EXPECT_EQ(stored("VERRES.DB", 12, "Correctiondroite"), QStringLiteral("(90°-0.75)-2.50 add:+2"));
    EXPECT_EQ(stored("VERRES.DB", 12, "Correctiongauche"), QStringLiteral("(90°-0.75)-2.50 add:+2"));
    // Every list cleared, the scale back on "Lettres".
    EXPECT_EQ(window->add->itemIndex(), -1);
    EXPECT_EQ(window->avodt->itemIndex(), -1);
    EXPECT_EQ(window->Echelle->chosen(), "Lettres");
    EXPECT_EQ(platform::soundRecords().size(), 3); // two quick choices, one entry
}

TEST_F(AcuityWindow, EntriesOfOneKindEmptyTheOtherKindsOfTheirEyeAndReadTheStoredCorrection)
{
    open("12", "DUPONT Marie");
    window->avodt->choose("5/10");
    window->add->choose("+2.50");
    window->negatif->choose("-1");
    click(window->SpeedButton[3]); // new correction, right: the addition stays chosen
    EXPECT_EQ(window->add->chosen(), "+2.50");
    window->avogche->choose("4/10");
    window->negatif->choose("-2");
    click(window->SpeedButton[1]); // the left eye gets the same addition
    EXPECT_EQ(stored("VERRES.DB", 12, "Correctiongauche"), "-2 add:+2.50");
    EXPECT_EQ(window->add->itemIndex(), -1);

    window->avodt->choose("3/10");
    window->avogche->choose("2/10");
    click(window->SpeedButton[5]); // without correction, both
    window->avogche->choose("9/10");
    click(window->SpeedButton[9]); // existing correction, left: "Ogche:" and the stored text
    const QString memo = stored("ACUITE.DB", 12, "Avodtgche");
    EXPECT_TRUE(memo.endsWith("Odt:3/10 sc\r\nOGche:2/10 sc\r\nOgche:9/10-2 add:+2.50\r\n")) << memo.toStdString();
    EXPECT_EQ(stored("ACUITE.DB", 12, "Av1odt"), ""); // emptied by the right eye's entry without correction
    EXPECT_EQ(stored("ACUITE.DB", 12, "Av2odt"), "3/10");
    EXPECT_EQ(stored("ACUITE.DB", 12, "Av1ogche"), "9/10");
    EXPECT_EQ(stored("ACUITE.DB", 12, "Av2ogche"), ""); // the left eye's other kinds emptied
    EXPECT_EQ(stored("VERRES.DB", 12, "Correctiondroite"), "-1 add:+2.50"); // an existing entry changes nothing
}

TEST_F(AcuityWindow, WithoutAPatientTheWritingCommandsAreOffAndNothingIsWritten)
{
    open("12", "DUPONT Marie");
    window->close();
    window->setPatientContext({QString(), QString()});
    activate(&other);
    activate(window.get());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(window->SpeedButton[2]->isEnabled());
    EXPECT_FALSE(window->IEButton2->isEnabled());
    window->avodt->choose("10/10");
    window->entry(kavio::acuity::Kind::Lens, kavio::acuity::Eyes::Right); // even when called
    EXPECT_EQ(stored("ACUITE.DB", 12, "Avodtgche"), "");
    EXPECT_EQ(stored("ACUITE.DB", 12, "Av3odt"), "");
    EXPECT_EQ(rows("ACUITE.DB"), 1);
}

TEST_F(AcuityWindow, CancelClearsTheListsButNotTheScaleAndTransferStartsTheProgram)
{
    open("12", "DUPONT Marie");
    window->pardt->choose("P3");
    window->Echelle->setItemIndex(3);
    click(window->IEButton4);
    EXPECT_EQ(window->pardt->itemIndex(), -1);
    EXPECT_EQ(window->Echelle->chosen(), "Dessins");
    click(window->IEButton3);
    ASSERT_FALSE(platform::Launcher::records().isEmpty());
    EXPECT_TRUE(platform::Launcher::records().last().target.contains("comme"));
}
