// Typing goes on where the record grows: after every command of the workstation's windows that
// writes lines into a memo the person types in (or gives that memo the keyboard, or hands the
// keyboard to a list editor and takes it back), the caret stands at the end of the memo, after
// what was written. Each command runs as a person runs it in the program's real windows (a click
// on its button, a double click in a list, its menu item), then the person types, where the
// keyboard is or back in the memo with Tab, and the memo's text must end with the lines written
// followed by what was typed. Each command is tried with the caret left at the end of the memo,
// and again with it left at its start (the person went up to read).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/table.h"
#include "support/testsupport.h"
#include "support/windowcontract.h"
#include "workstation/clinical/atcds.h"
#include "workstation/clinical/consultation.h"
#include "workstation/clinical/traitement.h"
#include "workstation/common/forms.h"
#include "workstation/main/kavio.h"
#include "workstation/main/startup.h"
#include "workstation/prescription/presc.h"
#include "workstation/refraction/acuite.h"
#include "workstation/refraction/lentilles.h"
#include "workstation/refraction/verres.h"

using testing_kavio::click;

namespace {

const QString kNo = QStringLiteral("N°Dossier");

void addRow(const char *table, const char *field, const char *value, double number = -1)
{
    store::Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
    t.open();
    t.insert();
    if (number >= 0)
        t.setAsFloat(kNo, number);
    t.setAsString(QString::fromUtf8(field), QString::fromUtf8(value));
    t.post();
}

// Where the keyboard is once the command ran.
enum class After {
    InMemo,    // in the memo: the command gives it the keyboard, or leaves it there
    Elsewhere, // on the control the person chose with, or the command's button: they Tab back
};

struct Command {
    const char *name;
    std::function<QWidget *()> window;      // the window, opened as a person opens it
    std::function<QPlainTextEdit *()> memo; // the memo the person types in
    std::function<void(QWidget *)> choose;  // what the person chooses first (null: nothing)
    std::function<void(QWidget *)> run;     // the command
    After after;
    bool writes; // it writes lines into the memo
};

class TypingAfterCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_desktop.practiceDay(m_program.path(), m_keys.path()).recordLaunches().recordSounds().recordPrinting();
        platform::Dialogs::install(&m_dialogs);
        testing_kavio::addPatient(QStringLiteral("MARTIN"), QStringLiteral("Paul"), 1, 1950);
        addRow("MOTIF.DB", "Motif", "Contrôle");
        addRow("LAF.DB", "Laf", "Cornée claire");
        addRow("FO.DB", "Fo", "Papille normale");
        addRow("MOTSMED.DB", "Mots", "Diabète");
        addRow("MOTSOPH.DB", "Mots", "Myopie");
        addRow("TTTGE.DB", "Traitement", "Aspirine");
        addRow("BETA.DB", "Marque", "Timabak");
        addRow("MARQUELE.DB", "Marque lentille", "Acuvue");
        addRow("ACUITE.DB", "Av1odt", "10/10", 1);
        store::Table verres(QStringLiteral("kavio"), QStringLiteral("VERRES.DB"));
        verres.open();
        verres.insert();
        verres.setAsFloat(kNo, 1);
        verres.setAsString(QStringLiteral("Correctiondroite"), QStringLiteral("-1.25 add:+2.50"));
        verres.setAsString(QStringLiteral("Correctiongauche"), QStringLiteral("Plan add:+2"));
        verres.post();
        QDir(m_program.path()).mkpath(QStringLiteral("Modeles"));
        QFile model(m_program.filePath(QStringLiteral("Modeles/glaucome")));
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        model.write("Timabak 0,25\r\n1 gtte le soir\r\n");
    }
    void TearDown() override
    {
        m_ws.reset();
        platform::Dialogs::install(nullptr);
    }

    // The window of a main-window opener, shown and active.
    QWidget *opened(QWidget *window, void (TKavio::*opener)())
    {
        if (!window->isVisible()) {
            m_main->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_main));
            (m_main->*opener)();
        } else {
            window->activateWindow();
        }
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        settle();
        return window;
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    static QPlainTextEdit *memoNamed(QWidget *window, const char *name)
    {
        return qobject_cast<QPlainTextEdit *>(testing_kavio::findControl(window, QString::fromUtf8(name)));
    }
    // What the memo holds: the field of the row it edits (typed text not yet posted included), or
    // the prescription's text.
    static QString textOf(QPlainTextEdit *memo)
    {
        if (auto *db = qobject_cast<platform::DbMemo *>(memo))
            return db->table()->asString(db->fieldName());
        return memo->toPlainText();
    }
    static void doubleClickFirst(QListWidget *list)
    {
        const QRect r = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The person picks the first entry of a word box with the keyboard.
    static void pickFirst(QWidget *window, const char *box)
    {
        auto *combo = qobject_cast<QComboBox *>(testing_kavio::findControl(window, QString::fromUtf8(box)));
        ASSERT_NE(combo, nullptr) << box;
        combo->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_FALSE(combo->currentText().isEmpty()) << box;
    }
    // A menu item that opens the list editor; the person closes it with its close box.
    static void listEditor(QWidget *window, const QStringList &path)
    {
        testing_kavio::ModalAnswerer closer([](QWidget *dialog) { dialog->close(); });
        testing_kavio::choose(window, path);
        EXPECT_EQ(closer.answered(), 1) << path.join(u'>').toStdString();
    }

    testing_kavio::Practice m_practice;
    QTemporaryDir m_program, m_keys;
    testing_kavio::TestDesktop m_desktop;
    platform::ScriptedDialogs m_dialogs;
    std::unique_ptr<kavio::Workstation> m_ws;
    TKavio *m_main = nullptr;
};

} // namespace

TEST_F(TypingAfterCommands, TheCaretStandsAtTheEndOfTheMemoAfterEveryCommandThatWritesIntoIt)
{
    m_ws = std::make_unique<kavio::Workstation>();
    m_ws->create();
    m_main = m_ws->mainWindow();
    m_main->show();
    m_main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main));
    kavio::Forms &f = kavio::forms();

    auto consultation = [&] { return opened(f.consultation, &TKavio::BitBtn7Click); };
    auto acuity = [&] { return opened(f.acuite, &TKavio::BitBtn8Click); };
    auto glasses = [&] { return opened(f.Verres, &TKavio::BitBtn9Click); };
    auto prescription = [&] { return opened(f.presc, &TKavio::BitBtn10Click); };
    auto lenses = [&] { return opened(f.lentilles, &TKavio::BitBtn11Click); };
    auto history = [&] { return opened(f.atcds, &TKavio::Image7Click); };
    auto treatments = [&] { return opened(f.Traitement, &TKavio::Image16Click); };
    auto consul = [&] { return static_cast<QPlainTextEdit *>(f.consultation->consul); };
    auto avodtgche = [&] { return static_cast<QPlainTextEdit *>(f.acuite->avodtgche); };
    auto atcd = [&] { return static_cast<QPlainTextEdit *>(f.Verres->atcd); };
    auto ordonnance = [&] { return f.presc->ordonnance; };
    auto presc = [&] { return static_cast<QPlainTextEdit *>(f.lentilles->presc); };
    auto med = [&] { return memoNamed(f.atcds, "Antécédents médicaux"); };
    auto oph = [&] { return memoNamed(f.atcds, "Antécédents ophtalmo"); };
    auto gen = [&] { return memoNamed(f.Traitement, "Traitement général"); };
    auto clickOn = [](const char *button) { return [button](QWidget *w) { click(w, QString::fromUtf8(button)); }; };

    QList<Command> commands;
    // The acuity window's twelve entries and "Annuler" give the memo the keyboard.
    for (const char *entry :
         {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4", "SpeedButton5", "SpeedButton6",
          "SpeedButton7", "SpeedButton8", "SpeedButton9", "SpeedButton10", "SpeedButton11", "SpeedButton12"})
        commands.append({entry, acuity, avodtgche, nullptr, clickOn(entry), After::InMemo, true});
    commands.append({"acuity: Annuler", acuity, avodtgche, nullptr, clickOn("Annuler"), After::InMemo, false});
    // The glasses compositions (their buttons take the keyboard) on the corrections the person
    // types, and the print's note.
    auto corrections = [](QWidget *w) {
        auto *v = static_cast<TVerres *>(w);
        for (auto [edit, text] : {std::pair{v->DBEdit3, "-1.25 add:+2.50"}, std::pair{v->DBEdit4, "Plan add:+2"}}) {
            edit->setFocus(Qt::MouseFocusReason);
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromUtf8(text));
        }
    };
    for (const char *composition :
         {"Verres Droit-Gauche", "Verre Droit", "Verre Gauche", "Verres Droit-Gauche de loin", "Verre Loin Droit",
          "Verre Loin Gauche", "Verres Droit-Gauche de près", "Verre Près Droit", "Verre Près Gauche"})
        commands.append({composition, glasses, atcd, corrections, clickOn(composition), After::Elsewhere, true});
    commands.append({"glasses: Imprimer", glasses, atcd,
                     [corrections](QWidget *w) {
                         corrections(w);
                         click(w, QStringLiteral("Verres Droit-Gauche"));
                     },
                     clickOn("Imprimer"), After::Elsewhere, true});
    // The lens descriptions and the print's lines.
    for (const char *lens : {"BitBtn3", "BitBtn1", "BitBtn2"})
        commands.append({lens, lenses, presc, nullptr, clickOn(lens), After::Elsewhere, false});
    commands.append({"lenses: Impression", lenses, presc, nullptr, clickOn("Impression"), After::InMemo, true});
    // The prescription's "Valider" and a model loaded.
    commands.append(
        {"prescription: Valider", prescription, ordonnance, nullptr, clickOn("Valider"), After::InMemo, true});
    commands.append(
        {"prescription: Charger un modèle", prescription, ordonnance,
         [this](QWidget *) { m_dialogs.answerInput(m_program.filePath(QStringLiteral("Modeles/glaucome"))); },
         clickOn("Charger un modèle"), After::InMemo, true});
    // The consultation's lists, phrases and "Acuité Trouvée" give the memo the keyboard.
    for (auto list : {&Tconsultation::motif, &Tconsultation::laf, &Tconsultation::fo, &Tconsultation::arevoir,
                      &Tconsultation::Tocdt, &Tconsultation::Tocgche})
        commands.append({"consultation: a list", consultation, consul, nullptr,
                         [list](QWidget *w) { doubleClickFirst(static_cast<Tconsultation *>(w)->*list); },
                         After::InMemo, true});
    for (const char *phrase :
         {"Rien à signaler", "Idem", "Vision des couleurs normale", "Vision des couleurs anormale"})
        commands.append({phrase, consultation, consul, nullptr, clickOn(phrase), After::InMemo, true});
    // The acuity measured (the entries above left none).
    auto measured = [](QWidget *) {
        store::Table t(QStringLiteral("kavio"), QStringLiteral("ACUITE.DB"));
        t.open();
        ASSERT_TRUE(t.locate(kNo, 1));
        t.edit();
        t.setAsString(QStringLiteral("Av1odt"), QStringLiteral("10/10"));
        t.post();
    };
    commands.append({"Acuité Trouvée", consultation, consul, measured, clickOn("Acuité Trouvée"), After::InMemo, true});
    // The history's and the treatments' "Ajouter", with no entry chosen and with one.
    commands.append({"history: Ajouter", history, med, nullptr, clickOn("IEButton2"), After::InMemo, true});
    commands.append({"history: Ajouter a word", history, oph, [](QWidget *w) { pickFirst(w, "Antécédents Opht."); },
                     clickOn("IEButton3"), After::Elsewhere, true});
    commands.append({"treatments: Ajouter a word", treatments, gen,
                     [](QWidget *w) { pickFirst(w, "Traitements Médicaux"); }, clickOn("IEButton2"), After::Elsewhere,
                     true});
    // The list editors: the keyboard comes back to the memo.
    commands.append({"consultation: list editor", consultation, consul, nullptr,
                     [](QWidget *w) {
                         listEditor(w, {QStringLiteral("&Listes"), QStringLiteral("&Motif")});
                     },
                     After::InMemo, false});
    commands.append({"history: list editor", history, med, nullptr,
                     [](QWidget *w) {
                         listEditor(w, {QStringLiteral("Ajouts liste"), QStringLiteral("Antécédents &Médicaux")});
                     },
                     After::InMemo, false});
    commands.append({"lenses: list editor", lenses, presc, nullptr,
                     [](QWidget *w) {
                         listEditor(w, {QStringLiteral("&Edition"), QStringLiteral("A&jout")});
                     },
                     After::InMemo, false});
    commands.append({"prescription: list editor", prescription, ordonnance, nullptr,
                     [](QWidget *w) {
                         listEditor(w, {QStringLiteral("&Médicaments"), QStringLiteral("&BétaBlocants")});
                     },
                     After::InMemo, false});

    for (const bool fromTheStart : {false, true}) {
        for (const Command &c : commands) {
            const bool movesTheCaret = c.writes || c.name == std::string("acuity: Annuler");
            if (fromTheStart && !movesTheCaret)
                continue; // nothing written, no step for the memo: the caret stays where it was
            SCOPED_TRACE(std::string(c.name)
                         + (fromTheStart ? ", the caret left at the start" : ", the caret left at the end"));
            QWidget *window = c.window();
            QPlainTextEdit *memo = c.memo();
            ASSERT_NE(memo, nullptr);
            // The person types a note, and maybe goes up to read.
            memo->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(memo, QStringLiteral("note"));
            QTest::keyClick(memo, Qt::Key_Return);
            if (fromTheStart)
                QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
            const QString before = textOf(memo);
            if (c.choose)
                c.choose(window);
            c.run(window);
            settle();
            if (!window->isActiveWindow()) {
                // The print's notice took the activation: a window manager gives it back when the
                // notice goes, as the person's click on the window does here.
                window->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window));
                settle();
            }
            const QString written = textOf(memo);
            if (c.writes) {
                EXPECT_NE(written, before) << "nothing was written";
            } else {
                EXPECT_EQ(written, before);
            }
            if (c.after == After::InMemo) {
                EXPECT_EQ(QApplication::focusWidget(), memo) << "the keyboard is not in the memo";
            }
            if (QApplication::focusWidget() != memo)
                memo->setFocus(Qt::TabFocusReason); // the person goes back to it with Tab
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
            EXPECT_EQ(textOf(memo), written + QStringLiteral("zz")) << "the keys did not land after the last line";
        }
    }
}
