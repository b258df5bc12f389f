/*
 * Builds and runs the acuity window: twelve entry buttons (four kinds by three eye choices), a
 * scale choice, two quick 10/10 P2 buttons, nine value lists and the acuity memo on ACUITE.DB. An
 * entry, from a button, the main menu or the popup, snapshots the lists and the scale and reads
 * the stored corrections from VERRES.DB. It has compose turn them into memo lines and field
 * values, writes those to ACUITE.DB, and writes any corrections back to VERRES.DB. It then clears
 * the lists and resets the scale. The constructor must build the controls before bindFrame, which
 * is handed the memo they create.
 */
#include "workstation/refraction/acuite.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "workstation/common/archives.h"
#include "workstation/common/artwork.h"
#include "workstation/common/choicecontrols.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/memolines.h"
#include "platform/store/table.h"
#include "workstation/common/statusbar.h"
#include "shared/fields.h"

using namespace kavio::acuity;
using kavio::ChoiceGroup;
using kavio::ChoiceList;

namespace {
// Alias of the file-number field name, used as the index of all three tables.
const QString &kNo = kavio::fields::kFileNumber;

// The entry buttons in four rows (new correction, without correction, existing correction,
// lenses) of three columns (right eye, both eyes, left eye): number, caption, hint, menu item.
struct EntryButton {
    // Suffix of the button's object name SpeedButtonN and its slot in the SpeedButton array. The
    // numbers run from 1 to 12, so slot 0 stays null.
    int number;
    Kind kind;
    Eyes eyes;
    const char *caption;
    const char *hint;
    const char *menu;
};
// The position in this table decides the layout: i / 3 is the row, the colour and the popup
// caption, and i % 3 is the column. The numbers do not follow the positions; for example, i = 4 is
// row 1, column 1, green, button number 5.
const EntryButton kEntries[] = {
    {3, Kind::NewCorrection, Eyes::Right, "Dro&ite", "Nouvelle correction Droite", "Correction &Dte"},
    {2, Kind::NewCorrection, Eyes::Both, "D&teGche", "Nouvelle correction Dte-Gche", "Correction Dte&-Gche"},
    {1, Kind::NewCorrection, Eyes::Left, "Ga&uche", "Nouvelle correction Gauche", "Correction &Gche"},
    {6, Kind::WithoutCorrection, Eyes::Right, "&SC Dte", "Acuité sans correction Droite", "&Sans Correction Dte"},
    {5, Kind::WithoutCorrection, Eyes::Both, "SC D&-G", "Acuité sans correction Dte-Gche", "S&ans Correction Dte-Gche"},
    {4, Kind::WithoutCorrection, Eyes::Left, "SC G&che", "Acuité sans correction Gauche", "Sa&ns Correction Gche"},
    {7, Kind::ExistingCorrection, Eyes::Right, "&Corr. Dte", "Correction existante Droite", "Corr. &Existante Dte"},
    {8, Kind::ExistingCorrection, Eyes::Both, "C&orr. D-G", "Correction existante Dte-Gche", "Corr. E&xistante Dte-Gche"},
    {9, Kind::ExistingCorrection, Eyes::Left, "Co&rr. G", "Correction existante Gauche", "Corr. Ex&istante Gche"},
    {10, Kind::Lens, Eyes::Right, "&L* Dte", "Lentille Droite", "&Lentille Dte"},
    {11, Kind::Lens, Eyes::Both, "L&* D-G", "Lentilles Dte-Gche", "Len&tille Dte-Gche"},
    {12, Kind::Lens, Eyes::Left, "L* Gch&e", "Lentille Gauche", "Lenti&lle Gche"},
};
// One colour per row, indexed by i / 3; for example, the lens entries at i = 9 to 11 are teal.
const char *const kRowColours[] = {"navy", "green", "red", "teal"};
} // namespace

Tacuite::Tacuite(QWidget *parent) : ClinicalWindow(kavio::ClinicalKind::Acuite, QStringLiteral("acuite"), parent)
{
    setWindowTitle(QStringLiteral("Acuité visuelle"));
    Table1 = new store::Table(QStringLiteral("kavio"), QStringLiteral("ACUITE.DB"), this);
    Table2 = new store::Table(QStringLiteral("kavio"), QStringLiteral("VERRES.DB"), this);
    Table3 = new store::Table(QStringLiteral("kavio"), QStringLiteral("ACUARCH.DB"), this);
    // Only the tables are ordered on the file number here; the controls and menus that use them
    // come next.
    for (store::Table *t : {Table1, Table2, Table3})
        t->setIndexFieldNames(kNo);
    buildControls();
    buildMenus();
    // Runs after buildControls, because avodtgche is still null until addMemoGroup creates it
    // there.
    bindFrame(Table1, avodtgche, {Table1, Table2});
    fillUtilities();
    // The window opens with the keyboard in the memo, the one control the person types into.
    setFirstFocus(avodtgche);
    // Fixes the window at 800 wide and 507 tall plus the menu bar's and status bar's heights; see
    // setClientSize.
    setClientSize(800, 507);
}

void Tacuite::buildControls()
{
    QVBoxLayout *outer = centralColumn();
    QWidget *central = centralWidget();
    outer->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto *left = new QVBoxLayout;
    top->addLayout(left, 1);
    using kavio::artwork::Glyph;
    // Only "Ajout archives" is flagged as needing a patient, so it is the one tool registered as a
    // patient command.
    addToolbar(left, {{"IEButton1", "Archives", Glyph::ReadWindow, [this] { SpeedButton13Click(); }, &IEButton1},
                      {"IEButton2", "Ajout archives", Glyph::Validate, [this] { SpeedButton14Click(); }, &IEButton2, true},
                      {"IEButton3", "Transfert Port série", Glyph::Recorder, [this] { Button1Click(); }, &IEButton3},
                      {"IEButton4", "Annuler", Glyph::Delete, [this] { BitBtn6Click(); }, &IEButton4},
                      {"IEButton5", "Quitter", Glyph::Quit, [this] { OKBtnClick(); }, &IEButton5}});

    auto *entries = new QGroupBox(QStringLiteral("Choi&x Acuité"), central);
    auto *grid = new QGridLayout(entries);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(3);
    for (int i = 0; i < int(std::size(kEntries)); ++i) {
        const EntryButton &e = kEntries[i];
        auto *b = new QPushButton(QString::fromUtf8(e.caption), entries);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(e.number));
        b->setToolTip(QString::fromUtf8(e.hint));
        b->setAccessibleName(QString::fromUtf8(e.hint));
        // Without keyboard focus, a click leaves focus in the memo, so typing goes on where it
        // was.
        b->setFocusPolicy(Qt::NoFocus); // a picture button: its letter or a click, never the keyboard
        b->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(kRowColours[i / 3])));
        // The outer lambda copies the entry row, so each button keeps its own kind and eyes after
        // the loop ends. The call runs under platform::guarded with this window.
        connect(b, &QPushButton::clicked, this,
                [this, e] { platform::guarded([&] { entry(e.kind, e.eyes); }, this); });
        grid->addWidget(b, i / 3, i % 3);
        // Fills slots 1 to 12 by each row's number, not by its position i.
        SpeedButton[e.number] = b;
        addPatientCommand(b);
    }
    left->addWidget(entries);
    auto *scaleRow = new QHBoxLayout;
    Echelle = new ChoiceGroup(QStringLiteral("Echelle"), QStringLiteral("&Echelle"), scaleItems(), central);
    // The scale starts on its first item; entry resets it to that same item after each entry.
    Echelle->setItemIndex(0);
    scaleRow->addWidget(Echelle, 1);
    auto *quick = new QVBoxLayout;
    SpeedButtondte = new QPushButton(QStringLiteral("&Droite"), central);
    SpeedButtondte->setObjectName(QStringLiteral("SpeedButtondte"));
    SpeedButtongche = new QPushButton(QStringLiteral("&Gauche"), central);
    SpeedButtongche->setObjectName(QStringLiteral("SpeedButtongche"));
    for (QPushButton *b : {SpeedButtondte, SpeedButtongche}) {
        b->setToolTip(QStringLiteral("10/10 ème P2"));
        // The mnemonic ampersand is stripped, so "&Droite" gives the accessible name "Droite 10/10
        // ème P2".
        b->setAccessibleName(b->text().remove(u'&') + QStringLiteral(" 10/10 ème P2"));
        b->setFocusPolicy(Qt::NoFocus);
        quick->addWidget(b);
    }
    connect(SpeedButtondte, &QPushButton::clicked, this, [this] { platform::guarded([this] { SpeedButtondteClick(); }, this); });
    connect(SpeedButtongche, &QPushButton::clicked, this, [this] { platform::guarded([this] { SpeedButtongcheClick(); }, this); });
    quick->addStretch();
    scaleRow->addLayout(quick);
    left->addLayout(scaleRow);
    // The memo is bound to Table1's Avodtgche field; new lines from entry are appended to it.
    avodtgche = addMemoGroup(left, QStringLiteral("Acuité Visuelle Trouvée"), Table1, QStringLiteral("Avodtgche"),
                             QStringLiteral("avodtgche"));

    // The value lists, in their groups to the right.
    // They take the width they need, whole; the entries on the left have the rest.
    auto *lists = new QHBoxLayout;
    lists->setSpacing(2);
    // Stretch 0 here against stretch 1 for the left column, so extra width goes to the entries.
    top->addLayout(lists, 0);
    // The lists are created without a parent, so each is re-parented into its group before it is
    // laid out.
    auto column = [&](const QString &caption, std::initializer_list<ChoiceList *> members) {
        auto *g = new QGroupBox(caption, central);
        auto *l = new QHBoxLayout(g);
        l->setContentsMargins(1, 2, 1, 1);
        l->setSpacing(1);
        for (ChoiceList *m : members) {
            m->setParent(g);
            l->addWidget(m);
        }
        // The style's hint pads the caption; it needs only its own width and the frame's margins.
        g->setMinimumWidth(std::max(l->totalMinimumSize().width(), kavio::groupTitleWidth(g)));
        lists->addWidget(g);
    };
    avodt = new ChoiceList(QStringLiteral("avodt"), acuityItems());
    avogche = new ChoiceList(QStringLiteral("avogche"), acuityItems());
    pardt = new ChoiceList(QStringLiteral("pardt"), parinaudItems());
    pargche = new ChoiceList(QStringLiteral("pargche"), parinaudItems());
    axe = new ChoiceList(QStringLiteral("axe"), axisItems());
    ast = new ChoiceList(QStringLiteral("ast"), cylinderItems());
    negatif = new ChoiceList(QStringLiteral("negatif"), minusSphereItems());
    positif = new ChoiceList(QStringLiteral("positif"), plusSphereItems());
    add = new ChoiceList(QStringLiteral("add"), additionItems());
    column(QStringLiteral("Acuité &Visuelle"), {avodt, avogche});
    column(QStringLiteral("&Parinaud"), {pardt, pargche});
    column(QStringLiteral("C&ylindre"), {axe, ast});
    column(QStringLiteral("&Sphère"), {negatif, positif});
    column(QStringLiteral("&Addition"), {add});
    // Every one of the nine lists calls kavio::clic on a click, like the commands do.
    for (ChoiceList *l : this->lists())
        connect(l, &ChoiceList::clicked, this, [] { kavio::clic(); });

}

void Tacuite::buildMenus()
{
    // The main menu gets all twelve entries in table order, with a separator after each row of
    // three (after i = 2, 5, 8 and 11). The popup gets only the four both-eyes entries.
    QMenu *main = menuBar()->addMenu(QStringLiteral("&Menu principal"));
    auto *popup = new QMenu(this);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The request point is in window coordinates, so it is mapped to global coordinates before the
    // popup opens.
    connect(this, &QWidget::customContextMenuRequested, popup, [this, popup](const QPoint &at) { popup->popup(mapToGlobal(at)); });
    const char *const popupCaptions[] = {"Correction Dte-Gche", "Sans Corr. Dte-Gche", "Corr. Existante Dte-Gche",
                                         "Lentilles Dte-Gche"};
    for (int i = 0; i < int(std::size(kEntries)); ++i) {
        const EntryButton &e = kEntries[i];
        addPatientCommand(addItem(main, QString::fromUtf8(e.menu), [this, e] { entry(e.kind, e.eyes); }));
        if (e.eyes == Eyes::Both)
            addPatientCommand(addItem(popup, QString::fromUtf8(popupCaptions[i / 3]), [this, e] { entry(e.kind, e.eyes); }));
        if (i % 3 == 2)
            main->addSeparator();
    }
    // Quitter closes the window and is not a patient command, so it stays available without a
    // patient.
    addItem(main, QStringLiteral("&Quitter"), [this] { close(); });
    popup->addSeparator();
    addItem(popup, QStringLiteral("Quitter"), [this] { close(); });

    QMenu *edition = menuBar()->addMenu(QStringLiteral("&Edition"));
    addItem(edition, QStringLiteral("&Copier"), [this] { Copier1Click(); });
    addPatientCommand(addItem(edition, QStringLiteral("C&oller"), [this] { Coller1Click(); }));
    edition->addSeparator();
    addPatientCommand(addItem(edition, QStringLiteral("A&jout Archive"), [this] { SpeedButton14Click(); }));
    addItem(edition, QStringLiteral("&Visualisation Archive"), [this] { SpeedButton13Click(); });
    // The Utilitaires menu is kept in Utilitaires1 and filled later by fillUtilities from the
    // constructor.
    Utilitaires1 = menuBar()->addMenu(QStringLiteral("&Utilitaires"));
    addHelpCommand();
}

QList<ChoiceList *> Tacuite::lists() const
{
    // All nine lists, with add last; clearLists and the click connections walk this order.
    return {avodt, avogche, pardt, pargche, axe, ast, negatif, positif, add};
}

void Tacuite::FormActivate()
{
    // The base activation runs first, so hasPatient reflects the patient it settles.
    ClinicalFrame::FormActivate();
    if (hasPatient()) {
        // The glasses row is stored at once, so the glasses window finds it and makes no other.
        kavio::FindOrCreatePatientRow(*Table2, patientContext);
    } else if (Table2->isActive()) {
        // Without a patient, an open VERRES.DB goes through checkBrowseMode and is then closed. A
        // closed table is not active, so entry passes empty corrections to compose.
        Table2->checkBrowseMode();
        Table2->close();
    }
}

Selection Tacuite::selection() const
{
    // A snapshot of the nine lists and the scale is taken at the moment of the click; compose
    // works only from this copy.
    Selection s;
    s.acuityRight = avodt->chosen();
    s.acuityLeft = avogche->chosen();
    s.parinaudRight = pardt->chosen();
    s.parinaudLeft = pargche->chosen();
    s.axis = axe->chosen();
    s.cylinder = ast->chosen();
    s.minusSphere = negatif->chosen();
    s.plusSphere = positif->chosen();
    s.addition = add->chosen();
    s.scale = Echelle->chosen();
    return s;
}

void Tacuite::clearLists(bool keepAddition)
{
    // With keepAddition true, every list except add is cleared. For example, Annuler passes false
    // and clears all nine.
    for (ChoiceList *l : lists())
        if (l != add || !keepAddition)
            l->clearChoice();
}

void Tacuite::entry(Kind kind, Eyes eyes)
{
    kavio::clic();
    // Without a current patient row, neither table is touched and the lists keep their choices.
    if (!ensurePatientRow())
        return; // no current patient: nothing is written
    // Only new and existing corrections need the glasses row. It is sought by file number and
    // created when missing, so the corrections passed below come from this patient.
    const bool glassesStep = kind == Kind::NewCorrection || kind == Kind::ExistingCorrection;
    if (glassesStep && !kavio::seekPatientRow(*Table2, patientContext.fileNumber))
        kavio::FindOrCreatePatientRow(*Table2, patientContext);
    // When VERRES.DB is not open, compose receives empty strings instead of stored corrections.
    const Entry e = compose(kind, eyes, selection(), Table2->isActive() ? Table2->asString(QStringLiteral("Correctiondroite")) : QString(),
                            Table2->isActive() ? Table2->asString(QStringLiteral("Correctiongauche")) : QString());

    Table1->edit();
    QString memo = Table1->asString(QStringLiteral("Avodtgche"));
    // Each line is appended to the memo in turn with appendMemoLine, then the whole memo is stored
    // in one value.
    for (const QString &line : e.lines)
        memo = platform::appendMemoLine(memo, line);
    Table1->setValue(QStringLiteral("Avodtgche"), memo);
    // Up to six fields are written. Each is written only when compose set it, so an entry for one
    // eye leaves the other eye's stored values alone.
    for (int f = 0; f < 6; ++f)
        if (e.fields[f])
            Table1->setAsString(fieldName(Field(f)), *e.fields[f]);
    Table1->post();

    // VERRES.DB is edited only when compose returned a correction for at least one eye.
    if (e.correctionRight || e.correctionLeft) {
        Table2->edit();
        if (e.correctionRight)
            Table2->setAsString(QStringLiteral("Correctiondroite"), *e.correctionRight);
        if (e.correctionLeft)
            Table2->setAsString(QStringLiteral("Correctiongauche"), *e.correctionLeft);
        Table2->post();
    }
    // compose decides whether the addition survives for the next entry. The scale always goes back
    // to its first item.
    clearLists(e.keepsAddition);
    Echelle->setItemIndex(0);
    // The cursor is put at the end of the memo so the person can type on after the new lines.
    typeOnAtTheEnd(avodtgche);
}

void Tacuite::SpeedButtondteClick()
{
    kavio::clic();
    // Only the right-eye lists are set; nothing is stored until an entry is clicked.
    avodt->choose(QStringLiteral("10/10"));
    pardt->choose(QStringLiteral("P2"));
}

void Tacuite::SpeedButtongcheClick()
{
    kavio::clic();
    avogche->choose(QStringLiteral("10/10"));
    pargche->choose(QStringLiteral("P2"));
}

void Tacuite::BitBtn6Click()
{
    kavio::clic();
    // Clears all nine lists, addition included. The scale and the tables are left as they are.
    clearLists(false);
    typeOnAtTheEnd(avodtgche);
}

void Tacuite::OKBtnClick()
{
    kavio::clic();
    close();
}

void Tacuite::SpeedButton13Click()
{
    // The archive viewer opens on acuarch.db for the current patient.
    showArchive(QStringLiteral("acuarch.db"), QStringLiteral("Archive Acuité"));
}

void Tacuite::SpeedButton14Click()
{
    kavio::clic();
    // The acuity memo is appended to ACUARCH.DB after the question, only when a patient row
    // exists; see appendToArchive.
    appendToArchive(QStringLiteral("Voulez-vous ajouter le champ acuité aux archives?"), *Table3, avodtgche, Table1,
                    QStringLiteral("Avodtgche"));
}

void Tacuite::Button1Click()
{
    kavio::clic();
    // Launches comme.exe from the program's folder; this window neither waits for it nor reads
    // anything back.
    kavio::LaunchFile(platform::programFile(QStringLiteral("comme.exe")));
}
