#pragma once
#include <QDialog>

// The patient search dialog: created hidden at start-up; its controls come with its own commands.
class TRechercher : public QDialog {
    Q_OBJECT
public:
    explicit TRechercher(QWidget *parent = nullptr) : QDialog(parent, Qt::Dialog) { setObjectName(QStringLiteral("Rechercher")); }
};
