#include "RowAvatar.h"

#include "vorq_ui_base/AvatarImageCache.h"

namespace vorq {

QPixmap RowAvatar::pixmap(std::unique_ptr<AvatarImageObserver>& observer,
                          const std::function<void(const QString&)>& onReady, const Face& face)
{
    if (!observer) {
        observer = std::make_unique<AvatarImageObserver>();
        observer->callback = onReady;
    }
    if (observer->appId != face.app || observer->avatarPath != face.path || observer->gray != face.gray
        || observer->black != face.black || observer->width != face.size.width()
        || observer->height != face.size.height()) {
        AvatarImageCache::shareCache()->removeObserver(observer.get());
        observer->setParam(face.app, face.path, face.gray, face.black, face.size.width(), face.size.height());
    }
    return AvatarImageCache::shareCache()->roundPixmap(observer.get());
}

void RowAvatar::drop(std::unique_ptr<AvatarImageObserver>& observer)
{
    if (!observer)
        return;
    AvatarImageCache::shareCache()->removeObserver(observer.get());
    observer.reset();
}

} // namespace vorq
