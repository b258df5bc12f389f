#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// What the statistics count: the age classes of the register and the keywords of the histories,
// one counter per bar of the chart. Knows no window and no table.
namespace statistics {

// One bar of a chart: its label, its colour, and for a keyword chart the keywords it adds up.
struct BarDef {
    QString label;
    QColor colour;
    QStringList keywords; // lower case; a row holding two of them adds two
};

// The colours of the bars, and the system colours some bars take (the desktop's usual values).
namespace colours {
inline const QColor blue{0, 0, 255}, gray{128, 128, 128}, red{255, 0, 0}, green{0, 128, 0}, yellow{255, 255, 0},
    aqua{0, 255, 255}, fuchsia{255, 0, 255}, white{255, 255, 255}, navy{0, 0, 128}, silver{192, 192, 192},
    skyBlue{166, 202, 240};
inline const QColor buttonFace{240, 240, 240}, window{255, 255, 255}, windowFrame{100, 100, 100},
    activeBorder{180, 180, 180};
} // namespace colours

// ---------------------------------------------------------------- ages

// The ten age classes, youngest first.
const QList<BarDef> &ageBars();

// The class of an age: "- de 6" holds 5 and below (negative ages included), "6-10" holds 6 to 10,
// then one class per ten years up to "70-80" (71 to 80), and "+ 80" from 81.
int ageClass(qint64 age);

// Counts register rows into the age classes: age = the current year - the birth year, an empty
// birth year reading as 0.
class AgeCounter {
public:
    explicit AgeCounter(int currentYear) : m_year(currentYear), m_counts(ageBars().size(), 0) {}
    // The birth year as the register's number field holds it (null when not filled).
    void count(const QVariant &birthYear);
    const QVector<int> &counts() const { return m_counts; }
    int rows() const { return m_rows; }

private:
    int m_year;
    QVector<int> m_counts;
    int m_rows = 0;
};

QString ageTitle(int rows);

// ---------------------------------------------------------------- keywords

// One keyword chart: the history memo it reads, its title text and its bars.
struct KeywordChart {
    QString memoField;
    QString titleText;
    QList<BarDef> bars;
};

const KeywordChart &ophthalmicChart(); // ophthalmic pathologies
const KeywordChart &generalChart();    // general pathologies
const KeywordChart &treatmentsChart(); // non-medical treatments

// Counts history texts: each text has its letters A to Z lower-cased (accented letters stay as
// they are); a keyword found anywhere in it, as a plain substring, adds one to its bar, once per
// text however often it occurs.
class KeywordCounter {
public:
    explicit KeywordCounter(const KeywordChart &chart);
    void count(const QString &history);
    const QVector<int> &counts() const { return m_counts; }

private:
    const KeywordChart &m_chart;
    QVector<int> m_counts;
    QString m_lowered; // reused from row to row
};

// The title of a keyword chart: its text, the number of history rows, " Patients sur " and the
// number of register rows.
QString keywordTitle(const KeywordChart &chart, int historyRows, int registerRows);

// ---------------------------------------------------------------- marks

// A bar's share of the sum of all bars as its mark shows it: at most two decimals, a decimal
// comma, no trailing zeros ("33,33 %", "12,5 %", "50 %"). Every bar at 0 shows "0 %".
QString percentText(qint64 value, qint64 total);

} // namespace statistics
