#pragma once
#include <QWidget>

// The archive viewer: created hidden at start-up; its controls come with its own commands.
class Tacuitearch : public QWidget {
    Q_OBJECT
public:
    explicit Tacuitearch(QWidget *parent = nullptr) : QWidget(parent, Qt::Window) { setObjectName(QStringLiteral("acuitearch")); }
};
