/*
 * Data-aware controls show one field of a store::Table's current row and write the user's changes
 * back into it: a line edit with an optional input mask, a multi-line memo, a radio group, a grid
 * of the rows around the current one, and a bar of record buttons. Each control reloads on the
 * table's scroll and state signals, and on a change of its own field. Before writing, a control
 * puts the table into edit mode through editAsShown; when the re-read row differs from what was
 * shown, the change is dropped and the user is told. Writes run inside guarded, and a false result
 * makes the control show the field again. While a control writes, a m_writing or m_loading flag
 * keeps it from reloading over its own text.
 */
#include "dbcontrols.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QLocale>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <cmath>
#include <functional>

#include "dialogs.h"
#include "platform/store/errors.h"
#include "guard.h"
#include "platform/store/sortkey.h"
#include "platform/store/table.h"
#include "platform/store/strtoint.h"
#include "platform/store/textfile.h"

namespace platform {

// ---------------------------------------------------------------- EditMask

EditMask::EditMask(const QString &mask)
{
    // The mask part ends at the first ';' that is not escaped.
    int sep = -1;
    // Finds the first unescaped ';': a backslash skips the character after it. Example:
    // "00\;00;1;_" splits at index 6, with body "00\;00", save part "1" and blank '_'.
    for (int i = 0; i < mask.size(); ++i) {
        if (mask[i] == u'\\') {
            ++i;
            continue;
        }
        if (mask[i] == u';') {
            sep = i;
            break;
        }
    }
    const QString body = sep < 0 ? mask : mask.left(sep);
    if (sep >= 0) {
        const QString rest = mask.mid(sep + 1);
        const int sep2 = rest.indexOf(u';');
        const QString save = sep2 < 0 ? rest : rest.left(sep2);
        // Only a save part of exactly "0" leaves literals out of the stored text; any other value
        // keeps them.
        m_saveLiterals = save != QLatin1String("0");
        // The first character after the second ';' becomes the blank shown in unfilled positions;
        // without one, m_blank keeps its default.
        if (sep2 >= 0 && sep2 + 1 < rest.size())
            m_blank = rest[sep2 + 1];
    }

    // A case directive applies to every input position after it until the next directive; literals
    // carry no case.
    Case current = Case::Keep;
    auto input = [&](Kind kind, bool required) {
        Position p;
        p.kind = kind;
        p.required = required;
        p.charCase = current;
        m_positions << p;
    };
    auto literal = [&](QChar c) {
        Position p;
        p.kind = Kind::Literal;
        p.literal = c;
        m_positions << p;
    };
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        switch (c.unicode()) {
        // A backslash makes the next character a literal; a backslash at the very end adds
        // nothing.
        case u'\\':
            if (i + 1 < body.size())
                literal(body[++i]);
            break;
        case u'>':
            current = Case::Upper;
            break;
        // "<>" switches case conversion off, while a lone '<' switches to lower case.
        case u'<':
            if (i + 1 < body.size() && body[i + 1] == u'>') {
                current = Case::Keep;
                ++i;
            } else {
                current = Case::Lower;
            }
            break;
        // '!' is accepted and has no effect on the positions.
        case u'!':
            break;
        case u'0':
            input(Kind::Digit, true);
            break;
        case u'9':
            input(Kind::Digit, false);
            break;
        case u'#':
            input(Kind::DigitOrSign, false);
            break;
        case u'L':
            input(Kind::Letter, true);
            break;
        case u'l':
            input(Kind::Letter, false);
            break;
        case u'A':
            input(Kind::LetterOrDigit, true);
            break;
        case u'a':
            input(Kind::LetterOrDigit, false);
            break;
        case u'C':
            input(Kind::Any, true);
            break;
        case u'c':
            input(Kind::Any, false);
            break;
        // '_' stands for a literal space.
        case u'_':
            literal(u' ');
            break;
        default:
            literal(c);
            break;
        }
    }
}

// Free text means only optional input positions, with no literal and nothing required. Such a mask
// limits only the length and the kinds of characters, and the edit checks it with a validator
// instead of Qt's input mask. An empty mask is not free text.
bool EditMask::isFreeText() const
{
    if (m_positions.isEmpty())
        return false;
    for (const Position &p : m_positions)
        if (p.kind == Kind::Literal || p.required)
            return false;
    return true;
}

namespace {
bool allowed(EditMask::Kind kind, QChar c)
{
    switch (kind) {
    case EditMask::Kind::Digit:
        return c >= u'0' && c <= u'9';
    case EditMask::Kind::DigitOrSign:
        return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
    case EditMask::Kind::Letter:
        return c.isLetter();
    case EditMask::Kind::LetterOrDigit:
        return c.isLetterOrNumber();
    case EditMask::Kind::Any:
        return true;
    case EditMask::Kind::Literal:
        return false;
    }
    return false;
}

QChar inCase(EditMask::Case charCase, QChar c)
{
    switch (charCase) {
    case EditMask::Case::Upper:
        return c.toUpper();
    case EditMask::Case::Lower:
        return c.toLower();
    default:
        return c;
    }
}
} // namespace

// Checks each character against the position of the same index and converts its case in place.
// Text longer than the mask is refused. Index i matches position i only when there are no
// literals, which is why it is used with free-text masks.
bool EditMask::conform(QString *text) const
{
    if (text->size() > m_positions.size())
        return false;
    for (int i = 0; i < text->size(); ++i) {
        const Position &p = m_positions[i];
        if (!allowed(p.kind, (*text)[i]))
            return false;
        (*text)[i] = inCase(p.charCase, (*text)[i]);
    }
    return true;
}

// Trims trailing spaces only. Example: " A B  " gives " A B".
QString EditMask::storedFreeText(const QString &text)
{
    int n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.left(n);
}

// Rewrites the parsed positions in Qt's input-mask syntax, where a required digit is '9' and an
// optional one '0', the reverse of this mask's letters. Letters become 'A'/'a', letters or digits
// 'N'/'n', and any character 'X'/'x'.
QString EditMask::qtInputMask() const
{
    // The characters Qt's mask treats as meta; a literal among them is escaped with a backslash.
    static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\;");
    QString out;
    Case emitted = Case::Keep;
    for (const Position &p : m_positions) {
        // A case mark is written only where an input position's case differs from the last one
        // written; '!' returns to no conversion.
        if (p.kind != Kind::Literal && p.charCase != emitted) {
            out += p.charCase == Case::Upper ? u'>' : p.charCase == Case::Lower ? u'<' : u'!';
            emitted = p.charCase;
        }
        switch (p.kind) {
        case Kind::Literal:
            if (meta.contains(p.literal))
                out += u'\\';
            out += p.literal;
            break;
        case Kind::Digit:
            out += p.required ? u'9' : u'0';
            break;
        case Kind::DigitOrSign:
            out += u'#';
            break;
        case Kind::Letter:
            out += p.required ? u'A' : u'a';
            break;
        case Kind::LetterOrDigit:
            out += p.required ? u'N' : u'n';
            break;
        case Kind::Any:
            out += p.required ? u'X' : u'x';
            break;
        }
    }
    // The blank character follows the ';', which is how Qt's mask names its blank.
    return out + u';' + m_blank;
}

// Blank when every input position holds the blank or a space; positions past the end of a short
// display count as blank.
bool EditMask::isBlank(const QString &display) const
{
    for (int i = 0; i < m_positions.size(); ++i) {
        if (m_positions[i].kind == Kind::Literal)
            continue;
        const QChar c = (i < display.size() ? display[i] : m_blank);
        if (c != m_blank && c != u' ')
            return false;
    }
    return true;
}

// Complete when every required input position holds something other than the blank or a space;
// optional positions may stay empty.
bool EditMask::isComplete(const QString &display) const
{
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position &p = m_positions[i];
        if (p.kind == Kind::Literal || !p.required)
            continue;
        const QChar c = (i < display.size() ? display[i] : m_blank);
        if (c == m_blank || c == u' ')
            return false;
    }
    return true;
}

// Example with mask "00/00;0;_" and display "12/3_": the '/' is dropped because the save part is
// "0", and the blank becomes a space, giving "123 ", which is trimmed to "123". An all-blank
// display stores an empty string.
QString EditMask::storedText(const QString &display) const
{
    if (isBlank(display))
        return QString();
    QString out;
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position &p = m_positions[i];
        if (p.kind == Kind::Literal) {
            if (m_saveLiterals)
                out += p.literal;
            continue;
        }
        const QChar c = (i < display.size() ? display[i] : m_blank);
        out += c == m_blank ? QChar(u' ') : c;
    }
    return storedFreeText(out);
}

// Uses up stored characters only at input positions. At a literal, it uses one only when literals
// are saved and the stored character matches. Example with mask "00/00;1;_" and stored "12/3":
// '1', '2', then '/' is matched and used, then '3', then the blank, giving "12/3_". Stored spaces
// show as the blank.
QString EditMask::displayText(const QString &stored) const
{
    QString out;
    int j = 0;
    for (const Position &p : m_positions) {
        if (p.kind == Kind::Literal) {
            if (m_saveLiterals && j < stored.size() && stored[j] == p.literal)
                ++j;
            out += p.literal;
            continue;
        }
        if (j < stored.size()) {
            const QChar c = stored[j++];
            out += c == u' ' ? m_blank : c;
        } else {
            out += m_blank;
        }
    }
    return out;
}

QString maskEditError()
{
    return QStringLiteral("Valeur d'entrée incorrecte. Utilisez la touche Echap pour abandonner les modifications");
}

// ---------------------------------------------------------------- editing as shown

bool editAsShown(store::Table *table, const QString &field)
{
    // A table already editing holds the lock and the current row, so there is nothing to compare.
    if (table->isEditing())
        return true;
    // The value the control showed, taken before edit() locks and re-reads the row; a different
    // value afterwards means another workstation changed it.
    const QString shown = table->isActive() ? table->asString(field) : QString();
    table->edit();
    // True only when the field still equals what was shown. False leaves the table out of edit
    // mode, holding the new value for the caller to show.
    if (table->asString(field) == shown)
        return true;
    table->cancel(); // keeps the row as read, without its lock
    return false;
}

QString changedElsewhereMessage()
{
    return QStringLiteral("Ce champ vient d'être modifié sur un autre poste : son nouveau contenu est affiché.");
}

void tellChangedElsewhere(QWidget *parent)
{
    Dialogs::current().messageDlg(changedElsewhereMessage(), MsgType::Information, {mrOk}, mrOk, parent);
}

void hideTextBox(QLineEdit *box)
{
    // Hiding alone would keep the text; NoEcho also keeps it from being drawn if the box is shown
    // again.
    box->hide();
    box->setEchoMode(QLineEdit::NoEcho);
}

namespace {

// True for a key press that a text control turns into a change of its text (a character, a
// deletion, a paste, an undo); navigation, copying and function keys change nothing.
bool keyMayChangeText(const QKeyEvent *event, bool multiLine)
{
    // Return and Enter insert a line only in a multi-line control, so they count as a change only
    // when multiLine is set.
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return multiLine;
    default:
        break;
    }
    for (QKeySequence::StandardKey k :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo, QKeySequence::DeleteEndOfWord,
          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})
        if (event->matches(k))
            return true;
    // Any other key whose text starts with a printable character types it; Tab, Escape and other
    // control characters do not.
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// Page Up and Page Down, alone or from the keypad: keys a one-line edit neither uses nor claims
// before the window's shortcuts, while the windows move through their files with them. Qt's
// line edit tries each of its standard key bindings on them (a list built anew for every
// binding), which costs more than the move itself would on a quick machine.
bool isPageKey(const QKeyEvent *event)
{
    // The keypad modifier is masked off so the keypad's page keys match too; any other modifier,
    // such as Shift or Ctrl, makes it not a page key.
    return (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Runs a control's entering of edit mode before a change: true when the change may be applied.
// Otherwise the control shows the field again (reload) and the change is dropped.
bool prepareControlChange(store::Table *table, const QString &field, QWidget *control, bool *writing,
                          const std::function<void()> &reload)
{
    // A closed table, or one already editing, needs no preparation, and the change goes ahead at
    // once.
    if (!table->isActive() || table->isEditing())
        return true;
    bool fresh = true;
    *writing = true;
    // *writing stays raised during editAsShown, so the control's own reload, which it triggers,
    // does not replace the shown text midway.
    const bool ok = guarded([&] { fresh = editAsShown(table, field); }, control->window());
    *writing = false;
    if (ok && fresh)
        return true;
    // A failed guarded call and a stale row both show the field again; the message about another
    // workstation is shown only when guarded succeeded and the value was stale.
    reload();
    if (ok)
        tellChangedElsewhere(control->window());
    return false;
}

} // namespace

// ---------------------------------------------------------------- DbEdit

namespace {

// Empty or spaces-only text counts as a number, meaning an empty field; anything else must convert
// with tryTextToFloat.
bool parsesAsNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    double d = 0;
    return platform::tryTextToFloat(t, &d);
}

// What the edit accepts as it is typed: the case of the edit or of the mask's positions, the
// mask's length and characters, the characters of a number.
class FieldValidator : public QValidator {
public:
    FieldValidator(const EditMask &mask, DbEdit::CharCase charCase, bool number, QObject *parent)
        : QValidator(parent), m_mask(mask), m_case(charCase), m_number(number)
    {
    }
    // Case conversion is applied in place before the checks, so letters appear converted as they
    // are typed. A free-text mask then limits the length and the kinds of characters. A number
    // field admits only digits, signs, both decimal separators, exponent letters and spaces;
    // whether the whole text parses is left to writeTyped. The result is never Intermediate.
    State validate(QString &input, int &) const override
    {
        if (m_case == DbEdit::CharCase::Upper)
            for (QChar &c : input)
                c = c.toUpper();
        else if (m_case == DbEdit::CharCase::Lower)
            for (QChar &c : input)
                c = c.toLower();
        if (m_mask.isFreeText() && !m_mask.conform(&input))
            return Invalid;
        if (m_number) {
            static const QString valid = QStringLiteral("0123456789+-.,eE ");
            for (QChar c : input)
                if (!valid.contains(c))
                    return Invalid;
        }
        return Acceptable;
    }

private:
    EditMask m_mask;
    DbEdit::CharCase m_case;
    bool m_number;
};

} // namespace

DbEdit::DbEdit(store::Table *table, const QString &field, QWidget *parent)
    : QLineEdit(parent), m_table(table), m_field(field)
{
    // A scroll or state change always reloads. A change of this field reloads only when it did not
    // come from this edit's own write.
    connect(m_table, &store::Table::afterScroll, this, &DbEdit::reload);
    connect(m_table, &store::Table::stateChanged, this, &DbEdit::reload);
    connect(m_table, &store::Table::fieldChanged, this, [this](const QString &name) {
        if (!m_writing && store::sameName(name, m_field))
            reload();
    });
    // textEdited comes from user edits and not from setText, so a reload never writes itself back
    // to the table.
    connect(this, &QLineEdit::textEdited, this, &DbEdit::onEdited);
    // updateRecord is registered with the table as an update-record step; it writes only text
    // still marked pending.
    m_table->addUpdateRecordStep(this, [this] { updateRecord(); });
    resetValidator();
    reload();
}

void DbEdit::resetValidator()
{
    // The old validator is detached from the edit before it is deleted.
    setValidator(nullptr);
    delete m_validator;
    m_validator = nullptr;
    // A fixed mask relies on Qt's input mask alone. Otherwise a validator is made only when there
    // is something to check: a case, a free-text mask or a number field.
    const bool fixed = !m_mask.isEmpty() && !m_mask.isFreeText();
    if (!fixed && (m_case != CharCase::Normal || m_mask.isFreeText() || isNumberField()))
        m_validator = new FieldValidator(m_mask, m_case, isNumberField(), this);
    setValidator(m_validator);
}

bool DbEdit::isNumberField() const
{
    const store::FieldDef *f = m_table->definition().field(m_field);
    return f && f->kind == store::FieldKind::Number;
}

// A fixed mask, one with literals or required positions, becomes Qt's input mask. A free-text mask
// clears it and caps the length at the mask's size. The reload then shows the field in the new
// form.
void DbEdit::setEditMask(const QString &mask)
{
    m_mask = EditMask(mask);
    const bool fixed = !m_mask.isEmpty() && !m_mask.isFreeText();
    setInputMask(fixed ? m_mask.qtInputMask() : QString());
    if (m_mask.isFreeText())
        setMaxLength(m_mask.size());
    resetValidator();
    reload();
}

void DbEdit::setCharCase(CharCase charCase)
{
    m_case = charCase;
    resetValidator();
}

QString DbEdit::currentDisplay() const
{
    // displayText keeps the blank characters in their places, so index i matches mask position i,
    // as isBlank, isComplete and storedText expect.
    return displayText();
}

void DbEdit::reload()
{
    // Skipped while this edit writes, so its own setValue does not replace the text being typed.
    if (m_writing)
        return;
    // The shown text becomes the field again, so nothing typed is pending any more.
    m_pending = false;
    QString value;
    if (m_table->isActive())
        value = m_table->asString(m_field);
    const bool fixed = !m_mask.isEmpty() && !m_mask.isFreeText();
    // m_loading marks the coming setText as not typed by the user; the scope guard lowers it even
    // when asString throws.
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    if (fixed) {
        const QString display = m_mask.displayText(value);
        // setText is called only on a difference, because it clears the selection and moves the
        // cursor to the end.
        if (displayText() != display)
            setText(display);
    } else if (text() != value) {
        setText(value);
    }
}

// Returns false when the text cannot be stored yet: a fixed mask that is partly filled, or a
// number field whose text does not parse. Example with a mask of required digits "00/00/0000" and
// '_' as blank: "12/0_/____" is neither blank nor complete. The caller keeps such text pending.
bool DbEdit::writeTyped(const QString &typed)
{
    const bool fixed = !m_mask.isEmpty() && !m_mask.isFreeText();
    if (fixed) {
        const QString display = currentDisplay();
        if (!m_mask.isBlank(display) && !m_mask.isComplete(display))
            return false;
        m_table->setValue(m_field, m_mask.storedText(display));
        return true;
    }
    if (isNumberField()) {
        if (!parsesAsNumber(typed))
            return false;
        m_table->setValue(m_field, typed);
        return true;
    }
    // A free-text mask's trailing spaces are trimmed, while other text is stored exactly as typed.
    m_table->setValue(m_field, m_mask.isFreeText() ? EditMask::storedFreeText(typed) : typed);
    return true;
}

void DbEdit::onEdited()
{
    if (m_loading)
        return;
    // With no row, and inserting on an empty table not allowed, nothing is written and the table's
    // value is shown again.
    if (!m_insertsWhenEmpty && m_table->isActive() && m_table->isEmpty()) {
        reload(); // no row to write into
        return;
    }
    // The typed text and cursor are kept, so they can be put back if the edit shows something else
    // after the write.
    const QString typed = text();
    const int cursor = cursorPosition();
    bool written = false;
    bool fresh = true;
    m_writing = true;
    const bool ok = guarded(
        [&] {
            // Locks and re-reads the row; the other controls show it again.
            fresh = editAsShown(m_table, m_field);
            if (fresh)
                written = writeTyped(typed);
        },
        window());
    m_writing = false;
    if (!ok || !fresh) {
        reload();
        if (ok)
            tellChangedElsewhere(window());
        return;
    }
    // Text the field could not take yet stays on screen, marked pending, for updateRecord or
    // leaving the edit to write or refuse.
    m_pending = !written;
    // m_loading is raised around setText as for a load, and the cursor is restored to where the
    // typing was.
    if (text() != typed) {
        m_loading = true;
        setText(typed);
        setCursorPosition(cursor);
        m_loading = false;
    }
}

void DbEdit::updateRecord()
{
    // Only text that onEdited could not write is written here.
    if (!m_pending)
        return;
    // A table no longer editing has nothing to receive the text, so the pending mark is simply
    // dropped.
    if (!m_table->isEditing()) {
        m_pending = false;
        return;
    }
    m_writing = true;
    const auto done = qScopeGuard([this] { m_writing = false; });
    // A partly filled fixed mask throws ConversionError carrying the mask message. m_pending is
    // cleared only after a successful write, so after a throw the text stays pending.
    const bool fixed = !m_mask.isEmpty() && !m_mask.isFreeText();
    if (fixed) {
        const QString display = currentDisplay();
        if (!m_mask.isBlank(display) && !m_mask.isComplete(display))
            throw ConversionError(maskEditError());
        m_table->setValue(m_field, m_mask.storedText(display));
    } else {
        m_table->setValue(m_field, text()); // a number that does not convert: the field's message
    }
    m_pending = false;
}

bool DbEdit::prepareChange()
{
    if (isReadOnly() || (!m_insertsWhenEmpty && m_table->isActive() && m_table->isEmpty()))
        return true; // nothing is written: onEdited shows the table's value again
    return prepareControlChange(m_table, m_field, this, &m_writing, [this] { reload(); });
}

bool DbEdit::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && isPageKey(static_cast<QKeyEvent *>(event)))
        return QWidget::event(event); // not claimed: the window's shortcuts and key handling get it
    return QLineEdit::event(event);
}

void DbEdit::keyPressEvent(QKeyEvent *event)
{
    if (isPageKey(event) && !completer()) {
        event->ignore(); // passed on to the window, as the line edit would
        return;
    }
    // Escape abandons only text still pending; otherwise it reaches the line edit and, from there,
    // the window.
    if (event->key() == Qt::Key_Escape && m_pending) {
        // Abandons what was typed: the edit shows the row's value again.
        reload();
        event->accept();
        return;
    }
    // The check runs before Qt applies the key. On a stale row the field is reloaded and the key
    // is swallowed, so it does not land on the new value.
    if (keyMayChangeText(event, false) && !prepareChange()) {
        event->accept(); // not applied to a text the user did not see
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Only an input-method event that commits text changes the field; preedit composition passes
    // through unchecked.
    if (!event->commitString().isEmpty() && !prepareChange()) {
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void DbEdit::dropEvent(QDropEvent *event)
{
    // A drop on a stale row is ignored, so the drag is reported as not accepted.
    if (!prepareChange()) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Nothing is written when nothing is pending, when a check is already running, or when the
    // focus leaves for another window or a popup. m_checkingExit stops a message shown by guarded
    // from starting a second check.
    if (!m_pending || m_checkingExit || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // Leaving the edit writes what it holds; when the field refuses it, the focus comes back.
    m_checkingExit = true;
    // guarded returns false when updateRecord threw. The focus is given back one event-loop turn
    // later, after the current focus change has finished, with the text selected for retyping.
    const bool ok = guarded([this] { updateRecord(); }, window());
    m_checkingExit = false;
    if (!ok)
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
}

// ---------------------------------------------------------------- DbMemo

namespace {

// The stored offset of a display position: CR LF is one line break on the screen.
int storedOffset(const QString &stored, int displayPos)
{
    // Walks the stored text counting display characters, with a CR LF pair counting as one.
    // Example: stored "a\r\nb" at display position 2 gives offset 3, just before 'b'.
    int i = 0;
    int d = 0;
    const int n = stored.size();
    while (i < n && d < displayPos) {
        if (stored[i] == u'\r' && i + 1 < n && stored[i + 1] == u'\n')
            i += 2;
        else
            ++i;
        ++d;
    }
    return i;
}

int displayLength(const QString &stored)
{
    // A CR LF pair counts once, while a lone CR or LF counts once on its own.
    return stored.size() - int(stored.count(QLatin1String("\r\n")));
}

} // namespace

QString DbMemo::displayOf(const QString &stored)
{
    // CR LF pairs are replaced first, then lone CRs, so "a\r\nb\rc" shows as "a\nb\nc" and no pair
    // becomes two line breaks.
    QString out = stored;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

DbMemo::DbMemo(store::Table *table, const QString &field, QWidget *parent)
    : QPlainTextEdit(parent), m_table(table), m_field(field)
{
    connect(m_table, &store::Table::afterScroll, this, &DbMemo::reload);
    connect(m_table, &store::Table::stateChanged, this, &DbMemo::reload);
    connect(m_table, &store::Table::fieldChanged, this, [this](const QString &name) {
        if (!m_writing && store::sameName(name, m_field))
            reload();
    });
    connect(document(), &QTextDocument::contentsChange, this, &DbMemo::onContentsChange);
    reload();
}

QStringList DbMemo::lines() const
{
    return splitLines(m_stored);
}

QString DbMemo::documentText() const
{
    // toRawText keeps the document's paragraph and line separators; both become '\n' so the result
    // compares with displayOf.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

void DbMemo::reload()
{
    if (m_writing)
        return;
    // A direct reload answers any reload already queued.
    m_reloadQueued = false;
    const QString value = m_table->isActive() ? m_table->asString(m_field) : QString();
    // The row id is 0 when the table is closed; it is compared with m_storedRow to recognise text
    // appended to the same row.
    const qint64 row = m_table->isActive() ? m_table->rowId() : 0;
    // A memo whose field did not change needs no copy of its document to compare while nothing
    // but a load changed the document (most memos a move reaches show the same text again).
    if (value == m_stored && (m_shownIsStored || documentText() == displayOf(value))) {
        m_storedRow = row;
        m_shownIsStored = true;
        return;
    }
    // Lines written at the end of the same row by a command (a composition, a print's note) are
    // shown, as a memo shows what is added at its end, rather than left below its last line.
    const bool appended = row == m_storedRow && value.size() > m_stored.size() && value.startsWith(m_stored);
    m_storedRow = row;
    // A memo being typed in keeps its caret where the typing was (at the end when it was at the
    // end): the next keys must not land at the start of a text that came from elsewhere. So does
    // the one its window gives the keys back to when it is active again (another window of the
    // program wrote to the row meanwhile).
    const bool typing = hasFocus() || (window() && window()->focusWidget() == this);
    const QTextCursor before = textCursor();
    m_loading = true;
    m_stored = value;
    // Loading with m_loading raised keeps onContentsChange from writing the loaded text back.
    setPlainText(displayOf(value));
    m_loading = false;
    m_shownIsStored = true;
    // Lines written at the end of the row (a command, another window) put the caret after them in
    // a memo not being typed in: the person goes on typing where the record grows, not at the start
    // of the text that setting it leaves the caret at.
    const bool toEnd = typing ? before.atEnd() : appended;
    if (typing || toEnd) {
        QTextCursor after(document());
        // characterCount includes the final paragraph end, so one less is the last caret position.
        // qMin pulls an old position back inside a text that became shorter.
        after.setPosition(toEnd ? after.document()->characterCount() - 1
                                : qMin(before.position(), after.document()->characterCount() - 1));
        if (toEnd)
            standAPageAboveTheEnd();
        setTextCursor(after);
    }
    if (appended)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void DbMemo::standAPageAboveTheEnd()
{
    // A new text starts at its top. Bringing a caret at its end into view from there lays out
    // every line of the first pages to place the end; from a page above the end, only the lines
    // that come into view are laid out, and the view ends where it did. The move itself paints
    // nothing: the caret's move repaints the memo.
    QScrollBar *bar = verticalScrollBar();
    const int top = bar->maximum() - bar->pageStep();
    // When the view is already within a page of the end, or the text fits in one page, no jump is
    // made.
    if (top <= bar->value())
        return;
    QWidget *port = viewport();
    const bool updates = port->updatesEnabled();
    // Updates are switched off only around the jump and then restored to their previous state, not
    // forced back on.
    port->setUpdatesEnabled(false);
    bar->setValue(top);
    port->setUpdatesEnabled(updates);
}

// Turns one document change into the same change on the stored text, so CR LF pairs and lone CRs
// outside the change keep their form; the result is then written to the field.
void DbMemo::onContentsChange(int position, int removed, int added)
{
    if (m_loading)
        return;
    m_shownIsStored = false;
    if (m_reloadQueued)
        return; // the field's text comes back at once
    if (!m_insertsWhenEmpty && m_table->isActive() && m_table->isEmpty()) {
        queueReload(); // no row to write into
        return;
    }
    const QString shown = documentText();
    // The document counts a final paragraph end that the text does not have.
    const int oldLength = displayLength(m_stored);
    // Bounds are clamped to the stored text's display length and to the document's text. Example:
    // stored "a\r\nb" with 'x' typed at display position 3 gives a stored text of "a\r\nb" up to
    // offset 4, then "x", then the rest, which is "a\r\nbx".
    position = qBound(0, position, oldLength);
    removed = qBound(0, removed, oldLength - position);
    added = qBound(0, added, int(shown.size()) - position);
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    QString inserted = cursor.selectedText();
    inserted.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    inserted.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    QString stored = m_stored.left(storedOffset(m_stored, position)) + inserted
                     + m_stored.mid(storedOffset(m_stored, position + removed));
    // When the splice does not reproduce what is shown, the whole document replaces the stored
    // text, with every line break written as CR LF.
    if (displayOf(stored) != shown) {
        // Not a change the splice understands: the whole text, line breaks as CR LF.
        stored = shown;
        stored.replace(u'\n', QLatin1String("\r\n"));
    }
    m_writing = true;
    bool fresh = true;
    const bool ok = guarded(
        [&] {
            fresh = editAsShown(m_table, m_field);
            if (fresh)
                m_table->setValue(m_field, stored);
        },
        window());
    m_writing = false;
    if (!ok || !fresh) {
        queueReload(); // not inside the document's own change
        if (ok)
            QTimer::singleShot(0, this, [this] { tellChangedElsewhere(window()); });
        return;
    }
    // m_stored now matches the field, so the next change is spliced onto it.
    m_stored = stored;
}

void DbMemo::queueReload()
{
    // Until the reload runs, what the memo shows is not the field: nothing typed meanwhile is written.
    m_reloadQueued = true;
    // Clearing m_stored drops a text that no longer matches what the document shows.
    m_stored.clear();
    QTimer::singleShot(0, this, [this] {
        // Skips the reload when a direct reload already ran in the meantime.
        if (m_reloadQueued)
            reload();
    });
}

bool DbMemo::prepareChange()
{
    // A queued reload runs first, so the change applies to the field's current text and not to the
    // abandoned one.
    if (m_reloadQueued)
        reload();
    if (isReadOnly() || (!m_insertsWhenEmpty && m_table->isActive() && m_table->isEmpty()))
        return true;
    return prepareControlChange(m_table, m_field, this, &m_writing, [this] { reload(); });
}

void DbMemo::keyPressEvent(QKeyEvent *event)
{
    if (keyMayChangeText(event, true) && !prepareChange()) {
        event->accept(); // not applied to a text the user did not see
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DbMemo::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() && !prepareChange()) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void DbMemo::insertFromMimeData(const QMimeData *source)
{
    // Pastes and drops come through here; on a stale row the inserted data is dropped.
    if (prepareChange())
        QPlainTextEdit::insertFromMimeData(source);
}

void DbMemo::mousePressEvent(QMouseEvent *event)
{
    QPlainTextEdit::mousePressEvent(event);
    // Emitted after Qt's handling, so the caret is already at the click.
    Q_EMIT clicked();
}

// ---------------------------------------------------------------- DbRadioGroup

DbRadioGroup::DbRadioGroup(store::Table *table, const QString &field, const QStringList &items, int columns,
                           QWidget *parent)
    : QGroupBox(parent), m_table(table), m_field(field), m_items(items), m_group(new QButtonGroup(this))
{
    auto *grid = new QGridLayout(this);
    // The margins and spacing are kept small so that each choice is only as high as its circle and
    // its text.
    grid->setContentsMargins(6, 0, 6, 0); // each choice as high as its circle and text
    grid->setSpacing(0);
    // At least one column, so that the division that follows never divides by zero.
    columns = qMax(1, columns);
    // Items fill the columns top to bottom. Example: 5 items in 2 columns give 3 per column, with
    // items 0 to 2 in column 0 and items 3 and 4 in column 1.
    const int perColumn = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        m_buttons << b;
        // The button's id is the item's index, and idClicked passes it on to choose.
        m_group->addButton(b, i);
        grid->addWidget(b, i % perColumn, i / perColumn);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &DbRadioGroup::choose);
    connect(m_table, &store::Table::afterScroll, this, &DbRadioGroup::reload);
    connect(m_table, &store::Table::stateChanged, this, &DbRadioGroup::reload);
    connect(m_table, &store::Table::fieldChanged, this, [this](const QString &name) {
        if (store::sameName(name, m_field))
            reload();
    });
    reload();
}

int DbRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void DbRadioGroup::showIndex(int index)
{
    m_loading = true;
    if (index < 0) {
        // Exclusivity is switched off around the unchecking, because an exclusive group keeps one
        // button checked.
        m_group->setExclusive(false);
        for (QRadioButton *b : m_buttons)
            b->setChecked(false);
        m_group->setExclusive(true);
    } else {
        m_buttons[index]->setChecked(true);
    }
    // Tab enters the group on its checked item (the first when none is).
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setFocusPolicy(i == qMax(index, 0) ? Qt::StrongFocus : Qt::ClickFocus);
    m_loading = false;
}

void DbRadioGroup::reload()
{
    if (m_loading)
        return;
    const QString value = m_table->isActive() ? m_table->asString(m_field) : QString();
    // A value that is not among the items also gives -1, so no choice is shown as checked.
    showIndex(value.isEmpty() ? -1 : int(m_items.indexOf(value)));
}

void DbRadioGroup::choose(int index)
{
    // Clicks that arrive during a load, and ids outside the items, are ignored.
    if (m_loading || index < 0 || index >= m_items.size())
        return;
    // m_loading also stops the reload that this group's own write triggers through fieldChanged.
    m_loading = true;
    bool fresh = true;
    const bool ok = guarded(
        [&] {
            // A detail without a row inserts one for the master's row.
            fresh = editAsShown(m_table, m_field);
            if (fresh)
                m_table->setValue(m_field, m_items[index]);
        },
        window());
    m_loading = false;
    if (!ok || !fresh) {
        reload();
        if (ok)
            tellChangedElsewhere(window());
        return;
    }
    // The clicked choice is shown checked again, since the reloads caused by the write were
    // skipped.
    showIndex(index);
    Q_EMIT changed();
}

// ---------------------------------------------------------------- DbGridBase

DbGridBase::DbGridBase(store::Table *table, const QList<Column> &columns, bool editableCells, QWidget *parent)
    : QTableWidget(parent), m_table(table), m_columns(columns), m_editableCells(editableCells)
{
    setColumnCount(columns.size());
    QStringList titles;
    for (const Column &c : columns)
        titles << c.title;
    setHorizontalHeaderLabels(titles);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, columns[i].width);
    // The fixed row height that visibleRows divides the viewport by.
    verticalHeader()->setDefaultSectionSize(18);
    setSelectionMode(QAbstractItemView::SingleSelection);
    fitColumns();
}

void DbGridBase::fitColumns()
{
    // Columns only ever grow. Each is widened to its header's hint and, for number columns, to its
    // widest cell, while a larger width set by the caller is kept.
    const store::TableDef &definition = m_table->definition();
    for (int i = 0; i < m_columns.size(); ++i) {
        int wanted = horizontalHeader()->sectionSizeHint(i);
        const store::FieldDef *field = definition.field(m_columns[i].field);
        if (field && field->kind == store::FieldKind::Number)
            wanted = qMax(wanted, sizeHintForColumn(i));
        if (columnWidth(i) < wanted)
            setColumnWidth(i, wanted);
    }
}

void DbGridBase::changeEvent(QEvent *event)
{
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitColumns();
}

QTableWidgetItem *DbGridBase::cell(int row, int column)
{
    // Cells are created on first use with their column's alignment; in a read-only grid they can
    // be selected but not edited.
    QTableWidgetItem *it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        if (!m_editableCells)
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        it->setTextAlignment(m_columns[column].alignment);
        setItem(row, column, it);
    }
    return it;
}

QStringList DbGridBase::rowTexts() const
{
    // One string per row, with its cells joined by '|' and missing items given as empty.
    QStringList out;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columnCount(); ++c)
            cells << (item(r, c) ? item(r, c)->text() : QString());
        out << cells.join(u'|');
    }
    return out;
}

// ---------------------------------------------------------------- DbGrid

DbGrid::DbGrid(store::Table *table, const QList<Column> &columns, QWidget *parent)
    : DbGridBase(table, columns, false, parent)
{
    for (const Column &c : columns)
        m_fieldIndexes << m_table->definition().fieldIndex(c.field);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setSectionsClickable(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // There is no scroll bar, because the grid shows only a window of rows around the current one
    // and every move goes through the table.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabKeyNavigation(false);
    // The selection shows also without the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    // Reloads are queued, so several signals arriving in one turn rebuild the grid only once.
    connect(m_table, &store::Table::afterScroll, this, &DbGrid::scheduleReload);
    connect(m_table, &store::Table::stateChanged, this, &DbGrid::scheduleReload);
    scheduleReload();
}

int DbGrid::visibleRows() const
{
    const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
    // Both the row height and the result are kept at least 1, so a zero-height viewport still
    // shows one row.
    return qMax(1, viewport()->height() / rowHeight);
}

void DbGrid::scheduleReload()
{
    if (m_reloadQueued)
        return;
    m_reloadQueued = true;
    QMetaObject::invokeMethod(this, &DbGrid::reload, Qt::QueuedConnection);
}

void DbGrid::reload()
{
    m_reloadQueued = false;
    if (m_loading)
        return;
    m_loading = true;
    const auto done = qScopeGuard([this] {
        m_loading = false;
        // m_wantedVisual serves one reload only; the scope guard clears it even after an error.
        m_wantedVisual = -1;
    });
    guarded(
        [&] {
            const int visible = visibleRows();
            store::Table::Neighbourhood around;
            if (m_table->isActive())
                around = m_table->rowsAround(visible - 1, visible - 1);
            // With no current row, because the table is closed or empty, the grid is emptied.
            if (around.current < 0) {
                setRowCount(0);
                m_ids.clear();
                m_currentVisual = -1;
                return;
            }
            const int current = around.current;
            // Fetches up to visible−1 rows on each side, then picks the first shown row. Example
            // with 10 visible rows and the current row at index 3 of 20, wanted 5: start is −2,
            // which is raised to 0, so the current row shows at row 3. Example with 12 rows and
            // the current at index 11: start 6 is lowered to 2, so the current row shows at the
            // bottom.
            const int wanted = m_wantedVisual >= 0 ? qMin(m_wantedVisual, visible - 1) : visible / 2;
            int start = current - wanted;
            start = qMin(start, qMax(0, int(around.rows.size()) - visible));
            start = qMax(start, qMax(0, current - (visible - 1)));
            start = qMin(start, current);
            const int count = qMin(visible, int(around.rows.size()) - start);
            setRowCount(count);
            m_ids.clear();
            QStringList marks;
            for (int r = 0; r < count; ++r) {
                const QVector<QVariant> &values = around.rows[start + r];
                m_ids << around.ids.value(start + r);
                for (int c = 0; c < m_columns.size(); ++c) {
                    const int fi = m_fieldIndexes[c];
                    cell(r, c)->setText(fi >= 0 ? m_table->displayText(fi, values.value(fi)) : QString());
                }
                // The vertical header marks the current row with a triangle.
                marks << (start + r == current ? QStringLiteral("\u25B6") : QString());
            }
            setVerticalHeaderLabels(marks);
            fitColumns();
            m_currentVisual = current - start;
            setCurrentCell(m_currentVisual, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        },
        window());
}

void DbGrid::moveBy(int rows, int wantedVisual)
{
    // Steps the table one row at a time, stopping at eof or bof; the scroll signals then queue the
    // reload that reads m_wantedVisual.
    if (rows == 0)
        return;
    guarded(
        [&] {
            if (!m_table->isActive() || m_table->isEmpty())
                return;
            m_wantedVisual = qMax(0, wantedVisual);
            const qint64 before = m_table->rowId();
            for (int i = 0; i < qAbs(rows); ++i) {
                if (rows > 0) {
                    m_table->next();
                    if (m_table->eof())
                        break;
                } else {
                    m_table->prior();
                    if (m_table->bof())
                        break;
                }
            }
            // When the row did not change because the table was already at an end, the wanted
            // place is dropped and the reload centres the current row.
            if (m_table->rowId() == before)
                m_wantedVisual = -1;
        },
        window());
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    const int visible = visibleRows();
    // Treated as 0 when no row is shown.
    const int current = qMax(0, m_currentVisual);
    switch (event->key()) {
    case Qt::Key_Up:
        // At the top row the wanted place is clamped to 0 by moveBy, so the rows scroll while the
        // current row stays at the top.
        moveBy(-1, current - 1);
        break;
    case Qt::Key_Down:
        moveBy(1, qMin(current + 1, visible - 1));
        break;
    case Qt::Key_PageUp:
        // Page keys move by visible−1 rows, so one row stays in view, and the current row keeps
        // its place on screen.
        moveBy(-qMax(1, visible - 1), current);
        break;
    case Qt::Key_PageDown:
        moveBy(qMax(1, visible - 1), current);
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        guarded(
            [&] {
                if (!m_table->isActive())
                    return;
                if (event->key() == Qt::Key_Home) {
                    m_wantedVisual = 0;
                    m_table->first();
                } else {
                    m_wantedVisual = visible - 1;
                    m_table->last();
                }
            },
            window());
        break;
    default:
        event->ignore(); // Enter and Escape go to the window's buttons
        return;
    }
    event->accept();
}

void DbGrid::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // A click moves by the distance to the clicked row, which becomes the wanted visual row.
    const int row = rowAt(event->position().toPoint().y());
    if (row >= 0 && m_currentVisual >= 0 && row != m_currentVisual)
        moveBy(row - m_currentVisual, row);
    event->accept();
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (rowAt(event->position().toPoint().y()) >= 0)
        Q_EMIT doubleClicked();
}

void DbGrid::wheelEvent(QWheelEvent *event)
{
    // One wheel notch of 120 is one row, and a delta below 120 moves nothing. The target row is
    // clamped to the rows shown.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
        const int target = qBound(0, m_currentVisual - steps, visibleRows() - 1);
        moveBy(-steps, target);
    }
    event->accept();
}

void DbGrid::resizeEvent(QResizeEvent *event)
{
    const int before = rowCount();
    QTableWidget::resizeEvent(event);
    // Before the resize the row count matched the rows shown; a size that fits a different number
    // of rows rebuilds the grid.
    if (visibleRows() != before)
        scheduleReload();
}

// ---------------------------------------------------------------- DbNavigator

bool confirmDelete(QWidget *parent)
{
    // True only for OK; any other answer keeps the row.
    return Dialogs::current().messageDlg(QStringLiteral("Supprimer l'enregistrement ?"), MsgType::Confirmation,
                                         {mrOk, mrCancel}, mrOk, parent)
           == mrOk;
}

DbNavigator::DbNavigator(store::Table *table, QWidget *parent) : QWidget(parent), m_table(table)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto make = [&](const QString &glyph, const QString &hint, const QString &name) {
        auto *b = new QToolButton(this);
        b->setText(glyph);
        b->setToolTip(hint);
        b->setObjectName(name);
        b->setFixedSize(16, 20);
        // NoFocus, so clicking a button leaves the focus in the control being edited.
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        return b;
    };
    m_insert = make(QStringLiteral("+"), QStringLiteral("Insérer enregistrement"), QStringLiteral("nbInsert"));
    m_delete = make(QStringLiteral("−"), QStringLiteral("Supprimer enregistrement"), QStringLiteral("nbDelete"));
    m_post = make(QStringLiteral("✓"), QStringLiteral("Valider modifications"), QStringLiteral("nbPost"));
    m_cancel = make(QStringLiteral("✗"), QStringLiteral("Annuler modifications"), QStringLiteral("nbCancel"));
    m_refresh = make(QStringLiteral("↻"), QStringLiteral("Rafraîchir données"), QStringLiteral("nbRefresh"));

    // Each action runs inside guarded with the window as parent.
    connect(m_insert, &QToolButton::clicked, this, [this] { guarded([this] { m_table->insert(); }, window()); });
    connect(m_delete, &QToolButton::clicked, this, [this] {
        guarded(
            [this] {
                if (confirmDelete(window()))
                    m_table->deleteRecord();
            },
            window());
    });
    connect(m_post, &QToolButton::clicked, this, [this] { guarded([this] { m_table->post(); }, window()); });
    connect(m_cancel, &QToolButton::clicked, this, [this] { guarded([this] { m_table->cancel(); }, window()); });
    connect(m_refresh, &QToolButton::clicked, this, [this] {
        // refreshed is emitted only when the refresh succeeded.
        if (guarded([this] { m_table->refresh(); }, window()))
            Q_EMIT refreshed();
    });
    connect(m_table, &store::Table::stateChanged, this, &DbNavigator::updateButtons);
    connect(m_table, &store::Table::afterScroll, this, &DbNavigator::updateButtons);
    connect(m_table, &store::Table::fieldChanged, this, &DbNavigator::updateButtons);
    updateButtons();
}

void DbNavigator::updateButtons()
{
    const bool active = m_table->isActive();
    const bool editing = active && m_table->isEditing();
    m_insert->setEnabled(active); // a row being edited is posted first
    // Delete is disabled on an empty table and while a new row is being inserted.
    m_delete->setEnabled(active && !m_table->isEmpty() && m_table->state() != store::Table::State::Insert);
    m_post->setEnabled(editing);
    m_cancel->setEnabled(editing);
    m_refresh->setEnabled(active);
}

} // namespace platform
