#pragma once

class QWidget;

namespace vorq {

class ITreeDelegate;
class PopupWindow;
class TreeWidget;

// The frame of the tray's list popups: a window of its own above the others that takes
// no focus from the agent's work, the settings button in its title, 420 wide.
void frameReminderPopup(PopupWindow* popup);
// The popup's list of rows, the delegate given to the popup.
TreeWidget* reminderList(ITreeDelegate* delegate, QWidget* popup);

} // namespace vorq
