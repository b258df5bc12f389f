#pragma once
#include <QDialog>

// The folders dialog: created hidden at start-up; its controls come with its own commands.
class Tttttexte : public QDialog {
    Q_OBJECT
public:
    explicit Tttttexte(QWidget *parent = nullptr) : QDialog(parent, Qt::Dialog) { setObjectName(QStringLiteral("ttttexte")); }
};
