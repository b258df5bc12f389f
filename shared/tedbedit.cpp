/*
 * Makes Enter, Return and Down move the focus forward and Up move it back, and hands every other
 * key to the data-aware edit.
 */
#include "tedbedit.h"

#include <QKeyEvent>

TEDBEdit::TEDBEdit(store::Table *table, const QString &field, QWidget *parent) : platform::DbEdit(table, field, parent) {}

void TEDBEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        event->accept(); // swallowed: no beep, no default button
        focusNextChild();
        return;
    case Qt::Key_Up:
        event->accept();
        focusPreviousChild();
        return;
    default:
        platform::DbEdit::keyPressEvent(event);
    }
}
