#include "ClassicEmojiWidget.h"

#include "EmojiHandle.h"
#include "EmojiItem.h"
#include "vorq_ui/ResMgrService.h"

#include "vorq_base/Logger.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"

namespace vorq {

namespace {

const QSize kClassicCell(32, 32);
const QSize kClassicItem(28, 28);
const int kClassicColumns = 11;
const int kClassicLeft = 12;
const int kClassicTop = 16;
const int kClassicGapX = 8;
const int kClassicGapY = 4;
const int kClassicMinimumHeight = 255;

} // namespace

ClassicEmojiWidget::ClassicEmojiWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle)
    : EmojiBaseWidget(parent, emojiType, groupId, handle)
{
    adjustForDpi();
}

void ClassicEmojiWidget::adjustForDpi()
{
    m_cellSize = DpiTool::scaleDefault(kClassicCell);
    m_itemSize = DpiTool::scaleDefault(kClassicItem);
}

void ClassicEmojiWidget::showEmojis(const QVector<QEmoji*>& emojis)
{
    LOG_INFO("vorq::ClassicEmojiWidget::showEmojis enter");
    const QString folder = UiUtils::emojiDirPath();
    QList<EmojiItem*> items;
    for (const QEmoji* emoji : emojis) {
        const QString tooltip = ResMgrService::Instance()->getFaceText(emoji->emojiCode);
        const QString path = emoji->localName.isEmpty() ? QString() : folder + QLatin1Char('/') + emoji->localName;
        EmojiItem* item = createEmojiItem(this, emoji->emojiType, path, emoji->emojiCode, tooltip, m_itemSize, 2);
        connect(item, &EmojiItem::sigLeftCicked, this, &ClassicEmojiWidget::itemLeftClicked);
        items.append(item);
    }
    const QSize step(DpiTool::scaleDefault(kClassicGapX) + m_cellSize.width(),
                     DpiTool::scaleDefault(kClassicGapY) + m_cellSize.height());
    const int y = placeInRows(items, DpiTool::scaleDefault(QPoint(kClassicLeft, kClassicTop)), step, kClassicColumns);
    setFixedHeight(std::max(DpiTool::scaleDefault(kClassicMinimumHeight), y + m_cellSize.height()));
    LOG_INFO("vorq::ClassicEmojiWidget::showEmojis leave");
}

} // namespace vorq
