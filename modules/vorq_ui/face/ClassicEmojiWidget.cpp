/*
 * Supplies the grid base with the classic group's measures, picture folder and face texts, and
 * logs around the filling of the page.
 */
#include "ClassicEmojiWidget.h"

#include "vorq_ui/ResMgrService.h"

#include "vorq_base/Logger.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui_base/UiUtils.h"

namespace vorq {

// At a scale of 1 the step is 40 by 36, so 88 faces fill 8 rows: 16 + 8 * 36 + 32 gives a height
// of 336.
ClassicEmojiWidget::ClassicEmojiWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle)
    : EmojiGridWidget(parent, emojiType, groupId, handle,
                      {QSize(32, 32), QSize(28, 28), QPoint(12, 16), QSize(8, 4), 11, 255})
{
}

void ClassicEmojiWidget::showEmojis(const QVector<QEmoji*>& emojis)
{
    LOG_INFO("vorq::ClassicEmojiWidget::showEmojis enter");
    EmojiGridWidget::showEmojis(emojis);
    LOG_INFO("vorq::ClassicEmojiWidget::showEmojis leave");
}

QString ClassicEmojiWidget::pictureFolder() const
{
    return UiUtils::emojiDirPath();
}

QString ClassicEmojiWidget::tooltipOf(const QEmoji& emoji) const
{
    return ResMgrService::Instance()->getFaceText(emoji.emojiCode);
}

} // namespace vorq
