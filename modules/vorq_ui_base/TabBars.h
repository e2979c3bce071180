#pragma once

#include "ClickableCard.h"
#include "vorq_ui_base_export.h"

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QPointer>

namespace vorq {

class TabData;

// An item of the simple tab bars, a card (ClickableCard): a click, Space or Return chooses
// it (subclasses hear clicked). Subclasses set the checked flag; only a checked item follows
// the pointer.
class VORQ_UI_BASE_EXPORT TabItem : public ClickableCard
{
    Q_OBJECT
public:
    using ClickableCard::ClickableCard;

    // The pointer's position at the last move minus the press position.
    QPoint getMovePosOffset() const { return m_moveOffset; }
    bool isPressed() const { return m_pressed; }
    bool itemChecked() const { return m_checked; }

signals:
    void sigItemMove();
    void sigItemRelease();
    // For subclasses.
    void sigChangeClicked(const QString& itemId);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    bool m_checked = false;
    bool m_pressed = false;
    QPoint m_pressPos;
    QPoint m_moveOffset;
};

// A row of draggable items of one width, shrinking as they multiply; items past the
// room are hidden. Sizes are raw design values, scaled when used.
class VORQ_UI_BASE_EXPORT HTabBar : public QFrame
{
    Q_OBJECT
public:
    explicit HTabBar(QWidget* parent = nullptr);

    // The number of items afterwards; a null item adds nothing.
    int addTab(TabItem* item);
    // Null out of range.
    TabItem* tabItem(int index) const;
    int itemCount() const { return m_items.size(); }
    void deleteAllItems();
    // Stores the width and the left-over pixels; the number of items that fit.
    int computeItemWidth(int availableWidth);
    void resizeItems();
    void sortItems();
    // The right edge of the last visible item; 0 when none is.
    int itemsRightX() const;

    // None of the setters lays the items out again.
    void setItemRawHeight(int value) { m_rawHeight = value; }
    void setItemRawMaxWidth(int value) { m_rawMaxWidth = value; }
    void setItemRawMinWidth(int value) { m_rawMinWidth = value; }
    void setItemRawSpacingWidth(int value) { m_rawSpacing = value; }
    void setTabRawMarginLeft(int value) { m_rawMarginLeft = value; }
    void setTabRawMarginRight(int value) { m_rawMarginRight = value; }
    void setTabRawMarginTop(int value) { m_rawMarginTop = value; }
    void setFixedWidgetWidth(int value) { m_rawFixedWidgetWidth = value; }

    int itemHeight() const;
    int itemSpacing() const;
    int maxItemWidth() const;
    int minItemWidth() const;
    int tabMarginLeft() const;
    int tabMarginRight() const;
    int tabMarginTop() const;
    int fixedWidgetWidth() const;

public slots:
    virtual void resetItems();

protected:
    // The room kept beside the items: both margins and the fixed widget.
    virtual int fixedTabTotalWidth();

    // An item deleted elsewhere reads as null and is skipped.
    QList<QPointer<TabItem>> m_items;
    int m_firstShownIndex = 0;
    int m_extra = 0;
    int m_itemWidth = 164;

private slots:
    void slotItemMove();
    void slotItemRelease();

private:
    int m_rawMaxWidth = 164;
    int m_rawMinWidth = 60;
    int m_rawHeight = 32;
    int m_rawSpacing = 2;
    int m_rawMarginTop = 4;
    int m_rawMarginLeft = 4;
    int m_rawMarginRight = 8;
    int m_rawFixedWidgetWidth = 0;
};

// A column of draggable items made by the subclass from tab records.
class VORQ_UI_BASE_EXPORT VTabBar : public QFrame
{
    Q_OBJECT
public:
    explicit VTabBar(QWidget* parent = nullptr);

    // The number of items afterwards; nothing for a null record or item.
    int addTab(TabData* data);
    void computeItemHeight(int availableHeight);
    void resizeItems();
    void resetItems();
    void sortItems();

    void setItemRawMaxHeight(int value) { m_rawMaxHeight = value; }
    void setItemRawMinHeight(int value) { m_rawMinHeight = value; }
    void setItemRawWidth(int value) { m_rawWidth = value; }
    void setItemRawSpacingHeight(int value) { m_rawSpacing = value; }
    void setItemRawMarginLeft(int value) { m_rawMarginLeft = value; }

    int maxItemHeight() const;
    int minItemHeight() const;
    int itemWidth() const;
    int itemSpacing() const;
    int itemMarginLeft() const;

protected:
    virtual TabItem* createItem(TabData* data) = 0;
    virtual int fixedTabTotalHeight() { return 0; }

    // An item deleted elsewhere reads as null and is skipped.
    QList<QPointer<TabItem>> m_items;
    int m_extra = 0;
    int m_itemHeight = 50;

private slots:
    void slotItemMove();
    void slotItemRelease();

private:
    int m_rawMaxHeight = 50;
    int m_rawMinHeight = 40;
    int m_rawWidth = 80;
    int m_rawSpacing = 2;
    int m_rawMarginLeft = 4;
};

} // namespace vorq
