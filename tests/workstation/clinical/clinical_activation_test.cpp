// The clinical windows opened as a person opens them, from the main window's buttons, with the real
// date question answered from the keyboard: where the keyboard is once the steps have run, where
// the next keys are stored, what the memo shows from its first paint, and the steps run whatever
// activates the window.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/system/sound.h"
#include "platform/store/catalogue.h"
#include "platform/store/table.h"
#include "support/testsupport.h"
#include "workstation/refraction/clinical_window_fixture.h"
#include "workstation/clinical/atcds.h"
#include "workstation/clinical/consultation.h"
#include "workstation/clinical/traitement.h"
#include "workstation/common/forms.h"
#include "workstation/common/wordlists.h"
#include "workstation/main/kavio.h"
#include "workstation/main/startup.h"
#include "workstation/refraction/acuite.h"
#include "workstation/refraction/lentilles.h"
#include "workstation/refraction/verres.h"

using store::Table;

namespace {

const QString kCorrection = QStringLiteral("(90°-1.50)-2.50 add:+2.50");

// A clinical window as the main window opens it.
struct ClinicalWindow {
    const char *name;
    const char *button; // the hint of the main window's button that opens it
    std::function<kavio::ClinicalFrame *()> window;
    std::function<platform::DbMemo *()> memo; // the memo a person types in
    const char *table;
    const char *field; // the memo's field
    bool asks;         // the date question comes at each activation
    bool placesFocus;  // the activation steps put the keyboard in the memo
    // Where the keyboard is when the window is shown for the first time without a question: the
    // first control a person types into, its first memo (none for the windows that ask).
    std::function<QWidget *()> first = [] { return nullptr; };
};

const QList<ClinicalWindow> &clinicalWindows()
{
    using kavio::forms;
    static const QList<ClinicalWindow> windows{
        {"consultation", "Consultation", [] { return forms().consultation; },
         [] { return forms().consultation->consul; }, "CONSULT.DB", "Consultation", true, false, nullptr},
        {"acuity", "Acuité", [] { return forms().acuite; }, [] { return forms().acuite->avodtgche; }, "ACUITE.DB",
         "Avodtgche", true, false, nullptr},
        {"glasses", "Verres", [] { return forms().Verres; }, [] { return forms().Verres->atcd; }, "VERRES.DB",
         "Antécédents verres", true, true, nullptr},
        {"lenses", "Lentilles", [] { return forms().lentilles; }, [] { return forms().lentilles->presc; },
         "LENTILLE.DB", "Lentilles", true, false, nullptr},
        {"history", "Antécédents", [] { return forms().atcds; }, [] { return forms().atcds->med(); }, "ANTE.DB",
         "Antécédents médicaux", false, false, [] { return forms().atcds->med(); }},
        {"treatments", "Traitements", [] { return forms().Traitement; }, [] { return forms().Traitement->gen(); },
         "TTT.DB", "Traitement général", false, false, [] { return forms().Traitement->gen(); }},
    };
    return windows;
}

class ClinicalActivation : public ClinicalWindowTest {
protected:
    void SetUp() override
    {
        ClinicalWindowTest::SetUp();
        m_desktop.windowsFolder(m_program.path()).settingsFolder(m_keys.path());
        platform::Dialogs::install(nullptr); // the real questions, answered from the keyboard
        testing_kavio::addPatient(QStringLiteral("ANDRE"), QStringLiteral("Jean"), 1);
        testing_kavio::addPatient(5);
        // The tables' first rows are another patient's.
        for (const ClinicalWindow &w : clinicalWindows())
            setStored(w.table, 1, w.field, QStringLiteral("autre patient"));
        // The glasses of an earlier visit: no line of today.
        setStored("VERRES.DB", 5, "Antécédents verres", QStringLiteral("06/03/2024\r\nOdt  =-2.00    \r\n"));
        setStored("VERRES.DB", 5, "Correctiondroite", kCorrection);
        setStored("VERRES.DB", 5, "Correctiongauche", QStringLiteral("-1.25 add:+2"));
    }
    void TearDown() override
    {
        m_ws.reset();
        platform::Dialogs::install(&dialogs);
        ClinicalWindowTest::TearDown();
    }

    // Every field of a patient's row, by name; empty without the row.
    static QMap<QString, QString> storedRow(const char *table, double number)
    {
        Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        QMap<QString, QString> row;
        if (t.locate(kNo(), number))
            for (int i = 0; i < t.definition().fields.size(); ++i)
                row.insert(t.definition().fields[i].name, t.asStringAt(i));
        return row;
    }

    // The program started, the main window on MARTIN Paul (the second file).
    void start()
    {
        m_ws = std::make_unique<kavio::Workstation>();
        m_ws->create();
        k = m_ws->mainWindow();
        k->show();
        activate(k);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        ASSERT_EQ(k->Table1->asString(kNo()), QStringLiteral("5"));
    }
    // Activated as when the person clicks it: the window itself holds the focus. (Qt counts the
    // main window as active while one of the windows it owns has the focus, so waiting for it to
    // be active would not wait at all.)
    static void activate(QWidget *w)
    {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([w] { return QGuiApplication::focusWindow() == w->windowHandle(); }))
            << w->objectName().toStdString() << " does not get the focus";
    }
    QToolButton *mainButton(const char *hint) const
    {
        for (QToolButton *b : k->lowerButtons)
            if (b->toolTip() == QString::fromUtf8(hint))
                return b;
        ADD_FAILURE() << hint;
        return nullptr;
    }
    // Opens a window with its main window's button, as a person clicks it; the date question, when
    // it comes, is answered with `key` (Return: the default "&Oui"). Returns the control that had the
    // keyboard in the window when the question came (none when nothing is asked).
    QWidget *open(const ClinicalWindow &cw, const QKeySequence &key, bool question = true)
    {
        activate(k);
        kavio::ClinicalFrame *w = cw.window();
        QPointer<QWidget> before;
        int asked = 0;
        const auto answerer = answering(key, [&] {
            ++asked;
            before = w->focusWidget();
        });
        QTest::mouseClick(mainButton(cw.button), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        const bool asks = cw.asks && question;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (asked > 0 || !asks) && !w->activating(); }));
        settleOn(w);
        EXPECT_EQ(asked, asks ? 1 : 0);
        return asks ? before.data() : nullptr;
    }
    // Answers each question with the key, once it has the keyboard, as a person does (a letter
    // presses its button a moment later); `asked` runs as the question comes.
    static std::unique_ptr<testing_kavio::ModalAnswerer> answering(const QKeySequence &key, std::function<void()> asked)
    {
        return std::make_unique<testing_kavio::ModalAnswerer>(
            [key, asked, last = QPointer<QWidget>()](QWidget *modal) mutable {
                if (modal == last)
                    return;
                last = modal;
                asked();
                QTest::keySequence(QApplication::focusWidget(), key);
            });
    }
    // The window active again after its question, and what it queued since run.
    static void settleOn(QWidget *w)
    {
        EXPECT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The row as it was, but for the memo; a row made by the opening holds only its patient.
    static void expectSameRow(QMap<QString, QString> before, QMap<QString, QString> after, const char *memo)
    {
        before.remove(QString::fromUtf8(memo));
        if (before.isEmpty()) {
            after.remove(kNo());
            after.remove(QStringLiteral("Nomprénom"));
            for (auto f = after.cbegin(); f != after.cend(); ++f)
                EXPECT_EQ(f.value(), QString()) << f.key().toStdString();
        } else {
            EXPECT_EQ(after, before);
        }
    }
    void close(const ClinicalWindow &cw)
    {
        // With its close box: the keyboard stays where it was.
        kavio::ClinicalFrame *w = cw.window();
        w->close();
        ASSERT_TRUE(QTest::qWaitFor([w] { return !w->isVisible(); }));
    }

    QTemporaryDir m_keys;
    std::unique_ptr<kavio::Workstation> m_ws;
    TKavio *k = nullptr;
};

// After the date question (answered "Oui" with Return on a first opening, "Non" on a later one) the
// keyboard is where the window's activation puts it (the glasses memo), or, in a window whose steps
// move no focus, where the person left it at the last closing (the memo), and on a first opening
// where it was before the question or, with no question, in the window's first memo; the key typed
// then is stored there, at the end of the notes, and nowhere else in the row. So on an opening the
// same day again, with no question.
TEST_F(ClinicalActivation, AfterTheDateQuestionTheKeysGoWhereTheWindowPutsTheKeyboard)
{
    start();
    const QString today = QStringLiteral("06/03/2026");
    struct Opening {
        QDate day;
        QKeySequence answer;
        QString key;
        bool question = true;
    };
    const Opening openings[] = {{QDate(2026, 3, 6), QKeySequence(Qt::Key_Return), QStringLiteral("Z")},
                                {QDate(2026, 3, 9), QKeySequence(Qt::ALT | Qt::Key_N), QStringLiteral("Y")},
                                {QDate(2026, 3, 6), QKeySequence(), QStringLiteral("X"), false}};
    for (const Opening &o : openings) {
        platform::setClock(QDateTime(o.day, QTime(10, 0)));
        for (const ClinicalWindow &cw : clinicalWindows()) {
            SCOPED_TRACE(std::string(cw.name) + " on " + o.day.toString(Qt::ISODate).toStdString());
            const QMap<QString, QString> rowBefore = storedRow(cw.table, 5);
            const bool firstOpening = &o == &openings[0];
            QWidget *before = open(cw, o.answer, o.question);
            QWidget *expected = cw.placesFocus || !firstOpening ? cw.memo() : before ? before : cw.first();
            ASSERT_TRUE(expected);
            QWidget *focus = QApplication::focusWidget();
            ASSERT_EQ(focus, expected)
                << (focus ? focus->metaObject()->className()
                                + (" " + focus->objectName() + u' ' + focus->accessibleName()).toStdString()
                          : "none");
            // Typed into the memo (on a later opening every window gives it the keyboard).
            const bool typed = expected == cw.memo();
            if (typed)
                QTest::keyClicks(QApplication::focusWidget(), o.key);
            // The next opening starts from the person's last field: the memo, or, in the glasses
            // window, the right eye's correction, which the memo must win over.
            if (cw.placesFocus)
                QTest::mouseClick(cw.window()->findChild<QWidget *>(QStringLiteral("DBEdit3")), Qt::LeftButton);
            else
                QTest::mouseClick(cw.memo()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            close(cw);

            // The key is in the memo once, after the date when "Oui" added it; nothing else of
            // the row changed.
            QMap<QString, QString> rowAfter = storedRow(cw.table, 5);
            const QString memo = rowAfter.take(QString::fromUtf8(cw.field));
            EXPECT_EQ(memo.count(o.key), typed ? 1 : 0) << memo.toStdString();
            EXPECT_TRUE(!typed || memo.endsWith(o.key)) << memo.toStdString();
            if (typed && cw.asks && firstOpening) {
                EXPECT_TRUE(memo.contains(today + QStringLiteral("\r\n\r\n") + o.key)) << memo.toStdString();
            }
            EXPECT_FALSE(memo.contains(QStringLiteral("09/03/2026"))) << memo.toStdString();
            expectSameRow(rowBefore, rowAfter, cw.field);
        }
    }
    EXPECT_EQ(storedRow("VERRES.DB", 5).value(QStringLiteral("Correctiondroite")), kCorrection);
}

// Records what a memo shows each time it is painted.
class PaintLog : public QObject {
public:
    explicit PaintLog(QPlainTextEdit *memo) : m_memo(memo) { memo->viewport()->installEventFilter(this); }
    ~PaintLog() override
    {
        if (m_memo)
            m_memo->viewport()->removeEventFilter(this);
    }
    QStringList texts;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            texts << m_memo->toPlainText();
        return false;
    }

private:
    QPointer<QPlainTextEdit> m_memo;
};

// At start-up each table stands on its first row, another patient's. Shown for the first time by
// its opener, a window's memo never paints that text, not even before its activation steps.
TEST_F(ClinicalActivation, ShownForTheFirstTimeAMemoPaintsOnlyItsPatientsText)
{
    start();
    for (const ClinicalWindow &cw : clinicalWindows()) {
        SCOPED_TRACE(cw.name);
        ASSERT_FALSE(cw.window()->isVisible());
        PaintLog log(cw.memo());
        open(cw, QKeySequence(Qt::ALT | Qt::Key_N));
        ASSERT_FALSE(log.texts.isEmpty());
        EXPECT_EQ(log.texts.filter(QStringLiteral("autre patient")), QStringList());
        close(cw);
    }
}

// Another program's window is active (the program has no window with the focus); the main
// window's "Verres" is pressed as a screen reader or a scripting tool does, through its
// accessibility action, and the window is activated: its steps run (the date question comes), its
// memo shows the patient's row from the start, and what is typed there is stored.
TEST_F(ClinicalActivation, AWindowOpenedWhileAnotherProgramIsActiveRunsItsSteps)
{
    start();
    const ClinicalWindow &glasses = clinicalWindows()[2];
    ASSERT_STREQ(glasses.name, "glasses");
    open(glasses, QKeySequence(Qt::ALT | Qt::Key_N));
    close(glasses); // its table closed
    settleOn(k);
    const QString memo = storedRow("VERRES.DB", 5).value(QStringLiteral("Antécédents verres"));

    // Another program: a window that takes the focus and goes away with it.
    {
        QWindow other;
        other.show();
        other.requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([&other] { return QGuiApplication::focusWindow() == &other; }));
    }
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);

    kavio::ClinicalFrame *w = glasses.window();
    PaintLog log(glasses.memo());
    int asked = 0;
    const auto answerer = answering(QKeySequence(Qt::ALT | Qt::Key_N), [&] { ++asked; });
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(mainButton("Verres"));
    ASSERT_TRUE(button && button->actionInterface());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->isVisible(); }));
    w->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1 && !w->activating(); }));
    settleOn(w);
    EXPECT_EQ(asked, 1);
    ASSERT_FALSE(log.texts.isEmpty());
    for (const QString &shown : std::as_const(log.texts))
        EXPECT_EQ(shown, platform::DbMemo::displayOf(memo));
    ASSERT_EQ(QApplication::focusWidget(), glasses.memo());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("W"));
    close(glasses);
    EXPECT_EQ(storedRow("VERRES.DB", 5).value(QStringLiteral("Antécédents verres")).count(u'W'), 1);
}

// A window left open behind the main window, come back to from another program: the program's
// last active window was the main window, so the glasses window runs its steps as when it is
// activated from the main window.
TEST_F(ClinicalActivation, AnOpenWindowActivatedFromAnotherProgramAfterTheMainWindowRunsItsSteps)
{
    start();
    const ClinicalWindow &glasses = clinicalWindows()[2];
    open(glasses, QKeySequence(Qt::ALT | Qt::Key_N));
    kavio::ClinicalFrame *w = glasses.window();
    activate(k);
    ASSERT_TRUE(w->isVisible());
    // The platform tells that no window of the program has the focus any more: another
    // program's window has it.
    Q_EMIT qGuiApp->focusWindowChanged(nullptr);
    int asked = 0;
    const auto answerer = answering(QKeySequence(Qt::ALT | Qt::Key_N), [&] { ++asked; });
    w->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1 && !w->activating(); })) << "the steps did not run";
    settleOn(w);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(QApplication::focusWidget(), glasses.memo());
}

} // namespace
