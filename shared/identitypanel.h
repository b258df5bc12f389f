#pragma once
#include <QSize>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;
class TEDBEdit;
namespace store {
class Table;
}
namespace platform {
class DbEdit;
class DbMemo;
class DbRadioGroup;
} // namespace platform

namespace kavio {

class PatientRegister;

// What differs between the identity panels of the two register windows.
struct IdentityPanelStyle {
    bool addressWraps = false;    // wrapped lines and a vertical bar; otherwise a horizontal bar
    bool numberDisabled = true;   // the file number: disabled and frameless, or only read-only
    QString insuranceTitle = QStringLiteral("&Ass.Maladie");
    QSize addressGroupLarge{195, 121}; // the address while it has the focus
    QSize addressMemoLarge{177, 98};

    static IdentityPanelStyle workstation() { return {}; }
    static IdentityPanelStyle secretary() { return {true, false, QStringLiteral("Ass. Maladie"), {195, 116}, {178, 93}}; }
};

// The identity panel of the register windows on donnees.db, with the insurance type on am.db: the
// controls in their tab order (sex, surname, first name, birth date, address, telephone, profession,
// referring doctor, social-security number, insurance type), their captions, hints and masks, and
// their handlers. The file number and the age box take no tab stop. The insurance type is enabled
// only on a register with rows.
//
// Both register windows (the workstation's and the front desk's `TKavio`) inherit it, so that the
// controls and handlers keep the names the windows' code and their tests use (`TKavio::EditNom`,
// `TKavio::MemoAdresseEnter`). A window builds it into its left panel once its tables and its
// register exist. Each window decides itself when the first name and the address are entered and
// left: its focus rules are its own.
class IdentityPanel {
public:
    platform::DbRadioGroup *Sexe = nullptr;
    TEDBEdit *EditNom = nullptr;
    platform::DbEdit *EditNDossier = nullptr;
    TEDBEdit *EditPrnom = nullptr;
    TEDBEdit *Editjour = nullptr;
    TEDBEdit *EditMois = nullptr;
    TEDBEdit *EditAnne = nullptr;
    QLineEdit *Edit3 = nullptr; // the age box
    QGroupBox *GroupAdresse = nullptr;
    platform::DbMemo *MemoAdresse = nullptr;
    TEDBEdit *EditTlphone = nullptr;
    TEDBEdit *EditProfession = nullptr;
    TEDBEdit *EditMedecintraitant = nullptr;
    TEDBEdit *Nss = nullptr;
    platform::DbRadioGroup *DBRadioGroup1 = nullptr; // the insurance type on am.db

    // Events of the identity controls. Each change of the year's text runs the age (through the
    // handlers' guard, its error box on the window).
    void EditAnneChange();   // the age box follows the year; an emptied year empties it
    void EditPrnomExit();    // the compound name
    void MemoAdresseEnter(); // the address grows while it has the focus (font size 10)
    void MemoAdresseExit();  // and shrinks back when left (size 8)
    // The address is shown large.
    bool addressEntered() const { return m_addressEntered; }
    // The first control of the tab order: the sex, on its chosen item.
    void focusFirst();

protected:
    IdentityPanel() = default;
    ~IdentityPanel() = default;
    IdentityPanel(const IdentityPanel &) = delete;
    IdentityPanel &operator=(const IdentityPanel &) = delete;

    // Builds the controls into `panel`, bound to `donnees` and `am`; `patients` rebuilds the
    // compound name when the first name is left.
    void buildIdentity(QWidget *panel, store::Table *donnees, store::Table *am, PatientRegister *patients,
                       const IdentityPanelStyle &style);

private:
    IdentityPanelStyle m_style;
    PatientRegister *m_patients = nullptr;
    bool m_addressEntered = false;
};

} // namespace kavio
