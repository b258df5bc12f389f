#pragma once
#include <QDialog>

// The letterhead dialog: created hidden at start-up; its controls come with its own commands.
class Tordonnance : public QDialog {
    Q_OBJECT
public:
    explicit Tordonnance(QWidget *parent = nullptr) : QDialog(parent, Qt::Dialog) { setObjectName(QStringLiteral("ordonnance")); }
};
