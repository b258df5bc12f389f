#pragma once

#include "workstation/common/clinicalframe.h"
#include "workstation/notation/consultation_lines.h"

class QDialog;
class QGroupBox;
class QLineEdit;
class QListWidget;
namespace platform {
class DbEdit;
class DbMemo;
}

// The consultation window: the consultation memo of the current patient, written by appending
// word-list choices, fixed phrases, pressures, the recall delay and the latest acuity; the hub that
// opens the patient's other windows, the archive, the drawings and the word-list editor.
class Tconsultation : public kavio::ClinicalFrame {
    Q_OBJECT
public:
    explicit Tconsultation(QWidget *parent = nullptr);

    // The memo's width in pixels: its lines as they stand on screen are taken at this width.
    static constexpr int kMemoWidth = 318;

    void setAge(const QString &text) override;
    bool FormKeyDown(int key) override;

    // Kept only to be handed on by "&Prescription".
    kavio::MessagingValues messaging;

    store::Table *Table1 = nullptr; // ACUITE.DB: the acuity summary
    store::Table *Table2 = nullptr; // CONSULT.DB: the patient's row
    store::Table *Table3 = nullptr; // CONSARCH.DB: the archive, closed between appends
    store::Table *Table4 = nullptr; // LAF.DB
    store::Table *Table5 = nullptr; // FO.DB
    store::Table *Table6 = nullptr; // MOTIF.DB

    platform::DbMemo *consul = nullptr;
    platform::DbEdit *EditNDossier = nullptr; // hidden: N°Dossier
    platform::DbEdit *dossier = nullptr;      // hidden: N°Dossier
    platform::DbEdit *Nomprenom = nullptr;    // hidden: Nomprénom
    QLineEdit *Age = nullptr;                 // hidden: the age text
    QListWidget *motif = nullptr;
    QListWidget *laf = nullptr;
    QListWidget *fo = nullptr;
    QListWidget *arevoir = nullptr;
    QListWidget *Tocdt = nullptr;
    QListWidget *Tocgche = nullptr;
    QGroupBox *GroupBox8 = nullptr; // "&Toc"
    QMenu *PopupMenu1 = nullptr;    // the shortcut menu
    QDialog *FindDialog1 = nullptr;
    QLineEdit *FindText = nullptr;  // the find dialog's text

    // Commands.
    void motifDblClick();
    void lafDblClick();
    void foDblClick();
    void arevoirDblClick();
    void TocdtDblClick();
    void TocgcheDblClick();
    void GroupBox8Click();
    void SpeedButton1Click(); // "Rien à signaler"
    void SpeedButton2Click(); // "Idem"
    void CouleurNlClick();
    void CouleurANlClick();
    void SpeedButton3Click(); // the acuity summary
    void SpeedButton4Click(); // the archive
    void SpeedButton5Click(); // the archive append
    void IEButton8Click();    // the text search
    void FindDialog1Find();
    void IEButton11Click();       // fundus picture
    void Calcullentilles2Click(); // cornea picture
    void IEButton9Click();       // fundus drawing
    void IEButton10Click();      // cornea drawing
    void AcuitVisuelle1Click();
    void Verres1Click();
    void Lentilles1Click();
    void Prescription1Click();
    void Antcdents1Click();
    void Traitements1Click();
    void Motif2Click();
    void Laf2Click();
    void Fo2Click();
    void Quitter1Click();
    void FormClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildLists(QWidget *client);
    void buildToolbar(QWidget *client);
    void buildMenus();
    void buildFindDialog();
    void FormCreate();
    void appendLines(const QStringList &lines);
    void appendFixed(const QString &line);
    void listAppend(QListWidget *list, kavio::consult::WordList kind);
    void loadList(QListWidget *list, store::Table *table, const QString &field);
    void editWordList(const QString &tableName, const QString &caption, QListWidget *list, store::Table *table,
                      const QString &field);
    void showPicture(const QString &folder, bool fundus);
    void launchDrawing(const QString &picture);
    kavio::PatientContext rowContext() const;
    template <typename Window>
    void openPatientWindow(Window *window, int kind, const kavio::PatientContext &context);

    QList<QGroupBox *> m_listGroups;
};
