/*
 * Gives self-painted controls the keys and clicks of a button and joins them into groups that Tab
 * treats as one stop. A card passes arrows, Home and End to its group, which picks a target by
 * place in the window; the focus that follows comes back through the card's focus handler and
 * makes it current. The group turns its current card into focus policies in refresh(). Bursts of
 * changes share one delayed refresh, and readers of the current card carry out a refresh still due
 * before they answer.
 */
#include "ClickableCard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace vorq {

namespace {

// Window coordinates make cards with different parents comparable.
QRect placeInWindow(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// With heights of 40, middles at 100 and 115 share a line (30 is less than 40) and the left one
// comes first; at 100 and 120 they are two lines and the upper one comes first.
bool readingOrder(const ClickableCard* a, const ClickableCard* b)
{
    const QRect ra = placeInWindow(a);
    const QRect rb = placeInWindow(b);
    // One line while their middles lie within each other's height.
    if (std::abs(ra.center().y() - rb.center().y()) * 2 < std::max(ra.height(), rb.height()))
        return ra.center().x() < rb.center().x();
    return ra.center().y() < rb.center().y();
}

} // namespace

ClickableCard::ClickableCard(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

// Leaves the group while the button part still exists, since remove() disconnects it and sets its
// focus policy. m_group is null already if the group was deleted first.
ClickableCard::~ClickableCard()
{
    if (m_group)
        m_group->remove(this);
}

void ClickableCard::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void ClickableCard::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && m_returnClicks && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (!event->isAutoRepeat())
            click();
        // Accepted even for a repeat that does not click, so a held Return does not travel on to
        // the parent, such as a dialog with a default button.
        event->accept();
        return;
    }
    if (plain && m_group
        && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right
            || key == Qt::Key_Home || key == Qt::Key_End)) {
        if (ClickableCard* next = m_group->target(this, key))
            next->setFocus(Qt::OtherFocusReason);
        // Accepted also when there is no target: the keyboard then stays here, and the base
        // button's own arrow handling is not tried.
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ClickableCard::mousePressEvent(QMouseEvent* event)
{
    if ((m_pressButtons & event->button()) && hitButton(event->pos())) {
        event->accept();
        // Set before click(), whose handlers may run an event loop in which the release already
        // arrives.
        m_pressClicked = true;
        click();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void ClickableCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressClicked && (m_pressButtons & event->button())) {
        // buttons() no longer holds the button just released. With left and right both acting on
        // the press, letting go of left while right is down keeps the flag for the second release.
        if (!(event->buttons() & m_pressButtons))
            m_pressClicked = false;
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void ClickableCard::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    if (m_group) {
        m_group->m_current = this;
        m_group->m_chosen = true;
        m_group->refresh();
    }
    // A card reached by the mouse is under the pointer already, and scrolling would move it away.
    if (event->reason() == Qt::MouseFocusReason)
        return;
    // The keyboard reached it: it is on the screen.
    for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
        // Only the nearest scroll area that holds the card scrolls; areas further out stay where
        // they are.
        if (auto* area = qobject_cast<QScrollArea*>(above); area && area->widget()
                                                             && area->widget()->isAncestorOf(this)) {
            area->ensureWidgetVisible(this, 0, 0);
            break;
        }
    }
}

CardGroup::CardGroup(QObject* parent)
    : QObject(parent)
{
}

CardGroup::~CardGroup()
{
    for (const QPointer<ClickableCard>& card : m_cards) {
        if (card) {
            card->m_group.clear();
            card->removeEventFilter(this);
        }
    }
}

void CardGroup::add(ClickableCard* card)
{
    if (!card || card->m_group == this)
        return;
    // Leaving the old group first drops its event filter and connection, so only one group ever
    // steers the card's focus policy.
    if (card->m_group)
        card->m_group->remove(card);
    card->m_group = this;
    m_cards.append(card);
    card->installEventFilter(this);
    connect(card, &QAbstractButton::toggled, this, [this] {
        // A check that changes while the keyboard is elsewhere gives up the earlier choice, so
        // refresh() can make the checked card the Tab stop. With the keyboard on the current card,
        // that card stays.
        if (!m_current || !m_current->hasFocus())
            m_chosen = false;
        refresh();
    });
    refreshSoon();
}

void CardGroup::remove(ClickableCard* card)
{
    if (!card)
        return;
    m_cards.removeAll(card);
    // Also clears out entries whose cards are gone.
    m_cards.removeAll(QPointer<ClickableCard>());
    if (card->m_group == this) {
        card->m_group.clear();
        card->removeEventFilter(this);
        disconnect(card, nullptr, this, nullptr);
        // On its own again, the card needs a Tab stop of its own.
        card->setFocusPolicy(Qt::StrongFocus);
    }
    if (m_current == card) {
        m_current.clear();
        m_chosen = false;
    }
    refreshSoon();
}

QList<ClickableCard*> CardGroup::cards() const
{
    QList<ClickableCard*> cards;
    for (const QPointer<ClickableCard>& card : m_cards) {
        if (card)
            cards << card;
    }
    return cards;
}

ClickableCard* CardGroup::current() const
{
    refreshIfDue();
    return m_current;
}

// Null hands the choice back to refresh(). A card that is hidden or disabled does not stay
// current, as refresh() picks among the shown ones.
void CardGroup::setCurrent(ClickableCard* card)
{
    if (card && card->m_group != this)
        return;
    m_current = card;
    m_chosen = card != nullptr;
    refresh();
}

void CardGroup::focusCurrent(Qt::FocusReason reason)
{
    refresh();
    if (m_current)
        m_current->setFocus(reason);
}

bool CardGroup::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        // The Tab stop gone: another takes it at once, before a Tab that follows looks for it.
        if (watched == m_current && event->type() != QEvent::Show)
            refresh();
        else
            refreshSoon();
        break;
    case QEvent::Move:
        // Laid out: the first on the screen may be another.
        if (!m_chosen)
            refreshSoon();
        break;
    default:
        break;
    }
    // The group only watches; the event goes on to the card.
    return false;
}

QList<ClickableCard*> CardGroup::shown() const
{
    QList<ClickableCard*> shown;
    for (const QPointer<ClickableCard>& card : m_cards) {
        // Visibility is asked relative to the window, so cards count before the window itself is
        // shown.
        if (card && card->isEnabled() && card->isVisibleTo(card->window()))
            shown << card;
    }
    std::stable_sort(shown.begin(), shown.end(), readingOrder);
    return shown;
}

ClickableCard* CardGroup::target(ClickableCard* from, int key) const
{
    refreshIfDue();
    const QList<ClickableCard*> order = shown();
    if (order.isEmpty())
        return nullptr;
    if (key == Qt::Key_Home)
        return order.first();
    if (key == Qt::Key_End)
        return order.last();
    const QRect start = placeInWindow(from);
    const QPoint middle = start.center();
    const int index = order.indexOf(from);
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        const int sign = key == Qt::Key_Right ? 1 : -1;
        ClickableCard* nearest = nullptr;
        int best = std::numeric_limits<int>::max();
        for (ClickableCard* card : order) {
            const QPoint there = placeInWindow(card).center();
            const int along = (there.x() - middle.x()) * sign;
            // Keeps to cards on the same line: with a height of 40, middles less than 20 apart
            // vertically.
            if (card == from || along <= 0 || std::abs(there.y() - middle.y()) * 2 >= start.height())
                continue;
            if (along < best) {
                best = along;
                nearest = card;
            }
        }
        if (nearest)
            return nearest;
        // At the end of a line, on to the next one (a list's lines are lines of one).
        const int next = index + sign;
        // With three cards to a line, Right on the third (index 2) goes to index 3, the first of
        // the next line. A card not among the shown ones has index -1 and goes nowhere.
        return index >= 0 && next >= 0 && next < order.size() ? order.at(next) : nullptr;
    }
    const int sign = key == Qt::Key_Down ? 1 : -1;
    // The nearest line that way, then the card of it nearest across.
    int nearestLine = std::numeric_limits<int>::max();
    for (ClickableCard* card : order) {
        const int down = (placeInWindow(card).center().y() - middle.y()) * sign;
        // A line must lie at least a quarter of the card's height away: for a height of 40, 10 or
        // more between the middles.
        if (card != from && down * 2 >= start.height() / 2 && down < nearestLine)
            nearestLine = down;
    }
    if (nearestLine == std::numeric_limits<int>::max())
        return nullptr;
    ClickableCard* nearest = nullptr;
    int best = std::numeric_limits<int>::max();
    for (ClickableCard* card : order) {
        const QPoint there = placeInWindow(card).center();
        const int down = (there.y() - middle.y()) * sign;
        if (card == from || down * 2 < start.height() / 2 || down > nearestLine + start.height() / 2)
            continue;
        const int across = std::abs(there.x() - middle.x());
        if (across < best) {
            best = across;
            nearest = card;
        }
    }
    return nearest;
}

void CardGroup::refreshSoon()
{
    if (m_refreshDue)
        return;
    m_refreshDue = true;
    // The timer is bound to the group and dies with it. The flag is asked again because a direct
    // refresh() may have done the work meanwhile.
    QTimer::singleShot(0, this, [this] {
        if (m_refreshDue)
            refresh();
    });
}

void CardGroup::refreshIfDue() const
{
    // The const readers need this cast: the refresh changes the current card and the focus
    // policies.
    if (m_refreshDue)
        const_cast<CardGroup*>(this)->refresh();
}

void CardGroup::refresh()
{
    m_refreshDue = false;
    const QList<ClickableCard*> order = shown();
    if (!m_chosen || !m_current || !order.contains(m_current)) {
        m_chosen = false;
        m_current.clear();
        // A focused card wins over a checked one, and so the loop goes on after finding the first
        // checked card.
        for (ClickableCard* card : order) {
            if (card->hasFocus()) {
                m_current = card;
                m_chosen = true;
                break;
            }
            if (!m_current && card->isChecked())
                m_current = card;
        }
        if (!m_current && !order.isEmpty())
            m_current = order.first();
    }
    for (const QPointer<ClickableCard>& card : m_cards) {
        // Hidden and disabled cards get click focus too; one that shows again becomes a Tab stop
        // only through a later refresh.
        if (card)
            card->setFocusPolicy(card == m_current ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

} // namespace vorq
