/*
 * Takes the cursor's screen, limits the wanted position by the size of the popup's frame, and
 * moves the popup once.
 */
#include "PopupPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vorq {

void placePopupAtCursor(QWidget* popup)
{
    const QPoint cursor = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(cursor);
    // screenAt finds nothing when the cursor lies on no screen; the primary one stands in.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QPoint target(cursor.x() - 10, cursor.y() - 40);
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = popup->frameGeometry().size();
        // QRect::right() is the last pixel inside, hence the + 1: in an area from 0 to 1919 a
        // popup 200 wide stops at x 1720. The outer max keeps the left edge visible when the popup
        // is wider than the area.
        target.setX(std::max(area.left(), std::min(target.x(), area.right() + 1 - size.width())));
        target.setY(std::max(area.top(), std::min(target.y(), area.bottom() + 1 - size.height())));
    }
    popup->move(target);
}

} // namespace vorq
