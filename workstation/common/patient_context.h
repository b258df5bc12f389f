#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "shared/register.h"
#include "workstation/notation/patient_identity.h"

namespace store {
class Table;
}

// The current patient of the workstation and what the main window hands to the other windows.
namespace kavio {

// The file number as the read-only file-number edit shows it (a whole number without decimals,
// empty on a row without number) and the compound name NomPrénom.
struct PatientContext {
    QString fileNumber;
    QString name;

    // The register's current row; empty on an empty register.
    static PatientContext ofRegister(const store::Table &donnees);
    bool operator==(const PatientContext &) const = default;
};

// A window that keeps the current patient it is handed: its own copy, until the next one.
class PatientReceiver {
public:
    virtual ~PatientReceiver() = default;
    // The file number and the compound name (the prescription window puts the name into its name box).
    virtual void setPatientContext(const PatientContext &context) = 0;
    // The window's age box.
    virtual void setAge(const QString &age) { (void)age; }
    // Panels 0 and 1 of the window's status bar.
    virtual void setStatusPanel(int index, const QString &text) { (void)index, (void)text; }
    virtual void setPatientIdentity(const PatientIdentity &identity) { (void)identity; }
};

// The windows that follow the current patient; any of them may be missing.
struct PatientReceivers {
    PatientReceiver *acuite = nullptr;       // acuity window
    PatientReceiver *consultation = nullptr; // consultation window
    PatientReceiver *verres = nullptr;       // glasses window
    PatientReceiver *presc = nullptr;        // prescription window
    PatientReceiver *atcds = nullptr;        // history window
    PatientReceiver *traitement = nullptr;   // treatments window
    PatientReceiver *lentilles = nullptr;    // contact-lens window
};

// The hand-over after every move to another patient, in this order: acuity, consultation, glasses,
// prescription, history, treatments, contact lenses; each gets the context and the age together,
// and the consultation window the identity as well (which it hands on to the message editor), so
// that no window keeps a previous patient's values.
void BroadcastPatientContext(const PatientReceivers &receivers, const PatientContext &context, const QString &age,
                             const PatientIdentity &identity = {});

// What an opener hands before it shows its window: the context, the age box of the windows that
// have one, and the status panels ("Nom: " and the name, "Age: " and the age; the contact-lens
// window "Nom:" without a blank). The history and treatments windows get panel 0 only from their
// non-modal openers. The identity, the settings values and the prescription's flags are the
// opener's own.
enum class PatientWindow { Consultation, Acuite, Verres, Presc, Lentilles, Atcds, Traitement };
void handOnOpening(PatientWindow window, PatientReceiver &receiver, const PatientContext &context, const QString &age,
                   bool modal = false);

} // namespace kavio
