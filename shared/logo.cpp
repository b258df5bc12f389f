/*
 * Builds the fixed 265 by 421 black splash window: a red wrapped title strip on top, the product
 * picture centred below it, and a black panel laid on the picture that carries the variant's blue
 * caption.
 */
#include "logo.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

TLogo::TLogo(const kavio::ProductVariant &variant, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Logo"));
    setFixedSize(265, 421);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    Label1 = new QLabel(QStringLiteral("Le dossier médical du cabinet d'ophtalmologie"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont strip(QStringLiteral("Arial"));
    strip.setPixelSize(13);
    strip.setBold(true);
    Label1->setFont(strip);
    Label1->setStyleSheet(QStringLiteral("color: red"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setGeometry(0, 0, 265, 56);

    const QPixmap picture = kavio::productPicture();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(picture);
    // Centred in the 365 pixels under the 56-pixel strip: a 200 by 300 picture lands at x 32, y 56
    // + 32 = 88.
    Image1->setGeometry((265 - picture.width()) / 2, 56 + (421 - 56 - picture.height()) / 2, picture.width(),
                        picture.height());

    Panel1 = new QFrame(Image1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    Panel1->setPalette(pal);
    // A child of the picture, so in its coordinates: inset 36 pixels on each side, its 30-pixel
    // height ending 14 pixels above the picture's bottom.
    Panel1->setGeometry(36, picture.height() - 44, picture.width() - 72, 30);
    Label2 = new QLabel(variant.splashCaption, Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont caption(QStringLiteral("Arial"));
    caption.setPixelSize(18);
    caption.setBold(true);
    caption.setItalic(true);
    Label2->setFont(caption);
    Label2->setStyleSheet(QStringLiteral("color: blue"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(0, 0, Panel1->width(), Panel1->height());
}

void TLogo::showNow()
{
    show();
    repaint();
    // Runs pending paint events but holds back keys and clicks, so the window appears before the
    // caller's long work without handling user input.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TLogo::showEvent(QShowEvent *event)
{
    kavio::centreOn(this, nullptr);
    QWidget::showEvent(event);
}
