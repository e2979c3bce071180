/*
 * Carries a drawing gesture from press to release and keeps track of the annotations it leaves
 * under the parent item. A press builds a drawer for the current tool, moves feed it, and the
 * release either ends the shape or takes it back. Text drawers stay in a list of their own after
 * the gesture, while another kind of drawer lives at most until the next press. Undo and an empty
 * text that loses focus both end in removeItem, and the undo status tells whether the parent item
 * still has children.
 */
#include "ZorvanScreenShotDrawer.h"

#include "CustomDrawers.h"
#include "ScreenShotContext.h"
#include "ScreenShotStyle.h"
#include "TextDrawer.h"
#include "ZorvanScreenShotGenerator.h"

#include "vorq_ui_base/DpiAdapterManager.h"

#include <QGraphicsScene>

ZorvanScreenShotToolBox::ZorvanScreenShotToolBox()
    : m_pen(QBrush(Qt::red), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)
{
    registerScreenShotFonts();
    m_font.setFamily(QStringLiteral("Microsoft YaHei"));
}

void ZorvanScreenShotToolBox::setToolType(int type)
{
    m_toolType = type;
    // Sent even when the type is unchanged, so choosing the same tool again still takes the focus
    // from the scene.
    Q_EMIT SigToolChanged(static_cast<ParvuSS::ToolType>(type));
}

// The tool is read once here because the signal only reports later changes.
ZorvanScreenShotDrawer::ZorvanScreenShotDrawer(ScreenShotContext* context, QGraphicsItem* parentItem)
    : m_context(context)
    , m_parentItem(parentItem)
    , m_toolType(context->toolBox()->toolType())
{
    connect(context->toolBox(), &ZorvanScreenShotToolBox::SigToolChanged, this,
            &ZorvanScreenShotDrawer::SlotToolChanged);
    connect(context->generator(), &ZorvanScreenShotGenerator::SigUndo, this, &ZorvanScreenShotDrawer::SlotUndo);
    connect(context->generator(), &ZorvanScreenShotGenerator::SigClearFocus, this,
            &ZorvanScreenShotDrawer::SlotClearFocus);
}

ZorvanScreenShotDrawer::~ZorvanScreenShotDrawer()
{
    deleteCurrentUnlessText();
    for (TextDrawer* drawer : m_textDrawers) {
        drawer->forgetItem();
        delete drawer;
    }
}

// A text drawer is owned by m_textDrawers; deleting it here would leave a dangling pointer in that
// list.
void ZorvanScreenShotDrawer::deleteCurrentUnlessText()
{
    if (m_current && !dynamic_cast<TextDrawer*>(m_current))
        delete m_current;
    m_current = nullptr;
}

bool ZorvanScreenShotDrawer::hasTool() const
{
    return m_context->toolBox()->toolType() != ParvuSS::None;
}

bool ZorvanScreenShotDrawer::hasChildren() const
{
    return !m_parentItem->childItems().isEmpty();
}

// Keeps a drag that leaves the selection on its edge: with an area from x 100 to 300, a pointer at
// 350 draws at 300.
QPointF ZorvanScreenShotDrawer::clampToArea(const QPointF& p) const
{
    return QPointF(qBound(m_area.left(), p.x(), m_area.right()), qBound(m_area.top(), p.y(), m_area.bottom()));
}

void ZorvanScreenShotDrawer::beginDraw(const QRectF& area, const QPointF& point)
{
    deleteCurrentUnlessText();
    m_area = area;
    // Kept unclamped, since releaseDraw compares it with the raw release point.
    m_pressPoint = point;
    m_current = createDrawer();
    if (!m_current)
        return;
    m_drawing = true;
    m_current->beginDraw(area, clampToArea(point));
}

ICustomDrawer* ZorvanScreenShotDrawer::createDrawer()
{
    const QPen pen = m_context->toolBox()->pen();
    switch (m_toolType) {
    case ParvuSS::Rectangle:
        return new RectangleDrawer(m_parentItem, pen);
    case ParvuSS::Ellipse:
        return new EllipseDrawer(m_parentItem, pen);
    case ParvuSS::Arrow:
        return new ArrowDrawer(m_parentItem, pen);
    case ParvuSS::Pen:
        return new PenDrawer(m_parentItem, pen);
    case ParvuSS::Mosaic: {
        const QPixmap& desktop = m_context->generator()->screenPixmap();
        const qreal ratio = desktop.devicePixelRatio();
        QPixmap source = desktop;
        // Brings the picture to one pixel per scene unit: 3840x2160 at ratio 2 becomes 1920x1080
        // at ratio 1.
        if (ratio > 1) {
            source = desktop.scaled(QSizeF(desktop.size() / ratio).toSize(), Qt::IgnoreAspectRatio,
                                    Qt::FastTransformation);
            source.setDevicePixelRatio(1);
        }
        return new MosaicDrawer(m_parentItem, pen, source);
    }
    case ParvuSS::Text: {
        auto* drawer = new TextDrawer(m_parentItem);
        drawer->setDefaultTextColor(pen.color());
        drawer->setFont(m_context->toolBox()->font());
        drawer->setEditable(true);
        connect(drawer, &TextDrawer::SigLostFocus, this, &ZorvanScreenShotDrawer::SlotTextDrawerLostFocus);
        // The list lets SlotToolChanged switch editing on and off for texts placed earlier.
        m_textDrawers.append(drawer);
        return drawer;
    }
    default:
        return nullptr;
    }
}

void ZorvanScreenShotDrawer::moveDraw(const QPointF& point)
{
    if (m_current)
        m_current->moveDraw(clampToArea(point));
}

void ZorvanScreenShotDrawer::releaseDraw(const QPointF& point)
{
    if (!m_current)
        return;
    m_drawing = false;
    // Up to 2 units on both axes still count as a click: from 50,50 to 52,49 is one, to 53,50 is
    // not.
    const bool click = std::abs(point.x() - m_pressPoint.x()) <= 2 && std::abs(point.y() - m_pressPoint.y()) <= 2;
    // A plain click is enough to place a text, so it must not be undone as an empty shape; its
    // undo status follows when it loses focus.
    if (m_toolType == ParvuSS::Text)
        return;
    if (click) {
        // Undo can delete m_current, so endDraw must not run after it.
        SlotUndo();
        return;
    }
    m_current->endDraw(clampToArea(point));
    Q_EMIT SigUndoStatusChanged(hasChildren());
}

void ZorvanScreenShotDrawer::SlotUndo()
{
    if (!hasChildren())
        return;
    QGraphicsScene* scene = m_parentItem->scene();
    QGraphicsItem* focused = scene ? scene->focusItem() : nullptr;
    // A focused annotation goes first; otherwise the last child, which is the topmost in stacking
    // order.
    removeItem(focused && focused->parentItem() == m_parentItem ? focused : m_parentItem->childItems().last());
}

void ZorvanScreenShotDrawer::removeItem(QGraphicsItem* item)
{
    if (!item)
        return;
    if (item->parentItem() == m_parentItem) {
        TextDrawer* owner = nullptr;
        for (TextDrawer* drawer : m_textDrawers) {
            if (drawer->item() == item)
                owner = drawer;
        }
        // Done before the item leaves the scene: that can take its focus and lead back here
        // through SlotTextDrawerLostFocus.
        if (owner) {
            owner->forgetItem();
            m_textDrawers.removeOne(owner);
        }
        if (QGraphicsScene* scene = item->scene()) {
            scene->removeItem(item);
            scene->update();
        }
        if (owner) {
            if (m_current == owner)
                m_current = nullptr;
            // Not deleted at once, because this may run inside the drawer's own SigLostFocus.
            owner->deleteLater();
        } else {
            // With m_current null, a later moveDraw cannot reach the item deleted below.
            deleteCurrentUnlessText();
        }
        // Removing an item from the scene passes its ownership to the caller, so it has to be
        // deleted here.
        delete item;
    }
    Q_EMIT SigUndoStatusChanged(hasChildren());
}

void ZorvanScreenShotDrawer::SlotToolChanged(ParvuSS::ToolType toolType)
{
    m_toolType = toolType;
    // Comes before the loop, as an empty text losing focus is removed and m_textDrawers changes
    // with it.
    if (QGraphicsScene* scene = m_parentItem->scene())
        scene->clearFocus();
    for (TextDrawer* drawer : m_textDrawers)
        drawer->setEditable(toolType == ParvuSS::Text);
}

void ZorvanScreenShotDrawer::SlotClearFocus()
{
    // childItems returns a copy, so a child removed on losing focus does not disturb the loop.
    for (QGraphicsItem* child : m_parentItem->childItems()) {
        if (child->hasFocus())
            child->clearFocus();
    }
}

void ZorvanScreenShotDrawer::SlotTextDrawerLostFocus(TextDrawer* pTextDrawer)
{
    // Otherwise an invisible item would stay behind and use up an undo step.
    if (pTextDrawer && pTextDrawer->isEmpty())
        removeItem(pTextDrawer->item());
    Q_EMIT SigUndoStatusChanged(hasChildren());
}

QPixmap ZorvanScreenShotDrawer::toolCursor() const
{
    // The factor is held between 1 and 3 for the resource path: 0 gives image1x and 4 gives
    // image3x.
    const int mul = std::min(3, std::max(1, vorq::DpiAdapterManager::Instance()->getImageMul()));
    return QPixmap(QStringLiteral(":/Resources/image%1x/tool_cursor.png").arg(mul));
}
