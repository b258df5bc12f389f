#pragma once
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTableWidget>
#include <QVector>
#include <QWidget>

class QButtonGroup;
class QToolButton;
class QValidator;
class QRadioButton;
namespace store {
class Table;
}

// Data-aware controls on a live table: each shows a field of the current row,
// follows every move, and typing puts the table into edit mode. Errors of the engine (a row held
// by another program, a value the field refuses) go to the error box; the control then shows the
// row's value again.
namespace platform {

// An edit mask as the practice's masks are written: "mask;save literals;blank". Its letters are not Qt's:
//   0 digit, required            9 digit, optional            # digit or sign, optional
//   L letter, required           l letter, optional           A letter or digit, required
//   a letter or digit, optional  C any character, required    c any character, optional
//   \x the literal x             > upper case from here on    < lower case from here on
//   <> no case change            ! (a direction mark, no position)
// Any other character is a literal. The second part "0" leaves the literals out of the stored
// text, anything else keeps them; the last part is the character shown where nothing was typed.
class EditMask {
public:
    enum class Kind { Literal, Digit, DigitOrSign, Letter, LetterOrDigit, Any };
    enum class Case { Keep, Upper, Lower };
    struct Position {
        Kind kind = Kind::Literal;
        bool required = false;
        Case charCase = Case::Keep;
        QChar literal;
    };

    EditMask() = default;
    explicit EditMask(const QString &mask);

    bool isEmpty() const { return m_positions.isEmpty(); }
    int size() const { return int(m_positions.size()); }
    const QList<Position> &positions() const { return m_positions; }
    bool savesLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }

    // A mask of optional positions only, without literals: the edit takes free text of at most
    // size() characters, each put in the case of its position.
    bool isFreeText() const;
    // Free text: puts each character in the case of its position; false when the text is too
    // long or a character is not allowed where it stands.
    bool conform(QString *text) const;
    // The stored form of free text: trailing blanks are not kept.
    static QString storedFreeText(const QString &text);

    // A fixed format (literals or required positions): the same mask in Qt's letters, for
    // QLineEdit::setInputMask, and the stored text of a display text (one character per
    // position, the blank where nothing was typed).
    QString qtInputMask() const;
    bool isBlank(const QString &display) const;    // nothing typed
    bool isComplete(const QString &display) const; // every required position typed
    // The field value: empty when nothing was typed; otherwise the typed characters with the
    // literals when they are kept, a blank for each optional position left out, and no trailing
    // blanks.
    QString storedText(const QString &display) const;
    // The display text of a stored value, for QLineEdit::setText under the Qt mask.
    QString displayText(const QString &stored) const;

private:
    QList<Position> m_positions;
    bool m_saveLiterals = true;
    QChar m_blank = u'_';
};

// The error text when a masked edit is left or posted half typed.
QString maskEditError();

// Puts the table into edit mode for a change the user makes to a field as a control shows it.
// Entering edit mode locks the row and reads it again first: when the field no longer holds the
// value shown (another workstation changed it meanwhile), the row is left again (its lock
// released, the fresh row kept) and false comes back; the control then shows the fresh value,
// drops the change and tells the user (tellChangedElsewhere). True when the table is in edit
// mode on the value shown. Errors of the engine are thrown.
bool editAsShown(store::Table *table, const QString &field);
// What the user is told when a field changed on another workstation since it was shown.
QString changedElsewhereMessage();
void tellChangedElsewhere(QWidget *parent);

// A box a window keeps out of sight for the text it holds (a name or a number handed from window
// to window): hidden, and its text kept without being laid out, as it is never painted.
void hideTextBox(QLineEdit *box);

// A data-aware edit on one field of the current row.
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class CharCase { Normal, Upper, Lower };

    DbEdit(store::Table *table, const QString &field, QWidget *parent = nullptr);
    store::Table *table() const { return m_table; }
    QString fieldName() const { return m_field; }

    // The edit mask (see EditMask); an empty text removes it.
    void setEditMask(const QString &mask);
    const EditMask &editMask() const { return m_mask; }
    void setCharCase(CharCase charCase);
    CharCase charCase() const { return m_case; }

    // Shows the field of the current row (empty when the table is closed or has no row).
    void reload();
    // The update-record step: writes what the edit holds when it could not be written as it was
    // typed (a half-typed mask, a number still being typed); throws when the field refuses it.
    void updateRecord();
    // True while the edit holds typed text that is not yet in the row.
    bool isPending() const { return m_pending; }
    // Typing on a table without rows puts it into insert mode (on by default). Off,
    // typing there writes nothing and makes no row: the edit shows the table's value again.
    void setInsertsWhenEmpty(bool on) { m_insertsWhenEmpty = on; }
    bool insertsWhenEmpty() const { return m_insertsWhenEmpty; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Before a change the user makes: enters edit mode on the value shown. False when the change
    // must be dropped (the field changed elsewhere and the edit shows its new value, or the
    // engine refused the edit).
    bool prepareChange();

private:
    void onEdited();
    bool writeTyped(const QString &typed); // false: kept pending
    bool isNumberField() const;
    QString currentDisplay() const;
    void resetValidator();

    store::Table *m_table;
    QValidator *m_validator = nullptr;
    QString m_field;
    EditMask m_mask;
    CharCase m_case = CharCase::Normal;
    bool m_loading = false;
    bool m_writing = false;
    bool m_pending = false;
    bool m_checkingExit = false;
    bool m_insertsWhenEmpty = true;
};

// A data-aware memo. The text is stored as it is: the memo shows CR LF, a lone CR and a lone LF
// as line breaks, and an edit changes only the part of the stored text it touches (a line break
// typed or pasted is stored as CR LF).
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DbMemo(store::Table *table, const QString &field, QWidget *parent = nullptr);
    store::Table *table() const { return m_table; }
    QString fieldName() const { return m_field; }
    void reload();
    // The field text that the memo shows.
    QString storedText() const { return m_stored; }
    // The memo's lines, split at CR LF, CR or LF.
    QStringList lines() const;

    // How a stored text is shown: CR LF, CR and LF each become one line break.
    static QString displayOf(const QString &stored);
    // As DbEdit::setInsertsWhenEmpty: off, typing on a table without rows makes no row.
    void setInsertsWhenEmpty(bool on) { m_insertsWhenEmpty = on; }
    bool insertsWhenEmpty() const { return m_insertsWhenEmpty; }

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    // As DbEdit::prepareChange.
    bool prepareChange();

private:
    void onContentsChange(int position, int removed, int added);
    void queueReload();
    // Before the caret goes to the end of a text just set: the view stands a page above its end.
    void standAPageAboveTheEnd();
    QString documentText() const;

    store::Table *m_table;
    QString m_field;
    QString m_stored;
    qint64 m_storedRow = -1;      // the row m_stored was read from
    bool m_shownIsStored = false; // the document was loaded from m_stored and not changed since
    bool m_loading = false;
    bool m_writing = false;
    bool m_insertsWhenEmpty = true;
    bool m_reloadQueued = false; // the text shown is not the field's until the reload runs
};

// A data-aware radio group: the item whose text equals the field is checked (none when no item
// matches); choosing an item stores its text. On a detail table without a row for the master's
// row, choosing inserts one with the link field filled.
class DbRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    DbRadioGroup(store::Table *table, const QString &field, const QStringList &items, int columns = 1,
                 QWidget *parent = nullptr);
    store::Table *table() const { return m_table; }
    QStringList items() const { return m_items; }
    QRadioButton *button(int index) const { return m_buttons.value(index); }
    int itemIndex() const; // the checked item, -1 when none
    void reload();
    // What a click on the item does.
    void choose(int index);

Q_SIGNALS:
    void changed();

private:
    void showIndex(int index);

    store::Table *m_table;
    QString m_field;
    QStringList m_items;
    QList<QRadioButton *> m_buttons;
    QButtonGroup *m_group;
    bool m_loading = false;
};

// What the data-aware grids share: the table, the columns with their titles, widths and
// alignments, the cells of the shown rows and the texts they show, and the double click.
class DbGridBase : public QTableWidget {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        int width = 64;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    store::Table *table() const { return m_table; }
    // The texts of the shown rows, fields joined by '|'.
    QStringList rowTexts() const;

Q_SIGNALS:
    void doubleClicked();

protected:
    // Editable cells take what the user types; the others can only be picked.
    DbGridBase(store::Table *table, const QList<Column> &columns, bool editableCells, QWidget *parent);
    // The cell of a shown row; made in its column's alignment when the row is first shown.
    QTableWidgetItem *cell(int row, int column);
    // Widens the columns that cut short their caption or the numbers they show (the columns'
    // given widths fit a smaller font); a column never narrows. Texts are left as they are.
    void fitColumns();
    void changeEvent(QEvent *event) override;

    store::Table *m_table;
    QList<Column> m_columns;

private:
    bool m_editableCells;
};

// A read-only data-aware grid for tables of any size: it shows only the rows around the current
// one in the table's order, read at each move, and moves the table when the user picks a row,
// uses the arrow and page keys or the wheel. The current row is marked in the indicator column
// and stays selected without the focus.
class DbGrid : public DbGridBase {
    Q_OBJECT
public:
    DbGrid(store::Table *table, const QList<Column> &columns, QWidget *parent = nullptr);

    // Reads the rows around the current one now (moves of the table ask for it on their own,
    // once the pending events run).
    void reload();
    // The shown row that is the current one (rowTexts() gives the texts of the shown rows).
    int currentListRow() const { return m_currentVisual; }
    // How many rows fit.
    int visibleRows() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleReload();
    void moveBy(int rows, int wantedVisual);

    QVector<int> m_fieldIndexes;
    QVector<qint64> m_ids;
    int m_currentVisual = -1;
    int m_wantedVisual = -1; // where the grid's own move puts the current row; -1: centred
    bool m_reloadQueued = false;
    bool m_loading = false;
};

// The navigator of a table: insert, delete (after the delete question), post,
// cancel and refresh, each enabled as the table's state allows.
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    DbNavigator(store::Table *table, QWidget *parent = nullptr);
    QToolButton *insertButton() const { return m_insert; }
    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *postButton() const { return m_post; }
    QToolButton *cancelButton() const { return m_cancel; }
    QToolButton *refreshButton() const { return m_refresh; }
    void updateButtons();

Q_SIGNALS:
    void refreshed();

private:
    store::Table *m_table;
    QToolButton *m_insert;
    QToolButton *m_delete;
    QToolButton *m_post;
    QToolButton *m_cancel;
    QToolButton *m_refresh;
};

// The delete question "Supprimer l'enregistrement ?" (OK, Annuler); true on OK.
bool confirmDelete(QWidget *parent);

} // namespace platform
