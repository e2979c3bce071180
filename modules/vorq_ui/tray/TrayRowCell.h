#pragma once

#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QString>

#include <memory>

class QRect;

namespace vorq {

class CustomPainter;
struct AvatarImageObserver;

// A row of the tray's lists, with the round avatar of the face it shows and the row's own
// observer of the picture cache.
class VORQ_UI_EXPORT TrayRowCell : public ITreeCell
{
public:
    TrayRowCell();
    ~TrayRowCell() override;

protected:
    // Draws the avatar at m_avatarPath in head (row coordinates) and the count on its
    // corner when there is one; once the picture is read the row repaints, if it still
    // shows it.
    void drawAvatar(CustomPainter& draw, const QRect& head, const QString& app, bool gray, bool dark,
                    int unreadCount);
    // Takes the observer out of the cache, so that no read reports late.
    void dropAvatar();

    QString m_avatarPath;

private:
    std::unique_ptr<AvatarImageObserver> m_avatarObserver;
};

} // namespace vorq
