#pragma once

#include "EmojiBaseWidget.h"

#include <QSize>

namespace vorq {

// The mascot group's page: 6 columns of large built-in pictures.
class VORQ_UI_EXPORT MIRTEmojiWidget : public EmojiBaseWidget
{
    Q_OBJECT
public:
    MIRTEmojiWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle);

    void showEmojis(const QVector<QEmoji*>& emojis) override;
    void adjustForDpi() override;

private:
    QSize m_cellSize;
    QSize m_itemSize;
};

} // namespace vorq
