#pragma once

#include "EmojiBaseWidget.h"

#include <QSize>

namespace vorq {

// The built-in classic group: 11 columns of small faces, their face texts as tooltips.
class VORQ_UI_EXPORT ClassicEmojiWidget : public EmojiBaseWidget
{
    Q_OBJECT
public:
    ClassicEmojiWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle);

    void showEmojis(const QVector<QEmoji*>& emojis) override;
    void adjustForDpi() override;

private:
    QSize m_cellSize;
    QSize m_itemSize;
};

} // namespace vorq
