#pragma once
#include <QString>
#include <array>

#include "workstation/common/patient_context.h"

namespace workstation {
struct PracticeSettings;
}

namespace kavio {

// The messaging values of the practice settings that the consultation window and the message
// editor are handed by their openers: "Identifiant", "Email", "IdMessagerie", "Serveur", "Port",
// "Mot de Passe", "Cryptage".
struct MessagingValues {
    QString identifiant;
    QString email;
    QString idMessagerie;
    QString serveur;
    QString port;
    QString motDePasse;
    QString cryptage;
    // Besides those: the routing mailbox of enciphered messages ("Boîte Apicrypt") and the switch
    // that allows an unencrypted link ("SMTP non chiffré", "oui" or "non").
    QString apicryptMailbox;
    QString smtpInsecure;
    // The secret store could not give or keep the SMTP password.
    bool motDePassePerdu = false;

    static MessagingValues of(const workstation::PracticeSettings &settings);
    bool operator==(const MessagingValues &) const = default;
};

// What a window that follows the current patient keeps of it: its own copies of the last values
// it was handed, until the next ones.
class KeptPatient : public PatientReceiver {
public:
    void setPatientContext(const PatientContext &context) override { patientContext = context; }
    void setAge(const QString &text) override { age = text; }
    void setStatusPanel(int index, const QString &text) override
    {
        if (index >= 0 && index < int(statusPanels.size()))
            statusPanels[index] = text;
    }
    void setPatientIdentity(const PatientIdentity &value) override { identity = value; }

    PatientContext patientContext;
    QString age;                         // the window's age box
    std::array<QString, 2> statusPanels; // panels 0 ("Nom: ...") and 1 ("Age: ...") of its status bar
    PatientIdentity identity;
};

} // namespace kavio
