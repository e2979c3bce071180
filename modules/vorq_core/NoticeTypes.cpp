/*
 * Holds the out-of-line special members of the notice, upgrade, setting and layout types, and the
 * two layout setters of the window size.
 */
#include "NoticeTypes.h"

#include "inner/ValueMembers.h"

VORQ_DEFAULT_VALUE_MEMBERS(QNoticeMessage)
VORQ_DEFAULT_VALUE_MEMBERS(QUpgradeObserver)
VORQ_DEFAULT_VALUE_MEMBERS(QNewNoticeObserver)
VORQ_DEFAULT_VALUE_MEMBERS(QSettingValueObserver)
VORQ_DEFAULT_VALUE_MEMBERS(QDremUpgradeObserver)

// The layout records keep their constructors inline and export only the assignments.
#define VORQ_DEFAULT_ASSIGNMENTS(T)                   \
    T& T::operator=(const T&) = default;              \
    T& T::operator=(T&&) noexcept = default;

VORQ_DEFAULT_ASSIGNMENTS(QReceptionWindowLayout)
VORQ_DEFAULT_ASSIGNMENTS(QReceptionChatLayout)
VORQ_DEFAULT_ASSIGNMENTS(QWindowLayout)
VORQ_DEFAULT_ASSIGNMENTS(QWindowSize)

QWindowSize::QWindowSize() = default;

// Replaces all four proportions together: a pane left at 0 in the argument becomes 0 here too, so
// start from the current layout to change one.
void QWindowSize::SetReceptionWindowLayout(const QReceptionWindowLayout& layout)
{
    receptionWindowLayout = layout;
}

void QWindowSize::SetReceptionChatLayout(const QReceptionChatLayout& layout)
{
    receptionChatLayout = layout;
}
