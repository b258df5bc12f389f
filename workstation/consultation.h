#pragma once
#include <QWidget>

// The consultation window: created hidden at start-up; its controls come with its own commands.
class Tconsultation : public QWidget {
    Q_OBJECT
public:
    explicit Tconsultation(QWidget *parent = nullptr) : QWidget(parent, Qt::Window) { setObjectName(QStringLiteral("consultation")); }
};
