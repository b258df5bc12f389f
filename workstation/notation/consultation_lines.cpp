/*
 * Builds the texts the consultation window appends to its memo or searches: the fixed recall and
 * pressure lists, a chosen item's line, the acuity summary read from the current row of a
 * store::Table, the text search, the test for a patient's drawing files with its name filter, and
 * a word list loaded from a table. Each function stands alone, and none keeps state between calls.
 */
#include "workstation/notation/consultation_lines.h"

#include "platform/store/table.h"

namespace kavio::consult {

QStringList arevoirItems()
{
    return {QStringLiteral("8 jours"),  QStringLiteral("15 jours"), QStringLiteral("1 mois"), QStringLiteral("2 mois"),
            QStringLiteral("3 mois"),   QStringLiteral("4 mois"),   QStringLiteral("6 mois"), QStringLiteral("1 an"),
            QStringLiteral("1 an 1/2"), QStringLiteral("2 ans"),    QStringLiteral("3 ans")};
}

QStringList tocItems()
{
    QStringList items;
    // Seventeen pressure values, rising by 2 up to 30 and by larger steps after it.
    for (int v : {10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 35, 40, 50, 60, 70, 80})
        items << QString::number(v);
    return items;
}

QString listLine(WordList list, const QString &item)
{
    switch (list) {
    case WordList::Arevoir:
        return QStringLiteral("A revoir dans:") + item;
    case WordList::Tocdt:
        return QStringLiteral("Toc Dte:") + item;
    case WordList::Tocgche:
        return QStringLiteral("Toc Gche:") + item;
    // The Motif, Laf and Fo lists have no prefix, so their item is the whole line.
    default:
        return item;
    }
}

QStringList acuitySummary(const store::Table &acuite)
{
    // Read in array order, so the three right-eye acuities come before the left ones. For example,
    // Av1odt "10/10" gives "AV Odt:10/10 corr.".
    static const struct {
        const char *field;
        const char *prefix;
        const char *suffix;
    } parts[] = {
        {"Av1odt", "AV Odt:", " corr."},     {"Av2odt", "AV Odt:", " sc"},     {"Av3odt", "AV Odt:", " l*"},
        {"Av1ogche", "AV Ogche:", " corr."}, {"Av2ogche", "AV Ogche:", " sc"}, {"Av3ogche", "AV Ogche:", " l*"},
    };
    QStringList lines;
    for (const auto &p : parts) {
        const QString value = acuite.asString(QString::fromUtf8(p.field));
        if (!value.isEmpty())
            lines << QString::fromUtf8(p.prefix) + value + QString::fromUtf8(p.suffix);
    }
    return lines;
}

int findLine(const QStringList &lines, int from, const QString &text)
{
    if (text.isEmpty())
        return -1;
    // A negative start is read as 0.
    for (int i = qMax(0, from); i < lines.size(); ++i)
        if (lines[i].contains(text, Qt::CaseSensitive))
            return i;
    return -1; // the line after the last is empty: it holds no text
}

bool isPatientPicture(const QString &fileName, const QString &fileNumber)
{
    if (fileNumber.isEmpty() || !fileName.startsWith(fileNumber)
        || !fileName.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        return false;
    // With file number "12", "12.bmp" and "12a.bmp" pass and "123.bmp" fails, because the rest
    // after the number may not open with a digit.
    const QString rest = fileName.mid(fileNumber.size());
    return rest.isEmpty() || !rest[0].isDigit();
}

QString patientPictureFilter(const QString &fileNumber)
{
    return QStringLiteral("%1.bmp %1[!0-9]*.bmp %1.BMP %1[!0-9]*.BMP").arg(fileNumber);
}

QStringList loadWordList(store::Table &table, const QString &field)
{
    QStringList items;
    table.open();
    const int index = table.fieldIndex(field);
    // The first row is taken before the end is tested: an empty table gives one empty entry.
    table.first();
    do {
        items << table.asStringAt(index);
        table.next();
    } while (!table.eof());
    table.close();
    return items;
}

} // namespace kavio::consult
