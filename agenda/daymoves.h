#pragma once
#include <QDate>
#include <QString>

namespace store {
class Table;
}

namespace agenda {

// The moves of the day page over CALEND.DB (index on Jour). Every move and seek first posts a
// pending change of the shown row. A target day without a row leaves the page where it is.
class DayMoves {
public:
    explicit DayMoves(store::Table &calendar) : m_table(calendar) {}

    // The day of the shown row (invalid when there is none).
    QDate shownDay() const;

    // Exact seek of the day's row; false (and no move) when the day has no row.
    bool gotoDay(const QDate &day);
    // Posts a pending change and reads the shown row again, with the changes of other programs.
    void reread();

    // One row back / forward, after a re-read; the first / last row stays.
    void oneDayBack();
    void oneDayForward();

    // Shown day + n calendar days; a Sunday target goes to the Monday after a re-read.
    void advanceDays(int n);
    // The answer of "+ ? Jours" (unit 1) or "+ ? mois" (unit 30): empty does nothing, a text
    // that is no whole number raises the conversion error.
    void advanceTyped(const QString &answer, int unitDays);

    // The row of that day, or else the first row after it (the date picker).
    void gotoNearest(const QDate &day);
    // A typed date (dd/mm/yy or dd/mm/yyyy): empty does nothing, a text that is no date raises
    // the conversion error; otherwise as gotoNearest.
    void gotoTypedDate(const QString &text, const QDate &today);

    // "Aujourd'hui": today's row after a re-read, or the Monday without one when today is a Sunday.
    void todayStep(const QDate &today);

    // The conversions of typed numbers and dates, with their French errors.
    static int toWholeNumber(const QString &text);
    static QDate toDate(const QString &text, const QDate &today);

private:
    store::Table &m_table;
};

} // namespace agenda
