#pragma once
#include <QWidget>

// The contact-lens window: created hidden at start-up; its controls come with its own commands.
class Tlentilles : public QWidget {
    Q_OBJECT
public:
    explicit Tlentilles(QWidget *parent = nullptr) : QWidget(parent, Qt::Window) { setObjectName(QStringLiteral("lentilles")); }
};
