/*
 * Builds the printing notice as a frameless tool window: a raised panel, a sunken inner panel, a
 * print picture and a bold red caption, all at fixed sizes. showNow makes it visible and painted
 * before returning, and showEvent centres it on the main window at every showing.
 */
#include "workstation/common/imprime.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

#include "workstation/common/artwork.h"
#include "shared/product.h"

TImprime::TImprime(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("Imprime"));
    setFixedSize(199, 82);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(0, 0, 199, 82);
    auto *inner = new QFrame(panel);
    inner->setObjectName(QStringLiteral("Panel2"));
    inner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    inner->setGeometry(6, 6, 187, 70);

    Image1 = new QLabel(inner);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(kavio::artwork::printingPicture());
    // Centred across the inner panel: (187 - 32) / 2 = 77.
    Image1->setGeometry((187 - 32) / 2, 6, 32, 32);

    Label1 = new QLabel(QStringLiteral("Impression en cours"), inner);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setStyleSheet(QStringLiteral("color: red"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(2, 42, 183, 22);
}

void TImprime::showNow()
{
    show();
    raise();
    repaint();
    // Only painting and other non-input events run here; clicks and keys wait until the print
    // hands control back to the event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TImprime::showEvent(QShowEvent *event)
{
    kavio::centreOn(this, m_mainWindow);
    QWidget::showEvent(event);
}
