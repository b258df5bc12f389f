/*
 * Lays out the front desk's record report as text lines. A header names the date and the patient,
 * followed by a row of 64 stars and an empty line. The consultation, acuity, glasses and lens
 * memos then follow, each under an indented title and its underline.
 */
#include "report.h"

#include "platform/store/textfile.h"

namespace secretary {

QStringList RecordReport::lines() const
{
    const QString indent(32, u' ');
    QStringList out;
    out << indent + QStringLiteral("Compte Rendu du Dossier en date du ") + date + QStringLiteral(" de Mr(e): ") + surname
               + u' ' + firstName
        << indent + QString(64, u'*') << QString();
    const struct {
        const char *title;
        int underline; // the acuity's title is one character longer than its underline
        const QString &memo;
        bool gapBefore;
    } sections[] = {
        {"Consultations:", 14, consultation, false},
        {"Acuitées trouvées", 16, acuity, true},
        {"Verres Prescrits", 16, glasses, true},
        {"Lentilles Prescrites", 20, lenses, true},
    };
    for (const auto &s : sections) {
        const QString title = QString::fromUtf8(s.title);
        // Every section but the first is preceded by an empty line.
        if (s.gapBefore)
            out << QString();
        out << indent + title << indent + QString(s.underline, u'_');
        out << platform::splitLines(s.memo);
    }
    return out;
}

} // namespace secretary
