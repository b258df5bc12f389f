/*
 * Builds and drives the workstation's main window, which has a fixed size: the identity panel on
 * the left, two toolbars of eleven buttons around a middle region of read-only record memos, a
 * status bar, menus and a context menu. The register table and its detail tables, linked by file
 * number, open as the window is created. Register moves, new files, deletions and searches go
 * through the register commands object. The opener commands post any pending register row, hand
 * the current context to a patient window and show it. An application-wide event filter turns
 * focus changes and key presses into the form handlers. The first show made by the program runs
 * the password step and restores the saved position.
 */
#include "workstation/main/kavio.h"

#include <utility>

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "workstation/refraction/acuite.h"
#include "workstation/common/artwork.h"
#include "workstation/clinical/atcds.h"
#include "workstation/common/clinicalframe.h"
#include "workstation/clinical/consultation.h"
#include "workstation/common/forms.h"
#include "workstation/main/framelogic.h"
#include "workstation/refraction/lentilles.h"
#include "workstation/messaging/messageeditor.h"
#include "platform/widgets/controlnames.h"
#include "platform/widgets/activation.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/ledlamp.h"
#include "platform/printing/printer.h"
#include "platform/store/table.h"
#include "platform/store/textfile.h"
#include "workstation/main/practice_startup.h"
#include "workstation/prescription/presc.h"
#include "workstation/prescription/presc_vidal.h"
#include "workstation/main/services.h"
#include "shared/apropos.h"
#include "shared/identitypanel.h"
#include "shared/rechercher.h"
#include "shared/tedbedit.h"
#include "workstation/common/statusbar.h"
#include "workstation/clinical/traitement.h"
#include "workstation/refraction/verres.h"
#include "shared/fields.h"

using kavio::artwork::Glyph;

namespace {
// Width in pixels of the left identity panel; the toolbars and the middle region share the rest of
// the client width.
const int kIdentityWidth = 214;
// Height of each toolbar; its 50-pixel buttons sit (58 - 50) / 2 = 4 pixels from the top.
const int kToolbarHeight = 58;
// Height of the status bar; the central widget gets the client height minus this.
const int kStatusHeight = 20;
// The file-number field name, used by every detail table as both its index and its link to the
// register.
const QString &kNumber = kavio::fields::kFileNumber;


// Shows a window modally and returns once it is hidden again.
void showModally(QWidget *window)
{
    // Quits the local event loop when the watched window is hidden; returning false lets the hide
    // event go on to the window as usual.
    class HideWatcher : public QObject {
    public:
        explicit HideWatcher(QEventLoop *loop) : m_loop(loop) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Hide)
                m_loop->quit();
            return false;
        }

    private:
        QEventLoop *m_loop;
    };
    if (window->isVisible())
        window->hide(); // a window becomes modal only as it is shown
    window->setWindowModality(Qt::ApplicationModal);
    // The DialogExec loop keeps this call waiting while the modal window runs; the watcher ends
    // the loop on the first Hide.
    QEventLoop loop;
    HideWatcher watcher(&loop);
    window->installEventFilter(&watcher);
    window->show();
    // A window that is already hidden again right after show() has sent its Hide before the loop
    // started, so the loop is entered only while the window is visible; otherwise nothing would
    // ever quit it.
    if (window->isVisible())
        loop.exec(QEventLoop::DialogExec);
    // The filter and the modality are taken off again, so the same window can later be shown
    // without modality through showWindow.
    window->removeEventFilter(&watcher);
    window->setWindowModality(Qt::NonModal);
}

// Shows a window that is not modal and brings it forward.
void showWindow(QWidget *window)
{
    window->show();
    // raise and activateWindow bring a window that is already visible to the front and give it the
    // keyboard, which show alone does not do for a shown window.
    window->raise();
    window->activateWindow();
}
} // namespace

// The settings key that restorePosition reads and FormClose writes the window position to.
QString TKavio::settingsKeyName()
{
    return QStringLiteral("Kavio 20xx");
}

// The order matters. The tables come before the register commands, which take them. The state
// handlers are connected before any post can happen. The tables open only after every control
// exists, then FormCreate fills the panels, and only after that do the timers start.
TKavio::TKavio(const Hooks &hooks, QWidget *parent) : QMainWindow(parent), m_hooks(hooks)
{
    setObjectName(QStringLiteral("Kavio"));
    setWindowTitle(QStringLiteral("Kavio 2012"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The register and the four detail tables shown in the middle region.
    Table1 = new store::Table(QStringLiteral("kavio"), QStringLiteral("donnees.db"), this);
    // The register is ordered by compound name, then by surname, first name and file number.
    Table1->setIndexFieldNames(QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier"));
    // Each detail table is indexed by file number and has the register as its master through that
    // field, so it follows the register's current file.
    auto detail = [this](const char *name) {
        auto *t = new store::Table(QStringLiteral("kavio"), QString::fromUtf8(name), this);
        t->setIndexFieldNames(kNumber);
        t->setMasterSource(Table1, kNumber);
        return t;
    };
    TableConsult = detail("CONSULT.DB");
    TableAcuite = detail("ACUITE.DB");
    TableLentille = detail("LENTILLE.DB");
    TableVerres = detail("VERRES.DB");
    TableAm = detail("am.db");
    TableAnte = detail("ANTE.DB");
    // Table2 and Table6 are not among the tables opened below. Table2 is what the history lamps
    // read by number; Table6 goes to the register commands.
    Table2 = new store::Table(QStringLiteral("Kavio"), QStringLiteral("Ante.db"), this);
    Table6 = new store::Table(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"), this);
    // The commands come before anything can post the register: every post rebuilds the compound name.
    m_register = new kavio::RegisterCommands(Table1, Table6, this, this);
    m_services = std::make_unique<kavio::WindowServices>(kavio::practice().settings, *this);
    // A new file counts as soon as it is stored, whichever command stored it (F10, a move, a
    // patient window opened on it), not only at the next new file or search.
    connect(Table1, &store::Table::stateChanged, this, [this] {
        // Insert marks a new file and Edit clears the mark, so storing an edited file that already
        // existed does not count; any other state leaves the mark as it was.
        if (Table1->state() == store::Table::State::Insert)
            m_storingNewFile = true;
        else if (Table1->state() == store::Table::State::Edit)
            m_storingNewFile = false;
    });
    connect(Table1, &store::Table::afterPost, this, [this] {
        // std::exchange clears the mark before the refresh, so each stored new file refreshes the
        // panels once and a later post of the same row does not.
        if (std::exchange(m_storingNewFile, false))
            platform::guarded([this] { RefreshStatusPanels(); }, this);
    });

    buildRegions();
    buildMenus();
    // The fixed height adds the menu bar's height to the designed client height, since the menu
    // bar sits above the central widget.
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(kClientWidth, menuHeight + kClientHeight);
    move(kDesignLeft, kDesignTop);

    // Timer1 updates the clock panel and Timer2 steps the animation, each once a second; both
    // start only at the end of the constructor.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { platform::guarded([this] { Timer1Timer(); }, this); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, [this] { platform::guarded([this] { Timer2Timer(); }, this); });

    // The window filters the events of every object in the application; eventFilter relies on this
    // to see the focus and key events of its controls. The destructor takes the filter off again.
    qApp->installEventFilter(this);
    platform::keepMenuMnemonics(this);
    platform::nameControlsByTheirHints();
    platform::giveActivationBack();

    // Tables open from the window's creation: a table that cannot open ends the program.
    for (store::Table *t : {Table1, TableConsult, TableAcuite, TableLentille, TableVerres, TableAm, TableAnte})
        platform::openAtStartup(*t);
    FormCreate();
    Timer1->start();
    Timer2->start();
}

TKavio::~TKavio()
{
    // Taking the filter off keeps any event from reaching a window that is being destroyed.
    qApp->removeEventFilter(this);
}

void TKavio::buildRegions()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Contenu"));
    central->setContextMenuPolicy(Qt::CustomContextMenu);
    // The status bar takes kStatusHeight of the client height; the regions below share what is
    // left.
    const int h = kClientHeight - kStatusHeight;
    central->setFixedSize(kClientWidth, h);
    setCentralWidget(central);

    identityPanel = new QFrame(central);
    identityPanel->setObjectName(QStringLiteral("PanelIdentite"));
    identityPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    identityPanel->setGeometry(0, 0, kIdentityWidth, h);

    const int right = kClientWidth - kIdentityWidth;
    upperToolbar = new QFrame(central);
    upperToolbar->setObjectName(QStringLiteral("BarreHaut"));
    upperToolbar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    upperToolbar->setGeometry(kIdentityWidth, 0, right, kToolbarHeight);

    middleRegion = new QFrame(central);
    middleRegion->setObjectName(QStringLiteral("PanelCentre"));
    middleRegion->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The middle region fills the space between the two toolbars: the height h minus two toolbar
    // heights.
    middleRegion->setGeometry(kIdentityWidth, kToolbarHeight, right, h - 2 * kToolbarHeight);

    lowerToolbar = new QFrame(central);
    lowerToolbar->setObjectName(QStringLiteral("BarreBas"));
    lowerToolbar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    lowerToolbar->setGeometry(kIdentityWidth, h - kToolbarHeight, right, kToolbarHeight);

    // One toolbar entry: the glyph, the tooltip and the command a click runs. A null command, as
    // for the recorder, gives a button with no handler.
    struct Button {
        Glyph glyph;
        const char *hint;
        void (TKavio::*handler)();
    };
    const Button upper[] = {
        {Glyph::Previous, "Dossier précédent", &TKavio::SpeedButton5Click},
        {Glyph::Next, "Dossier suivant", &TKavio::SpeedButton4Click},
        {Glyph::Search, "Chercher (F7)", &TKavio::SpeedButton6Click},
        {Glyph::NewFile, "Nouveau (F8)", &TKavio::BitBtn2Click},
        {Glyph::Delete, "Supprimer (F9)", &TKavio::Supprimer1Click},
        {Glyph::Validate, "Valider (F10)", &TKavio::SpeedButton9Click},
        {Glyph::Recorder, "Magnétophone", nullptr},
        {Glyph::Agenda, "Agenda", &TKavio::Image6Click},
        {Glyph::PrintRecord, "Imprimer le dossier complet", &TKavio::imprimerClick},
        {Glyph::ReadWindow, "Ouvrir une fenêtre en lecture", &TKavio::SpeedButton18Click},
        {Glyph::Quit, "Quitter", &TKavio::Quitter1Click},
    };
    const Button lower[] = {
        {Glyph::History, "Antécédents", &TKavio::Image7Click},
        {Glyph::Treatments, "Traitements", &TKavio::Image16Click},
        {Glyph::VisualField, "Champ Visuel", &TKavio::Image4Click},
        {Glyph::Exams, "Examens reçus", &TKavio::Image12Click},
        {Glyph::LetterSent, "Courier Envoyé", &TKavio::Image10Click},
        {Glyph::LetterReceived, "Courier reçu", &TKavio::Image11Click},
        {Glyph::Lenses, "Lentilles", &TKavio::BitBtn11Click},
        {Glyph::Glasses, "Verres", &TKavio::BitBtn9Click},
        {Glyph::Acuity, "Acuité", &TKavio::BitBtn8Click},
        {Glyph::Consultation, "Consultation", &TKavio::BitBtn7Click},
        {Glyph::Prescriptions, "Prescriptions", &TKavio::BitBtn10Click},
    };
    // Each table holds exactly eleven entries, which is the number of slots addButton lays out on
    // a bar.
    for (int i = 0; i < 11; ++i)
        upperButtons << addButton(upperToolbar, i, int(upper[i].glyph), QString::fromUtf8(upper[i].hint),
                                  upper[i].handler);
    for (int i = 0; i < 11; ++i)
        lowerButtons << addButton(lowerToolbar, i, int(lower[i].glyph), QString::fromUtf8(lower[i].hint),
                                  lower[i].handler);

    buildIdentityPanel();
    buildMiddleRegion();

    // The animated picture: four pictures at one place, only the first visible.
    for (int i = 0; i < 4; ++i) {
        auto *picture = new QLabel(middleRegion);
        picture->setObjectName(QStringLiteral("choix%1").arg(i + 1));
        picture->setPixmap(kavio::artwork::animationFrame(i));
        // Top right corner of the middle region: a 32-pixel square, 12 pixels from the right edge
        // and 10 from the top.
        picture->setGeometry(middleRegion->width() - 32 - 12, 10, 32, 32);
        // Only the first picture starts visible, which gives nextAnimationStep a picture to hide
        // at the first tick.
        picture->setVisible(i == 0);
        choix[i] = picture;
    }

    // Hidden controls.
    imprime = new QTextEdit(central);
    imprime->setObjectName(QStringLiteral("imprime"));
    imprime->setReadOnly(true);
    imprime->setAcceptRichText(false);
    imprime->setLineWrapMode(QTextEdit::NoWrap);
    QFont times(QStringLiteral("Times New Roman"));
    times.setPixelSize(12);
    imprime->setFont(times);
    imprime->hide();
    Memo1 = new QPlainTextEdit(central);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->hide();

    // Five panels with these widths: 0 free disk space, 1 record count, 2 date, 3 clock, 4 program
    // folder. RefreshStatusPanels, FormCreate and Timer1Timer write them by these indexes.
    StatusBar1 = new PanelStatusBar({250, 200, 100, 100, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(kStatusHeight);
    setStatusBar(StatusBar1);
    const QStringList design = {QStringLiteral("Espace Disque Libre :"), QStringLiteral("Nombre de Dossiers : 15000"),
                                QStringLiteral("Date : 14/12/1999"), QStringLiteral("Heure :"),
                                QStringLiteral("Répertoire :")};
    for (int i = 0; i < design.size(); ++i)
        StatusBar1->setPanelText(i, design[i]);

    // The context menu of the central widget. Antécédents and Traitements here use the modal
    // openers BitBtn12Click and BitBtn13Click, not the toolbar's openers.
    Raccourci = new QMenu(this);
    Raccourci->setObjectName(QStringLiteral("Raccourci"));
    addItem(Raccourci, QStringLiteral("Consul&tation"), &TKavio::BitBtn7Click);
    addItem(Raccourci, QStringLiteral("Acuité"), &TKavio::BitBtn8Click);
    addItem(Raccourci, QStringLiteral("Prescription"), &TKavio::BitBtn10Click);
    addItem(Raccourci, QStringLiteral("Verres"), &TKavio::BitBtn9Click);
    addItem(Raccourci, QStringLiteral("Lentilles"), &TKavio::BitBtn11Click);
    addItem(Raccourci, QStringLiteral("Antécédents"), &TKavio::BitBtn12Click);
    addItem(Raccourci, QStringLiteral("Traitements"), &TKavio::BitBtn13Click);
    // The requested position is in central-widget coordinates and is mapped to the screen for
    // popup.
    connect(central, &QWidget::customContextMenuRequested, this,
            [this, central](const QPoint &pos) { Raccourci->popup(central->mapToGlobal(pos)); });
}

void TKavio::buildIdentityPanel()
{
    using platform::DbEdit;
    QWidget *panel = identityPanel;
    // buildIdentity lays out the identity controls on the panel; the connect at the end of this
    // method needs EditNDossier to exist already.
    buildIdentity(panel, Table1, TableAm, m_register, kavio::IdentityPanelStyle::workstation());

    // An edit bound to the compound name that can neither be typed into nor take the focus;
    // platform::hideTextBox is applied to it.
    EditNomPrnom = new DbEdit(Table1, QStringLiteral("NomPrénom"), panel);
    EditNomPrnom->setObjectName(QStringLiteral("EditNomPrnom"));
    EditNomPrnom->setReadOnly(true);
    EditNomPrnom->setFocusPolicy(Qt::NoFocus);
    platform::hideTextBox(EditNomPrnom);

    // Every change of the file number shown, as the register moves, lights the history lamps
    // again.
    connect(EditNDossier, &QLineEdit::textChanged, this,
            [this] { platform::guarded([this] { EditNDossierChange(); }, this); });
}

void TKavio::buildMiddleRegion()
{
    QWidget *region = middleRegion;
    auto *labelMedical = new QLabel(QStringLiteral("&Antécédents Médicaux:"), region);
    labelMedical->setObjectName(QStringLiteral("LabelAntecedentsMedicaux"));
    Led1 = new platform::LedLamp(platform::LedLamp::Type::In, region);
    Led1->setObjectName(QStringLiteral("Led1"));
    auto *labelOphthalmic = new QLabel(QStringLiteral("&Antécédents Ophtalmologiques:"), region);
    labelOphthalmic->setObjectName(QStringLiteral("LabelAntecedentsOphtalmo"));
    Led2 = new platform::LedLamp(platform::LedLamp::Type::Out, region);
    Led2->setObjectName(QStringLiteral("Led2"));
    // Each lamp stands right after its label, whatever the font makes of the label's width.
    int x = 12;
    for (const auto &[label, lamp] : {std::pair<QLabel *, QWidget *>{labelMedical, Led1}, {labelOphthalmic, Led2}}) {
        label->adjustSize();
        // Each label is centred on y = 26. The lamps are 16 pixels high at y = 18, so they are
        // centred on 26 as well.
        label->move(x, 26 - label->height() / 2);
        lamp->setGeometry(label->geometry().right() + 6, 18, 16, 16);
        // The next label starts 28 pixels past the right edge of the previous lamp.
        x = lamp->geometry().right() + 28;
    }
    // The labels' mnemonics move the focus to their lamps.
    labelMedical->setBuddy(Led1);
    labelOphthalmic->setBuddy(Led2);

    // One memo: its group box, the detail table and field it shows, the opener a click runs, and
    // the member that receives the memo.
    struct Memo {
        const char *group;
        const char *title;
        store::Table *table;
        const char *field;
        void (TKavio::*opener)();
        platform::DbMemo **memo;
    };
    const Memo memos[] = {
        {"GroupConsultation", "&Consultation", TableConsult, "Consultation", &TKavio::BitBtn7Click, &DBMemoConsultation},
        {"GroupAcuite", "&Acuité", TableAcuite, "Avodtgche", &TKavio::BitBtn8Click, &DBMemoAcuite},
        {"GroupLentilles", "&Lentilles", TableLentille, "Lentilles", &TKavio::BitBtn11Click, &DBMemoLentilles},
        {"GroupVerres", "&Verres", TableVerres, "Antécédents verres", &TKavio::BitBtn9Click, &DBMemoVerres},
    };
    // Two columns: each box gets half of the width left after 24 pixels of margins. Two rows: each
    // gets half of the height below the lamp row at 52, less a 12-pixel bottom margin.
    const int w = (region->width() - 24) / 2;
    const int top = 52;
    const int h = (region->height() - top - 12) / 2;
    for (int i = 0; i < 4; ++i) {
        const Memo &m = memos[i];
        auto *box = new QGroupBox(QString::fromUtf8(m.title), region);
        box->setObjectName(QString::fromLatin1(m.group));
        // Index i goes to column i % 2 and row i / 2: consultation at top left, acuity at top
        // right, lenses at bottom left, glasses at bottom right.
        box->setGeometry(8 + (i % 2) * (w + 8), top + (i / 2) * (h + 4), w, h);
        auto *memo = new platform::DbMemo(m.table, QString::fromUtf8(m.field), box);
        memo->setObjectName(QStringLiteral("DBMemo%1").arg(i + 1));
        memo->setReadOnly(true);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setToolTip(QStringLiteral("Cliquez pour ouvrir la fiche"));
        memo->viewport()->setCursor(Qt::UpArrowCursor);
        memo->setGeometry(8, 16, w - 16, h - 24);
        // The opener is copied into the lambda because the Memo array lives only during this call.
        const auto opener = m.opener;
        connect(memo, &platform::DbMemo::clicked, this,
                [this, opener] { platform::guarded([&] { (this->*opener)(); }, this); });
        *m.memo = memo;
    }

    // The histories of the record report.
    DBMemo6 = new platform::DbMemo(TableAnte, QStringLiteral("Antécédents médicaux"), region);
    DBMemo6->setObjectName(QStringLiteral("DBMemo6"));
    DBMemo5 = new platform::DbMemo(TableAnte, QStringLiteral("Antécédents ophtalmo"), region);
    DBMemo5->setObjectName(QStringLiteral("DBMemo5"));
    // These two memos are never shown and never take the focus.
    for (platform::DbMemo *memo : {DBMemo6, DBMemo5}) {
        memo->setReadOnly(true);
        memo->setFocusPolicy(Qt::NoFocus);
        memo->hide();
    }
}

QToolButton *TKavio::addButton(QFrame *bar, int index, int glyph, const QString &hint, void (TKavio::*handler)())
{
    auto *button = new QToolButton(bar);
    // The name joins the bar's name and the 1-based index, so BarreHaut1 to BarreHaut11 and
    // BarreBas1 to BarreBas11.
    button->setObjectName(QStringLiteral("%1%2").arg(bar->objectName()).arg(index + 1));
    button->setToolTip(hint);
    button->setIcon(QIcon(kavio::artwork::glyph(Glyph(glyph), 40)));
    button->setIconSize(QSize(40, 40));
    button->setFocusPolicy(Qt::NoFocus);
    // Eleven 50-pixel buttons with twelve equal gaps, cut toward zero. For example, a bar 670
    // pixels wide gives (670 - 550) / 12 = 10, so the buttons start at 10, 70, 130 and so on.
    const int gap = (bar->width() - 11 * 50) / 12;
    button->setGeometry(gap + index * (50 + gap), (kToolbarHeight - 50) / 2, 50, 50);
    if (handler)
        connect(button, &QToolButton::clicked, this, [this, handler] { platform::guarded([&] { (this->*handler)(); }, this); });
    return button;
}

QAction *TKavio::addItem(QMenu *menu, const QString &caption, void (TKavio::*handler)(), const QKeySequence &key)
{
    QAction *action = menu->addAction(caption);
    // An empty key sequence leaves the item without a shortcut.
    if (!key.isEmpty())
        action->setShortcut(key);
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { platform::guarded([&] { (this->*handler)(); }, this); });
    return action;
}

void TKavio::buildMenus()
{
    QMenuBar *bar = menuBar();
    // The menu bar stays inside the window on every platform, which is why the fixed size counts
    // its height.
    bar->setNativeMenuBar(false);

    QMenu *main = bar->addMenu(QStringLiteral("&Menu Principal"));
    addItem(main, QStringLiteral("&Agenda"), &TKavio::BitBtn5Click);
    addItem(main, QStringLiteral("&Courrier"), nullptr);
    main->addSeparator();
    addItem(main, QStringLiteral("Ac&uité"), &TKavio::BitBtn8Click);
    addItem(main, QStringLiteral("Antécé&dents"), &TKavio::Image7Click);
    addItem(main, QStringLiteral("C&onsultation"), &TKavio::BitBtn7Click);
    addItem(main, QStringLiteral("&Lentilles"), &TKavio::BitBtn11Click);
    addItem(main, QStringLiteral("&Prescription"), &TKavio::BitBtn10Click);
    addItem(main, QStringLiteral("Traite&ments"), &TKavio::Image16Click);
    addItem(main, QStringLiteral("V&erres"), &TKavio::BitBtn9Click);
    main->addSeparator();
    addItem(main, QStringLiteral("&Equivalent Lentilles"), &TKavio::CalculLentilles1Click);
    main->addSeparator();
    addItem(main, QStringLiteral("Calcula&trice"), &TKavio::Calculatrice1Click);
    main->addSeparator();
    addItem(main, QStringLiteral("Cale&ndrier"), &TKavio::Calendrier1Click);
    main->addSeparator();
    // The items kept as members can be reached later; FormCreate, for example, rewrites the sound
    // item's caption.
    Configurerlimpression1 = addItem(main, QStringLiteral("Confi&gurer l'imprimante"), &TKavio::Configurerlimpression1Click);
    main->addSeparator();
    addItem(main, QStringLiteral("&Ouvrir une nouvelle fenêtre"), &TKavio::NouvelleFentre1Click);
    addItem(main, QStringLiteral("Nou&velle fenêtre en lecture"), &TKavio::Nouvellefentreenlecture1Click);
    main->addSeparator();
    Quitter1 = addItem(main, QStringLiteral("&Quitter"), &TKavio::Quitter1Click);

    QMenu *edit = bar->addMenu(QStringLiteral("&Edition"));
    addItem(edit, QStringLiteral("&Copier"), &TKavio::Copier1Click);
    addItem(edit, QStringLiteral("C&oller"), &TKavio::Coller1Click);

    QMenu *records = bar->addMenu(QStringLiteral("En&registrements"));
    addItem(records, QStringLiteral("&Précédent"), &TKavio::SpeedButton5Click);
    addItem(records, QStringLiteral("&Suivant"), &TKavio::SpeedButton4Click);
    records->addSeparator();
    addItem(records, QStringLiteral("&Nouveau"), &TKavio::BitBtn2Click, QKeySequence(Qt::Key_F8));
    addItem(records, QStringLiteral("&Chercher"), &TKavio::SpeedButton6Click, QKeySequence(Qt::Key_F7));
    addItem(records, QStringLiteral("C&hercher par n°"), &TKavio::Chercherparn1Click);
    // F10 runs the plain validate of BitBtn4Click, while the toolbar's Valider button goes through
    // SpeedButton9Click, which asks first.
    Valider1 = addItem(records, QStringLiteral("&Valider"), &TKavio::BitBtn4Click, QKeySequence(Qt::Key_F10));
    addItem(records, QStringLiteral("&Supprimer"), &TKavio::Supprimer1Click, QKeySequence(Qt::Key_F9));

    QMenu *settings = bar->addMenu(QStringLiteral("&Paramètres"));
    Activerleclicsonore1 =
        addItem(settings, QStringLiteral("&Activer le clic sonore"), &TKavio::Activerleclicsonore1Click);
    settings->addSeparator();
    addItem(settings, QStringLiteral("&Répertoires"), &TKavio::TraitementdeTexte1Click);
    settings->addSeparator();
    addItem(settings, QStringLiteral("Cabinet &Médical"), &TKavio::Utilisateur1Click);
    settings->addSeparator();
    addItem(settings, QStringLiteral("&Entête Ordonnance"), &TKavio::EntteOrdonnance1Click);
    settings->addSeparator();
    addItem(settings, QStringLiteral("Marges &Imprimante"), &TKavio::MargesImprimante1Click);
    settings->addSeparator();
    addItem(settings, QStringLiteral("&Messagerie"), &TKavio::Messagerie1Click);

    QMenu *help = bar->addMenu(QStringLiteral("&?"));
    APropos1 = addItem(help, QStringLiteral("&A Propos"), &TKavio::APropos1Click);
    addItem(help, QStringLiteral("&Généralités"), &TKavio::Gnralits1Click);
    addItem(help, QStringLiteral("&Saisie des données"), &TKavio::Saisiedesdonnes1Click);
}

QSize TKavio::clientSize() const
{
    // The client area without the menu bar: the central widget plus the status bar below it.
    return QSize(width(), centralWidget()->height() + StatusBar1->height());
}

void TKavio::FormCreate()
{
    // Runs once, from the constructor after the tables have opened. The order is the folders hook,
    // the sound caption, further defaults, the status panels, the settings hook, then the caption.
    // The caption comes last, so it reflects what the settings hook set.
    platform::guarded(
        [this] {
            // Each hook is optional; a hook that is not set is skipped.
            if (m_hooks.storeFolders)
                m_hooks.storeFolders(*this);
            // The sound item counts as on when the program's clic.wav exists as a file.
            const bool sound = QFileInfo(platform::programFile(QStringLiteral("clic.wav"))).isFile();
            Activerleclicsonore1->setText(sound ? kavio::WindowServices::soundOnCaption()
                                                : kavio::WindowServices::soundOffCaption());
            if (m_hooks.furtherDefaults)
                m_hooks.furtherDefaults(*this);
            RefreshStatusPanels();
            StatusBar1->setPanelText(2, kavio::frame::datePanel(platform::today()));
            StatusBar1->setPanelText(4, platform::programFolder());
            if (m_hooks.readSettings)
                m_hooks.readSettings(*this);
            updateCaption();
            m_tdOwner = this;
        },
        this);
}

void TKavio::updateCaption()
{
    setWindowTitle(QStringLiteral("Kavio 2012 - Cabinet Médical: ") + m_practiceName);
}

void TKavio::RefreshStatusPanels()
{
    StatusBar1->setPanelText(0, kavio::frame::freeSpacePanel(platform::freeDiskSpace()));
    StatusBar1->setPanelText(1, kavio::frame::recordCountPanel(Table1->recordCount()));
}

void TKavio::Timer1Timer()
{
    StatusBar1->setPanelText(3, kavio::frame::clockPanel(platform::now().time()));
}

void TKavio::Timer2Timer()
{
    // The visible state is read with isHidden, not isVisible, so the animation still steps while
    // the window is minimised or not yet shown.
    std::array<bool, 4> visible{};
    for (int i = 0; i < 4; ++i)
        visible[i] = !choix[i]->isHidden();
    if (const auto step = kavio::frame::nextAnimationStep(visible)) {
        choix[step->hide]->hide();
        choix[step->show]->show();
    }
}

void TKavio::ApplicationActivate()
{
    // Each time the window is activated, the four detail tables behind the memos are refreshed if
    // they are open; the history and insurance tables are not.
    for (store::Table *t : {TableConsult, TableAcuite, TableLentille, TableVerres})
        if (t->isActive())
            t->refresh();
}

void TKavio::FormKeyDown(int key)
{
    // F7 to F10 are the shortcuts of "&Chercher", "&Nouveau", "&Supprimer" and "&Valider": Qt
    // matches them before any key press goes out, so they never reach this handler. Their menu
    // items are disabled only while the start-up lock is up, and then the whole window is too.
    switch (key) {
    // F1 opens the data-entry help page. Page Up and Page Down move to the previous and the next
    // file, with the same click sound as the toolbar.
    case Qt::Key_F1:
        Saisiedesdonnes1Click();
        break;
    case Qt::Key_PageUp:
        SpeedButton5Click();
        break;
    case Qt::Key_PageDown:
        SpeedButton4Click();
        break;
    default:
        break;
    }
}

bool TKavio::FormCloseQuery()
{
    const int answer = platform::Dialogs::current().taskDialog(
        question(QStringLiteral("Quitter Kavio 2012?"), QStringLiteral("Cliquez sur 'Oui' pour fermer l'application"),
                 QStringLiteral("Cette version d'Kavio 2012 est compatible avec Vista-7-8"), platform::TaskIcon::Warning));
    // Only Yes lets the window close; any other answer keeps it open.
    return answer == platform::mrYes;
}

bool TKavio::FormClose()
{
    // The clinical windows still shown store their pending text first, as closing them would.
    kavio::commitOpenClinicalWindows();
    // Post the register row when it holds changes; a row that cannot be posted keeps the window open.
    const bool posted = platform::guarded([this] { postPendingRow(); }, this);
    // When posting fails, the window stays open and no position is written.
    if (!posted)
        return false;
    platform::SettingsKey key(settingsKeyName());
    // The position is written only into a key that already exists. y() and x() give the frame's
    // position, which restorePosition later moves back to.
    if (key.exists()) {
        key.write(QStringLiteral("Haut"), QString::number(y()), false);
        key.write(QStringLiteral("Gauche"), QString::number(x()), false);
    }
    return true;
}

void TKavio::concealPatient()
{
    // Closes the detail tables before the register, the reverse of the order in which
    // revealPatient opens them.
    for (store::Table *t : {TableAnte, TableAm, TableVerres, TableLentille, TableAcuite, TableConsult, Table1})
        t->close();
}

void TKavio::revealPatient()
{
    // Opens in the constructor's order, register first.
    for (store::Table *t : {Table1, TableConsult, TableAcuite, TableLentille, TableVerres, TableAm, TableAnte})
        platform::openAtStartup(*t);
}

void TKavio::FormShow()
{
    platform::guarded(
        [this] {
            // A password step that returns false skips the restore of the position.
            if (m_hooks.passwordStep && !m_hooks.passwordStep(*this))
                return;
            restorePosition();
        },
        this);
}

void TKavio::restorePosition()
{
    const platform::SettingsKey key(settingsKeyName());
    if (!key.exists())
        return;
    const kavio::frame::PositionRestore r =
        kavio::frame::readPosition(key.read(QStringLiteral("Haut")), key.read(QStringLiteral("Gauche")));
    // Each value moves its own edge; the other keeps the place the window was shown at (while the
    // window is being shown, Qt may still report its position without the frame).
    QPoint place = m_firstShow ? m_placeAtShow : pos();
    if (r.top)
        place.setY(*r.top);
    if (r.left)
        place.setX(*r.left);
    // There is no move when neither value was read, for example when both are empty. For example,
    // Haut "120" with Gauche "abc" moves the top to 120 and then shows the error for the left.
    if (r.top || r.left)
        move(place);
    if (!r.error.isEmpty())
        platform::Dialogs::current().showError(r.error, this);
}

void TKavio::focusIdentityPanel()
{
    focusFirst();
}

void TKavio::focusSurname()
{
    EditNom->setFocus(Qt::OtherFocusReason);
}

void TKavio::focusAddress()
{
    MemoAdresse->setFocus(Qt::OtherFocusReason);
}

QString TKavio::ageText() const
{
    return Edit3->text();
}

kavio::PatientIdentity TKavio::patientIdentity() const
{
    // An inactive or empty register gives an empty identity.
    if (!Table1->isActive() || Table1->isEmpty())
        return {};
    try {
        return kavio::PatientIdentity::ofRegister(*Table1, MemoAdresse->lines());
    } catch (const platform::ConversionError &) {
        // A birth day or month that is not a whole number: everything but the birth date.
        return kavio::PatientIdentity::ofRegister(*Table1, MemoAdresse->lines(), false);
    }
}

void TKavio::joinPatientWindows()
{
    const kavio::Forms &f = kavio::forms();
    // The register commands get the seven patient windows of the forms, in this order.
    m_register->setReceivers({f.acuite, f.consultation, f.Verres, f.presc, f.atcds, f.Traitement, f.lentilles});
}

void TKavio::EditNDossierChange()
{
    showHistoryLamps(true);
}

void TKavio::showHistoryLamps(bool afterMove)
{
    // Both lamps go off first, so they stay off when nothing lights them.
    Led1->setOn(false);
    Led2->setOn(false);
    const QString number = EditNDossier->text();
    kavio::HistoryLamps lamps;
    // After a move, the history table may already sit on this patient's row: open, browsing, not
    // empty and on the same number; its values are then used directly. In every other case, and
    // always after the history window closes, the lamps are read from Table2 by the number.
    if (afterMove && !number.isEmpty() && TableAnte->isActive() && TableAnte->state() == store::Table::State::Browse
        && !TableAnte->isEmpty() && TableAnte->asString(kNumber) == number)
        lamps = kavio::historyLampsOf(*TableAnte); // the patient's row, just read as the register moved
    else
        lamps = kavio::readHistoryLamps(*Table2, number);
    Led1->setOn(lamps.medical);
    Led2->setOn(lamps.ophthalmic);
}

void TKavio::Quitter1Click()
{
    clic();
    close();
}

void TKavio::Configurerlimpression1Click()
{
    platform::printer().setup(this);
}

void TKavio::APropos1Click()
{
    // Nothing happens when the about box was not created.
    if (Tapropos *about = kavio::forms().apropos)
        about->exec();
}

void TKavio::Calendrier1Click()
{
    // A year calendar: the months of the year, weeks from Monday, today marked.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        // Qt::Tool makes it a separate tool window that belongs to the main window.
        m_calendar->setWindowFlags(Qt::Tool);
        m_calendar->setWindowTitle(QStringLiteral("Calendrier"));
        m_calendar->setLocale(QLocale(QLocale::French, QLocale::France));
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        m_calendar->setGridVisible(true);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
        m_calendar->resize(360, 240);
    }
    m_calendar->setSelectedDate(platform::today());
    m_calendar->show();
    m_calendar->raise();
}

void TKavio::Gnralits1Click()
{
    m_services->openHelpPage(QStringLiteral("Generalites.htm"));
}

void TKavio::Saisiedesdonnes1Click()
{
    m_services->openHelpPage(QStringLiteral("Saisie.htm"));
}

// ---------------------------------------------------------------- register commands

void TKavio::BitBtn2Click()
{
    // clic() comes first in the toolbar and menu commands; BitBtn4Click, Chercherparn1Click and
    // the two modal openers go without it.
    clic();
    m_register->newFile();
}

void TKavio::SpeedButton9Click()
{
    clic();
    // The toolbar's Valider asks before storing, unlike the F10 item, which calls validate
    // directly.
    m_register->validateWithQuestion();
}

void TKavio::BitBtn4Click()
{
    m_register->validate();
}

void TKavio::Supprimer1Click()
{
    clic();
    m_register->deleteFile();
}

void TKavio::SpeedButton5Click()
{
    clic();
    m_register->previousFile();
}

void TKavio::SpeedButton4Click()
{
    clic();
    m_register->nextFile();
}

void TKavio::SpeedButton6Click()
{
    clic();
    TRechercher *search = kavio::forms().Rechercher;
    if (!search)
        return;
    // The search dialog runs modally. Its outcome and the row it highlights (compound name,
    // surname, first name, number) both go to the register commands, whatever the dialog ended
    // with.
    search->exec();
    const TRechercher::Row row = search->highlighted();
    m_register->searchByName(search->outcome(), {row.nomPrenom, row.nom, row.prenom, row.numero});
}

void TKavio::Chercherparn1Click()
{
    m_register->searchByNumber();
}

void TKavio::Copier1Click()
{
    // Copies the whole address: the selection is first widened to all of its text.
    MemoAdresse->selectAll();
    MemoAdresse->copy();
}

void TKavio::Coller1Click()
{
    // Taking the focus with OtherFocusReason passes eventFilter's reason test, so MemoAdresseEnter
    // runs before the paste.
    MemoAdresse->setFocus(Qt::OtherFocusReason);
    MemoAdresse->paste();
}

// ---------------------------------------------------------------- openers

void TKavio::postPendingRow()
{
    // The register row is posted first, then the insurance row. A failure here is left to the
    // caller; FormClose reads the result of platform::guarded to stay open.
    if (Table1->isActive())
        Table1->checkBrowseMode();
    // An insurance type chosen since the register row was last posted.
    if (TableAm->isActive())
        TableAm->checkBrowseMode();
}

void TKavio::handToMessageEditor(const kavio::PatientIdentity &identity)
{
    TfrmMessageEditor *editor = kavio::forms().frmMessageEditor;
    if (!editor)
        return;
    const workstation::PracticeSettings &settings = kavio::practice().settings;
    editor->identity = identity;
    editor->setMessaging(kavio::MessagingValues::of(settings), settings.letterhead.street, settings.letterhead.town);
}

void TKavio::BitBtn7Click()
{
    clic();
    // Posting first means the window is handed what is stored in the register. The consultation
    // alone also gets the identity and the messaging values, and passes the identity on to the
    // message editor.
    postPendingRow();
    Tconsultation *window = kavio::forms().consultation;
    if (!window)
        return;
    // Edit3 holds the age text, the same text that ageText() returns.
    kavio::handOnOpening(kavio::PatientWindow::Consultation, *window, m_register->currentContext(), Edit3->text());
    // Unlike patientIdentity(), a conversion error is not caught here; it ends the command in the
    // click's guard before the window is shown.
    const kavio::PatientIdentity identity = kavio::PatientIdentity::ofRegister(*Table1, MemoAdresse->lines());
    window->setPatientIdentity(identity);
    window->messaging = kavio::MessagingValues::of(kavio::practice().settings);
    handToMessageEditor(identity);
    showWindow(window);
}

void TKavio::BitBtn8Click()
{
    clic();
    postPendingRow();
    if (Tacuite *window = kavio::forms().acuite) {
        kavio::handOnOpening(kavio::PatientWindow::Acuite, *window, m_register->currentContext(), Edit3->text());
        showWindow(window);
    }
}

void TKavio::BitBtn9Click()
{
    clic();
    postPendingRow();
    if (TVerres *window = kavio::forms().Verres) {
        kavio::handOnOpening(kavio::PatientWindow::Verres, *window, m_register->currentContext(), Edit3->text());
        showWindow(window);
    }
}

void TKavio::BitBtn10Click()
{
    clic();
    postPendingRow();
    Tpresc *window = kavio::forms().presc;
    if (!window)
        return;
    // The message editor gets the identity before the prescription window is handed its context.
    handToMessageEditor(kavio::PatientIdentity::ofRegister(*Table1, MemoAdresse->lines()));
    kavio::handOnOpening(kavio::PatientWindow::Presc, *window, m_register->currentContext(), Edit3->text());
    // The ALD flag follows the index chosen in DBRadioGroup1, as isAldItem reads it.
    window->AldPatient = kavio::isAldItem(DBRadioGroup1->itemIndex());
    // The Vidal control is only ever enabled here, never disabled, so once enabled it stays so.
    if (kavio::presc::vidalLibraryPresent())
        window->Vidal->setEnabled(true);
    showWindow(window);
}

void TKavio::BitBtn11Click()
{
    clic();
    postPendingRow();
    if (Tlentilles *window = kavio::forms().lentilles) {
        kavio::handOnOpening(kavio::PatientWindow::Lentilles, *window, m_register->currentContext(), Edit3->text());
        showWindow(window);
    }
}

void TKavio::Image7Click()
{
    clic();
    postPendingRow();
    if (Tatcds *window = kavio::forms().atcds) {
        kavio::handOnOpening(kavio::PatientWindow::Atcds, *window, m_register->currentContext(), Edit3->text());
        showWindow(window);
    }
}

void TKavio::BitBtn12Click()
{
    // The context-menu opener of the history window: no click sound, the extra true argument, and
    // a modal show that returns only once the window hides. That hide also lights the lamps again
    // through the filter.
    postPendingRow();
    if (Tatcds *window = kavio::forms().atcds) {
        kavio::handOnOpening(kavio::PatientWindow::Atcds, *window, m_register->currentContext(), Edit3->text(), true);
        showModally(window);
    }
}

void TKavio::Image16Click()
{
    clic();
    postPendingRow();
    if (TTraitement *window = kavio::forms().Traitement) {
        kavio::handOnOpening(kavio::PatientWindow::Traitement, *window, m_register->currentContext(), Edit3->text());
        showWindow(window);
    }
}

void TKavio::BitBtn13Click()
{
    // As BitBtn12Click, for the treatment window: modal, no click sound, the extra true argument.
    postPendingRow();
    if (TTraitement *window = kavio::forms().Traitement) {
        kavio::handOnOpening(kavio::PatientWindow::Traitement, *window, m_register->currentContext(), Edit3->text(),
                             true);
        showModally(window);
    }
}

bool TKavio::event(QEvent *event)
{
    // Every activation of the window refreshes the detail tables before the base class handles the
    // event.
    if (event->type() == QEvent::WindowActivate)
        platform::guarded([this] { ApplicationActivate(); }, this);
    return QMainWindow::event(event);
}

bool TKavio::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the first name or the address: not when the window itself loses the focus to a
    // dialog, a menu or another window. The address is large whenever it has the focus, also when
    // a command put the focus there while one of its dialogs had the keyboard (the health-card
    // import), so that it gets it only with the window.
    const QEvent::Type type = event->type();
    if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && (watched == EditPrnom || watched == MemoAdresse)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus that moves within the active window: leaving the first name runs EditPrnomExit,
        // and the address runs its Enter or its Exit.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == EditPrnom && type == QEvent::FocusOut)
                platform::guarded([this] { EditPrnomExit(); }, this);
            else if (watched == MemoAdresse)
                platform::guarded([this, type] { type == QEvent::FocusIn ? MemoAdresseEnter() : MemoAdresseExit(); },
                                  this);
        } else if (watched == MemoAdresse && type == QEvent::FocusIn) {
            // When the window is activated or a popup closes, the address gaining the focus still
            // runs MemoAdresseEnter; only its exit is held back then.
            platform::guarded([this] { MemoAdresseEnter(); }, this);
        }
    }
    // Another field chosen while the window was inactive (a click that also activates it): the
    // address never saw the focus go, but it was left all the same.
    if (type == QEvent::FocusIn && addressEntered() && watched != MemoAdresse && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        platform::guarded([this] { MemoAdresseExit(); }, this);
    // The history window closed: what it stored shows in the lamps at once.
    if (type == QEvent::Hide && watched == kavio::forms().atcds)
        platform::guarded([this] { showHistoryLamps(false); }, this);
    // The window sees the keys typed into its controls before them, and leaves them to the control.
    // Each press once, also when the handler opened a dialog and the press then travels on to the parents.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && m_keyPresses.isNew(watched, event)) {
        auto *w = static_cast<QWidget *>(watched);
        QWidget *focus = focusWidget();
        // Only the focused control of this window, or the window itself when nothing has the
        // focus, runs FormKeyDown.
        if (w->window() == this && (w == focus || (!focus && w == this))) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            platform::guarded([this, key] { FormKeyDown(key); }, this);
        }
    }
    // The event is never consumed here; the base filter decides, so the control still gets every
    // key.
    return QMainWindow::eventFilter(watched, event);
}

void TKavio::setVisible(bool visible)
{
    // Records the position set before the first show. restorePosition keeps it for any edge with
    // no saved value, because pos() may not yet include the frame while the window is being shown.
    if (visible && !m_shown)
        m_placeAtShow = pos();
    QMainWindow::setVisible(visible);
}

void TKavio::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show made by the program runs FormShow; a spontaneous show, such as one from
    // the window system, does not. m_firstShow is true only during that call.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        m_firstShow = true;
        FormShow();
        m_firstShow = false;
    }
}

void TKavio::closeEvent(QCloseEvent *event)
{
    bool mayClose = false;
    // Both steps run in one guard, and FormClose runs only after a Yes. If either step throws,
    // mayClose stays false and the close is ignored.
    platform::guarded([&] { mayClose = FormCloseQuery() && FormClose(); }, this);
    if (!mayClose) {
        event->ignore();
        return;
    }
    event->accept();
    // closed is emitted only when the close is accepted.
    Q_EMIT closed();
}
