/*
 * Modal picture viewer: a label sized to the loaded image above an OK button that accepts the
 * dialog. loadPicture must run before exec. The layout's fixed-size constraint makes the dialog
 * follow the image's size.
 */
#include "workstation/clinical/cornee.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/store/errors.h"

TCornee::TCornee(QWidget *parent) : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("Cornee"));
    setWindowTitle(QStringLiteral("Cornée"));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    layout->addWidget(Image1);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
}

void TCornee::loadPicture(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    // On failure it throws with only the file name, and the label keeps the previous picture.
    if (image.isNull())
        throw platform::Error(QStringLiteral("Impossible de charger l'image %1 : format de fichier inconnu ou fichier "
                                             "illisible").arg(QFileInfo(path).fileName()));
    Image1->setPixmap(QPixmap::fromImage(image));
    // Fixing the label to the image size lets the fixed-size layout resize the dialog to fit it
    // exactly.
    Image1->setFixedSize(image.size());
}
