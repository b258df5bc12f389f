/*
 * Builds the reusable Courrier dialog with a fixed layout: a text area whose vertical scroll bar
 * always shows, and an OK button that accepts the dialog. Each time the dialog is shown, it is
 * centred on its parent before the base show handling runs.
 */
#include "workstation/main/courrier.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include "shared/product.h"

TCourrier::TCourrier(QWidget *parent) : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("Courrier"));
    setWindowTitle(QStringLiteral("Courrier"));
    resize(484, 459);
    Courriers = new QPlainTextEdit(QStringLiteral("Courriers"), this);
    Courriers->setObjectName(QStringLiteral("Courriers"));
    Courriers->setGeometry(8, 8, 457, 369);
    Courriers->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(195, 392, 75, 25);
    // As the default button, OK also answers the Enter key while the dialog has the focus.
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TCourrier::showEvent(QShowEvent *event)
{
    // Centring happens at every showing, not only at creation, so the reused dialog follows its
    // parent wherever that window has moved since.
    kavio::centreOn(this, parentWidget());
    QDialog::showEvent(event);
}
