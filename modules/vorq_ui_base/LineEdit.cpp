/*
 * Adds focus signals to the line edit and replaces its context menu with one built for each
 * request from the field's present state. The entries call QLineEdit's own editing slots, and the
 * menu runs in a nested loop until it closes.
 */
#include "LineEdit.h"

#include "Menu.h"
#include "NestedLoop.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QPointer>

#include <memory>

namespace vorq {

LineEdit::LineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void LineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit sigFocus(true);
}

void LineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit sigFocus(false);
}

void LineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Handlers reach the field through a guard: the field may go while the menu runs.
    QPointer<LineEdit> self(this);
    // Generic because the slots differ in type: copy is const, the others are not.
    auto run = [self](auto edit) {
        return [self, edit](bool) {
            if (self)
                (self.data()->*edit)();
        };
    };
    const auto menu = std::make_unique<Menu>(14);
    // A read-only field is offered only Copy, when text is selected, and Select.
    if (!isReadOnly())
        menu->setAction(QString(), 14, tr("Paste"), run(&QLineEdit::paste), QKeySequence::Paste);
    if (hasSelectedText()) {
        menu->setAction(QString(), 14, tr("Copy"), run(&QLineEdit::copy), QKeySequence::Copy);
        if (!isReadOnly())
            menu->setAction(QString(), 14, tr("Cut"), run(&QLineEdit::cut), QKeySequence::Cut);
    }
    menu->addSeparator();
    menu->setAction(QString(), 14, tr("Select"), run(&QLineEdit::selectAll), QKeySequence::SelectAll);
    if (!isReadOnly())
        menu->setAction(tr("Clear"), run(&QLineEdit::clear));
    NestedLoop loop(this);
    // The field may be gone when this returns, so no member is used after it.
    menu->exec(event->globalPos());
}

} // namespace vorq
