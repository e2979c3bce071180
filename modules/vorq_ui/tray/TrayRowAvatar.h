#pragma once

#include <QString>

#include <functional>
#include <memory>

class QRect;

namespace vorq {

class CustomPainter;
struct AvatarImageObserver;

// The round avatar of a tray row with its unread count, and the observer that tells the
// row once the picture is read.
class TrayRowAvatar
{
public:
    // Draws the avatar in head (row coordinates) and the count on its corner when there is
    // one; the observer is made on first use with onRead.
    static void draw(CustomPainter& draw, std::unique_ptr<AvatarImageObserver>& observer,
                     const std::function<void(const QString&)>& onRead, const QRect& head, const QString& app,
                     const QString& path, bool gray, bool dark, int unreadCount);
};

} // namespace vorq
