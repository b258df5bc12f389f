/*
 * Tests the statistics module's pure counting functions: the age-class lookup, the age counter fed
 * with birth years against a fixed current year, the keyword charts matched against history texts,
 * the chart titles and the percentage text of each bar. Each test is a table of cases checked one
 * by one. The case's age, reason or fraction is streamed into the failure message, so a failing
 * row names itself. The helper counted runs one KeywordCounter over several texts and keeps only
 * the bars that received something, so an expected map lists just the bars a case moves.
 */
#include <QMap>
#include <gtest/gtest.h>

#include "statistics/counts.h"

using namespace statistics;

namespace {

// Collects the bar labels in chart order, so the class index that ageClass returns can be compared
// as a label; QStringList::value gives an empty string for an index out of range, so a bad index
// fails the comparison instead of crashing.
QStringList labels(const QList<BarDef> &bars)
{
    QStringList out;
    for (const BarDef &b : bars)
        out << b.label;
    return out;
}

// The bars a set of history texts adds to, by label, each with its count.
QMap<QString, int> counted(const KeywordChart &chart, const QStringList &histories)
{
    // One counter takes every history before any count is read, so a bar's count is summed over
    // all the texts of the case.
    KeywordCounter counter(chart);
    for (const QString &h : histories)
        counter.count(h);
    QMap<QString, int> out;
    // Index i of counts() is read as the count of chart.bars[i]. Zero counts are left out, so an
    // empty expected map means no bar moved. Because the map is keyed by label and uses +=, two
    // bars sharing a label would add into one entry.
    for (int i = 0; i < chart.bars.size(); ++i)
        if (counter.counts()[i] != 0)
            out[chart.bars[i].label] += counter.counts()[i];
    return out;
}

} // namespace

// Each class holds its upper bound: 10 falls in "6-10" and 11 starts "10-20". Everything at 5 or
// below, negatives included, goes to the first class, and everything from 81 up goes to "+ 80".
TEST(AgeClasses, EachAgeFallsInTheFirstClassThatHoldsIt)
{
    const QStringList names = labels(ageBars());
    const struct {
        qint64 age;
        const char *label;
    } cases[] = {{-40, "- de 6"}, {-1, "- de 6"}, {0, "- de 6"},  {5, "- de 6"},  {6, "6-10"},   {10, "6-10"},
                 {11, "10-20"},   {20, "10-20"}, {21, "20-30"},  {30, "20-30"}, {31, "30-40"}, {40, "30-40"},
                 {41, "40-50"},   {50, "40-50"}, {51, "50-60"},  {60, "50-60"}, {61, "60-70"}, {70, "60-70"},
                 {71, "70-80"},   {80, "70-80"}, {81, "+ 80"},   {2026, "+ 80"}};
    // The age is streamed on failure, so the failing case shows which bound moved.
    for (const auto &c : cases)
        EXPECT_EQ(names.value(ageClass(c.age)), QString::fromUtf8(c.label)) << "age " << c.age;
}

TEST(AgeClasses, TheBirthYearGivesTheAgeAndAnEmptyYearReadsAsZero)
{
    // The counter takes its current year from the constructor, and each age is that year minus the
    // birth year: 2026 − 2021 gives 5 (first class), and 2026 − 2030 gives −4, which also lands in
    // the first class.
    AgeCounter counter(2026);
    for (const QVariant &year : {QVariant(2021.0), QVariant(2020.0), QVariant(2016.0), QVariant(2015.0), QVariant(1946.0),
                                 QVariant(1945.0), QVariant(), QVariant(2030.0), QVariant(1950.4)})
        counter.count(year);
    // 5, 6, 10, 11, 80, 81, 2026 (empty year), -4 (a year in the future), 76
    const QVector<int> expected{2, 2, 1, 0, 0, 0, 0, 0, 2, 2};
    // Two each in the first two classes (5 and −4; 6 and 10), one for 11, then two in "70-80" (80
    // and 76) and two in "+ 80" (81 and 2026).
    EXPECT_EQ(counter.counts(), expected);
    // rows() counts every call, the empty and future years included, so the title below says 9
    // even though two of those ages are not real.
    EXPECT_EQ(counter.rows(), 9);
    EXPECT_EQ(ageTitle(counter.rows()), QStringLiteral("Répartition en fonction de l'âge sur 9 dossiers"));
}

TEST(AgeClasses, AYearFarOutsideTheCalendarStillFallsInAClass)
{
    AgeCounter counter(2026);
    // A birth year of 1e300 makes the age hugely negative, and −1e300 makes it hugely positive.
    // The two checks hold that such values land in the first and last class instead of falling out
    // of the table.
    counter.count(1e300);
    counter.count(-1e300);
    EXPECT_EQ(counter.counts().first(), 1);
    EXPECT_EQ(counter.counts().last(), 1);
}

// Every keyword and quirk of the three keyword charts, over texts as doctors type them.
TEST(KeywordCharts, EachKeywordCountsWhereverItStandsInTheLowerCasedText)
{
    using Counts = QMap<QString, int>;
    // Each case binds a chart, the texts typed into it, the bars that must move with their counts,
    // and the reason printed when it fails.
    const struct {
        const KeywordChart &chart;
        QStringList histories;
        Counts expected;
        const char *why;
    } cases[] = {
        {ophthalmicChart(), {"RD diabétique: DR proliférante"}, {{"DR", 1}}, "capitals count"},
        {ophthalmicChart(), {"drusen maculaires"}, {}, "'dr' followed by a letter is not 'dr '"},
        {ophthalmicChart(), {"suivi dr\r\nOK", "fin: dr"}, {}, "'dr' before a line end or at the end is not 'dr '"},
        {ophthalmicChart(), {"Occlusion veineuse (OVCR) OD"}, {{"OVCR", 2}}, "two keywords of one bar add two"},
        {ophthalmicChart(), {"ovcr OD, ovcr OG"}, {{"OVCR", 1}}, "a keyword counts once per row"},
        {ophthalmicChart(), {"GAO", "gfa", "Herpes", "AMBLYOPIE", "Myopie forte", "DMLA", "leucome", "NORB",
                             "allergie", "strabisme", "plaie", "CEIO"},
         {{"GAO", 1}, {"GFA", 1}, {"Herpes", 1}, {"Ambly.", 1}, {"M>-15d", 1}, {"DMLA", 1}, {"Leuco.", 1},
          {"NORB", 1}, {"Aller.", 1}, {"Strab.", 1}, {"Plaie", 1}, {"CEIO", 1}},
         "one keyword each"},
        {ophthalmicChart(), {"HERPÈS", "Herpès"}, {}, "accented letters are not folded"},
        {ophthalmicChart(), {"gaorbitaire"}, {{"GAO", 1}}, "a plain substring, no word boundaries"},
        {generalChart(), {"DID ancien", "DNID", "hta"}, {{"DID", 1}, {"DNID", 1}, {"HTA", 1}}, "diabetes and blood pressure"},
        {generalChart(), {"DID"}, {}, "'did' at the end is not 'did '"},
        {generalChart(), {"Cancer du sein"}, {}, "cancers are counted by 'ker' only"},
        {generalChart(), {"KERATOSE", "Parker"}, {{"Cancers", 2}}, "any word holding 'ker'"},
        {generalChart(), {"Prostate", "HTA sous Propranolol"}, {{"PR", 2}, {"HTA", 1}}, "any word holding 'pr'"},
        {generalChart(), {"RCH", "SEP", "pf", "Tbles circulatoires", "Maladie de HORTON"},
         {{"RCH", 1}, {"SEP", 1}, {"PF", 1}, {"Tbles circ.", 1}, {"Horton", 1}},
         "one keyword each"},
        {treatmentsChart(), {"Extra capsulaire", "extra-capsulaire"}, {{"Extra.", 1}}, "'extra ' with its blank"},
        {treatmentsChart(), {"PHAKO OD", "laser argon", "trabeculectomie", "TRABECULOTOMIE", "chirurgie strabisme",
                             "greffe de cornée", "LASIK", "yag", "iridotomie"},
         {{"Phako.", 1}, {"Laser", 1}, {"Trab.", 1}, {"laser gao", 1}, {"Strab.", 1}, {"Greffe", 1},
          {"Lasik", 1}, {"yag", 1}, {"Irido.", 1}},
         "one keyword each; 'laser gao' counts trabeculotomies"},
        {treatmentsChart(), {"presbytie"}, {{"PAN", 1}}, "'pr' counts for PAN"},
        {treatmentsChart(), {"PAN OD puis PRP"}, {{"PAN", 2}}, "'pan' and 'pr' add two"},
        {treatmentsChart(), {"strab"}, {}, "the treatments chart asks for 'strabisme'"},
        {treatmentsChart(), {""}, {}, "an empty history"},
    };
    // counted drops zero bars, so a case expecting {} passes only if no bar of that chart took any
    // of its texts.
    for (const auto &c : cases)
        EXPECT_EQ(counted(c.chart, c.histories), c.expected) << c.why;
}

TEST(KeywordCharts, TheTitleTellsHistoriesAndPatients)
{
    // The first number (histories) comes before the second (patients) in the title.
    EXPECT_EQ(keywordTitle(generalChart(), 12, 40),
              QStringLiteral("Répartition des principales pathologies médicales: 12 Patients sur 40"));
}

// The share is value/total as a percent, rounded to two decimals with a comma and no trailing
// zeros: 1/3 gives "33,33 %" and 1/8 gives "12,5 %". 1/20000 is 0.005 % and rounds up to "0,01 %",
// while 1/20001 drops to "0 %". A zero total gives "0 %" rather than dividing by zero.
TEST(Marks, EachBarShowsItsShareOfTheSum)
{
    const struct {
        qint64 value, total;
        const char *text;
    } cases[] = {{1, 3, "33,33 %"}, {2, 3, "66,67 %"}, {1, 8, "12,5 %"}, {1, 2, "50 %"},   {3, 3, "100 %"},
                 {0, 7, "0 %"},     {0, 0, "0 %"},     {1, 800, "0,13 %"}, {1, 20000, "0,01 %"}, {1, 20001, "0 %"},
                 {1, 10, "10 %"},   {1, 40, "2,5 %"}};
    for (const auto &c : cases)
        EXPECT_EQ(percentText(c.value, c.total), QString::fromUtf8(c.text)) << c.value << "/" << c.total;
}
