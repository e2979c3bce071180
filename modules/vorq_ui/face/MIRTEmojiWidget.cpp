/*
 * Gives the shared emoji grid its fixed cell sizes and six columns, and takes the pictures from
 * the skin manager's default face folder.
 */
#include "MIRTEmojiWidget.h"

#include "vorq_ui_base/GlobalSkinManager.h"

namespace vorq {

MIRTEmojiWidget::MIRTEmojiWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle)
    : EmojiGridWidget(parent, emojiType, groupId, handle,
                      {QSize(64, 64), QSize(52, 52), QPoint(16, 16), QSize(6, 6), 6, 255})
{
}

QString MIRTEmojiWidget::pictureFolder() const
{
    return GlobalSkinManager::Instance()->defaultFaceResPath();
}

} // namespace vorq
