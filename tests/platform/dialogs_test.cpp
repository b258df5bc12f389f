// The real dialogs, shown and answered from a timer inside their own event loops.
#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "support/testsupport.h"

namespace {

// The texts of the labels of a dialog that would show as rich text (markup read, not shown).
QStringList richLabels(QWidget *dialog)
{
    QStringList out;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || label->pixmap().cacheKey() != 0)
            continue;
        const bool rich = label->textFormat() == Qt::RichText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (rich)
            out << label->text();
    }
    return out;
}

} // namespace

TEST(RealDialogs, TextsThatLookLikeMarkupAreShownAsTheyAre)
{
    const QString typed = QStringLiteral("dupont <b>x</b> & <i>fils</i>");
    platform::QtDialogs qt;
    platform::Dialogs &real = qt; // the defaults of the interface
    QStringList rich;
    QStringList shown;
    testing_kavio::ModalAnswerer answerer([&](QWidget *modal) {
        rich << richLabels(modal);
        for (QLabel *label : modal->findChildren<QLabel *>())
            if (label->text().contains(QStringLiteral("<b>")))
                shown << label->text();
        if (auto *input = qobject_cast<QInputDialog *>(modal))
            input->reject();
        else if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->buttons().value(0)->click();
        else
            modal->findChildren<QPushButton *>().value(0)->click();
    });
    real.showMessage(typed);
    real.showError(typed);
    real.messageDlg(typed, platform::MsgType::Confirmation, {platform::mrYes, platform::mrNo});
    platform::TaskDialogSpec spec;
    spec.title = QStringLiteral("Titre");
    spec.instruction = typed;
    spec.content = typed;
    spec.expandedText = typed;
    spec.footer = typed;
    real.taskDialog(spec);
    QString value;
    real.inputQuery(QStringLiteral("Recherche"), typed, &value);
    EXPECT_EQ(answerer.answered(), 5);
    EXPECT_TRUE(rich.isEmpty()) << rich.join(u'\n').toStdString();
    EXPECT_EQ(shown.size(), 3 + 4 + 1) << "each text is there with its markup";
}

TEST(RealDialogs, EveryBoxIsWideEnoughForItsTitle)
{
    platform::QtDialogs qt;
    platform::Dialogs &real = qt; // the defaults of the interface
    const QString title = QStringLiteral("Nom de l'utilisateur N°1 du cabinet de consultation");
    platform::Dialogs::setApplicationTitle(title);
    const auto restore = qScopeGuard([] { platform::Dialogs::setApplicationTitle(QStringLiteral("Kavio 2007")); });
    // Measured as a title bar shows it: bold, with room for its icon and three buttons, each
    // about a line high.
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    QStringList narrow;
    QStringList kinds;
    testing_kavio::ModalAnswerer answerer([&](QWidget *modal) {
        kinds << QString::fromLatin1(modal->metaObject()->className());
        if (modal->windowTitle() != title)
            narrow << QStringLiteral("wrong title: ") + modal->windowTitle();
        else if (modal->width() < metrics.horizontalAdvance(title) + 4 * metrics.height())
            narrow << QStringLiteral("%1 wide: %2").arg(modal->width()).arg(kinds.last());
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    real.showMessage(QStringLiteral("Pas de RV libre"));
    platform::TaskDialogSpec spec;
    spec.title = title;
    spec.instruction = QStringLiteral("Oui ?");
    spec.buttons = {platform::mrYes, platform::mrCancel};
    real.taskDialog(spec);
    QString value;
    real.inputQuery(title, QString(), &value);
    EXPECT_EQ(answerer.answered(), 3);
    EXPECT_TRUE(narrow.isEmpty()) << narrow.join(u'\n').toStdString();
}

// Qt's own dialogs carry their own texts: once the program's start has made it French, they are
// French too, as the rest of the program.
TEST(RealDialogs, QtsOwnDialogsSpeakFrenchOnceTheProgramStarted)
{
    platform::useFrenchLocale();
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Enregistrer"));

    QPrinter printer;
    QPrintDialog print(&printer);
    QStringList texts;
    for (QPushButton *b : print.findChildren<QPushButton *>())
        texts << b->text().remove(u'&');
    EXPECT_TRUE(texts.contains(QStringLiteral("Imprimer"))) << texts.join(u',').toStdString();
}
