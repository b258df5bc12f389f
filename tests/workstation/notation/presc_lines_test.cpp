// The prescription's texts: the line builder, the contraindication rule, the drug database's
// answer and the model files.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "workstation/notation/presc_lines.h"

using namespace kavio::presc;

namespace {
struct LineCase {
    const char *name;
    Choices choices;
    // The usual posology; when it is not empty it replaces the number and schedule in the second
    // line.
    const char16_t *posology;
    const char16_t *line1;
    const char16_t *line2;
};

// Choices with the name in drug list number list and every other list empty.
Choices drug(const QString &name, int list = 0)
{
    Choices c;
    c.drugs[list] = name;
    return c;
}
} // namespace

TEST(PrescriptionLines, ValiderBuildsTwoLinesAndThreeEmptyOnes)
{
    Choices full = drug(QStringLiteral("Timoptol 0,25%"));
    full.quantity = "1 flacon";
    full.number = "1 gtte";
    full.schedule = "matin et soir";
    full.period = "pendant 1 mois";
    full.eye = "Oeil Droit-Gauche";

    Choices lidAndStop = full;
    lidAndStop.lid = QStringLiteral("paupière inf.");
    lidAndStop.noRenewal = "Ne pas renouveler";
    lidAndStop.quantity.clear();

    Choices two = drug("Xalatan", 1);
    two.drugs[4] = "Vitabact";

    const LineCase cases[] = {
        {"one drug, everything but the lid", full, u"", u"Timoptol 0,25%: 1 flacon ",
         u"1 gtte matin et soir pendant 1 mois Oeil Droit-Gauche"},
        {"nothing chosen", Choices{}, u"", u" ", u"   "},
        {"lid, no quantity, no renewal", lidAndStop, u"", u"Timoptol 0,25% Ne pas renouveler",
         u"1 gtte matin et soir pendant 1 mois paupière inf. Oeil Droit-Gauche"},
        {"two lists run together in list order", two, u"", u"XalatanVitabact ", u"   "},
        {"the usual posology replaces number and schedule", full, u"3 gttes/j", u"Timoptol 0,25%: 1 flacon ",
         u"3 gttes/j pendant 1 mois Oeil Droit-Gauche"},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = validatedLines(c.choices, QString::fromUtf16(c.posology));
        // Each case expects five lines: the two texts at positions 0 and 2, with empty lines
        // between and after.
        EXPECT_EQ(lines, QStringList({QString::fromUtf16(c.line1), "", QString::fromUtf16(c.line2), "", ""}));
    }
    // Drug names from the lists are concatenated in list order with no separator.
    EXPECT_EQ(drugNames(two), "XalatanVitabact");
    EXPECT_EQ(drugNames(Choices{}), "");
}

TEST(PrescriptionLines, ContraindicationIsACaseSensitiveSubstringOfAHistoryLine)
{
    // History lines are separated by CR LF, and each line is searched on its own.
    const QString history = QStringLiteral("Glaucome\r\nAllergie au Timoptolol\r\nasthme");
    EXPECT_TRUE(isContraindicated(history, "Timoptol"));              // inside a longer word
    EXPECT_FALSE(isContraindicated(history, "timoptol"));             // letter case counts
    EXPECT_FALSE(isContraindicated(history, "Glaucome\r\nAllergie")); // within one line only
    EXPECT_FALSE(isContraindicated(history, ""));                     // no choice, no warning
    EXPECT_FALSE(isContraindicated(QString(), "Timoptol"));
    // The parts of the warning are separated by a lone CR.
    EXPECT_EQ(contraindicationText("Timoptol"),
              QStringLiteral("Attention !\rIl y a une contre-indication à l'utilisation du médicament\rTimoptol"));
    EXPECT_EQ(renewalMention("2 fois"), QStringLiteral("Ordonnance à renouveler: 2 fois"));
}

TEST(PrescriptionLines, TheDrugDatabaseAnswerAndItsConsultationNotes)
{
    // The answer is recognised only when the text starts with exactly VIDALCD-> followed by a line
    // break or nothing; the marker is dropped and the rest is split on CR LF or LF.
    EXPECT_EQ(vidalAnswer("VIDALCD->\r\n- COSOPT -\r\nautre"), QStringList({"- COSOPT -", "autre"}));
    EXPECT_EQ(vidalAnswer("VIDALCD->"), QStringList());
    EXPECT_EQ(vidalAnswer("VIDALCD->\nAZOPT"), QStringList({"AZOPT"}));
    for (const char *other : {"VIDALCD-> ", "vidalcd->\r\nX", "", "texte\r\nVIDALCD->"})
        EXPECT_FALSE(vidalAnswer(QString::fromUtf8(other))) << other;

    // Lines holding "-" lose their first two and last two characters; short ones note nothing.
    EXPECT_EQ(vidalConsultationNotes({"- COSOPT -", "sans tiret", "a-b", "ab-cd"}), QStringList({"COSOPT", "", "-"}));
}

TEST(PrescriptionLines, ModelsRoundTripThroughAWindows1252File)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("glaucome");
    const QStringList model
        = {QStringLiteral("Xalatan: 1 flacon "), "", QStringLiteral("1 gtte le soir paupière inf. Œil")};
    QString error;
    // writeModel stores the lines in Windows-1252 with CR LF endings and readModel reverses it, so
    // the empty middle line survives the round trip.
    ASSERT_TRUE(writeModel(path, model, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("paupi\xe8re inf. \x8c"
                               "il\r\n")); // é and Œ in the code page, CR LF ends
    EXPECT_TRUE(bytes.startsWith("Xalatan: 1 flacon \r\n\r\n"));
    QStringList back;
    ASSERT_TRUE(readModel(path, &back, &error));
    EXPECT_EQ(back, model);

    // Writing into a missing directory fails and fills the error text.
    EXPECT_FALSE(writeModel(dir.filePath("absent/m"), model, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(readModel(dir.filePath("absent"), &back, &error));
    // Every line, the last included, ends with CR LF.
    EXPECT_EQ(storedForm({"a", ""}), "a\r\n\r\n");
}
