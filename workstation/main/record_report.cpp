/*
 * Builds and prints the whole-record report of one patient. readRecordMemos fetches six memo texts
 * by file number, each from its own read-only table. recordReportLines lays out the identity
 * header and the six sections. printPlainText draws the lines on the printer canvas, expanding
 * tabs, cutting lines too wide for the page and starting new pages. The steps share no state: a
 * caller fills a RecordReport with the memos and identity, turns it into lines, then prints them.
 */
#include "workstation/main/record_report.h"

#include "platform/system/environment.h"
#include "platform/printing/printer.h"
#include "platform/store/table.h"
#include "platform/store/textfile.h"
#include "shared/fields.h"

namespace kavio {

namespace {
const QString &kNumber = kavio::fields::kFileNumber;
const QString kIndent(32, u' ');

// Opens the table afresh on every call and reads one field of the row whose file number equals
// `number`; no matching row gives an empty string.
QString memoText(const char *table, const char *field, const QVariant &number)
{
    store::Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
    t.setReadOnly(true);
    t.open();
    return t.locate(kNumber, number) ? t.asString(QString::fromUtf8(field)) : QString();
}

QStringList memoLines(const QString &text)
{
    const QStringList lines = platform::splitLines(text);
    // An empty memo still gives one empty line, so every heading keeps a line under it.
    return lines.isEmpty() ? QStringList{QString()} : lines;
}

// Cuts a line into pieces no wider than `width`, at a blank where there is one.
QStringList fit(const QString &line, int width, const platform::Canvas &canvas)
{
    QStringList pieces;
    QString rest = line;
    while (canvas.textWidth(rest) > width && rest.size() > 1) {
        int cut = rest.size() - 1;
        // Shrinks the cut until the left part fits, but never below one character, so each pass
        // removes at least one character and a glyph wider than the page cannot loop forever.
        while (cut > 1 && canvas.textWidth(rest.left(cut)) > width)
            --cut;
        // Looks for the last blank before the cut and, if it follows real text, cuts just after
        // it, the blank staying at the end of the piece: with 'aaa bbb' and room for five
        // characters, cut 5 becomes 4, giving 'aaa ' and 'bbb'. A blank at position 0, or one with
        // only blanks before it, is ignored and the hard cut stands.
        const int blank = rest.lastIndexOf(u' ', cut - 1);
        if (blank > 0 && !rest.left(blank).trimmed().isEmpty())
            cut = blank + 1;
        pieces << rest.left(cut);
        rest = rest.mid(cut);
    }
    pieces << rest;
    return pieces;
}

QString expandTabs(const QString &line)
{
    if (!line.contains(u'\t'))
        return line;
    QString out;
    for (QChar c : line) {
        if (c == u'\t')
            out += QString(8 - out.size() % 8, u' ');
        else
            out += c;
    }
    return out;
}
} // namespace

RecordMemos readRecordMemos(const QString &fileNumber)
{
    bool ok = false;
    // A file number that is not a number gives six empty memos without opening any table.
    const double number = fileNumber.toDouble(&ok);
    if (!ok)
        return {};
    RecordMemos m;
    m.medical = memoText("ANTE.DB", "Antécédents médicaux", number);
    m.ophthalmic = memoText("ANTE.DB", "Antécédents ophtalmo", number);
    m.consultation = memoText("CONSULT.DB", "Consultation", number);
    m.acuity = memoText("ACUITE.DB", "Avodtgche", number);
    m.glasses = memoText("VERRES.DB", "Antécédents verres", number);
    m.lenses = memoText("LENTILLE.DB", "Lentilles", number);
    return m;
}

QStringList recordReportLines(const RecordReport &r)
{
    QStringList lines;
    lines << QStringLiteral("identifiant: ") + r.identifiant << QStringLiteral("Adresse: ") + r.ville
          << QStringLiteral("télephone: ") + r.telephone << QString()
          << kIndent + QStringLiteral("Compte Rendu du Dossier en date du ") + platform::shortDate(r.date) +
                 QStringLiteral(" de Mr(e) ") + r.surname + u' ' + r.firstName
          << kIndent + QString(64, u'*') << QString();
    const struct {
        const char *heading;
        int underscores;
        const QString &memo;
    } sections[] = {
        {"Antécédents Médicaux:", 14, r.memos.medical},   {"Antécédents Ophtalmo:", 14, r.memos.ophthalmic},
        {"Consultations:", 14, r.memos.consultation},     {"Acuitées trouvées", 16, r.memos.acuity},
        {"Verres Prescrits", 16, r.memos.glasses},        {"Lentilles Prescrites", 20, r.memos.lenses},
    };
    for (const auto &s : sections) {
        if (QLatin1String(s.heading) == QLatin1String("Consultations:"))
            lines << QString();
        lines << kIndent + QString::fromUtf8(s.heading) << kIndent + QString(s.underscores, u'_') << QString();
        lines << memoLines(s.memo);
        // Sections are separated by one blank line; none follows the last section.
        if (&s != &sections[std::size(sections) - 1])
            lines << QString();
    }
    return lines;
}

void printPlainText(platform::Printer &printer, const QStringList &lines)
{
    platform::Canvas &canvas = printer.beginDoc(QString());
    // Any exception while drawing aborts the job and is passed on, so endDoc runs only after every
    // line was drawn.
    try {
        platform::CanvasFont font;
        font.name = QStringLiteral("Times New Roman");
        font.size = 9;
        canvas.setFont(font);
        const int margin = canvas.resolution() * 20 / 254; // 2 cm
        const int width = canvas.pageSize().width() - 2 * margin;
        const int bottom = canvas.pageSize().height() - margin;
        const int step = canvas.textHeight(QStringLiteral("Ag"));
        int y = margin;
        for (const QString &line : lines) {
            for (const QString &piece : fit(expandTabs(line), width, canvas)) {
                if (y + step > bottom) {
                    printer.newPage();
                    y = margin;
                }
                // Empty pieces draw nothing but still advance by one step, so blank lines keep
                // their space on the page.
                if (!piece.isEmpty())
                    canvas.textOut(margin, y, piece);
                y += step;
            }
        }
    } catch (...) {
        printer.abort();
        throw;
    }
    printer.endDoc();
}

} // namespace kavio
