/*
 * Builds a register window's identity panel from data-aware edits bound to a one-patient table and
 * tests TEDBEdit's key handling. Return, Enter and Down move focus to the next field that takes
 * tab focus, and Up moves to the previous one, without pressing the dialog's default button or
 * starting an edit. Other keys edit as in any data-aware edit, passing typed text through each
 * field's mask into the table. Widgets are added to the layout in tab order, so that order decides
 * where each move lands.
 */
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/store/table.h"
#include "shared/tedbedit.h"
#include "support/testsupport.h"

namespace {

// The identity panel of a register window, in its tab order, inside a dialog whose default
// button counts the Enter keys that reach it.
class IdentityPanel : public ::testing::Test {
protected:
    // Inserts MARTIN Paul, number 7, born 1950, and posts it so the table is back in Browse before
    // the widgets bind to it.
    void SetUp() override
    {
        practice = std::make_unique<testing_kavio::Practice>();
        donnees = std::make_unique<store::Table>(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        donnees->setIndexFieldNames(QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier"));
        donnees->open();
        donnees->insert();
        donnees->setAsString(QStringLiteral("Nom"), QStringLiteral("MARTIN"));
        donnees->setAsString(QStringLiteral("Prénom"), QStringLiteral("Paul"));
        donnees->setAsFloat(QStringLiteral("N°Dossier"), 7);
        donnees->setAsFloat(QStringLiteral("Année"), 1950);
        donnees->post();

        dialog = std::make_unique<QDialog>();
        auto *box = new QVBoxLayout(dialog.get());
        auto *t = donnees.get();
        sexe = new platform::DbRadioGroup(t, QStringLiteral("Sexe"), {QStringLiteral("Masculin"), QStringLiteral("Feminin")}, 2);
        nom = new TEDBEdit(t, QStringLiteral("Nom"));
        nom->setEditMask(kavio::identity::nomMask());
        dossier = new platform::DbEdit(t, QStringLiteral("N°Dossier"));
        // Read-only, disabled and without focus, the file-number edit is passed over when moving
        // from nom to prenom.
        dossier->setReadOnly(true);
        dossier->setEnabled(false);
        dossier->setFocusPolicy(Qt::NoFocus);
        prenom = new TEDBEdit(t, QStringLiteral("Prénom"));
        prenom->setEditMask(kavio::identity::prenomMask());
        jour = new TEDBEdit(t, QStringLiteral("Jour"));
        mois = new TEDBEdit(t, QStringLiteral("Mois"));
        annee = new TEDBEdit(t, QStringLiteral("Année"));
        age = new QLineEdit;
        age->setReadOnly(true);
        age->setFocusPolicy(Qt::ClickFocus); // no tab stop
        adresse = new platform::DbMemo(t, QStringLiteral("Adresse"));
        telephone = new TEDBEdit(t, QStringLiteral("Téléphone"));
        telephone->setEditMask(kavio::identity::telephoneMask());
        profession = new TEDBEdit(t, QStringLiteral("Profession"));
        medecin = new TEDBEdit(t, QStringLiteral("Medecin traitant"));
        // No mask here: upper-casing alone stores the doctor's name in capitals.
        medecin->setCharCase(platform::DbEdit::CharCase::Upper);
        ss = new TEDBEdit(t, QStringLiteral("SS"));
        ss->setEditMask(kavio::identity::ssMask());
        for (QWidget *w : std::initializer_list<QWidget *>{sexe, nom, dossier, prenom, jour, mois, annee, age, adresse,
                                                            telephone, profession, medecin, ss})
            box->addWidget(w);
        auto *ok = new QPushButton(QStringLiteral("OK"));
        ok->setDefault(true);
        // Counts presses of the default button, which an Enter escaping an edit would trigger.
        QObject::connect(ok, &QPushButton::clicked, [this] { ++defaultPressed; });
        box->addWidget(ok);
        dialog->show();
        // The window must be active for focus and key clicks to reach the edits.
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    void TearDown() override
    {
        dialog.reset();
        donnees.reset();
        practice.reset();
    }

    platform::ScriptedDialogs dialogs;
    std::unique_ptr<testing_kavio::Practice> practice;
    std::unique_ptr<store::Table> donnees;
    std::unique_ptr<QDialog> dialog;
    platform::DbRadioGroup *sexe;
    TEDBEdit *nom, *prenom, *jour, *mois, *annee, *telephone, *profession, *medecin, *ss;
    platform::DbEdit *dossier;
    QLineEdit *age;
    platform::DbMemo *adresse;
    int defaultPressed = 0;
};

} // namespace

TEST_F(IdentityPanel, EnterAndDownGoToTheNextFieldUpToThePreviousOne)
{
    struct Case {
        QWidget *from;
        Qt::Key key;
        QWidget *to;
    };
    const Case cases[] = {
        {nom, Qt::Key_Return, prenom},     // the file-number edit is skipped
        {nom, Qt::Key_Enter, prenom},
        {prenom, Qt::Key_Up, nom},
        {medecin, Qt::Key_Down, ss},
        {annee, Qt::Key_Return, adresse},  // the age box is skipped
        {telephone, Qt::Key_Up, adresse},
        {jour, Qt::Key_Down, mois},
    };
    for (const Case &c : cases) {
        c.from->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(c.from->hasFocus());
        QTest::keyClick(c.from, c.key);
        // On failure, names the starting edit and the class of whatever holds focus instead.
        EXPECT_TRUE(c.to->hasFocus()) << c.from->objectName().toStdString() << " -> "
                                      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    }
    EXPECT_EQ(defaultPressed, 0) << "Enter is swallowed by the edit";
    // Browse proves that moving between fields opened no edit of the record.
    EXPECT_EQ(donnees->state(), store::Table::State::Browse) << "moving the focus changes nothing";
}

TEST_F(IdentityPanel, OtherKeysAreTheDataAwareEdits)
{
    prenom->setFocus();
    // Moves the caret to the end without selecting, so typing appends.
    prenom->end(false);
    QTest::keyClicks(prenom, QStringLiteral("-Louis"));
    QTest::keyClick(prenom, Qt::Key_Left);
    QTest::keyClick(prenom, Qt::Key_Backspace);
    // Left then Backspace deletes the i of Louis, giving Paul-Lous; the table enters Edit with
    // that text already in the field.
    EXPECT_EQ(prenom->text(), QStringLiteral("Paul-Lous"));
    EXPECT_EQ(donnees->state(), store::Table::State::Edit);
    EXPECT_EQ(donnees->asString(QStringLiteral("Prénom")), QStringLiteral("Paul-Lous"));
    // The identity fields with their masks, as the register windows set them.
    const struct {
        TEDBEdit *edit;
        const char *typed, *field, *stored;
    } cases[] = {
        {nom, "de la tour", "Nom", "DE LA TOUR"},
        {prenom, "jean", "Prénom", "Jean"},
        {telephone, "0123456789", "Téléphone", "01-23-45-67-89"},
        {ss, "1500375123456", "SS", "1500375123456-"},
        {ss, "150037512345612", "SS", "1500375123456-12"},
        {medecin, "dr roux", "Medecin traitant", "DR ROUX"},
    };
    for (const auto &c : cases) {
        c.edit->setFocus();
        // Selecting everything makes the typed text replace the field's content.
        c.edit->selectAll();
        QTest::keyClicks(c.edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(donnees->asString(QString::fromUtf8(c.field)), QString::fromUtf8(c.stored)) << c.typed;
    }
    // The masks also bound the field lengths to the identity limits.
    EXPECT_EQ(nom->maxLength(), kavio::identity::kNomLength);
    EXPECT_EQ(prenom->maxLength(), kavio::identity::kPrenomLength);
    // Posting the masked values raises no error.
    donnees->post();
    EXPECT_TRUE(dialogs.errors().isEmpty());
}
