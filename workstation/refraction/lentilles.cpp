/*
 * Builds and runs the contact-lens window. Brand, diameter and radius boxes and two power lists
 * compose a lens description, which the eye buttons write to the right or left lens field of
 * LENTILLE.DB. Printing stores the lens edits, prints the prescription with the chosen delay and
 * the free text, then appends the lenses to the prescribed memo and notes the prescription in the
 * CONSULT.DB consultation. MARQUELE.DB supplies the brands and LENTARCH.DB receives the archived
 * memo.
 */
#include "workstation/refraction/lentilles.h"

#include <QComboBox>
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
#include "workstation/common/listeditor.h"
#include "workstation/common/wordlists.h"
#include "workstation/common/choicecontrols.h"
#include "workstation/refraction/clinical_prints.h"
#include "workstation/common/forms.h"
#include "workstation/common/imprime.h"
#include "workstation/common/letterhead.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "platform/store/table.h"
#include "workstation/common/practice.h"
#include "workstation/common/printjob.h"
#include "workstation/common/statusbar.h"
#include "shared/fields.h"

using namespace kavio::lenses;
using kavio::ChoiceGroup;
using kavio::ChoiceList;

namespace {
const QString &kNo = kavio::fields::kFileNumber;
// The memo field holding the prescribed lenses; the memo group, the print step and the archive
// command all use it.
const QString kMemo = QStringLiteral("Lentilles");

kavio::WordCombo *choiceBox(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *box = new kavio::WordCombo(parent);
    box->setObjectName(name);
    box->setAccessibleName(name);
    box->addItems(items);
    // Cleared after the items are added, so no item is preselected. Marque starts with no items
    // and is filled by loadBrands.
    box->clearChoice();
    return box;
}
} // namespace

Tlentilles::Tlentilles(QWidget *parent)
    : ClinicalWindow(kavio::ClinicalKind::Lentilles, QStringLiteral("lentilles"), parent)
{
    setWindowTitle(QStringLiteral("Lentilles"));
    Table1 = new store::Table(QStringLiteral("kavio"), QStringLiteral("MARQUELE.DB"), this);
    Table2 = new store::Table(QStringLiteral("kavio"), QStringLiteral("LENTILLE.DB"), this);
    Table3 = new store::Table(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"), this);
    Table4 = new store::Table(QStringLiteral("kavio"), QStringLiteral("LENTARCH.DB"), this);
    // MARQUELE.DB is not indexed on the file number, because it is only read for the brand list.
    for (store::Table *t : {Table2, Table3, Table4})
        t->setIndexFieldNames(kNo);
    buildControls();
    buildMenus();
    bindFrame(Table2, presc, {Table2});
    fillUtilities();
    // Called after buildControls, because Marque must exist. It runs under platform::guarded with
    // this window, like the button handlers.
    platform::guarded([this] { loadBrands(); }, this);
    setClientSize(800, 502);
}

void Tlentilles::buildControls()
{
    QVBoxLayout *top = centralColumn();
    QWidget *central = centralWidget();
    using kavio::artwork::Glyph;
    // Impression and Ajout archives are registered as patient commands; Archives and Quitter are
    // not.
    addToolbar(top, {{"BitBtn5", "Impression", Glyph::PrintRecord, [this] { BitBtn5Click(); }, &Impression, true},
                     {"SpeedButton5", "Archives", Glyph::ReadWindow, [this] { SpeedButton5Click(); }, &Archives},
                     {"SpeedButton2", "Ajout archives", Glyph::Validate, [this] { SpeedButton2Click(); }, &AjoutArchives, true},
                     {"ColorButton4", "Quitter", Glyph::Quit, [this] { ColorButton4Click(); }, &Quitter}});

    auto *middle = new QHBoxLayout;
    auto boxGroup = [&](const QString &caption, QComboBox *box) {
        auto *g = new QGroupBox(caption, central);
        auto *l = new QVBoxLayout(g);
        // The combo was created on the central widget, so it is re-parented into its group before
        // it is laid out.
        box->setParent(g);
        l->addWidget(box);
        l->addStretch();
        connect(box, qOverload<int>(&QComboBox::activated), this, [] { kavio::clic(); });
        return g;
    };
    Marque = choiceBox(QStringLiteral("Marque"), {}, central);
    diametre = choiceBox(QStringLiteral("diametre"), diameterItems(), central);
    rayon = choiceBox(QStringLiteral("rayon"), radiusItems(), central);
    auto *boxes = new QVBoxLayout;
    boxes->addWidget(boxGroup(QStringLiteral("&Marque"), Marque));
    auto *sizes = new QHBoxLayout;
    sizes->addWidget(boxGroup(QStringLiteral("&Diamètre"), diametre));
    sizes->addWidget(boxGroup(QStringLiteral("&Rayon"), rayon));
    boxes->addLayout(sizes);

    auto *choice = new QGroupBox(QStringLiteral("Choix lentille"), central);
    auto *choiceLayout = new QHBoxLayout(choice);
    BitBtn3 = new QPushButton(QStringLiteral("Droite"), choice);
    BitBtn1 = new QPushButton(QStringLiteral("Dte-Gche"), choice);
    BitBtn2 = new QPushButton(QStringLiteral("Gauche"), choice);
    const std::pair<QPushButton *, Eyes> buttons[] = {{BitBtn3, Eyes::Right}, {BitBtn1, Eyes::Both}, {BitBtn2, Eyes::Left}};
    for (auto [b, eyes] : buttons) {
        b->setObjectName(eyes == Eyes::Right ? QStringLiteral("BitBtn3") : eyes == Eyes::Both ? QStringLiteral("BitBtn1")
                                                                                               : QStringLiteral("BitBtn2"));
        b->setAccessibleName(QStringLiteral("Lentille ") + b->text());
        // Picture buttons: a click leaves the keyboard where it was, so a space typed next never
        // writes the lens again, with the choices it cleared.
        b->setFocusPolicy(Qt::NoFocus);
        // Each button carries its own eye choice by value into chooseLens.
        connect(b, &QPushButton::clicked, this, [this, eyes] { platform::guarded([&] { chooseLens(eyes); }, this); });
        choiceLayout->addWidget(b);
        addPatientCommand(b);
    }
    boxes->addWidget(choice);

    auto *current = new QGroupBox(QStringLiteral("&Lentilles Actuelles"), central);
    auto *grid = new QGridLayout(current);
    DBEdit2 = new platform::DbEdit(Table2, QStringLiteral("Lentdroite"), current);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit3 = new platform::DbEdit(Table2, QStringLiteral("Lentgauche"), current);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit2->setAccessibleName(QStringLiteral("Lentille droite"));
    DBEdit3->setAccessibleName(QStringLiteral("Lentille gauche"));
    auto *odt = new QLabel(QStringLiteral("&Odt"), current);
    odt->setBuddy(DBEdit2);
    auto *ogche = new QLabel(QStringLiteral("O&Gche"), current);
    ogche->setBuddy(DBEdit3);
    grid->addWidget(odt, 0, 0);
    grid->addWidget(DBEdit2, 0, 1);
    grid->addWidget(ogche, 1, 0);
    grid->addWidget(DBEdit3, 1, 1);
    boxes->addWidget(current);
    middle->addLayout(boxes, 3);

    auto *power = new QGroupBox(QStringLiteral("&Puissance"), central);
    auto *powerLayout = new QHBoxLayout(power);
    negatif = new ChoiceList(QStringLiteral("negatif"), minusPowerItems(), power);
    positif = new ChoiceList(QStringLiteral("positif"), plusPowerItems(), power);
    for (ChoiceList *l : {negatif, positif})
        powerLayout->addWidget(l);
    middle->addWidget(power);
    pour = new ChoiceGroup(QStringLiteral("pour"), QStringLiteral("&Délai :"), delayItems(), central);
    // The delay starts on its fourth item (index 3).
    pour->setItemIndex(3);
    auto *right = new QVBoxLayout;
    right->addWidget(pour);
    libre = addFreeText(right, QStringLiteral("&Saisie libre"));
    // The prescribed-lenses memo is bound to LENTILLE.DB; printing appends to it and the archive
    // command copies it.
    presc = addMemoGroup(right, QStringLiteral("Lentilles Prescrites"), Table2, kMemo, QStringLiteral("presc"));
    presc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    middle->addLayout(right, 3);
    top->addLayout(middle, 1);
}

void Tlentilles::buildMenus()
{
    QMenu *edition = menuBar()->addMenu(QStringLiteral("&Edition"));
    addItem(edition, QStringLiteral("&Copier"), [this] { Copier1Click(); });
    addPatientCommand(addItem(edition, QStringLiteral("C&oller"), [this] { Coller1Click(); }));
    edition->addSeparator();
    addItem(edition, QStringLiteral("&Archives"), [this] { SpeedButton5Click(); });
    addItem(edition, QStringLiteral("A&jout"), [this] { Ajout1Click(); });
    Utilitaires1 = menuBar()->addMenu(QStringLiteral("&Utilitaires"));
    addHelpCommand();
}

void Tlentilles::loadBrands()
{
    Marque->load(*Table1, QStringLiteral("Marque lentille"));
}

void Tlentilles::FormClose()
{
    ClinicalFrame::FormClose();
    // The free text is not data-aware, so it is cleared on close instead of being carried to the
    // next patient.
    libre->clear();
}

void Tlentilles::chooseLens(Eyes eyes)
{
    kavio::clic();
    if (!ensurePatientRow())
        return;
    // One description is built from the brand, diameter and radius texts and the two power
    // choices, and the same line serves either eye.
    const QString line = description({Marque->chosenText(), diametre->chosenText(), rayon->chosenText(),
                                      negatif->chosen(), positif->chosen()});
    Table2->edit();
    // Right writes only Lentdroite, Left writes only Lentgauche, and Both writes the two fields.
    if (eyes != Eyes::Left)
        Table2->setAsString(QStringLiteral("Lentdroite"), line);
    if (eyes != Eyes::Right)
        Table2->setAsString(QStringLiteral("Lentgauche"), line);
    Table2->post();
    negatif->clearChoice();
    positif->clearChoice();
    // The powers are always cleared. The brand, diameter and radius are cleared only after a
    // both-eyes choice, so choosing Right then Left keeps them for the second eye.
    if (eyes == Eyes::Both)
        for (kavio::WordCombo *box : {Marque, diametre, rayon})
            box->clearChoice();
}

void Tlentilles::BitBtn5Click()
{
    // The lens print settings are read first; their layout gives the print scale used in drawing.
    const workstation::LensSettings &settings = kavio::practice().copies.lenses;
    const platform::PrintScale scale = kavio::print::printScaleOf(settings.layout);
    kavio::clic();
    if (!ensurePatientRow())
        return;
    // What was typed into the lens edits is stored before printing, and printed.
    DBEdit2->updateRecord();
    DBEdit3->updateRecord();
    Table2->edit();
    Table2->post();
    kavio::print::LensPrescription doc;
    doc.patientName = patientContext.name;
    doc.right = Table2->asString(QStringLiteral("Lentdroite"));
    doc.left = Table2->asString(QStringLiteral("Lentgauche"));
    doc.delay = pour->chosen();
    doc.freeText = libre->text();
    const QDate today = platform::today();
    if (!kavio::print::printDocument(QStringLiteral("Lentilles"), kavio::forms().Imprime, [&](platform::Canvas &c) {
            kavio::print::drawLensPrescription(c, scale, settings.letterhead, settings.agaFlag, today, doc);
        }, this))
        return; // reported; nothing is noted as prescribed

    // Runs only after a successful print: the memo gets "Odt:" and "Ogche:" lines with the printed
    // descriptions.
    kavio::appendMemoLines(*Table2, kMemo, {QStringLiteral("Odt:") + doc.right, QStringLiteral("Ogche:") + doc.left});
    typeOnAtTheEnd(presc, false);
    // "Lentilles Prescrites" is noted only when the patient has a consultation row; CONSULT.DB is
    // closed either way.
    if (kavio::seekPatientRow(*Table3, patientContext.fileNumber))
        kavio::appendMemoLines(*Table3, QStringLiteral("Consultation"), {QStringLiteral("Lentilles Prescrites")});
    Table3->close();
}

void Tlentilles::SpeedButton5Click()
{
    showArchive(QStringLiteral("lentarch.db"), QStringLiteral("Archive Lentilles"));
}

void Tlentilles::SpeedButton2Click()
{
    kavio::clic();
    // With an empty question, the memo is archived without asking first.
    appendToArchive(QString(), *Table4, presc, Table2, kMemo);
}

void Tlentilles::ColorButton4Click()
{
    kavio::clic();
    close();
}

void Tlentilles::Ajout1Click()
{
    kavio::openListEditor(QStringLiteral("Marquele.db"), QStringLiteral("lentilles"), 87, 658);
    // The brands are reloaded so the box shows the list as just edited.
    loadBrands();
}
