#include "workstation/common/bodypaging.h"

#include <algorithm>

namespace kavio::print {

LinePaging linePaging(int top, int step, int lineHeight, const PageRoom &room)
{
    LinePaging paging;
    paging.top = top;
    paging.step = step;
    if (step <= 0)
        return paging; // scales that give the body no step: every line at one place, one page
    // The foot bounds the body only where the layout leaves a line above it; a foot that the
    // margins raise above the body's top stands over the body.
    const bool footBounds = top + step <= room.foot;
    const int lowest = room.sheetBottom - lineHeight; // the lowest place where a line is on the sheet
    paging.top = std::max(0, std::min(top, lowest));
    int count = lowest >= paging.top ? (lowest - paging.top) / step + 1 : 0;
    // Above the foot: a line fits when the place of the next one is not below it.
    if (footBounds)
        count = std::min(count, (room.foot - paging.top) / step);
    paging.perPage = std::max(1, count);
    return paging;
}

QList<qsizetype> pageStarts(const QStringList &lines, int perPage, const QList<bool> &continues)
{
    QList<qsizetype> starts{0};
    auto empty = [&lines](qsizetype i) { return lines[i].trimmed().isEmpty(); };
    // The empty lines after the last written one show nothing: they open no page.
    qsizetype n = lines.size();
    while (n > 0 && empty(n - 1))
        --n;
    if (perPage <= 0 || n <= perPage)
        return starts;

    // The gap that parts two groups: two empty lines where the body has such a gap between two
    // written lines, one otherwise.
    qsizetype parting = 1;
    {
        qsizetype run = 0;
        bool written = false;
        for (qsizetype i = 0; i < n; ++i) {
            if (empty(i)) {
                ++run;
                continue;
            }
            if (written && run >= 2)
                parting = 2;
            written = true;
            run = 0;
        }
    }
    // Each written line's group: its first line and the line after its last written line. The
    // empty lines between groups belong to none.
    QList<qsizetype> groupFrom(n, -1);
    QList<qsizetype> groupEnd(n, -1);
    for (qsizetype i = 0; i < n;) {
        if (empty(i)) {
            ++i;
            continue;
        }
        qsizetype last = i;
        for (qsizetype j = i + 1; j < n;) {
            if (!empty(j)) {
                last = j++;
                continue;
            }
            qsizetype k = j;
            while (k < n && empty(k))
                ++k;
            if (k == n || k - j >= parting)
                break;
            last = k; // a shorter gap inside the group
            j = k + 1;
        }
        for (qsizetype m = i; m <= last; ++m) {
            groupFrom[m] = i;
            groupEnd[m] = last + 1;
        }
        i = last + 1;
    }

    for (qsizetype start = 0; n - start > perPage;) {
        qsizetype next = start + perPage;
        // A group the break would cut goes whole to the next page, when a page holds it and it
        // does not already start this one.
        const qsizetype from = groupFrom[next];
        if (from > start && groupEnd[next] - from <= perPage) {
            next = from;
        } else {
            // Otherwise the page ends before a cut line, not inside it.
            qsizetype lineStart = next;
            while (lineStart > start && continues.value(lineStart))
                --lineStart;
            if (lineStart > start)
                next = lineStart;
        }
        starts << next;
        start = next;
    }
    return starts;
}

QList<RowPlace> placeRows(const QList<int> &ys, int top, int rowHeight, const PageRoom &room)
{
    const bool footBounds = top + rowHeight <= room.foot;
    const int bottom = footBounds ? std::min(room.sheetBottom, room.foot) : room.sheetBottom;
    const int pageTop = std::max(0, std::min(top, bottom - rowHeight));
    QList<RowPlace> places;
    int page = 0;
    int offset = 0;
    bool onPage = false;
    for (const int designed : ys) {
        int y = designed + offset;
        if (y + rowHeight > bottom) {
            if (onPage)
                ++page;
            offset = pageTop - designed;
            y = pageTop;
        }
        places << RowPlace{page, y};
        onPage = true;
    }
    return places;
}

} // namespace kavio::print
