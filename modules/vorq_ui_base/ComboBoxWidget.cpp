/*
 * Builds a drop-down selector from a label, an arrow button and a list popup, beside a check box
 * that reports double clicks. A mouse release on the selector and a click of its arrow both lead
 * to showPopup(), which places the popup and marks the current row. The chosen row comes back
 * through a slot that stores it, closes the popup and then tells the listeners. The label holds
 * the current text, and the arrow's accessible name is rebuilt from it.
 */
#include "ComboBoxWidget.h"

#include "DpiTool.h"
#include "Label.h"
#include "ListPopupWidget.h"
#include "PushButton.h"
#include "UiUtils.h"

#include <QHBoxLayout>

namespace vorq {

CheckBox::CheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}

CheckBox::CheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
}

void CheckBox::changeStyleSize(int width, int height)
{
    setStyleSheet(QString("QCheckBox::indicator{width: %1px; height: %2px;}").arg(width).arg(height));
}

// The signal goes out before the check box handles the event itself.
void CheckBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit sigMouseDoubleClicked();
    QCheckBox::mouseDoubleClickEvent(event);
}

ComboBoxWidget::ComboBoxWidget(QWidget* parent)
    : BaseWidget(parent)
{
    init();
}

void ComboBoxWidget::init()
{
    // The layout marks the children as built; building them twice would leave a second set and
    // open the popup from two arrows.
    if (!m_layout) {
        m_expandButton = new PushButton(this);
        m_expandButton->setObjectName("Expand");
        // Presses reach the selector; the keyboard and the reader reach it through the arrow.
        m_expandButton->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(m_expandButton, &QPushButton::clicked, this, &ComboBoxWidget::showPopup);
        setFocusProxy(m_expandButton);
        m_label = new Label(this);
        m_label->setObjectName("ComboText");
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_layout = new QHBoxLayout(this);
        m_layout->addWidget(m_label);
        m_layout->addWidget(m_expandButton);
        m_popup = new ListPopupWidget(this);
        // By the row's own place: rows of equal texts each report their own index.
        connect(m_popup, &ListPopupWidget::sigClickRow, this, &ComboBoxWidget::slotListItemClicked);
    }
    initForDpi();
}

void ComboBoxWidget::initForDpi()
{
    m_layout->setContentsMargins(DpiTool::scaleDefault(12), 0, DpiTool::scaleDefault(12), 0);
    m_layout->setSpacing(DpiTool::scaleDefault(4));
    m_label->setFont(UiUtils::getDefaultFont(12, 50));
    m_expandButton->setFixedSize(DpiTool::scaleDefault(QSize(10, 10)));
}

void ComboBoxWidget::addItem(const QString& text)
{
    m_popup->addItem(text);
}

void ComboBoxWidget::clearItems()
{
    m_popup->addItems(QStringList());
    setCurText(QString());
}

void ComboBoxWidget::setCurrentIndex(int index)
{
    m_currentIndex = index;
    setCurText(m_popup->getIndexText(index));
}

QString ComboBoxWidget::getCurText() const
{
    return m_label->text();
}

void ComboBoxWidget::setCurText(const QString& text)
{
    m_label->setText(text);
    // Must follow the label's new text, which the name is read from.
    nameArrow();
    // Paints at once instead of waiting for the event loop, so the new text is on the screen
    // before a slow handler of currentIndexChanged runs.
    m_label->repaint();
    update();
}

void ComboBoxWidget::setCurTextFont(int size)
{
    m_label->setFont(UiUtils::getDefaultFont(size, 50));
}

void ComboBoxWidget::setSelectable(bool selectable)
{
    setEnabled(selectable);
    m_expandButton->setVisible(selectable);
}

void ComboBoxWidget::hidePopupWidget()
{
    m_popup->hide();
}

void ComboBoxWidget::popAddWidget(QWidget* widget)
{
    m_popup->addWidget(widget);
}

void ComboBoxWidget::popAddLayout(QLayout* layout)
{
    m_popup->addItemLayout(layout);
    // Lets showPopup() open a popup that has no text rows.
    m_hasPopupLayout = layout != nullptr;
}

void ComboBoxWidget::adjustForDpi()
{
    initForDpi();
}

void ComboBoxWidget::slotListItemClicked(int index, const QString& strItemName)
{
    m_currentIndex = index;
    setCurText(strItemName);
    m_popup->hide();
    // Sent last, so a handler finds the new index and text in place and the popup closed. Choosing
    // the current row again is reported too.
    emit currentIndexChanged(m_currentIndex);
    update();
}

void ComboBoxWidget::setFieldName(const QString& name)
{
    setAccessibleName(name);
    nameArrow();
}

void ComboBoxWidget::nameArrow()
{
    const QString name = accessibleName();
    const QString text = m_label->text();
    // "Size" and "Large" give "Size, Large"; if either is empty, the other stands alone without a
    // comma.
    m_expandButton->setAccessibleName(name.isEmpty() || text.isEmpty() ? name + text : name + QStringLiteral(", ") + text);
}

void ComboBoxWidget::mouseReleaseEvent(QMouseEvent* event)
{
    BaseWidget::mouseReleaseEvent(event);
    showPopup();
}

void ComboBoxWidget::showPopup()
{
    if (!m_hasPopupLayout && m_popup->getCurCount() <= 0)
        return;
    // The popup is placed in screen coordinates: at a scale of one, a selector 32 high with its
    // top at 100 puts it at 136.
    QPoint position = mapToGlobal(QPoint(0, 0));
    position.ry() += height() + DpiTool::scaleDefault(4);
    m_popup->move(position);
    // Taken at each opening, as the selector may have been resized since the last one.
    m_popup->setFixedWidth(width());
    m_popup->setCurrentRow(m_currentIndex);
    m_popup->show();
    // Brings the keyboard to the popup's window, so that keys reach its rows.
    m_popup->activateWindow();
    update();
}

void ComboBoxWidget::enterEvent(QEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    BaseWidget::enterEvent(event);
}

void ComboBoxWidget::leaveEvent(QEvent* event)
{
    BaseWidget::leaveEvent(event);
    update();
}

} // namespace vorq
