/*
 * Builds the messaging dialog as a form. One lambda creates each named line edit with its tooltip
 * and adds it as a row, and the two switches sit in rows with no label. The password edit is
 * masked. OK only accepts, and the caller reads the widgets afterwards. setPasswordStored empties
 * the password field and sets its placeholder, so it has to be called before each showing.
 */
#include "workstation/settings/paramessage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shared/product.h"

Tparamessage::Tparamessage(QWidget *parent) : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("paramessage"));
    setWindowTitle(QStringLiteral("Paramètres de messagerie"));
    auto *form = new QFormLayout(this);
    // Returns the new edit so the caller keeps a pointer to it; rows appear in call order: login,
    // password, server, port, unencrypted switch, e-mail, key, encryption switch, routing mailbox.
    auto edit = [this, form](const char *name, const QString &label, const QString &hint) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(hint);
        e->setMinimumWidth(280);
        form->addRow(label, e);
        return e;
    };
    idmessagerie = edit("idmessagerie", QStringLiteral("Identifiant de messagerie"),
                        QStringLiteral("Votre identifiant de messagerie"));
    passe = edit("passe", QStringLiteral("Mot de passe"), QStringLiteral("Votre mot de Passe de messageir"));
    passe->setEchoMode(QLineEdit::Password);
    serveur = edit("serveur", QStringLiteral("Serveur"), QStringLiteral("Serveur de messagerie SMTP"));
    port = edit("port", QStringLiteral("Port"), QStringLiteral("Port SMTP (par défaut 25)"));
    nonChiffre = new QCheckBox(QStringLiteral("Envoi non chiffré permis"), this);
    nonChiffre->setObjectName(QStringLiteral("nonChiffre"));
    nonChiffre->setToolTip(QStringLiteral("Permet d'envoyer sans chiffrement vers un serveur du réseau du cabinet qui "
                                          "n'en propose pas ; les données des patients y passent en clair"));
    // An empty label puts the checkbox in the field column, aligned with the edits.
    form->addRow(QString(), nonChiffre);
    email = edit("email", QStringLiteral("adresse email"), QStringLiteral("Votre adresse email Réelle"));
    cle = edit("cle", QStringLiteral("Clé Apicrypt"),
               QStringLiteral("Votre identifiant Apicrypt seul, sans le domaine de messagerie d'Apicrypt"));
    cryptage = new QCheckBox(QStringLiteral("Apicrypt"), this);
    cryptage->setObjectName(QStringLiteral("cryptage"));
    cryptage->setToolTip(QStringLiteral("Activer Apicrypt"));
    form->addRow(QString(), cryptage);
    routage = edit("routage", QStringLiteral("Boîte de routage Apicrypt"),
                   QStringLiteral("L'adresse à laquelle partent les messages chiffrés"));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    form->addRow(QString(), Button1);
}

void Tparamessage::setPasswordStored(bool stored)
{
    // Clearing here means the field always starts empty; when a password is stored, the
    // placeholder says that leaving it empty keeps it, and otherwise there is no placeholder.
    passe->clear();
    passe->setPlaceholderText(stored ? QStringLiteral("(enregistré : laisser vide pour le garder)") : QString());
}

void Tparamessage::Button1Click()
{
    // Nothing is copied here; the caller reads every field after exec returns.
    accept();
}

void Tparamessage::showEvent(QShowEvent *event)
{
    kavio::centreOn(this, parentWidget());
    QDialog::showEvent(event);
}
