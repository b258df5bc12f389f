/*
 * Builds the folders dialog: a bold grid of captioned line edits, five of them with a ".." button
 * that opens a folder or program chooser for that edit. The caller fills and reads the edits. The
 * Fermer button only calls close, so exec always ends rejected. m_lastProgram holds the last
 * program chosen and is shared by both program rows for as long as the dialog lives.
 */
#include "workstation/settings/ttttexte.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "workstation/common/artwork.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/guard.h"
#include "shared/product.h"

Tttttexte::Tttttexte(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ttttexte"));
    setWindowTitle(QStringLiteral("Répertoires"));
    QFont bold = font();
    bold.setBold(true);
    // Every child widget inherits the bold font.
    setFont(bold);

    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    int row = 0;
    // Each call takes two grid rows: the caption across both columns, then the edit in column 0
    // and an optional button in column 1. row advances by reference, so extension takes rows 0 and
    // 1 and courriers rows 2 and 3.
    auto addRow = [this, grid, &row](const char *name, const QString &label, QToolButton **button,
                                     const char *buttonName, void (Tttttexte::*handler)()) {
        auto *caption = new QLabel(label, this);
        grid->addWidget(caption, row++, 0, 1, 2);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMinimumWidth(420);
        caption->setBuddy(edit);
        grid->addWidget(edit, row, 0);
        if (button) {
            *button = new QToolButton(this);
            (*button)->setObjectName(QString::fromLatin1(buttonName));
            (*button)->setText(QStringLiteral(".."));
            (*button)->setAccessibleName(QStringLiteral("Parcourir : ") + label);
            (*button)->setFocusPolicy(Qt::NoFocus);
            // The handler is a member pointer, run through platform::guarded with this dialog.
            connect(*button, &QToolButton::clicked, this, [this, handler] { platform::guarded([&] { (this->*handler)(); }, this); });
            grid->addWidget(*button, row, 1);
        }
        ++row;
        return edit;
    };
    extension = addRow("extension", QStringLiteral("Extension des fichiers des courriers adressés"), nullptr, nullptr,
                       nullptr);
    courriers = addRow("courriers", QStringLiteral("Nom complet du répertoire des courriers"), &SpeedButton2,
                       "SpeedButton2", &Tttttexte::SpeedButton2Click);
    examens = addRow("examens", QStringLiteral("Nom complet du répertoire d'examens"), &SpeedButton4, "SpeedButton4",
                     &Tttttexte::SpeedButton4Click);
    angiocv = addRow("angiocv", QStringLiteral("Nom complet du répertoires d'angiographies et CV"), &SpeedButton5,
                     "SpeedButton5", &Tttttexte::SpeedButton5Click);
    dessins = addRow("dessins", QStringLiteral("Nom Complet du  logiciel de dessin"), &SpeedButton3, "SpeedButton3",
                     &Tttttexte::SpeedButton3Click);
    agenda = addRow("agenda", QStringLiteral("Nom complet de l'agenda"), &SpeedButton6, "SpeedButton6",
                    &Tttttexte::SpeedButton6Click);
    // Tab order differs from row order: the drawing program comes right after the letters folder.
    setTabOrder(extension, courriers);
    setTabOrder(courriers, dessins);
    setTabOrder(dessins, examens);
    setTabOrder(examens, angiocv);
    setTabOrder(angiocv, agenda);

    ColorButton1 = new QPushButton(QIcon(kavio::artwork::glyph(kavio::artwork::Glyph::Validate, 24)),
                                   QStringLiteral("&Fermer"), this);
    ColorButton1->setObjectName(QStringLiteral("ColorButton1"));
    ColorButton1->setAutoDefault(false);
    ColorButton1->setFocusPolicy(Qt::NoFocus); // a picture button: the mouse closes the dialog with it
    connect(ColorButton1, &QPushButton::clicked, this, [this] { ColorButton1Click(); });
    grid->addWidget(ColorButton1, row, 0, 1, 2, Qt::AlignHCenter);
}

void Tttttexte::showEvent(QShowEvent *event)
{
    kavio::centreOn(this, parentWidget());
    QDialog::showEvent(event);
}

void Tttttexte::pickFolder(QLineEdit *edit, const QString &title)
{
    // The chooser starts from the field's current text, and the field changes only when the
    // chooser returns true.
    QString folder = edit->text();
    if (platform::Dialogs::current().chooseFolder(title, &folder, this))
        edit->setText(folder);
    // Chosen or not, the keyboard goes to the field the chooser was for (its ".." never takes it).
    edit->setFocus(Qt::OtherFocusReason);
}

void Tttttexte::pickProgram(QLineEdit *edit)
{
    platform::FileDialogSpec spec;
    spec.title = QStringLiteral("Recherche");
    // The first pick starts at the root path with no file name; later picks open in the last
    // chosen program's folder with its file name filled in.
    spec.folder = m_lastProgram.isEmpty() ? QDir::rootPath() : QFileInfo(m_lastProgram).path();
    spec.fileName = m_lastProgram.isEmpty() ? QString() : QFileInfo(m_lastProgram).fileName();
    spec.filter = QStringLiteral("*");
    spec.parent = this;
    QString chosen;
    const bool picked = platform::Dialogs::current().openFile(spec, &chosen);
    // Focus moves before the result check, so a cancelled chooser also returns focus to the field.
    edit->setFocus(Qt::OtherFocusReason); // as after a folder
    if (!picked)
        return;
    m_lastProgram = chosen;
    edit->setText(chosen);
}

void Tttttexte::SpeedButton2Click()
{
    pickFolder(courriers, QStringLiteral("Courriers"));
}

void Tttttexte::SpeedButton4Click()
{
    pickFolder(examens, QStringLiteral("Examens"));
}

void Tttttexte::SpeedButton5Click()
{
    pickFolder(angiocv, QStringLiteral("Examens"));
}

void Tttttexte::SpeedButton3Click()
{
    pickProgram(dessins);
}

void Tttttexte::SpeedButton6Click()
{
    pickProgram(agenda);
}

void Tttttexte::ColorButton1Click()
{
    // Closing a modal dialog rejects it; the caller reads the edits either way.
    close();
}
