#pragma once
#include <QWidget>

#include "patient_window.h"

// The history window: created hidden at start-up; its controls come with its own commands. It keeps the
// current patient the main window hands it.
class Tatcds : public QWidget, public kavio::KeptPatient {
    Q_OBJECT
public:
    explicit Tatcds(QWidget *parent = nullptr) : QWidget(parent, Qt::Window) { setObjectName(QStringLiteral("atcds")); }
};
