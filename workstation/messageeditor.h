#pragma once
#include <QWidget>

#include "patient_window.h"

class QLineEdit;

// The HPRIM message editor: created hidden at start-up; its controls come with its own commands.
// It keeps the identity and the messaging values the consultation and prescription openers hand it.
class TfrmMessageEditor : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMessageEditor(QWidget *parent = nullptr);

    // The sender box takes "Identifiant"; the others are kept as they are handed.
    void setMessaging(const kavio::MessagingValues &values, const QString &residence, const QString &ville);

    QLineEdit *exp1 = nullptr; // the sender box
    kavio::PatientIdentity identity;
    kavio::MessagingValues messaging;
    QString residence; // the practitioner's street, "Résidence"
    QString ville;     // the practitioner's town, "Ville"
};
