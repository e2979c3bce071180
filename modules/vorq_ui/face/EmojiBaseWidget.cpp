/*
 * Holds what the emoji pages share: making cells, laying them out in rows and passing on clicks
 * and keyboard focus. A subclass's showEmojis calls createEmojiItem per emoji, connects the cell's
 * signals and then hands the list to placeInRows.
 */
#include "EmojiBaseWidget.h"

#include "EmojiItem.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/UiUtils.h"

#include <QFocusEvent>

namespace vorq {

EmojiBaseWidget::EmojiBaseWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle)
    : QWidget(parent)
    , m_emojiType(emojiType)
    , m_groupId(groupId)
    , m_handle(handle)
    , m_cells(new CardGroup(this))
{
    Accessibility::nameTranslated(this, staticMetaObject.className(), QT_TR_NOOP("Emoji"));
}

// Does nothing by default, so pages without editing can ignore the call.
void EmojiBaseWidget::setEditMode(bool)
{
}

void EmojiBaseWidget::setPreviewMode(int)
{
}

void EmojiBaseWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Without a current cell, as on an empty page, the focus stays on the page itself.
    if (m_cells->current())
        m_cells->focusCurrent(event->reason());
}

void EmojiBaseWidget::itemLeftClicked(int, const QString& path, const QString& code)
{
    // Reports the page's own emoji type and ignores the one the cell sent.
    emit sigClickedEmojiName(m_emojiType, path, code);
}

int EmojiBaseWidget::placeInRows(const QList<EmojiItem*>& items, const QPoint& origin, const QSize& step, int columns)
{
    int x = origin.x();
    int y = origin.y();
    for (int n = 1; n <= items.size(); ++n) {
        items[n - 1]->move(x, y);
        // Needed because a child created under an already visible parent stays hidden until shown.
        items[n - 1]->show();
        // With 6 columns, origin (10, 10) and a step of 70, cell 6 sits at x = 360 and cell 7 at
        // (10, 80).
        if (n % columns != 0) {
            x += step.width();
        } else {
            x = origin.x();
            y += step.height();
        }
    }
    return y;
}

EmojiItem* EmojiBaseWidget::createEmojiItem(QWidget* parent, int emojiType, const QString& path, const QString& code,
                                            const QString& tooltip, const QSize& size, int inset)
{
    auto* item = new EmojiItem(parent, emojiType, path, code, size, inset);
    item->setToolTip(UiUtils::plainToolTip(tooltip));
    // Cells join the card group in creation order.
    m_cells->add(item);
    return item;
}

} // namespace vorq
