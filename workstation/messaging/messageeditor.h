#pragma once
#include <QWidget>
#include <memory>

#include "workstation/messaging/address_book.h"
#include "workstation/common/patient_window.h"

class ApicryptExchange;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class Tajout;

namespace kavio {

// What the prescription window hands the message editor: the report's text and the patient it
// is about, the file number and the identity of that number's register row together.
struct HprimHandOff {
    QString text;
    QString lettersFolder; // "Répertoire Doc": where the copy of a sent report is saved
    QString fileNumber;
    PatientIdentity identity;

    // The identity read from the register row of the file number (alias "kavio"). Throws
    // platform::Error when the register has no row of that number, store::EngineError when the
    // register cannot be read.
    static HprimHandOff fromRegister(const QString &text, const QString &lettersFolder, const QString &fileNumber);
};

} // namespace kavio

// "HPRIM": turns a report into an HPRIM text, optionally enciphers it through the outside
// library, sends it by e-mail to a correspondent of the address book and saves a copy in the
// letters folder. Created hidden at start-up; shown by a report's hand-off.
class TfrmMessageEditor : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMessageEditor(QWidget *parent = nullptr);
    ~TfrmMessageEditor() override;

    // The sender box takes "Identifiant"; the others are kept as they are handed.
    void setMessaging(const kavio::MessagingValues &values, const QString &residence, const QString &ville);
    // The settings pushed again after a settings dialog: the values the next send uses, the sender
    // box left as it is.
    void takeSettings(const kavio::MessagingValues &values, const QString &residence, const QString &ville);

    // A new report: both memos, the timers, the buttons, the chosen correspondent and the
    // exchange files are reset, the report and its patient kept, and the editor shown (not modal).
    void receiveReport(const kavio::HprimHandOff &handOff);

    // The commands.
    void ListView1DblClick();
    void Button1Click();
    void Button2Click();
    void BitBtn1Click();
    void bbtnOkClick();
    void bbtnCancelClick();

    // The address book as it stands (display order).
    const kavio::AddressBook &addressBook() const { return m_book; }
    // The entry dialog of "&Ajouter" (the program's one when it exists).
    void setEntryDialog(Tajout *dialog) { m_entry = dialog; }
    ApicryptExchange *exchange() const { return m_exchange; }

    // Group "&Adresse".
    QLineEdit *edtTo = nullptr;
    QLineEdit *edtSubject = nullptr;
    QLineEdit *dest1 = nullptr;
    QLineEdit *exp1 = nullptr; // the sender box
    QCheckBox *chkReturnReciept = nullptr;
    QCheckBox *crypt = nullptr;
    QLabel *lblLink = nullptr; // the warning shown when the link to the server may be unencrypted
    // Group "&Destinataire".
    QTreeWidget *ListView1 = nullptr;
    QPushButton *Button1 = nullptr; // "&Ajouter"
    QPushButton *Button2 = nullptr; // "&Supprimer"
    // Groups "&Message HPRIM" and "&Message crypté".
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPushButton *BitBtn1 = nullptr;    // "&HPRIM"
    QPushButton *bbtnOk = nullptr;     // "&Envoyer"
    QPushButton *bbtnCancel = nullptr; // "Annuler"
    QLabel *lblAttente = nullptr;      // shown while the encipherment waits for its turn

    kavio::PatientIdentity identity;
    kavio::MessagingValues messaging;
    QString residence; // the practitioner's street, "Résidence"
    QString ville;     // the practitioner's town, "Ville"
    QString lettersFolder;
    QString fileNumber;
    QString reportText; // the text of the last hand-off

protected:
    void showEvent(QShowEvent *event) override;
    // Return or Enter in the address book chooses the selected correspondent, as a double click.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillList();
    void saveBook();
    void clearAfterSend();
    void updateLinkWarning();
    void sendNow();

    kavio::AddressBook m_book;
    ApicryptExchange *m_exchange = nullptr;
    Tajout *m_entry = nullptr;
    std::unique_ptr<Tajout> m_ownEntry;
    bool m_placed = false;
    int m_handOff = 0;       // counts the hand-offs
    int m_encipheredFor = -1; // the hand-off whose enciphered text Memo2 holds
};
