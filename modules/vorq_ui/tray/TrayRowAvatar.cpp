#include "TrayRowAvatar.h"

#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"

namespace vorq {

void TrayRowAvatar::draw(CustomPainter& draw, std::unique_ptr<AvatarImageObserver>& observer,
                         const std::function<void(const QString&)>& onRead, const QRect& head, const QString& app,
                         const QString& path, bool gray, bool dark, int unreadCount)
{
    if (!observer) {
        observer = std::make_unique<AvatarImageObserver>();
        observer->callback = onRead;
    }
    observer->setParam(app, path, gray, dark, head.width(), head.height());
    QPixmap picture = AvatarImageCache::shareCache()->roundPixmap(observer.get());
    // The painter's calls take rectangles within the row and move them onto it.
    QRect headArea = head;
    draw.drawHeadImage(headArea, picture, QString());
    if (unreadCount > 0)
        draw.drawUnreadCount(head, DpiTool::scaleDefault(14), DpiTool::scaleDefault(14), unreadCount);
}

void TrayRowAvatar::drop(std::unique_ptr<AvatarImageObserver>& observer)
{
    if (!observer)
        return;
    AvatarImageCache::shareCache()->removeObserver(observer.get());
    observer.reset();
}

} // namespace vorq
