#pragma once
#include <QElapsedTimer>
#include <QMainWindow>
#include <functional>

#include "chart.h"
#include "counts.h"
#include "walk.h"

class QAction;
class QLabel;
class QPushButton;
class QFrame;

namespace store {
class RecordScan;
class Table;
}

namespace statistics {

// The statistics window: bar charts of the register's age classes and of keywords in the
// histories, over the whole patient base, and their printing. It only reads its tables.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The event pump a walk calls once per row (tests replace it); by default the application's,
    // which lets pending messages through every kPumpMs milliseconds.
    static constexpr int kPumpMs = 10;
    void setEventPump(std::function<void()> pump) { m_pump = std::move(pump); }
    bool walking() const { return m_walk.running(); }

    // Handlers, named after their control and event.
    void FormCreate();
    void Button1Click(); // ages
    void Button2Click(); // ophthalmic pathologies
    void Button4Click(); // general pathologies
    void Button3Click(); // non-medical treatments
    void Ages1Click();   // print
    void Quitter1Click();

    store::Table *Table1; // donnees.db, the register
    store::Table *Table2; // ANTE.DB, the histories
    QFrame *ToolBar1;
    QPushButton *Button1, *Button2, *Button4, *Button3, *Button5;
    QLabel *Panel1; // "Recherche en cours...."
    PainterChart *Chart1;
    QAction *Ages1, *PathologiesOphtalmo1, *Traitements1, *Imprimer1, *Quitter1, *Apropos2;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolbar();
    void buildMenus();
    void run(void (TForm1::*handler)());
    void keywordChart(const KeywordChart &chart);
    // Walks a table with the panel shown, the commands refused and the hourglass pointer;
    // false when the walk was stopped.
    bool walk(store::RecordScan &rows, const std::function<void()> &countRow);
    void setCommandsEnabled(bool enabled);
    void showBars(const QString &title, const QList<BarDef> &bars, const QVector<int> &counts);
    void letMessagesThrough();

    BarChart &chart() { return *Chart1; }

    TableWalk m_walk;
    std::function<void()> m_pump;
    QElapsedTimer m_sincePump;
    int m_rowsSinceClock = 0;
    bool m_closeAfterWalk = false;
};

} // namespace statistics
