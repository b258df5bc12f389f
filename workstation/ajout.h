#pragma once
#include <QDialog>

// The correspondent entry dialog: created hidden at start-up; its controls come with its own commands.
class Tajout : public QDialog {
    Q_OBJECT
public:
    explicit Tajout(QWidget *parent = nullptr) : QDialog(parent, Qt::Dialog) { setObjectName(QStringLiteral("ajout")); }
};
