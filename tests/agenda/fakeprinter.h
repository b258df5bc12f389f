/*
 * Stands in for a print job in tests. It reports chosen page metrics, answers the set-up and print
 * dialogs from scripted fields, and counts how often each dialog was asked. beginDoc creates a
 * recording canvas, and printing() reports true while that canvas exists. endDoc keeps the
 * canvas's items as one finished document, while abort only counts the abort; both drop the
 * canvas, so newPage may only be called between beginDoc and endDoc.
 */
#pragma once
#include <memory>

#include "agenda/preview/jobprinter.h"
#include "platform/printing/recordingcanvas.h"

// A printer with chosen metrics that records what is printed on it.
class FakePrinter : public agenda::preview::JobPrinter {
public:
    // An A4 sheet at 600 dpi in landscape, with unprintable borders.
    static agenda::preview::PrinterMetrics a4Landscape600()
    {
        agenda::preview::PrinterMetrics m;
        m.resolutionX = m.resolutionY = 600;
        m.physicalPage = QSize(7016, 4961);
        m.offset = QPoint(100, 120);
        // The printable area is the physical page less the offset on each side: 7016 − 2×100 =
        // 6816 and 4961 − 2×120 = 4721.
        m.printable = QSize(6816, 4721);
        return m;
    }

    bool isAvailable = true;
    agenda::preview::PrinterMetrics m = a4Landscape600();
    bool landscape = false;
    int setupAnswers = 0, setupAsked = 0, printDialogAsked = 0;
    bool printDialogAnswer = true;
    int chosenFrom = 1, chosenTo = 1;
    std::unique_ptr<platform::RecordingCanvas> canvas;
    QList<QList<platform::CanvasItem>> documents; // ended documents
    int aborted = 0;

    bool available() const override { return isAvailable; }
    agenda::preview::PrinterMetrics metrics() const override { return m; }
    bool printing() const override { return canvas != nullptr; }
    void setLandscape(bool on) override { landscape = on; }
    platform::Canvas &beginDoc(const QString &) override
    {
        canvas = std::make_unique<platform::RecordingCanvas>(m.resolutionY, m.printable);
        return *canvas;
    }
    void newPage() override { canvas->newPage(); }
    void endDoc() override
    {
        documents << canvas->items;
        canvas.reset();
    }
    void abort() override
    {
        ++aborted;
        canvas.reset();
    }
    bool setupDialog(QWidget *) override
    {
        ++setupAsked;
        // Post-decrement: with setupAnswers at 2, the first two calls accept and every later call
        // refuses, because the count drops to zero and below.
        return setupAnswers-- > 0;
    }
    bool printDialog(int, int, int *from, int *to, QWidget *) override
    {
        ++printDialogAsked;
        *from = chosenFrom;
        *to = chosenTo;
        return printDialogAnswer;
    }
};
