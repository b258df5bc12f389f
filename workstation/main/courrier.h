#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "Courrier": shows a text file of the practice's folders. What is typed into it is never saved.
// Created hidden at start-up and reused.
class TCourrier : public QDialog {
    Q_OBJECT
public:
    explicit TCourrier(QWidget *parent = nullptr);

    QPlainTextEdit *Courriers = nullptr;
    QPushButton *BitBtn1 = nullptr; // OK

protected:
    void showEvent(QShowEvent *event) override;
};
