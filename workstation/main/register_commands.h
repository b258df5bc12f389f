#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include "workstation/common/patient_context.h"
#include "platform/widgets/dialogs.h"
#include "shared/register.h"

class QWidget;
namespace store {
class Table;
}

// The commands of the patient register, without the window: they work on the register table,
// the file-number counter, the dialogs interface and the clipboard, and ask the window (the
// host) for what only it can do.
namespace kavio {

// The health-card text of the card software, lines counted from 0 and characters from 1 (the
// characters of the text, accents included, not its bytes).
struct HealthCardClipboard {
    // A card text: "Nom" somewhere in line 0 (case-sensitive).
    static bool isCard(const QStringList &lines);
    static QString surname(const QStringList &lines);   // line 0 from character 8
    static QString firstName(const QStringList &lines); // line 1 from character 11
    static QString day(const QStringList &lines);       // characters 14 and 15 of line 5
    static QString month(const QStringList &lines);     // characters 17 and 18 of line 5
    static QString year(const QStringList &lines);      // characters 20 to 23 of line 5
};

// What the commands need of the main window.
class RegisterHost {
public:
    virtual ~RegisterHost() = default;
    // A question of the main window: title "Kavio 2012", Yes and No, the footer line with the shield.
    platform::TaskDialogSpec question(const QString &instruction, const QString &content, const QString &detail,
                                      platform::TaskIcon icon, int defaultButton = platform::mrYes) const;
    // The window that the dialogs are placed on.
    virtual QWidget *dialogParent() const { return nullptr; }
    virtual void refreshStatusPanels() {}
    virtual void focusIdentityPanel() {}
    virtual void focusSurname() {}
    virtual void focusAddress() {}
    // The main window's age box.
    virtual QString ageText() const { return QString(); }
    // The identity of the current patient (a birth date that is not a date is left empty).
    virtual PatientIdentity patientIdentity() const { return {}; }
};

// The lamps beside the two histories: on when the patient's history text is not empty.
struct HistoryLamps {
    bool medical = false;    // "Antécédents médicaux"
    bool ophthalmic = false; // "Antécédents ophtalmo"
    bool operator==(const HistoryLamps &) const = default;
};
// Reads the patient's ANTE.DB row: an exact seek on the file number's text, each time a fresh read
// of the row. The table is opened (order N°Dossier) at the first reading and stays open; an engine
// error closes it and is thrown (the lamps stay off).
HistoryLamps readHistoryLamps(store::Table &ante, const QString &fileNumberText);
// The lamps of the ANTE.DB row a table stands on.
HistoryLamps historyLampsOf(const store::Table &ante);

// The prescription's 100 % flag: the second item, "ALD", is chosen.
inline bool isAldItem(int itemIndex) { return itemIndex == 1; }

class RegisterCommands : public PatientRegister {
    Q_OBJECT
public:
    // `donnees`: the register, open, order NomPrénom;Nom;Prénom;N°Dossier. `numero`: the counter,
    // closed until a new file.
    RegisterCommands(store::Table *donnees, store::Table *numero, RegisterHost *host, QObject *parent = nullptr);

    void setReceivers(const PatientReceivers &receivers) { m_receivers = receivers; }
    const PatientReceivers &receivers() const { return m_receivers; }

    // The commands; the window plays the click sound before the ones that have it.
    void newFile();              // "Nouveau (F8)": the questions, the health-card import, the new number
    void validateWithQuestion(); // "Valider (F10)" of the toolbar
    void validate();             // "&Valider" (F10): post and "Enregistrement Validé"
    void deleteFile();           // "Supprimer (F9)": two questions, No as the first one's default
    void previousFile();
    void nextFile();
    // "Chercher (F7)" once the search dialog has closed: its outcome (1 accepted) and its row.
    void searchByName(int outcome, const SearchChoice &choice);
    void searchByNumber();       // "C&hercher par n°"

    // Inserts a new row from a health-card text and empties the clipboard.
    void importHealthCard(const QStringList &lines);
    // The hand-over of the current row to the windows.
    void broadcast();
    PatientContext currentContext() const { return PatientContext::ofRegister(*donnees()); }

private:
    int ask(const QString &instruction, const QString &content, const QString &detail, platform::TaskIcon icon,
            int defaultButton) const;

    store::Table *m_donnees;
    RegisterHost *m_host;
    RegisterHost m_noHost;
    PatientReceivers m_receivers;
};

} // namespace kavio
