/*
 * Runs the HPRIM window for one report at a time. receiveReport takes a hand-off. BitBtn1Click
 * builds the HPRIM text into Memo1 and, when "Cryptage" is checked, starts ApicryptExchange, whose
 * enciphered signal fills Memo2. sendNow mails Memo2 or Memo1 by SMTP, then saves the plain text
 * as a patient document. m_handOff counts hand-offs and m_encipheredFor records the hand-off
 * Memo2's text was stamped for, so sendNow refuses an enciphered send stamped for an earlier
 * report. The buttons open in order: choosing a correspondent enables "&HPRIM", and building the
 * text enables "&Envoyer".
 */
#include "workstation/messaging/messageeditor.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "workstation/messaging/ajout.h"
#include "workstation/messaging/apicrypt_exchange.h"
#include "workstation/common/forms.h"
#include "workstation/notation/hprim.h"
#include "workstation/notation/hprim_mail.h"
#include "workstation/common/patient_documents.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/hourglass.h"
#include "platform/system/smtp.h"
#include "platform/store/table.h"
#include "platform/store/strtoint.h"
#include "platform/store/textfile.h"

namespace kavio {

HprimHandOff HprimHandOff::fromRegister(const QString &text, const QString &lettersFolder, const QString &fileNumber)
{
    // The patient register is opened read-only; only a row lookup and reads follow.
    store::Table donnees(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    donnees.setReadOnly(true);
    donnees.open();
    bool isNumber = false;
    const double number = fileNumber.toDouble(&isNumber);
    if (!isNumber || !donnees.locate(QStringLiteral("N°Dossier"), number))
        throw platform::Error(QStringLiteral("Le dossier n° %1 n'existe pas dans le fichier des patients").arg(fileNumber));
    // The file number kept is the row's stored text, not the text the caller passed.
    HprimHandOff handOff{text, lettersFolder, donnees.asString(QStringLiteral("N°Dossier")), {}};
    // The identity is read from the row just located, with its "Adresse" field split into lines.
    handOff.identity = PatientIdentity::ofRegister(donnees, donnees.lines(QStringLiteral("Adresse")));
    return handOff;
}

} // namespace kavio

namespace {

QStringList memoLines(const QPlainTextEdit *memo)
{
    const QString text = memo->toPlainText();
    // An empty memo gives an empty list, not one empty line. sendNow relies on this to detect that
    // there is nothing to send.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void setMemoLines(QPlainTextEdit *memo, const QStringList &lines)
{
    // The inverse of memoLines: joining on '\n' gives back the text split there.
    memo->setPlainText(lines.join(u'\n'));
}

void setTextColour(QWidget *w, const QColor &colour)
{
    // Only the palette's text colour changes, which sets the two memos apart (navy plain, red
    // enciphered).
    QPalette p = w->palette();
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

} // namespace

// Qt::Window makes the editor a top-level window even though it has a parent. The book path is the
// program's "hprim.ini".
TfrmMessageEditor::TfrmMessageEditor(QWidget *parent)
    : QWidget(parent, Qt::Window), m_book(platform::programFile(QStringLiteral("hprim.ini")))
{
    setObjectName(QStringLiteral("frmMessageEditor"));
    setWindowTitle(QStringLiteral("HPRIM"));
    resize(653, 535);
    const auto lineEdit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto button = [this](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        return b;
    };

    // "&Adresse"
    edtTo = lineEdit("edtTo");
    edtSubject = lineEdit("edtSubject");
    // Default subject, which the user may edit before sending.
    edtSubject->setText(QStringLiteral("Compte rendu d'examen médical"));
    dest1 = lineEdit("dest1");
    // Read-only: dest1 is filled only by choosing a correspondent in the list.
    dest1->setReadOnly(true);
    exp1 = lineEdit("exp1");
    chkReturnReciept = new QCheckBox(QStringLiteral("&Accusé de Reception"), this);
    chkReturnReciept->setObjectName(QStringLiteral("chkReturnReciept"));
    crypt = new QCheckBox(QStringLiteral("&Cryptage"), this);
    crypt->setObjectName(QStringLiteral("crypt"));
    lblLink = new QLabel(this);
    lblLink->setObjectName(QStringLiteral("lblLink"));
    lblLink->setTextFormat(Qt::PlainText);
    lblLink->setWordWrap(true);
    lblLink->setStyleSheet(QStringLiteral("color: red"));
    auto *address = new QGroupBox(QStringLiteral("&Adresse"), this);
    auto *grid = new QGridLayout(address);
    const auto row = [&](int r, const QString &label, QLineEdit *edit) {
        auto *l = new QLabel(label, address);
        l->setBuddy(edit);
        grid->addWidget(l, r, 0);
        grid->addWidget(edit, r, 1);
    };
    row(0, QStringLiteral("&A:"), edtTo);
    row(1, QStringLiteral("&Objet:"), edtSubject);
    row(2, QStringLiteral("&Dest:"), dest1);
    row(3, QStringLiteral("Exp:"), exp1);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(chkReturnReciept);
    boxes->addWidget(crypt);
    boxes->addStretch();
    grid->addLayout(boxes, 4, 1);
    grid->addWidget(lblLink, 5, 0, 1, 2);

    // "&Destinataire"
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    // Several rows may be selected. Choosing keeps the last selected row, while "&Supprimer"
    // removes all of them.
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Adresse"), QStringLiteral("Spécialité"),
                                QStringLiteral("@mail")});
    for (auto [column, width] : {std::pair{0, 150}, {1, 300}, {2, 100}, {3, 100}})
        ListView1->setColumnWidth(column, width);
    Button1 = button("Button1", QStringLiteral("&Ajouter"), QString());
    Button2 = button("Button2", QStringLiteral("&Supprimer"), QString());
    auto *book = new QGroupBox(QStringLiteral("&Destinataire"), this);
    auto *bookLayout = new QHBoxLayout(book);
    bookLayout->addWidget(ListView1, 1);
    auto *bookButtons = new QVBoxLayout;
    bookButtons->addWidget(Button1);
    bookButtons->addWidget(Button2);
    bookButtons->addStretch();
    bookLayout->addLayout(bookButtons);

    // "&Message HPRIM" and "&Message crypté"
    const auto memo = [this](const char *name, const QString &title, const QColor &colour, QWidget **group) {
        auto *m = new QPlainTextEdit(this);
        m->setObjectName(QLatin1String(name));
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setTextColour(m, colour);
        auto *box = new QGroupBox(title, this);
        (new QVBoxLayout(box))->addWidget(m);
        *group = box;
        return m;
    };
    QWidget *plainGroup = nullptr;
    QWidget *cipherGroup = nullptr;
    Memo1 = memo("Memo1", QStringLiteral("&Message HPRIM"), QColor(0, 0, 128), &plainGroup);
    Memo2 = memo("Memo2", QStringLiteral("&Message crypté"), Qt::red, &cipherGroup);
    // Memo2 is written only by the exchange's enciphered signal.
    Memo2->setReadOnly(true);

    BitBtn1 = button("BitBtn1", QStringLiteral("&HPRIM"), QStringLiteral("construction du message HPRIM"));
    bbtnOk = button("bbtnOk", QStringLiteral("&Envoyer"), QStringLiteral("Send message now"));
    bbtnCancel = button("bbtnCancel", QStringLiteral("Annuler"), QStringLiteral("Close window"));
    // Both start disabled: choosing a correspondent enables "&HPRIM", and building the text
    // enables "&Envoyer".
    BitBtn1->setEnabled(false);
    bbtnOk->setEnabled(false);
    // Shown while the encipherment waits for another workstation's.
    lblAttente = new QLabel(QStringLiteral("Un autre poste chiffre un message : le chiffrement de celui-ci attend "
                                           "son tour (« Annuler » l'arrête)"),
                            this);
    lblAttente->setObjectName(QStringLiteral("lblAttente"));
    lblAttente->setTextFormat(Qt::PlainText);
    lblAttente->setWordWrap(true);
    lblAttente->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblAttente, 1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnCancel);

    auto *top = new QHBoxLayout;
    top->addWidget(address, 2);
    top->addWidget(book, 3);
    auto *memos = new QHBoxLayout;
    memos->addWidget(plainGroup);
    memos->addWidget(cipherGroup);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(memos, 1);
    layout->addLayout(buttons);

    m_exchange = new ApicryptExchange(this);
    // The waiting flag shows or hides lblAttente directly.
    connect(m_exchange, &ApicryptExchange::waiting, lblAttente, &QWidget::setVisible);
    // Stamps Memo2's text with the hand-off count current when the result arrives; sendNow
    // compares this stamp before an enciphered send.
    connect(m_exchange, &ApicryptExchange::enciphered, this, [this](const QStringList &lines) {
        setMemoLines(Memo2, lines);
        m_encipheredFor = m_handOff;
    });

    const auto wire = [this](QPushButton *b, void (TfrmMessageEditor::*handler)()) {
        // Each click runs its handler inside platform::guarded with this window, so the
        // platform::Error thrown by sendNow goes to guarded rather than out of the slot.
        connect(b, &QPushButton::clicked, this, [this, handler] { platform::guarded([&] { (this->*handler)(); }, this); });
    };
    wire(Button1, &TfrmMessageEditor::Button1Click);
    wire(Button2, &TfrmMessageEditor::Button2Click);
    wire(BitBtn1, &TfrmMessageEditor::BitBtn1Click);
    wire(bbtnOk, &TfrmMessageEditor::bbtnOkClick);
    wire(bbtnCancel, &TfrmMessageEditor::bbtnCancelClick);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            [this] { platform::guarded([this] { ListView1DblClick(); }, this); });
    ListView1->installEventFilter(this);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape clicks "Annuler" itself, so it follows the same path, including stopping a call under
    // way.
    connect(escape, &QShortcut::activated, bbtnCancel, &QPushButton::click);

    // The address book is read once, at creation.
    const QString warning = m_book.load();
    fillList();
    if (!warning.isEmpty())
        platform::Dialogs::current().showMessage(warning, this);
}

TfrmMessageEditor::~TfrmMessageEditor() = default;

void TfrmMessageEditor::setMessaging(const kavio::MessagingValues &values, const QString &residenceText,
                                     const QString &villeText)
{
    // Only setMessaging writes the sender box; takeSettings leaves what the user typed there.
    exp1->setText(values.identifiant);
    takeSettings(values, residenceText, villeText);
}

void TfrmMessageEditor::takeSettings(const kavio::MessagingValues &values, const QString &residenceText,
                                     const QString &villeText)
{
    messaging = values;
    residence = residenceText;
    ville = villeText;
    // The warning is redone because the server or the plain-SMTP setting may have changed.
    updateLinkWarning();
}

void TfrmMessageEditor::receiveReport(const kavio::HprimHandOff &handOff)
{
    // Raising the count makes any enciphered text stamped earlier stale for sendNow, even before
    // Memo2 is cleared.
    ++m_handOff;
    m_exchange->reset();
    Memo1->clear();
    Memo2->clear();
    m_encipheredFor = -1;
    BitBtn1->setEnabled(false);
    bbtnOk->setEnabled(false);
    edtTo->clear();
    dest1->clear();
    ListView1->clearSelection();
    // The sender box is refilled from the settings only when empty, as after a send or "Annuler"
    // cleared it.
    if (exp1->text().isEmpty())
        exp1->setText(messaging.identifiant);
    reportText = handOff.text;
    lettersFolder = handOff.lettersFolder;
    fileNumber = handOff.fileNumber;
    identity = handOff.identity;
    updateLinkWarning();
    // Showing, raising and activating also bring an already open editor to the front for the new
    // report.
    show();
    raise();
    activateWindow();
}

void TfrmMessageEditor::showEvent(QShowEvent *event)
{
    // m_placed limits centring to the first showing; later showings keep wherever the user moved
    // the window.
    if (!m_placed && parentWidget()) {
        // Centred on the main window at its first showing.
        m_placed = true;
        const QRect main = parentWidget()->window()->frameGeometry();
        // For example, a main frame of 1000×800 at (0,0) has its centre at (499,399). A 653×535
        // editor then moves to (499−326, 399−267) = (173,132).
        move(main.center() - QPoint(width() / 2, height() / 2));
    }
    // The "Cryptage" box is reset from the settings at each showing, so a change made by hand
    // lasts only until the next showing.
    crypt->setChecked(messaging.cryptage == QLatin1String("oui"));
    QWidget::showEvent(event);
}

bool TfrmMessageEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is stripped so Enter on the keypad counts like Return with no modifier.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            platform::guarded([this] { ListView1DblClick(); }, this);
            // Consuming the key keeps the tree from handling it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMessageEditor::updateLinkWarning()
{
    platform::SmtpRequest request;
    request.host = messaging.serveur;
    request.login = messaging.idMessagerie;
    request.allowPlain = messaging.smtpInsecure == QLatin1String("oui");
    // The warning shows only for a non-empty, non-loopback host for which plainLinkAllowed accepts
    // an unencrypted link with these settings.
    const bool mayBePlain = !request.host.isEmpty() && !platform::isLoopbackHost(request.host) &&
                            platform::plainLinkAllowed(request);
    lblLink->setText(mayBePlain ? QStringLiteral("Attention : le message peut partir sans chiffrement vers le "
                                                 "serveur %1 (réglage « SMTP non chiffré »)")
                                      .arg(request.host)
                                : QString());
    lblLink->setVisible(mayBePlain);
}

void TfrmMessageEditor::fillList()
{
    ListView1->clear();
    // The list is rebuilt in book order, so row i shows entry i of m_book.entries(); Button2Click
    // relies on this when it passes row indices to removeRows.
    for (const kavio::Correspondent &c : m_book.entries()) {
        auto *item = new QTreeWidgetItem(ListView1, {c.name, c.address, c.speciality, c.email});
        // Selectable and enabled only, so no cell can be edited in place.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
}

void TfrmMessageEditor::saveBook()
{
    const QString error = m_book.save();
    if (!error.isEmpty())
        platform::Dialogs::current().showError(error, this);
}

void TfrmMessageEditor::ListView1DblClick()
{
    bool chosen = false;
    // Each selected row overwrites edtTo and dest1, so with several selected the last one in list
    // order wins.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (!item->isSelected())
            continue;
        edtTo->setText(item->text(3));
        dest1->setText(item->text(0));
        chosen = true;
    }
    // This only enables "&HPRIM": choosing with nothing selected leaves the button as it was.
    if (chosen)
        BitBtn1->setEnabled(true);
}

void TfrmMessageEditor::Button1Click()
{
    // The dialog chosen is the one set through setEntryDialog, else the program's, else one this
    // window creates once and keeps in m_ownEntry.
    Tajout *dialog = m_entry ? m_entry : kavio::forms().ajout;
    if (!dialog) {
        m_ownEntry = std::make_unique<Tajout>(this);
        dialog = m_entry = m_ownEntry.get();
    }
    // Cleared before each use, since the dialog may be shared with other windows.
    dialog->clearEntry();
    if (dialog->exec() != QDialog::Accepted)
        return;
    const kavio::Correspondent c = dialog->correspondent();
    // A correspondent that fails isValidCorrespondent is dropped without a message.
    if (!kavio::isValidCorrespondent(c))
        return;
    m_book.add(c);
    fillList();
    // A save error is shown, but the entry stays in the book in memory and in the list.
    saveBook();
}

void TfrmMessageEditor::Button2Click()
{
    // The confirmation is asked even with no row selected; removeRows then receives an empty list.
    if (platform::Dialogs::current().messageDlg(QStringLiteral("Voulez-vous supprimer ce correspondant?"),
                                                platform::MsgType::Confirmation, {platform::mrYes, platform::mrNo},
                                                platform::mrNone, this) != platform::mrYes)
        return;
    QList<int> rows;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->isSelected())
            rows << i;
    m_book.removeRows(rows);
    fillList();
    saveBook();
}

void TfrmMessageEditor::BitBtn1Click()
{
    // Fields in order: patient identity, the practice's address, the recipient from "A:", the
    // sender box, then street and town.
    const kavio::hprim::ReportParties parties{identity, messaging.email, edtTo->text(), exp1->text(), residence, ville};
    // Appends to what Memo1 already holds, so a second press adds a second block below the first.
    setMemoLines(Memo1, kavio::hprim::appendReport(memoLines(Memo1), parties, platform::today(), reportText));
    bbtnOk->setEnabled(true);
    // Without encryption the work ends here, and "&Envoyer" sends Memo1 as it stands.
    if (!crypt->isChecked())
        return;
    Memo2->clear();
    // The stamp is cleared before starting, so sendNow refuses an enciphered send until this run's
    // result arrives.
    m_encipheredFor = -1;
    // The library file is checked first. When it is missing, Memo2 stays empty and an enciphered
    // send is refused.
    if (QFileInfo::exists(ApicryptExchange::libraryPath()))
        m_exchange->start(memoLines(Memo1));
    else
        platform::Dialogs::current().showMessage(
            QStringLiteral("La bibliothèque de chiffrement %1 est introuvable : le message ne peut pas être chiffré")
                .arg(QDir::toNativeSeparators(ApicryptExchange::libraryPath())),
            this);
}

void TfrmMessageEditor::bbtnCancelClick()
{
    // While the library's call is under way or waits for its turn, "Annuler" stops the call only:
    // the exchange tells that nothing was sent, and the report stays to be sent otherwise or
    // cancelled.
    if (m_exchange->isCalling()) {
        m_exchange->cancelCall();
        return;
    }
    // Without a call under way the form is fully emptied and closed; the sender box is refilled by
    // the next receiveReport.
    bbtnOk->setEnabled(false);
    BitBtn1->setEnabled(false);
    m_exchange->reset();
    Memo1->clear();
    Memo2->clear();
    m_encipheredFor = -1;
    reportText.clear();
    edtTo->clear();
    dest1->clear();
    exp1->clear();
    ListView1->clearSelection();
    close();
}

void TfrmMessageEditor::bbtnOkClick()
{
    sendNow();
}

void TfrmMessageEditor::sendNow()
{
    const bool enciphered = crypt->isChecked();
    platform::Dialogs &dialogs = platform::Dialogs::current();
    // A server on the local network is reached without checking for an internet connection.
    if (!platform::isLocalNetworkHost(messaging.serveur) && !platform::internetConnected()) {
        dialogs.showMessage(QStringLiteral("Absence de connexion internet active: veuillez vous connecter sur internet"),
                            this);
        return;
    }
    const QStringList body = memoLines(enciphered ? Memo2 : Memo1);
    // An enciphered send needs a non-empty Memo2 whose stamp matches the current hand-off;
    // otherwise nothing is sent.
    if (enciphered && (body.isEmpty() || m_encipheredFor != m_handOff)) {
        dialogs.showMessage(QStringLiteral("Le message chiffré est vide : rien n'a été envoyé"), this);
        return;
    }
    // An empty plain text closes the window without sending or showing a message.
    if (body.isEmpty()) {
        close();
        return;
    }
    if (messaging.email.isEmpty()) {
        dialogs.showMessage(QStringLiteral("L'adresse email du cabinet n'est pas renseignée (Paramètres, "
                                           "Messagerie) : rien n'a été envoyé"),
                            this);
        return;
    }
    platform::SmtpRequest request;
    request.port = platform::strToInt(messaging.port);
    if (messaging.serveur.trimmed().isEmpty())
        throw platform::Error(QStringLiteral("Le serveur de messagerie n'est pas renseigné (Paramètres, Messagerie) : "
                                             "rien n'a été envoyé"));
    // The host is trimmed both for the emptiness test and for use, so a host of spaces is refused.
    request.host = messaging.serveur.trimmed();
    // A login goes with its password, never with an empty one in place of a password that was lost.
    if (!messaging.idMessagerie.isEmpty() && messaging.motDePassePerdu)
        throw platform::Error(QStringLiteral("Le mot de passe SMTP n'a pas pu être conservé par le service de mots de "
                                             "passe du système : rien n'a été envoyé"));
    if (!messaging.idMessagerie.isEmpty() && messaging.motDePasse.isEmpty())
        throw platform::Error(QStringLiteral("Le mot de passe SMTP n'est pas renseigné (Paramètres, Messagerie) : "
                                             "rien n'a été envoyé"));
    request.login = messaging.idMessagerie;
    request.password = messaging.motDePasse;
    request.allowPlain = messaging.smtpInsecure == QLatin1String("oui");
    request.from = messaging.email;
    kavio::hprim::OutgoingMail mail;
    mail.from = messaging.email;
    // An enciphered mail goes to the configured apicrypt mailbox, not to the address in "A:".
    mail.to = enciphered ? messaging.apicryptMailbox : edtTo->text();
    mail.subject = edtSubject->text();
    // "Exp:" holds the practitioner's name, which no mail header can carry: the read receipt goes
    // to the practice's address, the one the message comes from.
    mail.receiptTo = chkReturnReciept->isChecked() ? messaging.email : QString();
    mail.body = body;
    mail.date = platform::now();
    request.message = kavio::hprim::composeMail(mail);
    // The envelope has exactly one recipient, the same address as the mail's "to".
    request.recipients = {mail.to};
    {
        // If sendMail throws, nothing below runs: no copy is saved and the form keeps its content.
        platform::Hourglass wait; // while the server is asked
        platform::sendMail(request);
    }

    // Sent: the copy of the plain text, then everything is emptied.
    const QString copy = platform::joinLines(memoLines(Memo1));
    QString error;
    const bool saved =
        !kavio::writeNewPatientDocument(lettersFolder, fileNumber, platform::today(), copy, &error).isEmpty();
    // The form is emptied before the message, so it is empty whether or not the copy was saved.
    clearAfterSend();
    if (!saved)
        dialogs.showMessage(QStringLiteral("Message envoyé, copie non enregistrée : ") + error, this);
    close();
}

void TfrmMessageEditor::clearAfterSend()
{
    bbtnOk->setEnabled(false);
    BitBtn1->setEnabled(false);
    edtTo->clear();
    dest1->clear();
    exp1->clear();
    ListView1->clearSelection();
    m_exchange->reset();
    Memo1->clear();
    Memo2->clear();
    m_encipheredFor = -1;
    reportText.clear();
}
