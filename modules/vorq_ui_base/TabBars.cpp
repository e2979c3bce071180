/*
 * Lays draggable tab items out in a row or a column and reorders them during a drag. A dragged
 * item signals each move; the bar's slot shifts it with the pointer, then sortItems compares its
 * new place with the others and moves its entry in m_items. The order of that list is the layout
 * order: resizeItems shares out the room, and resetItems then puts the items into their slots,
 * passing over the pressed one until its release.
 */
#include "TabBars.h"

#include "DpiTool.h"
#include "TabData.h"
#include "UiUtils.h"
#include "inner/TabLayout.h"

#include <QMouseEvent>

#include <algorithm>

namespace vorq {

namespace {

int pressedIndex(const QList<QPointer<TabItem>>& items)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items[i] && items[i]->isPressed())
            return i;
    }
    return -1;
}

} // namespace

void TabItem::mousePressEvent(QMouseEvent* event)
{
    ClickableCard::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = event->pos();
    }
}

void TabItem::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !m_checked) {
        ClickableCard::mouseMoveEvent(event);
        return;
    }
    event->accept();
    // Both points are in the item's own coordinates and the bar moves the item after each signal,
    // so this is the distance still to go, not the whole drag. Pressed at 10 with the pointer now
    // at 25, it is 15; once the item has followed, the pointer is at 10 again.
    m_moveOffset = event->pos() - m_pressPos;
    emit sigItemMove();
}

void TabItem::mouseReleaseEvent(QMouseEvent* event)
{
    ClickableCard::mouseReleaseEvent(event);
    // Cleared before the signal, because the bar's resetItems skips a pressed item and would leave
    // the dropped one where it was let go.
    m_pressed = false;
    emit sigItemRelease();
}

HTabBar::HTabBar(QWidget* parent)
    : QFrame(parent)
{
}

int HTabBar::addTab(TabItem* item)
{
    if (!item)
        return m_items.size();
    if (item->parentWidget() != this)
        item->setParent(this);
    connect(item, &TabItem::sigItemRelease, this, &HTabBar::slotItemRelease);
    connect(item, &TabItem::sigItemMove, this, &HTabBar::slotItemMove);
    // Tab reaches it where the bar is, after the tab before it, not at the window's end
    // where a widget made late is put.
    TabItem* before = nullptr;
    for (const QPointer<TabItem>& made : qAsConst(m_items))
        if (made)
            before = made;
    UiUtils::setTabOrderAfter(before ? static_cast<QWidget*>(before) : this, {item});
    m_items.append(item);
    resizeItems();
    return m_items.size();
}

TabItem* HTabBar::tabItem(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].data() : nullptr;
}

void HTabBar::deleteAllItems()
{
    // The list is emptied at once, but the items live on until the event loop deletes them, so an
    // item's own signal may lead here.
    for (const QPointer<TabItem>& item : qAsConst(m_items)) {
        if (item)
            item->deleteLater();
    }
    m_items.clear();
}

int HTabBar::computeItemWidth(int availableWidth)
{
    const TabShare share = shareLength(availableWidth, fixedTabTotalWidth(), m_items.size(), minItemWidth(),
                                       maxItemWidth(), itemSpacing());
    m_itemWidth = share.length;
    m_extra = share.extra;
    return share.fit;
}

void HTabBar::resizeItems()
{
    if (m_items.isEmpty())
        return;
    const int fit = computeItemWidth(width());
    for (int i = 0; i < m_items.size(); ++i) {
        TabItem* const item = m_items[i];
        if (!item)
            continue;
        item->setFixedSize(m_itemWidth, itemHeight());
        // With m_firstShownIndex 0 and a fit of 5, the last two of seven items are hidden.
        // resetItems reads this state, so it runs afterwards.
        item->setVisible(i >= m_firstShownIndex && i < m_firstShownIndex + fit);
    }
    resetItems();
}

void HTabBar::resetItems()
{
    for (int i = 0; i < m_items.size(); ++i) {
        TabItem* const item = m_items[i];
        // isHidden reports an explicit hide, so items are placed even while the bar itself is not
        // on screen yet.
        if (!item || item->isPressed() || item->isHidden())
            continue;
        // With width 164, spacing 2 and left margin 4, the item two places after the first shown
        // one lies at 2 * 166 + 4 = 336.
        item->move((i - m_firstShownIndex) * (itemSpacing() + m_itemWidth) + tabMarginLeft(), tabMarginTop());
    }
}

void HTabBar::sortItems()
{
    const int d = pressedIndex(m_items);
    if (d < 0)
        return;
    TabItem* const dragged = m_items[d];
    const int t = tabDropIndex(
        0, d, m_items.size(), dragged->x(), dragged->x() + dragged->width(), true,
        [this](int i) { return std::pair{m_items[i]->x(), m_items[i]->width()}; },
        [this](int i) { return !m_items[i] || m_items[i]->isHidden(); });
    if (t == d)
        return;
    m_items.move(d, t);
    // Visibility goes by list position, so it is set again after a move; the dragged item is still
    // pressed and stays under the pointer.
    resizeItems();
}

int HTabBar::itemsRightX() const
{
    for (int i = m_items.size() - 1; i >= 0; --i) {
        // The edge is the last pixel inside the item: x 4 and width 164 give 167.
        if (m_items[i] && !m_items[i]->isHidden())
            return m_items[i]->x() + m_items[i]->width() - 1;
    }
    return 0;
}

int HTabBar::fixedTabTotalWidth()
{
    return tabMarginLeft() + tabMarginRight() + fixedWidgetWidth();
}

void HTabBar::slotItemMove()
{
    auto* const item = qobject_cast<TabItem*>(sender());
    if (!item)
        return;
    item->raise();
    // A bar 500 wide with an item of 164 allows 0 to 336. The inner max covers a bar narrower than
    // its item, as std::clamp needs an upper bound not below the lower.
    const int x = std::clamp(item->x() + item->getMovePosOffset().x(), 0, std::max(0, width() - item->width()));
    item->move(x, item->y());
    sortItems();
}

void HTabBar::slotItemRelease()
{
    resetItems();
}

int HTabBar::itemHeight() const
{
    // Scaled afresh at each call, so after a change of scale the items keep their old geometry
    // until the next layout.
    return DpiTool::scaleDefault(m_rawHeight);
}

int HTabBar::itemSpacing() const
{
    return DpiTool::scaleDefault(m_rawSpacing);
}

int HTabBar::maxItemWidth() const
{
    return DpiTool::scaleDefault(m_rawMaxWidth);
}

int HTabBar::minItemWidth() const
{
    return DpiTool::scaleDefault(m_rawMinWidth);
}

int HTabBar::tabMarginLeft() const
{
    return DpiTool::scaleDefault(m_rawMarginLeft);
}

int HTabBar::tabMarginRight() const
{
    return DpiTool::scaleDefault(m_rawMarginRight);
}

int HTabBar::tabMarginTop() const
{
    return DpiTool::scaleDefault(m_rawMarginTop);
}

int HTabBar::fixedWidgetWidth() const
{
    return DpiTool::scaleDefault(m_rawFixedWidgetWidth);
}

VTabBar::VTabBar(QWidget* parent)
    : QFrame(parent)
{
}

int VTabBar::addTab(TabData* data)
{
    TabItem* const item = data ? createItem(data) : nullptr;
    if (!item)
        return m_items.size();
    if (item->parentWidget() != this)
        item->setParent(this);
    connect(item, &TabItem::sigItemMove, this, &VTabBar::slotItemMove);
    connect(item, &TabItem::sigItemRelease, this, &VTabBar::slotItemRelease);
    item->lower();
    // As on the horizontal bar: where the bar is, after the tab before it.
    TabItem* before = nullptr;
    for (const QPointer<TabItem>& made : qAsConst(m_items))
        if (made)
            before = made;
    UiUtils::setTabOrderAfter(before ? static_cast<QWidget*>(before) : this, {item});
    m_items.append(item);
    resizeItems();
    return m_items.size();
}

void VTabBar::computeItemHeight(int availableHeight)
{
    // Unlike the row, the column ignores how many items fit: it hides none, however many there
    // are.
    const TabShare share = shareLength(availableHeight, fixedTabTotalHeight(), m_items.size(), minItemHeight(),
                                       maxItemHeight(), itemSpacing());
    m_itemHeight = share.length;
    m_extra = share.extra;
}

void VTabBar::resizeItems()
{
    if (m_items.isEmpty())
        return;
    computeItemHeight(height());
    for (const QPointer<TabItem>& item : qAsConst(m_items)) {
        if (item)
            item->setFixedSize(itemWidth(), m_itemHeight);
    }
    resetItems();
}

void VTabBar::resetItems()
{
    for (int i = 0; i < m_items.size(); ++i) {
        TabItem* const item = m_items[i];
        // There is no top margin: at height 50 and spacing 2, the item at index 3 starts at 156.
        if (item && !item->isPressed())
            item->move(itemMarginLeft(), i * (itemSpacing() + m_itemHeight));
    }
}

void VTabBar::sortItems()
{
    const int d = pressedIndex(m_items);
    if (d < 0)
        return;
    TabItem* const dragged = m_items[d];
    const int t = tabDropIndex(
        0, d, m_items.size(), dragged->y(), dragged->y() + dragged->height(), true,
        [this](int i) {
            // A deleted item yields a length of -1 instead of being dereferenced.
            return m_items[i] ? std::pair{m_items[i]->y(), m_items[i]->height()} : std::pair{0, -1};
        },
        [](int) { return false; });
    if (t == d)
        return;
    m_items.move(d, t);
    // A new order changes no height, so placing the items again is enough.
    resetItems();
}

void VTabBar::slotItemMove()
{
    auto* const item = qobject_cast<TabItem*>(sender());
    if (!item)
        return;
    item->raise();
    const int y = std::clamp(item->y() + item->getMovePosOffset().y(), 0, std::max(0, height() - item->height()));
    item->move(item->x(), y);
    sortItems();
}

void VTabBar::slotItemRelease()
{
    resetItems();
}

int VTabBar::maxItemHeight() const
{
    return DpiTool::scaleDefault(m_rawMaxHeight);
}

int VTabBar::minItemHeight() const
{
    return DpiTool::scaleDefault(m_rawMinHeight);
}

int VTabBar::itemWidth() const
{
    return DpiTool::scaleDefault(m_rawWidth);
}

int VTabBar::itemSpacing() const
{
    return DpiTool::scaleDefault(m_rawSpacing);
}

int VTabBar::itemMarginLeft() const
{
    return DpiTool::scaleDefault(m_rawMarginLeft);
}

} // namespace vorq
