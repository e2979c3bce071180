#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>

class QWidget;

namespace testsupport {

// The popups and menus of a shown window as the keyboard opens them, with the pointer parked
// in the screen's corner farthest from the window: each of `stops` (the Tab stops the sweep
// walked) is given the keyboard and the Menu key pressed, and Space too on a stop a reader
// hears has a popup (a menu button). What comes up must lie at its control, where
// vorq::Menu::openingPoint puts a popup a key opened; a menu is followed into its entries by
// the arrows: a submenu Right opens must lie at its entry, and an entry that is a widget of
// buttons must take the keyboard when the arrows reach it. Each popup is closed after.
// One line a fault, "name: Class#objectName what", as keyboardFaults' lines are.
QStringList popupFaults(QWidget* window, const QString& name, const QList<QPointer<QWidget>>& stops);

} // namespace testsupport
