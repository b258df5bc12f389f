/*
 * Builds and runs the front desk's main window: a patient table with five detail tables tied to it
 * by file number, a toolbar, an identity panel, four read-only memos, a clock and a cabinet
 * chooser. Commands from buttons, menus, keys, the timer and focus changes are run through
 * platform::guarded with the window as context. Switching cabinet reopens every table under that
 * cabinet's alias, and puts the old alias back if the move fails. Key presses reach FormKeyDown
 * through the application event filter, once each thanks to KeyPressOnce.
 */
#include "kavio.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "platform/widgets/activation.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/keypreview.h"
#include "platform/printing/printer.h"
#include "platform/printing/textprint.h"
#include "platform/store/table.h"
#include "platform/widgets/updown.h"
#include "report.h"
#include "shared/apropos.h"
#include "shared/identitypanel.h"
#include "shared/rechercher.h"
#include "shared/register.h"
#include "shared/tedbedit.h"
#include "shared/fields.h"

namespace secretary {

namespace {
// The file-number field links every detail table to the patient table.
const QString &kNumber = kavio::fields::kFileNumber;
const int kToolbarHeight = 44;
const int kIdentityWidth = 214;
} // namespace

// Name of the settings key that holds the cabinets' aliases and users.
QString TKavio::settingsKeyName()
{
    return QStringLiteral("Kavio 20xx");
}

QString TKavio::designCaption()
{
    return QStringLiteral("Kavio Secrétariat - Cabinet Médical :");
}

TKavio::TKavio(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Kavio"));
    setWindowTitle(designCaption());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The patient table, ordered by compound name, name, first name and file number.
    Table1 = new store::Table(QStringLiteral("kavio"), QStringLiteral("donnees.db"), this);
    Table1->setIndexFieldNames(QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier"));
    // Each detail table is ordered by file number and follows Table1's current row through that
    // field.
    auto detail = [this](const char *name) {
        auto *t = new store::Table(QStringLiteral("kavio"), QString::fromUtf8(name), this);
        t->setIndexFieldNames(kNumber);
        t->setMasterSource(Table1, kNumber);
        return t;
    };
    TableConsult = detail("CONSULT.DB");
    TableAcuite = detail("ACUITE.DB");
    TableVerres = detail("VERRES.DB");
    TableLentille = detail("LENTILLE.DB");
    TableAm = detail("am.db");
    // The numbering table has no master, so it does not follow the patient row.
    TableNumero = new store::Table(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"), this);
    // The register's steps come before anything can post the register: every post rebuilds the
    // compound name.
    m_register = new kavio::PatientRegister(Table1, TableNumero, this);

    // The client area has a fixed size, and every child is placed at absolute coordinates inside
    // it.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("Contenu"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    buildToolbar(client);
    buildIdentityPanel(client);
    buildRightSide(client);
    buildMenus();
    // The window's height adds the menu bar's hint to the fixed client height, so the client keeps
    // its full size under the menus.
    setFixedSize(kClientWidth, menuBar()->sizeHint().height() + kClientHeight);
    move(0, 0);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // The clock ticks once a second through run, so Timer1Timer is guarded like any command.
    connect(Timer1, &QTimer::timeout, this, [this] { run(&TKavio::Timer1Timer); });

    // With this filter eventFilter sees every event of the application; the destructor removes it.
    qApp->installEventFilter(this);
    platform::giveActivationBack();
    platform::keepMenuMnemonics(this);
    // Entering and leaving the first name or the address, from one control of the window to
    // another: not when the window loses the focus to a dialog, a menu or another window, nor when
    // it gets it back.
    // Another field chosen while the window was inactive (a click that also activates it) leaves
    // the address too, although the focus came from another window.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Focus going to another window, or no real change, is ignored.
        if (!now || now->window() != this || old == now)
            return;
        // True only when the focus came from a control of this window, not from a dialog or
        // another window.
        const bool withinWindow = old && old->window() == this;
        if (withinWindow && old == EditPrnom)
            platform::guarded([this] { EditPrnomExit(); }, this);
        if (now != MemoAdresse && addressEntered())
            platform::guarded([this] { MemoAdresseExit(); }, this);
        if (withinWindow && now == MemoAdresse)
            platform::guarded([this] { MemoAdresseEnter(); }, this);
    });

    // Tables open from the window's creation: a table that cannot open ends the program.
    for (store::Table *t : {Table1, TableNumero, TableConsult, TableAcuite, TableVerres, TableLentille, TableAm})
        platform::openAtStartup(*t);
    // FormCreate runs after the tables are open, because it may reopen them under cabinet 1's
    // stored alias.
    platform::guarded([this] { FormCreate(); }, this);
    // The timer starts only after FormCreate, so the first tick comes once the window is set up.
    Timer1->start();
}

TKavio::~TKavio()
{
    // The focus connection and the filter are undone before the members go, so no handler runs on
    // a window being destroyed.
    disconnect(m_focusWatch);
    qApp->removeEventFilter(this);
}

// Runs a member handler through platform::guarded. Toolbar buttons, menu items, the timer and the
// cabinet chooser all call their handlers this way.
void TKavio::run(void (TKavio::*handler)())
{
    platform::guarded([this, handler] { (this->*handler)(); }, this);
}

void TKavio::buildToolbar(QWidget *client)
{
    auto *bar = new QFrame(client);
    bar->setObjectName(QStringLiteral("BarreOutils"));
    bar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bar->setGeometry(0, 0, kClientWidth, kToolbarHeight);
    // One toolbar button: its object name, a tooltip that is also its accessible name, a standard
    // icon or a caption, and its handler, if any.
    struct Button {
        const char *name;
        const char *hint;
        QStyle::StandardPixmap icon; // SP_CustomBase: a caption instead
        const char *caption;
        void (TKavio::*handler)();
    };
    const Button buttons[] = {
        {"SpeedButton5", "Dossier précédent", QStyle::SP_ArrowLeft, nullptr, &TKavio::SpeedButton5Click},
        {"SpeedButton4", "Dossier suivant", QStyle::SP_ArrowRight, nullptr, &TKavio::SpeedButton4Click},
        {"Chercherparn", "Chercher par n°", QStyle::SP_CustomBase, "n°", &TKavio::Chercherparn1Click},
        {"SpeedButton6", "Chercher (F7)", QStyle::SP_FileDialogContentsView, nullptr, &TKavio::SpeedButton6Click},
        {"SpeedButton7", "Nouveau (F8)", QStyle::SP_FileIcon, nullptr, &TKavio::SpeedButton7Click},
        {"ColorButton5", "Supprimer (F9)", QStyle::SP_TrashIcon, nullptr, &TKavio::ColorButton5Click},
        {"SpeedButton40", "Valider (F10)", QStyle::SP_DialogApplyButton, nullptr, &TKavio::SpeedButton40Click},
        {"SpeedButton2", "Magnétophone", QStyle::SP_MediaPlay, nullptr, nullptr},
        {"SpeedButton15", "Agenda", QStyle::SP_FileDialogDetailedView, nullptr, &TKavio::SpeedButton15Click},
        {"SpeedButton18", "Ouvrir une fenêtre en écriture", QStyle::SP_DesktopIcon, nullptr, &TKavio::SpeedButton18Click},
        {"bouton", "Imprimer le dossier", QStyle::SP_DialogSaveButton, nullptr, &TKavio::boutonClick},
        {"SpeedButton3", "Quitter", QStyle::SP_DialogCloseButton, nullptr, &TKavio::Quitter1Click},
    };
    // Buttons are 36 pixels wide on a 40-pixel pitch from x = 6, so the twelfth starts at 6 + 11 ×
    // 40 = 446.
    int x = 6;
    for (const Button &b : buttons) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(b.name));
        const QString hint = QString::fromUtf8(b.hint);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        // A caption replaces the icon; only the search-by-number button has one.
        if (b.caption)
            button->setText(QString::fromUtf8(b.caption));
        else
            button->setIcon(style()->standardIcon(b.icon));
        button->setIconSize(QSize(24, 24));
        // Toolbar buttons never take the focus, so a click does not move the focus away from the
        // field being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(x, 4, 36, 36);
        x += 40;
        // A null handler, as on the tape recorder button, leaves the button unconnected.
        if (b.handler) {
            const auto handler = b.handler;
            connect(button, &QToolButton::clicked, this, [this, handler] { run(handler); });
        }
        toolButtons << button;
    }
}

void TKavio::buildIdentityPanel(QWidget *client)
{
    auto *panel = new QFrame(client);
    panel->setObjectName(QStringLiteral("PanelIdentite"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The panel fills the left column from under the toolbar to the bottom of the client.
    panel->setGeometry(0, kToolbarHeight, kIdentityWidth, kClientHeight - kToolbarHeight);
    identityPanel = panel;
    buildIdentity(panel, Table1, TableAm, m_register, kavio::IdentityPanelStyle::secretary());
}

void TKavio::buildRightSide(QWidget *client)
{
    const int left = kIdentityWidth + 4;
    const int width = kClientWidth - left - 4;
    struct Memo {
        const char *group;
        const char *title;
        store::Table *table;
        const char *field;
        platform::DbMemo **memo;
    };
    const Memo memos[] = {
        {"GroupConsultation", "&Consultation", TableConsult, "Consultation", &DBMemoConsultation},
        {"GroupAcuite", "&Acuité Visuelle", TableAcuite, "Avodtgche", &DBMemoAcuite},
        {"GroupVerres", "&Verres", TableVerres, "Antécédents verres", &DBMemoVerres},
        {"GroupLentilles", "&Lentilles", TableLentille, "Lentilles", &DBMemoLentilles},
    };
    // The memos form two columns with a 4-pixel gap, each half of the width left after the gap.
    const int w = (width - 4) / 2;
    const int top = kToolbarHeight + 2;
    const int h = 190;
    for (int i = 0; i < 4; ++i) {
        const Memo &m = memos[i];
        auto *box = new QGroupBox(QString::fromUtf8(m.title), client);
        box->setObjectName(QString::fromLatin1(m.group));
        // i % 2 picks the column and i / 2 the row, so i = 3 lands in the right column of the
        // second row, at top + 192.
        box->setGeometry(left + (i % 2) * (w + 4), top + (i / 2) * (h + 2), w, h);
        // Each memo shows one field of its detail table and is stored through m.memo into the
        // member named in the table.
        auto *memo = new platform::DbMemo(m.table, QString::fromUtf8(m.field), box);
        memo->setObjectName(QStringLiteral("DBMemo%1").arg(i + 1));
        memo->setReadOnly(true);
        memo->setFocusPolicy(Qt::NoFocus);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setGeometry(8, 16, w - 16, h - 24);
        *m.memo = memo;
    }

    // The lower row starts 4 pixels below the second memo row, at top + 2 × 192 + 4.
    const int lowTop = top + 2 * (h + 2) + 4;
    auto *clock = new QGroupBox(QStringLiteral("&Heure et Date"), client);
    clock->setObjectName(QStringLiteral("GroupHeure"));
    clock->setGeometry(left, lowTop, 220, 52);
    // A read-only, unfocusable red line edit, 96 by 22 at x in the clock box. It shows its design
    // text until FormCreate or the timer fills it.
    auto redBox = [clock](const char *name, const QString &design, int x) {
        auto *e = new QLineEdit(design, clock);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        QPalette red = e->palette();
        red.setColor(QPalette::Text, Qt::red);
        e->setPalette(red);
        e->setGeometry(x, 20, 96, 22);
        return e;
    };
    EditHeure = redBox("EditHeure", QStringLiteral("0:0:0"), 8);
    EditDate = redBox("EditDate", QStringLiteral("-/-/-"), 112);

    auto *cabinet = new QGroupBox(QStringLiteral("&Choix du Cabinet"), client);
    cabinet->setObjectName(QStringLiteral("GroupCabinet"));
    cabinet->setGeometry(left + 228, lowTop, 140, 52);
    // Positions 0 to 2, one per cabinet.
    UpDown1 = new platform::UpDown(cabinet, 0, Cabinets::kCount - 1);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setButtonNames(QStringLiteral("UpDown1"));
    UpDown1->upButton()->setAccessibleName(QStringLiteral("Cabinet suivant"));
    UpDown1->downButton()->setAccessibleName(QStringLiteral("Cabinet précédent"));
    UpDown1->setGeometry(8, 20, 50, 24);
    // Every click, even at a bound, runs UpDown1Click, which switches to the cabinet at the
    // chooser's position.
    connect(UpDown1, &platform::UpDown::clicked, this, [this] { run(&TKavio::UpDown1Click); });

    // A hidden plain-text edit that only stages the report for printing; NoWrap keeps its lines
    // exactly as built.
    imprime = new QTextEdit(client);
    imprime->setObjectName(QStringLiteral("imprime"));
    imprime->setAcceptRichText(false);
    imprime->setLineWrapMode(QTextEdit::NoWrap);
    imprime->hide();
}

void TKavio::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Adds a menu item with an optional shortcut. A null handler leaves the item inert, as Copier
    // and Coller are.
    auto item = [this](QMenu *menu, const QString &caption, void (TKavio::*handler)(), const QKeySequence &key = {}) {
        QAction *action = menu->addAction(caption);
        if (!key.isEmpty())
            action->setShortcut(key);
        if (handler)
            connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
        return action;
    };
    QMenu *main = bar->addMenu(QStringLiteral("&Menu Principal"));
    item(main, QStringLiteral("&Agenda"), &TKavio::SpeedButton15Click);
    item(main, QStringLiteral("&Configurer l'imprimante"), &TKavio::Configurerlimpression1Click);
    item(main, QStringLiteral("Nouvelle fenêtre"), &TKavio::SpeedButton18Click);
    item(main, QStringLiteral("&Quitter"), &TKavio::Quitter1Click);

    QMenu *edition = bar->addMenu(QStringLiteral("&Edition"));
    item(edition, QStringLiteral("&Copier"), nullptr);
    item(edition, QStringLiteral("C&oller"), nullptr);

    QMenu *records = bar->addMenu(QStringLiteral("En&registrements"));
    // Only F11, F12 and F10 are bound as menu shortcuts.
    item(records, QStringLiteral("&Précédent"), &TKavio::SpeedButton5Click, QKeySequence(Qt::Key_F11));
    item(records, QStringLiteral("&Suivant"), &TKavio::SpeedButton4Click, QKeySequence(Qt::Key_F12));
    item(records, QStringLiteral("&Nouveau"), &TKavio::SpeedButton7Click);
    item(records, QStringLiteral("&Chercher"), &TKavio::SpeedButton6Click);
    item(records, QStringLiteral("C&hercher par n°"), &TKavio::Chercherparn1Click);
    item(records, QStringLiteral("&Valider"), &TKavio::SpeedButton40Click, QKeySequence(Qt::Key_F10));
    item(records, QStringLiteral("&Supprimer"), &TKavio::ColorButton5Click);

    QMenu *settings = bar->addMenu(QStringLiteral("&Paramètres"));
    item(settings, QStringLiteral("Alias et Cabinets Médicaux "), &TKavio::Utilisateur1Click);

    QMenu *help = bar->addMenu(QStringLiteral("&?"));
    item(help, QStringLiteral("A Propos"), &TKavio::APropos1Click);
    item(help, QStringLiteral("&Aide"), &TKavio::Aide2Click);
}

QSize TKavio::clientSize() const
{
    return centralWidget()->size();
}

QString TKavio::aliasInUse() const
{
    // The alias in use is read from Table1, which moves together with every other cabinet table.
    return Table1->aliasName();
}

// ---------------------------------------------------------------- creation and cabinets

void TKavio::FormCreate()
{
    // The date is set once, at creation; the timer refreshes only the time.
    EditDate->setText(platform::shortDate(platform::today()));
    // Reading the key fills m_cabinets, and only then are the tables moved to cabinet 1's stored
    // alias.
    if (m_cabinets.read(settingsKeyName()))
        ReopenPracticeTables(m_cabinets.at(0).alias);
    // Without the key the tables stay on the alias they opened with, which is cabinet 1's default.
    m_cabinet = 0;
    setWindowTitle(m_cabinets.startCaption());
}

void TKavio::setSearchDialog(TRechercher *dialog)
{
    // A null dialog is accepted and leaves the window with no search.
    m_search = dialog;
    // The search lists the patients of the cabinet in use.
    if (m_search && m_search->Table1->aliasName().compare(aliasInUse(), Qt::CaseInsensitive) != 0)
        platform::guarded(
            [this] {
                // The table is closed before its alias changes and reopened under Table1's alias;
                // the check above compares the two case-insensitively.
                m_search->Table1->close();
                m_search->Table1->setAliasName(aliasInUse());
                m_search->Table1->open();
            },
            this);
}

QList<store::Table *> TKavio::cabinetTables() const
{
    // The order matters. ReopenPracticeTables opens tables in this order and closes them in
    // reverse, so Table1, the master, opens before its details and closes after them.
    QList<store::Table *> tables{Table1, TableConsult, TableAcuite, TableVerres, TableLentille, TableNumero, TableAm};
    // The search dialog's table follows the cabinet too, when there is a dialog.
    if (m_search)
        tables << m_search->Table1;
    return tables;
}

void TKavio::ReopenPracticeTables(const QString &alias)
{
    const QList<store::Table *> tables = cabinetTables();
    // Every table must open under the new alias before anything changes.
    for (store::Table *t : tables) {
        // A read-only probe of each table is opened under the new alias and dropped at the end of
        // the loop body. If any open throws, no real table has been touched yet.
        store::Table probe(alias, t->tableName());
        probe.setReadOnly(true);
        probe.open();
    }
    // The alias to go back to when the move fails halfway.
    const QString old = Table1->aliasName();
    auto pointAll = [&tables](const QString &to) {
        // Tables close in reverse order, details before the master.
        for (auto it = tables.crbegin(); it != tables.crend(); ++it)
            (*it)->close();
        for (store::Table *t : tables) {
            t->setAliasName(to);
            t->open();
        }
    };
    // If the move fails, every table is pointed back at the old alias. A failure of that is
    // swallowed, and the first error is rethrown either way.
    try {
        pointAll(alias);
    } catch (...) {
        try {
            pointAll(old);
        } catch (...) {
        }
        throw;
    }
}

// Closes the patient table and its details, details first.
void TKavio::concealPatient()
{
    for (store::Table *t : {TableAm, TableLentille, TableVerres, TableAcuite, TableConsult, Table1})
        t->close();
}

void TKavio::revealPatient()
{
    // The tables reopen master first through openAtStartup, so a table that cannot open ends the
    // program, as at startup.
    for (store::Table *t : {Table1, TableConsult, TableAcuite, TableVerres, TableLentille, TableAm})
        platform::openAtStartup(*t);
}

// Posts any edit pending in Table1 or TableAm before the tables move or the window closes; closed
// tables are skipped.
void TKavio::storePending()
{
    if (Table1->isActive())
        Table1->checkBrowseMode();
    if (TableAm->isActive())
        TableAm->checkBrowseMode();
}

void TKavio::switchCabinet(int index, const QString &caption)
{
    // On every way out, the chooser is put back to the cabinet in use, never below 0. That is the
    // new cabinet after success and the previous one after a failure.
    auto stay = qScopeGuard([this] { UpDown1->setPosition(qMax(m_cabinet, 0)); });
    storePending();
    ReopenPracticeTables(m_cabinets.at(index).alias);
    // m_cabinet changes only after the tables have moved, so the guard shows the new cabinet only
    // on success.
    m_cabinet = index;
    setWindowTitle(caption);
}

void TKavio::UpDown1Click()
{
    // The chooser already holds the clamped new position.
    const int p = UpDown1->position();
    switchCabinet(p, m_cabinets.switchCaption(p));
}

void TKavio::Utilisateur1Click()
{
    // Each cabinet in turn is asked for its alias and user and switched to at once. An alias that
    // fails to open therefore throws before the later cabinets are asked and before anything is
    // saved.
    platform::Dialogs &dialogs = platform::Dialogs::current();
    for (int i = 0; i < Cabinets::kCount; ++i) {
        Cabinet &c = m_cabinets.at(i);
        // Annuler gives the default back.
        dialogs.inputQuery(QStringLiteral("Choix d'alias N°%1").arg(i + 1), QString(), &c.alias, this);
        dialogs.inputQuery(QStringLiteral("Nom de l'utilisateur N°%1").arg(i + 1), QString(), &c.user, this);
        // After all three succeed, the window is left on cabinet 3.
        switchCabinet(i, m_cabinets.switchCaption(i));
    }
    Sauvegarder1Click();
}

void TKavio::Sauvegarder1Click()
{
    // A failed write is reported as an error naming the first alias value.
    if (!m_cabinets.write(settingsKeyName()))
        throw platform::Error(QStringLiteral("Impossible de définir les données de '%1'").arg(Cabinets::aliasValueName(0)));
}

// ---------------------------------------------------------------- register commands

void TKavio::SpeedButton5Click()
{
    m_register->movePrior();
}

void TKavio::SpeedButton4Click()
{
    m_register->moveNext();
}

void TKavio::SpeedButton7Click()
{
    // Any answer but Oui, including closing the dialog, leaves the register as it is.
    if (platform::Dialogs::current().messageDlg(QStringLiteral("Nouveau Dossier ?"), platform::MsgType::Information,
                                                {platform::mrYes, platform::mrNo}, platform::mrNone, this)
        != platform::mrYes)
        return;
    Table1->refresh();
    m_register->insertNewFile();
    // The focus goes to the surname field of the new file.
    EditNom->setFocus(Qt::OtherFocusReason);
}

void TKavio::SpeedButton6Click()
{
    // Without a search dialog, the command does nothing.
    if (!m_search)
        return;
    m_search->exec();
    // Only OK moves the register, which then seeks the chosen row by compound name, name, first
    // name and number.
    if (m_search->outcome() != platform::mrOk)
        return;
    const TRechercher::Row row = m_search->highlighted();
    m_register->seekChoice({row.nomPrenom, row.nom, row.prenom, row.numero});
}

void TKavio::Chercherparn1Click()
{
    m_register->locateTypedNumber(this);
}

void TKavio::SpeedButton40Click()
{
    if (m_register->registerIsEmpty())
        return; // nothing to validate: no blank row is made
    m_register->editAndPost();
    // The message shows only after the post returns without throwing.
    platform::Dialogs::current().showMessage(QStringLiteral("Enregistrement Validé"), this);
    focusFirst();
}

void TKavio::ColorButton5Click()
{
    // The focus returns to the panel's first field on every way out, including after a refusal or
    // an error.
    auto focusPanel = qScopeGuard([this] { focusFirst(); });
    if (m_register->registerIsEmpty())
        return;
    platform::Dialogs &dialogs = platform::Dialogs::current();
    const QList<int> yesNo{platform::mrYes, platform::mrNo};
    // Both questions must be answered Oui, and the second is asked only after the first.
    if (dialogs.messageDlg(QStringLiteral("Attention!!.Voulez-vous vraiment supprimer ce dossier?"),
                           platform::MsgType::Warning, yesNo, platform::mrNone, this)
            == platform::mrYes
        && dialogs.messageDlg(QStringLiteral("Attention!! La suppression est irrémédiable. Voulez-vous continuer?"),
                              platform::MsgType::Warning, yesNo, platform::mrNone, this)
               == platform::mrYes)
        m_register->deleteCurrent();
}

void TKavio::boutonClick()
{
    if (platform::Dialogs::current().messageDlg(QStringLiteral("Voulez-vous imprimer un compte rendu du dossier?"),
                                                platform::MsgType::Confirmation, {platform::mrYes, platform::mrNo},
                                                platform::mrNone, this)
        != platform::mrYes)
        return;
    // A fresh document for each report, emptied whatever happens.
    imprime->clear();
    auto empty = qScopeGuard([this] { imprime->clear(); });
    // The report takes the surname and first name as typed, and each memo's stored text.
    RecordReport report;
    report.date = platform::shortDate(platform::today());
    report.surname = EditNom->text();
    report.firstName = EditPrnom->text();
    report.consultation = DBMemoConsultation->storedText();
    report.acuity = DBMemoAcuite->storedText();
    report.glasses = DBMemoVerres->storedText();
    report.lenses = DBMemoLentilles->storedText();
    // The lines are joined into the hidden edit and split back out of it to be printed.
    imprime->setPlainText(report.lines().join(u'\n'));
    platform::CanvasFont font;
    // The report prints in 10-point Times New Roman.
    font.name = QStringLiteral("Times New Roman");
    font.size = 10;
    platform::printPlainText(platform::printer(), QStringLiteral("Compte Rendu du Dossier"),
                             imprime->toPlainText().split(u'\n'), font);
}

// ---------------------------------------------------------------- other commands

void TKavio::SpeedButton15Click()
{
    platform::Launcher::startProgram(platform::programFile(QStringLiteral("calendr32.exe")));
}

void TKavio::SpeedButton18Click()
{
    platform::Launcher::startProgram(platform::programFile(QStringLiteral("Kavio_2002.exe")));
}

void TKavio::Aide2Click()
{
    platform::Launcher::openHelp(platform::programFile(QStringLiteral("aide/kavio32.hlp")), QString());
}

void TKavio::APropos1Click()
{
    // Nothing happens while no about box is set.
    if (m_about)
        m_about->exec();
}

void TKavio::Configurerlimpression1Click()
{
    platform::printer().setup(this);
}

void TKavio::Timer1Timer()
{
    // Writes the current time into the red clock field at each tick.
    EditHeure->setText(platform::longTime(platform::now().time()));
}

void TKavio::FormKeyDown(int key)
{
    // "&Chercher", "&Nouveau" and "&Supprimer" carry no shortcut here (the workstation's do): F7, F8
    // and F9 act through this handler only. F10, F11 and F12 are menu shortcuts, matched before
    // the key press goes out.
    switch (key) {
    case Qt::Key_F1:
        Aide2Click();
        break;
    // Page Up and Page Down step to the previous and next file, even while a field has the focus.
    case Qt::Key_PageUp:
        SpeedButton5Click();
        break;
    case Qt::Key_PageDown:
        SpeedButton4Click();
        break;
    case Qt::Key_F7:
        SpeedButton6Click();
        break;
    case Qt::Key_F8:
        SpeedButton7Click();
        break;
    case Qt::Key_F9:
        ColorButton5Click();
        break;
    default:
        break;
    }
}

bool TKavio::FormCloseQuery()
{
    // Only OK lets the window close; Cancel or dismissing the dialog keeps it open.
    return platform::Dialogs::current().messageDlg(QStringLiteral("Voulez-vous quitter Kavio Secrétariat ?"),
                                                   platform::MsgType::Confirmation, {platform::mrOk, platform::mrCancel},
                                                   platform::mrNone, this)
           == platform::mrOk;
}

void TKavio::Quitter1Click()
{
    // close() goes through closeEvent, which asks for confirmation.
    close();
}

// ---------------------------------------------------------------- events

bool TKavio::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees the keys typed into its controls before them, and leaves them to the control.
    // Each press once, also when the handler opened a dialog and the press then travels on to the parents.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && m_keyPresses.isNew(watched, event)) {
        auto *w = static_cast<QWidget *>(watched);
        QWidget *focus = focusWidget();
        // FormKeyDown runs only for a press on the focused control of this window, or on the
        // window itself when nothing has focus. A press reaching a dialog's control does not
        // trigger it.
        if (w->window() == this && (w == focus || (!focus && w == this))) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Only the key code is passed on, not the modifiers, so Shift+F7 acts like F7.
            platform::guarded([this, key] { FormKeyDown(key); }, this);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TKavio::closeEvent(QCloseEvent *event)
{
    // This stays false when FormCloseQuery throws, so an error keeps the window open.
    bool mayClose = false;
    // What the identity fields hold is stored before the program ends; a row that cannot be posted
    // keeps the window open.
    platform::guarded(
        [&] {
            mayClose = FormCloseQuery();
            if (mayClose)
                storePending();
        },
        this);
    // A row still being edited after storePending means its post failed, so the window stays open.
    if (!mayClose || Table1->isEditing() || TableAm->isEditing()) {
        event->ignore();
        return;
    }
    event->accept();
    // closed is emitted only once the close has been accepted.
    Q_EMIT closed();
}

} // namespace secretary
