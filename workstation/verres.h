#pragma once
#include <QWidget>

// The glasses window: created hidden at start-up; its controls come with its own commands.
class TVerres : public QWidget {
    Q_OBJECT
public:
    explicit TVerres(QWidget *parent = nullptr) : QWidget(parent, Qt::Window) { setObjectName(QStringLiteral("Verres")); }
};
