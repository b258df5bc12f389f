/*
 * Reads the current patient from the register and hands it to the patient windows:
 * BroadcastPatientContext after each move to another patient, handOnOpening before one window
 * shows, where the window kind picks the age box and status panels filled.
 */
#include "workstation/common/patient_context.h"

#include "platform/store/table.h"

namespace kavio {

PatientContext PatientContext::ofRegister(const store::Table &donnees)
{
    PatientContext c;
    // An inactive register yields an empty file number and name, so windows handed it hold no
    // patient.
    if (!donnees.isActive())
        return c;
    c.fileNumber = donnees.asString(QStringLiteral("N°Dossier"));
    c.name = donnees.asString(QStringLiteral("NomPrénom"));
    return c;
}

void BroadcastPatientContext(const PatientReceivers &r, const PatientContext &context, const QString &age,
                             const PatientIdentity &identity)
{
    // Null entries are skipped, so a missing window just misses this hand-over.
    for (PatientReceiver *w : {r.acuite, r.consultation, r.verres, r.presc, r.atcds, r.traitement, r.lentilles}) {
        if (!w)
            continue;
        w->setPatientContext(context);
        w->setAge(age);
        // Only the consultation window is handed the identity.
        if (w == r.consultation)
            w->setPatientIdentity(identity);
    }
}

void handOnOpening(PatientWindow window, PatientReceiver &receiver, const PatientContext &context, const QString &age,
                   bool modal)
{
    receiver.setPatientContext(context);
    // Only Consultation and Acuite get setAge here; Verres, Presc and Lentilles show the age only
    // in panel 1.
    switch (window) {
    case PatientWindow::Consultation:
    case PatientWindow::Acuite:
        receiver.setAge(age);
        receiver.setStatusPanel(0, QStringLiteral("Nom: ") + context.name);
        receiver.setStatusPanel(1, QStringLiteral("Age: ") + age);
        break;
    case PatientWindow::Verres:
    case PatientWindow::Presc:
        receiver.setStatusPanel(0, QStringLiteral("Nom: ") + context.name);
        receiver.setStatusPanel(1, QStringLiteral("Age: ") + age);
        break;
    case PatientWindow::Lentilles:
        receiver.setStatusPanel(0, QStringLiteral("Nom:") + context.name);
        receiver.setStatusPanel(1, QStringLiteral("Age: ") + age);
        break;
    case PatientWindow::Atcds:
    case PatientWindow::Traitement:
        if (!modal)
            receiver.setStatusPanel(0, QStringLiteral("Nom: ") + context.name);
        break;
    }
}

} // namespace kavio
