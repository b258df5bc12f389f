#pragma once
#include "workstation/notation/acuite_notation.h"
#include "workstation/refraction/clinicalwindow.h"

class QPushButton;
class QToolButton;

// The acuity window: the far and near acuity of each eye measured with a new correction, without
// correction, with the existing correction or with lenses, appended to the patient's acuity memo;
// the latest acuity of each eye and kind, and the new correction stored for the glasses window.
class Tacuite : public kavio::ClinicalWindow {
    Q_OBJECT
public:
    explicit Tacuite(QWidget *parent = nullptr);

    void FormActivate() override;

    // The twelve entries: one handler for the whole family.
    void entry(kavio::acuity::Kind kind, kavio::acuity::Eyes eyes);
    void SpeedButtondteClick();
    void SpeedButtongcheClick();
    void BitBtn6Click();      // "Annuler"
    void OKBtnClick();        // "Quitter"
    void SpeedButton13Click(); // "Archives"
    void SpeedButton14Click(); // "Ajout archives"
    void Button1Click();      // "Transfert Port série"

    store::Table *Table1 = nullptr; // ACUITE.DB
    store::Table *Table2 = nullptr; // VERRES.DB
    store::Table *Table3 = nullptr; // ACUARCH.DB
    platform::DbMemo *avodtgche = nullptr;
    kavio::ChoiceList *avodt = nullptr, *avogche = nullptr, *pardt = nullptr, *pargche = nullptr;
    kavio::ChoiceList *axe = nullptr, *ast = nullptr, *negatif = nullptr, *positif = nullptr, *add = nullptr;
    kavio::ChoiceGroup *Echelle = nullptr;
    // SpeedButton1 to SpeedButton12, by their number.
    QPushButton *SpeedButton[13] = {};
    QPushButton *SpeedButtondte = nullptr;
    QPushButton *SpeedButtongche = nullptr;
    QToolButton *IEButton1 = nullptr, *IEButton2 = nullptr, *IEButton3 = nullptr, *IEButton4 = nullptr,
                *IEButton5 = nullptr;

private:
    void buildControls();
    void buildMenus();
    kavio::acuity::Selection selection() const;
    void clearLists(bool keepAddition);
    QList<kavio::ChoiceList *> lists() const;
};
