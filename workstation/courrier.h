#pragma once
#include <QDialog>

// The text-file viewer: created hidden at start-up; its controls come with its own commands.
class TCourrier : public QDialog {
    Q_OBJECT
public:
    explicit TCourrier(QWidget *parent = nullptr) : QDialog(parent, Qt::Dialog) { setObjectName(QStringLiteral("Courrier")); }
};
