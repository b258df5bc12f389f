#pragma once
#include <QWidget>

#include "patient_window.h"

class QLineEdit;
class QPushButton;

// The prescription window: created hidden at start-up; its controls come with its own commands.
// It keeps the current patient it is handed; the patient's name goes into its name box.
class Tpresc : public QWidget, public kavio::KeptPatient {
    Q_OBJECT
public:
    explicit Tpresc(QWidget *parent = nullptr);

    void setPatientContext(const kavio::PatientContext &context) override;

    QLineEdit *Edit1 = nullptr;   // the name box
    QPushButton *Vidal = nullptr; // the drug database's button: enabled when its library is installed
    bool AldPatient = false;      // the patient's insurance is the long-term illness one ("ALD")
};
