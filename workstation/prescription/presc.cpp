/*
 * Builds and runs the prescription main window: six drug lists filled from their tables, radio
 * groups for the dosing choices, and a text memo holding the prescription being written. "Valider"
 * turns the current choices into lines appended to the memo, resets the choices and notes the drug
 * names in the consultation. Models, the last archived treatment, the clipboard and the Vidal
 * watcher's answers also add text to the memo. The current patient's file number ties the state
 * together: a change rereads the ALD flag, disarms the Vidal watcher, offers to clear the memo and
 * rereads the ophthalmic history used to check contraindications. Closing the window clears the
 * memo and every choice and disarms the watcher.
 */
#include "workstation/prescription/presc.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "workstation/common/archives.h"
#include "workstation/common/listeditor.h"
#include "workstation/common/choicecontrols.h"
#include "workstation/common/clinicalframe.h"
#include "workstation/common/forms.h"
#include "workstation/messaging/messageeditor.h"
#include "platform/system/clipboard.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/focuskeeper.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/memolines.h"
#include "platform/store/table.h"
#include "workstation/common/practice.h"
#include "workstation/prescription/presc_vidal.h"
#include "workstation/common/statusbar.h"
#include "workstation/common/wordlists.h"
#include "shared/fields.h"
#include "shared/product.h"

using kavio::ChoiceGroup;
using kavio::WordCombo;
namespace presc = kavio::presc;

// Index i is the same list everywhere: this table, the row i of kLists, the combo drugLists[i] and
// the i-th "&Médicaments" item.
const std::array<const char *, 6> Tpresc::kDrugTables = {"BETA.DB", "GLAUC.DB", "CATA.DB",
                                                          "ANTI.DB", "AUTRES.DB", "VASO.DB"};

namespace {

const QString &kNo = kavio::fields::kFileNumber;

struct DrugList {
    const char *group;       // the group box's caption
    const char *menu;        // the "&Médicaments" item
    const char *editorTable; // the table name handed to the list editor
    const char *caption;     // the list editor's caption
};
const std::array<DrugList, 6> kLists = {{
    {"&Béta-Bloquants", "&BétaBlocants", "beta.db", "BêtaBlocants"},
    {"&Anti-Glaucomateux", "&Antiglaucomateux", "glauc.db", "Anti-Glaucomateux"},
    {"&Cataracte", "&Cataracte", "cata.db", "Cataracte"},
    {"&Anti-Inflammatoires", "A&nti-Inflammatoires", "anti.db", "Anti-Inflammatoires"},
    {"&Autres Collyres", "Au&tres Collyres", "autres.db", "Autres"},
    {"&Voie per os", "&Voie Orale", "vaso.db", "Voie orale"},
}};

// The models folder, beside the program.
QString modelsFolder()
{
    return platform::programFile(QStringLiteral("Modeles"));
}

// Reads each literal as UTF-8 so the accented items ("paupière inf.") keep their letters.
QStringList items(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *item : list)
        out << QString::fromUtf8(item);
    return out;
}

} // namespace

Tpresc::Tpresc(QWidget *parent) : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("presc"));
    m_focus = new platform::FocusKeeper(this);
    // The insurance table stays a member so each patient change can look up the ALD type;
    // isAldOnFile closes it when a lookup throws.
    m_am = new store::Table(QStringLiteral("kavio"), QStringLiteral("am.db"), this);
    setWindowTitle(QStringLiteral("Prescription"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // Wraps a member handler so it runs through platform::guarded with this window; `clicked`
    // below does the same after playing the click.
    auto guardedSlot = [this](void (Tpresc::*handler)()) {
        return [this, handler] { platform::guarded([this, handler] { (this->*handler)(); }, this); };
    };
    auto clicked = [this](void (Tpresc::*handler)()) {
        return [this, handler] {
            kavio::clic();
            platform::guarded([this, handler] { (this->*handler)(); }, this);
        };
    };

    // Menus.
    QMenu *edition = menuBar()->addMenu(QStringLiteral("&Edition"));
    connect(edition->addAction(QStringLiteral("&Copier")), &QAction::triggered, this, guardedSlot(&Tpresc::Copier1Click));
    connect(edition->addAction(QStringLiteral("C&oller")), &QAction::triggered, this, guardedSlot(&Tpresc::Coller1Click));
    QMenu *drugs = menuBar()->addMenu(QStringLiteral("&Médicaments"));
    // Each menu item captures its own index by value, so item i opens the editor of list i.
    for (int i = 0; i < 6; ++i)
        connect(drugs->addAction(QString::fromUtf8(kLists[i].menu)), &QAction::triggered, this,
                [this, i] { platform::guarded([this, i] { editDrugList(i); }, this); });
    connect(menuBar()->addAction(QStringLiteral("&?")), &QAction::triggered, this, guardedSlot(&Tpresc::N1Click));

    // Toolbar.
    QToolBar *bar = addToolBar(QStringLiteral("Ordonnance"));
    bar->setMovable(false);
    // Builds one tool button and links it to its slot; all of them go into the tool bar in the
    // order created here.
    auto tool = [&](const char *name, const char *caption, const char *hint, std::function<void()> slot) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromUtf8(name));
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        b->setAccessibleName(QString::fromUtf8(hint));
        // A picture button: the mouse uses it, the keyboard never stops on it.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, std::move(slot));
        return b;
    };
    tool("SpeedButton2", "Enregistrer", "Enregister un modèle", clicked(&Tpresc::SpeedButton2Click));
    tool("SpeedButton4", "Charger", "Charger un modèle", clicked(&Tpresc::SpeedButton4Click));
    tool("SpeedButton3", "Certificat", "Certificat", guardedSlot(&Tpresc::SpeedButton3Click));
    tool("IEButton10", "CR", "Compte rendu d'examen", guardedSlot(&Tpresc::IEButton10Click));
    tool("BitBtn4", "Impression", "Impression", guardedSlot(&Tpresc::BitBtn4Click));
    tool("BitBtn5", "100%", "Impression 100%", guardedSlot(&Tpresc::BitBtn5Click));
    // Starts disabled: the textChanged link below enables it only while the memo holds text.
    hprim = tool("hprim", "HPRIM", "Envoyer un message HPRIM", guardedSlot(&Tpresc::hprimClick));
    hprim->setEnabled(false);
    // Not wrapped by `clicked`, because BitBtn2Click plays the click itself.
    tool("BitBtn2", "Annulation", "Annulation", [this] { platform::guarded([this] { BitBtn2Click(); }, this); });
    // close() goes through closeEvent, which runs FormClose and resets the memo and the choices.
    tool("ColorButton4", "Quitter", "Quitter", [this] {
        kavio::clic();
        close();
    });

    auto *central = new QWidget(this);
    setCentralWidget(central);

    // The six drug lists.
    for (int i = 0; i < 6; ++i) {
        auto *box = new QGroupBox(QString::fromUtf8(kLists[i].group), central);
        box->setGeometry(4, 2 + i * 46, 190, 44);
        auto *combo = new WordCombo(box);
        // The table name gives the combo's object name: "BETA.DB" becomes "beta".
        combo->setObjectName(QString::fromLatin1(kDrugTables[i]).section(u'.', 0, 0).toLower());
        // The caption without its mnemonic: "&Béta-Bloquants" gives "Béta-Bloquants".
        combo->setAccessibleName(box->title().remove(u'&'));
        combo->setGeometry(6, 16, 178, 22);
        drugLists[i] = combo;
        // A choice (mouse or arrow keys) plays the click; every change of the choice is checked.
        connect(combo, &QComboBox::activated, this, [this, i] {
            kavio::clic();
            platform::guarded([this, i] { checkContraindication(i); }, this);
        });
    }
    // Named aliases of the same six combos in drugLists.
    beta = drugLists[0];
    glauc = drugLists[1];
    cata = drugLists[2];
    anti = drugLists[3];
    autres = drugLists[4];
    vaso = drugLists[5];

    // The choices. Their given heights fit a smaller font: the groups of the
    // right column are a little higher, each choice as high as its circle and text.
    auto group = [&](const char *name, const char *title, QStringList list, int x, int y, int w, int h) {
        auto *g = new ChoiceGroup(QString::fromUtf8(name), QString::fromUtf8(title), list, central);
        g->setGeometry(x, y, w, h);
        return g;
    };
    quantite = group("quantite", "&Quantité", items({"1 flacon", "2 flacons", "qsp 1 mois", "qsp 2 mois", "qsp 3 mois", "1 tube"}),
                     198, 2, 140, 124);
    nbre = group("nbre", "&Nombre", items({"1 gtte", "2 gttes", "1 cp", "2 cps", "1 sachet", "1 appl.", "2 doses"}), 198, 128,
                 140, 142);
    horaire = group("horaire", "&Horaire", items({"le matin", "le midi", "le soir", "matin et soir", "matin,midi et soir"}), 198,
                    272, 140, 106);
    periode = group("periode", "&Période",
                    items({"pendant 8 jours", "pendant 15 jours", "pendant 1 mois", "pendant 2 mois", "pendant 3 mois",
                           "en cas de besoin", "20 jours/mois"}),
                    342, 2, 144, 142);
    oeil = group("oeil", "&Oeil", items({"Oeil Droit", "Oeil Gauche", "Oeil Droit-Gauche"}), 342, 146, 144, 72);
    paup = group("paup", "&Paupière", items({"paupière inf.", "paupière sup."}), 342, 220, 144, 58);
    arenouv = group("arenouv", "&A renouveler", items({"1 fois", "2 fois", "5 fois", "pour 1 an"}), 342, 280, 144, 86);
    nepas = group("nepas", "", items({"Ne pas renouveler"}), 342, 368, 146, 28);
    radioposo = group("radioposo", "&Posologie", items({"Posologie habituelle"}), 4, 280, 190, 44);
    // These groups only play the click; "A renouveler" and "Posologie" are linked below to
    // handlers that also store a value.
    for (ChoiceGroup *g : {quantite, nbre, horaire, periode, oeil, paup, nepas})
        connect(g, &ChoiceGroup::clicked, this, [] { kavio::clic(); });
    connect(arenouv, &ChoiceGroup::clicked, this, clicked(&Tpresc::arenouvClick));
    connect(radioposo, &ChoiceGroup::clicked, this, clicked(&Tpresc::radioposoClick));

    // Enabled further down only when the Vidal access program is present.
    Vidal = new QPushButton(QStringLiteral("Vidal"), central);
    Vidal->setObjectName(QStringLiteral("vidal"));
    Vidal->setGeometry(4, 328, 190, 25);
    Vidal->setEnabled(false);
    connect(Vidal, &QPushButton::clicked, this, guardedSlot(&Tpresc::vidalClick));
    derniere = new QPushButton(QStringLiteral("Dernière ordonnance"), central);
    derniere->setObjectName(QStringLiteral("SpeedButton6"));
    derniere->setGeometry(4, 356, 190, 25);
    connect(derniere, &QPushButton::clicked, this, clicked(&Tpresc::SpeedButton6Click));
    valider = new QPushButton(QStringLiteral("Valider"), central);
    valider->setObjectName(QStringLiteral("BitBtn1"));
    valider->setGeometry(4, 384, 190, 30);
    connect(valider, &QPushButton::clicked, this, clicked(&Tpresc::BitBtn1Click));
    // Picture buttons too: a drug chosen and its choices clicked, the keyboard stays where it was,
    // and a space typed in the prescription never presses "Valider" again.
    for (QPushButton *b : {Vidal, derniere, valider})
        b->setFocusPolicy(Qt::NoFocus);

    // The prescription.
    auto *memoBox = new QGroupBox(QStringLiteral("&Ordonnance"), central);
    memoBox->setGeometry(490, 2, 306, 392);
    ordonnance = new QPlainTextEdit(memoBox);
    ordonnance->setObjectName(QStringLiteral("ordonnance"));
    ordonnance->setAccessibleName(QStringLiteral("Ordonnance"));
    ordonnance->setGeometry(3, 16, kMemoWidth, 372);
    ordonnance->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ordonnance->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    ordonnance->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ordonnance->setTabChangesFocus(false);
    connect(ordonnance, &QPlainTextEdit::textChanged, this,
            [this] { hprim->setEnabled(!ordonnance->document()->isEmpty()); });
    dupobl = new QCheckBox(QStringLiteral("Duplicata obligatoire"), central);
    dupobl->setObjectName(QStringLiteral("dupobl"));
    dupobl->setGeometry(494, 398, 300, 22);
    dupobl->setChecked(true);

    Edit1 = new QLineEdit(central);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Hidden: it holds the patient's name for the archive viewer in SpeedButton6Click.
    platform::hideTextBox(Edit1);

    // Three panels of widths 200, 70 and 50; setStatusPanel writes into them by index.
    StatusBar1 = new PanelStatusBar({200, 70, 50}, this);
    setStatusBar(StatusBar1);
    StatusBar1->setPanelText(0, QStringLiteral("Nom:"));
    StatusBar1->setPanelText(1, QStringLiteral("Age:"));

    // 504 pixels of content plus the menu bar, whose height depends on the font.
    setFixedSize(800, 504 + menuBar()->sizeHint().height());

    vidalWatcher = new presc::VidalWatcher(this);
    // The watcher hands back the file number it was armed with; takeVidalAnswer compares it with
    // the current patient.
    connect(vidalWatcher, &presc::VidalWatcher::answered, this, [this](const QString &number, const QStringList &l) {
        platform::guarded([&] { takeVidalAnswer(number, l); }, this);
    });
    connect(vidalWatcher, &presc::VidalWatcher::strayAnswer, this, [this] {
        platform::Dialogs::current().showMessage(
            QStringLiteral("La réponse du Vidal est arrivée après un changement de patient ou la fermeture de "
                           "l'ordonnance : elle n'est pas ajoutée."),
            this);
    });

    // A list that cannot be filled leaves the others empty; start-up goes on.
    platform::guarded([this] { fillLists(); }, this);
    if (presc::vidalAccessProgramPresent())
        Vidal->setEnabled(true);
    // The build lays the models folder out beside the program; a program folder without it gets
    // it now, so that the model dialogs open in it. Where it cannot be made, they open beside the
    // program and the first save reports the missing folder.
    if (!QFileInfo(modelsFolder()).isDir())
        QDir().mkdir(modelsFolder());
}

Tpresc::~Tpresc() = default;

// Returning null removes the context menu that would otherwise list the tool bar.
QMenu *Tpresc::createPopupMenu()
{
    // Qt's menu of a main window's tool bars would let a right click hide the prints, the models
    // and "Quitter" until the program ends.
    return nullptr;
}

// ---------------------------------------------------------------- patient

void Tpresc::setPatientContext(const kavio::PatientContext &context)
{
    // Compared before KeptPatient::setPatientContext replaces patientContext; for the same patient
    // only the name is refreshed.
    const bool newPatient = context.fileNumber != patientContext.fileNumber;
    KeptPatient::setPatientContext(context);
    Edit1->setText(context.name);
    if (!newPatient)
        return;
    // An answer requested for the previous patient must not be added for this one.
    vidalWatcher->disarm();
    AldPatient = isAldOnFile(context.fileNumber);
    // The memo still holds text written for the previous patient: "Yes" clears it, "No" keeps it.
    if (!ordonnance->document()->isEmpty()) {
        const int answer = platform::Dialogs::current().messageDlg(
            QStringLiteral("L'ordonnance en cours a été écrite pour un autre patient. Voulez-vous l'effacer ?"),
            platform::MsgType::Confirmation, {platform::mrYes, platform::mrNo}, platform::mrYes, this);
        if (answer == platform::mrYes)
            ordonnance->clear();
    }
    // A hidden window reads the history when it is next activated instead (FormActivate).
    if (isVisible())
        readHistory();
}

bool Tpresc::isAldOnFile(const QString &fileNumber) const
{
    // An empty file number is never ALD and skips the table.
    if (fileNumber.isEmpty())
        return false;
    bool ald = false;
    platform::guarded(
        [&] {
            try {
                // True only when the patient's row is found and its "Type d'AM" is exactly "ALD";
                // any other value, or no row, gives false.
                ald = kavio::seekPatientRow(*m_am, fileNumber)
                      && m_am->asString(QStringLiteral("Type d'AM")) == QLatin1String("ALD");
            } catch (...) {
                // The exception goes on to platform::guarded, and `ald` stays false.
                m_am->close(); // opened again, and checked, at the next patient
                throw;
            }
        },
        const_cast<Tpresc *>(this));
    return ald;
}

void Tpresc::setStatusPanel(int index, const QString &text)
{
    // Keeps the text in the base class and shows it in the same panel of the status bar.
    KeptPatient::setStatusPanel(index, text);
    StatusBar1->setPanelText(index, text);
}

void Tpresc::readHistory()
{
    // Cleared first, so a patient with no file number or no row leaves no earlier patient's
    // history for the contraindication check.
    history.clear();
    if (patientContext.fileNumber.isEmpty())
        return;
    store::Table ante(QStringLiteral("kavio"), QStringLiteral("ANTE.DB"));
    if (kavio::seekPatientRow(ante, patientContext.fileNumber))
        history = ante.asString(QStringLiteral("Antécédents ophtalmo"));
}

void Tpresc::FormActivate()
{
    readHistory();
}

void Tpresc::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Several activation changes can arrive together; m_activationQueued lets only one
    // FormActivate wait, and the zero timer runs it after the current event is handled.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_activationQueued) {
        m_activationQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_activationQueued = false;
            platform::guarded([this] { FormActivate(); }, this);
        });
    }
}

// ---------------------------------------------------------------- the memo

QStringList Tpresc::lines() const
{
    QStringList out;
    // An empty memo gives no lines at all, not one empty line.
    if (ordonnance->document()->isEmpty())
        return out;
    // Each paragraph is split into the lines it shows on screen at the memo's text width, so a
    // wrapped paragraph gives several lines; an empty paragraph gives one empty line.
    const qreal width = platform::memoTextWidth(*ordonnance, kMemoWidth);
    for (QTextBlock b = ordonnance->document()->begin(); b.isValid(); b = b.next()) {
        if (b.text().isEmpty())
            out << QString();
        else
            out << platform::screenLines(b.text(), ordonnance->font(), width);
    }
    return out;
}

QString Tpresc::memoText() const
{
    // The whole memo with Windows line ends, as handed to the message editor.
    return ordonnance->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void Tpresc::appendLines(const QStringList &lines)
{
    for (const QString &line : lines)
        ordonnance->appendPlainText(line);
}

// ---------------------------------------------------------------- lists and choices

void Tpresc::fillLists()
{
    for (int i = 0; i < 6; ++i) {
        // Each table is ordered by "Marque" and its combo lists that field.
        store::Table table(QStringLiteral("kavio"), QString::fromLatin1(kDrugTables[i]));
        table.setIndexFieldNames(QStringLiteral("Marque"));
        drugLists[i]->load(table, QStringLiteral("Marque"));
    }
}

void Tpresc::editDrugList(int list)
{
    // Opens the editor of one list; the list is then reloaded from its table so that edits made in
    // the editor appear.
    kavio::openListEditor(QString::fromUtf8(kLists[list].editorTable), QString::fromUtf8(kLists[list].caption), 87,
                          658);
    store::Table table(QStringLiteral("kavio"), QString::fromLatin1(kDrugTables[list]));
    table.setIndexFieldNames(QStringLiteral("Marque"));
    drugLists[list]->load(table, QStringLiteral("Marque"));
}

void Tpresc::checkContraindication(int list)
{
    WordCombo *combo = drugLists[list];
    const QString drug = combo->chosenText();
    // Checked against the history read by readHistory; when the drug is contraindicated the
    // message is shown and the choice is undone.
    if (!presc::isContraindicated(history, drug))
        return;
    platform::Dialogs::current().showMessage(presc::contraindicationText(drug), this);
    combo->clearChoice();
}

presc::Choices Tpresc::choices() const
{
    presc::Choices c;
    // "A renouveler" and "Posologie" are not read here: the posology is passed apart, as
    // UsualPosology.
    for (int i = 0; i < 6; ++i)
        c.drugs[i] = drugLists[i]->chosenText();
    c.quantity = quantite->chosen();
    c.number = nbre->chosen();
    c.schedule = horaire->chosen();
    c.period = periode->chosen();
    c.eye = oeil->chosen();
    c.lid = paup->chosen();
    c.noRenewal = nepas->chosen();
    return c;
}

void Tpresc::BitBtn1Click()
{
    // Read before the reset below, so the drug names noted at the end are those of the lines
    // written.
    const presc::Choices c = choices();
    appendLines(presc::validatedLines(c, UsualPosology));
    ordonnance->moveCursor(QTextCursor::End); // typing goes on after the lines written
    // The choices are reset even when the note below fails.
    const QString fileNumber = patientContext.fileNumber;
    for (WordCombo *combo : drugLists)
        combo->clearChoice();
    for (ChoiceGroup *g : {quantite, nbre, horaire, periode, oeil, paup, arenouv, nepas, radioposo})
        g->setItemIndex(-1);
    UsualPosology.clear();
    // Last, so that a failing note cannot leave the choices set.
    presc::noteInConsultation(fileNumber, {presc::drugNames(c)});
}

void Tpresc::BitBtn2Click()
{
    // Also called by FormClose, so closing the window plays the click too.
    kavio::clic();
    for (WordCombo *combo : drugLists)
        combo->clearChoice();
    for (ChoiceGroup *g : {quantite, nbre, horaire, periode, oeil, paup, arenouv, nepas, radioposo})
        g->setItemIndex(-1);
    UsualPosology.clear();
}

void Tpresc::radioposoClick()
{
    for (int i = 0; i < 6; ++i) {
        // Every chosen drug is looked up in turn, so when several have a posology the last list's
        // posology wins; with no match UsualPosology keeps its earlier value.
        const QString drug = drugLists[i]->chosenText();
        if (drug.isEmpty())
            continue;
        store::Table table(QStringLiteral("kavio"), QString::fromLatin1(kDrugTables[i]));
        table.setIndexFieldNames(QStringLiteral("Marque"));
        table.open();
        // Only the row of that very name gives its posology.
        if (table.findKey({drug}) && table.asString(QStringLiteral("Marque")) == drug)
            UsualPosology = table.asString(QStringLiteral("Posologie"));
        table.close();
    }
}

void Tpresc::arenouvClick()
{
    // Only stored; FormClose clears it.
    RenewalMention = presc::renewalMention(arenouv->chosen());
}

// ---------------------------------------------------------------- models and the last prescription

void Tpresc::SpeedButton2Click()
{
    platform::Dialogs &dialogs = platform::Dialogs::current();
    const QString path = dialogs.chooseFile(platform::FileChoice::Save, QStringLiteral("Enregistrement d'un modèle"),
                                            modelsFolder(), QStringLiteral("*.*"), this);
    if (path.isEmpty())
        return;
    // An existing file is replaced only after "Yes"; any other answer leaves it and writes
    // nothing.
    if (QFileInfo::exists(path) &&
        dialogs.messageDlg(QStringLiteral("Attention. Voulez-vous effacer le fichier existant?"), platform::MsgType::Warning,
                           {platform::mrYes, platform::mrNo}, platform::mrYes, this) != platform::mrYes)
        return;
    QString error;
    // The model gets the screen lines from lines(), so a wrapped paragraph is saved as several
    // lines.
    if (!presc::writeModel(path, lines(), &error))
        dialogs.showError(error, this);
}

void Tpresc::SpeedButton4Click()
{
    platform::Dialogs &dialogs = platform::Dialogs::current();
    const QString path = dialogs.chooseFile(platform::FileChoice::Open, QStringLiteral("Ouverture d'un modèle"),
                                            modelsFolder(), QStringLiteral("*.*"), this);
    if (path.isEmpty())
        return;
    QStringList model;
    QString error;
    if (!presc::readModel(path, &model, &error)) {
        dialogs.showError(error, this);
        return;
    }
    // A loaded model is added after the memo's text, and typing goes on after it.
    appendLines(model);
    ordonnance->moveCursor(QTextCursor::End);
}

void Tpresc::SpeedButton6Click()
{
    // Cleared first, so only text the archive viewer copies is inserted; when it copies nothing
    // the memo is unchanged.
    platform::clearClipboard();
    kavio::OpenArchiveViewer(QStringLiteral("arch.db"), QStringLiteral("Prescription"),
                             QStringLiteral("Dernier Traitement"), patientContext.fileNumber, Edit1->text());
    if (platform::clipboardHasText()) {
        QString text = platform::clipboardText();
        // Windows and old Mac line ends both become "\n": "a\r\nb\rc" gives three lines.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        // Inserted at the cursor, not appended.
        ordonnance->insertPlainText(text);
    }
}

// ---------------------------------------------------------------- outside programs

void Tpresc::vidalClick()
{
    // Armed with this patient's number before the program starts; its answer comes back through
    // the watcher's answered signal.
    vidalWatcher->arm(patientContext.fileNumber);
    platform::Launcher::startProgram(presc::vidalAccessProgram());
}

void Tpresc::takeVidalAnswer(const QString &fileNumber, const QStringList &answer)
{
    if (fileNumber != patientContext.fileNumber)
        return; // the request was for another patient (never armed across a change)
    appendLines(answer);
    const QStringList notes = presc::vidalConsultationNotes(answer);
    // Only an answer that yields notes writes to the consultation.
    if (!notes.isEmpty())
        presc::noteInConsultation(fileNumber, notes);
}

void Tpresc::hprimClick()
{
    TfrmMessageEditor *editor = kavio::forms().frmMessageEditor;
    // Without the message editor form, nothing is sent.
    if (!editor)
        return;
    // The whole text is handed over as it stands (the editor takes it whole, not through the
    // clipboard, so nothing is selected). Back from the editor, the keyboard is in the prescription
    // after its last line: the picture button that opened the editor never takes it, and a text
    // left selected would be replaced by the next key.
    ordonnance->moveCursor(QTextCursor::End);
    ordonnance->setFocus(Qt::OtherFocusReason);
    m_focus->keep(ordonnance);
    const QString letters = kavio::practice().copies.prescription.lettersFolder;
    editor->receiveReport(kavio::HprimHandOff::fromRegister(memoText(), letters, patientContext.fileNumber));
}

void Tpresc::Copier1Click()
{
    // selectedText marks paragraph breaks with U+2029; they become Windows line ends. An empty
    // selection leaves the clipboard as it was.
    const QString selected = ordonnance->textCursor().selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    if (!selected.isEmpty())
        platform::setClipboardText(selected);
}

void Tpresc::Coller1Click()
{
    // Focus first, so the text goes in at the memo's own cursor.
    ordonnance->setFocus();
    QString text = platform::clipboardText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    ordonnance->insertPlainText(text);
}

void Tpresc::N1Click()
{
    kavio::LaunchFile(platform::programFile(QStringLiteral("aide/Presc.htm")));
}

void Tpresc::keyPressEvent(QKeyEvent *event)
{
    // F1 opens the .hlp help file, while "&?" opens the .htm page.
    if (event->key() == Qt::Key_F1) {
        platform::guarded([] { platform::Launcher::openHelp(platform::programFile(QStringLiteral("aide/Presc.hlp"))); },
                          this);
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---------------------------------------------------------------- close

void Tpresc::FormClose()
{
    // The memo is cleared before the choices; clearing it also disables HPRIM through textChanged,
    // and the explicit call makes this certain.
    ordonnance->setFocus();
    ordonnance->clear();
    hprim->setEnabled(false);
    dupobl->setChecked(true);
    RenewalMention.clear();
    BitBtn2Click();
    history.clear();
    vidalWatcher->disarm();
}

void Tpresc::showEvent(QShowEvent *event)
{
    // Centred on the parent only at the first show; later shows keep the place the user left it.
    if (!m_placed) {
        m_placed = true;
        kavio::centreOn(this, parentWidget());
    }
    QMainWindow::showEvent(event);
}

void Tpresc::closeEvent(QCloseEvent *event)
{
    // The reset runs before the base class handles the close event.
    platform::guarded([this] { FormClose(); }, this);
    QMainWindow::closeEvent(event);
}
