#pragma once

#include <QString>

class QStackedWidget;
class QWidget;

namespace vorq {

class EmptyWidget;

// What a group panel shows in its stack while its group is not loaded: the group's state
// over the empty picture. The page is made on first need and leaves once the group is known.
class GroupStatePage
{
public:
    explicit GroupStatePage(QStackedWidget* stack) : m_stack(stack) {}

    // Shows the state of a group not loaded (its flag) and answers false; for a loaded
    // group takes the page out of the stack and answers true.
    bool update(int groupFlag);
    // The page while it exists, else null.
    QWidget* page() const;
    // The state text while the page is on show, else empty.
    QString text() const;

private:
    QStackedWidget* m_stack;
    EmptyWidget* m_page = nullptr;
    QString m_text;
};

} // namespace vorq
