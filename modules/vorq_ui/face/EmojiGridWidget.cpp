/*
 * Fills a fixed grid page from measures given at construction, while subclasses supply the picture
 * folder and tooltips through virtual methods.
 */
#include "EmojiGridWidget.h"

#include "EmojiItem.h"

#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui_base/DpiTool.h"

namespace vorq {

EmojiGridWidget::EmojiGridWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle, const Grid& grid)
    : EmojiBaseWidget(parent, emojiType, groupId, handle)
    , m_grid(grid)
{
    // Must run before showEmojis, which takes its cell and item sizes from here.
    adjustForDpi();
}

void EmojiGridWidget::adjustForDpi()
{
    m_cellSize = DpiTool::scaleDefault(m_grid.cell);
    m_itemSize = DpiTool::scaleDefault(m_grid.item);
}

QString EmojiGridWidget::tooltipOf(const QEmoji&) const
{
    return QString();
}

void EmojiGridWidget::showEmojis(const QVector<QEmoji*>& emojis)
{
    // Calls a pure virtual method, so showEmojis can't be called from this class's constructor.
    const QString folder = pictureFolder();
    QList<EmojiItem*> items;
    for (const QEmoji* emoji : emojis) {
        // An emoji without a file name gets an empty path; joining would give the bare folder.
        const QString path = emoji->localName.isEmpty() ? QString() : folder + QLatin1Char('/') + emoji->localName;
        EmojiItem* item
            = createEmojiItem(this, emoji->emojiType, path, emoji->emojiCode, tooltipOf(*emoji), m_itemSize, 2);
        connect(item, &EmojiItem::sigLeftCicked, this, &EmojiGridWidget::itemLeftClicked);
        items.append(item);
    }
    // Columns are a cell plus a gap apart, though the picture item may be smaller than its cell.
    const QSize step = DpiTool::scaleDefault(m_grid.gap) + m_cellSize;
    const int y = placeInRows(items, DpiTool::scaleDefault(m_grid.origin), step, m_grid.columns);
    // The height leaves room for one cell below y, even when the last row is full and y already
    // points past it.
    setFixedHeight(std::max(DpiTool::scaleDefault(m_grid.minimumHeight), y + m_cellSize.height()));
}

} // namespace vorq
