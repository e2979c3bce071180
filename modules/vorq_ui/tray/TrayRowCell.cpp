#include "TrayRowCell.h"

#include "vorq_ui/utils/RowAvatar.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"

namespace vorq {

TrayRowCell::TrayRowCell() = default;

TrayRowCell::~TrayRowCell() = default;

void TrayRowCell::drawAvatar(CustomPainter& draw, const QRect& head, const QString& app, bool gray, bool dark,
                             int unreadCount)
{
    // Owned by the cell, and out of the cache once destroyed: no late call.
    const auto repaint = [this](const QString& path) {
        if (boundNode && path == m_avatarPath)
            emit currentChanged();
    };
    QPixmap picture = RowAvatar::pixmap(m_avatarObserver, repaint, {app, m_avatarPath, gray, dark, head.size()});
    // The painter's calls take rectangles within the row and move them onto it.
    QRect headArea = head;
    draw.drawHeadImage(headArea, picture, QString());
    if (unreadCount > 0)
        draw.drawUnreadCount(head, DpiTool::scaleDefault(14), DpiTool::scaleDefault(14), unreadCount);
}

void TrayRowCell::dropAvatar()
{
    RowAvatar::drop(m_avatarObserver);
}

} // namespace vorq
