#pragma once
#include <QMainWindow>

#include "cabinets.h"
#include "platform/widgets/keypreview.h"
#include "shared/identitypanel.h"

class QAction;
class QLineEdit;
class QTextEdit;
class QTimer;
class QToolButton;
class TRechercher;
class Tapropos;
namespace store {
class Table;
}
namespace platform {
class DbMemo;
class UpDown;
} // namespace platform
namespace kavio {
class PatientRegister;
} // namespace kavio

namespace secretary {

// The front desk's main window: the patient register of the current cabinet with its identity
// fields, insurance type, four read-only clinical memos, clock, record report, three cabinets and
// the launches of the agenda and the workstation. The identity controls and their handlers (`Sexe`
// to `DBRadioGroup1`, `EditAnneChange`, `EditPrnomExit`, `MemoAdresseEnter`, `MemoAdresseExit`) are
// the shared identity panel's, in the front desk's style.
class TKavio : public QMainWindow, public kavio::IdentityPanel {
    Q_OBJECT
public:
    explicit TKavio(QWidget *parent = nullptr);
    ~TKavio() override;

    static constexpr int kClientWidth = 720;
    static constexpr int kClientHeight = 532;
    // The settings key shared with the workstation.
    static QString settingsKeyName();
    static QString designCaption();

    // The search dialog and the About box, created after the window; the window uses them.
    void setSearchDialog(TRechercher *dialog);
    void setAboutBox(Tapropos *about) { m_about = about; }

    // The size below the menu bar.
    QSize clientSize() const;

    // The tables: the register and its details follow the current cabinet.
    store::Table *Table1 = nullptr;        // donnees.db
    store::Table *TableNumero = nullptr;   // NUMERO.DB
    store::Table *TableConsult = nullptr;  // CONSULT.DB
    store::Table *TableAcuite = nullptr;   // ACUITE.DB
    store::Table *TableVerres = nullptr;   // VERRES.DB
    store::Table *TableLentille = nullptr; // LENTILLE.DB
    store::Table *TableAm = nullptr;       // am.db

    // The frame of the identity panel.
    QWidget *identityPanel = nullptr;

    // The four read-only memos.
    platform::DbMemo *DBMemoConsultation = nullptr;
    platform::DbMemo *DBMemoAcuite = nullptr;
    platform::DbMemo *DBMemoVerres = nullptr;
    platform::DbMemo *DBMemoLentilles = nullptr;

    // "&Heure et Date", "&Choix du Cabinet", the hidden report control and the clock.
    QLineEdit *EditHeure = nullptr;
    QLineEdit *EditDate = nullptr;
    platform::UpDown *UpDown1 = nullptr;
    QTextEdit *imprime = nullptr;
    QTimer *Timer1 = nullptr;
    QList<QToolButton *> toolButtons;

    // The cabinets and the one in use (0 to 2; -1 while the tables stay on the alias they opened with).
    Cabinets &cabinets() { return m_cabinets; }
    int cabinetInUse() const { return m_cabinet; }
    QString aliasInUse() const;

    // Handlers.
    void FormCreate();
    void FormKeyDown(int key);
    void SpeedButton5Click(); // previous
    void SpeedButton4Click(); // next
    void SpeedButton7Click(); // new file
    void SpeedButton6Click(); // search by name
    void Chercherparn1Click(); // search by number
    void SpeedButton40Click(); // validate
    void ColorButton5Click(); // delete
    void boutonClick();       // record report
    void UpDown1Click();
    void Utilisateur1Click();
    void Sauvegarder1Click();
    void SpeedButton15Click(); // agenda
    void SpeedButton18Click(); // workstation
    void Aide2Click();
    void APropos1Click();
    void Configurerlimpression1Click();
    void Timer1Timer();
    bool FormCloseQuery();
    void Quitter1Click();

    // Until the start-up lock is passed no patient shows: the register and the tables that follow
    // it are closed (every identity field and memo empty), and opened again once it is passed (a
    // table that cannot open then ends the program, as at creation).
    void concealPatient();
    void revealPatient();
    // Posts what the identity fields and the insurance type hold (a new file included); throws
    // when a row cannot be posted.
    void storePending();
    // Re-points the register, its details, the counter, the insurance table and the search
    // dialog's register to an alias, once every one of them has opened there; on failure nothing
    // changes and the engine's error is thrown.
    void ReopenPracticeTables(const QString &alias);
    // Switches to cabinet `index` (0 to 2): pending edits stored, tables reopened, caption; on
    // failure the window stays on the cabinet in use and the error is thrown.
    void switchCabinet(int index, const QString &caption);

Q_SIGNALS:
    // The window closed after OK to the quit question: the program ends.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolbar(QWidget *client);
    void buildIdentityPanel(QWidget *client);
    void buildRightSide(QWidget *client);
    void buildMenus();
    QList<store::Table *> cabinetTables() const;
    void run(void (TKavio::*handler)());

    kavio::PatientRegister *m_register = nullptr;
    Cabinets m_cabinets;
    int m_cabinet = -1;
    platform::KeyPressOnce m_keyPresses;
    // Ended with the window: the focus still moves while its widgets are destroyed.
    QMetaObject::Connection m_focusWatch;
    TRechercher *m_search = nullptr;
    Tapropos *m_about = nullptr;
};

} // namespace secretary
