/*
 * Builds the letterhead dialog: eight labelled edits from kLines, two yes/no radio groups and an
 * OK button, with a white preview frame beside them. The preview holds one Times New Roman label
 * per edit, plus a fixed date line. Each edit's textChanged copies its text into its panel through
 * EditChange. FormActivate copies all eight, on every show and every window activation. The radio
 * groups are read and set by button id through agaIndex, enteteIndex and their setters.
 */
#include "workstation/settings/ordonnance.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shared/product.h"

namespace {

// A line's form caption, its panel's initial text and the font size and style of that panel.
struct Line {
    const char *label;
    const char *design; // the panel's text until the dialog is first activated
    int pixels;
    bool bold;
    bool italic;
};

// Indexed like edits and panels; entries 0 to 4 go to the sketch's left column and 5 to 7 to its
// right column.
const Line kLines[8] = {
    {"Nom et Prénom", "Nom et Prénom", 16, true, false},
    {"Saisie Libre", "Saisie libre", 9, false, true},
    {"N° d'inscription", "N° d'inscription", 11, false, false},
    {"Saisie Libre", "Saisie Libre", 9, false, true},
    {"Saisie Libre", "Saisie Libre", 9, false, true},
    {"Saisie Libre", "Saisie Libre", 12, true, false},
    {"Saisie Libre", "Saisie Libre", 12, true, false},
    {"Téléphone", "Téléphone", 12, true, false},
};

// Each radio button's id is its position in items. The QButtonGroup is a child of the box and is
// handed back through group; it is exclusive, so only one button stays checked.
QGroupBox *radioGroup(QWidget *parent, const char *name, const QString &title, const QStringList &items,
                      QButtonGroup **group)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(box);
    *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], box);
        (*group)->addButton(button, i);
        layout->addWidget(button);
    }
    return box;
}

// An index past the last button checks the last one, so 5 in a two-item group checks item 1; a
// negative index unchecks every button, and so does any index in an empty group, because count - 1
// is then -1.
void setIndex(QButtonGroup *group, int index)
{
    const int count = int(group->buttons().size());
    if (index >= count)
        index = count - 1;
    if (index < 0) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while every button is cleared.
        group->setExclusive(false);
        for (QAbstractButton *b : group->buttons())
            b->setChecked(false);
        group->setExclusive(true);
        return;
    }
    group->button(index)->setChecked(true);
}

} // namespace

Tordonnance::Tordonnance(QWidget *parent) : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("ordonnance"));
    setWindowTitle(QStringLiteral("EnTête Ordonnance"));

    auto *outer = new QHBoxLayout(this);
    auto *form = new QGridLayout;
    outer->addLayout(form);
    for (int i = 0; i < 8; ++i) {
        auto *label = new QLabel(QString::fromUtf8(kLines[i].label), this);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        edit->setMinimumWidth(260);
        label->setBuddy(edit);
        form->addWidget(label, i, 0);
        form->addWidget(edit, i, 1);
        edits[i] = edit;
        // i is captured by value, so each edit updates its own panel.
        connect(edit, &QLineEdit::textChanged, this, [this, i] { EditChange(i); });
    }
    auto *flags = new QHBoxLayout;
    aga = radioGroup(this, "aga", QStringLiteral("Membre d'une A.G.A"), {QStringLiteral("Oui"), QStringLiteral("Non")},
                     &m_aga);
    entete = radioGroup(this, "entete", QStringLiteral("Imprimer l'En-Tête"),
                        {QStringLiteral("oui"), QStringLiteral("non")}, &m_entete);
    flags->addWidget(aga);
    flags->addWidget(entete);
    // The two radio groups share row 8 across both columns, and OK takes row 9.
    form->addLayout(flags, 8, 0, 1, 2);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("OK"));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    form->addWidget(okButton, 9, 0, 1, 2, Qt::AlignRight);

    // The sketch of the letterhead: it takes no input.
    auto *right = new QVBoxLayout;
    outer->addLayout(right);
    auto *caption = new QLabel(QStringLiteral("&Apparence de l'En-Tête"), this);
    right->addWidget(caption);
    preview = new QFrame(this);
    preview->setObjectName(QStringLiteral("Apparence"));
    preview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    preview->setAutoFillBackground(true);
    QPalette white = preview->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    preview->setPalette(white);
    preview->setFocusPolicy(Qt::NoFocus);
    preview->setMinimumSize(340, 180);
    right->addWidget(preview, 1);
    // The preview takes no focus, so the caption's mnemonic sends focus to the first edit.
    caption->setBuddy(edits[0]);

    auto *sketch = new QGridLayout(preview);
    auto *leftColumn = new QVBoxLayout;
    auto *rightColumn = new QVBoxLayout;
    sketch->addLayout(leftColumn, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    sketch->addLayout(rightColumn, 0, 1, Qt::AlignTop | Qt::AlignRight);
    for (int i = 0; i < 8; ++i) {
        auto *panel = new QLabel(QString::fromUtf8(kLines[i].design), preview);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        // Plain text, so whatever is typed is shown as it stands and never read as markup.
        panel->setTextFormat(Qt::PlainText);
        QFont times(QStringLiteral("Times New Roman"));
        times.setPixelSize(kLines[i].pixels);
        times.setBold(kLines[i].bold);
        times.setItalic(kLines[i].italic);
        panel->setFont(times);
        (i < 5 ? leftColumn : rightColumn)->addWidget(panel);
        panels[i] = panel;
    }
    dateLine = new QLabel(QStringLiteral("           Le:"), preview);
    dateLine->setObjectName(QStringLiteral("PanelDate"));
    QFont times(QStringLiteral("Times New Roman"));
    times.setPixelSize(12);
    dateLine->setFont(times);
    rightColumn->addSpacing(12);
    rightColumn->addWidget(dateLine);
    // The empty row 1 takes the spare height, which keeps the sketch at the top of the frame.
    sketch->setRowStretch(1, 1);
}

int Tordonnance::agaIndex() const
{
    // checkedId gives -1 when no button is checked.
    return m_aga->checkedId();
}

void Tordonnance::setAgaIndex(int index)
{
    setIndex(m_aga, index);
}

int Tordonnance::enteteIndex() const
{
    return m_entete->checkedId();
}

void Tordonnance::setEnteteIndex(int index)
{
    setIndex(m_entete, index);
}

void Tordonnance::FormActivate()
{
    for (int i = 0; i < 8; ++i)
        EditChange(i);
}

void Tordonnance::EditChange(int index)
{
    // The index must be between 0 and 7; it is not checked.
    panels[index]->setText(edits[index]->text());
}

void Tordonnance::showEvent(QShowEvent *event)
{
    kavio::centreOn(this, parentWidget());
    FormActivate(); // the sketch is right from the first frame, before the activation repeats it
    QDialog::showEvent(event);
}

bool Tordonnance::event(QEvent *event)
{
    // The panels are copied again on every activation, and the event then goes on to the base
    // handler.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}
