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
    int x = DpiTool::scaleDefault(kMirtMargin);
    int y = DpiTool::scaleDefault(kMirtMargin);
    for (int i = 0; i < emojis.size(); ++i) {
        const QEmoji* emoji = emojis[i];
        EmojiItem* item = createEmojiItem(this, emoji->emojiType, prefix.arg(emoji->localName), emoji->emojiCode,
                                          QString(), m_itemSize, 2);
        connect(item, &EmojiItem::sigLeftCicked, this, &MIRTEmojiWidget::itemLeftClicked);
        item->show();
        item->move(x, y);
        if ((i + 1) % kMirtColumns != 0) {
            x += m_cellSize.width() + DpiTool::scaleDefault(kMirtGap);
        } else {
            x = DpiTool::scaleDefault(kMirtMargin);
            y += m_cellSize.height() + DpiTool::scaleDefault(kMirtGap);
        }
    }
    setFixedHeight(std::max(DpiTool::scaleDefault(kMirtMinimumHeight), y + m_cellSize.height()));
}

void MIRTEmojiWidget::itemLeftClicked(int, const QString& path, const QString& code)
{
    emit sigClickedEmojiName(m_emojiType, path, code);
}

} // namespace vorq
