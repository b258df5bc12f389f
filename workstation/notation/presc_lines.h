#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The prescription's texts that need no window: the two lines of one set of choices, the
// contraindication rule, the renewal mention, the drug database's answer, the model files and
// the stored form of a prescription.
namespace kavio::presc {

// One set of choices of the prescription window; an empty text is "nothing chosen".
struct Choices {
    std::array<QString, 6> drugs; // beta, glauc, cata, anti, autres, vaso
    QString quantity;             // "&Quantité"
    QString number;               // "&Nombre"
    QString schedule;             // "&Horaire"
    QString period;               // "&Période"
    QString eye;                  // "&Oeil"
    QString lid;                  // "&Paupière"
    QString noRenewal;            // "Ne pas renouveler"
};

// The chosen drug names joined without separator, in list order.
QString drugNames(const Choices &choices);

// The five lines one "Valider" appends: the drugs with ": " and the quantity, a blank and the
// "Ne pas renouveler" item; an empty line; the posology (the usual one when known, otherwise the
// number and the schedule), the period, the lid and the eye; two empty lines.
QStringList validatedLines(const Choices &choices, const QString &usualPosology);

// True when the drug's name stands in a line of the ophthalmic history (letter case counts).
bool isContraindicated(const QString &history, const QString &drug);
// The warning shown for a contraindicated drug.
QString contraindicationText(const QString &drug);

// "Ordonnance à renouveler: " and the renewal item.
QString renewalMention(const QString &item);

// The drug database's answer on the clipboard: its first line is exactly "VIDALCD->"; the lines
// after it are the drug lines. Nothing for any other text.
inline const QString kVidalAnswerMark = QStringLiteral("VIDALCD->");
std::optional<QStringList> vidalAnswer(const QString &clipboardText);
// What the consultation memo notes of the answer's lines: each line holding "-", without its
// first two and last two characters (empty for a line of fewer than five characters).
QStringList vidalConsultationNotes(const QStringList &answerLines);

// The stored form of a prescription (the archive, the model files, the exam report's file):
// every line followed by CR LF.
QString storedForm(const QStringList &lines);

// Model files: Windows-1252 text, each line followed by CR LF. Writing replaces the file whole or
// leaves it as it was. Both return false with the French reason in `error`.
bool writeModel(const QString &path, const QStringList &lines, QString *error);
bool readModel(const QString &path, QStringList *lines, QString *error);

} // namespace kavio::presc
