#pragma once
#include <QWidget>

// The prescription window: created hidden at start-up; its controls come with its own commands.
class Tpresc : public QWidget {
    Q_OBJECT
public:
    explicit Tpresc(QWidget *parent = nullptr) : QWidget(parent, Qt::Window) { setObjectName(QStringLiteral("presc")); }
};
