#pragma once
#include <QDialog>
#include <array>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "EnTête Ordonnance": the eight letterhead lines, the approved-association and letterhead flags,
// and a sketch of the letterhead that follows the edits as they are typed. Created hidden at
// start-up and reused; it has no Cancel.
class Tordonnance : public QDialog {
    Q_OBJECT
public:
    explicit Tordonnance(QWidget *parent = nullptr);

    // Edit1 to Edit8: name, diploma, registration number, free lines 1 and 2, town, street, telephone.
    std::array<QLineEdit *, 8> edits{};
    // Their panels in the sketch, in the same order.
    std::array<QLabel *, 8> panels{};
    QLabel *dateLine = nullptr; // the fixed "Le:" of the sketch
    QFrame *preview = nullptr;
    QGroupBox *aga = nullptr;    // "Membre d'une A.G.A": "Oui" (0), "Non" (1)
    QGroupBox *entete = nullptr; // "Imprimer l'En-Tête": "oui" (0), "non" (1)
    QPushButton *okButton = nullptr;

    // The checked item of a radio group (-1 when none); a value past the last item checks the last.
    int agaIndex() const;
    void setAgaIndex(int index);
    int enteteIndex() const;
    void setEnteteIndex(int index);

    // Copies every edit into its panel.
    void FormActivate();
    // Copies one edit (0 to 7) into its panel.
    void EditChange(int index);

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    QButtonGroup *m_aga = nullptr;
    QButtonGroup *m_entete = nullptr;
};
