/*
 * Adapts the platform's shared printer to the print job's printer interface: each method forwards
 * to platform::printer(). programPrinter returns one function-local static instance, created on
 * first use.
 */
#include "jobprinter.h"

#include <QPrinter>

#include "platform/printing/printer.h"

namespace agenda::preview {

bool ProgramPrinter::available() const
{
    return platform::printer().qprinter().isValid();
}

PrinterMetrics ProgramPrinter::metrics() const
{
    platform::Printer &p = platform::printer();
    PrinterMetrics m;
    // The platform gives a single resolution, so both axes get the same value.
    m.resolutionX = m.resolutionY = p.resolution();
    m.physicalPage = p.physicalPageSize();
    m.offset = p.physicalOffset();
    // The printable area is built from the page width and height the platform reports.
    m.printable = QSize(p.pageWidth(), p.pageHeight());
    return m;
}

bool ProgramPrinter::printing() const
{
    return platform::printer().printing();
}

void ProgramPrinter::setLandscape(bool landscape)
{
    platform::printer().setLandscape(landscape);
}

platform::Canvas &ProgramPrinter::beginDoc(const QString &title)
{
    return platform::printer().beginDoc(title);
}

void ProgramPrinter::newPage()
{
    platform::printer().newPage();
}

void ProgramPrinter::endDoc()
{
    platform::printer().endDoc();
}

void ProgramPrinter::abort()
{
    platform::printer().abort();
}

bool ProgramPrinter::setupDialog(QWidget *parent)
{
    return platform::printer().setup(parent);
}

bool ProgramPrinter::printDialog(int minPage, int maxPage, int *fromPage, int *toPage, QWidget *parent)
{
    return platform::printer().printDialog(minPage, maxPage, fromPage, toPage, parent);
}

JobPrinter &programPrinter()
{
    // Built on the first call and shared by every later caller.
    static ProgramPrinter printer;
    return printer;
}

} // namespace agenda::preview
