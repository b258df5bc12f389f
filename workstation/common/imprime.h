#pragma once
#include <QWidget>

class QLabel;

// The printing notice: shown by the print commands before printing and closed afterwards.
class TImprime : public QWidget {
    Q_OBJECT
public:
    // `mainWindow` is the window it is centred on.
    explicit TImprime(QWidget *mainWindow = nullptr);

    // Shows the notice and paints it at once (the print that follows keeps the event loop busy).
    void showNow();

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_mainWindow;
};
