#include "workstation/common/patient_context.h"

#include "platform/store/table.h"
#include "platform/strtoint.h"

namespace kavio {

PatientContext PatientContext::ofRegister(const store::Table &donnees)
{
    PatientContext c;
    if (!donnees.isActive())
        return c;
    c.fileNumber = donnees.asString(QStringLiteral("N°Dossier"));
    c.name = donnees.asString(QStringLiteral("NomPrénom"));
    return c;
}

namespace {
QString twoDigits(const QString &text)
{
    if (text.isEmpty())
        return text;
    return platform::strToInt(text) > 9 ? text : u'0' + text;
}
} // namespace

QString PatientIdentity::formatBirthDate(const QString &day, const QString &month, const QString &year)
{
    return twoDigits(day) + u'/' + twoDigits(month) + u'/' + year.mid(2, 2);
}

PatientIdentity PatientIdentity::ofRegister(const store::Table &donnees, const QStringList &addressLines,
                                            bool withBirthDate)
{
    PatientIdentity id;
    id.surname = donnees.asString(QStringLiteral("Nom"));
    id.firstName = donnees.asString(QStringLiteral("Prénom"));
    id.socialSecurity = donnees.asString(QStringLiteral("SS"));
    id.address1 = addressLines.value(0);
    id.address2 = addressLines.value(1);
    if (withBirthDate)
        id.birthDate = formatBirthDate(donnees.asString(QStringLiteral("Jour")), donnees.asString(QStringLiteral("Mois")),
                             donnees.asString(QStringLiteral("Année")));
    return id;
}

void BroadcastPatientContext(const PatientReceivers &r, const PatientContext &context, const QString &age,
                             const PatientIdentity &identity)
{
    for (PatientReceiver *w : {r.acuite, r.consultation, r.verres, r.presc, r.atcds, r.traitement, r.lentilles}) {
        if (!w)
            continue;
        w->setPatientContext(context);
        w->setAge(age);
        if (w == r.consultation)
            w->setPatientIdentity(identity);
    }
}

void handOnOpening(PatientWindow window, PatientReceiver &receiver, const PatientContext &context, const QString &age,
                   bool modal)
{
    receiver.setPatientContext(context);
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
