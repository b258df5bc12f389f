#pragma once
#include <QList>
#include <QStringList>

// Where the body of a document printed on the letterhead stands on its pages. The layout places
// the body at scaled design coordinates; a scale above 100 % can put those places below the sheet,
// where whatever is drawn is lost without an error. The room of a page therefore comes from the
// sheet: a body line stands inside the printable height of the sheet, and above the page's foot
// whenever the foot leaves the body room for a line; what does not fit goes on over the next
// pages, each of which starts the body again at its top.
namespace kavio::print {

// The room of a page for its body, in device units of the page.
struct PageRoom {
    int sheetBottom; // the printable height of the sheet
    int foot;        // where the first line below the body stands (the page's foot)
};

// A body of evenly spaced lines: line i of a page at top + i × step.
struct LinePaging {
    int top = 0; // where each page's first line stands
    int step = 0;
    int perPage = 0; // lines a page holds (at least 1); 0 when the step is none, all on one page
};

// The lines of `lineHeight` that a page holds from the layout's `top` down by `step`. A top
// below the sheet moves up to the last place where a line still fits on the sheet.
LinePaging linePaging(int top, int step, int lineHeight, const PageRoom &room);

// The index of the first line of each page (the first is 0) for `lines` printed `perPage` to a
// page. A page break does not cut a group of lines that fits on one page: a drug's name line and
// its dosage lines move together to the next page. Groups are the lines between gaps of empty
// lines: gaps of two empty lines or more where the body has any (as the line builder writes:
// name, an empty line, dosage, two empty lines), single empty lines otherwise. `continues` marks
// the lines that go on the line before them (a line cut at the sheet's edge): a page break never
// falls inside such a line where the line fits on a page. The empty lines that end the body open
// no page: the last page holds at most `perPage` lines, and what runs past them is empty.
QList<qsizetype> pageStarts(const QStringList &lines, int perPage, const QList<bool> &continues = {});

// A body of rows at fixed places of the layout (the glasses and lens prescriptions): the rows'
// design places in `ys`, in order, each `rowHeight` high, the body's top `top`. A row that does
// not fit where the layout puts it opens a new page, where it stands at the body's top and the
// rows after it keep their distances from it. Returns each row's page (from 0) and y.
struct RowPlace {
    int page = 0;
    int y = 0;
};
QList<RowPlace> placeRows(const QList<int> &ys, int top, int rowHeight, const PageRoom &room);

} // namespace kavio::print
