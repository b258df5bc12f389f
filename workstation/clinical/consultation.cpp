/*
 * Builds the consultation window: six tables, of which only CONSULT.DB and ACUITE.DB are opened at
 * startup indexed on the file number, a memo bound to CONSULT.DB's Consultation field, four word
 * lists and two Toc lists, a toolbar, menus and a find dialog. Writing commands reach the memo
 * through appendLines, which first calls ensurePatientRow. List choices arrive at listAppend from
 * double clicks, Space or group-box presses, all routed by eventFilter. Other commands open the
 * patient's other windows, the archive, pictures and drawings, or the word-list editor, after
 * which the edited list is reloaded from its table.
 */
#include "workstation/clinical/consultation.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include "workstation/common/archives.h"
#include "workstation/clinical/cornee.h"
#include "workstation/refraction/acuite.h"
#include "workstation/clinical/atcds.h"
#include "workstation/common/forms.h"
#include "workstation/common/listeditor.h"
#include "workstation/refraction/lentilles.h"
#include "workstation/clinical/traitement.h"
#include "workstation/refraction/verres.h"
#include "workstation/messaging/messageeditor.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "platform/store/sortkey.h"
#include "platform/store/table.h"
#include "workstation/common/practice.h"
#include "workstation/prescription/presc.h"
#include "workstation/prescription/presc_vidal.h"
#include "workstation/common/statusbar.h"
#include "shared/fields.h"

using kavio::consult::WordList;

namespace {

// Shared file-number field name: the index of the tables opened at startup and the field of the
// two hidden number edits.
const QString &kNo = kavio::fields::kFileNumber;
// The CONSULT.DB memo field that every append writes.
const QString kField = QStringLiteral("Consultation");

// A toolbar picture: a short text on a coloured disc.
QIcon glyph(const QString &text, const QColor &colour)
{
    // 40×40 pixmap holding a disc inset by 2 pixels, 36 across.
    QPixmap pm(40, 40);
    // Transparent fill, so the corners outside the disc show the button behind.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 36, 36);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    // Texts over two characters, such as "VC!", "+Ar" or "dFO", drop from 15 to 11 pixels to fit
    // inside the disc.
    f.setPixelSize(text.size() > 2 ? 11 : 15);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return QIcon(pm);
}

void showWindow(QWidget *window)
{
    // Show, raise, then activate, so a window that is already open comes to the front and takes
    // the focus.
    window->show();
    window->raise();
    window->activateWindow();
}

QGroupBox *group(QWidget *parent, const QString &caption, const QRect &geometry)
{
    auto *box = new QGroupBox(caption, parent);
    box->setGeometry(geometry);
    // The window's font is made bold in the constructor and children inherit it, so the caption is
    // set back to normal weight.
    QFont f = box->font();
    f.setBold(false);
    box->setFont(f);
    // A layout with 4-pixel margins lets the single child added later fill the box.
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    return box;
}

} // namespace

Tconsultation::Tconsultation(QWidget *parent)
    : ClinicalFrame(kavio::ClinicalKind::Consultation, QStringLiteral("consultation"), parent)
{
    setWindowTitle(QStringLiteral("Consultation"));
    // CustomizeWindowHint restricts the frame to the hints listed, and no maximize button is among
    // them. The client area is fixed in size anyway.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Bold Arial is inherited by every child that does not set its own font, as consul and group()
    // do.
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    setFont(font);

    // Only tables created with open set get the file-number index and are opened here. The others
    // are only created.
    auto table = [this](const char *name, bool open) {
        auto *t = new store::Table(QStringLiteral("kavio"), QString::fromUtf8(name), this);
        if (open) {
            t->setIndexFieldNames(kNo);
            platform::openAtStartup(*t);
        }
        return t;
    };
    Table2 = table("CONSULT.DB", true);
    Table1 = table("ACUITE.DB", true);
    Table3 = table("CONSARCH.DB", false);
    Table4 = table("LAF.DB", false);
    Table5 = table("FO.DB", false);
    Table6 = table("MOTIF.DB", false);

    // The client is a fixed 800×502 because every group below is placed at absolute coordinates
    // inside it. Its event filter lets presses on bare background reach FormClick.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(800, 502);
    client->installEventFilter(this);
    setCentralWidget(client);

    QGroupBox *memoGroup = group(client, QStringLiteral("&Consultation"), QRect(2, 54, 330, 444));
    consul = new platform::DbMemo(Table2, kField, memoGroup);
    consul->setObjectName(QStringLiteral("consul"));
    consul->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    consul->setFont(QFont(QStringLiteral("Arial"), 10));
    consul->setAccessibleName(QStringLiteral("Consultation"));
    consul->setTabChangesFocus(true); // Tab moves on to the lists, as in the other fields
    memoGroup->layout()->addWidget(consul);

    // Both EditNDossier and dossier show the file number. EditNDossier feeds the archive, the
    // pictures and most openers, while dossier feeds rowContext.
    EditNDossier = new platform::DbEdit(Table2, kNo, client);
    EditNDossier->setObjectName(QStringLiteral("EditNDossier"));
    dossier = new platform::DbEdit(Table2, kNo, client);
    dossier->setObjectName(QStringLiteral("dossier"));
    Nomprenom = new platform::DbEdit(Table2, QStringLiteral("Nomprénom"), client);
    Nomprenom->setObjectName(QStringLiteral("Nomprenom"));
    Age = new QLineEdit(QStringLiteral("Age"), client);
    Age->setObjectName(QStringLiteral("Age"));
    // All four edits are read-only and hidden. They only carry values that other commands read.
    for (QLineEdit *hidden : {static_cast<QLineEdit *>(EditNDossier), static_cast<QLineEdit *>(dossier),
                              static_cast<QLineEdit *>(Nomprenom), Age}) {
        hidden->setReadOnly(true);
        platform::hideTextBox(hidden);
    }

    // buildLists must run before FormCreate, because FormCreate fills motif, laf and fo.
    buildLists(client);
    buildToolbar(client);
    buildMenus();
    buildFindDialog();
    bindFrame(Table2, consul, {Table1, Table2});
    // Start-up loading runs through platform::guarded, like every handler this window starts from
    // an event.
    platform::guarded([this] { FormCreate(); }, this);
}

void Tconsultation::buildLists(QWidget *client)
{
    struct ListDef {
        QListWidget **list;
        const char *name;
        const char *caption;
        const char *hint;
        QRect geometry;
        WordList kind;
        void (Tconsultation::*handler)();
        bool space;    // Space appends too
        bool tabStop;
        bool sorted;
    };
    // The order of these entries sets the order of m_listGroups. eventFilter maps a group's index
    // to targets[index], whose first four entries are motif, laf, fo and arevoir in this same
    // order, so reordering one list without the other sends presses to the wrong handler.
    const ListDef defs[] = {
        {&motif, "motif", "M&otif", "Motif de consultation (Double-Click ou Espace)", {334, 54, 150, 444}, WordList::Motif,
         &Tconsultation::motifDblClick, true, true, true},
        {&laf, "laf", "Lam&pe à Fente", "Examen lampe à fente (Double-Click ou Espace)", {486, 54, 150, 444}, WordList::Laf,
         &Tconsultation::lafDblClick, true, true, true},
        {&fo, "fo", "&Fond d'Oeil", "Aspect du Fo (Double-Click ou Espace)", {638, 54, 160, 220}, WordList::Fo,
         &Tconsultation::foDblClick, true, true, true},
        {&arevoir, "arevoir", "&A Revoir :", "prochain rendez-vous (Double-Click ou Espace)", {726, 276, 72, 222},
         WordList::Arevoir, &Tconsultation::arevoirDblClick, true, false, false},
    };
    for (const ListDef &d : defs) {
        QGroupBox *box = group(client, QString::fromUtf8(d.caption), d.geometry);
        auto *list = new QListWidget(box);
        list->setObjectName(QString::fromUtf8(d.name));
        list->setToolTip(QString::fromUtf8(d.hint));
        // The caption without its mnemonic, e.g. "M&otif" becomes "Motif".
        list->setAccessibleName(box->title().remove(u'&'));
        // Order comes from loadList's French sort, not from the widget.
        list->setSortingEnabled(false);
        // arevoir is left out of the Tab chain and takes focus only on a click.
        if (!d.tabStop)
            list->setFocusPolicy(Qt::ClickFocus);
        box->layout()->addWidget(list);
        // Three filters on each list. The box catches presses on its frame, the list catches
        // Space, and the viewport catches double clicks, since mouse events land on the viewport.
        box->installEventFilter(this);
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        m_listGroups << box;
        *d.list = list;
    }
    // arevoir gets fixed items, not a table, so FormCreate never reloads it.
    arevoir->addItems(kavio::consult::arevoirItems());

    // The Toc group holds the right and left lists side by side. A press on its frame appends from
    // both through GroupBox8Click.
    GroupBox8 = new QGroupBox(QStringLiteral("&Toc"), client);
    GroupBox8->setObjectName(QStringLiteral("GroupBox8"));
    GroupBox8->setGeometry(638, 276, 86, 222);
    GroupBox8->installEventFilter(this);
    auto *tocLayout = new QHBoxLayout(GroupBox8);
    tocLayout->setContentsMargins(2, 4, 2, 2);
    tocLayout->setSpacing(2);
    for (QListWidget **toc : {&Tocdt, &Tocgche}) {
        auto *list = new QListWidget(GroupBox8);
        // The loop works on pointers to the members, so comparing the address tells which list is
        // being built.
        list->setObjectName(toc == &Tocdt ? QStringLiteral("Tocdt") : QStringLiteral("Tocgche"));
        list->setToolTip(QStringLiteral("Dbleclick"));
        list->setAccessibleName(toc == &Tocdt ? QStringLiteral("Toc droit") : QStringLiteral("Toc gauche"));
        // Only the viewport is filtered, so Toc lists react to double clicks but not to Space,
        // matching false in eventFilter's targets.
        list->setFocusPolicy(Qt::ClickFocus);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->addItems(kavio::consult::tocItems());
        list->viewport()->installEventFilter(this);
        tocLayout->addWidget(list);
        *toc = list;
    }
}

void Tconsultation::buildToolbar(QWidget *client)
{
    struct ButtonDef {
        const char *name;
        const char *hint;
        const char *glyph;
        QColor colour;
        void (Tconsultation::*handler)();
        bool needsPatient;
    };
    const QColor blue(0x1f, 0x5f, 0xa8), green(0x2e, 0x8b, 0x57), teal(0x00, 0x80, 0x80), amber(0xc0, 0x7a, 0x00),
        red(0xb0, 0x30, 0x30);
    const ButtonDef defs[] = {
        {"IEButton3", "Acuité Trouvée", "AV", teal, &Tconsultation::SpeedButton3Click, true},
        {"couleurnl", "Vision des couleurs normale", "VC", green, &Tconsultation::CouleurNlClick, true},
        {"couleuranl", "Vision des couleurs anormale", "VC!", red, &Tconsultation::CouleurANlClick, true},
        {"IEButton1", "Rien à signaler", "RAS", green, &Tconsultation::SpeedButton1Click, true},
        {"IEButton2", "Idem", "=", blue, &Tconsultation::SpeedButton2Click, true},
        {"IEButton4", "Archives", "Arc", amber, &Tconsultation::SpeedButton4Click, false},
        {"IEButton5", "Ajout archives", "+Ar", amber, &Tconsultation::SpeedButton5Click, true},
        {"IEButton8", "Recherche Texte <F3>", "F3", blue, &Tconsultation::IEButton8Click, false},
        {"IEButton11", "FO", "FO", teal, &Tconsultation::IEButton11Click, false},
        {"IEButton6", "Cornée", "Co", teal, &Tconsultation::Calcullentilles2Click, false},
        {"IEButton9", "Dessin FO", "dFO", blue, &Tconsultation::IEButton9Click, false},
        {"IEButton10", "Dessin Cornée", "dCo", blue, &Tconsultation::IEButton10Click, false},
        {"SpeedButton1", "Quitter", "Q", red, &Tconsultation::Quitter1Click, false},
    };
    // Buttons are placed 52 pixels apart along y = 2. The 13th button starts at 2 + 12×52 = 626,
    // above the groups that begin at y = 54.
    int x = 2;
    for (const ButtonDef &d : defs) {
        // The member pointer is copied out so the lambda holds it by value and does not depend on
        // the loop's d.
        auto handler = d.handler;
        QToolButton *b = addButton(client, QString::fromUtf8(d.name), QString::fromUtf8(d.hint),
                                   glyph(QString::fromUtf8(d.glyph), d.colour), [this, handler] { (this->*handler)(); });
        b->move(x, 2);
        x += 52;
        if (d.needsPatient)
            addPatientCommand(b);
    }
}

void Tconsultation::buildMenus()
{
    // needsPatient defaults to false. Only items passed true are handed to addPatientCommand.
    auto item = [this](QMenu *menu, const char *caption, void (Tconsultation::*handler)(), bool needsPatient = false,
                       const QKeySequence &key = {}) {
        QAction *a = addItem(menu, QString::fromUtf8(caption), [this, handler] { (this->*handler)(); }, key);
        if (needsPatient)
            addPatientCommand(a);
        return a;
    };
    QMenu *main = menuBar()->addMenu(QStringLiteral("&Menu Principal"));
    item(main, "M&otif", &Tconsultation::motifDblClick, true);
    item(main, "&Laf", &Tconsultation::lafDblClick, true);
    item(main, "&Fo", &Tconsultation::foDblClick, true);
    main->addSeparator();
    item(main, "&Ras", &Tconsultation::SpeedButton1Click, true);
    item(main, "&Idem", &Tconsultation::SpeedButton2Click, true);
    item(main, "&AV", &Tconsultation::SpeedButton3Click, true);
    main->addSeparator();
    item(main, "&Quitter", &Tconsultation::Quitter1Click);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edition"));
    item(edit, "&Copier", &Tconsultation::Copier1Click);
    // Coller is registered after creation rather than through item's flag; the effect is the same.
    addPatientCommand(item(edit, "C&oller", &Tconsultation::Coller1Click));
    edit->addSeparator();
    item(edit, "R&echercher", &Tconsultation::IEButton8Click);

    // The Utilitaires menu is created empty here.
    Utilitaires1 = menuBar()->addMenu(QStringLiteral("&Utilitaires"));

    QMenu *lists = menuBar()->addMenu(QStringLiteral("&Listes"));
    item(lists, "&Motif", &Tconsultation::Motif2Click);
    item(lists, "&Laf", &Tconsultation::Laf2Click);
    item(lists, "&Fo", &Tconsultation::Fo2Click);
    lists->addSeparator();
    item(lists, "&Archives", &Tconsultation::SpeedButton4Click);
    item(lists, "Aj&out", &Tconsultation::SpeedButton5Click, true);

    addHelpCommand();

    // The shortcut menu is shown by contextMenuEvent.
    PopupMenu1 = new QMenu(this);
    item(PopupMenu1, "AV", &Tconsultation::SpeedButton3Click, true);
    item(PopupMenu1, "&Ras", &Tconsultation::SpeedButton1Click, true);
    item(PopupMenu1, "&Idem", &Tconsultation::SpeedButton2Click, true);
    PopupMenu1->addSeparator();
    item(PopupMenu1, "&Acuité Visuelle", &Tconsultation::AcuitVisuelle1Click);
    item(PopupMenu1, "&Prescription", &Tconsultation::Prescription1Click);
    item(PopupMenu1, "&Lentilles", &Tconsultation::Lentilles1Click);
    item(PopupMenu1, "&Verres", &Tconsultation::Verres1Click);
    item(PopupMenu1, "A&ntécédents", &Tconsultation::Antcdents1Click);
    item(PopupMenu1, "&Traitements", &Tconsultation::Traitements1Click);
    PopupMenu1->addSeparator();
    item(PopupMenu1, "Quitter", &Tconsultation::Quitter1Click);
}

void Tconsultation::buildFindDialog()
{
    FindDialog1 = new QDialog(this);
    FindDialog1->setObjectName(QStringLiteral("FindDialog1"));
    FindDialog1->setWindowTitle(QStringLiteral("Rechercher"));
    auto *layout = new QHBoxLayout(FindDialog1);
    auto *label = new QLabel(QStringLiteral("&Rechercher :"), FindDialog1);
    FindText = new QLineEdit(FindDialog1);
    FindText->setObjectName(QStringLiteral("FindText"));
    label->setBuddy(FindText);
    auto *next = new QPushButton(QStringLiteral("&Suivant"), FindDialog1);
    next->setObjectName(QStringLiteral("FindNext"));
    // Default button, so Enter in FindText triggers Suivant.
    next->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), FindDialog1);
    layout->addWidget(label);
    layout->addWidget(FindText, 1);
    layout->addWidget(next);
    layout->addWidget(cancel);
    // Each Suivant press searches again from the line after the current selection.
    connect(next, &QPushButton::clicked, this, [this] { platform::guarded([this] { FindDialog1Find(); }, this); });
    // Annuler only hides the dialog, so it and its text are kept for the next search.
    connect(cancel, &QPushButton::clicked, FindDialog1, &QDialog::hide);
}

void Tconsultation::FormCreate()
{
    fillUtilities();
    // Only the three table-backed lists are filled here. arevoir and the Toc lists were filled
    // when they were built.
    loadList(laf, Table4, QStringLiteral("Laf"));
    loadList(fo, Table5, QStringLiteral("Fo"));
    loadList(motif, Table6, QStringLiteral("Motif"));
}

void Tconsultation::loadList(QListWidget *list, store::Table *table, const QString &field)
{
    QStringList items = kavio::consult::loadWordList(*table, field);
    // Shown in alphabetical order whatever the table's order.
    std::stable_sort(items.begin(), items.end(), [](const QString &a, const QString &b) {
        return store::frenchSortKey(a) < store::frenchSortKey(b);
    });
    // Cleared first, so reloading after an edit does not duplicate rows.
    list->clear();
    list->addItems(items);
}

void Tconsultation::setAge(const QString &text)
{
    ClinicalFrame::setAge(text);
    // The hidden Age copy is what openPatientWindow hands to the windows it opens.
    Age->setText(text);
}

bool Tconsultation::FormKeyDown(int key)
{
    // F3 opens the search and reports the key as handled. Other keys go to the base.
    if (key == Qt::Key_F3) {
        IEButton8Click();
        return true;
    }
    return ClinicalFrame::FormKeyDown(key);
}

// ---------------------------------------------------------------- appending

void Tconsultation::appendLines(const QStringList &lines)
{
    // Without a patient row, nothing is written.
    if (!ensurePatientRow())
        return;
    kavio::appendMemoLines(*Table2, kField, lines);
}

void Tconsultation::appendFixed(const QString &line)
{
    Clic();
    appendLines({line});
    // Focus and caret go to the end so the new line is in view and typing continues after it.
    consul->setFocus(Qt::OtherFocusReason);
    consul->moveCursor(QTextCursor::End);
}

void Tconsultation::listAppend(QListWidget *list, WordList kind)
{
    Clic();
    const QList<QListWidgetItem *> chosen = list->selectedItems();
    // With no selection, for example after a double click beside the rows, nothing is written.
    // Only the first selected row is used.
    if (chosen.isEmpty())
        return;
    appendLines({kavio::consult::listLine(kind, chosen.first()->text())});
    // Clearing the selection means a second Space appends nothing until another row is picked.
    list->clearSelection();
    consul->setFocus(Qt::OtherFocusReason);
    consul->moveCursor(QTextCursor::End);
}

void Tconsultation::motifDblClick() { listAppend(motif, WordList::Motif); }
void Tconsultation::lafDblClick() { listAppend(laf, WordList::Laf); }
void Tconsultation::foDblClick() { listAppend(fo, WordList::Fo); }
void Tconsultation::arevoirDblClick() { listAppend(arevoir, WordList::Arevoir); }
void Tconsultation::TocdtDblClick() { listAppend(Tocdt, WordList::Tocdt); }
void Tconsultation::TocgcheDblClick() { listAppend(Tocgche, WordList::Tocgche); }

void Tconsultation::GroupBox8Click()
{
    // Right before left. A side with no selected row writes nothing, so a press appends whichever
    // sides have a row chosen.
    TocdtDblClick();
    TocgcheDblClick();
}

void Tconsultation::SpeedButton1Click() { appendFixed(kavio::consult::kRienASignaler); }
void Tconsultation::SpeedButton2Click() { appendFixed(kavio::consult::kIdem); }
void Tconsultation::CouleurNlClick() { appendFixed(kavio::consult::kCouleursNormales); }
void Tconsultation::CouleurANlClick() { appendFixed(kavio::consult::kCouleursAnormales); }

void Tconsultation::SpeedButton3Click()
{
    Clic();
    if (!ensurePatientRow())
        return;
    QStringList lines;
    // Looks up the patient's ACUITE.DB row by file number. When no row is found, lines stays
    // empty.
    if (kavio::seekPatientRow(*Table1, patientContext.fileNumber))
        lines = kavio::consult::acuitySummary(*Table1);
    // Table1 is closed after the read whether or not the row was found.
    Table1->close();
    if (!lines.isEmpty())
        kavio::appendMemoLines(*Table2, kField, lines);
    else
        Table2->checkBrowseMode();
    consul->setFocus(Qt::OtherFocusReason);
    consul->moveCursor(QTextCursor::End);
}

// ---------------------------------------------------------------- archives

void Tconsultation::SpeedButton4Click()
{
    Clic();
    // Unlike the archive append, this does not call ensurePatientRow. It passes EditNDossier's
    // number and the context name as they stand.
    setStatusPanel(0, QStringLiteral("Nom: ") + patientContext.name);
    kavio::OpenArchiveViewer(QStringLiteral("Consarch.db"), QStringLiteral("archive"),
                             QStringLiteral("Archive Consultation"), EditNDossier->text(), patientContext.name);
}

void Tconsultation::SpeedButton5Click()
{
    Clic();
    if (!ensurePatientRow())
        return;
    // kMemoWidth is passed so the memo's lines are taken as they wrap on screen.
    kavio::AppendMemoToArchive(QStringLiteral("Voulez-vous ajouter le champ consultation aux archives?"), *Table3,
                               patientContext, {consul, kMemoWidth, Table2, kField}, this);
}

// ---------------------------------------------------------------- search

void Tconsultation::IEButton8Click()
{
    Clic();
    consul->setFocus(Qt::OtherFocusReason);
    // Caret at the start, so the first Suivant begins after block 0.
    consul->moveCursor(QTextCursor::Start);
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
}

void Tconsultation::FindDialog1Find()
{
    consul->setFocus(Qt::OtherFocusReason);
    // Each plain-text line is one document block, so an index into lines also numbers a block.
    const QStringList lines = consul->toPlainText().split(u'\n');
    consul->verticalScrollBar()->setValue(0);
    const QTextCursor caret = consul->textCursor();
    const int start = consul->document()->findBlock(caret.selectionStart()).blockNumber() + 1;
    const int match = kavio::consult::findLine(lines, start, FindText->text());
    // When nothing matches, the selection stays where it was.
    if (match < 0)
        return;
    const QTextBlock block = consul->document()->findBlockByNumber(match);
    QTextCursor c(block);
    // Selects from the start to the end of the block, highlighting the whole matching line.
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    consul->setTextCursor(c);
    consul->verticalScrollBar()->setValue(match);
}

// ---------------------------------------------------------------- pictures and drawings

void Tconsultation::IEButton11Click()
{
    Clic();
    showPicture(QStringLiteral("fo"), true);
}

void Tconsultation::Calcullentilles2Click()
{
    Clic();
    showPicture(QStringLiteral("cornee"), false);
}

void Tconsultation::showPicture(const QString &folder, bool fundus)
{
    // Only this patient's drawings are offered: the file number not followed by another digit.
    const QString number = EditNDossier->text();
    platform::FileDialogSpec spec;
    spec.title = QStringLiteral("Ouvrir");
    spec.folder = platform::programFile(folder);
    spec.fileName = kavio::consult::patientPictureFilter(number);
    spec.readOnly = true;
    spec.parent = this;
    QString chosen;
    // With an empty number, no dialog is shown. The chosen name is checked against the number
    // again, so a file picked outside the filter is ignored.
    if (number.isEmpty() || !platform::Dialogs::current().openFile(spec, &chosen)
        || !kavio::consult::isPatientPicture(QFileInfo(chosen).fileName(), number))
        return;
    TCornee *viewer = kavio::forms().Cornee;
    if (!viewer)
        return;
    // loadPicture throws platform::Error on an unreadable file, so the viewer is not shown then.
    viewer->loadPicture(chosen);
    // Only the fundus gets a new title. The cornea keeps the viewer's own "Cornée".
    if (fundus)
        viewer->setWindowTitle(QStringLiteral("Fond d'oeil"));
    viewer->exec();
}

void Tconsultation::IEButton9Click()
{
    launchDrawing(QStringLiteral("fo/fo.bmp"));
}

void Tconsultation::IEButton10Click()
{
    launchDrawing(QStringLiteral("cornee/cornee.bmp"));
}

void Tconsultation::launchDrawing(const QString &picture)
{
    // The drawing program comes from the practice settings. The picture is a file under the
    // program folder.
    const QString program = kavio::practice().copies.consultation.drawingProgram;
    kavio::LaunchFile(program, platform::programFile(picture));
}

// ---------------------------------------------------------------- openers

kavio::PatientContext Tconsultation::rowContext() const
{
    // Read from the hidden row-bound edits, whereas most other openers use EditNDossier and
    // patientContext.name.
    return {dossier->text(), Nomprenom->text()};
}

template <typename Window>
void Tconsultation::openPatientWindow(Window *window, int kind, const kavio::PatientContext &context)
{
    Clic();
    // Clic has already run; a null window just means nothing opens.
    if (!window)
        return;
    kavio::handOnOpening(kavio::PatientWindow(kind), *window, context, Age->text());
    showWindow(window);
}

void Tconsultation::AcuitVisuelle1Click()
{
    openPatientWindow(kavio::forms().acuite, int(kavio::PatientWindow::Acuite), {EditNDossier->text(), patientContext.name});
}

void Tconsultation::Verres1Click()
{
    openPatientWindow(kavio::forms().Verres, int(kavio::PatientWindow::Verres), {EditNDossier->text(), patientContext.name});
}

void Tconsultation::Lentilles1Click()
{
    Tlentilles *w = kavio::forms().lentilles;
    openPatientWindow(w, int(kavio::PatientWindow::Lentilles), {EditNDossier->text(), patientContext.name});
    // The status panel is set only if the window exists, after it has been opened.
    if (w)
        w->setStatusPanel(0, QStringLiteral("Nom: ") + patientContext.name);
}

void Tconsultation::Antcdents1Click()
{
    openPatientWindow(kavio::forms().atcds, int(kavio::PatientWindow::Atcds), rowContext());
}

void Tconsultation::Traitements1Click()
{
    openPatientWindow(kavio::forms().Traitement, int(kavio::PatientWindow::Traitement), rowContext());
}

void Tconsultation::Prescription1Click()
{
    Tpresc *w = kavio::forms().presc;
    if (TfrmMessageEditor *editor = kavio::forms().frmMessageEditor) {
        // The identity of the patient shown here, handed with every move of the main window.
        editor->identity = identity;
        editor->setMessaging(messaging, editor->residence, editor->ville);
    }
    // Vidal is only ever enabled here, never disabled.
    if (w && kavio::presc::vidalCdPresent())
        w->Vidal->setEnabled(true);
    openPatientWindow(w, int(kavio::PatientWindow::Presc), {EditNDossier->text(), patientContext.name});
}

// ---------------------------------------------------------------- word-list editor

void Tconsultation::editWordList(const QString &tableName, const QString &caption, QListWidget *list,
                                 store::Table *table, const QString &field)
{
    kavio::openListEditor(tableName, caption, 237, 354);
    // The list is reloaded from its table after the editor call, so edits show in the window.
    loadList(list, table, field);
}

void Tconsultation::Motif2Click()
{
    editWordList(QStringLiteral("Motif.db"), QStringLiteral("Motif"), motif, Table6, QStringLiteral("Motif"));
}

void Tconsultation::Laf2Click()
{
    editWordList(QStringLiteral("Laf.db"), QStringLiteral("Laf"), laf, Table4, QStringLiteral("Laf"));
}

void Tconsultation::Fo2Click()
{
    editWordList(QStringLiteral("fo.db"), QStringLiteral("Fo"), fo, Table5, QStringLiteral("Fo"));
}

// ---------------------------------------------------------------- window

void Tconsultation::Quitter1Click()
{
    Clic();
    close();
}

void Tconsultation::FormClick()
{
    // Clears the four word lists but not the Toc lists, then returns focus to the memo.
    for (QListWidget *list : {motif, laf, fo, arevoir})
        list->clearSelection();
    consul->setFocus(Qt::OtherFocusReason);
}

void Tconsultation::contextMenuEvent(QContextMenuEvent *event)
{
    // popup does not block; the chosen item runs its command later.
    PopupMenu1->popup(event->globalPos());
}

bool Tconsultation::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Every handler started from an event runs through platform::guarded.
    auto run = [this](void (Tconsultation::*handler)()) { platform::guarded([&] { (this->*handler)(); }, this); };
    struct Target {
        QListWidget *list;
        void (Tconsultation::*handler)();
        bool space;
    };
    const Target targets[] = {{motif, &Tconsultation::motifDblClick, true},   {laf, &Tconsultation::lafDblClick, true},
                              {fo, &Tconsultation::foDblClick, true},         {arevoir, &Tconsultation::arevoirDblClick, true},
                              {Tocdt, &Tconsultation::TocdtDblClick, false}, {Tocgche, &Tconsultation::TocgcheDblClick, false}};
    for (const Target &t : targets) {
        // Double clicks are checked on the viewport, where mouse events land. The event is
        // consumed.
        if (type == QEvent::MouseButtonDblClick && watched == t.list->viewport()) {
            // The press selected the row under the pointer; a double click beside the rows keeps none.
            run(t.handler);
            return true;
        }
        // Space is only handled for the four word lists. The Toc lists have no list-level filter.
        if (type == QEvent::KeyPress && watched == t.list && t.space
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
            run(t.handler);
            return true;
        }
    }
    if (type == QEvent::MouseButtonPress) {
        if (watched == GroupBox8) {
            run(&Tconsultation::GroupBox8Click);
            return true;
        }
        // Every watched object passes here, most of them no group box: ask before comparing.
        const int group = m_listGroups.indexOf(qobject_cast<QGroupBox *>(watched));
        if (group >= 0) {
            run(targets[group].handler);
            return true;
        }
        // A press on the client background clears the word-list selections.
        if (watched == centralWidget()) {
            run(&Tconsultation::FormClick);
            return true;
        }
    }
    // Everything not handled above goes to the base filter.
    return ClinicalFrame::eventFilter(watched, event);
}

