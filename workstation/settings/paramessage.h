#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Paramètres de messagerie": the practitioner's e-mail address, the SMTP login, password, server
// and port, the switch that allows an unencrypted link to a server of the practice's network, and
// the encipher identifier with its switch and the mailbox enciphered messages go to. The password field is masked and starts
// empty: a password is never shown, and an empty field keeps the stored one. Created hidden at
// start-up and reused; it has no Cancel.
class Tparamessage : public QDialog {
    Q_OBJECT
public:
    explicit Tparamessage(QWidget *parent = nullptr);

    QLineEdit *idmessagerie = nullptr; // "IdMessagerie"
    QLineEdit *passe = nullptr;        // "Mot de Passe", in the secret store
    QLineEdit *serveur = nullptr;      // "Serveur"
    QLineEdit *port = nullptr;         // "Port"
    QLineEdit *email = nullptr;        // "Email"
    QLineEdit *cle = nullptr;          // "Apicrypt"
    QCheckBox *cryptage = nullptr;     // "Cryptage"
    QLineEdit *routage = nullptr;      // "Boîte Apicrypt"
    QCheckBox *nonChiffre = nullptr;   // "SMTP non chiffré"
    QPushButton *Button1 = nullptr;    // OK

    // Whether a password is stored: the empty field then says it is kept.
    void setPasswordStored(bool stored);
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
};
