#pragma once
#include <QDialog>

#include "workstation/messaging/address_book.h"

class QLineEdit;
class QPushButton;

// "Correspondants": the entry of a new correspondent of the address book. "&OK" is enabled only
// while the four fields are filled and the e-mail is one address; no field takes a line break.
class Tajout : public QDialog {
    Q_OBJECT
public:
    explicit Tajout(QWidget *parent = nullptr);

    // Empties the four edits and disables "&OK".
    void clearEntry();
    kavio::Correspondent correspondent() const;

    QLineEdit *nom = nullptr;     // "Nom Prénom:"
    QLineEdit *adresse = nullptr; // "Adresse:"
    QLineEdit *spec = nullptr;    // "Spécialité:"
    QLineEdit *email = nullptr;   // "Email:"
    QPushButton *ok = nullptr;
    QPushButton *Button2 = nullptr; // "&Annuler"

private:
    void emailChange();
};
