#include "EmojiBaseWidget.h"

#include "EmojiItem.h"

namespace vorq {

EmojiBaseWidget::EmojiBaseWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle)
    : QWidget(parent)
    , m_emojiType(emojiType)
    , m_groupId(groupId)
    , m_handle(handle)
{
}

void EmojiBaseWidget::setEditMode(bool)
{
}

void EmojiBaseWidget::setPreviewMode(int)
{
}

bool EmojiBaseWidget::inNestedLoop() const
{
    return false;
}

EmojiItem* EmojiBaseWidget::createEmojiItem(QWidget* parent, int emojiType, const QString& path, const QString& code,
                                            const QString& tooltip, const QSize& size, int inset)
{
    auto* item = new EmojiItem(parent, emojiType, path, code, size, inset);
    item->setToolTip(tooltip);
    return item;
}

} // namespace vorq
