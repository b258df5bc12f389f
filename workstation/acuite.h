#pragma once
#include <QWidget>

// The acuity window: created hidden at start-up; its controls come with its own commands.
class Tacuite : public QWidget {
    Q_OBJECT
public:
    explicit Tacuite(QWidget *parent = nullptr) : QWidget(parent, Qt::Window) { setObjectName(QStringLiteral("acuite")); }
};
