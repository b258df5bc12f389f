#pragma once
#include <QWidget>

#include "patient_window.h"

// The contact-lens window: created hidden at start-up; its controls come with its own commands. It keeps the
// current patient the main window hands it.
class Tlentilles : public QWidget, public kavio::KeptPatient {
    Q_OBJECT
public:
    explicit Tlentilles(QWidget *parent = nullptr) : QWidget(parent, Qt::Window) { setObjectName(QStringLiteral("lentilles")); }
};
