#pragma once
#include <QDialog>

// The picture viewer: created hidden at start-up; its controls come with its own commands.
class TCornee : public QDialog {
    Q_OBJECT
public:
    explicit TCornee(QWidget *parent = nullptr) : QDialog(parent, Qt::Dialog) { setObjectName(QStringLiteral("Cornee")); }
};
