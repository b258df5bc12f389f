/*
 * Builds the program's modal "about" dialog with its name, version, a notice and two memory
 * figures read from /proc/meminfo. The unnamed helpers find one key's line in that file and format
 * the number with French digit grouping and a " Ko" suffix. showModal builds the dialog on the
 * stack and runs it with exec, so it returns only once the dialog is closed.
 */
#include "about.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "pictures.h"

namespace agenda {

namespace {
// Returns the first number after "key:" on the matching line, so "MemTotal:   16303412 kB" gives
// 16303412. It gives 0 when the file cannot be opened, the key is absent or the token is not a
// number.
qint64 meminfo(const char *key)
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The colon stops a short key from matching a longer one: "Mem" would not match "MemTotal:".
    const QByteArray wanted = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

QString kilobytes(qint64 kb)
{
    // French grouping puts a space between thousands, e.g. 16303412 becomes "16 303 412 Ko".
    return QLocale(QLocale::French).toString(kb) + QStringLiteral(" Ko");
}
} // namespace

qint64 TAboutBox::totalMemoryKb()
{
    return meminfo("MemTotal");
}

qint64 TAboutBox::availableMemoryKb()
{
    return meminfo("MemAvailable");
}

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("A propos d'Agenda"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    auto *icon = new QLabel;
    icon->setPixmap(splashPicture(QSize(64, 61)));
    // Spanning three rows puts the name, version and notice to the icon's right in column 1.
    grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    auto *product = new QLabel(QStringLiteral("Agenda"));
    QFont big = product->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    product->setFont(big);
    grid->addWidget(product, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Version 4.0")), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Logiciel du cabinet d'ophtalmologie")), 2, 1);
    outer->addLayout(grid);
    auto *comment = new QLabel(QStringLiteral("Un jour par page, des rendez-vous de 9 h à 19h."));
    comment->setWordWrap(true);
    outer->addWidget(comment);
    auto *memory = new QGridLayout;
    memory->addWidget(new QLabel(QStringLiteral("Mémoire Vive Totale :")), 0, 0);
    memory->addWidget(new QLabel(kilobytes(totalMemoryKb())), 0, 1, Qt::AlignRight);
    memory->addWidget(new QLabel(QStringLiteral("Mémoire Disponible pour Windows:")), 1, 0);
    memory->addWidget(new QLabel(kilobytes(availableMemoryKb())), 1, 1, Qt::AlignRight);
    outer->addLayout(memory);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    // Accepting ends exec in showModal.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    outer->addWidget(buttons);
}

void TAboutBox::showModal(QWidget *parent)
{
    TAboutBox box(parent);
    box.exec();
}

} // namespace agenda
