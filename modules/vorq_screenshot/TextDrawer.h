#pragma once

#include "CustomDrawers.h"

#include <QGraphicsTextItem>
#include <QObject>

// A rich-text annotation that never grows beyond the selection's right and bottom edges.
class ZorvanScreenShotTextItem : public QGraphicsTextItem
{
    Q_OBJECT

public:
    explicit ZorvanScreenShotTextItem(QGraphicsItem* parent);

    void setMaximumSize(const QSizeF& size);
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    void SigLostFocus();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QSizeF m_maximumSize;
};

// Places a text at the click and lives as long as its text.
class TextDrawer : public QObject, public ICustomDrawer
{
    Q_OBJECT
    Q_INTERFACES(ICustomDrawer)

public:
    explicit TextDrawer(QGraphicsItem* parent);

    void beginDraw(const QRectF& area, const QPointF& point) override;
    void moveDraw(const QPointF& point) override;
    void endDraw(const QPointF& point) override;
    void setEditable(bool editable);
    void setFont(const QFont& font);
    void setDefaultTextColor(const QColor& colour);
    bool isEmpty() const;
    // Drops the item (about to be deleted) after taking its focus.
    void forgetItem();
    QGraphicsItem* item() const { return m_item; }
    ZorvanScreenShotTextItem* textItem() const { return m_item; }

Q_SIGNALS:
    void SigLostFocus(TextDrawer* pTextDrawer);

public Q_SLOTS:
    void SlotTextChanged();
    void SlotLostFocus();

private:
    ZorvanScreenShotTextItem* m_item;
    QSizeF m_maximumSize;
};

Q_DECLARE_METATYPE(TextDrawer*)
