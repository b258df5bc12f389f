#include "daypageprint.h"

#include <QScopeGuard>
#include <QApplication>
#include <QWidget>

namespace agenda {

using namespace preview;

DayPagePrint::DayPagePrint(QWidget *window, QWidget *pageArea, const QList<QWidget *> &notOnPage,
                           JobPrinter *printer)
    : QObject(window)
{
    for (QWidget *w : notOnPage)
        m_notOnPage << w;
    m_parking = new QWidget(window);
    m_parking->setObjectName(QStringLiteral("focusParking"));
    m_parking->setFocusPolicy(Qt::NoFocus);
    m_parking->setGeometry(0, 0, 0, 0);

    // The job's fixed values, in the order they are read, then its loading step.
    ControlPrintJob1 = new TControlPrintJob(window, printer);
    ControlPrintJob1->setObjectName(QStringLiteral("ControlPrintJob1"));
    ControlPrintJob1->BeginLoad();
    ControlPrintJob1->setControl(pageArea);
    ControlPrintJob1->setEntireWindow(true);
    ControlPrintJob1->setAlignVertical(avCenter);
    ControlPrintJob1->setAlignHorizontal(ahCenter);
    ControlPrintJob1->setMargins(TMargins{94, 131, 98, 94});
    ControlPrintJob1->setHeader(100);
    ControlPrintJob1->setPageWidth(7016);
    ControlPrintJob1->setPageHeight(4961);
    ControlPrintJob1->setOrientation(orLandscape);
    ControlPrintJob1->setOptions(joHeader);
    ControlPrintJob1->Loaded();

    PreviewWindow1 = new TPreviewWindow(window);
    PreviewWindow1->setObjectName(QStringLiteral("PreviewWindow1"));
    PreviewWindow1->setPrintJob(ControlPrintJob1);
    // The window's dialog face, served by the metric-compatible sans-serif face of the system.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    PreviewWindow1->setFont(font);
    PreviewWindow1->setPosition(poMainFormCenter);
    PreviewWindow1->setWindowLeft(0);
    PreviewWindow1->setWindowTop(0);
    PreviewWindow1->setWindowWidth(400);
    PreviewWindow1->setWindowHeight(500);
    PreviewWindow1->setViewMode(vmPageWidth);
    PreviewWindow1->setButtons(buttonBit(btnPrint) | buttonBit(btnPrinterSetupDialog) | buttonBit(btnZoomOut) |
                               buttonBit(btnZoomIn));
}

template <typename F>
void DayPagePrint::withoutHiddenControls(F &&f)
{
    for (const QPointer<QWidget> &w : m_notOnPage)
        if (w)
            w->hide();
    struct ShowAgain {
        QList<QPointer<QWidget>> &controls;
        ~ShowAgain()
        {
            for (const QPointer<QWidget> &w : controls)
                if (w)
                    w->show();
        }
    } showAgain{m_notOnPage};
    takeSnapshot();
    f();
}

void DayPagePrint::takeSnapshot()
{
    // The page is printed matter: the slot being typed in shows neither its caret nor its focus
    // frame. The keyboard leaves it for the picture only, as when another program is activated,
    // so that nothing is stored or selected on the way, and comes back to it at once.
    QPointer<QWidget> had = QApplication::focusWidget();
    const bool park = had && had->window() == m_parking->window();
    if (park)
        m_parking->setFocus(Qt::ActiveWindowFocusReason);
    const auto giveBack = qScopeGuard([&] {
        if (park && had)
            had->setFocus(Qt::ActiveWindowFocusReason);
    });
    ControlPrintJob1->RefreshSnapshot();
}

void DayPagePrint::print()
{
    withoutHiddenControls([this] { ControlPrintJob1->Print(); });
}

void DayPagePrint::preview()
{
    withoutHiddenControls([this] { PreviewWindow1->ShowPreview(); });
}

} // namespace agenda
