#pragma once
#include <QWidget>

// The treatments window: created hidden at start-up; its controls come with its own commands.
class TTraitement : public QWidget {
    Q_OBJECT
public:
    explicit TTraitement(QWidget *parent = nullptr) : QWidget(parent, Qt::Window) { setObjectName(QStringLiteral("Traitement")); }
};
