#pragma once
#include <QWidget>

// The history window: created hidden at start-up; its controls come with its own commands.
class Tatcds : public QWidget {
    Q_OBJECT
public:
    explicit Tatcds(QWidget *parent = nullptr) : QWidget(parent, Qt::Window) { setObjectName(QStringLiteral("atcds")); }
};
