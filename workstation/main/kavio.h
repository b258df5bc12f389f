#pragma once
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

#include "platform/widgets/dialogs.h"
#include "platform/widgets/keypreview.h"
#include "shared/identitypanel.h"
#include "workstation/main/register_commands.h"

class QAction;
class QCalendarWidget;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTextEdit;
class QTimer;
class QToolButton;
class PanelStatusBar;
namespace store {
class Table;
}
namespace kavio {
class WindowServices;
}
namespace platform {
class DbEdit;
class DbMemo;
class LedLamp;
} // namespace platform

// The main window of the practice workstation: the patient register with its menus, toolbars,
// status bar, clock and animation, keys, quit question, close and saved position. Its current
// register row is the program's one current patient. The identity controls and their handlers
// (`Sexe` to `DBRadioGroup1`, `EditAnneChange`, `EditPrnomExit`, `MemoAdresseEnter`,
// `MemoAdresseExit`) are the shared identity panel's.
class TKavio : public QMainWindow, public kavio::IdentityPanel, public kavio::RegisterHost {
    Q_OBJECT
public:
    // Steps that other parts of the program plug into the creation and the first show.
    struct Hooks {
        // Creation: the folders and first defaults (step 2), further defaults (step 4), and the
        // letterhead defaults, settings import, settings read and hand-over (step 6). A step that
        // throws shows its error and skips the rest of the creation, the caption among it.
        std::function<void(TKavio &)> storeFolders;
        std::function<void(TKavio &)> furtherDefaults;
        std::function<void(TKavio &)> readSettings;
        // First show: the start-up password. It returns false when the position must not be restored
        // (a first start where nothing was typed). Without it the step passes.
        std::function<bool(TKavio &)> passwordStep;
    };

    explicit TKavio(const Hooks &hooks = {}, QWidget *parent = nullptr);
    ~TKavio() override;

    static constexpr int kClientWidth = 800;
    static constexpr int kClientHeight = 534;
    static constexpr int kDesignLeft = 213;
    static constexpr int kDesignTop = 17;
    // The settings key holding the practice settings and the window position.
    static QString settingsKeyName();

    // The practice name of the caption ("Sans nom" until the settings give one). Setting it does not
    // change the caption; updateCaption() does.
    QString practiceName() const { return m_practiceName; }
    void setPracticeName(const QString &name) { m_practiceName = name; }
    void updateCaption();

    // The size below the menu bar: identity panel, toolbars, middle region and status bar.
    QSize clientSize() const;

    // Register and the detail tables shown in the middle region.
    store::Table *Table1 = nullptr;       // donnees.db
    store::Table *TableConsult = nullptr; // CONSULT.DB
    store::Table *TableAcuite = nullptr;  // ACUITE.DB
    store::Table *TableLentille = nullptr; // LENTILLE.DB
    store::Table *TableVerres = nullptr;  // VERRES.DB
    store::Table *TableAm = nullptr;      // am.db: the insurance type
    store::Table *TableAnte = nullptr;    // ANTE.DB: the two histories of the record report
    store::Table *Table2 = nullptr;       // ANTE.DB read by the history lamps, closed between uses
    store::Table *Table6 = nullptr;       // NUMERO.DB: the file-number counter, closed until a new file

    // Beside the identity panel's controls: the compound name, hidden. Each change of the file
    // number's text (`EditNDossier`) runs the lamps.
    platform::DbEdit *EditNomPrnom = nullptr;
    // The middle region: the four read-only clinical memos, the hidden histories and the lamps.
    platform::DbMemo *DBMemoConsultation = nullptr;
    platform::DbMemo *DBMemoAcuite = nullptr;
    platform::DbMemo *DBMemoLentilles = nullptr;
    platform::DbMemo *DBMemoVerres = nullptr;
    platform::DbMemo *DBMemo6 = nullptr; // hidden: "Antécédents médicaux"
    platform::DbMemo *DBMemo5 = nullptr; // hidden: "Antécédents ophtalmo"
    platform::LedLamp *Led1 = nullptr;   // medical history
    platform::LedLamp *Led2 = nullptr;   // ophthalmic history

    // The register's commands and the current patient.
    kavio::RegisterCommands *registerCommands() const { return m_register; }
    // Joins the windows that follow the current patient, once the program has created them.
    void joinPatientWindows();

    // Regions.
    QFrame *identityPanel = nullptr;  // left, 214 wide
    QFrame *upperToolbar = nullptr;
    QFrame *middleRegion = nullptr;
    QFrame *lowerToolbar = nullptr;
    QList<QToolButton *> upperButtons;
    QList<QToolButton *> lowerButtons;
    PanelStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 4> choix{}; // the animation pictures choix1 to choix4
    QMenu *Raccourci = nullptr;
    QTextEdit *imprime = nullptr;   // hidden rich text of the whole-record report
    QPlainTextEdit *Memo1 = nullptr; // hidden clipboard buffer
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;

    // Menu items used by the window's own steps.
    QAction *Activerleclicsonore1 = nullptr;
    QAction *Quitter1 = nullptr;
    QAction *Configurerlimpression1 = nullptr;
    QAction *APropos1 = nullptr;
    QAction *Valider1 = nullptr;

    // The window that task-dialog questions are placed on (set by the creation).
    QWidget *taskDialogOwner() const { return m_tdOwner; }
    // What the register's commands ask of the window. Its questions (RegisterHost::question:
    // title "Kavio 2012", Yes and No, the footer line with the shield) are placed on the
    // task-dialog owner.
    QWidget *dialogParent() const override { return m_tdOwner; }
    void refreshStatusPanels() override { RefreshStatusPanels(); }
    void focusSurname() override;
    void focusAddress() override;
    QString ageText() const override;
    kavio::PatientIdentity patientIdentity() const override;

    // Rewrites the free-space and record-count panels.
    void RefreshStatusPanels();
    void Timer1Timer();
    void Timer2Timer();
    // Runs each time the window becomes the program's active window.
    void ApplicationActivate();
    // The window's key handler; it sees keys before the focused control and does not consume them.
    void FormKeyDown(int key);
    // The quit question; true when the window may close.
    bool FormCloseQuery();
    // Posts the register row (and an insurance type chosen since) and stores the position; false
    // keeps the window open.
    bool FormClose();
    // Until the start-up lock is passed no patient shows: the register and the tables that follow
    // it are closed (every identity field, memo and lamp empty), and opened again once it is
    // passed (a table that cannot open then ends the program, as at creation).
    void concealPatient();
    void revealPatient();
    // The first show: the password step, then the position restore.
    void FormShow();
    void restorePosition();
    void focusIdentityPanel() override;

    // The file number's event (the identity panel has the others).
    void EditNDossierChange(); // the lamps
    // The lamps of the register's patient: after a move from the history row the register's
    // history table has just read, otherwise from a fresh read.
    void showHistoryLamps(bool afterMove);

    // Commands of the frame.
    void Quitter1Click();
    void Configurerlimpression1Click();
    void APropos1Click();
    void Calendrier1Click();
    void Gnralits1Click();
    void Saisiedesdonnes1Click();
    virtual void BitBtn4Click(); // "&Valider" (F10): post and confirm

    // The click sound.
    virtual void clic();
    // Commands of the register and the openers of the patient's windows.
    virtual void BitBtn2Click();       // new file
    virtual void SpeedButton9Click();  // validate with question
    virtual void Supprimer1Click();    // delete
    virtual void SpeedButton5Click();  // previous file
    virtual void SpeedButton4Click();  // next file
    virtual void SpeedButton6Click();  // search by name
    virtual void Chercherparn1Click(); // search by number
    virtual void Copier1Click();
    virtual void Coller1Click();
    virtual void BitBtn7Click();  // consultation
    virtual void BitBtn8Click();  // acuity
    virtual void BitBtn9Click();  // glasses
    virtual void BitBtn10Click(); // prescription
    virtual void BitBtn11Click(); // contact lenses
    virtual void Image7Click();   // history
    virtual void BitBtn12Click(); // history, modal
    virtual void Image16Click();  // treatments
    virtual void BitBtn13Click(); // treatments, modal
    // The window's services: browsing the patient's files, the other programs, the record report
    // and the click-sound switch.
    virtual void Image4Click();  // visual-field folder
    virtual void Image12Click(); // examinations folder
    virtual void Image10Click(); // letters sent
    virtual void Image11Click(); // letters received
    virtual void BitBtn5Click(); // agenda (menu)
    virtual void Image6Click();  // agenda (toolbar)
    virtual void NouvelleFentre1Click();
    virtual void Nouvellefentreenlecture1Click();
    virtual void SpeedButton18Click();
    virtual void CalculLentilles1Click();
    virtual void Calculatrice1Click();
    virtual void imprimerClick();
    virtual void Activerleclicsonore1Click();
    kavio::WindowServices &services() const { return *m_services; }
    // The settings dialogs of the menu "&Paramètres".
    virtual void TraitementdeTexte1Click();
    virtual void Utilisateur1Click();
    virtual void EntteOrdonnance1Click();
    virtual void MargesImprimante1Click();
    virtual void Messagerie1Click();

Q_SIGNALS:
    // The window closed after a Yes to the quit question: the program ends.
    void closed();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void setVisible(bool visible) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildRegions();
    void buildIdentityPanel();
    void buildMiddleRegion();
    void buildMenus();
    void handToMessageEditor(const kavio::PatientIdentity &identity);
    // Posts the register row when it holds changes, with the insurance type chosen since. Run at
    // close and before a window of the patient opens: what that window writes and what it reads of
    // the register (the file number and identity of a report) need the row as typed to be stored.
    // Throws the engine's error when the row cannot be posted; the window then stays closed.
    void postPendingRow();
    void FormCreate();
    QAction *addItem(QMenu *menu, const QString &caption, void (TKavio::*handler)(), const QKeySequence &key = {});
    QToolButton *addButton(QFrame *bar, int index, int glyph, const QString &hint, void (TKavio::*handler)());

    Hooks m_hooks;
    kavio::RegisterCommands *m_register = nullptr;
    std::unique_ptr<kavio::WindowServices> m_services;
    QString m_practiceName = QStringLiteral("Sans nom");
    QWidget *m_tdOwner = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    bool m_shown = false;
    bool m_firstShow = false; // while the first show runs
    bool m_storingNewFile = false; // the register's row was inserted and is not stored yet
    QPoint m_placeAtShow;
    platform::KeyPressOnce m_keyPresses;
};
