/*
 * Checks the about box (Tapropos) and the splash window (TLogo) against fixed expectations: how a
 * stored integer becomes a colour, how the box reads line zero of an ini file in the program
 * folder, and which message a bad line raises. It also checks texts and sizes per product variant,
 * and that the box runs modal and closes on a click. The ProgramFolder fixture gives each test its
 * own temporary program folder, so the only ini file the box can find is one the test wrote.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "shared/apropos.h"
#include "shared/logo.h"
#include "shared/product.h"
#include "support/testsupport.h"

namespace {

// A program folder holding kavio.ini (or not).
class ProgramFolder : public ::testing::Test {
protected:
    // Pointing the test desktop's program folder at the temporary directory means a box built in
    // the test sees only files written by writeIni, and no file at all unless one is written.
    void SetUp() override { m_desktop.programFolder(m_dir.path()); }
    // Opening WriteOnly creates or truncates the file, so a second call in a loop replaces the
    // previous case's bytes; the name can be overridden to test another letter case.
    void writeIni(const QByteArray &bytes, const QString &name = QStringLiteral("kavio.ini"))
    {
        QFile f(m_dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
    testing_kavio::TestDesktop m_desktop;
};

const QColor kDesignGrey(0xC0, 0xC0, 0xC0);

} // namespace

// The integer is read as 0x00BBGGRR: for 0x123456 the low byte 0x56 is red, 0x34 green and 0x12
// blue; 16711680 is 0xFF0000, so only blue is set.
TEST(ClassLibraryColour, RedIsTheLowByte)
{
    EXPECT_EQ(kavio::classLibraryColour(255), QColor(255, 0, 0));
    EXPECT_EQ(kavio::classLibraryColour(0x00FF00), QColor(0, 255, 0));
    EXPECT_EQ(kavio::classLibraryColour(16711680), QColor(0, 0, 255));
    EXPECT_EQ(kavio::classLibraryColour(0x123456), QColor(0x56, 0x34, 0x12));
    // clBtnFace, a system colour: the palette's button colour.
    EXPECT_EQ(kavio::classLibraryColour(-16777201), QApplication::palette().color(QPalette::Button));
}

using AboutBox = ProgramFolder;

TEST_F(AboutBox, TakesItsColourFromLineZeroOfKavioIni)
{
    // Line zero, 16711680, gives blue by the byte rule above; the following line has no effect on
    // the colour.
    writeIni("16711680\r\nC:\\ancien\r\n", QStringLiteral("KAVIO.INI")); // found whatever its case
    platform::ScriptedDialogs dialogs;
    Tapropos about;
    EXPECT_EQ(about.backgroundColour(), QColor(0, 0, 255));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("KAVIO.INI")))); // only read
}

TEST_F(AboutBox, KeepsItsDesignColourWithoutKavioIni)
{
    platform::ScriptedDialogs dialogs;
    Tapropos about;
    EXPECT_EQ(about.backgroundColour(), kDesignGrey);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Each case rewrites the same file and builds a fresh ScriptedDialogs, so only that case's message
// is compared; an empty file has no line zero and gives the out-of-range message.
TEST_F(AboutBox, ReportsABadLineZeroAndKeepsItsDesignColour)
{
    const struct {
        QByteArray file;
        const char *error;
    } cases[] = {
        {"bleu\r\n", "'bleu' n'est pas une valeur entière correcte"},
        {"12.5", "'12.5' n'est pas une valeur entière correcte"},
        {"", "Indice de liste hors limites (0)"},
    };
    for (const auto &c : cases) {
        writeIni(c.file);
        platform::ScriptedDialogs dialogs;
        Tapropos about;
        EXPECT_EQ(about.backgroundColour(), kDesignGrey);
        EXPECT_EQ(dialogs.errors(), QStringList{QString::fromUtf8(c.error)});
    }
}

TEST_F(AboutBox, TextsSizesAndTheSecretaryVariant)
{
    Tapropos about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("A propos"));
    EXPECT_EQ(about.size(), QSize(248, 403));
    EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about.Label1->text(), QStringLiteral("Kavio 2012  pour Windows XP/Vista/7/8"));
    EXPECT_EQ(about.Label3->text(), QStringLiteral("Version 3.0"));
    EXPECT_EQ(about.Image1->toolTip(), QStringLiteral("Cliquez pour fermer"));
    EXPECT_TRUE(about.Label1->font().bold());

    // The ini file is written only now, so the first box above kept the design grey while this one
    // reads 255, red; a value with no line break still counts as line zero.
    writeIni("255");
    Tapropos secretary(kavio::ProductVariant::secretary());
    EXPECT_EQ(secretary.size(), QSize(245, 403));
    EXPECT_EQ(secretary.Label1->text(), QStringLiteral("Kavio 2006  pour Windows 98/NT/XP"));
    EXPECT_EQ(secretary.backgroundColour(), QColor(255, 0, 0));
}

TEST_F(AboutBox, IsModalAndClosesOnAClickOnThePicture)
{
    QWidget main;
    main.resize(800, 560);
    main.move(100, 50);
    main.show();
    Tapropos about(kavio::ProductVariant::workstation(), &main);
    QPoint shownAt;
    // A zero-delay timer fires once exec's event loop is running, so the lambda sees the box
    // already shown; the click on Image1 must accept it for exec to return Accepted.
    QTimer::singleShot(0, &about, [&] {
        shownAt = about.frameGeometry().center();
        EXPECT_TRUE(about.isModal());
        QTest::mouseClick(about.Image1, Qt::LeftButton);
    });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
    // The centre was taken while the box was shown; two pixels of Manhattan distance leave room
    // for rounding.
    EXPECT_LE((shownAt - main.frameGeometry().center()).manhattanLength(), 2); // centred on the main window
}

// The splash needs no program folder or ini file; the secretary variant changes only the caption
// among what is checked here.
TEST(Splash, BlackBorderlessWithItsCaption)
{
    TLogo logo;
    EXPECT_EQ(logo.size(), QSize(265, 421));
    EXPECT_TRUE(logo.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(logo.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(logo.Label2->text(), QStringLiteral("Kavio 2012"));
    EXPECT_TRUE(logo.Label2->font().bold() && logo.Label2->font().italic());
    EXPECT_EQ(logo.Label1->height(), 56);
    EXPECT_EQ(TLogo(kavio::ProductVariant::secretary()).Label2->text(), QStringLiteral("Kavio 2006"));
}
