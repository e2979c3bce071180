/*
 * Draws a row's avatar at the size of its head rectangle, fetched through RowAvatar with the
 * caller's observer and callback, and the unread count over it.
 */
#include "TrayRowAvatar.h"

#include "vorq_ui/utils/RowAvatar.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"

namespace vorq {

void TrayRowAvatar::draw(CustomPainter& draw, std::unique_ptr<AvatarImageObserver>& observer,
                         const std::function<void(const QString&)>& onRead, const QRect& head, const QString& app,
                         const QString& path, bool gray, bool dark, int unreadCount)
{
    QPixmap picture = RowAvatar::pixmap(observer, onRead, {app, path, gray, dark, head.size()});
    // The painter's calls take rectangles within the row and move them onto it.
    QRect headArea = head;
    draw.drawHeadImage(headArea, picture, QString());
    // Uses the original head, not the copy handed to drawHeadImage; a count of zero or less draws
    // nothing.
    if (unreadCount > 0)
        draw.drawUnreadCount(head, DpiTool::scaleDefault(14), DpiTool::scaleDefault(14), unreadCount);
}

} // namespace vorq
