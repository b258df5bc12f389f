/*
 * Builds the statistics window and runs its commands. The constructor makes the engine and both
 * tables read-only, builds the toolbar and menus, and opens the tables. Each chart command then
 * walks one table through a RecordScan, feeds a counter per row and hands the counts to the chart.
 * During a walk, m_walk calls letMessagesThrough before each row, so clicks and close requests are
 * handled mid-walk. For that reason every command first checks walking(), and a close asked
 * mid-walk stops the walk and is replayed once the walk ends. Printing renders the chart at the
 * printer's pixel size.
 */
#include "stat.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/widgets/activation.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/hourglass.h"
#include "platform/printing/printer.h"
#include "platform/store/engine.h"
#include "platform/store/scan.h"
#include "platform/store/table.h"

namespace statistics {

namespace {

const QString kAlias = QStringLiteral("Kavio");
constexpr int kWidth = 728;
constexpr int kHeight = 578;
constexpr int kToolbarHeight = 29;
constexpr int kRowsPerClock = 16;
constexpr double kPrintMargin = 0.15; // of the page, on each side

} // namespace

// m_walk gets its pump here, so every walk lets the window's events through by way of
// letMessagesThrough. The engine is made read-only before either table is created.
TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent), m_walk([this] { letMessagesThrough(); })
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Satistiques"));
    platform::giveActivationBack();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    setFont(font);

    // The program only reads: its connection refuses every write.
    store::Engine::instance().setReadOnly(true);
    Table1 = new store::Table(kAlias, QStringLiteral("Donnees.DB"), this);
    Table2 = new store::Table(kAlias, QStringLiteral("Ante.db"), this);
    Table1->setReadOnly(true);
    Table2->setReadOnly(true);

    Chart1 = new PainterChart(this);
    buildToolbar();
    buildMenus();
    resize(kWidth, kHeight);

    // Both tables are open while the window loads; without them the program cannot run.
    platform::openAtStartup(*Table1);
    platform::openAtStartup(*Table2);
    // FormCreate runs only after both tables are open, through the same guard every command uses.
    platform::guarded([this] { FormCreate(); }, this);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    move(0, 0);
}

// Every toolbar button and menu item reaches its handler through here, so each one runs inside
// platform::guarded with the window passed along, as FormCreate does.
void TForm1::run(void (TForm1::*handler)())
{
    platform::guarded([this, handler] { (this->*handler)(); }, this);
}

void TForm1::buildToolbar()
{
    auto *client = new QWidget(this);
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ToolBar1 = new QFrame(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFrameShape(QFrame::StyledPanel);
    ToolBar1->setFixedHeight(kToolbarHeight);
    column->addWidget(ToolBar1);
    column->addWidget(Chart1, 1);
    setCentralWidget(client);

    // Buttons are 75 pixels wide and placed left to right from x = 2: Age at 2, Opht. at 77,
    // Génér. at 152, Traitements at 227 and Quitter at 302. That leaves x at 377 and puts Panel1
    // at 381.
    int x = 2;
    auto button = [&](const char *name, const QString &caption, void (TForm1::*handler)()) {
        auto *b = new QPushButton(caption, ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 2, 75, 25);
        x += 75;
        connect(b, &QPushButton::clicked, this, [this, handler] { run(handler); });
        return b;
    };
    Button1 = button("Button1", QStringLiteral("&Age"), &TForm1::Button1Click);
    Button2 = button("Button2", QStringLiteral("Patho. &Opht."), &TForm1::Button2Click);
    Button4 = button("Button4", QStringLiteral("Patho. &Génér."), &TForm1::Button4Click);
    Button3 = button("Button3", QStringLiteral("&Traitements"), &TForm1::Button3Click);
    Button5 = button("Button5", QStringLiteral("&Quitter"), &TForm1::Quitter1Click);
    Panel1 = new QLabel(QStringLiteral("Recherche en cours...."), ToolBar1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setGeometry(x + 4, 2, 185, 25);
    // Panel1 stays hidden until walk shows it.
    Panel1->hide();
}

void TForm1::buildMenus()
{
    QMenu *statistiques = menuBar()->addMenu(QStringLiteral("&Statistiques"));
    statistiques->setObjectName(QStringLiteral("Statistiques1"));
    auto item = [&](QMenu *menu, const char *name, const QString &caption, void (TForm1::*handler)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        // A null handler leaves the item unconnected, as with the about item below.
        if (handler)
            connect(a, &QAction::triggered, this, [this, handler] { run(handler); });
        return a;
    };
    // The menu has no item for the general pathologies, which only Button4 reaches. Imprimer runs
    // Ages1Click, the print handler.
    Ages1 = item(statistiques, "Ages1", QStringLiteral("&Ages"), &TForm1::Button1Click);
    PathologiesOphtalmo1 =
        item(statistiques, "PathologiesOphtalmo1", QStringLiteral("&Pathologies Ophtalmo."), &TForm1::Button2Click);
    Traitements1 = item(statistiques, "Traitements1", QStringLiteral("&Traitements"), &TForm1::Button3Click);
    statistiques->addSeparator();
    Imprimer1 = item(statistiques, "Imprimer1", QStringLiteral("&Imprimer"), &TForm1::Ages1Click);
    statistiques->addSeparator();
    Quitter1 = item(statistiques, "Quitter1", QStringLiteral("&Quitter"), &TForm1::Quitter1Click);
    QMenu *about = menuBar()->addMenu(QStringLiteral("A &propos"));
    about->setObjectName(QStringLiteral("Apropos1"));
    Apropos2 = item(about, "Apropos2", QStringLiteral("Statistiques Kavio"), nullptr);
}

// ---------------------------------------------------------------- walks

// Once per row: the application's pending messages go through every few milliseconds, which
// keeps the window as responsive as once per row at a fraction of the cost.
void TForm1::letMessagesThrough()
{
    // A pump set through setEventPump runs on every row, and the clock is not used.
    if (m_pump) {
        m_pump();
        return;
    }
    // The clock is read every few rows only: rows take well under a microsecond each.
    if (m_sincePump.isValid() && ++m_rowsSinceClock < kRowsPerClock)
        return;
    // The first row of a walk always pumps, because walk invalidates the timer. After that the
    // clock is read once every 16 rows: the counter climbs from 1 to 15 on the rows in between,
    // and the 16th row resets it. Events are then processed only if kPumpMs milliseconds have
    // passed since the last pump.
    m_rowsSinceClock = 0;
    if (!m_sincePump.isValid() || m_sincePump.hasExpired(kPumpMs)) {
        QCoreApplication::processEvents();
        m_sincePump.start();
    }
}

void TForm1::setCommandsEnabled(bool enabled)
{
    // Button5 and Quitter1 stay enabled, so the window can be closed mid-walk; closeEvent turns
    // that into a stop.
    for (QPushButton *b : {Button1, Button2, Button4, Button3})
        b->setEnabled(enabled);
    for (QAction *a : {Ages1, PathologiesOphtalmo1, Traitements1, Imprimer1})
        a->setEnabled(enabled);
}

bool TForm1::walk(store::RecordScan &rows, const std::function<void()> &countRow)
{
    // The chart is cleared first, so a walk that is stopped leaves an empty chart. Invalidating
    // the timer makes the first row pump at once, which lets Panel1 appear.
    chart().clear();
    Panel1->show();
    m_sincePump.invalidate();
    setCommandsEnabled(false);
    // Restore runs on every way out: normal end, stop or exception. It hides the panel and
    // re-enables the commands. If a close came during the walk, it queues the close so that it
    // runs from the event loop once the handler has returned.
    struct Restore {
        TForm1 *w;
        ~Restore()
        {
            w->Panel1->hide();
            w->setCommandsEnabled(true);
            if (w->m_closeAfterWalk)
                QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
        }
    } restore{this};
    platform::Hourglass hourglass;
    return m_walk.run(rows, countRow);
}

void TForm1::showBars(const QString &title, const QList<BarDef> &bars, const QVector<int> &counts)
{
    chart().setTitle(title);
    // The cleared chart is painted at once with its new title, before any bar is added.
    Chart1->repaint();
    // counts[i] must exist for each bar. Both counters are sized from the same bar lists that are
    // passed here.
    for (int i = 0; i < bars.size(); ++i)
        chart().addBar(bars[i].label, counts[i], bars[i].colour);
}

// ---------------------------------------------------------------- commands

void TForm1::Button1Click()
{
    // Refused while a walk runs, since a click can arrive through the event pump of a walk in
    // progress.
    if (walking())
        return;
    AgeCounter counter(platform::today().year());
    // Only the "Année" column of the register is read. The title counts every row walked, empty
    // birth years included.
    store::RecordScan rows(kAlias, Table1->tableName(), {QStringLiteral("Année")});
    if (!walk(rows, [&] { counter.count(rows.value(0)); }))
        return;
    showBars(ageTitle(counter.rows()), ageBars(), counter.counts());
}

void TForm1::keywordChart(const KeywordChart &def)
{
    if (walking())
        return;
    KeywordCounter counter(def);
    store::RecordScan rows(kAlias, Table2->tableName(), {def.memoField});
    if (!walk(rows, [&] { counter.count(rows.text(0)); }))
        return;
    // Unlike the age title, these numbers come from both tables' record counts, not from the rows
    // walked.
    showBars(keywordTitle(def, Table2->recordCount(), Table1->recordCount()), def.bars, counter.counts());
}

void TForm1::Button2Click()
{
    keywordChart(ophthalmicChart());
}

void TForm1::Button4Click()
{
    keywordChart(generalChart());
}

void TForm1::Button3Click()
{
    keywordChart(treatmentsChart());
}

// Prints the chart as shown, on the printer chosen in the print dialog: within margins of
// the page, with the proportions it has on screen.
void TForm1::Ages1Click()
{
    if (walking())
        return;
    platform::Printer &printer = platform::printer();
    // Nothing is started when the print dialog is cancelled.
    if (!printer.choose(this))
        return;
    platform::Canvas &canvas = printer.beginDoc(QStringLiteral("Statistiques"));
    try {
        const QSize page = canvas.pageSize();
        // Example: a 4000 x 6000 page leaves a room at (600, 900) of 2800 x 4200. A 700 x 500
        // chart is scaled to 2800 x 2000 to keep its proportions, and render draws it at that
        // pixel size.
        const QRectF room(page.width() * kPrintMargin, page.height() * kPrintMargin,
                          page.width() * (1 - 2 * kPrintMargin), page.height() * (1 - 2 * kPrintMargin));
        QSizeF size = QSizeF(Chart1->size()).scaled(room.size(), Qt::KeepAspectRatio);
        const QRect target(int(room.left()), int(room.top()), int(size.width()), int(size.height()));
        canvas.drawImage(target, chart().render(target.size()));
        printer.endDoc();
    } catch (...) {
        // A failure while drawing aborts the document before the exception goes on.
        printer.abort();
        throw;
    }
}

void TForm1::Quitter1Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (walking()) {
        // The walk ends first; the window closes once it has.
        m_walk.stop();
        // Ignoring the event keeps the window open. The Restore in walk closes it once the walk
        // has returned.
        m_closeAfterWalk = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace statistics
