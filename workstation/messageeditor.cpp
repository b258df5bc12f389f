/*
 * Builds the message editor window with its sender box and keeps the messaging values and
 * practitioner address handed to it; setMessaging puts the identifier in the box.
 */
#include "messageeditor.h"

#include <QLineEdit>

TfrmMessageEditor::TfrmMessageEditor(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmMessageEditor"));
    exp1 = new QLineEdit(this);
    exp1->setObjectName(QStringLiteral("exp1"));
    exp1->setGeometry(8, 8, 240, 22);
}

void TfrmMessageEditor::setMessaging(const kavio::MessagingValues &values, const QString &residenceText,
                                     const QString &villeText)
{
    exp1->setText(values.identifiant);
    messaging = values;
    residence = residenceText;
    ville = villeText;
}
