#pragma once

#include "EmojiGridWidget.h"

namespace vorq {

// The built-in classic group: 11 columns of small faces, their face texts as tooltips.
class VORQ_UI_EXPORT ClassicEmojiWidget : public EmojiGridWidget
{
    Q_OBJECT
public:
    ClassicEmojiWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle);

    void showEmojis(const QVector<QEmoji*>& emojis) override;

protected:
    QString pictureFolder() const override;
    QString tooltipOf(const QEmoji& emoji) const override;
};

} // namespace vorq
