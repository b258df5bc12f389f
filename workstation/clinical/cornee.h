#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The picture viewer of the fundus and cornea drawings: the picture at its own size and "OK".
// Created hidden at start-up, shown modally.
class TCornee : public QDialog {
    Q_OBJECT
public:
    explicit TCornee(QWidget *parent = nullptr);

    // Loads the picture; throws the error the box shows when the file is not a picture it reads.
    void loadPicture(const QString &path);

    QLabel *Image1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // "OK"
};
