#pragma once
#include "workstation/refraction/clinicalwindow.h"
#include "workstation/notation/verres_composition.h"

class QLineEdit;
class QPushButton;
class QToolButton;
namespace platform {
class DbEdit;
}

// The glasses window: the glasses composed for far, near or as stored from the patient's
// refraction, appended to the prescribed-glasses memo, and the glasses prescription printed.
class TVerres : public kavio::ClinicalWindow {
    Q_OBJECT
public:
    explicit TVerres(QWidget *parent = nullptr);

    void FormActivate() override;
    void FormClose() override;

    // The nine compositions: one handler for the whole family.
    void compose(kavio::glasses::Command command);
    void BitBtn2Click();       // "Imprimer"
    void BitBtn6Click();       // "Annuler"
    void ColorButton4Click();  // "Quitter"
    void SpeedButton13Click(); // "Archives"
    void SpeedButton14Click(); // "Ajout archives"

    store::Table *Table1 = nullptr; // VERRES.DB
    store::Table *Table3 = nullptr; // VERARCH.DB
    store::Table *Table4 = nullptr; // CONSULT.DB
    platform::DbEdit *DBEdit3 = nullptr; // right correction
    platform::DbEdit *DBEdit4 = nullptr; // left correction
    platform::DbMemo *atcd = nullptr;
    kavio::ChoiceGroup *Teinte = nullptr, *Type1 = nullptr, *qualite = nullptr, *special = nullptr;
    kavio::ChoiceList *ryser1 = nullptr, *ryser2 = nullptr, *dioptried = nullptr, *dioptrieg = nullptr,
                      *axed = nullptr, *axeg = nullptr;
    QLineEdit *libre = nullptr;
    // The composition buttons, in the order of kavio::glasses::Command.
    QPushButton *CompositionButtons[9] = {};
    QToolButton *Archives = nullptr, *AjoutArchives = nullptr, *Imprimer = nullptr, *Annuler = nullptr,
                *Quitter = nullptr;

    QString Verreodt, Verreogche;
    bool Imprimeodt = false, Imprimeogche = false;

private:
    void buildControls();
    void buildMenus();
    kavio::glasses::Choices choices() const;
    void clearGroups();
};
