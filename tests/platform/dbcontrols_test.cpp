/*
 * Tests the data-aware controls against a live table (edits, memos, radio groups, a grid, a
 * navigator and an LED lamp), and the edit-mask parser that turns the class library's mask letters
 * into Qt's. The Register fixture opens the patient register with two rows in name order and gives
 * each test an empty window with a vertical layout. Its scripted dialogs object records the errors
 * and confirmations the controls raise and supplies scripted answers. ChangedElsewhere runs one
 * scenario per store engine. It uses a helper process that holds and posts the same row from
 * outside, so each control must notice the newer value before writing.
 */
#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/store/errors.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/ledlamp.h"
#include "platform/store/messages.h"
#include "platform/store/table.h"
#include "support/testsupport.h"

using platform::DbEdit;
using platform::EditMask;
using store::Table;
using testing_kavio::addPatient;

namespace {

// The link field between the register and its detail tables, and the key index in
// ChangedElsewhere.
const QString kNo = QStringLiteral("N°Dossier");
// Sorts by the compound name first, so DURAND comes before MARTIN and first() lands on DURAND.
const QString kOrder = QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier");
// The register window's masks.
const QString kNomMask = QStringLiteral(">ccccccccccccccccccccccc;1; ");
// Twenty character places: '>' raises the first letter, and '<>' then leaves the case as typed, so
// 'jean-PIERRE' conforms to 'Jean-PIERRE'.
const QString kPrenomMask = QStringLiteral(">c<>ccccccccccccccccccc;1; ");
// The field after the first semicolon, 1, keeps the hyphens in the stored text, and '_' is the
// blank shown for unfilled places.
const QString kPhoneMask = QStringLiteral("!00\\-00\\-00\\-00\\-00;1;_");
// Thirteen required digits, a literal hyphen and three optional digits, so a stored value may end
// right after the hyphen.
const QString kSsMask = QStringLiteral("!0000000000000\\-999;1;_");

// A practice with a few patients, the register open in its order, and a window to put controls in.
class Register : public ::testing::Test {
protected:
    // The two patients are added before first(), so the cursor starts on DURAND, the first row in
    // name order.
    void SetUp() override
    {
        practice = std::make_unique<testing_kavio::Practice>();
        donnees = std::make_unique<Table>(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        donnees->setIndexFieldNames(kOrder);
        donnees->open();
        addPatient(*donnees, QStringLiteral("MARTIN"), QStringLiteral("Paul"), 1);
        addPatient(*donnees, QStringLiteral("DURAND"), QStringLiteral("Anne"), 2);
        donnees->first();
        window = std::make_unique<QWidget>();
        // The layout is parented to the window, which owns it; add() relies on it being there.
        new QVBoxLayout(window.get());
    }
    // Destroys in reverse order of creation: the controls in the window refer to the table, so
    // they go first, then the table, then the practice.
    void TearDown() override
    {
        window.reset();
        donnees.reset();
        practice.reset();
    }
    template <typename W>
    W *add(W *w)
    {
        window->layout()->addWidget(w);
        return w;
    }
    void show()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Types into an edit over what it shows, as a user does (accented letters included).
    static void typeInto(QLineEdit *edit, const QString &keys)
    {
        edit->setFocus();
        // Selecting everything first makes the typed keys replace the current text, as typing over
        // a selection does.
        edit->selectAll();
        typeText(edit, keys);
    }
    static void typeText(QWidget *w, const QString &keys)
    {
        for (QChar c : keys) {
            // An ASCII character is sent with Qt's upper-case key code ('a' goes as key 0x41 with
            // text "a"). Any other character ('è' for example) goes as Key_unknown and is carried
            // by the event text alone.
            const int key = c.unicode() < 128 ? int(QChar(c).toUpper().unicode()) : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
    }

    // Records the error texts and message boxes the controls raise and supplies scripted answers;
    // later tests read it through errors(), texts(), shown and answer().
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<testing_kavio::Practice> practice;
    std::unique_ptr<Table> donnees;
    std::unique_ptr<QWidget> window;
};

} // namespace

// ---------------------------------------------------------------- masks

TEST(EditMaskTest, ReadsTheClassLibrarysLettersNotQts)
{
    struct Case {
        QString mask;
        bool freeText;
        QString qt;
    };
    // Each case pairs a mask with its expected Qt form: '0' and '9' swap roles, L/l become A/a,
    // A/a become N/n, C/c become X/x, and '<>' becomes '!'. The blank from the last field is
    // appended as ';_', and '_' is used when the mask gives none. The two name masks are free text
    // and have no Qt form.
    const Case cases[] = {
        // '0' is a required digit and '9' an optional one: the other way round in Qt.
        {kPhoneMask, false, QStringLiteral("99-99-99-99-99;_")},
        {kSsMask, false, QStringLiteral("9999999999999-000;_")},
        {QStringLiteral("LlAaCc#;0;*"), false, QStringLiteral("AaNnXx#;*")},
        {QStringLiteral(">LL<ll<>L;1;_"), false, QStringLiteral(">AA<aa!A;_")},
        {QStringLiteral("00\\;\\>0"), false, QStringLiteral("99\\;\\>9;_")},
        {kNomMask, true, QString()},
        {kPrenomMask, true, QString()},
    };
    for (const Case &c : cases) {
        const EditMask m(c.mask);
        EXPECT_EQ(m.isFreeText(), c.freeText) << c.mask.toStdString();
        if (!c.freeText) {
            EXPECT_EQ(m.qtInputMask(), c.qt) << c.mask.toStdString();
        }
    }
    // The size counts character places only: 23 for names and 20 for first names; the case signs
    // take no place.
    EXPECT_EQ(EditMask(kNomMask).size(), 23);
    EXPECT_EQ(EditMask(kPrenomMask).size(), 20);
    EXPECT_EQ(EditMask(kNomMask).blank(), u' ');
    // A middle field of 0 means the literals are left out of the stored text.
    EXPECT_FALSE(EditMask(QStringLiteral("00-00;0;_")).savesLiterals());
}

TEST(EditMaskTest, StoredTextOfFixedFormats)
{
    const EditMask phone(kPhoneMask);
    EXPECT_EQ(phone.storedText(QStringLiteral("01-23-45-67-89")), QStringLiteral("01-23-45-67-89"));
    // An all-blank value stores as empty, so an untouched phone stores nothing rather than bare
    // hyphens.
    EXPECT_EQ(phone.storedText(QStringLiteral("__-__-__-__-__")), QString());
    EXPECT_TRUE(phone.isComplete(QStringLiteral("01-23-45-67-89")));
    EXPECT_FALSE(phone.isComplete(QStringLiteral("01-2_-__-__-__")));
    // A partly filled value is neither complete nor blank; such a value is what makes the post
    // fail in the half-typed test.
    EXPECT_FALSE(phone.isBlank(QStringLiteral("01-2_-__-__-__")));
    // A stored value without its hyphens still shows in its places.
    EXPECT_EQ(phone.displayText(QStringLiteral("0123456789")), QStringLiteral("01-23-45-67-89"));
    EXPECT_EQ(phone.displayText(QString()), QStringLiteral("__-__-__-__-__"));

    const EditMask ss(kSsMask);
    // Blank optional digits at the end are dropped, but the required digits and the saved hyphen
    // remain.
    EXPECT_EQ(ss.storedText(QStringLiteral("1234567890123-___")), QStringLiteral("1234567890123-"));
    EXPECT_EQ(ss.storedText(QStringLiteral("1234567890123-45_")), QStringLiteral("1234567890123-45"));
    // A blank inside the optional part, before a filled place, stores as a space so the later
    // digit keeps its position; displayText turns the space back into '_'.
    EXPECT_EQ(ss.storedText(QStringLiteral("1234567890123-_5_")), QStringLiteral("1234567890123- 5"));
    EXPECT_TRUE(ss.isComplete(QStringLiteral("1234567890123-___")));
    EXPECT_EQ(ss.displayText(QStringLiteral("1234567890123- 5")), QStringLiteral("1234567890123-_5_"));

    // Literals left out of the stored text.
    const EditMask bare(QStringLiteral("00/00;0;_"));
    // With literals not saved, "12/05" stores as "1205", and displayText puts the slash back.
    EXPECT_EQ(bare.storedText(QStringLiteral("12/05")), QStringLiteral("1205"));
    EXPECT_EQ(bare.displayText(QStringLiteral("1205")), QStringLiteral("12/05"));
}

TEST(EditMaskTest, FreeTextTakesTheCaseOfEachPosition)
{
    QString nom = QStringLiteral("de la fontaine");
    // conform rewrites the string in place and returns whether it fits the mask.
    EXPECT_TRUE(EditMask(kNomMask).conform(&nom));
    EXPECT_EQ(nom, QStringLiteral("DE LA FONTAINE"));
    QString accents = QStringLiteral("lefèvre");
    EXPECT_TRUE(EditMask(kNomMask).conform(&accents));
    EXPECT_EQ(accents, QStringLiteral("LEFÈVRE"));
    QString prenom = QStringLiteral("jean-PIERRE");
    EXPECT_TRUE(EditMask(kPrenomMask).conform(&prenom));
    // Only the first letter is raised; after '<>' the capitals of "PIERRE" are kept as typed.
    EXPECT_EQ(prenom, QStringLiteral("Jean-PIERRE"));
    QString tooLong(24, u'a');
    // Twenty-four characters exceed the 23 places, so conform refuses the value.
    EXPECT_FALSE(EditMask(kNomMask).conform(&tooLong));
    // Trailing padding spaces are trimmed from free text.
    EXPECT_EQ(EditMask::storedFreeText(QStringLiteral("DUPONT  ")), QStringLiteral("DUPONT"));
}

// ---------------------------------------------------------------- edit

TEST_F(Register, TypedValuesAreStoredInTheFormOfTheirMasks)
{
    struct Case {
        QString field;
        QString mask;
        DbEdit::CharCase charCase;
        QString typed;
        QString stored;
    };
    // The phone is typed as bare digits and stored with the hyphens the mask inserts. Fifteen SS
    // digits fill both parts, while thirteen leave the optional part empty. The 29-character name
    // is cut at 23 places: "DUPONT-LEFÈVRE DE LA TO".
    const Case cases[] = {
        {QStringLiteral("Téléphone"), kPhoneMask, DbEdit::CharCase::Normal, QStringLiteral("0123456789"),
         QStringLiteral("01-23-45-67-89")},
        {QStringLiteral("SS"), kSsMask, DbEdit::CharCase::Normal, QStringLiteral("1234567890123"),
         QStringLiteral("1234567890123-")},
        {QStringLiteral("SS"), kSsMask, DbEdit::CharCase::Normal, QStringLiteral("123456789012345"),
         QStringLiteral("1234567890123-45")},
        {QStringLiteral("Nom"), kNomMask, DbEdit::CharCase::Normal, QStringLiteral("dupont-lefèvre de la tour xyz"),
         QStringLiteral("DUPONT-LEFÈVRE DE LA TO")},
        {QStringLiteral("Prénom"), kPrenomMask, DbEdit::CharCase::Normal, QStringLiteral("élise"),
         QStringLiteral("Élise")},
        {QStringLiteral("Medecin traitant"), QString(), DbEdit::CharCase::Upper, QStringLiteral("dr rené"),
         QStringLiteral("DR RENÉ")},
    };
    show();
    for (const Case &c : cases) {
        auto *edit = add(new DbEdit(donnees.get(), c.field));
        edit->setEditMask(c.mask);
        edit->setCharCase(c.charCase);
        typeInto(edit, c.typed);
        // Typing alone puts the table into edit mode; the value is stored by the explicit post
        // that follows.
        EXPECT_EQ(donnees->state(), Table::State::Edit);
        donnees->post();
        EXPECT_EQ(donnees->asString(c.field), c.stored) << c.field.toStdString();
        // No stored value is longer than its field: 23 for the name, and 50 as the bound checked
        // for the other fields.
        EXPECT_LE(donnees->asString(c.field).size(), c.field == QLatin1String("Nom") ? 23 : 50);
        // Each edit is deleted before the next case, so the two SS cases each run with only one
        // control on the field.
        delete edit;
    }
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
    // The stored telephone: 14 characters with its four hyphens.
    EXPECT_EQ(donnees->asString(QStringLiteral("Téléphone")).size(), 14);
}

TEST_F(Register, AHalfTypedMaskStopsThePostAndEscapeAbandonsIt)
{
    auto *phone = add(new DbEdit(donnees.get(), QStringLiteral("Téléphone")));
    phone->setEditMask(kPhoneMask);
    auto *other = add(new DbEdit(donnees.get(), QStringLiteral("Profession")));
    show();
    // Four digits leave the phone partly filled, so the edit holds a pending value the mask does
    // not accept.
    typeInto(phone, QStringLiteral("0123"));
    EXPECT_TRUE(phone->isPending());
    EXPECT_EQ(donnees->state(), Table::State::Edit);
    // A move posts first: the half-typed number refuses it and the row stays in edit mode.
    EXPECT_FALSE(platform::guarded([&] { donnees->next(); }));
    EXPECT_EQ(dialogs.errors(), QStringList{platform::maskEditError()});
    EXPECT_EQ(donnees->state(), Table::State::Edit);
    // The cursor has not moved: first() left it on DURAND, and the refused post stopped next().
    EXPECT_EQ(donnees->asString(QStringLiteral("Nom")), QStringLiteral("DURAND"));
    // Leaving the field shows the error too, and the focus comes back.
    dialogs.clear();
    other->setFocus(Qt::TabFocusReason);
    // The short wait lets the events from the focus change run before the error and the returned
    // focus are checked.
    QTest::qWait(20);
    EXPECT_EQ(dialogs.errors(), QStringList{platform::maskEditError()});
    EXPECT_TRUE(phone->hasFocus());
    // Escape abandons it; the post goes through with nothing stored.
    QTest::keyClick(phone, Qt::Key_Escape);
    EXPECT_FALSE(phone->isPending());
    EXPECT_EQ(phone->displayText(), QStringLiteral("__-__-__-__-__"));
    donnees->post();
    EXPECT_TRUE(donnees->isNull(QStringLiteral("Téléphone")));
}

TEST_F(Register, ANumberIsWrittenWhenItConvertsAndRefusedWhenItIsLeft)
{
    auto *year = add(new DbEdit(donnees.get(), QStringLiteral("Année")));
    auto *other = add(new DbEdit(donnees.get(), QStringLiteral("Profession")));
    show();
    year->selectAll();
    year->setFocus();
    // The letter 'x' is refused by a numeric field, giving "195", and the value reaches the field
    // while typing, without a post.
    QTest::keyClicks(year, QStringLiteral("19x5"));
    EXPECT_EQ(year->text(), QStringLiteral("195")) << "a letter is not taken by a number field";
    EXPECT_EQ(donnees->asString(QStringLiteral("Année")), QStringLiteral("195"));
    year->selectAll();
    // A lone minus sign does not convert to a number, so it stays pending, and leaving the field
    // shows the conversion error and takes the focus back.
    QTest::keyClicks(year, QStringLiteral("-"));
    EXPECT_TRUE(year->isPending());
    other->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    EXPECT_EQ(dialogs.errors(), QStringList{store::msg::notFloat(QStringLiteral("-"), QStringLiteral("Année"))});
    EXPECT_TRUE(year->hasFocus());
}

TEST_F(Register, FollowsMovesAndFieldChanges)
{
    auto *nom = add(new DbEdit(donnees.get(), QStringLiteral("Nom")));
    // Field names are matched regardless of case, so "Nomprénom" binds to the field NomPrénom.
    auto *compound = add(new DbEdit(donnees.get(), QStringLiteral("Nomprénom"))); // any spelling
    compound->setReadOnly(true);
    // No show() is needed: the controls follow the table as soon as they are bound.
    EXPECT_EQ(nom->text(), QStringLiteral("DURAND"));
    donnees->next();
    EXPECT_EQ(nom->text(), QStringLiteral("MARTIN"));
    donnees->edit();
    donnees->setAsString(QStringLiteral("NomPrénom"), QStringLiteral("X Y"));
    EXPECT_EQ(compound->text(), QStringLiteral("X Y"));
    // Cancel brings back the stored compound value, and the read-only control shows it again.
    donnees->cancel();
    EXPECT_EQ(compound->text(), QStringLiteral("MARTIN Paul"));
}

// The windows move through their files with Page Up and Page Down pressed in their edits: a
// data-aware edit lets them through exactly as a plain line edit does (not claimed before the
// window's shortcuts, passed on to the window, its text and caret untouched).
TEST_F(Register, PageKeysReachTheWindowThroughADataAwareEditAsThroughAPlainOne)
{
    auto *dataAware = add(new DbEdit(donnees.get(), QStringLiteral("Nom")));
    auto *plain = add(new QLineEdit(QStringLiteral("DURAND")));
    int shortcuts = 0;
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_PageDown), window.get());
    QObject::connect(shortcut, &QShortcut::activated, [&shortcuts] { ++shortcuts; });
    // Counts the key presses that reach the window without consuming them, to see whether an edit
    // passes a page key on.
    struct WindowKeys : QObject {
        int presses = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            presses += e->type() == QEvent::KeyPress;
            return false;
        }
    } windowKeys;
    window->installEventFilter(&windowKeys);
    show();

    struct Outcome {
        bool overrideAccepted, pressAccepted;
        int windowPresses, shortcuts;
        QString text;
        int caret;
        bool selection;
        bool operator==(const Outcome &) const = default;
    };
    auto press = [&](QLineEdit *edit, int key, Qt::KeyboardModifiers modifiers) {
        edit->setFocus();
        edit->setCursorPosition(2);
        windowKeys.presses = 0;
        shortcuts = 0;
        // The override event starts ignored; an edit that accepted it would claim the key ahead of
        // the window's shortcuts, and the outcome records whether this happened.
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
        override.ignore();
        QApplication::sendEvent(edit, &override);
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // Sent straight to the edit, so the outcome records whether the edit itself accepts the
        // press.
        QApplication::sendEvent(edit, &event);
        const bool pressAccepted = event.isAccepted();
        // Unlike the events sent directly above, keyClick goes through the shortcut map, so the
        // window's Page Down shortcut can fire here.
        QTest::keyClick(edit, Qt::Key(key), modifiers); // through the shortcut map, as typed
        return Outcome{override.isAccepted(), pressAccepted, windowKeys.presses, shortcuts,
                       edit->text(),          edit->cursorPosition(), edit->hasSelectedText()};
    };
    // Each page key is tried both plain and as a keypad key, which carries KeypadModifier.
    for (const auto &[key, modifiers] : std::initializer_list<std::pair<int, Qt::KeyboardModifiers>>{
             {Qt::Key_PageDown, Qt::NoModifier},
             {Qt::Key_PageUp, Qt::NoModifier},
             {Qt::Key_PageDown, Qt::KeypadModifier},
             {Qt::Key_PageUp, Qt::KeypadModifier}}) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        // The plain edit gets the same text, so the text and caret at position 2 can compare
        // equal.
        plain->setText(dataAware->text());
        const Outcome viaPlain = press(plain, key, modifiers);
        const Outcome viaDataAware = press(dataAware, key, modifiers);
        EXPECT_TRUE(viaDataAware == viaPlain);
        EXPECT_FALSE(viaDataAware.overrideAccepted);
        EXPECT_EQ(viaDataAware.text, QStringLiteral("DURAND"));
        EXPECT_EQ(viaDataAware.caret, 2);
    }
    // No page key put the row into edit mode.
    EXPECT_EQ(donnees->state(), Table::State::Browse);
    // Page Down fires the window's shortcut through the data-aware edit, and Page Up reaches the
    // window's own key handling.
    EXPECT_GT(press(dataAware, Qt::Key_PageDown, Qt::NoModifier).shortcuts, 0);
    EXPECT_GT(press(dataAware, Qt::Key_PageUp, Qt::NoModifier).windowPresses, 0);
}

TEST_F(Register, TypingInARowHeldByAnotherProgramShowsTheLockError)
{
    auto *nom = add(new DbEdit(donnees.get(), QStringLiteral("Profession")));
    show();
    // The helper, started with "hold", holds row 2 and prints LOCKED before the test types.
    QProcess worker;
    worker.start(testing_kavio::helperPath(QStringLiteral("store_worker")),
                 {practice->aliasesFile(), QStringLiteral("hold"), QStringLiteral("2")});
    ASSERT_TRUE(worker.waitForReadyRead(10000));
    ASSERT_EQ(worker.readLine().trimmed(), QByteArray("LOCKED"));
    // Typing tries to edit the locked row. One lock error is shown, the table stays in browse
    // mode, and the edit goes back to the row's empty value.
    typeInto(nom, QStringLiteral("x"));
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().value(0).startsWith(QStringLiteral("Enregistrement verrouillé")));
    EXPECT_EQ(donnees->state(), Table::State::Browse);
    EXPECT_EQ(nom->text(), QString()) << "the edit shows the row's value again";
    // Writing "cancel" and waiting for the helper to finish releases its hold on the row before
    // the fixture tears down.
    worker.write("cancel\n");
    worker.waitForFinished(10000);
}

TEST_F(Register, OnATableWithoutRowsTypingInsertsOneUnlessTheControlsAreToldNot)
{
    Table consult(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
    consult.open();
    ASSERT_TRUE(consult.isEmpty());
    auto *edit = add(new DbEdit(&consult, QStringLiteral("Nomprénom")));
    auto *memo = add(new platform::DbMemo(&consult, QStringLiteral("Consultation")));
    // Both controls are told not to insert, so keys on the empty table are dropped: nothing is
    // shown, no row is added and no error is raised.
    edit->setInsertsWhenEmpty(false);
    memo->setInsertsWhenEmpty(false);
    show();
    typeInto(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QString());
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("y"));
    // Lets the memo's handling of the key finish before its text is checked.
    QApplication::processEvents();
    EXPECT_EQ(memo->toPlainText(), QString());
    EXPECT_EQ(consult.state(), Table::State::Browse);
    EXPECT_TRUE(consult.isEmpty());
    EXPECT_TRUE(dialogs.errors().isEmpty());

    // With inserting allowed again, the same keystroke creates a row, which stays unposted.
    edit->setInsertsWhenEmpty(true);
    typeInto(edit, QStringLiteral("x"));
    EXPECT_EQ(consult.state(), Table::State::Insert) << "a new row stays in insert mode";
    EXPECT_EQ(consult.asString(QStringLiteral("Nomprénom")), QStringLiteral("x"));
}

// ---------------------------------------------------------------- memo

TEST_F(Register, AMemoChangesOnlyThePartOfTheStoredTextThatIsEdited)
{
    // The stored text mixes CR, CRLF and lone LF breaks, and the memo shows each as one line. The
    // checks below show that edits keep the breaks they do not touch.
    const QString stored = QStringLiteral("12 rue\rdes Lilas\r\n75001 Paris\nFrance");
    donnees->edit();
    donnees->setAsString(QStringLiteral("Adresse"), stored);
    donnees->post();
    auto *memo = add(new platform::DbMemo(donnees.get(), QStringLiteral("Adresse")));
    show();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("12 rue\ndes Lilas\n75001 Paris\nFrance"));
    EXPECT_EQ(memo->lines(), (QStringList{QStringLiteral("12 rue"), QStringLiteral("des Lilas"),
                                          QStringLiteral("75001 Paris"), QStringLiteral("France")}));
    memo->setFocus();
    QTextCursor c = memo->textCursor();
    c.movePosition(QTextCursor::End);
    memo->setTextCursor(c);
    // The text typed at the end goes after "France", and the new break is written as CRLF while
    // the earlier breaks keep their form.
    QTest::keyClicks(memo, QStringLiteral("!"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("CEDEX"));
    EXPECT_EQ(donnees->state(), Table::State::Edit);
    EXPECT_EQ(donnees->asString(QStringLiteral("Adresse")),
              QStringLiteral("12 rue\rdes Lilas\r\n75001 Paris\nFrance!\r\nCEDEX"));
    // A change inside a line break: joining "des Lilas" to the line after it.
    c.setPosition(QStringLiteral("12 rue\ndes Lilas").size());
    c.setPosition(c.position() + 1, QTextCursor::KeepAnchor);
    memo->setTextCursor(c);
    QTest::keyClick(memo, Qt::Key_Delete);
    EXPECT_EQ(donnees->asString(QStringLiteral("Adresse")),
              QStringLiteral("12 rue\rdes Lilas75001 Paris\nFrance!\r\nCEDEX"));
    // Undo restores the CRLF, not a lone LF.
    memo->undo();
    EXPECT_EQ(donnees->asString(QStringLiteral("Adresse")),
              QStringLiteral("12 rue\rdes Lilas\r\n75001 Paris\nFrance!\r\nCEDEX"));
    // Everything replaced, as a paste over the whole text does.
    memo->selectAll();
    memo->insertPlainText(QStringLiteral("1 place\nLyon"));
    donnees->post();
    EXPECT_EQ(donnees->asString(QStringLiteral("Adresse")), QStringLiteral("1 place\r\nLyon"));
}

TEST_F(Register, AMemoWhoseWindowIsInactiveWhenItsRowChangesKeepsTheCaretForTheNextKeys)
{
    auto *memo = add(new platform::DbMemo(donnees.get(), QStringLiteral("Adresse")));
    show();
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("Vu"));
    donnees->post();
    // Another window of the program is in front and appends a line to the same row.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    {
        Table elsewhere(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        elsewhere.setIndexFieldNames(kOrder);
        elsewhere.open();
        ASSERT_TRUE(elsewhere.locate(QStringLiteral("Nom"), donnees->asString(QStringLiteral("Nom"))));
        elsewhere.edit();
        elsewhere.setAsString(QStringLiteral("Adresse"), QStringLiteral("Vu\r\nnote"));
        elsewhere.post();
    }
    // The row is reread while the memo's window is inactive, and the memo shows the new text.
    donnees->refresh();
    ASSERT_EQ(memo->toPlainText(), QStringLiteral("Vu\nnote"));
    // Back in the memo's window, the keys go on at the end of the text.
    other.hide();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The focus stays on the memo through the window switch. The keys typed next go at the end of
    // the refreshed text, not at the old caret after "Vu".
    ASSERT_EQ(QApplication::focusWidget(), memo);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" ce jour"));
    EXPECT_EQ(donnees->asString(QStringLiteral("Adresse")), QStringLiteral("Vu\r\nnote ce jour"));
}

TEST_F(Register, AMemoBeingTypedInShowsTheEndOfALongTextFromElsewhereAsAPlainEditBroughtToItsEnd)
{
    auto *memo = add(new platform::DbMemo(donnees.get(), QStringLiteral("Adresse")));
    auto *plain = add(new QPlainTextEdit);
    for (QPlainTextEdit *e : {static_cast<QPlainTextEdit *>(memo), plain}) {
        // Both edits get the same size, font and scroll bar, with a zero-width caret, so their
        // viewports can be compared pixel for pixel.
        e->setFixedSize(330, 420);
        e->setFont(QFont(QStringLiteral("Arial"), 10));
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        e->setCursorWidth(0); // the caret blinks in the memo only
    }
    show();
    memo->setFocus();
    QString wrapped, mixed, shortText;
    for (int i = 0; i < 200; ++i) {
        wrapped += QStringLiteral("Ligne %1 : Odt 8/10 P2, OGche 10/10 P2, LAF RAS, FO RAS\r\n").arg(i);
        // Every third line is long enough to wrap, so the lines on screen and the stored lines
        // differ in count.
        mixed += i % 3 ? QStringLiteral("RAS\r\n")
                       : QStringLiteral("Une ligne plus longue que le mémo, coupée sur deux ou trois lignes à l'écran %1\r\n").arg(i);
    }
    for (int i = 0; i < 5; ++i)
        shortText += QStringLiteral("%1/03/2026\r\n").arg(i + 10);
    // Wrapped lines, mixed lengths, a last line without a break, and a text short enough to need
    // no scrolling.
    const QString texts[] = {wrapped, mixed, wrapped + QStringLiteral("suite sans fin de ligne"), shortText};
    Table elsewhere(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    elsewhere.setIndexFieldNames(kOrder);
    elsewhere.open();
    ASSERT_TRUE(elsewhere.locate(kNo, donnees->asFloat(kNo)));
    for (const QString &text : texts) {
        // Another program writes the text; the memo, empty and typed in, shows it on the refresh.
        for (const QString &value : {QString(), text}) {
            // An empty value is written first, so each text reaches the memo as a change from
            // empty to the full text.
            elsewhere.edit();
            elsewhere.setAsString(QStringLiteral("Adresse"), value);
            elsewhere.post();
            donnees->refresh();
        }
        // Clearing and refilling the plain edit, then moving its caret to the end, gives the
        // reference view.
        plain->setPlainText(QString());
        plain->setPlainText(platform::DbMemo::displayOf(text));
        plain->moveCursor(QTextCursor::End);
        QApplication::processEvents();
        EXPECT_TRUE(memo->textCursor().atEnd());
        EXPECT_EQ(memo->viewport()->grab().toImage(), plain->viewport()->grab().toImage())
            << "the memo shows the lines a plain edit shows at its end: " << text.left(20).toStdString();
        // The caret lies inside the visible part of the memo.
        EXPECT_TRUE(memo->viewport()->rect().contains(memo->cursorRect()));
    }
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" vu"));
    // Keys typed after the last refresh go after the short text's final break.
    EXPECT_EQ(donnees->asString(QStringLiteral("Adresse")), shortText + QStringLiteral(" vu"));
}

TEST_F(Register, AReadOnlyMemoOnADetailFollowsTheMaster)
{
    Table consult(QStringLiteral("kavio"), QStringLiteral("CONSULT.DB"));
    consult.setIndexFieldNames(kNo);
    consult.open();
    consult.insert();
    consult.setAsFloat(kNo, 1);
    consult.setAsString(QStringLiteral("Consultation"), QStringLiteral("12/03/2024\r\nOdt: 10/10"));
    consult.post();
    // With the register as master, consult shows only the row whose N°Dossier matches the
    // register's current row.
    consult.setMasterSource(donnees.get());
    auto *memo = add(new platform::DbMemo(&consult, QStringLiteral("Consultation")));
    memo->setReadOnly(true);
    int clicks = 0;
    QObject::connect(memo, &platform::DbMemo::clicked, [&] { ++clicks; });
    donnees->first(); // DURAND, file 2: no row
    EXPECT_EQ(memo->toPlainText(), QString());
    donnees->next(); // MARTIN, file 1
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("12/03/2024\nOdt: 10/10"));
    show();
    QTest::mouseClick(memo->viewport(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // A click on the read-only memo emits clicked without starting an edit.
    EXPECT_EQ(consult.state(), Table::State::Browse);
}

// ---------------------------------------------------------------- radio group

TEST_F(Register, ARadioGroupOnADetailInsertsTheRowOnTheFirstChoiceOnly)
{
    Table am(QStringLiteral("Kavio"), QStringLiteral("am.db"));
    am.setIndexFieldNames(kNo);
    am.setMasterSource(donnees.get());
    am.open();
    const QStringList items{QStringLiteral("R G"), QStringLiteral("ALD"), QStringLiteral("CMU"),
                            QStringLiteral("Tutelle"), QStringLiteral("A C")};
    auto *group = add(new platform::DbRadioGroup(&am, QStringLiteral("Type d'AM"), items, 1));
    show();
    // DURAND has no detail row yet, so no item is selected.
    EXPECT_EQ(group->itemIndex(), -1);
    // The first click inserts a detail row and fills its link field from the master row.
    QTest::mouseClick(group->button(1), Qt::LeftButton);
    EXPECT_EQ(am.state(), Table::State::Insert);
    EXPECT_EQ(am.asString(kNo), QStringLiteral("2")) << "the link field comes from the register row";
    donnees->next(); // leaving the register row posts the detail
    donnees->prior();
    EXPECT_EQ(group->itemIndex(), 1);
    // The row now exists, so a later choice edits it instead of inserting a second row; only one
    // row is counted below.
    QTest::mouseClick(group->button(4), Qt::LeftButton);
    EXPECT_EQ(am.state(), Table::State::Edit);
    donnees->next();
    EXPECT_EQ(group->itemIndex(), -1) << "the other patient has no row";
    Table all(QStringLiteral("kavio"), QStringLiteral("am.db"));
    all.open();
    EXPECT_EQ(all.recordCount(), 1);
    EXPECT_EQ(all.asString(QStringLiteral("Type d'AM")), QStringLiteral("A C"));
    // A stored text that is no item selects none.
    all.edit();
    all.setAsString(QStringLiteral("Type d'AM"), QStringLiteral("r g"));
    all.post();
    donnees->prior();
    // Matching is case-sensitive: "r g" selects nothing, although "R G" is an item.
    EXPECT_EQ(group->itemIndex(), -1);
}

// ---------------------------------------------------------------- grid

TEST_F(Register, AGridShowsTheRowsAroundTheCurrentOneAndMovesTheTable)
{
    for (int i = 3; i <= 40; ++i)
        addPatient(*donnees, QStringLiteral("P%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("x"), i);
    auto *grid = add(new platform::DbGrid(
        donnees.get(), {{QStringLiteral("N°Dossier"), QStringLiteral("N°Dossier"), 60, Qt::AlignCenter},
                        {QStringLiteral("NomPrénom"), QStringLiteral("Nom et Prénom"), 180, Qt::AlignLeft}}));
    // Ten rows of 18 pixels plus the header and both frame edges, so exactly ten rows fit.
    grid->setFixedHeight(10 * 18 + grid->horizontalHeader()->height() + 2 * grid->frameWidth());
    grid->setMinimumWidth(grid->horizontalHeader()->length() + 40); // no scroll bar below the rows
    show();
    const int visible = grid->visibleRows();
    ASSERT_EQ(visible, 10);
    // Order: DURAND, MARTIN, P03 ... P40.
    donnees->findNearest({QStringLiteral("P20")});
    QApplication::processEvents();
    EXPECT_EQ(grid->rowCount(), visible);
    // After a seek the current row is placed in the middle: index 5 of 10.
    EXPECT_EQ(grid->currentListRow(), visible / 2) << "a seek shows its row in the middle";
    EXPECT_EQ(grid->rowTexts().value(grid->currentListRow()), QStringLiteral("20|P20 x"));
    // The vertical header marks the current row with a right-pointing triangle.
    EXPECT_EQ(grid->verticalHeaderItem(grid->currentListRow())->text(), QStringLiteral("\u25B6"));

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(donnees->asString(QStringLiteral("Nom")), QStringLiteral("P21"));
    EXPECT_EQ(grid->currentListRow(), visible / 2 + 1) << "the mark moves down with the row";
    // Clicking the second shown row moves the table to that patient. The expected name is the text
    // after '|' up to the first space.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    QApplication::processEvents();
    EXPECT_EQ(donnees->asString(QStringLiteral("Nom")), grid->rowTexts()[1].section(u'|', 1).section(u' ', 0, 0));
    EXPECT_EQ(grid->currentListRow(), 1);

    // At the end the window stays full and the last row is at the bottom.
    donnees->findNearest({QStringLiteral("ZZZ")});
    QApplication::processEvents();
    EXPECT_EQ(grid->rowCount(), visible);
    EXPECT_EQ(grid->currentListRow(), visible - 1);
    // At the end the grid shows P31 to P40, with the current row at the bottom rather than in the
    // middle.
    EXPECT_EQ(grid->rowTexts().last(), QStringLiteral("40|P40 x"));
    QTest::keyClick(grid, Qt::Key_Down); // past the end: nothing moves
    QApplication::processEvents();
    EXPECT_EQ(grid->currentListRow(), visible - 1);
    QTest::keyClick(grid, Qt::Key_Home);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentListRow(), 0);
    // Home goes to the first row, DURAND with file 2, at the top.
    EXPECT_EQ(grid->rowTexts().first(), QStringLiteral("2|DURAND Anne"));
    // Enter is left to the window (its default button).
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(grid, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(Register, TheNavigatorAsksBeforeDeletingAndEnablesItsButtonsByTheTablesState)
{
    auto *nav = add(new platform::DbNavigator(donnees.get()));
    show();
    // In browse mode, insert is enabled and post is disabled.
    EXPECT_TRUE(nav->insertButton()->isEnabled());
    EXPECT_FALSE(nav->postButton()->isEnabled());
    donnees->edit();
    EXPECT_TRUE(nav->postButton()->isEnabled());
    EXPECT_TRUE(nav->cancelButton()->isEnabled());
    // As a standard navigator: adding a row and refreshing stay at hand (the edited row is posted first).
    EXPECT_TRUE(nav->insertButton()->isEnabled());
    EXPECT_TRUE(nav->refreshButton()->isEnabled());
    QTest::mouseClick(nav->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(donnees->state(), Table::State::Browse);

    // The first delete, answered Cancel, leaves both rows; the second, answered OK, removes one
    // row.
    dialogs.answer(platform::mrCancel);
    QTest::mouseClick(nav->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Confirmation"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Supprimer l'enregistrement ?"));
    EXPECT_EQ(donnees->recordCount(), 2);
    dialogs.answer(platform::mrOk);
    QTest::mouseClick(nav->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(donnees->recordCount(), 1);
}

TEST(LedLampTest, OnlyAnOutLampChangesWhenClicked)
{
    platform::LedLamp in(platform::LedLamp::Type::In), out(platform::LedLamp::Type::Out);
    in.setOn(true);
    QTest::mouseClick(&in, Qt::LeftButton);
    QTest::mouseClick(&out, Qt::LeftButton);
    // The In lamp ignores the click and stays on; the Out lamp toggles on each click.
    EXPECT_TRUE(in.isOn());
    EXPECT_TRUE(out.isOn());
    QTest::mouseClick(&out, Qt::LeftButton);
    EXPECT_FALSE(out.isOn());
}

// ---------------------------------------------------------------- a row changed by another program

namespace {

// The register row of file 2 shown in each kind of control, while another program changes it.
class ChangedElsewhere : public ::testing::TestWithParam<testing_kavio::DbEngine> {
protected:
    void SetUp() override
    {
        KAVIO_REQUIRE_ENGINE(GetParam());
        practice = std::make_unique<testing_kavio::Practice>(GetParam());
        donnees = std::make_unique<Table>(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        // Indexed on N°Dossier, with one patient at file 2, the row the helper processes are
        // pointed at.
        donnees->setIndexFieldNames(kNo);
        donnees->open();
        addPatient(*donnees, QStringLiteral("MARTIN"), QStringLiteral("Paul"), 2);
        window = std::make_unique<QWidget>();
        new QVBoxLayout(window.get());
    }
    // Another program edits the row, puts a value in a field and posts.
    void otherProgramWrites(const QString &field, const QString &value)
    {
        QProcess worker;
        worker.start(testing_kavio::helperPath(QStringLiteral("store_worker")),
                     {practice->aliasesFile(), QStringLiteral("hold"), QStringLiteral("2"), field, value});
        ASSERT_TRUE(worker.waitForReadyRead(20000));
        ASSERT_EQ(worker.readLine().trimmed(), QByteArray("LOCKED"));
        worker.write("post\n");
        ASSERT_TRUE(worker.waitForFinished(20000));
        ASSERT_EQ(worker.readAll().trimmed(), QByteArray("DONE"));
    }
    QString storedValue(const QString &field) const
    {
        Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        t.open();
        // Reads through a separate table rather than donnees; "<no row>" stands for a missing row.
        return t.locate(kNo, 2) ? t.asString(field) : QStringLiteral("<no row>");
    }
    QString otherProgramEdits() const
    {
        QProcess worker;
        worker.start(testing_kavio::helperPath(QStringLiteral("store_worker")),
                     {practice->aliasesFile(), QStringLiteral("edit"), QStringLiteral("2")});
        // Returns "OK" when the helper could edit the row, otherwise the message it printed.
        worker.waitForFinished(20000);
        return QString::fromUtf8(worker.readAll()).trimmed();
    }
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<testing_kavio::Practice> practice;
    std::unique_ptr<Table> donnees;
    std::unique_ptr<QWidget> window;
};

} // namespace

TEST_P(ChangedElsewhere, TheControlShowsTheNewValueAndDropsTheKeystroke)
{
    auto *nom = new DbEdit(donnees.get(), QStringLiteral("Nom"));
    nom->setEditMask(kNomMask);
    auto *adresse = new platform::DbMemo(donnees.get(), QStringLiteral("Adresse"));
    auto *sexe = new platform::DbRadioGroup(donnees.get(), QStringLiteral("Sexe"),
                                            {QStringLiteral("Masculin"), QStringLiteral("Féminin")});
    for (QWidget *c : std::initializer_list<QWidget *>{nom, adresse, sexe})
        window->layout()->addWidget(c);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    struct Case {
        QString field;
        QString theirs;
        std::function<void()> userActs; // on what the control shows
        std::function<QString()> shown;
        QString afterRetyping;
        std::function<void()> userTypesOn = nullptr; // then; the same as userActs when not given
    };
    const QList<Case> cases{
        {QStringLiteral("Nom"), QStringLiteral("DUPONT"),
         [&] {
             nom->setFocus();
             nom->end(false);
             QTest::keyClicks(nom, QStringLiteral("z"));
         },
         [&] { return nom->text(); }, QStringLiteral("DUPONTZ")},
        {QStringLiteral("Adresse"), QStringLiteral("1 rue Neuve"),
         [&] {
             adresse->setFocus();
             adresse->moveCursor(QTextCursor::End);
             QTest::keyClicks(adresse, QStringLiteral("x"));
         },
         [&] { return adresse->storedText(); }, QStringLiteral("1 rue Neuvex"),
         // typing on where the caret was, at the end of the text, which is now theirs
         [&] { QTest::keyClicks(adresse, QStringLiteral("x")); }},
        {QStringLiteral("Sexe"), QStringLiteral("Féminin"), [&] {
             QRadioButton *b = sexe->button(0); // on its circle: the button takes clicks there
             QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
         },
         [&] { return sexe->items().value(sexe->itemIndex()); }, QStringLiteral("Masculin")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        // Read before the other program writes, so this is the old value the control still shows.
        const QString before = donnees->asString(c.field);
        otherProgramWrites(c.field, c.theirs);
        ASSERT_EQ(c.shown(), before) << "the control still shows the old page";
        dialogs.clear();
        // The first action meets the newer row: the control shows the new value, drops the key or
        // click, and shows one message.
        c.userActs();
        EXPECT_EQ(c.shown(), c.theirs) << "the new value is shown, the keystroke dropped";
        EXPECT_EQ(storedValue(c.field), c.theirs) << "nothing written over it";
        EXPECT_EQ(dialogs.texts(), QStringList{platform::changedElsewhereMessage()});
        EXPECT_FALSE(donnees->isEditing());
        // The helper can edit the row only once this process no longer holds it.
        EXPECT_EQ(otherProgramEdits(), QStringLiteral("OK")) << "the row's lock is released";

        // Now the user has seen it: the same action applies.
        (c.userTypesOn ? c.userTypesOn : c.userActs)();
        EXPECT_EQ(c.shown(), c.afterRetyping);
        donnees->post();
        EXPECT_EQ(storedValue(c.field), c.afterRetyping);
        // Still one message: the second action raised none.
        EXPECT_EQ(dialogs.texts().size(), 1);
    }
}

// The whole scenario runs once for each engine from allEngines, with each run named by
// engineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, ChangedElsewhere, testing_kavio::allEngines(), testing_kavio::engineParamName);
