/*
 * Runs the glasses window, which turns nine composition commands into lines appended to the
 * prescribed-glasses memo of VERRES.DB and keeps the right and left glass lines for printing.
 * compose reads the four groups, the six per-eye lists and the two correction edits, hands them to
 * kavio::glasses::compose, appends the returned lines, stores each composed eye's line with its
 * print flag and clears whatever the result says was used. BitBtn2Click prints from those stored
 * lines and the free text, then notes the prescription in the memo and in the consultation row and
 * resets the flags. FormActivate empties the stored lines and flags, so one activation never
 * prints glasses composed in an earlier one.
 */
#include "workstation/refraction/verres.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "workstation/common/archives.h"
#include "workstation/common/artwork.h"
#include "workstation/common/choicecontrols.h"
#include "workstation/refraction/clinical_prints.h"
#include "workstation/common/forms.h"
#include "workstation/common/imprime.h"
#include "workstation/common/letterhead.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/memolines.h"
#include "platform/store/table.h"
#include "workstation/common/practice.h"
#include "workstation/common/printjob.h"
#include "workstation/common/statusbar.h"
#include "shared/fields.h"

using namespace kavio::glasses;
using kavio::ChoiceGroup;
using kavio::ChoiceList;

namespace {
// The shared file-number field; the constructor indexes all three tables on it, which the
// patient-row lookups rely on.
const QString &kNo = kavio::fields::kFileNumber;
// The memo field of Table1: compose appends composed lines to it and a successful print appends
// kPrescribed.
const QString kMemo = QStringLiteral("Antécédents verres");
const QString kPrescribed = QStringLiteral("=>Verres Prescrits");

// One composition button's command, object name, tooltip (also its accessible name) and caption;
// each is copied into its click handler.
struct CompositionButton {
    Command command;
    const char *name;
    const char *hint;
    const char *caption;
};
// Index i goes to grid row 2 + i / 3 and column 1 + i % 3, so stored, far and near fill rows 2, 3
// and 4; for example, i = 5 (FarLeft) lands at row 3, column 3. CompositionButtons[i] is filled in
// this same order.
const CompositionButton kButtons[] = {
    {Command::StoredBoth, "BitBtn3", "Verres Droit-Gauche", "Dte-Gche"},
    {Command::StoredRight, "BitBtn4", "Verre Droit", "Droit"},
    {Command::StoredLeft, "BitBtn5", "Verre Gauche", "Gauche"},
    {Command::FarBoth, "Verresloin", "Verres Droit-Gauche de loin", "&Loin D-G"},
    {Command::FarRight, "SpeedButton1", "Verre Loin Droit", "Loin Dte"},
    {Command::FarLeft, "SpeedButton3", "Verre Loin Gauche", "Loin Gche"},
    {Command::NearBoth, "verresdepres", "Verres Droit-Gauche de près", "&Près D-G"},
    {Command::NearRight, "SpeedButton2", "Verre Près Droit", "Près Dte"},
    {Command::NearLeft, "SpeedButton4", "Verre Près Gauche", "Près Gche"},
};
} // namespace

// The tables are created before buildControls because the correction edits and the memo are bound
// to Table1 there.
TVerres::TVerres(QWidget *parent) : ClinicalWindow(kavio::ClinicalKind::Verres, QStringLiteral("Verres"), parent)
{
    setWindowTitle(QStringLiteral("Verres"));
    Table1 = new store::Table(QStringLiteral("kavio"), QStringLiteral("VERRES.DB"), this);
    Table3 = new store::Table(QStringLiteral("kavio"), QStringLiteral("VERARCH.DB"), this);
    Table4 = new store::Table(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"), this);
    for (store::Table *t : {Table1, Table3, Table4})
        t->setIndexFieldNames(kNo);
    buildControls();
    buildMenus();
    // Must follow buildControls, since atcd only exists once the controls are built.
    bindFrame(Table1, atcd, {Table1, Table4, Table3});
    setClientSize(800, 502);
}

void TVerres::buildControls()
{
    QVBoxLayout *top = centralColumn();
    QWidget *central = centralWidget();
    using kavio::artwork::Glyph;
    // Each entry stores its created button in the member given by its pointer, for example
    // Archives or Imprimer.
    addToolbar(top, {{"SpeedButton13", "Archives", Glyph::ReadWindow, [this] { SpeedButton13Click(); }, &Archives},
                     {"SpeedButton14", "Ajout archives", Glyph::Validate, [this] { SpeedButton14Click(); }, &AjoutArchives, true},
                     {"BitBtn2", "Imprimer", Glyph::PrintRecord, [this] { BitBtn2Click(); }, &Imprimer, true},
                     {"BitBtn6", "Annuler", Glyph::Delete, [this] { BitBtn6Click(); }, &Annuler},
                     {"ColorButton4", "Quitter", Glyph::Quit, [this] { ColorButton4Click(); }, &Quitter}});

    // The corrections and the nine compositions around them.
    auto *middle = new QHBoxLayout;
    auto *correction = new QGroupBox(QStringLiteral("&Correction Actuelle"), central);
    auto *grid = new QGridLayout(correction);
    DBEdit3 = new platform::DbEdit(Table1, QStringLiteral("Correctiondroite"), correction);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit4 = new platform::DbEdit(Table1, QStringLiteral("Correctiongauche"), correction);
    DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
    auto *dte = new QLabel(QStringLiteral("&Dte"), correction);
    dte->setBuddy(DBEdit3);
    auto *gche = new QLabel(QStringLiteral("&Gche"), correction);
    gche->setBuddy(DBEdit4);
    DBEdit3->setAccessibleName(QStringLiteral("Correction droite"));
    DBEdit4->setAccessibleName(QStringLiteral("Correction gauche"));
    grid->addWidget(dte, 0, 0);
    grid->addWidget(DBEdit3, 0, 1, 1, 3);
    grid->addWidget(gche, 1, 0);
    grid->addWidget(DBEdit4, 1, 1, 1, 3);
    // Nine is both the length of kButtons and the size of CompositionButtons.
    for (int i = 0; i < 9; ++i) {
        const CompositionButton &c = kButtons[i];
        auto *b = new QPushButton(QString::fromUtf8(c.caption), correction);
        b->setObjectName(QString::fromLatin1(c.name));
        b->setToolTip(QString::fromUtf8(c.hint));
        b->setAccessibleName(QString::fromUtf8(c.hint));
        // The compositions are picture buttons: a click leaves the keyboard where it was, so a space
        // typed next never appends the lines again.
        b->setFocusPolicy(Qt::NoFocus);
        // The entry is captured by value, so each button keeps its own command; the call runs
        // through platform::guarded with this window.
        connect(b, &QPushButton::clicked, this, [this, c] { platform::guarded([&] { compose(c.command); }, this); });
        // Columns start at 1 because column 0 holds the Dte and Gche labels of rows 0 and 1.
        grid->addWidget(b, 2 + i / 3, 1 + i % 3);
        CompositionButtons[i] = b;
        addPatientCommand(b);
    }
    // The corrections take stretch 3 against 2 for the choice groups.
    middle->addWidget(correction, 3);

    Teinte = new ChoiceGroup(QStringLiteral("Teinte"), QStringLiteral("&Teinte"), tintItems(), central);
    Type1 = new ChoiceGroup(QStringLiteral("Type1"), QStringLiteral("&Type"), typeItems(), central);
    qualite = new ChoiceGroup(QStringLiteral("qualite"), QStringLiteral("&Qualité"), qualityItems(), central);
    special = new ChoiceGroup(QStringLiteral("special"), QStringLiteral("&Spécial"), specialItems(), central);
    auto *groups = new QVBoxLayout;
    auto *groupsRow = new QHBoxLayout;
    groupsRow->addWidget(Teinte);
    groupsRow->addWidget(Type1);
    groups->addLayout(groupsRow);
    auto *groupsRow2 = new QHBoxLayout;
    groupsRow2->addWidget(qualite);
    groupsRow2->addWidget(special);
    groups->addLayout(groupsRow2);
    middle->addLayout(groups, 2);
    for (ChoiceGroup *g : {Teinte, Type1, qualite, special})
        connect(g, &ChoiceGroup::clicked, this, [] { kavio::clic(); });
    top->addLayout(middle);

    // Ryser and prism lists per eye, the free text and the memo.
    auto *bottom = new QHBoxLayout;
    // Each eye (the right eye's on the left): its Ryser filter, and its prism's power and axis.
    auto eyeLists = [&](ChoiceList *&ryser, ChoiceList *&power, ChoiceList *&axis, const QString &suffix,
                        int ryserNumber) {
        auto *filter = new QGroupBox(QStringLiteral("Filtre Ryser"), central);
        auto *fl = new QVBoxLayout(filter);
        fl->setContentsMargins(2, 2, 2, 2);
        ryser = new ChoiceList(QStringLiteral("ryser%1").arg(ryserNumber), ryserItems(), filter);
        fl->addWidget(ryser);
        auto *prism = new QGroupBox(QStringLiteral("Prisme"), central);
        auto *pl = new QGridLayout(prism);
        pl->setContentsMargins(2, 2, 2, 2);
        pl->setVerticalSpacing(0);
        power = new ChoiceList(QStringLiteral("dioptrie") + suffix, prismPowerItems(), prism);
        axis = new ChoiceList(QStringLiteral("axe") + suffix, prismAxisItems(), prism);
        pl->addWidget(new QLabel(QStringLiteral("Dioptries"), prism), 0, 0);
        pl->addWidget(new QLabel(QStringLiteral("Axe"), prism), 0, 1);
        pl->addWidget(power, 1, 0);
        pl->addWidget(axis, 1, 1);
        power->setScrollBarRoom(true);
        auto *eye = new QHBoxLayout;
        eye->setSpacing(2);
        eye->addWidget(filter);
        eye->addWidget(prism);
        bottom->addLayout(eye);
    };
    // The right eye is built first so it sits at the left of the bottom row, the memo column comes
    // next and the left eye last.
    eyeLists(ryser1, dioptried, axed, QStringLiteral("d"), 1);
    auto *memoColumn = new QVBoxLayout;
    atcd = addMemoGroup(memoColumn, QStringLiteral("Verres Prescrits"), Table1, kMemo, QStringLiteral("atcd"));
    // The scroll bar stays visible even on a short memo.
    atcd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    libre = addFreeText(memoColumn, QStringLiteral("Saisie Libre"));
    bottom->addLayout(memoColumn, 1);
    eyeLists(ryser2, dioptrieg, axeg, QStringLiteral("g"), 2);
    top->addLayout(bottom, 1);
}

void TVerres::buildMenus()
{
    QMenu *main = menuBar()->addMenu(QStringLiteral("&Menu Principal"));
    addPatientCommand(addItem(main, QStringLiteral("&Corr. Existante Dte"), [this] { compose(Command::StoredRight); }));
    addPatientCommand(addItem(main, QStringLiteral("C&orr. Existante dte-Gche"), [this] { compose(Command::StoredBoth); }));
    addPatientCommand(addItem(main, QStringLiteral("Corr. Existante Gche"), [this] { compose(Command::StoredLeft); }));
    main->addSeparator();
    addItem(main, QStringLiteral("&Annulation"), [this] { BitBtn6Click(); });
    main->addSeparator();
    addPatientCommand(addItem(main, QStringLiteral("&Imprimer"), [this] { BitBtn2Click(); }));
    main->addSeparator();
    addItem(main, QStringLiteral("&Quitter"), [this] { ColorButton4Click(); });
    QMenu *edition = menuBar()->addMenu(QStringLiteral("&Edition"));
    addItem(edition, QStringLiteral("&Copier"), [this] { Copier1Click(); });
    addPatientCommand(addItem(edition, QStringLiteral("C&oller"), [this] { Coller1Click(); }));
    addHelpCommand();
}

// Gathers every current choice; each eye's triple is ryser filter, prism power and prism axis, in
// that order.
Choices TVerres::choices() const
{
    Choices c;
    c.tint = Teinte->chosen();
    c.type = Type1->chosen();
    c.quality = qualite->chosen();
    c.special = special->chosen();
    c.right = {ryser1->chosen(), dioptried->chosen(), axed->chosen()};
    c.left = {ryser2->chosen(), dioptrieg->chosen(), axeg->chosen()};
    return c;
}

// Index -1 leaves none of the four groups chosen.
void TVerres::clearGroups()
{
    for (ChoiceGroup *g : {Teinte, Type1, qualite, special})
        g->setItemIndex(-1);
}

void TVerres::FormActivate()
{
    // The last compositions belonged to the patient of the last activation: their lines and
    // their flags go together.
    Verreodt.clear();
    Verreogche.clear();
    Imprimeodt = Imprimeogche = false;
    // The base activation runs only after the stale lines and flags are cleared; focus then goes
    // to the memo.
    ClinicalFrame::FormActivate();
    placeActivationFocus(atcd);
}

// Clears the groups and all six per-eye lists; the stored glass lines are left for FormActivate to
// clear.
void TVerres::FormClose()
{
    clearGroups();
    for (ChoiceList *l : {ryser1, ryser2, dioptried, dioptrieg, axed, axeg})
        l->clearChoice();
    ClinicalFrame::FormClose();
}

// For a near command the click plays only once the composition succeeds; every other command plays
// it first. A failing NearRight, for example, stays silent.
void TVerres::compose(Command command)
{
    const bool near = command == Command::NearBoth || command == Command::NearRight || command == Command::NearLeft;
    if (!near)
        kavio::clic();
    // Without a patient row nothing is composed, stored or cleared.
    if (!ensurePatientRow())
        return;
    // The corrections as their edits show them: typed text is used and stored with the new line.
    const Composition c = kavio::glasses::compose(command, choices(), DBEdit3->text(), DBEdit4->text());
    // On failure the memo and the stored lines stay as they were; only the ryser lists may be
    // cleared, and the message is shown.
    if (!c.ok()) {
        if (c.clearRyser) {
            ryser1->clearChoice();
            ryser2->clearChoice();
        }
        platform::Dialogs::current().showMessage(c.message, this);
        return;
    }
    if (near)
        kavio::clic();
    // The edits' text goes into Table1 before the edit and post, so a typed correction is stored
    // in the same post as the new memo lines.
    DBEdit3->updateRecord();
    DBEdit4->updateRecord();
    Table1->edit();
    QString memo = Table1->asString(kMemo);
    // Lines are appended in the order the composition returns them.
    for (const QString &line : c.lines)
        memo = platform::appendMemoLine(memo, line);
    Table1->setValue(kMemo, memo);
    Table1->post();
    typeOnAtTheEnd(atcd, false);
    // Only a composed eye replaces its stored line; after FarRight and then NearLeft, both flags
    // are true and one print carries both glasses.
    if (c.right) {
        Verreodt = *c.right;
        Imprimeodt = true;
    }
    if (c.left) {
        Verreogche = *c.left;
        Imprimeogche = true;
    }
    // On success the four groups are always cleared, while each per-eye list is cleared only when
    // the composition's flags ask for it.
    clearGroups();
    if (c.clearsRyserRight)
        ryser1->clearChoice();
    if (c.clearsRyserLeft)
        ryser2->clearChoice();
    if (c.clearsPrismRight) {
        dioptried->clearChoice();
        axed->clearChoice();
    }
    if (c.clearsPrismLeft) {
        dioptrieg->clearChoice();
        axeg->clearChoice();
    }
}

void TVerres::BitBtn2Click()
{
    // The print settings are read before the click and before the patient check.
    const workstation::GlassesSettings &settings = kavio::practice().copies.glasses;
    const platform::PrintScale scale = kavio::print::printScaleOf(settings.layout);
    kavio::clic();
    if (!ensurePatientRow())
        return;
    // A free text alone is a prescription of its own (a frame, tinted glasses...): only a print
    // with neither a composed glass nor a free text is refused.
    if (!Imprimeodt && !Imprimeogche && libre->text().trimmed().isEmpty()) {
        platform::Dialogs::current().showMessage(
            QStringLiteral("Aucun verre composé depuis la dernière impression : composez les verres avant d'imprimer."),
            this);
        return;
    }
    // What was typed into the corrections or the memo is stored before printing.
    DBEdit3->updateRecord();
    DBEdit4->updateRecord();
    // With no value set in between, this post stores whatever the two updateRecord calls wrote.
    Table1->edit();
    Table1->post();

    // The flags decide which eye's line is printed; the free text is printed as typed and may be
    // empty.
    kavio::print::GlassesPrescription doc;
    doc.patientName = patientContext.name;
    doc.printRight = Imprimeodt;
    doc.printLeft = Imprimeogche;
    doc.right = Verreodt;
    doc.left = Verreogche;
    doc.freeText = libre->text();
    const QDate today = platform::today();
    // A failed print returns with the flags, lines and free text kept, so it can be retried
    // without composing again.
    if (!kavio::print::printDocument(QStringLiteral("Verres"), kavio::forms().Imprime, [&](platform::Canvas &c) {
            kavio::print::drawGlassesPrescription(c, scale, settings.letterhead, settings.agaFlag, today, doc);
        }, this))
        return; // reported; nothing is noted as prescribed

    kavio::appendMemoLines(*Table1, kMemo, {kPrescribed});
    typeOnAtTheEnd(atcd, false);
    // The consultation row gets the note only when the patient's row is found in CONSULT.DB; the
    // glasses memo always gets it.
    if (kavio::seekPatientRow(*Table4, patientContext.fileNumber))
        kavio::appendMemoLines(*Table4, QStringLiteral("Consultation"), {kPrescribed});
    // With the free text emptied and both flags reset, a second print is refused until glasses are
    // composed again or a new free text is typed.
    libre->clear();
    Imprimeodt = Imprimeogche = false;
}

// Cancels only the pending choices; the memo, the corrections and the stored glass lines stay as
// they are.
void TVerres::BitBtn6Click()
{
    kavio::clic();
    clearGroups();
    for (ChoiceList *l : {ryser1, ryser2, dioptried, dioptrieg, axed, axeg})
        l->clearChoice();
}

// Clears the groups and both ryser lists before closing; the prism lists are not touched here.
void TVerres::ColorButton4Click()
{
    kavio::clic();
    clearGroups();
    ryser1->clearChoice();
    ryser2->clearChoice();
    close();
}

void TVerres::SpeedButton13Click()
{
    showArchive(QStringLiteral("verarch.db"), QStringLiteral("Archive Verres"));
}

void TVerres::SpeedButton14Click()
{
    kavio::clic();
    // The question is asked only when a patient row exists, and only Yes (not Escape or the lack
    // of a default) goes on to the archive.
    if (!ensurePatientRow())
        return;
    if (platform::Dialogs::current().messageDlg(QStringLiteral("Voulez-vous ajouter le champ verres prescrits aux archives?"),
                                                platform::MsgType::Information, {platform::mrYes, platform::mrNo},
                                                platform::mrNone, this) != platform::mrYes)
        return;
    appendToArchive(QString(), *Table3, atcd, Table1, kMemo);
}
