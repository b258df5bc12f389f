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
// referring doctor, social-security number, insurance type), their captions, hints and masks. The
// file number and the age box take no tab stop. The insurance type is enabled only on a register
// with rows.
class IdentityPanel {
public:
    IdentityPanel(QWidget *panel, store::Table *donnees, store::Table *am,
                  const IdentityPanelStyle &style = IdentityPanelStyle::workstation());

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
    platform::DbRadioGroup *DBRadioGroup1 = nullptr;

    // The address grows while it has the focus (font size 10) and shrinks back when left (size 8).
    void enterAddress();
    void leaveAddress();
    // The first control of the tab order: the sex, on its chosen item.
    void focusFirst();

private:
    IdentityPanelStyle m_style;
};

} // namespace kavio
