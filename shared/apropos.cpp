/*
 * Builds the About box and the picture that closes it. The constructor lays out a fixed-size,
 * frameless modal dialog: a grey window, a sunken frame around the black Panel1, three centred
 * labels and the product picture near the bottom. It then runs FormCreate, which may recolour the
 * window from an ini file in the program folder. showEvent re-centres the box each time it
 * appears.
 */
#include "apropos.h"

#include <QFrame>
#include <QMouseEvent>

#include "platform/system/environment.h"
#include "platform/widgets/guard.h"

// Emits clicked only for a left-button release inside the picture, so a press dragged off it and
// released elsewhere does nothing; the base handler runs first.
void ClickableImage::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

Tapropos::Tapropos(const kavio::ProductVariant &variant, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint), m_variant(variant), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("apropos"));
    setWindowTitle(QStringLiteral("A propos"));
    setModal(true);
    const int w = variant.aboutWidth, h = 403;
    setFixedSize(w, h);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0)); // the box's light grey
    setPalette(grey);

    // Black panel: lowered outer bevel, raised inner bevel.
    auto *outer = new QFrame(this);
    outer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->setLineWidth(1);
    outer->setGeometry(0, 0, w, h);
    Panel1 = new QFrame(outer);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    // Panel1 sits inside the outer frame's 1-pixel bevel, so it is 2 pixels smaller each way than
    // the box.
    Panel1->setGeometry(1, 1, w - 2, h - 2);
    Panel1->setAutoFillBackground(true);
    QPalette black = Panel1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Panel1->setPalette(black);
    outer->setPalette(black);

    // Panel1's children are placed in its coordinates, so centring uses its width, w - 2.
    const int inner = w - 2;
    Label1 = new QLabel(variant.aboutTitle, Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont plain(QStringLiteral("Arial"));
    plain.setPixelSize(11);
    QFont bold = plain;
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setStyleSheet(QStringLiteral("color: silver"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(4, 8, inner - 8, 18);

    Label2 = new QLabel(QStringLiteral("Le dossier médical du cabinet d'ophtalmologie"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(plain);
    Label2->setStyleSheet(QStringLiteral("color: red"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    Label2->setGeometry(4, 28, inner - 8, 34);

    Label3 = new QLabel(QStringLiteral("Version 3.0"), Panel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(bold);
    Label3->setStyleSheet(QStringLiteral("color: black; background-color: #c0c0c0"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setGeometry((inner - 100) / 2, 66, 100, 18);

    const QPixmap picture = kavio::productPicture();
    Image1 = new ClickableImage(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(picture);
    Image1->setToolTip(QStringLiteral("Cliquez pour fermer"));
    Image1->setCursor(Qt::PointingHandCursor);
    // The picture's bottom edge sits 4 pixels above Panel1's bottom: with Panel1 401 high and a
    // 100-pixel picture, y is 403 - 2 - 4 - 100 = 297.
    Image1->setGeometry((inner - picture.width()) / 2, h - 2 - 4 - picture.height(), picture.width(),
                        picture.height());
    connect(Image1, &ClickableImage::clicked, this, platform::guard([this] { Image1Click(); }));

    FormCreate();
}

void Tapropos::FormCreate()
{
    // With no colour from the ini, the constructor's grey stays. A colour goes on the dialog's own
    // palette, which backgroundColour reads back.
    platform::guarded([this] {
        const std::optional<QColor> colour
            = kavio::aboutColourFromIni(platform::programFolder(), m_variant.aboutTellsUnreadableIni);
        if (!colour)
            return;
        QPalette pal = palette();
        pal.setColor(QPalette::Window, *colour);
        setPalette(pal);
    });
}

QColor Tapropos::backgroundColour() const
{
    return palette().color(QPalette::Window);
}

void Tapropos::Image1Click()
{
    accept();
}

void Tapropos::showEvent(QShowEvent *event)
{
    // Re-centred on every show, so it follows the main window if that has moved; variants with
    // aboutOnScreen pass no window to centreOn.
    kavio::centreOn(this, m_variant.aboutOnScreen ? nullptr : m_mainWindow);
    QDialog::showEvent(event);
}
