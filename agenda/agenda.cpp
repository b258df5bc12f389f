/*
 * Main window of a one-day-per-page appointment agenda built on two tables: Table1 holds the days,
 * ordered by "Jour", and Table3 holds the absence list, ordered by "Nom". The constructor lays out
 * the toolbar, the page and the menus at fixed pixel positions, opens both tables and redraws the
 * day title whenever Table1 scrolls or changes state. Most commands go through run, which wraps
 * them in platform::guarded; navigation is passed to moves and searching to searches. A search
 * runs inside ScanScope, which swaps the page for a progress panel, blocks Table1's signals and
 * sets m_scanning, so refused() makes the other commands return early. An application-wide event
 * filter turns key presses into commands, and focus leaving the page or the absence grid writes
 * pending edits.
 */
#include "agenda.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QHeaderView>
#include <QDateEdit>
#include <QDir>
#include <QDrag>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "about.h"
#include "daypageprint.h"
#include "dbcontrols.h"
#include "pictures.h"
#include "platform/widgets/controlnames.h"
#include "platform/widgets/activation.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "platform/printing/printer.h"
#include "platform/store/textfile.h"
#include "platform/store/table.h"
#include "slots.h"

namespace agenda {

namespace {
// One alias is used for both tables until a cabinet's alias replaces it on Table1.
const QString kAgendaAlias = QStringLiteral("Agenda");
const QString kCaption = QStringLiteral("Agenda 2012");
// The first cabinet's user name is appended to this in FormCreate.
const QString kCaptionUser = QStringLiteral("Agenda 2012 - Cabinet Médical: ");

// Layout of the page, in pixels of the window's client area.
constexpr int kClientWidth = 754;
constexpr int kClientHeight = 534;
constexpr int kToolbarHeight = 41;
constexpr int kSlotWidth = 288;
constexpr int kSlotHeight = 19;
// A pitch of 22 with slots 19 high leaves a 3-pixel gap between rows.
constexpr int kPitch = 22;
// Measured inside Panel3, which begins under the toolbar.
constexpr int kFirstSlotY = 30;
constexpr int kLeftEditX = 48;
constexpr int kRightEditX = 456;
// Slots 0 to 15 fill the left column and later ones the right: slot 20 goes to right row 4, at y =
// 30 + 4 * 22 = 118.
constexpr int kLeftColumnSlots = 16;

// Both roles are set, so the same helper reddens labels (WindowText) and buttons (ButtonText).
QPalette redText(QPalette p)
{
    p.setColor(QPalette::WindowText, Qt::red);
    p.setColor(QPalette::ButtonText, Qt::red);
    return p;
}
} // namespace

// ---------------------------------------------------------------- small controls

void AbsenceLabel::mousePressEvent(QMouseEvent *event)
{
    // Only a left press starts the drag; other buttons keep the label's usual handling.
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    // The drop side recognises an absence by this MIME type, not by the payload text.
    mime->setData(QLatin1String(kAbsenceMime), QByteArray("Absence"));
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    // exec runs until the drop ends, offering only a copy.
    drag->exec(Qt::CopyAction);
}

// ---------------------------------------------------------------- scans

// Shows the progress panel in place of the page while a scan runs, and refuses the commands
// that would disturb it until the scan is over, however it ends.
class Tagenda::ScanScope {
public:
    explicit ScanScope(Tagenda *w) : m_w(w)
    {
        // -2 can never equal a computed look (always -1 or non-negative), so the first throttled
        // draw in a scan always goes through.
        m_w->m_scanning = true;
        m_w->m_gaugeLook = -2;
        // The bar is drawn at most once per frame of the screen: more would never be seen.
        const QScreen *screen = m_w->screen();
        const qreal rate = screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60.0;
        // For example 60 Hz gives 16 ms and 144 Hz gives 6 ms. A reported rate of 10 Hz would give
        // 100 ms, which is clamped to 50.
        m_w->m_gaugeFrameMs = qBound(qint64(1), qint64(1000.0 / rate), qint64(50));
        // Invalid timers make the first draw and the first message pump happen at once.
        m_w->m_gaugeDrawn.invalidate();
        m_w->m_sincePump.invalidate();
        m_w->Panel3->hide();
        // The progress panel replaces the page for the length of the scan.
        m_w->Panel4->show();
        // The page is hidden while the scan walks the days: its controls follow the table
        // again once, at the end, not at every day.
        m_wasBlocked = m_w->Table1->blockSignals(true);
    }
    // The destructor restores the window on any way out of the scope, an exception included.
    ~ScanScope() { end(); }
    void end()
    {
        // m_open makes end run only once, whether called directly or by the destructor.
        if (!m_open)
            return;
        m_open = false;
        // The earlier blocking state is put back rather than unblocking outright.
        m_w->Table1->blockSignals(m_wasBlocked);
        // Signals were blocked during the scan, so the page is filled once here from the table's
        // final record.
        m_w->reloadPage();
        m_w->Panel3->show();
        m_w->Panel4->hide();
        m_w->m_scanning = false;
        // The exact draw shows the bar's final state without the per-frame limit.
        m_w->showGauge(true);
        if (m_w->m_quitPending) {
            m_w->m_quitPending = false;
            // The close is queued so it runs after the scan's call stack has unwound. closeEvent
            // then sees m_scanning false and asks its question.
            QMetaObject::invokeMethod(
                m_w, [w = m_w] { w->close(); }, Qt::QueuedConnection);
        }
    }

private:
    Tagenda *m_w;
    bool m_open = true;
    bool m_wasBlocked = false;
};

void Tagenda::setMaximum(int maximum)
{
    // As the bar takes a new maximum: a position past it empties the bar.
    m_gaugeMaximum = qMax(1, maximum);
    // -1 stands for an empty bar; any other out-of-range value falls back to it.
    if (m_gaugeValue < -1 || m_gaugeValue > m_gaugeMaximum)
        m_gaugeValue = -1;
    // Outside a scan the bar is drawn at once; during one, letMessagesThrough draws it.
    if (!m_scanning)
        showGauge(true);
}

void Tagenda::setPosition(int position)
{
    // For example, maximum 365 and position 400 gives 365, and a negative position gives 0.
    m_gaugeValue = qBound(0, position, m_gaugeMaximum);
    if (!m_scanning)
        showGauge(true);
}

// During a scan the bar is drawn when messages are let through, and only when what it shows
// then (its percentage, its filled length) differs from what it showed and a frame of the
// screen has gone by since it was last drawn.
void Tagenda::showGauge(bool exact)
{
    if (!exact) {
        // The percentage is packed in the high 32 bits and the filled pixel length in the low
        // bits. With value 50, maximum 200 and width 260, that is (25 << 32) | 65. An empty bar is
        // -1.
        const qint64 look = m_gaugeValue < 0 ? -1
                                             : (qint64(m_gaugeValue) * 100 / m_gaugeMaximum) << 32
                                                   | (qint64(m_gaugeValue) * gauge1->width() / m_gaugeMaximum);
        // When the frame time blocks the draw, m_gaugeLook keeps its old value, so the next call
        // tries again.
        if (look == m_gaugeLook || (m_gaugeDrawn.isValid() && !m_gaugeDrawn.hasExpired(m_gaugeFrameMs)))
            return;
        m_gaugeLook = look;
        m_gaugeDrawn.start();
    }
    // The maximum is set only when it changed, which spares a repaint.
    if (gauge1->maximum() != m_gaugeMaximum)
        gauge1->setMaximum(m_gaugeMaximum);
    if (m_gaugeValue < 0)
        gauge1->reset();
    else
        gauge1->setValue(m_gaugeValue);
}

// During a scan the application's pending messages (the bar's repaint, the stop button) go
// through every few milliseconds, which keeps the window as responsive as once per day at a
// fraction of the cost.
bool Tagenda::messagesDue()
{
    // The call is due when a pump callback is installed, when no pump has happened yet in this
    // scan, or when kPumpMs have passed since the last one.
    return m_pump || !m_sincePump.isValid() || m_sincePump.hasExpired(kPumpMs);
}

void Tagenda::letMessagesThrough()
{
    // The bar is updated first so that the pump below paints it.
    showGauge(false);
    if (m_pump) {
        // An installed callback replaces processEvents and leaves the pump timer untouched.
        m_pump();
        return;
    }
    // While pending events are processed, a click on Button6 can run Button6Click in the middle of
    // the scan.
    QCoreApplication::processEvents();
    m_sincePump.start();
}

bool Tagenda::refused() const
{
    // Commands reached through processEvents during a scan check this and do nothing.
    return m_scanning;
}

// ---------------------------------------------------------------- creation

Tagenda::Tagenda(QWidget *parent)
    : QMainWindow(parent),
      Table1(new store::Table(kAgendaAlias, QStringLiteral("CALEND.DB"), this)),
      Table3(new store::Table(kAgendaAlias, QStringLiteral("absences.db"), this)),
      moves(*Table1),
      searches(*Table1, *this)
{
    platform::Dialogs::setApplicationTitle(QStringLiteral("Agenda"));
    setObjectName(QStringLiteral("agenda"));
    setWindowTitle(kCaption);
    // A fixed-size window with no maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    setFont(font);

    Table1->setIndexFieldNames(QStringLiteral("Jour"));
    Table3->setIndexFieldNames(QStringLiteral("Nom"));

    auto *client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    buildToolbar(client);
    buildPage(client);
    buildMenus();
    // The window is sized for the fixed client area plus the menu bar.
    setFixedSize(sizeHint());

    connect(Table1, &store::Table::afterScroll, this, &Tagenda::showDay);
    // Both scrolling and state changes redraw the day title.
    connect(Table1, &store::Table::stateChanged, this, &Tagenda::showDay);

    // Both tables are open while the window loads; without them the agenda cannot run.
    platform::openAtStartup(*Table1);
    platform::openAtStartup(*Table3);
    connect(qApp, &QApplication::focusChanged, this, &Tagenda::onFocusChanged);
    // The filter sees key presses for every widget, which eventFilter narrows to this window's.
    // The destructor removes it.
    qApp->installEventFilter(this);
    platform::keepMenuMnemonics(this);
    platform::nameControlsByTheirHints();
    platform::giveActivationBack();
    DBGrid1->reload();
    dayPagePrint = new DayPagePrint(this, ScrollBox,
                                    {LabelCalendrier, LabelAbsences, Label38, Recherche, DBGrid1, DateTimePicker1,
                                     DBNavigator1});
    // FormCreate runs after every control exists, because it sets the date picker and may re-point
    // Table1.
    platform::guarded([this] { FormCreate(); }, this);

    // Centres the window on the primary screen's usable area.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Tagenda::~Tagenda()
{
    qApp->removeEventFilter(this);
    // Undoes the application-wide hooks set in the constructor.
    disconnect(qApp, nullptr, this, nullptr);
}

void Tagenda::run(void (Tagenda::*handler)())
{
    // Calls the member handler on this window inside platform::guarded.
    platform::guarded([this, handler] { (this->*handler)(); }, this);
}

void Tagenda::buildToolbar(QWidget *client)
{
    auto *bar = new QFrame(client);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setGeometry(0, 0, kClientWidth, kToolbarHeight);
    bar->setFrameShape(QFrame::StyledPanel);
    // Each button takes 65 px plus a 2 px gap. The tenth button, BitBtn1, sits at x = 4 + 9 * 67 =
    // 607.
    int x = 4;
    auto button = [&](const QString &name, const QString &caption, const QString &hint, void (Tagenda::*handler)()) {
        auto *b = new QPushButton(caption, bar);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setGeometry(x, 5, 65, 30);
        x += 67;
        // A null handler means the caller connects the button itself.
        if (handler)
            connect(b, &QPushButton::clicked, this, [this, handler] { run(handler); });
        return b;
    };
    BitBtn3 = button(QStringLiteral("BitBtn3"), QStringLiteral("- 1 Jour"), QStringLiteral("recul d'un jour"),
                     &Tagenda::BitBtn3Click);
    BitBtn2 = button(QStringLiteral("BitBtn2"), QStringLiteral("+ 1 Jour"), QStringLiteral("avance d'un jour"),
                     &Tagenda::BitBtn2Click);
    // The four fixed advances are connected in the loop below.
    Button1 = button(QStringLiteral("Button1"), QStringLiteral("+ 8 jours"), QStringLiteral("avance d'une semaine"),
                     nullptr);
    Button2 = button(QStringLiteral("Button2"), QStringLiteral("+ 15 jours"), QStringLiteral("avance de 15 jours"),
                     nullptr);
    Button3 = button(QStringLiteral("Button3"), QStringLiteral("+ 1 mois"), QStringLiteral("avance d'un mois"), nullptr);
    Button4 = button(QStringLiteral("Button4"), QStringLiteral("+ 6 mois"), QStringLiteral("avance de 6 mois"), nullptr);
    BitBtn4 = button(QStringLiteral("BitBtn4"), QStringLiteral("+ ? Jours"), QStringLiteral("avance de ? jours"),
                     &Tagenda::BitBtn4Click);
    BitBtn5 = button(QStringLiteral("BitBtn5"), QStringLiteral("+ ? mois"), QStringLiteral("avance de ? mois"),
                     &Tagenda::BitBtn5Click);
    Button5 = button(QStringLiteral("Button5"), QStringLiteral("Aujourd'hui"), QStringLiteral("date du jour:F9"),
                     &Tagenda::Button5Click);
    BitBtn1 = button(QStringLiteral("BitBtn1"), QString(), QStringLiteral("Fermer l'agenda"), nullptr);
    BitBtn1->setIcon(QIcon(closePicture()));
    BitBtn1->setIconSize(QSize(24, 24));
    // Closing goes through closeEvent, which asks for confirmation.
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);

    // The "mois" buttons count 30 and 180 days.
    const int days[] = {8, 15, 30, 180};
    QPushButton *advance[] = {Button1, Button2, Button3, Button4};
    for (int i = 0; i < 4; ++i) {
        const int n = days[i];
        connect(advance[i], &QPushButton::clicked, this,
                [this, n] { platform::guarded([this, n] { AdvanceDays(n); }, this); });
    }

    Button5->setPalette(redText(Button5->palette()));
    QFont underlined = Button5->font();
    underlined.setUnderline(true);
    Button5->setFont(underlined);

    UpDown1 = new UpDown(bar);
    UpDown1->setButtonNames(QStringLiteral("UpDown1"));
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setToolTip(QStringLiteral("Choix Dossier"));
    // After ten buttons x is 674, so the control starts at 676 and ends at 716, inside the
    // 754-pixel width.
    UpDown1->setGeometry(x + 2, 8, 40, 24);
    connect(UpDown1, &UpDown::clicked, this, [this] { run(&Tagenda::UpDown1Click); });
}

void Tagenda::buildPage(QWidget *client)
{
    ScrollBox = new QWidget(client);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The page area is 534 - 41 = 493 pixels high.
    ScrollBox->setGeometry(0, kToolbarHeight, kClientWidth, kClientHeight - kToolbarHeight);

    Panel3 = new QFrame(ScrollBox);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(ScrollBox->rect());
    Panel3->setAutoFillBackground(true);
    QPalette white = Panel3->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel3->setPalette(white);

    EditJour = new QLineEdit(Panel3);
    EditJour->setObjectName(QStringLiteral("EditJour"));
    EditJour->setReadOnly(true);
    EditJour->setFrame(false);
    // The day title can be clicked but is left out of the tab chain.
    EditJour->setFocusPolicy(Qt::ClickFocus);
    QPalette face = EditJour->palette();
    // The base takes the button colour, so the read-only title looks like the panel's face.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    EditJour->setPalette(face);
    QFont bold = EditJour->font();
    bold.setBold(true);
    bold.setPixelSize(14);
    EditJour->setFont(bold);
    EditJour->setGeometry(8, 4, 330, 20);

    LabelCalendrier = new QLabel(QStringLiteral("Calendrier:"), Panel3);
    LabelCalendrier->setObjectName(QStringLiteral("Label35"));
    LabelCalendrier->setPalette(redText(LabelCalendrier->palette()));
    LabelCalendrier->setGeometry(560, 6, 60, 16);
    DateTimePicker1 = new QDateEdit(Panel3);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateTimePicker1->setGeometry(624, 3, 120, 21);
    // The calendar popup's Hide event reaches eventFilter, which calls DateTimePicker1CloseUp.
    DateTimePicker1->calendarWidget()->installEventFilter(this);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] {
        // Dates set by the program do not move the page.
        if (!m_settingPicker)
            run(&Tagenda::DateTimePicker1Change);
    });

    const QStringList &fields = SlotFields();
    for (int i = 0; i < kSlotCount; ++i) {
        const bool left = i < kLeftColumnSlots;
        const int row = left ? i : i - kLeftColumnSlots;
        const int y = kFirstSlotY + row * kPitch;
        auto *label = new QLabel(fields[i], Panel3);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each hour label ends 4 px left of its slot and is 40 px wide.
        label->setGeometry((left ? kLeftEditX : kRightEditX) - 44, y, 40, kSlotHeight);
        auto *edit = new DbEdit(Table1, fields[i], Panel3);
        // Slot 0 is named "Edith" and slot i is named "Edith" plus i + 1, e.g. "Edith5" for slot
        // 4.
        edit->setObjectName(i == 0 ? QStringLiteral("Edith") : QStringLiteral("Edith%1").arg(i + 1));
        edit->setGeometry(left ? kLeftEditX : kRightEditX, y, kSlotWidth, kSlotHeight);
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaxLength(100);
        // Every slot except the lunch line takes a dropped absence.
        edit->setAcceptsAbsence(i != kLunchSlot);
        connect(edit, &DbEdit::absenceDropped, this,
                [this](DbEdit *target) { platform::guarded([this, target] { EdithDragDrop(target); }, this); });
        if (i == kLunchSlot) {
            // The lunch break line.
            edit->setEnabled(false);
            QPalette red = edit->palette();
            // Red in all three colour groups keeps the disabled line red whatever the window's
            // state.
            red.setColor(QPalette::Disabled, QPalette::Base, Qt::red);
            red.setColor(QPalette::Active, QPalette::Base, Qt::red);
            red.setColor(QPalette::Inactive, QPalette::Base, Qt::red);
            edit->setPalette(red);
            label->hide();
        }
        label->setBuddy(edit); // the slot's name for assistive technology
        slotEdits << edit;
        hourLabels << label;
    }
    setTabOrder(slotEdits[0], slotEdits[1]);

    auto *decoration = new QLabel(Panel3);
    decoration->setObjectName(QStringLiteral("Image1"));
    // The picture fills the gap between the columns: x = 48 + 288 + 6 = 342, width 456 - 48 - 48 -
    // 288 - 8 = 64, height 16 * 22 = 352.
    decoration->setGeometry(kLeftEditX + kSlotWidth + 6, kFirstSlotY, kRightEditX - 48 - kLeftEditX - kSlotWidth - 8,
                            kLeftColumnSlots * kPitch);
    decoration->setPixmap(pageDecoration(decoration->size()));

    auto *notesLabel = new QLabel(QStringLiteral("Notes"), Panel3);
    notesLabel->setGeometry(8, kFirstSlotY + kLeftColumnSlots * kPitch + 2, 40, 14);
    MemoNotes = new platform::DbMemo(Table1, QStringLiteral("Notes"), Panel3);
    MemoNotes->setInsertsWhenEmpty(false);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    // The notes start at y = 384 and take the rest of the page less 4 px: 493 - 384 - 4 = 105.
    MemoNotes->setGeometry(kLeftEditX, kFirstSlotY + kLeftColumnSlots * kPitch + 2, kSlotWidth,
                           Panel3->height() - (kFirstSlotY + kLeftColumnSlots * kPitch + 2) - 4);

    // The absence row sits one pitch below the left column, at y = 30 + 17 * 22 = 404.
    const int absencesY = kFirstSlotY + 17 * kPitch;
    Label38 = new AbsenceLabel(QStringLiteral("Absence"), Panel3);
    Label38->setObjectName(QStringLiteral("Label38"));
    Label38->setPalette(redText(Label38->palette()));
    QFont underlined = Label38->font();
    underlined.setUnderline(true);
    underlined.setBold(true);
    Label38->setFont(underlined);
    Label38->setCursor(Qt::OpenHandCursor);
    Label38->setGeometry(kRightEditX - 60, absencesY + 6, 52, 16);

    LabelAbsences = new QLabel(QStringLiteral("Absences non justifiées"), Panel3);
    LabelAbsences->setObjectName(QStringLiteral("Label37"));
    LabelAbsences->setPalette(redText(LabelAbsences->palette()));
    LabelAbsences->setGeometry(kRightEditX, absencesY + 4, 124, 16);
    Recherche = new QLineEdit(Panel3);
    Recherche->setObjectName(QStringLiteral("Recherche"));
    QPalette blue = Recherche->palette();
    blue.setColor(QPalette::Text, Qt::blue);
    Recherche->setPalette(blue);
    Recherche->setGeometry(kRightEditX + 128, absencesY + 2, 74, 20);
    connect(Recherche, &QLineEdit::textChanged, this, [this] { run(&Tagenda::RechercheChange); });
    DBNavigator1 = new platform::DbNavigator(Table3, Panel3);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setGeometry(kRightEditX + 206, absencesY + 2, 80, 20);
    DBGrid1 = new DbGrid(Table3,
                         {{QStringLiteral("Nom"), QStringLiteral("Nom"), 100, Qt::AlignLeft | Qt::AlignVCenter},
                          {QStringLiteral("Absences"), QStringLiteral("Absences"), 60, Qt::AlignCenter}},
                         Panel3);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: red; color: white; padding: 0px; }"));
    DBGrid1->horizontalHeader()->setFixedHeight(18);
    // The grid starts at y = 430 and is 493 - 404 - 30 = 59 pixels high.
    DBGrid1->setGeometry(kRightEditX, absencesY + 26, kSlotWidth, Panel3->height() - absencesY - 30);
    connect(DBGrid1, &DbGrid::doubleClicked, this, [this] { run(&Tagenda::DBGrid1DblClick); });
    // Refreshing through the navigator reloads the grid's rows.
    connect(DBNavigator1, &platform::DbNavigator::refreshed, DBGrid1, &DbGrid::reload);

    Panel4 = new QFrame(ScrollBox);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    // Centred horizontally at x = (754 - 377) / 2 = 188.
    Panel4->setGeometry((kClientWidth - 377) / 2, 150, 377, 113);
    Panel4->setFrameShape(QFrame::Panel);
    Panel4->setFrameShadow(QFrame::Raised);
    auto *background = new QLabel(Panel4);
    background->setGeometry(Panel4->rect());
    background->setPixmap(progressBackground(Panel4->size()));
    gauge1 = new QProgressBar(Panel4);
    gauge1->setObjectName(QStringLiteral("gauge1"));
    gauge1->setGeometry(16, 24, 260, 22);
    // showGauge replaces this range with the scan's own maximum.
    gauge1->setRange(0, 100);
    gauge1->setValue(0);
    Button6 = new QPushButton(QStringLiteral("&Arrêter"), Panel4);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button6->setGeometry(140, 68, 90, 28);
    // Only armStopButton enables the stop button.
    Button6->setEnabled(false);
    connect(Button6, &QPushButton::clicked, this, [this] { run(&Tagenda::Button6Click); });
    Panel4->hide();
}

void Tagenda::buildMenus()
{
    auto add = [this](QMenu *menu, const QString &name, const QString &text, void (Tagenda::*handler)()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        if (handler)
            connect(a, &QAction::triggered, this, [this, handler] { run(handler); });
        return a;
    };
    QMenu *main = menuBar()->addMenu(QStringLiteral("&Menu Principal"));
    Apropos1 = add(main, QStringLiteral("Apropos1"), QStringLiteral("&A propos de ..."), &Tagenda::Apropos1Click);
    main->addSeparator();
    // The menu items share the toolbar's handlers.
    MoinsUnJour1 = add(main, QStringLiteral("N1jour1"), QStringLiteral("-  1 &jour"), &Tagenda::BitBtn3Click);
    PlusUnJour1 = add(main, QStringLiteral("N1jour2"), QStringLiteral("+ 1 j&our"), &Tagenda::BitBtn2Click);
    PlusHuitJours1 = add(main, QStringLiteral("N8jours1"), QStringLiteral("+ 8 jo&urs"), nullptr);
    PlusQuinzeJours1 = add(main, QStringLiteral("N15jours1"), QStringLiteral("+ 15 jou&rs"), nullptr);
    PlusUnMois1 = add(main, QStringLiteral("N1mois1"), QStringLiteral("+ 1 &mois"), nullptr);
    PlusSixMois1 = add(main, QStringLiteral("N6mois1"), QStringLiteral("+ 6 moi&s"), nullptr);
    main->addSeparator();
    PlusNJours1 = add(main, QStringLiteral("jours1"), QStringLiteral("+ &? jours"), &Tagenda::BitBtn4Click);
    PlusNMois1 = add(main, QStringLiteral("mois1"), QStringLiteral("+ ? mois"), &Tagenda::BitBtn5Click);
    main->addSeparator();
    ConfigurationImprimante1 =
        add(main, QStringLiteral("ConfigurationImprimante1"), QStringLiteral("&Configuration Imprimante"),
            &Tagenda::ConfigurationImprimante1Click);
    Imprimer1 = add(main, QStringLiteral("Imprimer1"), QStringLiteral("&Imprimer"), &Tagenda::Imprimer1Click);
    Prvisualiser1 =
        add(main, QStringLiteral("Prvisualiser1"), QStringLiteral("&Prévisualiser"), &Tagenda::Prvisualiser1Click);
    main->addSeparator();
    Fermer1 = add(main, QStringLiteral("Fermer1"), QStringLiteral("&Fermer"), nullptr);
    Fermer1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(Fermer1, &QAction::triggered, this, &QWidget::close);

    // The same day counts as the toolbar's advance buttons.
    const int days[] = {8, 15, 30, 180};
    QAction *advance[] = {PlusHuitJours1, PlusQuinzeJours1, PlusUnMois1, PlusSixMois1};
    for (int i = 0; i < 4; ++i) {
        const int n = days[i];
        connect(advance[i], &QAction::triggered, this,
                [this, n] { platform::guarded([this, n] { AdvanceDays(n); }, this); });
    }

    QMenu *search = menuBar()->addMenu(QStringLiteral("&Recherche"));
    edition = add(search, QStringLiteral("edition"), QStringLiteral("D&ate (jj/mm/aa)"), &Tagenda::editionClick);
    Rechercheenarrire1 = add(search, QStringLiteral("Rechercheenarrire1"),
                             QStringLiteral("&Dernier RV <F4> - Précédent= <F2>"), &Tagenda::Rechercheenarrire1Click);
    Rechercheenavant1 = add(search, QStringLiteral("Rechercheenavant1"),
                            QStringLiteral("&Prochain RV <F5> - Suivant = <F3>"), &Tagenda::Rechercheenavant1Click);
    ProchainRVLibre1 = add(search, QStringLiteral("ProchainRVLibre1"), QStringLiteral("Prochain RV &Libre <F6>"),
                           &Tagenda::ProchainRVLibre1Click);

    QMenu *params = menuBar()->addMenu(QStringLiteral("&Paramètres"));
    Choixdalias1 = add(params, QStringLiteral("Choixdalias1"), QStringLiteral("&Choix d'alias"),
                       &Tagenda::Choixdalias1Click);
    Sauvegarder1 = add(params, QStringLiteral("Sauvegarder1"), QStringLiteral("&Sauvegarder"),
                       &Tagenda::Sauvegarder1Click);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&?"));
    Aide1 = add(help, QStringLiteral("Aide1"), QStringLiteral("&Aide"), &Tagenda::Aide1Click);
    // Notice1 has no handler and only shows the text.
    Notice1 = add(help, QStringLiteral("Notice1"), QStringLiteral("Agenda 4.0 - un jour par page"), nullptr);
}

void Tagenda::FormCreate()
{
    settings.setDefaults(platform::programFolder());
    // Defaults are set first. When load returns true, Table1 is moved to cabinet 1's alias.
    if (settings.load(platform::programFolder()))
        switchCabinetTable(1);
    // The title uses cabinet 1's user even when loading failed, so the defaults apply.
    setWindowTitle(kCaptionUser + settings.cabinets[0].user);
    m_settingPicker = true;
    DateTimePicker1->setDate(platform::today());
    m_settingPicker = false;
}

// ---------------------------------------------------------------- the page

void Tagenda::showDay()
{
    // The title is empty while Table1 is closed.
    EditJour->setText(Table1->isActive() ? dayTitle(Table1->asDate(QStringLiteral("Jour"))) : QString());
}

// Used after a scan, when blocked signals kept the controls from following the table.
void Tagenda::reloadPage()
{
    showDay();
    for (DbEdit *e : slotEdits)
        e->reload();
    MemoNotes->reload();
}

void Tagenda::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show schedules ApplicationActivate. The queued call runs once the window is
    // on screen.
    if (!m_activated) {
        m_activated = true;
        QMetaObject::invokeMethod(this, [this] { run(&Tagenda::ApplicationActivate); }, Qt::QueuedConnection);
    }
}

void Tagenda::ApplicationActivate()
{
    const QDate today = platform::today();
    moves.reread();
    // On a Sunday the slots become read-only, the page goes to the next day and a warning is
    // shown.
    if (today.dayOfWeek() != Qt::Sunday) {
        moves.gotoDay(today);
        return;
    }
    m_sundayLock = true;
    for (DbEdit *e : slotEdits)
        e->setReadOnly(true);
    moves.gotoDay(today.addDays(1));
    platform::Dialogs::current().showMessage(
        QStringLiteral("Attention ! Vous ne pouvez pas modifier l'Agenda un Dimanche !!"), this);
}

void Tagenda::Button5Click()
{
    if (refused())
        return;
    moves.todayStep(platform::today());
}

void Tagenda::BitBtn3Click()
{
    if (refused())
        return;
    moves.oneDayBack();
}

void Tagenda::BitBtn2Click()
{
    if (refused())
        return;
    moves.oneDayForward();
}

void Tagenda::AdvanceDays(int n)
{
    if (refused())
        return;
    moves.advanceDays(n);
}

// Asks for a number of units and advances by that many times the unit's days.
void Tagenda::advanceByTypedNumber(const QString &caption, int daysPerUnit)
{
    QString answer;
    platform::Dialogs::current().inputQuery(caption, QStringLiteral("Tapez un nombre"), &answer, this);
    moves.advanceTyped(answer, daysPerUnit);
}

void Tagenda::BitBtn4Click()
{
    if (refused())
        return;
    advanceByTypedNumber(QStringLiteral("Nombre de jours:"), 1);
}

void Tagenda::BitBtn5Click()
{
    if (refused())
        return;
    // A month counts as 30 days here.
    advanceByTypedNumber(QStringLiteral("Nombre de mois:"), 30);
}

void Tagenda::editionClick()
{
    if (refused())
        return;
    QString answer;
    platform::Dialogs::current().inputQuery(QStringLiteral("Recherche"), QStringLiteral("Rechercher en avant:"),
                                            &answer, this);
    // The lowered answer is kept in searches.searchText, and that text is what gotoTypedDate reads
    // as the date.
    searches.searchText = lowerAZ(answer);
    moves.gotoTypedDate(searches.searchText, platform::today());
}

void Tagenda::DateTimePicker1Change()
{
    if (refused())
        return;
    moves.gotoNearest(DateTimePicker1->date());
}

void Tagenda::DateTimePicker1CloseUp()
{
    // After the popup closes the picker shows today again. The flag stops this from moving the
    // page, which keeps the chosen day.
    m_settingPicker = true;
    DateTimePicker1->setDate(platform::today());
    m_settingPicker = false;
}

void Tagenda::EdithChange()
{
    // Leaving a slot or the notes saves the day, which then stays in edit mode.
    if (!Table1->isActive() || Table1->isEmpty())
        return;
    Table1->edit();
    Table1->post();
    Table1->edit();
}

void Tagenda::EdithDragDrop(DbEdit *target)
{
    // Refuses the lunch line and an open but empty day table.
    if (!target || !target->acceptsAbsence() || (Table1->isActive() && Table1->isEmpty()))
        return;
    if (!platform::editAsShown(Table1, target->fieldName())) {
        platform::tellChangedElsewhere(this); // the slot shows what the other workstation wrote
        return;
    }
    // The slot keeps its shown text, followed by " Absent(e)".
    Table1->setValue(target->fieldName(), target->text() + QStringLiteral(" Absent(e)"));
    Table1->post();
    Recherche->setFocus();
}

void Tagenda::onFocusChanged(QWidget *old, QWidget *now)
{
    // Only focus moves within this window count; moves into or out of dialogs are ignored.
    if (!old || !now || now->window() != this || old->window() != this)
        return;
    // The keyboard set aside while the page's picture is taken is not leaving the page.
    if (dayPagePrint && (now == dayPagePrint->focusParking() || old == dayPagePrint->focusParking()))
        return;
    // Focus may leave a child of the notes control as well as the control itself.
    const bool fromPage = qobject_cast<DbEdit *>(old) || old == MemoNotes || MemoNotes->isAncestorOf(old);
    if (fromPage && now != old)
        run(&Tagenda::EdithChange);
    // Leaving the grid or one of its children for a widget outside it closes the grid's edit.
    if ((old == DBGrid1 || DBGrid1->isAncestorOf(old)) && now != DBGrid1 && !DBGrid1->isAncestorOf(now))
        run(&Tagenda::DBGrid1Exit);
}

// ---------------------------------------------------------------- absences

void Tagenda::RechercheChange()
{
    const QString text = Recherche->text();
    // Clearing the box leaves the current row unchanged.
    if (text.isEmpty())
        return;
    Table3->refresh();
    // The index is set again after the refresh so findNearest matches on "Nom".
    Table3->setIndexFieldNames(QStringLiteral("Nom"));
    Table3->findNearest({text});
}

void Tagenda::DBGrid1Exit()
{
    if (!Table3->isActive())
        return;
    // The grid drops a new row nobody typed into.
    if (Table3->state() == store::Table::State::Insert && !Table3->isModified())
        Table3->cancel();
    if (Table3->isEmpty())
        return;
    // Same edit, post, edit pattern as EdithChange, which leaves the row in edit mode.
    Table3->edit();
    Table3->post();
    Table3->edit();
}

void Tagenda::DBGrid1DblClick()
{
    Table3->edit();
    Table3->last();
    // The new row goes after the last one. DBGrid1Exit drops it if nothing was typed.
    Table3->insert();
}

// ---------------------------------------------------------------- cabinets and settings

void Tagenda::switchCabinetTable(int k)
{
    // What was typed on the page is written before the table is re-pointed.
    if (Table1->isActive())
        Table1->checkBrowseMode();
    Table1->close();
    // m_cabinet stays 0 until open returns, so a failed open leaves no cabinet selected. k is
    // 1-based and indexes cabinets[k - 1].
    m_cabinet = 0;
    Table1->setAliasName(settings.cabinets[k - 1].alias);
    Table1->open();
    m_cabinet = k;
}

void Tagenda::switchCabinet(int k)
{
    // For k = 2 the title reads "Agenda 2012 - Cabinet Médical N°2: ", then the user, " - Alias :"
    // and the alias.
    setWindowTitle(QStringLiteral("Agenda 2012 - Cabinet Médical N°%1: ").arg(k) + settings.cabinets[k - 1].user
                   + QStringLiteral(" - Alias :") + settings.cabinets[k - 1].alias);
    switchCabinetTable(k);
}

void Tagenda::UpDown1Click()
{
    if (refused()) {
        // During a scan the control is set back to the current cabinet's 0-based position.
        UpDown1->setPosition(m_cabinet > 0 ? m_cabinet - 1 : 0);
        return;
    }
    // The control's position is 0-based, while cabinets count from 1.
    switchCabinet(UpDown1->position() + 1);
}

void Tagenda::Choixdalias1Click()
{
    if (refused())
        return;
    platform::Dialogs &dialogs = platform::Dialogs::current();
    // The answers are written straight into settings, and the window switches to each cabinet in
    // turn, ending on cabinet 3. Settings are saved once after the loop.
    for (int k = 1; k <= 3; ++k) {
        Cabinet &c = settings.cabinets[k - 1];
        dialogs.inputQuery(QStringLiteral("Choix d'alias N°%1").arg(k), QString(), &c.alias, this);
        dialogs.inputQuery(QStringLiteral("Nom de l'utilisateur N°%1").arg(k), QString(), &c.user, this);
        switchCabinet(k);
    }
    settings.save();
}

void Tagenda::Sauvegarder1Click()
{
    settings.save();
}

void Tagenda::Aide1Click()
{
    const QString file = settings.helpFile();
    // The agenda folder's help first, else the page that comes with the program.
    QString page = platform::Launcher::helpPage(file);
    // An empty page means the help was not found.
    if (page.isEmpty())
        page = platform::Launcher::helpPage(platform::programFile(QStringLiteral("aide/agenda.hlp")));
    if (page.isEmpty()) {
        platform::Dialogs::current().showError(
            QStringLiteral("Impossible d'ouvrir le fichier d'aide %1.").arg(QDir::toNativeSeparators(file)), this);
        return;
    }
    platform::Launcher::openHelp(page, QString());
}

void Tagenda::ConfigurationImprimante1Click()
{
    platform::Printer::instance().setup(this);
}

void Tagenda::Apropos1Click()
{
    TAboutBox::showModal(this);
}

// ---------------------------------------------------------------- keys

bool Tagenda::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DateTimePicker1->calendarWidget() && event->type() == QEvent::Hide) {
        DateTimePicker1CloseUp();
        // Returning false lets the popup hide as usual.
        return false;
    }
    // Only key presses on widgets are handled.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // Keys typed in other windows, such as dialogs, are left alone.
    if (widget->window() != this)
        return false;
    // A key the focused control leaves travels on to its parents: the window sees it once.
    if (!m_keyPresses.isNew(watched, event))
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Guarded here, so FormKeyDown calls the handlers directly rather than through run.
    platform::guarded([this, key] { FormKeyDown(key); }, this);
    // The page keys move the page by a day; the date picker does not move by its own step too.
    if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown)
        && (widget == DateTimePicker1 || DateTimePicker1->isAncestorOf(widget)))
        return true;
    return false; // the focused control still gets the key
}

void Tagenda::FormKeyDown(int key)
{
    // F4 and F5 start a new search and ask for the text, F2 and F3 continue the last one, F6 looks
    // for a free slot, F9 goes to today and the page keys move one day.
    switch (key) {
    case Qt::Key_Escape:
        return;
    case Qt::Key_F4:
        Rechercheenarrire1Click();
        return;
    case Qt::Key_F5:
        Rechercheenavant1Click();
        return;
    case Qt::Key_F6:
        ProchainRVLibre1Click();
        return;
    case Qt::Key_F9:
        Button5Click();
        return;
    case Qt::Key_PageUp:
        BitBtn3Click();
        return;
    case Qt::Key_PageDown:
        BitBtn2Click();
        return;
    case Qt::Key_F3:
        ContinueSearchForward();
        return;
    case Qt::Key_F2:
        ContinueSearchBackward();
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------- searches

void Tagenda::endScan(const ScanResult &result, bool ownsStopButton, bool resetGauge)
{
    // When nothing was found, the stop button is disabled if this scan armed it, and the search
    // position is reset if asked.
    if (!result.found()) {
        if (ownsStopButton)
            Button6->setEnabled(false);
        if (resetGauge)
            searches.resetPosition();
    }
    platform::Dialogs::current().showMessage(result.message, this);
    if (!result.found())
        moves.todayStep(platform::today());
}

// A scan that the stop button can end: the button is armed and the bar starts from nothing.
void Tagenda::armStopButton()
{
    // The stop flag is cleared before the scan, so an earlier stop does not end this one.
    searches.stopSearch = 0;
    searches.resetPosition();
    Button6->setEnabled(true);
}

// Asks for the text the searches look for; false when none was given.
bool Tagenda::askSearchText(const QString &prompt)
{
    QString answer;
    platform::Dialogs::current().inputQuery(QStringLiteral("Recherche"), prompt, &answer, this);
    searches.searchText = lowerAZ(answer);
    // An empty answer cancels the search.
    return !searches.searchText.isEmpty();
}

// Runs one scan with the progress panel in place of the page, then tells what it found. A scan
// that the stop button can end gives the button the focus while it runs.
void Tagenda::runScan(ScanResult (AgendaSearches::*scan)(), bool stoppable, bool resetGauge)
{
    ScanResult result;
    {
        ScanScope scope(this);
        if (stoppable)
            Button6->setFocus();
        result = (searches.*scan)();
    }
    endScan(result, stoppable, resetGauge);
}

void Tagenda::Rechercheenavant1Click()
{
    if (refused())
        return;
    armStopButton();
    if (!askSearchText(QStringLiteral("Prochain RV <F3>:")))
        return;
    // Pending edits on the page are written before a forward search; the backward one does not do
    // this.
    Table1->checkBrowseMode();
    runScan(&AgendaSearches::forward, true, false);
}

void Tagenda::Rechercheenarrire1Click()
{
    if (refused())
        return;
    armStopButton();
    if (!askSearchText(QStringLiteral("Dernier RV <F2>:")))
        return;
    // A failed backward search resets the position, a forward one does not.
    runScan(&AgendaSearches::backward, true, true);
}

void Tagenda::ContinueSearchForward()
{
    if (refused())
        return;
    // Continuing reuses the last search text without asking, and the stop button stays as it was.
    runScan(&AgendaSearches::continueForward, false, false);
}

void Tagenda::ContinueSearchBackward()
{
    if (refused())
        return;
    runScan(&AgendaSearches::continueBackward, false, false);
}

void Tagenda::ProchainRVLibre1Click()
{
    if (refused())
        return;
    armStopButton();
    runScan(&AgendaSearches::nextFree, true, false);
}

void Tagenda::Button6Click()
{
    // Reached during a scan through the pump in letMessagesThrough.
    searches.stopSearch = 1;
}

// ---------------------------------------------------------------- quitting

void Tagenda::closeEvent(QCloseEvent *event)
{
    // The event is ignored first, so every early return keeps the window open.
    event->ignore();
    if (m_scanning) {
        // The question comes when the scan is over.
        m_quitPending = true;
        return;
    }
    const int answer = platform::Dialogs::current().messageDlg(
        QStringLiteral("Voulez-vous quitter l'Agenda ?"), platform::MsgType::Confirmation,
        {platform::mrOk, platform::mrCancel}, platform::mrOk, this);
    if (answer != platform::mrOk)
        return;
    // What was typed on the page or in the list is written before the tables close.
    const bool saved = platform::guarded(
        [this] {
            if (Table1->isActive())
                Table1->checkBrowseMode();
            if (Table3->isActive())
                Table3->checkBrowseMode();
        },
        this);
    // If writing failed, the window and both tables stay open.
    if (!saved)
        return;
    Table1->close();
    Table3->close();
    // The tables are closed before the window accepts the close.
    event->accept();
}

// ---------------------------------------------------------------- print and preview

void Tagenda::Imprimer1Click()
{
    dayPagePrint->print();
}

void Tagenda::Prvisualiser1Click()
{
    dayPagePrint->preview();
}

} // namespace agenda
