/*
 * Lets the user type a text annotation that stays inside the selection. TextDrawer sets the limit
 * from the click position, and the item clamps its bounds, hit area and painting to it. Text
 * changes and focus loss come back to the drawer as signals, until forgetItem cuts the connection.
 */
#include "TextDrawer.h"

#include <QPainter>
#include <QTextDocument>

ZorvanScreenShotTextItem::ZorvanScreenShotTextItem(QGraphicsItem* parent)
    : QGraphicsTextItem(parent)
{
}

void ZorvanScreenShotTextItem::setMaximumSize(const QSizeF& size)
{
    // Must precede the change: boundingRect depends on the limit, and the scene would otherwise
    // keep stale bounds.
    prepareGeometryChange();
    m_maximumSize = size;
}

QRectF ZorvanScreenShotTextItem::boundingRect() const
{
    // setMaximumSize has to run first, because a default QSizeF is -1 by -1 and would win both
    // comparisons.
    QRectF rect = QGraphicsTextItem::boundingRect();
    rect.setWidth(std::min(rect.width(), m_maximumSize.width()));
    rect.setHeight(std::min(rect.height(), m_maximumSize.height()));
    return rect;
}

QPainterPath ZorvanScreenShotTextItem::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

// A long text is cut at the selection's edge rather than drawn over the mask.
void ZorvanScreenShotTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    painter->save();
    // Intersecting keeps any clip the painter already has.
    painter->setClipRect(boundingRect(), Qt::IntersectClip);
    QGraphicsTextItem::paint(painter, option, widget);
    painter->restore();
}

void ZorvanScreenShotTextItem::focusOutEvent(QFocusEvent* event)
{
    QGraphicsTextItem::focusOutEvent(event);
    Q_EMIT SigLostFocus();
}

TextDrawer::TextDrawer(QGraphicsItem* parent)
    : m_item(new ZorvanScreenShotTextItem(parent))
{
    // Registering the pointer type lets SigLostFocus carry it through queued connections.
    static const int registered = qRegisterMetaType<TextDrawer*>("TextDrawer*");
    (void)registered;
    connect(m_item->document(), &QTextDocument::contentsChanged, this, &TextDrawer::SlotTextChanged);
    connect(m_item, &ZorvanScreenShotTextItem::SigLostFocus, this, &TextDrawer::SlotLostFocus);
}

void TextDrawer::beginDraw(const QRectF& area, const QPointF& point)
{
    // The room from the click to the far corner: an area ending at (500, 400) and a click at (420,
    // 350) leave 80 by 50.
    m_maximumSize = QSizeF(area.right() - point.x(), area.bottom() - point.y());
    if (!m_item)
        return;
    m_item->setMaximumSize(m_maximumSize);
    m_item->setPos(point);
    // Takes effect only if setEditable(true) came first, since a text item without interaction
    // flags is not focusable.
    m_item->setFocus(Qt::OtherFocusReason);
}

void TextDrawer::moveDraw(const QPointF&) {}

// Dragging and releasing do nothing, as the press alone places the text.
void TextDrawer::endDraw(const QPointF&) {}

void TextDrawer::setEditable(bool editable)
{
    if (m_item)
        m_item->setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
}

void TextDrawer::setFont(const QFont& font)
{
    if (m_item)
        m_item->setFont(font);
}

void TextDrawer::setDefaultTextColor(const QColor& colour)
{
    if (m_item)
        m_item->setDefaultTextColor(colour);
}

bool TextDrawer::isEmpty() const
{
    // False also when the item has been forgotten, so false does not prove that there is text.
    return m_item && m_item->document()->isEmpty();
}

void TextDrawer::forgetItem()
{
    if (!m_item)
        return;
    ZorvanScreenShotTextItem* item = m_item;
    // Cleared and disconnected before clearFocus, so the focus loss it causes does not emit
    // SigLostFocus from this drawer. Deleting the item is left to the caller.
    m_item = nullptr;
    disconnect(item, nullptr, this, nullptr);
    disconnect(item->document(), nullptr, this, nullptr);
    item->clearFocus();
}

void TextDrawer::SlotTextChanged()
{
    if (!m_item)
        return;
    // The text widens freely until it reaches the limit, then gets a fixed width and wraps
    // downwards. With a limit of 80, a width of 79 changes nothing and 80 triggers it. The width
    // is then settled, so the slot disconnects itself.
    if (m_item->QGraphicsTextItem::boundingRect().width() >= m_maximumSize.width()) {
        m_item->setTextWidth(m_maximumSize.width());
        disconnect(m_item->document(), &QTextDocument::contentsChanged, this, &TextDrawer::SlotTextChanged);
    }
}

void TextDrawer::SlotLostFocus()
{
    if (m_item)
        Q_EMIT SigLostFocus(this);
}
