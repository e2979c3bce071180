/*
 * Lays out checkable buttons in a column or a row and marks the chosen one. A click and a call
 * from code both end in setChecked, which records the id, asks for a repaint and then tells the
 * listeners. The paint events read the buttons' current geometry from the group and draw
 * separators and the marker around them, so nothing has to be kept in step when the layout moves a
 * button. The bar paints before its child buttons, which therefore cover whatever they paint over.
 */
#include "NavBars.h"

#include "DpiTool.h"
#include "PushButton.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace vorq {

namespace {

const QColor kSplitColour("#E6E8EB");

} // namespace

NavBarBase::NavBarBase(QBoxLayout* layout, QWidget* parent)
    : BaseWidget(parent)
    , m_layout(layout)
    , m_group(new QButtonGroup(this))
{
    setLayout(m_layout);
    // idClicked comes from clicks and not from QAbstractButton::setChecked, so setChecked can
    // check the button without being entered again through this connection.
    connect(m_group, &QButtonGroup::idClicked, this, &NavBarBase::onButtonClicked);
}

void NavBarBase::setChecked(int id)
{
    QAbstractButton* button = m_group->button(id);
    if (!button)
        return;
    button->setChecked(true);
    m_checkedId = id;
    update();
    // Sent last, so that a slot finds the new id already in place. Choosing the current id again
    // sends it again; an id without a button changes and sends nothing.
    emit sigButtonClicked(id);
}

void NavBarBase::setContentsMargins(int left, int top, int right, int bottom)
{
    // These are the layout's margins. The marker is drawn in the left one of a vertical bar and
    // the bottom one of a horizontal bar, so they need room for it.
    m_layout->setContentsMargins(left, top, right, bottom);
}

void NavBarBase::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

void NavBarBase::addToGroup(PushButton* button, int id)
{
    button->setCheckable(true);
    // QButtonGroup replaces an id of -1 with a negative one of its own, so a button added with -1
    // is not found under that id.
    m_group->addButton(button, id);
}

void NavBarBase::drawBottomLine(QPainter& painter) const
{
    painter.setPen(QPen(QColor("#EFF3FF"), 1));
    painter.drawLine(0, height() - 1, width(), height());
}

void NavBarBase::onButtonClicked(int btnID)
{
    setChecked(btnID);
}

VerticalNavBar::VerticalNavBar(QWidget* parent)
    : NavBarBase(new QVBoxLayout, parent)
    , m_checkedLineWidth(DpiTool::scaleDefault(2))
{
    boxLayout()->setContentsMargins(10, 0, 0, 0);
}

void VerticalNavBar::addButton(PushButton* button, int id)
{
    if (!button)
        return;
    button->setObjectName("VerticalNavBarBtn");
    addToGroup(button, id);
    // Taken from the bar's width at this moment and not refitted later, so the bar needs its width
    // before its buttons are added.
    button->setFixedWidth(width() - m_checkedLineWidth);
    boxLayout()->addWidget(button);
}

void VerticalNavBar::addVStretch()
{
    boxLayout()->addStretch();
}

void VerticalNavBar::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawBottomLine(painter);
    const QList<QAbstractButton*> buttons = group()->buttons();
    if (m_splitHeight > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kSplitColour);
        // The group lists buttons in the order they were added, which is also their layout order,
        // so neighbours here are neighbours on screen. A button ending at 40, the next starting at
        // 50 and a split of 2 put the line at 40 + (50 - 2 - 40) / 2 = 44.
        for (int i = 0; i + 1 < buttons.size(); ++i) {
            const QRect first = buttons.at(i)->geometry();
            const QRect second = buttons.at(i + 1)->geometry();
            const int gapTop = first.y() + first.height();
            painter.drawRect(first.width() / 4, gapTop + (second.y() - m_splitHeight - gapTop) / 2,
                             first.width() / 2, m_splitHeight);
        }
    }
    QAbstractButton* checked = group()->button(checkedId());
    if (m_drawCheckedLine && checked) {
        // An unset height is taken from the first checked button painted and then kept for the
        // others.
        if (m_checkedLineHeight <= 0)
            m_checkedLineHeight = checked->height();
        // Beside the button, in the layout's left margin: a checked button's own
        // background would cover a marker drawn under it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(lineZaved());
        painter.drawRect(std::max(0, checked->x() - m_checkedLineWidth), checked->y(), m_checkedLineWidth,
                         m_checkedLineHeight);
    }
}

HorizontalNavBar::HorizontalNavBar(QWidget* parent)
    : NavBarBase(new QHBoxLayout, parent)
{
    boxLayout()->setContentsMargins(10, 0, 0, m_checkedLineHeight);
}

void HorizontalNavBar::addButton(PushButton* button, int id)
{
    if (!button)
        return;
    addToGroup(button, id);
    // Fixed from the bar's height at the time of the call, so that has to be set first.
    button->setFixedHeight(height() - 2);
    boxLayout()->addWidget(button);
}

void HorizontalNavBar::addHorStretch()
{
    boxLayout()->addStretch();
}

void HorizontalNavBar::setRedDot(int id)
{
    // An id without a button takes the dot away, since redDotRect is then empty.
    if (id == m_redDotId)
        return;
    m_redDotId = id;
    update();
}

void HorizontalNavBar::setCheckedLineHeight(int height)
{
    m_checkedLineHeight = height;
    // Keeps the buttons clear of the marker; it also puts back the other three margins, over any
    // given to setContentsMargins.
    boxLayout()->setContentsMargins(10, 0, 0, height);
}

void HorizontalNavBar::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_showBottomLine)
        drawBottomLine(painter);
    const QList<QAbstractButton*> buttons = group()->buttons();
    if (m_splitWidth > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kSplitColour);
        for (int i = 0; i + 1 < buttons.size(); ++i) {
            const QRect a = buttons.at(i)->geometry();
            const QRect b = buttons.at(i + 1)->geometry();
            const int aRight = a.x() + a.width();
            painter.drawRect(aRight + (b.x() - m_splitWidth - aRight) / 2, a.height() / 4, m_splitWidth,
                             a.height() / 2);
        }
    }
    if (QAbstractButton* checked = group()->button(checkedId())) {
        // The result is stored, so it carries over to the next button: a width of 0 becomes 40 on
        // a button 80 wide, and is cut to 30 when one 30 wide is checked.
        if (m_checkedLineWidth > 0 && m_checkedLineWidth > checked->width())
            m_checkedLineWidth = checked->width();
        else if (m_checkedLineWidth == 0)
            m_checkedLineWidth = checked->width() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(lineZaved());
        painter.drawRect((checked->width() - m_checkedLineWidth) / 2 + checked->x() + 1,
                         height() - m_checkedLineHeight, m_checkedLineWidth, m_checkedLineHeight);
    }
    const QRect dot = redDotRect();
    if (!dot.isEmpty()) {
        const QColor red("#F33B50");
        painter.setPen(red);
        painter.setBrush(red);
        painter.drawEllipse(dot);
    }
}

QRect HorizontalNavBar::redDotRect() const
{
    QAbstractButton* dotted = group()->button(m_redDotId);
    if (!dotted)
        return QRect();
    // At the button's top right, or just after its text (centred in the button's contents,
    // its padding left out) where the text reaches that far and the button has room for
    // the dot beside it.
    const int side = DpiTool::scaleDefault(6);
    QStyleOptionButton option;
    option.initFrom(dotted);
    option.text = dotted->text();
    // Relative to the button, because initFrom gives the option the button's own rectangle; hence
    // the button's x is added below.
    const QRect contents = dotted->style()->subElementRect(QStyle::SE_PushButtonContents, &option, dotted);
    const int textWidth = dotted->fontMetrics().horizontalAdvance(dotted->text());
    const int afterText =
        dotted->x() + contents.x() + (contents.width() + textWidth) / 2 + DpiTool::scaleDefault(3);
    const int right = dotted->x() + dotted->width();
    const int corner = right - side - side;
    // With a side of 6, a button from 100 to 180 without padding has its corner place at 168. A
    // text of 60 ends the gap at 173 and the dot fits there; one of 40 gives 163 and one of 70
    // gives 178, which would overrun, so both use 168.
    const int x = afterText > corner && afterText + side <= right ? afterText : corner;
    return QRect(x, dotted->y() + side, side, side);
}

} // namespace vorq
