/*
 * Builds the "Correspondants" entry dialog: four line edits in a form above OK and Annuler. Any
 * text change reruns emailChange, which enables OK only while isValidCorrespondent accepts the
 * current four fields. clearEntry() empties them and disables OK.
 */
#include "workstation/messaging/ajout.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

Tajout::Tajout(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ajout"));
    setWindowTitle(QStringLiteral("Correspondants"));
    auto *form = new QFormLayout;
    // One validator is shared by the four edits and refuses any text holding CR or LF, such as
    // pasted multi-line text.
    auto *noLineBreak = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\r\\n]*")), this);
    const auto edit = [&](const char *name, const QString &label) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setValidator(noLineBreak);
        e->setMinimumWidth(280);
        form->addRow(label, e);
        // Every edit, not only the e-mail one, is wired to emailChange, so a change to any field
        // rechecks all four.
        connect(e, &QLineEdit::textChanged, this, &Tajout::emailChange);
        return e;
    };
    nom = edit("nom", QStringLiteral("Nom Prénom:"));
    adresse = edit("adresse", QStringLiteral("Adresse:"));
    spec = edit("spec", QStringLiteral("Spécialité:"));
    email = edit("email", QStringLiteral("Email:"));
    ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Annuler"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Called last because it uses ok, which is created after the edits.
    clearEntry();
}

void Tajout::clearEntry()
{
    for (QLineEdit *e : {nom, adresse, spec, email})
        e->clear();
    ok->setEnabled(false);
}

kavio::Correspondent Tajout::correspondent() const
{
    return {nom->text(), adresse->text(), spec->text(), email->text()};
}

void Tajout::emailChange()
{
    ok->setEnabled(kavio::isValidCorrespondent(correspondent()));
}
