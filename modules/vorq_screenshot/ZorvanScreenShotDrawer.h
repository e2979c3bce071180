#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

class ICustomDrawer;
class QGraphicsItem;
class ScreenShotContext;
class TextDrawer;

namespace ParvuSS {
// The values are the ids of the tool bar's buttons.
enum ToolType : int
{
    None = 0,
    Rectangle = 1,
    Ellipse = 2,
    Arrow = 3,
    Pen = 4,
    Mosaic = 5,
    Text = 6
};
} // namespace ParvuSS

// The chosen tool and the pen and font of one screenshot.
class ZorvanScreenShotToolBox : public QObject
{
    Q_OBJECT

public:
    ZorvanScreenShotToolBox();

    void setToolType(int type);
    int toolType() const { return m_toolType; }
    QPen pen() const { return m_pen; }
    QFont font() const { return m_font; }

Q_SIGNALS:
    void SigToolChanged(ParvuSS::ToolType toolType);

private:
    int m_toolType = ParvuSS::None;
    QPen m_pen;
    QFont m_font;
};

// Turns the selection's gestures into annotation items (children of the selection item),
// discards clicks that drew nothing, and removes annotations on undo.
class ZorvanScreenShotDrawer : public QObject
{
    Q_OBJECT

public:
    ZorvanScreenShotDrawer(ScreenShotContext* context, QGraphicsItem* parentItem);
    ~ZorvanScreenShotDrawer() override;

    void beginDraw(const QRectF& area, const QPointF& point);
    void moveDraw(const QPointF& point);
    void releaseDraw(const QPointF& point);
    bool isDrawing() const { return m_drawing; }
    bool hasTool() const;
    QPixmap toolCursor() const;
    void removeItem(QGraphicsItem* item);

Q_SIGNALS:
    void SigUndoStatusChanged(bool enable);

public Q_SLOTS:
    void SlotClearFocus();
    void SlotToolChanged(ParvuSS::ToolType toolType);
    void SlotUndo();
    void SlotTextDrawerLostFocus(TextDrawer* pTextDrawer);

private:
    ICustomDrawer* createDrawer();
    QPointF clampToArea(const QPointF& point) const;
    void deleteCurrentUnlessText();
    bool hasChildren() const;

    ScreenShotContext* m_context;
    QGraphicsItem* m_parentItem;
    int m_toolType = ParvuSS::None;
    ICustomDrawer* m_current = nullptr;
    QRectF m_area;
    QPointF m_pressPoint;
    bool m_drawing = false;
    QList<TextDrawer*> m_textDrawers;
};
