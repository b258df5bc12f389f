#pragma once
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <functional>
#include <memory>

#include "agendaini.h"
#include "daymoves.h"
#include "platform/widgets/keypreview.h"
#include "platform/widgets/updown.h"
#include "searches.h"

class QAction;
class QDateEdit;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace store {
class Table;
}
namespace platform {
class DbMemo;
class DbNavigator;
}

namespace agenda {

class DbEdit;
class DbGrid;
class DayPagePrint;

// The horizontal up-down of the toolbar: positions 0 to 2, one per cabinet.
using UpDown = platform::UpDown;

// The red "Absence" label: pressing it starts dragging it towards a slot.
class AbsenceLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// The agenda's window: one day page of CALEND.DB at a time, the absences list, the moves, the
// three cabinets and the searches.
class Tagenda : public QMainWindow, private ScanView {
    Q_OBJECT
public:
    explicit Tagenda(QWidget *parent = nullptr);
    ~Tagenda() override;

    // Tables.
    store::Table *Table1 = nullptr; // CALEND.DB, the shown day
    store::Table *Table3 = nullptr; // absences.db

    // Toolbar.
    QPushButton *BitBtn3 = nullptr, *BitBtn2 = nullptr, *Button1 = nullptr, *Button2 = nullptr,
                *Button3 = nullptr, *Button4 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr,
                *Button5 = nullptr, *BitBtn1 = nullptr;
    UpDown *UpDown1 = nullptr;

    // Page area.
    QWidget *ScrollBox = nullptr;
    QFrame *Panel3 = nullptr;
    QFrame *Panel4 = nullptr;
    QLineEdit *EditJour = nullptr;
    QLabel *LabelCalendrier = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QList<DbEdit *> slotEdits;  // Edith, Edith2 ... Edith33 in SlotFields order
    QList<QLabel *> hourLabels; // the same order
    platform::DbMemo *MemoNotes = nullptr;
    QLabel *LabelAbsences = nullptr;
    QLineEdit *Recherche = nullptr;
    platform::DbNavigator *DBNavigator1 = nullptr;
    DbGrid *DBGrid1 = nullptr;
    AbsenceLabel *Label38 = nullptr;
    QProgressBar *gauge1 = nullptr;
    QPushButton *Button6 = nullptr;

    // Menu items.
    QAction *Apropos1 = nullptr, *MoinsUnJour1 = nullptr, *PlusUnJour1 = nullptr, *PlusHuitJours1 = nullptr,
            *PlusQuinzeJours1 = nullptr, *PlusUnMois1 = nullptr, *PlusSixMois1 = nullptr, *PlusNJours1 = nullptr,
            *PlusNMois1 = nullptr, *ConfigurationImprimante1 = nullptr, *Imprimer1 = nullptr,
            *Prvisualiser1 = nullptr, *Fermer1 = nullptr, *edition = nullptr, *Rechercheenarrire1 = nullptr,
            *Rechercheenavant1 = nullptr, *ProchainRVLibre1 = nullptr, *Choixdalias1 = nullptr,
            *Sauvegarder1 = nullptr, *Aide1 = nullptr, *Notice1 = nullptr;

    // Program state.
    AgendaSettings settings;
    DayMoves moves;
    AgendaSearches searches;
    DayPagePrint *dayPagePrint = nullptr; // the print job and the preview window of the page
    bool sundayLock() const { return m_sundayLock; }
    bool isScanning() const { return m_scanning; }
    int cabinetInUse() const { return m_cabinet; } // 1 to 3; 0 on the alias the tables open with

    // The event pump of the scans (tests replace it); by default the application's.
    void setEventPump(std::function<void()> pump) { m_pump = std::move(pump); }

    // The handlers, each run through the error guard by its triggers.
    void ApplicationActivate();
    void Button5Click();
    void BitBtn3Click();
    void BitBtn2Click();
    void AdvanceDays(int n);
    void BitBtn4Click();
    void BitBtn5Click();
    void editionClick();
    void DateTimePicker1Change();
    void DateTimePicker1CloseUp();
    void EdithChange();
    void EdithDragDrop(DbEdit *target);
    void RechercheChange();
    void DBGrid1Exit();
    void DBGrid1DblClick();
    void UpDown1Click();
    void Choixdalias1Click();
    void Sauvegarder1Click();
    void FormKeyDown(int key);
    void Aide1Click();
    void Apropos1Click();
    void ConfigurationImprimante1Click();
    void Rechercheenavant1Click();
    void Rechercheenarrire1Click();
    void ContinueSearchForward();
    void ContinueSearchBackward();
    void ProchainRVLibre1Click();
    void Button6Click();
    void Imprimer1Click();
    void Prvisualiser1Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class ScanScope;
    void buildToolbar(QWidget *client);
    void buildPage(QWidget *client);
    void buildMenus();
    void FormCreate();
    void switchCabinet(int k);
    void switchCabinetTable(int k);
    void showDay();
    void reloadPage(); // the day title, the slots and the notes, from the table's current row
    void showGauge(bool exact);
    void advanceByTypedNumber(const QString &caption, int daysPerUnit);
    void armStopButton();
    bool askSearchText(const QString &prompt);
    void runScan(ScanResult (AgendaSearches::*scan)(), bool stoppable, bool resetGauge);
    void endScan(const ScanResult &result, bool ownsStopButton, bool resetGauge);
    bool refused() const; // a scan runs: the command is refused
    void onFocusChanged(QWidget *old, QWidget *now);
    void run(void (Tagenda::*handler)());

    // ScanView
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    bool messagesDue() override;
    void letMessagesThrough() override;

    bool m_sundayLock = false;
    bool m_activated = false;
    bool m_scanning = false;
    bool m_quitPending = false;
    bool m_settingPicker = false;
    int m_cabinet = 0;
    // The progress bar as the scans set it.
    int m_gaugeMaximum = 100;
    int m_gaugeValue = 0;
    qint64 m_gaugeLook = -2;
    qint64 m_gaugeFrameMs = 16;
    QElapsedTimer m_gaugeDrawn;
    // A scan lets pending messages through every kPumpMs milliseconds.
    static constexpr int kPumpMs = 10;
    QElapsedTimer m_sincePump;
    std::function<void()> m_pump;
    platform::KeyPressOnce m_keyPresses;
};

} // namespace agenda
