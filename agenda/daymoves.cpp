/*
 * Moves the calendar table's current row between days and turns typed answers into the numbers and
 * dates those moves need. Exact seeks go through findKey on the Jour value, nearest seeks through
 * findNearest, and one-row steps through prior and next after a refresh. toWholeNumber and toDate
 * throw platform::ConversionError with the store's French messages.
 */
#include "daymoves.h"

#include <QRegularExpression>

#include "platform/store/errors.h"
#include "platform/store/messages.h"
#include "platform/store/table.h"

namespace agenda {

namespace {
const QString kJour = QStringLiteral("Jour");
}

QDate DayMoves::shownDay() const
{
    return m_table.asDate(kJour);
}

bool DayMoves::gotoDay(const QDate &day)
{
    // An invalid date seeks nothing and reports false.
    if (!day.isValid())
        return false;
    return m_table.findKey({day});
}

void DayMoves::reread()
{
    m_table.refresh();
}

void DayMoves::oneDayBack()
{
    reread();
    m_table.prior();
}

void DayMoves::oneDayForward()
{
    reread();
    m_table.next();
}

void DayMoves::advanceDays(int n)
{
    const QDate shown = shownDay();
    if (!shown.isValid())
        return;
    const QDate target = shown.addDays(n);
    // A Sunday target is re-read and then replaced by the Monday after it: Saturday + 1 lands on
    // Monday. When that Monday has no row, gotoDay fails and the page stays.
    if (target.dayOfWeek() == Qt::Sunday) {
        reread();
        gotoDay(target.addDays(1));
    } else {
        gotoDay(target);
    }
}

void DayMoves::advanceTyped(const QString &answer, int unitDays)
{
    if (answer.isEmpty())
        return;
    const int n = toWholeNumber(answer);
    // The product is taken in 64 bits and clamped to ±3,660,000 days, so the multiplication by 30
    // cannot overflow int. An answer of 100000000 months gives 3,000,000,000, which becomes
    // 3,660,000.
    advanceDays(static_cast<int>(qBound<qint64>(-3660000LL, qint64(n) * unitDays, 3660000LL)));
}

void DayMoves::gotoNearest(const QDate &day)
{
    if (!day.isValid())
        return;
    m_table.findNearest({day});
}

void DayMoves::gotoTypedDate(const QString &text, const QDate &today)
{
    if (text.isEmpty())
        return;
    gotoNearest(toDate(text, today));
}

void DayMoves::todayStep(const QDate &today)
{
    // A Sunday goes straight to Monday's row, without the re-read of the other branch.
    if (today.dayOfWeek() == Qt::Sunday) {
        gotoDay(today.addDays(1));
        return;
    }
    reread();
    gotoDay(today);
}

int DayMoves::toWholeNumber(const QString &text)
{
    // Leading spaces and a sign are allowed, but trailing spaces are not: " -12" gives -12, while
    // "12 " throws. A number beyond int makes toInt fail, so it throws too.
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?[0-9]+$"));
    bool ok = false;
    int n = 0;
    if (whole.match(text).hasMatch())
        n = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw platform::ConversionError(store::msg::notInteger(text));
    return n;
}

QDate DayMoves::toDate(const QString &text, const QDate &today)
{
    // Day/month/year in the short date form; a missing year is this year, a two-digit year
    // falls within fifty years of today.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})(?:/(\\d{1,4}))?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    QDate d;
    if (m.hasMatch()) {
        const int day = m.captured(1).toInt();
        const int month = m.captured(2).toInt();
        int year = today.year();
        const QString y = m.captured(3);
        if (!y.isEmpty()) {
            year = y.toInt();
            if (y.size() <= 2) {
                // With today's year minus 50 as base, say 1974, the century start is 1900. "05"
                // becomes 1905, which is below base, so it becomes 2005; "80" stays 1980. Three-
                // or four-digit years are kept as typed.
                const int base = today.year() - 50;
                year += base - base % 100;
                if (year < base)
                    year += 100;
            }
        }
        // An impossible day such as 31/02 gives an invalid QDate, which throws notDate below.
        d = QDate(year, month, day);
    }
    if (!d.isValid())
        throw platform::ConversionError(store::msg::notDate(text));
    return d;
}

} // namespace agenda
