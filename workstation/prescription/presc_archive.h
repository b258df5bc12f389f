#pragma once
#include <QString>
#include <QStringList>

#include "workstation/common/patient_context.h"

class QWidget;

// What the prescription window writes besides its prints: the patient's last prescription
// (ARCH.DB), and the notes in the patient's consultation memo.
namespace kavio::presc {

// The patient's stored prescription; empty without a row.
QString storedPrescription(const QString &fileNumber);
// Stores the text as the patient's last prescription; the row is made when missing.
void storePrescription(const PatientContext &patient, const QString &text);

// Appends lines to the patient's consultation memo (with the memo's line rule) when the patient
// has a consultation row; nothing otherwise. True when they were noted.
bool noteInConsultation(const QString &fileNumber, const QStringList &lines);

// How a print keeps the prescription.
enum class ArchiveForm { Compare, Store };
enum class ArchiveStep { Store, Unchanged, KeepAndNoteSame };
inline const QString kReplaceQuestion =
    QStringLiteral("Cette ordonnance est différente de l'ordonnance sauvegardée.Voulez-vous remplacer l'ordonnance "
                   "sauvegardée par celle-ci?");
inline const QString kSameTreatment = QStringLiteral("TTT idem");
// What the print will do once the page has printed. The compare form asks the replacement question
// when a different prescription is stored (same stored form on both sides).
ArchiveStep decideArchive(ArchiveForm form, const QString &stored, const QString &printed, QWidget *parent);
// Runs the decision once the prescription has printed.
void recordArchive(ArchiveStep step, const PatientContext &patient, const QString &printed);

} // namespace kavio::presc
