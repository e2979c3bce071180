/*
 * Gives list popups their common window flags, width and settings button, and builds the list
 * widget inside them.
 */
#include "ReminderPopup.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PopupWidget.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_base/tree/TreeWidget.h"

namespace vorq {

void frameReminderPopup(PopupWindow* popup)
{
    // Without the X11 window manager nobody else places the window, so its owner must, as
    // MergeReminderDialog::movePosDisplay does.
    popup->setWindowFlags(popup->windowFlags() | Qt::Window | Qt::X11BypassWindowManagerHint
                          | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    popup->setWindowModality(Qt::NonModal);
    popup->setFocusPolicy(Qt::ClickFocus);
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    popup->setFunctionBtnShow(true, QStringLiteral("SettingBtn"));
    popup->setFixedWidth(DpiTool::scaleDefault(420));
}

TreeWidget* reminderList(ITreeDelegate* delegate, QWidget* popup)
{
    // Makes the popup the delegate's owner, which deletes it with its other children.
    delegate->setParent(popup);
    auto* tree = new TreeWidget(delegate, popup);
    // Rows of the full height: a frame would take their last pixels and scroll them.
    tree->setFrameShape(QFrame::NoFrame);
    return tree;
}

} // namespace vorq
