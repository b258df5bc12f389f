#pragma once
#include <QDialog>

// The margins dialog: created hidden at start-up; its controls come with its own commands.
class TMarges : public QDialog {
    Q_OBJECT
public:
    explicit TMarges(QWidget *parent = nullptr) : QDialog(parent, Qt::Dialog) { setObjectName(QStringLiteral("Marges")); }
};
