/*
 * Implements the patient search dialog over its own read-only table of the register. Typing in the
 * field or choosing a letter goes through seekNearest, which refreshes the table, switches it to
 * the compound-name order and jumps to the nearest name. Each showing made by the program centres
 * the dialog and runs FormActivate, which refreshes the table and then either fills the field from
 * the clipboard or clears it. Key presses in the field, the grid and the letter list pass through
 * the event filter into FormKeyDown, so Enter and Escape close the dialog whichever child has the
 * focus. The outcome and the table's current row stay readable after the dialog closes.
 */
#include "rechercher.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/system/clipboard.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "platform/widgets/guard.h"
#include "platform/store/table.h"
#include "platform/store/strtoint.h"
#include "platform/store/textfile.h"
#include "shared/product.h"

namespace {
// This is the order the table opens with. The first seekNearest replaces it with the single
// compound-name field, and that order stays for later showings.
const QString kOrder = QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier");
}

QString PatientSheetClipboard::searchText(const QString &clipboardText)
{
    const QStringList lines = platform::splitLines(clipboardText);
    const QString line0 = lines.value(0);
    if (line0 == QLatin1String("Fiche Patient"))
        return lines.value(1).mid(6) + u' ' + lines.value(2).mid(9);
    return line0;
}

TRechercher::TRechercher(Variant variant, QWidget *parent) : QDialog(parent), m_variant(variant)
{
    setObjectName(QStringLiteral("Rechercher"));
    const bool secretary = variant == Variant::Secretary;
    setWindowTitle(secretary ? QStringLiteral("rechercher") : QStringLiteral("Rechercher"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    // Client area of a 454 × 288 window (381 × 279 in the secretary's program) with a sizeable border.
    resize(secretary ? QSize(365, 241) : QSize(438, 250));

    Table1 = new store::Table(QStringLiteral("kavio"), QStringLiteral("Donnees.DB"), this);
    Table1->setIndexFieldNames(kOrder);
    // Read-only, so nothing done in this dialog can post a change to the register.
    Table1->setReadOnly(true);
    platform::openAtStartup(*Table1);

    Recherche = new QLineEdit(this);
    Recherche->setObjectName(QStringLiteral("Recherche"));
    if (secretary) {
        Recherche->setFont(QFont(QStringLiteral("Arial")));
        QPalette pal = Recherche->palette();
        pal.setColor(QPalette::Text, Qt::black);
        Recherche->setPalette(pal);
    }

    // Each entry gives the field, the caption, the width in pixels and the alignment. The name
    // column is 125 px in the secretary's variant and 180 px otherwise.
    const QList<platform::DbGrid::Column> columns{
        {QStringLiteral("N°Dossier"), QStringLiteral("N°Dossier"), 64, Qt::AlignCenter},
        {QStringLiteral("NomPrénom"), QStringLiteral("Nom et Prénom"), secretary ? 125 : 180,
         Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("Jour"), QStringLiteral("Date"), 27, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Mois"), QStringLiteral("de"), 19, Qt::AlignCenter},
        {QStringLiteral("Année"), QStringLiteral("Naissance"), 54, Qt::AlignLeft | Qt::AlignVCenter},
    };
    DBGrid1 = new platform::DbGrid(Table1, columns, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid widened the columns whose captions its font cuts short: the dialog widens as much,
    // so that every column still shows without scrolling sideways.
    int widened = 0;
    for (int i = 0; i < columns.size(); ++i)
        widened += DBGrid1->columnWidth(i) - columns[i].width;
    // Example: if the grid widened only the Date column, from 27 to 35 px, the dialog grows by 8
    // px.
    resize(width() + widened, height());

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // The letter list holds the 26 initials A to Z. A click or a key choice seeks the first name
    // at or after that letter.
    for (char c = 'A'; c <= 'Z'; ++c)
        ListBox1->addItem(QString(QChar::fromLatin1(c)));
    ListBox1->setFixedWidth(34);
    QPalette white = ListBox1->palette();
    white.setColor(QPalette::Base, Qt::white);
    ListBox1->setPalette(white);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->addWidget(Recherche, 0, 0);
    grid->addWidget(DBGrid1, 1, 0);
    grid->addWidget(ListBox1, 0, 1, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setRowStretch(1, 1);

    connect(Recherche, &QLineEdit::textChanged, this, &TRechercher::RechercheChange);
    connect(ListBox1, &QListWidget::itemClicked, this, &TRechercher::ListBox1Click);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
        // Mouse clicks also change the current row, and those already go through itemClicked, so
        // the button test keeps them from seeking twice. The focus test skips row changes made
        // while the list is not in use.
        if (ListBox1->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton)
            ListBox1Click(); // a letter chosen with the keys
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TRechercher::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TRechercher::BitBtn2Click);
    connect(DBGrid1, &platform::DbGrid::doubleClicked, this, &TRechercher::BitBtn1Click);
    // The filter sees the children's key presses before they do, so Enter and Escape reach
    // FormKeyDown even when the grid or the field would take them itself.
    for (QWidget *w : {static_cast<QWidget *>(Recherche), static_cast<QWidget *>(DBGrid1),
                       static_cast<QWidget *>(ListBox1)})
        w->installEventFilter(this);

    // Only the secretary's variant reads the colours file. Its thrown errors are passed to
    // platform::guarded with this dialog, as the other handlers' errors are.
    if (secretary)
        platform::guarded([this] { FormCreate(); }, this);
}

TRechercher::~TRechercher() = default;

QString TRechercher::coloursFile()
{
    // The Windows path is mapped to the local file system by platform::mapWindowsPath.
    return platform::mapWindowsPath(QStringLiteral("c:\\windows\\kavio.ini"));
}

void TRechercher::FormCreate()
{
    const QString path = coloursFile();
    // With no colours file, the default colours stay.
    if (!QFileInfo::exists(path))
        return;
    QString text;
    // Never waited on: a FIFO, a device or a folder in its place is told as a file not read.
    if (!platform::readTextFile(path, &text))
        throw platform::Error(
            QStringLiteral("Impossible d'ouvrir le fichier '%1'").arg(QDir::toNativeSeparators(path)));
    const QStringList lines = platform::splitLines(text);
    // All three lines are checked before any colour is applied. A two-line file throws "Indice de
    // liste hors limites (2)" and changes nothing.
    for (int i = 0; i < 3; ++i)
        if (i >= lines.size())
            throw platform::Error(QStringLiteral("Indice de liste hors limites (%1)").arg(i));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kavio::classLibraryColour(platform::strToInt(lines[0])));
    setPalette(pal);
    setAutoFillBackground(true);
    QPalette edit = Recherche->palette();
    edit.setColor(QPalette::Base, kavio::classLibraryColour(platform::strToInt(lines[1])));
    Recherche->setPalette(edit);
    edit.setColor(QPalette::Text, kavio::classLibraryColour(platform::strToInt(lines[2])));
    Recherche->setPalette(edit);
}

TRechercher::Row TRechercher::highlighted() const
{
    Row row;
    // A closed or empty table gives four empty strings. Otherwise the values are read from the
    // table's current row, which stays where the user left it after closing.
    if (!Table1->isActive() || Table1->isEmpty())
        return row;
    row.nomPrenom = Table1->asString(QStringLiteral("NomPrénom"));
    row.nom = Table1->asString(QStringLiteral("Nom"));
    row.prenom = Table1->asString(QStringLiteral("Prénom"));
    row.numero = Table1->asString(QStringLiteral("N°Dossier"));
    return row;
}

void TRechercher::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is restored
    // from minimised. Those neither re-centre the dialog nor reload the clipboard.
    if (event->spontaneous())
        return;
    // The secretary's variant passes null, so the dialog centres on the screen. The workstation's
    // variant centres on its parent.
    kavio::centreOn(this, m_variant == Variant::Secretary ? nullptr : parentWidget());
    platform::guarded([this] { FormActivate(); }, this);
}

void TRechercher::FormActivate()
{
    // The refresh shows rows posted elsewhere since the last showing.
    Table1->refresh();
    Recherche->setFocus(Qt::ActiveWindowFocusReason);
    if (m_variant == Variant::Secretary) {
        // clear() emits textChanged with an empty text, which RechercheChange ignores, so the
        // highlighted row stays.
        Recherche->clear();
        return;
    }
    if (platform::clipboardHasText())
        Recherche->setText(PatientSheetClipboard::searchText(platform::clipboardText()));
}

void TRechercher::seekNearest(const QString &text)
{
    platform::guarded(
        [&] {
            Table1->refresh();
            // findNearest gets one value, which matches this single-field order.
            Table1->setIndexFieldNames(QStringLiteral("Nomprénom"));
            Table1->findNearest({text});
        },
        this);
}

void TRechercher::RechercheChange()
{
    const QString text = Recherche->text();
    // Emptying the field does not move the grid.
    if (!text.isEmpty())
        seekNearest(text);
}

void TRechercher::ListBox1Click()
{
    if (QListWidgetItem *item = ListBox1->currentItem())
        seekNearest(item->text());
}

void TRechercher::BitBtn1Click()
{
    m_outcome = 1;
    // The result codes match the outcome. Annuler gives 2, not QDialog::Rejected (0). The close
    // box goes through reject(), returns 0 and leaves m_outcome unchanged.
    done(1);
}

void TRechercher::BitBtn2Click()
{
    m_outcome = 2;
    done(2);
}

bool TRechercher::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        BitBtn1Click();
        return true;
    }
    // Escape or Cancel alone closes the dialog with Annuler, and so does Pause or Cancel with Ctrl
    // held.
    if (key == Qt::Key_Escape || key == Qt::Key_Cancel
        || ((key == Qt::Key_Pause || key == Qt::Key_Cancel) && (modifiers & Qt::ControlModifier))) {
        BitBtn2Click();
        return true;
    }
    return false;
}

void TRechercher::keyPressEvent(QKeyEvent *event)
{
    // This path handles the keys that reach the dialog itself, for example when a button has the
    // focus.
    if (FormKeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TRechercher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Returning true stops the key before the child widget sees it.
        if (FormKeyDown(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
