/*
 * Produces the prescription window's texts without the window: the memo lines of one "Valider"
 * built from the chosen drugs and dose, the test of a drug against the history, and the reading of
 * the drug database's clipboard answer. It also writes and reads model files in their stored CR LF
 * form.
 */
#include "workstation/notation/presc_lines.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "platform/store/textfile.h"

namespace kavio::presc {

QString drugNames(const Choices &choices)
{
    QString names;
    for (const QString &drug : choices.drugs)
        names += drug;
    return names;
}

QStringList validatedLines(const Choices &c, const QString &usualPosology)
{
    const QString quantity = c.quantity.isEmpty() ? QString() : QStringLiteral(": ") + c.quantity;
    const QString lid = c.lid.isEmpty() ? QString() : c.lid + u' ';
    // Drugs "A" and "B", quantity "1 flacon" and no renewal item give "AB: 1 flacon ", with its
    // trailing blank.
    const QString line1 = drugNames(c) + quantity + u' ' + c.noRenewal;
    // A known usual posology replaces the number and the schedule entirely.
    const QString dose = usualPosology.isEmpty() ? c.number + u' ' + c.schedule : usualPosology;
    const QString line2 = dose + u' ' + c.period + u' ' + lid + c.eye;
    return {line1, QString(), line2, QString(), QString()};
}

bool isContraindicated(const QString &history, const QString &drug)
{
    // An empty name would be found in any line, so it is ruled out first.
    if (drug.isEmpty())
        return false;
    const QStringList lines = platform::splitLines(history);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString &line) { return line.contains(drug, Qt::CaseSensitive); });
}

QString contraindicationText(const QString &drug)
{
    return QStringLiteral("Attention !\rIl y a une contre-indication à l'utilisation du médicament\r") + drug;
}

QString renewalMention(const QString &item)
{
    return QStringLiteral("Ordonnance à renouveler: ") + item;
}

std::optional<QStringList> vidalAnswer(const QString &clipboardText)
{
    QStringList lines = platform::splitLines(clipboardText);
    // The first line must match the mark exactly, letter case and blanks included; the mark is
    // dropped from the result.
    if (lines.isEmpty() || lines.first() != kVidalAnswerMark)
        return std::nullopt;
    lines.removeFirst();
    return lines;
}

QStringList vidalConsultationNotes(const QStringList &answerLines)
{
    QStringList notes;
    for (const QString &line : answerLines)
        if (line.contains(u'-'))
            notes << (line.size() < 5 ? QString() : line.mid(2, line.size() - 4));
    return notes;
}

QString storedForm(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

bool writeModel(const QString &path, const QStringList &lines, QString *error)
{
    QSaveFile file(path);
    const QByteArray bytes = platform::encodeWindows1252(storedForm(lines));
    // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
    // commit leaves the old model as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = QStringLiteral("Impossible d'écrire le fichier %1").arg(QDir::toNativeSeparators(path));
    return false;
}

bool readModel(const QString &path, QStringList *lines, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Impossible d'ouvrir le fichier %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    *lines = platform::splitLines(platform::decodeTextFile(file.readAll()));
    return true;
}

} // namespace kavio::presc
