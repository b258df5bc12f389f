#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

#include "preview/bitmapjob.h"
#include "preview/previewwindow.h"

class QWidget;

namespace agenda {

// The print and preview of the day page: a snapshot of the page area, centred on a landscape sheet
// below a blank header band. The controls that are no part of the page are hidden while the
// snapshot is taken and shown again afterwards, whatever happens.
class DayPagePrint : public QObject {
    Q_OBJECT
public:
    DayPagePrint(QWidget *window, QWidget *pageArea, const QList<QWidget *> &notOnPage,
                 preview::JobPrinter *printer = nullptr);

    preview::TControlPrintJob *ControlPrintJob1;
    preview::TPreviewWindow *PreviewWindow1;

    // Prints the page on the program's printer, without a dialog.
    void print();
    // Shows the page in the modal preview window.
    void preview();
    // Holds the keyboard while the page's picture is taken; no control of the page sees this as
    // leaving it.
    QWidget *focusParking() const { return m_parking; }

private:
    template <typename F>
    void withoutHiddenControls(F &&f);

    void takeSnapshot();

    QList<QPointer<QWidget>> m_notOnPage;
    QWidget *m_parking = nullptr;
};

} // namespace agenda
