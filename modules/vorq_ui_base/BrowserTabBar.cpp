/*
 * Lays out, selects, reorders and closes the tabs of a strip, with m_buttons holding them from
 * left to right; an index is a position in that list and changes as tabs come, go or are dragged.
 * Size changes run from ResizeButtons or ResizeLastButtons through SizeButtons, which sets widths,
 * to ResetButtons, which sets positions, and end in SetContentWidth, which places the new-tab
 * button. A click on a tab is turned from its record into an index and then selects the tab or is
 * passed to the owner as a signal. A drag runs from SlotButtonPressed through SlotButtonMove to
 * SlotButtonRelease, driven by the move proxy.
 */
#include "BrowserTabBar.h"

#include "DpiTool.h"
#include "Menu.h"
#include "NestedLoop.h"
#include "UiTimings.h"
#include "UiUtils.h"
#include "inner/BrowserTabButton.h"
#include "inner/TabLayout.h"

#include <QCursor>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace vorq {

namespace {

// Positions in the menu's action list, which must match the order in which InitMenu adds them. The
// separator counts as an action and takes position 4, so the recover action is at 5.
enum MenuPosition
{
    CloseCurrentAction = 0,
    CloseRightAction = 1,
    CloseOtherAction = 2,
    CloseLeftAction = 3,
    RecoverAction = 5
};

} // namespace

BrowserTabBar::BrowserTabBar(QWidget* parent)
    : QFrame(parent)
    , m_content(new QFrame(this))
    , m_newTabButton(new QPushButton(this))
    , m_moveProxy(new BrowserTabMoveProxy)
    , m_tabKeys(new CardGroup(this))
{
    // Queued connections can carry the type only once it is registered.
    qRegisterMetaType<TabDataPtr>("vorq::TabDataPtr");
    m_content->show();
    m_newTabButton->setObjectName(QStringLiteral("TabBarNewTabButton"));
    m_newTabButton->setToolTip(tr("New tab"));
    m_newTabButton->setCursor(Qt::PointingHandCursor);
    m_newTabButton->setAttribute(Qt::WA_StyledBackground);
    m_newTabButton->setFixedSize(DpiTool::scaleDefault(15), DpiTool::scaleDefault(15));
    m_newTabButton->show();
    connect(m_newTabButton, &QPushButton::clicked, this, &BrowserTabBar::SigAddNewTab);
    SetContentWidth();
    setFixedHeight(DpiTool::scaleDefault(1) + DpiTool::scaleDefault(40));
    ResizeButtons();
    connect(m_moveProxy, &BrowserTabMoveProxy::SigButtonMove, this, &BrowserTabBar::SlotButtonMove);
    connect(m_moveProxy, &BrowserTabMoveProxy::SigButtonRelease, this, &BrowserTabBar::SlotButtonRelease);
}

BrowserTabBar::~BrowserTabBar()
{
    // The proxy has no parent, so it is released here. deleteLater keeps it alive until the event
    // loop runs, and disconnecting first stops it from calling into a strip that is being
    // destroyed.
    m_moveProxy->disconnect(this);
    m_moveProxy->deleteLater();
}

BrowserTabButton* BrowserTabBar::makeButton(TabDataPtr data, const QString& iconPath, bool loading)
{
    auto* const button = new BrowserTabButton(data, iconPath, loading, this, m_content);
    m_tabKeys->add(button);
    connect(button, &BrowserTabButton::SigChangeClicked, this, &BrowserTabBar::SlotChangeClicked);
    connect(button, &BrowserTabButton::SigCloseClicked, this, &BrowserTabBar::SlotCloseClicked);
    connect(button, &BrowserTabButton::SigMenuClicked, this, &BrowserTabBar::SlotMenuClicked);
    connect(button, &BrowserTabButton::SigButtonPressed, this, &BrowserTabBar::SlotButtonPressed);
    // Neighbouring tabs overlap, so a new one goes beneath its siblings and does not cover the
    // edge of the current tab.
    button->lower();
    return button;
}

// A tab is made after its window was laid out, which Qt walks at the window's end (past
// the page below the strip): it comes after the tab before it, the first right after the
// strip, so before the new-tab button.
void BrowserTabBar::placeInTabOrder(int index)
{
    UiUtils::setTabOrderAfter(index > 0 ? static_cast<QWidget*>(m_buttons[index - 1]) : this, {m_buttons[index]});
}

int BrowserTabBar::addTab(TabDataPtr data, const QString& iconPath, bool loading, bool)
{
    // The lookups dereference each tab's record without a check, so a null record must not get
    // into the list.
    if (!data)
        return -1;
    m_buttons.append(makeButton(data, iconPath, loading));
    placeInTabOrder(m_buttons.size() - 1);
    ResizeButtons();
    return m_buttons.size() - 1;
}

int BrowserTabBar::insertTab(int index, TabDataPtr data, const QString& iconPath, bool loading, bool)
{
    if (!data)
        return -1;
    // With three tabs, index 9 becomes 3 (the end) and index -2 becomes 0.
    const int position = std::clamp(index, 0, int(m_buttons.size()));
    m_buttons.insert(position, makeButton(data, iconPath, loading));
    placeInTabOrder(position);
    // Keeps the same tab current: with tab 2 current, an insertion at 1 makes it 3. With no
    // current tab the index is -1, which is below every position, so it stays.
    if (m_currentIndex >= position)
        ++m_currentIndex;
    ResizeButtons();
    return position;
}

void BrowserTabBar::removeTab(int index)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    // The neighbour is selected while the closing tab is still in the list, so currentChanged
    // carries an index that counts it. Closing current tab 1 of three emits currentChanged(2); the
    // decrement after the removal then makes the current index 1 without a second signal. Closing
    // the only tab emits -1.
    if (index == m_currentIndex) {
        int next;
        if (GetCloseType() == CloseActiveLeft)
            next = index - 1;
        else
            next = index < m_buttons.size() - 1 ? index + 1 : index - 1;
        setCurrentIndex(std::max(next, -1));
    }
    BrowserTabButton* const button = m_buttons.takeAt(index);
    // deleteLater leaves the button alive for a while, so the QPointer would not become null in
    // time by itself.
    if (button == m_draggedButton)
        m_draggedButton = nullptr;
    button->hide();
    // The removal may run inside this button's own close signal, so the button must outlive the
    // call.
    button->deleteLater();
    if (index < m_currentIndex)
        --m_currentIndex;
    // While the close hold lasts, closing the last tab stretches the rest over the old content
    // width, which brings the new last tab's right end to where the closed one ended. Closing
    // another tab moves those after it left at unchanged widths.
    if (m_closeByButton) {
        if (m_closedLast)
            ResizeLastButtons();
        else
            ResetButtons();
    } else {
        ResizeButtons();
    }
}

void BrowserTabBar::setCurrentIndex(int index)
{
    // Selecting the tab that is already current does nothing and emits nothing.
    if (index >= m_buttons.size() || index == m_currentIndex)
        return;
    m_currentIndex = index < 0 ? -1 : index;
    // Each lower() puts a tab beneath those handled before it, so a tab covers the edge of its
    // right neighbour. The current tab is raised afterwards and covers both of its neighbours.
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setChecked(i == m_currentIndex);
        if (i != m_currentIndex)
            m_buttons[i]->lower();
    }
    if (m_currentIndex >= 0)
        m_buttons[m_currentIndex]->raise();
    emit currentChanged(m_currentIndex);
}

TabDataPtr BrowserTabBar::GetTabData(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index]->tabData() : TabDataPtr();
}

int BrowserTabBar::GetIndexByTabData(TabDataPtr data) const
{
    if (!data)
        return -1;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->tabData()->IsEqual(*data))
            return i;
    }
    return -1;
}

int BrowserTabBar::GetIndexByTabId(const QString& id) const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->tabData()->IsEqual(id))
            return i;
    }
    return -1;
}

int BrowserTabBar::GetIndexByName(const QString& name) const
{
    // Titles may repeat; the leftmost match wins.
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->tabData()->GetTitle() == name)
            return i;
    }
    return -1;
}

QStringList BrowserTabBar::GetAllTabTitles() const
{
    QStringList titles;
    for (BrowserTabButton* const button : m_buttons)
        titles.append(button->tabData()->GetTitle());
    return titles;
}

void BrowserTabBar::setTabText(int index, const QString& text)
{
    if (index < 0 || index >= m_buttons.size() || text.isEmpty())
        return;
    BrowserTabButton* const button = m_buttons[index];
    // The title is kept in the tab's record, which GetIndexByName and GetAllTabTitles read, so
    // they answer with the new text from here on.
    button->tabData()->SetTitle(text);
    button->setToolTip(UiUtils::plainToolTip(text));
    button->showTitle();
}

void BrowserTabBar::setTabIcon(int index, const QString& icon)
{
    if (index < 0 || index >= m_buttons.size() || icon.isEmpty())
        return;
    m_buttons[index]->setIconUrl(icon);
}

void BrowserTabBar::LoadStart(int index)
{
    if (index >= 0 && index < m_buttons.size())
        m_buttons[index]->loadStart();
}

void BrowserTabBar::LoadFinished(int index)
{
    if (index >= 0 && index < m_buttons.size())
        m_buttons[index]->loadFinished();
}

QString BrowserTabBar::CurrentIconUrl() const
{
    return m_currentIndex >= 0 && m_currentIndex < m_buttons.size() ? m_buttons[m_currentIndex]->iconUrl()
                                                                      : QString();
}

QString BrowserTabBar::CurrentIconLocalPath() const
{
    return m_currentIndex >= 0 && m_currentIndex < m_buttons.size() ? m_buttons[m_currentIndex]->iconPath()
                                                                      : QString();
}

QRect BrowserTabBar::tabRect(int index) const
{
    if (index < 0 || index >= m_buttons.size())
        return QRect();
    // A button's geometry is relative to m_content; the shift turns it into the strip's
    // coordinates.
    return m_buttons[index]->geometry().translated(m_content->pos());
}

void BrowserTabBar::HideNewTabButton()
{
    m_newTabAllowed = false;
    m_newTabButton->hide();
}

void BrowserTabBar::InitMenu()
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    // A second call replaces the menu instead of adding the actions twice.
    delete m_menu;
    m_menu = new Menu(14, this);
    m_menu->setObjectName(QStringLiteral("BrowserTabBarMenu"));
    const std::pair<QString, void (BrowserTabBar::*)()> actions[] = {
        {tr("Close tab"), &BrowserTabBar::SlotCloseCurTab},
        {tr("Close right tabs"), &BrowserTabBar::SlotCloseRightTab},
        {tr("Close other tabs"), &BrowserTabBar::SlotCloseOtherTab},
        {tr("Close left tabs"), &BrowserTabBar::SlotCloseLeftTab},
    };
    for (const auto& [text, slot] : actions)
        connect(m_menu->addAction(text), &QAction::triggered, this, slot);
    // This is a virtual call, so InitMenu has to run after a subclass is constructed for its
    // override to count. The answer is read once: a later change shows only after another
    // InitMenu.
    if (IsShowRecoveryItem()) {
        m_menu->addSeparator();
        connect(m_menu->addAction(tr("Recover recently closed tabs")), &QAction::triggered, this,
                &BrowserTabBar::SlotRecoverRecentlyTab);
    }
}

// These metrics are scaled at each call, so they follow a DPI change. The layout code scales the
// same numbers itself: a change made here alone does not alter the drawn tabs.
int BrowserTabBar::ButtonHeight() const
{
    return DpiTool::scaleDefault(40);
}

int BrowserTabBar::ButtonHomepageWidth() const
{
    return DpiTool::scaleDefault(110);
}

int BrowserTabBar::ButtonMarginRight() const
{
    return DpiTool::scaleDefault(8);
}

int BrowserTabBar::ButtonMarginTop() const
{
    return DpiTool::scaleDefault(1);
}

int BrowserTabBar::ButtonPadding() const
{
    return DpiTool::scaleDefault(6);
}

int BrowserTabBar::ButtonSpacing() const
{
    return DpiTool::scaleDefault(1);
}

int BrowserTabBar::MaxButtonWidth() const
{
    return DpiTool::scaleDefault(88);
}

int BrowserTabBar::MinButtonWidth() const
{
    return DpiTool::scaleDefault(60);
}

int BrowserTabBar::NoCloseButtonWidth() const
{
    return DpiTool::scaleDefault(88);
}

QString BrowserTabBar::GetPluginIconUrl(const QString&) const
{
    return QString();
}

bool BrowserTabBar::CheckCloseCurItem(int)
{
    return true;
}

bool BrowserTabBar::CheckCloseRightItem(int index)
{
    // The last tab has nothing to its right: of three tabs, index 2 gives false.
    return index < m_buttons.size() - 1;
}

bool BrowserTabBar::CheckCloseOtherItem(int)
{
    return m_buttons.size() > 1;
}

bool BrowserTabBar::CheckCloseLeftItem(int index)
{
    return index > 0;
}

void BrowserTabBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_newTabButton->setToolTip(tr("New tab"));
    QFrame::changeEvent(event);
}

void BrowserTabBar::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    // A leave event with the cursor still inside the strip keeps the hold. Otherwise the widths
    // are recomputed after a delay, even if the pointer has come back by then; the timer is tied
    // to this strip and does not fire once it is destroyed.
    if (m_closeByButton && !rect().contains(mapFromGlobal(QCursor::pos())))
        QTimer::singleShot(UiTimings::current().tabCloseHold, this, [this] { ResizeButtons(); });
}

void BrowserTabBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    ResizeButtons();
}

void BrowserTabBar::adjustForDpi()
{
    setFixedHeight(DpiTool::scaleDefault(1) + DpiTool::scaleDefault(40));
    m_newTabButton->setFixedSize(DpiTool::scaleDefault(15), DpiTool::scaleDefault(15));
    ResizeButtons();
}

void BrowserTabBar::ComputeButtonWidth(int available)
{
    // Neighbouring tabs overlap by a pixel: a spacing of -1.
    const TabShare share = shareLength(available, FixedTabTotalWidth(), m_buttons.size() - FixedTabCount(), DpiTool::scaleDefault(60),
                                       DpiTool::scaleDefault(88), -DpiTool::scaleDefault(1));
    // The first m_extra movable tabs are one pixel wider than m_tabWidth, which spreads the
    // remainder. With a width of 70 and 3 extra, tabs 0 to 2 get 71 and the others 70.
    m_tabWidth = share.length;
    m_extra = share.extra;
}

// The width of one fixed tab, solved from their total with the overlaps counted. At scale 1, two
// tabs with a total of 219 give 1 + 218 / 2 = 110, and 110 + 110 - 1 is 219 again. Without fixed
// tabs it returns 0 and avoids the division.
int BrowserTabBar::fixedStep()
{
    const int fixedCount = FixedTabCount();
    return fixedCount > 0 ? DpiTool::scaleDefault(1) + (FixedTabTotalWidth() - DpiTool::scaleDefault(1)) / fixedCount : 0;
}

void BrowserTabBar::SizeButtons(int available)
{
    if (m_buttons.isEmpty())
        return;
    ComputeButtonWidth(available);
    const int fixedCount = std::min(FixedTabCount(), int(m_buttons.size()));
    for (int i = 0; i < m_buttons.size(); ++i) {
        const int j = i - FixedTabCount();
        const int width = i < fixedCount ? fixedStep() : (j < m_extra ? m_tabWidth + 1 : m_tabWidth);
        m_buttons[i]->setFixedSize(width, DpiTool::scaleDefault(40));
    }
    // Positions are derived from the widths, so they are set again after each resizing.
    ResetButtons();
}

// Ends the close hold and fits the tabs to the whole strip. Adding or inserting a tab and resizing
// the strip come through here, so they end the hold as well. At scale 1 a strip 600 wide leaves
// 600 - 8 - 15 = 577 for the tabs.
void BrowserTabBar::ResizeButtons()
{
    m_closeByButton = false;
    m_closedLast = false;
    if (m_buttons.isEmpty()) {
        SetContentWidth();
        return;
    }
    SizeButtons(width() - DpiTool::scaleDefault(8) - m_newTabButton->width());
}

void BrowserTabBar::ResizeLastButtons()
{
    if (m_buttons.isEmpty()) {
        SetContentWidth();
        return;
    }
    // The content frame still has its width from before the removal, because SetContentWidth runs
    // only at the end of this call. The hold flags are left set.
    SizeButtons(m_content->width());
}

void BrowserTabBar::ResetButtons()
{
    if (m_buttons.isEmpty()) {
        SetContentWidth();
        return;
    }
    const int fixedCount = FixedTabCount();
    int offset = 0;
    if (fixedCount > 0) {
        const int step = fixedStep();
        for (int i = 0; i < std::min(fixedCount, int(m_buttons.size())); ++i)
            m_buttons[i]->move((step - DpiTool::scaleDefault(1)) * i, DpiTool::scaleDefault(1));
        // One scaled pixel less than the total, so that the first movable tab overlaps the last
        // fixed one.
        offset = FixedTabTotalWidth() - DpiTool::scaleDefault(1);
    }
    for (int i = std::max(fixedCount, 0); i < m_buttons.size(); ++i) {
        // The pointer places the dragged tab; moving it here would pull it away during the drag.
        if (m_buttons[i] == m_draggedButton)
            continue;
        const int j = i - fixedCount;
        // min(j, m_extra) adds up the extra pixels of the tabs to the left. At scale 1 with width
        // 70, 3 extra and no fixed tabs, tab 3 is at 69 * 3 + 3 = 210 and tab 4 at 69 * 4 + 3 =
        // 279, each one pixel before the end of the tab to its left.
        m_buttons[i]->move((m_tabWidth - DpiTool::scaleDefault(1)) * j + std::min(j, m_extra) + offset, DpiTool::scaleDefault(1));
    }
    SetContentWidth();
}

void BrowserTabBar::SetContentWidth()
{
    // During a drag the frame covers the whole strip, since a child is clipped to its parent and
    // the tab could not be drawn beyond the others.
    if (m_dragging) {
        m_content->setFixedSize(size());
    } else {
        const int fixedCount = FixedTabCount();
        int contentWidth = 0;
        if (!m_buttons.isEmpty()) {
            contentWidth = FixedTabTotalWidth();
            // At scale 1, three movable tabs of 88 give 3 * 89 + 8 = 275, while the overlapping
            // tabs end at 262; the difference is the gap before the new-tab button. The cap below
            // keeps room for that button.
            if (m_buttons.size() > fixedCount)
                contentWidth += (m_buttons.size() - fixedCount) * (m_tabWidth + DpiTool::scaleDefault(1)) + m_extra + DpiTool::scaleDefault(8);
            contentWidth = std::min(contentWidth, width() - m_newTabButton->width());
        }
        m_content->setFixedSize(std::max(contentWidth, 0), height());
    }
    const int y = DpiTool::scaleDefault(1) + (DpiTool::scaleDefault(40) - m_newTabButton->height()) / 2;
    // At full width, or during the close hold, the new-tab button sits right after the tabs. Once
    // the tabs have shrunk it stays at the strip's right end.
    const bool followsTabs = m_tabWidth == DpiTool::scaleDefault(88) || m_closeByButton;
    const int x = followsTabs ? m_content->x() + m_content->width() : width() - m_newTabButton->width();
    m_newTabButton->move(x, y);
}

void BrowserTabBar::SortButtons()
{
    if (!m_draggedButton)
        return;
    int d = -1;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->isDragging())
            d = i;
    }
    if (d < 0)
        return;
    const int count = m_buttons.size();
    const int lead = m_buttons[d]->x();
    const int trail = lead + m_buttons[d]->width();
    // SlotButtonMove clamps the tab into the strip, so at either end its edge only just reaches
    // the border. Hence the comparisons include equality, and touching a border sends the tab to
    // the first allowed or the last position.
    if (lead <= 0) {
        if (m_firstIndex < d)
            MoveDraggedTo(d, std::max(m_firstIndex, 0));
        return;
    }
    if (trail >= m_content->width()) {
        if (d < count - 1)
            MoveDraggedTo(d, count - 1);
        return;
    }
    const int t = tabDropIndex(
        m_firstIndex, d, count, lead, trail, false,
        [this](int i) { return std::pair{m_buttons[i]->x(), m_buttons[i]->width()}; }, [](int) { return false; });
    if (t != d)
        MoveDraggedTo(d, t);
}

void BrowserTabBar::MoveDraggedTo(int from, int to)
{
    m_buttons.move(from, to);
    // Written directly, so a reorder makes the dragged tab current without emitting
    // currentChanged.
    m_currentIndex = to;
    ResetButtons();
}

void BrowserTabBar::SlotCloseCurTab()
{
    // The menu slots act on the tab the menu was opened for, which need not be the current one.
    // They leave m_closeByButton alone, so a close from the menu does not start a hold.
    emit tabCloseRequested(m_menuIndex);
}

void BrowserTabBar::SlotCloseOtherTab()
{
    emit SigCloseOtherTab(m_menuIndex);
}

void BrowserTabBar::SlotCloseLeftTab()
{
    emit SigCloseLeftTab(m_menuIndex);
}

void BrowserTabBar::SlotCloseRightTab()
{
    emit SigCloseRightTab(m_menuIndex);
}

void BrowserTabBar::SlotRecoverRecentlyTab()
{
    emit SigRecoverRecentlyTab();
}

void BrowserTabBar::SlotChangeClicked(TabDataPtr data)
{
    const int index = GetIndexByTabData(data);
    if (index >= 0)
        setCurrentIndex(index);
}

void BrowserTabBar::SlotCloseClicked(TabDataPtr data)
{
    const int index = GetIndexByTabData(data);
    if (index < 0)
        return;
    // Both flags are set before the signal, because the owner may call removeTab from within it
    // and removeTab reads them. With five tabs, closing index 4 sets m_closedLast.
    m_closeByButton = true;
    m_closedLast = index == m_buttons.size() - 1;
    emit tabCloseRequested(index);
}

void BrowserTabBar::SlotMenuClicked(TabDataPtr data)
{
    const int index = GetIndexByTabData(data);
    if (!m_menu || index < 0)
        return;
    // Stored before exec, because the chosen action's slot runs inside it and reads the index.
    m_menuIndex = index;
    const QList<QAction*> actions = m_menu->actions();
    actions[CloseCurrentAction]->setEnabled(CheckCloseCurItem(index));
    actions[CloseRightAction]->setEnabled(CheckCloseRightItem(index));
    actions[CloseOtherAction]->setEnabled(CheckCloseOtherItem(index));
    actions[CloseLeftAction]->setEnabled(CheckCloseLeftItem(index));
    // The list has four actions without the recover item and six with it, counting the separator.
    if (actions.size() > RecoverAction)
        actions[RecoverAction]->setEnabled(CheckRecoveryItem());
    // The owner may delete the strip while the menu runs.
    NestedLoop loop(this);
    m_menu->exec(Menu::openingPoint());
    // If the strip was deleted while the menu was open, its members must not be touched.
    if (!loop.openerGone())
        ResizeButtons();
}

void BrowserTabBar::SlotButtonPressed()
{
    // sender() is set only in a call made by a signal, so a direct call does nothing.
    auto* const button = qobject_cast<BrowserTabButton*>(sender());
    if (!button)
        return;
    m_draggedButton = button;
    button->setDragging(true);
    // The distance from the pointer's global x to the tab's x, so that adding a later pointer
    // position gives the new x. A tab at 200 pressed at 950 stores -750; with the pointer at 980
    // it moves to 230.
    m_dragOffset = QPoint(button->x() - button->pressGlobalPos().x(), button->y());
    m_moveProxy->start(this, button->pressGlobalPos());
}

void BrowserTabBar::SlotButtonMove()
{
    if (!m_draggedButton)
        return;
    // The drag layout starts with the first move, so a plain press leaves the new-tab button in
    // place.
    if (!m_dragging) {
        m_dragging = true;
        m_newTabButton->hide();
        SetContentWidth();
    }
    // The inner max keeps the upper bound from going below 0 in a strip narrower than the tab,
    // since std::clamp needs ordered bounds.
    const int x = std::clamp(m_dragOffset.x() + m_moveProxy->lastGlobalPos().x(), 0,
                             std::max(0, width() - m_draggedButton->width()));
    m_draggedButton->move(x, m_draggedButton->y());
    SortButtons();
    TabButtonMoved();
}

void BrowserTabBar::SlotButtonRelease()
{
    if (!m_draggedButton)
        return;
    BrowserTabButton* const button = m_draggedButton;
    // Both m_dragging and m_draggedButton are cleared before ResetButtons: the first lets the
    // content frame shrink back, the second lets the released tab move into its slot.
    m_dragging = false;
    button->setDragging(false);
    if (m_newTabAllowed)
        m_newTabButton->show();
    m_draggedButton = nullptr;
    ResetButtons();
    // Checked after the tab has moved into its slot, which may have taken it away from under the
    // pointer; its close button is then brought up to date here.
    const QPoint pointer = button->mapFromGlobal(m_moveProxy->lastGlobalPos());
    if (!button->rect().contains(pointer))
        button->applyCloseVisibility();
}

} // namespace vorq
