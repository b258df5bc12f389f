/*
 * Builds and drives the identity panel. buildIdentity creates the sex and insurance radio groups
 * and the identity edits, bound to fields of the donnees and am tables. It also sets the tab order
 * and ties the insurance group's enabled state to the register. The other handlers react to edits:
 * the year fills the read-only age, leaving the first name calls rebuildCompoundName, and entering
 * or leaving the address enlarges or shrinks its group. buildIdentity must run before any handler,
 * since they use the widgets and the register it stores.
 */
#include "identitypanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/widgets/dbcontrols.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "platform/store/table.h"
#include "register.h"
#include "tedbedit.h"

namespace kavio {

namespace {
// The address group's resting size; MemoAdresseEnter swaps in the style's larger sizes and
// MemoAdresseExit restores these.
const QSize kAddressGroupSmall(123, 69);
const QSize kAddressMemoSmall(106, 51);

// Resizes the group and memo together and sets the memo's font, so the text grows with the box (8
// points small, 10 large).
void sizeAddress(QGroupBox *group, platform::DbMemo *memo, const QSize &groupSize, const QSize &memoSize, int points)
{
    group->resize(groupSize);
    memo->resize(memoSize);
    QFont font = memo->font();
    font.setPointSize(points);
    memo->setFont(font);
}
} // namespace

void IdentityPanel::buildIdentity(QWidget *panel, store::Table *donnees, store::Table *am, PatientRegister *patients,
                                  const IdentityPanelStyle &style)
{
    using platform::DbEdit;
    m_style = style;
    m_patients = patients;
    // Groups sit at x 4 with a default size of 206 by 40; the callers space them 42 pixels apart
    // (42, 84, 126, 168).
    auto group = [panel](const char *name, const QString &title, int y, int w = 206, int h = 40) {
        auto *box = new QGroupBox(title, panel);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(4, y, w, h);
        return box;
    };
    // Each edit is bound to its field in donnees, placed 15 pixels down inside its group and shows
    // the field name as its tooltip.
    auto edit = [donnees](QGroupBox *box, const char *name, const QString &field, int x, int w) {
        auto *e = new TEDBEdit(donnees, field, box);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(x, 15, w, 20);
        e->setToolTip(field);
        return e;
    };

    Sexe = new platform::DbRadioGroup(donnees, QStringLiteral("Sexe"),
                                      {QStringLiteral("Masculin"), QStringLiteral("Feminin")}, 2, panel);
    Sexe->setObjectName(QStringLiteral("Sexe"));
    Sexe->setTitle(QStringLiteral("&Sexe"));
    Sexe->setGeometry(4, 2, 206, 38);

    QGroupBox *nom = group("GroupNom", QStringLiteral("&Nom"), 42);
    EditNom = edit(nom, "EditNom", QStringLiteral("Nom"), 8, 190);
    EditNom->setEditMask(identity::nomMask());

    QGroupBox *prenom = group("GroupPrenom", QStringLiteral("&Prénom"), 84);
    EditPrnom = edit(prenom, "EditPrnom", QStringLiteral("Prénom"), 8, 190);
    EditPrnom->setEditMask(identity::prenomMask());

    QGroupBox *naissance = group("GroupNaissance", QStringLiteral("&Date de Naissance"), 126);
    Editjour = edit(naissance, "Editjour", QStringLiteral("Jour"), 8, 26);
    EditMois = edit(naissance, "EditMois", QStringLiteral("Mois"), 38, 26);
    EditAnne = edit(naissance, "EditAnne", QStringLiteral("Année"), 68, 42);
    Edit3 = new QLineEdit(naissance);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setReadOnly(true);
    // Click focus only keeps the computed age out of the Tab sequence.
    Edit3->setFocusPolicy(Qt::ClickFocus);
    Edit3->setToolTip(QStringLiteral("Age"));
    Edit3->setGeometry(158, 15, 38, 20);
    auto *ageLabel = new QLabel(QStringLiteral("&Age:"), naissance);
    ageLabel->setObjectName(QStringLiteral("LabelAge"));
    ageLabel->setBuddy(Edit3);
    ageLabel->setGeometry(122, 17, 34, 16);

    GroupAdresse = group("GroupAdresse", QStringLiteral("&Adresse"), 168, kAddressGroupSmall.width(),
                         kAddressGroupSmall.height());
    MemoAdresse = new platform::DbMemo(donnees, QStringLiteral("Adresse"), GroupAdresse);
    MemoAdresse->setObjectName(QStringLiteral("MemoAdresse"));
    // Wrapping styles scroll vertically; the others keep each address line whole and scroll
    // sideways.
    if (style.addressWraps) {
        MemoAdresse->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        MemoAdresse->setLineWrapMode(QPlainTextEdit::NoWrap);
        MemoAdresse->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    MemoAdresse->setTabChangesFocus(true);
    MemoAdresse->setToolTip(
        QStringLiteral("Adresse: Tab pour sortir du champ, Tab,Entrée ou Flêches pour les autres"));
    MemoAdresse->move(8, 14);
    sizeAddress(GroupAdresse, MemoAdresse, kAddressGroupSmall, kAddressMemoSmall, 8);

    auto *dossier = new QGroupBox(QStringLiteral("&Dossier"), panel);
    dossier->setObjectName(QStringLiteral("GroupDossier"));
    // Sits just right of the small address group (x 4 + 123 = 127); MemoAdresseEnter raises the
    // address group so an enlarged box is drawn above this one.
    dossier->setGeometry(131, 168, 79, 40);
    EditNDossier = new DbEdit(donnees, QStringLiteral("N°Dossier"), dossier);
    EditNDossier->setObjectName(QStringLiteral("EditNDossier"));
    EditNDossier->setReadOnly(true);
    // Read-only and unreachable by focus: the file number is shown, never typed.
    EditNDossier->setFocusPolicy(Qt::NoFocus);
    if (style.numberDisabled) {
        EditNDossier->setEnabled(false);
        EditNDossier->setFrame(false);
    }
    EditNDossier->setToolTip(QStringLiteral("Dossier"));
    EditNDossier->setGeometry(8, 15, 63, 20);

    QGroupBox *telephone = group("GroupTelephone", QStringLiteral("&Téléphone"), 239);
    EditTlphone = edit(telephone, "EditTlphone", QStringLiteral("Téléphone"), 8, 120);
    EditTlphone->setEditMask(identity::telephoneMask());
    QGroupBox *profession = group("GroupProfession", QStringLiteral("&Profession"), 281);
    EditProfession = edit(profession, "EditProfession", QStringLiteral("Profession"), 8, 190);
    QGroupBox *medecin = group("GroupMedecin", QStringLiteral("&Medecin traitant"), 323);
    EditMedecintraitant = edit(medecin, "EditMedecintraitant", QStringLiteral("Medecin traitant"), 8, 190);
    EditMedecintraitant->setCharCase(DbEdit::CharCase::Upper);
    QGroupBox *ss = group("GroupSS", QStringLiteral("&N°SS"), 365);
    Nss = edit(ss, "Nss", QStringLiteral("SS"), 8, 150);
    Nss->setEditMask(identity::ssMask());
    Nss->setToolTip(QString());

    DBRadioGroup1 = new platform::DbRadioGroup(am, QStringLiteral("Type d'AM"), insuranceTypes(), 3, panel);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    DBRadioGroup1->setTitle(style.insuranceTitle);
    DBRadioGroup1->setToolTip(insuranceHint());
    DBRadioGroup1->setGeometry(4, 407, 206, 56);

    // Tab order: the two sex buttons, the edits from top to bottom (the age and file number left
    // out), then each insurance button.
    QList<QWidget *> order;
    for (int i = 0; i < 2; ++i)
        order << Sexe->button(i);
    order << EditNom << EditPrnom << Editjour << EditMois << EditAnne << MemoAdresse << EditTlphone
          << EditProfession << EditMedecintraitant << Nss;
    for (int i = 0; i < DBRadioGroup1->items().size(); ++i)
        order << DBRadioGroup1->button(i);
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // The insurance type belongs to a patient: there is none to give it to on an empty register.
    platform::DbRadioGroup *insurance = DBRadioGroup1;
    // Enabled only while the register is open and holds a row. This is re-checked after each
    // scroll and state change, and once now for the current state. The connections use the group
    // as context, so they end when it is destroyed.
    auto follow = [insurance, donnees] { insurance->setEnabled(donnees->isActive() && !donnees->isEmpty()); };
    QObject::connect(donnees, &store::Table::afterScroll, insurance, follow);
    QObject::connect(donnees, &store::Table::stateChanged, insurance, follow);
    follow();

    QObject::connect(EditAnne, &QLineEdit::textChanged, EditAnne,
                     [this] { platform::guarded([this] { EditAnneChange(); }, EditAnne->window()); });
}

void IdentityPanel::EditAnneChange()
{
    // When ageText gives no value, the age box is cleared rather than left showing an earlier age.
    Edit3->setText(ageText(EditAnne->text(), platform::today()).value_or(QString()));
}

void IdentityPanel::EditPrnomExit()
{
    m_patients->rebuildCompoundName();
}

void IdentityPanel::MemoAdresseEnter()
{
    // Raised first so the enlarged box is drawn over its neighbours instead of under them.
    GroupAdresse->raise();
    sizeAddress(GroupAdresse, MemoAdresse, m_style.addressGroupLarge, m_style.addressMemoLarge, 10);
    m_addressEntered = true;
}

void IdentityPanel::MemoAdresseExit()
{
    sizeAddress(GroupAdresse, MemoAdresse, kAddressGroupSmall, kAddressMemoSmall, 8);
    m_addressEntered = false;
}

void IdentityPanel::focusFirst()
{
    const int chosen = Sexe->itemIndex();
    // A negative index (no sex chosen) sends focus to the first button.
    Sexe->button(chosen < 0 ? 0 : chosen)->setFocus(Qt::OtherFocusReason);
}

} // namespace kavio
