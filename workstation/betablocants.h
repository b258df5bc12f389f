#pragma once
#include <QDialog>

// The list editor: created hidden at start-up; its controls come with its own commands.
class Tbetablocants : public QDialog {
    Q_OBJECT
public:
    explicit Tbetablocants(QWidget *parent = nullptr) : QDialog(parent, Qt::Dialog) { setObjectName(QStringLiteral("betablocants")); }
};
