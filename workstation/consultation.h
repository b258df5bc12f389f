#pragma once
#include <QWidget>

#include "patient_window.h"

// The consultation window: created hidden at start-up; its controls come with its own commands.
// It keeps the current patient, the identity and the messaging values its opener hands it.
class Tconsultation : public QWidget, public kavio::KeptPatient {
    Q_OBJECT
public:
    explicit Tconsultation(QWidget *parent = nullptr) : QWidget(parent, Qt::Window) { setObjectName(QStringLiteral("consultation")); }

    kavio::MessagingValues messaging;
};
