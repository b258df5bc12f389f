/*
 * Reads and writes the patient's last prescription in ARCH.DB and appends notes to the
 * consultation memo in CONSULT.DB. Every function finds the patient's row by file number in a
 * table it opens for that call alone. Before a print, decideArchive chooses to store the printed
 * text, leave things as they are, or keep the stored text and note "TTT idem". After the page has
 * printed, recordArchive carries out that choice. An empty file number makes every function do
 * nothing, or return empty or false.
 */
#include "workstation/prescription/presc_archive.h"

#include "workstation/common/clinicalframe.h"
#include "platform/widgets/dialogs.h"
#include "platform/store/table.h"

namespace kavio::presc {

namespace {
const QString kPrescription = QStringLiteral("Prescription");
} // namespace

QString storedPrescription(const QString &fileNumber)
{
    // Without a file number the table is not opened, and the result is the same as for a patient
    // with no row.
    if (fileNumber.isEmpty())
        return QString();
    store::Table arch(QStringLiteral("kavio"), QStringLiteral("ARCH.DB"));
    return seekPatientRow(arch, fileNumber) ? arch.asString(kPrescription) : QString();
}

void storePrescription(const PatientContext &patient, const QString &text)
{
    if (patient.fileNumber.isEmpty())
        return;
    store::Table arch(QStringLiteral("kavio"), QStringLiteral("ARCH.DB"));
    // The row must exist before edit() and post(), so a patient's first print creates it.
    FindOrCreatePatientRow(arch, patient);
    arch.edit();
    arch.setAsString(kPrescription, text);
    arch.post();
}

bool noteInConsultation(const QString &fileNumber, const QStringList &lines)
{
    if (fileNumber.isEmpty())
        return false;
    store::Table consult(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
    // A patient without a consultation row gets no note, and the caller sees false.
    if (!seekPatientRow(consult, fileNumber))
        return false;
    appendMemoLines(consult, QStringLiteral("Consultation"), lines);
    return true;
}

ArchiveStep decideArchive(ArchiveForm form, const QString &stored, const QString &printed, QWidget *parent)
{
    // An identical text needs no write and no question, for example when the same prescription is
    // printed twice.
    if (stored == printed)
        return ArchiveStep::Unchanged;
    if (form == ArchiveForm::Store || stored.isEmpty())
        return ArchiveStep::Store;
    // Only the compare form with a different stored text asks; Yes is the default button.
    const int answer = platform::Dialogs::current().messageDlg(kReplaceQuestion, platform::MsgType::Warning,
                                                               {platform::mrYes, platform::mrNo}, platform::mrYes,
                                                               parent);
    // Any answer but Yes keeps the stored prescription and notes the unchanged treatment in the
    // consultation.
    return answer == platform::mrYes ? ArchiveStep::Store : ArchiveStep::KeepAndNoteSame;
}

void recordArchive(ArchiveStep step, const PatientContext &patient, const QString &printed)
{
    // Unchanged writes nothing to either table.
    if (step == ArchiveStep::Store)
        storePrescription(patient, printed);
    else if (step == ArchiveStep::KeepAndNoteSame)
        noteInConsultation(patient.fileNumber, {kSameTreatment});
}

} // namespace kavio::presc
