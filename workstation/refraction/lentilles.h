#pragma once
#include "workstation/refraction/clinicalwindow.h"
#include "workstation/notation/lentilles_description.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace platform {
class DbEdit;
}
namespace kavio {
class WordCombo;
}

// The contact-lens window: the lens of each eye described from a brand, a diameter, a radius and
// a power, and the contact-lens prescription printed.
class Tlentilles : public kavio::ClinicalWindow {
    Q_OBJECT
public:
    explicit Tlentilles(QWidget *parent = nullptr);

    void FormClose() override;

    // The three lens-choice buttons: one handler.
    void chooseLens(kavio::lenses::Eyes eyes);
    void BitBtn5Click();       // "Impression"
    void SpeedButton5Click();  // "Archives"
    void SpeedButton2Click();  // "Ajout archives"
    void ColorButton4Click();  // "Quitter"
    void Ajout1Click();        // the brand-list editor
    // Loads the brand list from MARQUELE.DB.
    void loadBrands();

    store::Table *Table1 = nullptr; // MARQUELE.DB
    store::Table *Table2 = nullptr; // LENTILLE.DB
    store::Table *Table3 = nullptr; // CONSULT.DB
    store::Table *Table4 = nullptr; // LENTARCH.DB
    platform::DbEdit *DBEdit2 = nullptr; // right lens
    platform::DbEdit *DBEdit3 = nullptr; // left lens
    platform::DbMemo *presc = nullptr;
    // Only an entry chosen from their lists counts, never a text typed into them.
    kavio::WordCombo *Marque = nullptr, *diametre = nullptr, *rayon = nullptr;
    kavio::ChoiceList *negatif = nullptr, *positif = nullptr;
    kavio::ChoiceGroup *pour = nullptr;
    QLineEdit *libre = nullptr;
    QPushButton *BitBtn3 = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    QToolButton *Impression = nullptr, *Archives = nullptr, *AjoutArchives = nullptr, *Quitter = nullptr;

private:
    void buildControls();
    void buildMenus();
};
