#pragma once
#include <QDialog>
#include <QLabel>

#include "product.h"

class QFrame;

// A picture that reports a click.
class ClickableImage : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The About box: shown modally; a click on the picture closes it.
class Tapropos : public QDialog {
    Q_OBJECT
public:
    // `mainWindow` is the window it is centred on (the workstation's variant).
    explicit Tapropos(const kavio::ProductVariant &variant = kavio::ProductVariant::workstation(),
                      QWidget *mainWindow = nullptr);

    QColor backgroundColour() const;

    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    ClickableImage *Image1 = nullptr;

    // The colour from kavio.ini (run once, at creation).
    void FormCreate();
    void Image1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    kavio::ProductVariant m_variant;
    QWidget *m_mainWindow;
};
