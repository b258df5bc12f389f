#pragma once
#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

namespace platform {
class Canvas;
}

namespace agenda::preview {

// What the print job reads of the printer, in printer pixels.
struct PrinterMetrics {
    int resolutionX = 300;
    int resolutionY = 300;
    QSize physicalPage{2000, 3000}; // the whole sheet
    QPoint offset;                  // where the printable area starts on the sheet
    QSize printable{2000, 3000};    // the printable area
};

// The printer as the print job sees it.
class JobPrinter {
public:
    virtual ~JobPrinter() = default;
    virtual bool available() const = 0;
    virtual PrinterMetrics metrics() const = 0;
    virtual bool printing() const = 0;
    virtual void setLandscape(bool landscape) = 0;
    // A document whose canvas has its origin at the corner of the printable area.
    virtual platform::Canvas &beginDoc(const QString &title) = 0;
    virtual void newPage() = 0;
    virtual void endDoc() = 0;
    virtual void abort() = 0;
    // The dialogs; true when the user confirmed.
    virtual bool setupDialog(QWidget *parent) = 0;
    virtual bool printDialog(int minPage, int maxPage, int *fromPage, int *toPage, QWidget *parent) = 0;
};

// The program's printer object: a printer of the system, or the PDF file printer when the system
// has none (which counts as an available printer: its resolution is set and it has no offsets).
class ProgramPrinter : public JobPrinter {
public:
    bool available() const override;
    PrinterMetrics metrics() const override;
    bool printing() const override;
    void setLandscape(bool landscape) override;
    platform::Canvas &beginDoc(const QString &title) override;
    void newPage() override;
    void endDoc() override;
    void abort() override;
    bool setupDialog(QWidget *parent) override;
    bool printDialog(int minPage, int maxPage, int *fromPage, int *toPage, QWidget *parent) override;
};

JobPrinter &programPrinter();

} // namespace agenda::preview
