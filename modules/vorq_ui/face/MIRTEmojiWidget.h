#pragma once

#include "EmojiGridWidget.h"

namespace vorq {

// The mascot group's page: 6 columns of large built-in pictures.
class VORQ_UI_EXPORT MIRTEmojiWidget : public EmojiGridWidget
{
    Q_OBJECT
public:
    MIRTEmojiWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle);

protected:
    QString pictureFolder() const override;
};

} // namespace vorq
