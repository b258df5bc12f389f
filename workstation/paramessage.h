#pragma once
#include <QDialog>

// The messaging settings dialog: created hidden at start-up; its controls come with its own commands.
class Tparamessage : public QDialog {
    Q_OBJECT
public:
    explicit Tparamessage(QWidget *parent = nullptr) : QDialog(parent, Qt::Dialog) { setObjectName(QStringLiteral("paramessage")); }
};
