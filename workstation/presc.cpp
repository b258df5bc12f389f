/*
 * Builds the prescription window's name box and its Vidal button, left disabled, and on each
 * patient handed over keeps the context and puts the patient's name in the box.
 */
#include "presc.h"

#include <QLineEdit>
#include <QPushButton>

Tpresc::Tpresc(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("presc"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 8, 240, 22);
    Vidal = new QPushButton(QStringLiteral("Vidal"), this);
    Vidal->setObjectName(QStringLiteral("Vidal"));
    Vidal->setGeometry(256, 8, 75, 25);
    Vidal->setEnabled(false);
}

void Tpresc::setPatientContext(const kavio::PatientContext &context)
{
    KeptPatient::setPatientContext(context);
    Edit1->setText(context.name);
}
