#pragma once

#include "BaseWidget.h"
#include "vorq_ui_base_export.h"

#include <QColor>
#include <QRect>

class QBoxLayout;
class QButtonGroup;
class QPainter;

namespace vorq {

class PushButton;

// A bar of exclusive, checkable buttons with ids: the checked id changes through setChecked
// or a click on a button, and both report sigButtonClicked, also for the id already checked.
// An id without a button changes nothing.
class VORQ_UI_BASE_EXPORT NavBarBase : public BaseWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor lineZaved READ lineZaved WRITE setLineZaved)
public:
    void setChecked(int id);
    int checkedId() const { return m_checkedId; }
    // The layout's, not the widget's.
    void setContentsMargins(int left, int top, int right, int bottom);
    void setSpacing(int spacing);
    // The marker's colour; shows at the next repaint.
    QColor lineZaved() const { return m_lineColour; }
    void setLineZaved(const QColor& colour) { m_lineColour = colour; }

signals:
    void sigButtonClicked(int id);

protected:
    NavBarBase(QBoxLayout* layout, QWidget* parent);
    void addToGroup(PushButton* button, int id);
    QButtonGroup* group() const { return m_group; }
    QBoxLayout* boxLayout() const { return m_layout; }
    // The fixed 1-pixel line along the bottom edge.
    void drawBottomLine(QPainter& painter) const;

private slots:
    void onButtonClicked(int btnID);

private:
    QBoxLayout* m_layout;
    QButtonGroup* m_group;
    int m_checkedId = -1;
    QColor m_lineColour{"#EFF3FF"};
};

// A column of section buttons, with optional separators between them and an optional
// marker beside the checked one.
class VORQ_UI_BASE_EXPORT VerticalNavBar : public NavBarBase
{
    Q_OBJECT
public:
    explicit VerticalNavBar(QWidget* parent = nullptr);

    // "VerticalNavBarBtn", checkable, as wide as the bar now less the marker.
    void addButton(PushButton* button, int id);
    void addVStretch();
    // Device pixels; 0 draws no separators.
    void setSplitHeight(int height) { m_splitHeight = height; }
    // Device pixels; 0 takes the checked button's height at the next paint.
    void setCheckedLineHeight(int height) { m_checkedLineHeight = height; }
    void setCheckedLineWidth(int width) { m_checkedLineWidth = width; }
    void setDrawCheckedLine(bool draw) { m_drawCheckedLine = draw; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_checkedLineHeight = 0;
    int m_splitHeight = 0;
    int m_checkedLineWidth;
    bool m_drawCheckedLine = false;
};

// A row of tab-like buttons with an underline under the checked one, optional separators,
// an optional bottom line and one optional red dot. Sizes are device pixels.
class VORQ_UI_BASE_EXPORT HorizontalNavBar : public NavBarBase
{
    Q_OBJECT
public:
    explicit HorizontalNavBar(QWidget* parent = nullptr);

    // Checkable, as high as the bar now less 2.
    void addButton(PushButton* button, int id);
    void addHorStretch();
    // -1 for none.
    void setRedDot(int id);
    // Where the dot is drawn, beside its button's text; empty without one.
    QRect redDotRect() const;
    void setShowBottomLine(bool show) { m_showBottomLine = show; }
    void setSplitWidth(int width) { m_splitWidth = width; }
    // 0 is half of the first checked button's width, kept from then on.
    void setCheckedLineWidth(int width) { m_checkedLineWidth = width; }
    void setCheckedLineHeight(int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_showBottomLine = true;
    int m_checkedLineHeight = 2;
    int m_splitWidth = 0;
    int m_checkedLineWidth = 0;
    int m_redDotId = -1;
};

} // namespace vorq
