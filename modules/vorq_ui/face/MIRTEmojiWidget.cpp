#include "MIRTEmojiWidget.h"

#include "EmojiItem.h"

#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GlobalSkinManager.h"

namespace vorq {

namespace {

const QSize kMirtCell(64, 64);
const QSize kMirtItem(52, 52);
const int kMirtColumns = 6;
const int kMirtMargin = 16;
const int kMirtGap = 6;
const int kMirtMinimumHeight = 255;

} // namespace

MIRTEmojiWidget::MIRTEmojiWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle)
    : EmojiBaseWidget(parent, emojiType, groupId, handle)
{
    adjustForDpi();
}

void MIRTEmojiWidget::adjustForDpi()
{
    m_cellSize = DpiTool::scaleDefault(kMirtCell);
    m_itemSize = DpiTool::scaleDefault(kMirtItem);
}

void MIRTEmojiWidget::showEmojis(const QVector<QEmoji*>& emojis)
{
    const QString prefix = GlobalSkinManager::Instance()->defaultFaceResPath() + QStringLiteral("/%1");
    QList<EmojiItem*> items;
    for (const QEmoji* emoji : emojis) {
        EmojiItem* item = createEmojiItem(this, emoji->emojiType, prefix.arg(emoji->localName), emoji->emojiCode,
                                          QString(), m_itemSize, 2);
        connect(item, &EmojiItem::sigLeftCicked, this, &MIRTEmojiWidget::itemLeftClicked);
        items.append(item);
    }
    const int gap = DpiTool::scaleDefault(kMirtGap);
    const int margin = DpiTool::scaleDefault(kMirtMargin);
    const int y = placeInRows(items, QPoint(margin, margin), m_cellSize + QSize(gap, gap), kMirtColumns);
    setFixedHeight(std::max(DpiTool::scaleDefault(kMirtMinimumHeight), y + m_cellSize.height()));
}

} // namespace vorq
