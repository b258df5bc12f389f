/*
 * Checks that majparametres copies one PracticeSettings into separate per-window structs held in
 * SettingsCopies: glasses, lenses, prescription and consultation. Each copy is a snapshot that
 * changes only when majparametres runs again. Settings loaded from the key reach the windows by
 * the same load-then-push path.
 */
#include "settings_fixture.h"

using namespace workstation;

namespace {

TEST_F(SettingsFixture, ThePushHandsEachWindowItsOwnCopy)
{
    PracticeSettings s = defaultSettings();
    s.letterhead = {"Dr A", "Diplôme", "12 3", "L1", "L2", "Ville", "Rue", "Tél"};
    s.layout = {160, 110, 90, 102, 98};
    s.agaFlag = 1;
    s.letterheadFlag = 1;
    s.lettersFolder = QStringLiteral("/courrier");
    s.drawingProgram = QStringLiteral("/usr/bin/pinta");

    SettingsCopies copies;
    majparametres(s, copies);
    // Both flags were set to 1 above, so these comparisons do not tell which flag the trailing 1
    // of the glasses and lenses copies comes from.
    EXPECT_EQ(copies.glasses, (GlassesSettings{s.letterhead, programDir, s.layout, 1}));
    EXPECT_EQ(copies.lenses, (LensSettings{s.letterhead, programDir, s.layout, 1}));
    EXPECT_EQ(copies.prescription,
              (PrescriptionSettings{s.letterhead, programDir, QStringLiteral("/courrier"), s.layout, 1, 1}));
    EXPECT_EQ(copies.consultation.drawingProgram, QStringLiteral("/usr/bin/pinta"));

    // A change reaches the copies only with the next push (after a settings dialog).
    const SettingsCopies before = copies;
    // These changes touch a field of every kind the copies hold: letterhead text, layout number,
    // flag and program path.
    s.letterhead.name = QStringLiteral("Dr B");
    s.layout.leftMargin = 0;
    s.letterheadFlag = 0;
    s.drawingProgram = QStringLiteral("/usr/bin/gimp");
    EXPECT_EQ(copies.glasses, before.glasses);
    EXPECT_EQ(copies.prescription, before.prescription);
    EXPECT_EQ(copies.consultation, before.consultation);
    // The second push overwrites every copy, so each changed field is checked in a different
    // window.
    majparametres(s, copies);
    EXPECT_EQ(copies.glasses.letterhead.name, QStringLiteral("Dr B"));
    EXPECT_EQ(copies.lenses.layout.leftMargin, 0);
    EXPECT_EQ(copies.prescription.letterheadFlag, 0);
    EXPECT_EQ(copies.consultation.drawingProgram, QStringLiteral("/usr/bin/gimp"));
}

TEST_F(SettingsFixture, LoadingThenPushingGivesTheWindowsTheStoredValues)
{
    key.write(QStringLiteral("Identifiant"), QStringLiteral("Dr Martin"));
    key.write(QStringLiteral("Marge Gauche"), QStringLiteral("180"));
    key.write(QStringLiteral("Entête"), QStringLiteral("1"));
    key.write(QStringLiteral("Répertoire Dessin"), QStringLiteral("/usr/bin/pinta"));
    SettingsCopies copies;
    // The key sets only four values; horizontalScale, read from no key value, arrives as its
    // default of 100.
    majparametres(load(), copies);
    EXPECT_EQ(copies.glasses.letterhead.name, QStringLiteral("Dr Martin"));
    EXPECT_EQ(copies.lenses.layout.leftMargin, 180);
    EXPECT_EQ(copies.prescription.letterheadFlag, 1);
    EXPECT_EQ(copies.prescription.layout.horizontalScale, 100);
    EXPECT_EQ(copies.consultation.drawingProgram, QStringLiteral("/usr/bin/pinta"));
}

} // namespace
