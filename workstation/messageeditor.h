#pragma once
#include <QWidget>

// The HPRIM message editor: created hidden at start-up; its controls come with its own commands.
class TfrmMessageEditor : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMessageEditor(QWidget *parent = nullptr) : QWidget(parent, Qt::Window) { setObjectName(QStringLiteral("frmMessageEditor")); }
};
