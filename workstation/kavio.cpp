/*
 * Builds and runs the program's main window: a fixed-size client area with an identity panel on
 * the left, two button bars around a middle region, a five-panel status bar and the menus, all
 * wired to TKavio's handlers through platform::guarded calls. The constructor opens the register
 * table and four detail tables bound to it by record number, then runs FormCreate and starts two
 * one-second timers, one for the clock panel and one for the animated picture. Key presses reach
 * FormKeyDown through an application-wide event filter. Closing asks a Yes/No question and posts
 * the register row before the window position is saved.
 */
#include "kavio.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "artwork.h"
#include "forms.h"
#include "framelogic.h"
#include "platform/environment.h"
#include "platform/guard.h"
#include "platform/printing/printer.h"
#include "platform/store/table.h"
#include "shared/apropos.h"
#include "statusbar.h"

using kavio::artwork::Glyph;

namespace {
// Width of the left identity panel; both toolbars and the middle region start at this x and take
// the rest of kClientWidth.
const int kIdentityWidth = 214;
// Height of both toolbars; the 50-pixel buttons sit (58 - 50) / 2 = 4 pixels from the top, and the
// middle region gets what the two toolbars leave.
const int kToolbarHeight = 58;
const int kStatusHeight = 20;
// Field that links the detail tables to the register: each one is indexed on it and follows
// Table1's value of it.
const QString kNumber = QStringLiteral("N°Dossier");
} // namespace

// Settings key under which FormClose saves the window's top and left, and which restorePosition
// reads on the first show.
QString TKavio::settingsKeyName()
{
    return QStringLiteral("Kavio 20xx");
}

// The tables are created before the regions and opened only after the menus, timers and event
// filter exist. FormCreate runs after the opening because RefreshStatusPanels reads Table1's
// record count.
TKavio::TKavio(const Hooks &hooks, QWidget *parent) : QMainWindow(parent), m_hooks(hooks)
{
    setObjectName(QStringLiteral("Kavio"));
    setWindowTitle(QStringLiteral("Kavio 2012"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The register and the four detail tables shown in the middle region.
    Table1 = new store::Table(QStringLiteral("kavio"), QStringLiteral("donnees.db"), this);
    Table1->setIndexFieldNames(QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier"));
    // Each detail table is indexed on the record number and has Table1 as its master on that
    // field, so its rows follow the register row.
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

    buildRegions();
    buildMenus();
    // The menu bar's own height is added to the designed client height, so the central widget and
    // status bar keep their design size whatever the menu font.
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(kClientWidth, menuHeight + kClientHeight);
    move(kDesignLeft, kDesignTop);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // Both timer handlers run inside platform::guarded with this window, like every button, menu
    // and key handler in this file.
    connect(Timer1, &QTimer::timeout, this, [this] { platform::guarded([this] { Timer1Timer(); }, this); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, [this] { platform::guarded([this] { Timer2Timer(); }, this); });

    // The filter is installed on the whole application, so key presses sent to child controls pass
    // through eventFilter first; the destructor removes it.
    qApp->installEventFilter(this);

    // Tables open from the design: a table that cannot open ends the program.
    for (store::Table *t : {Table1, TableConsult, TableAcuite, TableLentille, TableVerres})
        platform::openAtStartup(*t);
    FormCreate();
    Timer1->start();
    Timer2->start();
}

TKavio::~TKavio()
{
    qApp->removeEventFilter(this);
}

void TKavio::buildRegions()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Contenu"));
    central->setContextMenuPolicy(Qt::CustomContextMenu);
    // h is the client height above the status bar: the identity panel spans all of it, and the
    // middle region gets h minus both toolbar heights.
    const int h = kClientHeight - kStatusHeight;
    central->setFixedSize(kClientWidth, h);
    setCentralWidget(central);

    identityPanel = new QFrame(central);
    identityPanel->setObjectName(QStringLiteral("PanelIdentite"));
    identityPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    identityPanel->setGeometry(0, 0, kIdentityWidth, h);
    // Strong focus lets focusIdentityPanel give the panel itself the focus when it has no
    // tab-focusable first child.
    identityPanel->setFocusPolicy(Qt::StrongFocus);

    const int right = kClientWidth - kIdentityWidth;
    upperToolbar = new QFrame(central);
    upperToolbar->setObjectName(QStringLiteral("BarreHaut"));
    upperToolbar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    upperToolbar->setGeometry(kIdentityWidth, 0, right, kToolbarHeight);

    middleRegion = new QFrame(central);
    middleRegion->setObjectName(QStringLiteral("PanelCentre"));
    middleRegion->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    middleRegion->setGeometry(kIdentityWidth, kToolbarHeight, right, h - 2 * kToolbarHeight);

    lowerToolbar = new QFrame(central);
    lowerToolbar->setObjectName(QStringLiteral("BarreBas"));
    lowerToolbar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    lowerToolbar->setGeometry(kIdentityWidth, h - kToolbarHeight, right, kToolbarHeight);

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
    // Each bar takes exactly eleven entries, the count that addButton spaces out across the bar;
    // the recorder entry has no handler, so its button does nothing.
    for (int i = 0; i < 11; ++i)
        upperButtons << addButton(upperToolbar, i, int(upper[i].glyph), QString::fromUtf8(upper[i].hint),
                                  upper[i].handler);
    for (int i = 0; i < 11; ++i)
        lowerButtons << addButton(lowerToolbar, i, int(lower[i].glyph), QString::fromUtf8(lower[i].hint),
                                  lower[i].handler);

    // The animated picture: four pictures at one place, only the first visible.
    for (int i = 0; i < 4; ++i) {
        auto *picture = new QLabel(middleRegion);
        picture->setObjectName(QStringLiteral("choix%1").arg(i + 1));
        picture->setPixmap(kavio::artwork::animationFrame(i));
        // Each picture is 32 by 32, 12 pixels from the middle region's right edge and 10 from its
        // top; Timer2Timer swaps which one is visible.
        picture->setGeometry(middleRegion->width() - 32 - 12, 10, 32, 32);
        picture->setVisible(i == 0);
        choix[i] = picture;
    }

    // Hidden controls.
    imprime = new QTextEdit(central);
    imprime->setObjectName(QStringLiteral("imprime"));
    imprime->setReadOnly(true);
    imprime->setAcceptRichText(true);
    imprime->setLineWrapMode(QTextEdit::NoWrap);
    QFont times(QStringLiteral("Times New Roman"));
    times.setPixelSize(12);
    imprime->setFont(times);
    imprime->hide();
    Memo1 = new QPlainTextEdit(central);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->hide();

    // Panels by index: 0 free disk space, 1 record count, 2 date, 3 clock, 4 program folder. The
    // first four are fixed at 250, 200, 100 and 100 pixels, and the last is at least 50 and takes
    // the rest. The design texts below stay until FormCreate and Timer1 replace them.
    StatusBar1 = new PanelStatusBar({250, 200, 100, 100, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(kStatusHeight);
    setStatusBar(StatusBar1);
    const QStringList design = {QStringLiteral("Espace Disque Libre :"), QStringLiteral("Nombre de Dossiers : 15000"),
                                QStringLiteral("Date : 14/12/1999"), QStringLiteral("Heure :"),
                                QStringLiteral("Répertoire :")};
    for (int i = 0; i < design.size(); ++i)
        StatusBar1->setPanelText(i, design[i]);

    Raccourci = new QMenu(this);
    Raccourci->setObjectName(QStringLiteral("Raccourci"));
    addItem(Raccourci, QStringLiteral("Consul&tation"), &TKavio::BitBtn7Click);
    addItem(Raccourci, QStringLiteral("Acuité"), &TKavio::BitBtn8Click);
    addItem(Raccourci, QStringLiteral("Prescription"), &TKavio::BitBtn10Click);
    addItem(Raccourci, QStringLiteral("Verres"), &TKavio::BitBtn9Click);
    addItem(Raccourci, QStringLiteral("Lentilles"), &TKavio::BitBtn11Click);
    addItem(Raccourci, QStringLiteral("Antécédents"), &TKavio::BitBtn12Click);
    addItem(Raccourci, QStringLiteral("Traitements"), &TKavio::BitBtn13Click);
    // The shortcut menu opens where the right click was made, mapped from the central widget to
    // screen coordinates.
    connect(central, &QWidget::customContextMenuRequested, this,
            [this, central](const QPoint &pos) { Raccourci->popup(central->mapToGlobal(pos)); });
}

// The eleven 50-pixel buttons are spread with equal gaps, gap = (bar width - 550) / 12 in integer
// division. For example, a 600-wide bar gives a gap of 4, and button i sits at x = 4 + i * 54, so
// the last one ends at 594. Object names are the bar's name plus a 1-based index, such as
// BarreHaut1.
QToolButton *TKavio::addButton(QFrame *bar, int index, int glyph, const QString &hint, void (TKavio::*handler)())
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("%1%2").arg(bar->objectName()).arg(index + 1));
    button->setToolTip(hint);
    button->setIcon(QIcon(kavio::artwork::glyph(Glyph(glyph), 40)));
    button->setIconSize(QSize(40, 40));
    button->setFocusPolicy(Qt::NoFocus);
    const int gap = (bar->width() - 11 * 50) / 12;
    button->setGeometry(gap + index * (50 + gap), (kToolbarHeight - 50) / 2, 50, 50);
    if (handler)
        connect(button, &QToolButton::clicked, this, [this, handler] { platform::guarded([&] { (this->*handler)(); }, this); });
    return button;
}

QAction *TKavio::addItem(QMenu *menu, const QString &caption, void (TKavio::*handler)(), const QKeySequence &key)
{
    // The returned action is kept by callers that change it later, such as the sound item whose
    // caption FormCreate rewrites.
    QAction *action = menu->addAction(caption);
    if (!key.isEmpty())
        action->setShortcut(key);
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { platform::guarded([&] { (this->*handler)(); }, this); });
    return action;
}

void TKavio::buildMenus()
{
    QMenuBar *bar = menuBar();
    // The bar is kept inside the window, so its height is part of the fixed size that the
    // constructor computes from menuBar()->sizeHint().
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
    // F7 to F10 are bound here as menu shortcuts and are also mapped in FormKeyDown.
    addItem(records, QStringLiteral("&Nouveau"), &TKavio::BitBtn2Click, QKeySequence(Qt::Key_F8));
    addItem(records, QStringLiteral("&Chercher"), &TKavio::SpeedButton6Click, QKeySequence(Qt::Key_F7));
    addItem(records, QStringLiteral("C&hercher par n°"), &TKavio::Chercherparn1Click);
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
    // The designed client size: the central widget plus the status bar, without the menu bar.
    return QSize(width(), centralWidget()->height() + StatusBar1->height());
}

void TKavio::FormCreate()
{
    // The steps run in order: folders hook, sound caption, further defaults, status panels,
    // settings hook, caption. m_tdOwner is set only at the end, so question() specs built before
    // then carry the owner it held earlier.
    platform::guarded(
        [this] {
            if (m_hooks.storeFolders)
                m_hooks.storeFolders(*this);
            // The sound item's caption follows whether clic.wav exists as a program file: if
            // present the item offers to turn the click off, if absent to turn it on.
            const bool sound = QFileInfo(platform::programFile(QStringLiteral("clic.wav"))).isFile();
            Activerleclicsonore1->setText(sound ? QStringLiteral("&Désactiver le clic sonore")
                                                : QStringLiteral("&Activer le clic sonore"));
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

// Builds the Yes/No task dialog spec shared by the window's questions. The caller chooses the icon
// and default button, and the dialog's parent is m_tdOwner.
platform::TaskDialogSpec TKavio::question(const QString &instruction, const QString &content, const QString &detail,
                                          platform::TaskIcon icon, int defaultButton) const
{
    platform::TaskDialogSpec spec;
    spec.title = QStringLiteral("Kavio 2012");
    spec.instruction = instruction;
    spec.content = content;
    spec.expandedText = detail;
    spec.mainIcon = icon;
    spec.footer = QStringLiteral("Kavio 2012 - dossier médical du cabinet d'ophtalmologie");
    spec.footerIcon = platform::TaskIcon::Shield;
    spec.buttons = {platform::mrYes, platform::mrNo};
    spec.defaultButton = defaultButton;
    spec.parent = m_tdOwner;
    return spec;
}

void TKavio::RefreshStatusPanels()
{
    // Both panels are recomputed on each call: free disk space at the moment, and Table1's current
    // record count.
    StatusBar1->setPanelText(0, kavio::frame::freeSpacePanel(platform::freeDiskSpace()));
    StatusBar1->setPanelText(1, kavio::frame::recordCountPanel(Table1->recordCount()));
}

void TKavio::Timer1Timer()
{
    StatusBar1->setPanelText(3, kavio::frame::clockPanel(platform::now().time()));
}

void TKavio::Timer2Timer()
{
    // The visible state of the four pictures goes to nextAnimationStep, which gives one picture to
    // hide and one to show. When it gives no step, the pictures stay as they are.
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
    // Only the four detail tables that are open are refreshed on activation; the register itself
    // is not.
    for (store::Table *t : {TableConsult, TableAcuite, TableLentille, TableVerres})
        if (t->isActive())
            t->refresh();
}

void TKavio::FormKeyDown(int key)
{
    // PageUp and PageDown go to the previous and next record; F1 opens the data-entry help; other
    // keys are ignored here.
    switch (key) {
    case Qt::Key_F1:
        Saisiedesdonnes1Click();
        break;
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
        BitBtn2Click();
        break;
    case Qt::Key_F9:
        Supprimer1Click();
        break;
    case Qt::Key_F10:
        SpeedButton9Click();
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
    // Only a Yes answer lets the window close; No or any other result keeps it open.
    return answer == platform::mrYes;
}

bool TKavio::FormClose()
{
    // Post the register row when it holds changes; a row that cannot be posted keeps the window open.
    const bool posted = platform::guarded(
        [this] {
            if (Table1->isActive())
                Table1->checkBrowseMode();
        },
        this);
    // When posting the register row fails inside guarded, the window stays open and the position
    // is not saved.
    if (!posted)
        return false;
    platform::SettingsKey key(settingsKeyName());
    // The position is written only when the settings key already exists, so a run that never
    // created it saves nothing.
    if (key.exists()) {
        key.write(QStringLiteral("Haut"), QString::number(y()), false);
        key.write(QStringLiteral("Gauche"), QString::number(x()), false);
    }
    return true;
}

void TKavio::FormShow()
{
    platform::guarded(
        [this] {
            // When the password hook exists and returns false, the saved position is not restored.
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
    // Top and left are read independently. If only Haut reads, only y moves and the window keeps
    // its x, and any error text is shown after the move.
    const kavio::frame::PositionRestore r =
        kavio::frame::readPosition(key.read(QStringLiteral("Haut")), key.read(QStringLiteral("Gauche")));
    // Each value moves its own edge; the other keeps the place the window was shown at (while the
    // window is being shown, Qt may still report its position without the frame).
    QPoint place = m_firstShow ? m_placeAtShow : pos();
    if (r.top)
        place.setY(*r.top);
    if (r.left)
        place.setX(*r.left);
    if (r.top || r.left)
        move(place);
    if (!r.error.isEmpty())
        platform::Dialogs::current().showError(r.error, this);
}

void TKavio::focusIdentityPanel()
{
    // The first control after the panel in the focus chain gets the focus only if it lies inside
    // the panel and accepts tab focus; otherwise the panel takes it.
    QWidget *first = identityPanel->nextInFocusChain();
    if (first && identityPanel->isAncestorOf(first) && first->focusPolicy() & Qt::TabFocus)
        first->setFocus(Qt::OtherFocusReason);
    else
        identityPanel->setFocus(Qt::OtherFocusReason);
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
    if (Tapropos *about = kavio::forms().apropos)
        about->exec();
}

// The calendar is created once and kept as a child tool window; each later call reselects today
// and brings it back to the front.
void TKavio::Calendrier1Click()
{
    // A year calendar: the months of the year, weeks from Monday, today marked.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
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
    platform::Launcher::openDocument(platform::programFile(QStringLiteral("aide/Generalites.htm")));
}

void TKavio::Saisiedesdonnes1Click()
{
    platform::Launcher::openDocument(platform::programFile(QStringLiteral("aide/Saisie.htm")));
}

void TKavio::BitBtn4Click()
{
    // Nothing to validate on an empty register (an edit there would make a blank row that cannot be posted).
    if (Table1->isEmpty() && !Table1->isEditing())
        return;
    Table1->edit();
    Table1->post();
    platform::Dialogs::current().showMessage(QStringLiteral("Enregistrement Validé"), this);
    focusIdentityPanel();
}

bool TKavio::event(QEvent *event)
{
    // Each time the window becomes active, the open detail tables are refreshed before the event
    // is handled as usual.
    if (event->type() == QEvent::WindowActivate)
        platform::guarded([this] { ApplicationActivate(); }, this);
    return QMainWindow::event(event);
}

bool TKavio::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees the keys typed into its controls before them, and leaves them to the control.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        QWidget *focus = focusWidget();
        // A key reaches FormKeyDown only from the focused widget of this window, or from the
        // window itself when nothing has focus. The filter sees the same press again at each
        // widget it propagates to, so this check makes it act once.
        if (w->window() == this && (w == focus || (!focus && w == this))) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            platform::guarded([this, key] { FormKeyDown(key); }, this);
        }
    }
    // The event is never consumed here, so the control still gets its key after FormKeyDown.
    return QMainWindow::eventFilter(watched, event);
}

void TKavio::setVisible(bool visible)
{
    // The position is captured only before the first show, and restorePosition uses it while that
    // show is in progress.
    if (visible && !m_shown)
        m_placeAtShow = pos();
    QMainWindow::setVisible(visible);
}

void TKavio::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // FormShow runs once, on the first show that the program itself asked for. m_firstShow is true
    // only during that call, so restorePosition knows to use m_placeAtShow.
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
    // Both steps run inside guarded, so a failure in either leaves mayClose false and the close is
    // ignored; closed() is emitted only when the close is accepted.
    platform::guarded([&] { mayClose = FormCloseQuery() && FormClose(); }, this);
    if (!mayClose) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT closed();
}
