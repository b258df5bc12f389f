#pragma once
#include <QMainWindow>
#include <array>

#include "workstation/common/patient_window.h"
#include "workstation/prescription/presc_archive.h"
#include "workstation/notation/presc_lines.h"
#include "workstation/prescription/presc_prints.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class PanelStatusBar;
namespace platform {
class FocusKeeper;
}
namespace store {
class Table;
}
namespace kavio {
class ChoiceGroup;
class WordCombo;
namespace presc {
class VidalWatcher;
}
} // namespace kavio

// The prescription window: the drug lists, the choices and the line builder, models, the last
// prescription, the drug database's answer, the hand-off to the message editor and the four
// prints. Created hidden at start-up; shown by the main window's and the consultation's openers.
class Tpresc : public QMainWindow, public kavio::KeptPatient {
    Q_OBJECT
public:
    explicit Tpresc(QWidget *parent = nullptr);
    ~Tpresc() override;

    // A new file number while the memo holds text asks whether to clear it; the long-term illness
    // flag and a pending drug database request follow the patient.
    void setPatientContext(const kavio::PatientContext &context) override;
    void setStatusPanel(int index, const QString &text) override;

    // The memo's lines as they stand on screen at its width: the lines every print, model,
    // archive and document file holds.
    QStringList lines() const;
    // The memo's text with CR LF line ends.
    QString memoText() const;
    // Appends lines at the end of the memo.
    void appendLines(const QStringList &lines);

    // Commands.
    void BitBtn1Click();      // "Valider"
    void BitBtn2Click();      // "Annulation"
    void radioposoClick();    // "Posologie habituelle"
    void arenouvClick();      // "&A renouveler"
    void SpeedButton2Click(); // save a model
    void SpeedButton4Click(); // load a model
    void SpeedButton6Click(); // "Dernière ordonnance"
    void vidalClick();
    void hprimClick();
    void Copier1Click();
    void Coller1Click();
    void N1Click();
    void editDrugList(int list); // the six "&Médicaments" items
    void fillLists();
    void checkContraindication(int list);
    void FormActivate();
    void FormClose();

    // The prints.
    void BitBtn4Click();      // "Impression"
    void BitBtn5Click();      // "Impression 100%"
    void SpeedButton3Click(); // "Certificat"
    void IEButton10Click();   // "CR"

    // The six drug lists, in order: beta, glauc, cata, anti, autres, vaso.
    std::array<kavio::WordCombo *, 6> drugLists{};
    kavio::WordCombo *beta = nullptr;
    kavio::WordCombo *glauc = nullptr;
    kavio::WordCombo *cata = nullptr;
    kavio::WordCombo *anti = nullptr;
    kavio::WordCombo *autres = nullptr;
    kavio::WordCombo *vaso = nullptr;
    kavio::ChoiceGroup *quantite = nullptr;
    kavio::ChoiceGroup *nbre = nullptr;
    kavio::ChoiceGroup *horaire = nullptr;
    kavio::ChoiceGroup *periode = nullptr;
    kavio::ChoiceGroup *oeil = nullptr;
    kavio::ChoiceGroup *paup = nullptr;
    kavio::ChoiceGroup *arenouv = nullptr;
    kavio::ChoiceGroup *nepas = nullptr;
    kavio::ChoiceGroup *radioposo = nullptr;
    QPlainTextEdit *ordonnance = nullptr;
    QCheckBox *dupobl = nullptr;
    PanelStatusBar *StatusBar1 = nullptr;
    QLineEdit *Edit1 = nullptr;      // the name box (hidden)
    QPushButton *Vidal = nullptr;    // enabled once the drug database is found installed
    QPushButton *derniere = nullptr; // "Dernière ordonnance"
    QPushButton *valider = nullptr;  // "Valider"
    QToolButton *hprim = nullptr;    // "Envoyer un message HPRIM"
    kavio::presc::VidalWatcher *vidalWatcher = nullptr;

    bool AldPatient = false;  // the patient's insurance is the long-term illness one ("ALD")
    QString UsualPosology;    // set by "Posologie habituelle", used by the next "Valider"
    QString RenewalMention;   // set by "&A renouveler", printed on the next prescription
    QString history;          // the patient's ophthalmic history, read at activation

    // The memo's width on screen.
    static constexpr int kMemoWidth = 300;
    // The drug tables, in list order.
    static const std::array<const char *, 6> kDrugTables;

    // The tool bar is part of the window: no menu of the window hides it.
    QMenu *createPopupMenu() override;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The first showing places the window on the middle of the main window.
    void showEvent(QShowEvent *event) override;

private:
    kavio::presc::Choices choices() const;
    void readHistory();
    void takeVidalAnswer(const QString &fileNumber, const QStringList &lines);
    bool isAldOnFile(const QString &fileNumber) const;
    // am.db, read by the ALD check: opened at the first patient, then kept open.
    store::Table *m_am = nullptr;
    // The prints' common steps.
    kavio::print::PrescriptionDocument document() const;
    bool printPrescription(bool ald, kavio::presc::ArchiveForm form, const platform::PrintScale &scale);
    void forgetRenewal();

    bool m_activationQueued = false;
    bool m_placed = false;
    // The control that had the keyboard when the window lost it: it gets it back when the window
    // is active again.
    platform::FocusKeeper *m_focus = nullptr;
};
