#pragma once

#include "vorq_ui_export.h"

#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace vorq {

struct AvatarImageObserver;

// The round avatar a list row paints, through the row's own observer of the shared cache.
class VORQ_UI_EXPORT RowAvatar
{
public:
    struct Face
    {
        QString app;
        QString path;
        bool gray = false;
        bool black = false;
        QSize size; // as the row's rectangle has it
    };

    // Makes the observer on first use with onReady, which hears of the path once it is
    // read; a change of face re-registers it, since a waiting read of the former picture
    // would report under the old path.
    static QPixmap pixmap(std::unique_ptr<AvatarImageObserver>& observer,
                          const std::function<void(const QString&)>& onReady, const Face& face);
    // Takes the observer out of the cache, so that no read reports late, and frees it.
    static void drop(std::unique_ptr<AvatarImageObserver>& observer);
};

} // namespace vorq
