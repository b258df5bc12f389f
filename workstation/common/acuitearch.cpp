#include "workstation/common/acuitearch.h"

#include <algorithm>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "workstation/common/clinicalframe.h"
#include "platform/system/clipboard.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/guard.h"
#include "platform/store/table.h"
#include "shared/product.h"
#include "workstation/common/statusbar.h"

namespace {
constexpr int kDesignWidth = 205;
constexpr int kDesignHeight = 318;
// What a title bar holds beside its caption: the window's icon, its buttons and their margins.
constexpr int kTitleBarRoom = 110;
} // namespace

Tacuitearch::Tacuitearch(QWidget *parent) : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("acuitearch"));
    setWindowTitle(QStringLiteral("Archive"));
    setFixedSize(kDesignWidth, kDesignHeight);
    Table1 = new store::Table(QStringLiteral("kavio"), QStringLiteral("ACUARCH.DB"), this);
    Table1->setIndexFieldNames(QStringLiteral("N°Dossier"));
    Table1->setReadOnly(true);
    platform::openAtStartup(*Table1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    menu = new QMenuBar(this);
    QMenu *edit = menu->addMenu(QStringLiteral("&Edition"));
    connect(edit->addAction(QStringLiteral("&Copier")), &QAction::triggered, this,
            [this] { platform::guarded([this] { Copier1Click(); }, this); });
    layout->setMenuBar(menu);

    IEButton1 = new QToolButton(this);
    IEButton1->setObjectName(QStringLiteral("IEButton1"));
    IEButton1->setText(QStringLiteral("Fermer"));
    IEButton1->setToolTip(QStringLiteral("Fermer"));
    IEButton1->setAccessibleName(QStringLiteral("Fermer"));
    // A picture button, pressed with the mouse: it never holds the keyboard, so a Return meant for
    // the archive does not close the viewer.
    IEButton1->setFocusPolicy(Qt::NoFocus);
    connect(IEButton1, &QToolButton::clicked, this, [this] { ColorButton1Click(); });
    layout->addWidget(IEButton1, 0, Qt::AlignLeft);

    acuarch = new QPlainTextEdit(this);
    acuarch->setObjectName(QStringLiteral("acuarch"));
    acuarch->setReadOnly(true);
    acuarch->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    acuarch->setFont(font);
    layout->addWidget(acuarch, 1);

    StatusBar1 = new PanelStatusBar({200, 70, 50}, this);
    StatusBar1->setPanelText(0, QStringLiteral("Nom:"));
    StatusBar1->setPanelText(1, QStringLiteral("Age:"));
    layout->addWidget(StatusBar1);
}

void Tacuitearch::showArchive(const QString &tableName, const QString &memoField, const QString &caption,
                              const QString &fileNumber, const QString &name)
{
    Table1->close();
    Table1->setTableName(tableName);
    Table1->definition(); // an unknown table is the engine's error
    m_field = memoField;
    Table1->open();
    dossier = fileNumber;
    nomPrenom = name;
    setWindowTitle(caption);
    // The window manager draws the caption in its own bold title font, beside the window's icon
    // and its buttons, and cuts the middle of what does not fit ("Archiv… ltation"), which is the
    // very word that tells the archives apart: the viewer widens just enough for its caption.
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    setFixedSize(std::max(kDesignWidth, QFontMetrics(titleFont).horizontalAdvance(caption) + kTitleBarRoom), kDesignHeight);
    StatusBar1->setPanelText(0, QStringLiteral("Nom: ") + name);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    const kavio::OwnedByOpener owned(this, QApplication::activeWindow());
    exec();
}

void Tacuitearch::FormActivate()
{
    m_text.clear();
    if (!dossier.isEmpty()) {
        if (!Table1->isActive())
            Table1->open();
        if (kavio::seekPatientRow(*Table1, dossier))
            m_text = Table1->asString(m_field);
    }
    acuarch->setPlainText(platform::DbMemo::displayOf(m_text));
    acuarch->verticalScrollBar()->setValue(0);
}

void Tacuitearch::Copier1Click()
{
    acuarch->selectAll();
    platform::setClipboardText(m_text);
}

void Tacuitearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    platform::guarded([this] { FormActivate(); }, this);
}
