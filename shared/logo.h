#pragma once
#include <QWidget>

#include "product.h"

class QLabel;
class QFrame;

// The splash window shown while the program creates its windows.
class TLogo : public QWidget {
    Q_OBJECT
public:
    explicit TLogo(const kavio::ProductVariant &variant = kavio::ProductVariant::workstation(),
                   QWidget *parent = nullptr);

    // Shows the window and paints it at once.
    void showNow();

    QLabel *Label1 = nullptr;  // the strip's line
    QLabel *Image1 = nullptr;  // the product picture
    QFrame *Panel1 = nullptr;  // the small panel on the picture
    QLabel *Label2 = nullptr;  // the caption on that panel

protected:
    void showEvent(QShowEvent *event) override;
};
