/*
 * Builds the bar definitions of the four charts and counts rows into them. ageBars and the three
 * keyword charts are function-local statics, built once on their first call and shared by
 * reference. AgeCounter turns birth years into age classes, KeywordCounter matches lowered history
 * texts against each bar's keywords, and percentText formats a bar's share for its mark. Each
 * counter holds one count per bar, in the order of the bar list it was built from, so the window
 * can pair counts[i] with bars[i].
 */
#include "counts.h"

#include <cmath>

namespace statistics {

namespace {

// Labels are read as UTF-8. The empty keyword list is what the age bars take, since they match no
// text.
BarDef bar(const char *label, const QColor &colour, QStringList keywords = {})
{
    return BarDef{QString::fromUtf8(label), colour, std::move(keywords)};
}

// Years far outside any calendar are held back before they become a whole number.
constexpr double kYearLimit = 1e15;

} // namespace

// ---------------------------------------------------------------- ages

const QList<BarDef> &ageBars()
{
    using namespace colours;
    static const QList<BarDef> bars{bar("- de 6", blue),   bar("6-10", gray),   bar("10-20", red),
                                    bar("20-30", green),   bar("30-40", yellow), bar("40-50", aqua),
                                    bar("50-60", fuchsia), bar("60-70", green), bar("70-80", white),
                                    bar("+ 80", navy)};
    return bars;
}

// Example: age 34 passes the first three tests and gives (34 - 1) / 10 + 1 = 4, which is "30-40".
// Age 80 gives 79 / 10 + 1 = 8, and 81 goes to 9. Subtracting one puts each round year (20, 30,
// ...) in the class below it.
int ageClass(qint64 age)
{
    if (age <= 5)
        return 0;
    if (age <= 10)
        return 1;
    if (age > 80)
        return 9;
    return int((age - 1) / 10) + 1; // 11..20 -> 2, ..., 71..80 -> 8
}

void AgeCounter::count(const QVariant &birthYear)
{
    // A null field, a value that is not a number, infinity and NaN all read as year 0. The row
    // still counts, with an age equal to the current year.
    double year = 0;
    if (!birthYear.isNull()) {
        bool ok = false;
        year = birthYear.toDouble(&ok);
        if (!ok || !std::isfinite(year))
            year = 0;
    }
    // Rounds to the nearest whole year, so 1990.4 becomes 1990. The clamp keeps the value inside
    // qint64's range before the conversion below.
    year = std::clamp(std::nearbyint(year), -kYearLimit, kYearLimit);
    // Example: birth year 1990 in current year 2024 gives age 34, which is class 4.
    ++m_counts[ageClass(qint64(m_year) - qint64(year))];
    ++m_rows;
}

QString ageTitle(int rows)
{
    return QStringLiteral("Répartition en fonction de l'âge sur ") + QString::number(rows) + QStringLiteral(" dossiers");
}

// ---------------------------------------------------------------- keywords

const KeywordChart &ophthalmicChart()
{
    using namespace colours;
    static const KeywordChart chart{
        QStringLiteral("Antécédents ophtalmo"),
        QStringLiteral("Répartition des principales pathologies ophtalmologiques: "),
        {bar("DR", blue, {"dr "}), bar("OVCR", red, {"occlusion", "ovcr"}), bar("GAO", green, {"gao"}),
         bar("GFA", yellow, {"gfa"}), bar("Herpes", aqua, {"herpes"}), bar("Ambly.", gray, {"amblyopie"}),
         bar("M>-15d", silver, {"myopie"}), bar("DMLA", skyBlue, {"dmla"}), bar("Leuco.", navy, {"leucome"}),
         bar("NORB", navy, {"norb"}), bar("Aller.", buttonFace, {"allergie"}), bar("Strab.", window, {"strab"}),
         bar("Plaie", windowFrame, {"plaie"}), bar("CEIO", activeBorder, {"ceio"})}};
    return chart;
}

const KeywordChart &generalChart()
{
    using namespace colours;
    static const KeywordChart chart{
        QStringLiteral("Antécédents médicaux"),
        QStringLiteral("Répartition des principales pathologies médicales: "),
        {bar("DID", blue, {"did "}), bar("DNID", red, {"dnid"}), bar("HTA", green, {"hta"}), bar("PR", yellow, {"pr"}),
         bar("RCH", aqua, {"rch"}), bar("SEP", gray, {"sep"}), bar("Cancers", silver, {"ker"}),
         bar("PF", window, {"pf"}), bar("Tbles circ.", buttonFace, {"circ"}), bar("Horton", white, {"horton"})}};
    return chart;
}

const KeywordChart &treatmentsChart()
{
    using namespace colours;
    // The treatments chart reads the same memo field as the ophthalmic chart, "Antécédents
    // ophtalmo", but with its own bars.
    static const KeywordChart chart{
        QStringLiteral("Antécédents ophtalmo"),
        QStringLiteral("Répartition des traitements non-médicaux: "),
        {bar("Extra.", blue, {"extra "}), bar("Phako.", red, {"phako"}), bar("Laser", green, {"laser"}),
         bar("Trab.", yellow, {"trabeculectomie"}), bar("laser gao", aqua, {"trabeculotomie"}),
         bar("Strab.", gray, {"strabisme"}), bar("Greffe", silver, {"greffe"}), bar("Lasik", skyBlue, {"lasi"}),
         bar("yag", navy, {"yag"}), bar("Irido.", navy, {"irido"}), bar("PAN", buttonFace, {"pan", "pr"})}};
    return chart;
}

// m_chart is a reference, so the chart must outlive the counter; the static charts above do.
KeywordCounter::KeywordCounter(const KeywordChart &chart) : m_chart(chart), m_counts(chart.bars.size(), 0) {}

void KeywordCounter::count(const QString &history)
{
    // Lower-case A to Z into a buffer kept from row to row.
    const qsizetype n = history.size();
    // resize keeps the buffer's storage when the new text is no longer than the old one, so most
    // rows allocate nothing. Only ASCII A to Z are shifted by 32.
    m_lowered.resize(n);
    const QChar *from = history.constData();
    QChar *to = m_lowered.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = from[i].unicode();
        to[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    const QStringView text(m_lowered);
    // Every keyword found adds one to its bar, so a bar with two keywords ("occlusion", "ovcr")
    // gains two from a text that holds both. This is a plain substring test: "dr " needs the space
    // after it, and "pr" matches inside any longer word that contains those letters.
    for (int b = 0; b < m_chart.bars.size(); ++b)
        for (const QString &keyword : m_chart.bars[b].keywords)
            if (text.contains(keyword))
                ++m_counts[b];
}

QString keywordTitle(const KeywordChart &chart, int historyRows, int registerRows)
{
    return chart.titleText + QString::number(historyRows) + QStringLiteral(" Patients sur ") +
           QString::number(registerRows);
}

// ---------------------------------------------------------------- marks

QString percentText(qint64 value, qint64 total)
{
    // A sum of zero makes every mark "0 %". A zero or negative bar shows "0 %" too.
    if (total <= 0 || value <= 0)
        return QStringLiteral("0 %");
    // Hundredths of a percent, halves rounded away from zero, computed exactly.
    const qint64 hundredths = (value * 20000 + total) / (2 * total);
    // Worked: 1 of 3 gives (20000 + 3) / 6 = 3333, shown as "33,33 %". 1 of 8 gives 1250, shown as
    // "12,5 %". 1 of 2 gives 5000, shown as "50 %".
    QString text = QString::number(hundredths / 100);
    const qint64 decimals = hundredths % 100;
    if (decimals != 0) {
        // The tenths digit is written even when it is zero, so 1205 hundredths shows "12,05". The
        // hundredths digit is dropped only when it is zero.
        text += u',' + QString::number(decimals / 10);
        if (decimals % 10 != 0)
            text += QString::number(decimals % 10);
    }
    return text + QStringLiteral(" %");
}

} // namespace statistics
