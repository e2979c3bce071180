/*
 * Keeps one date and time on the merchant's clock and shows it as a label's text, with a drop-down
 * picker to change it. A click, Alt+Down or F4 leads to showPicker(), which hands the picker the
 * time format, the bounds and the current value. A change made there comes back through
 * slotDateTimeChanged(), which stores it, refreshes the text and emits the signal. setDateTime()
 * does the same without the signal.
 */
#include "DateTimeSelector.h"

#include "DpiTool.h"
#include "Label.h"
#include "Menu.h"
#include "PushButton.h"
#include "UiUtils.h"
#include "inner/DateTimePicker.h"

#include "vorq_base/TextUtils.h"

#include <QHBoxLayout>
#include <QKeyEvent>

namespace vorq {

DateTimeSelector::DateTimeSelector(QWidget* parent)
    : ClickableCard(parent)
{
    // The order matters: initForDpi() dereferences the layout, label and button that initUi()
    // makes.
    initUi();
    initForDpi();
    connect(this, &QAbstractButton::clicked, this, &DateTimeSelector::showPicker);
}

void DateTimeSelector::initUi()
{
    m_label = new Label(this);
    m_label->setObjectName("DateTimeText");
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_expandButton = new PushButton(this);
    m_expandButton->setObjectName("Expand");
    // Only a picture: presses and the keyboard reach the selector.
    m_expandButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_expandButton->setFocusPolicy(Qt::NoFocus);
    m_layout = new QHBoxLayout(this);
    m_layout->addWidget(m_label);
    m_layout->addWidget(m_expandButton);
}

void DateTimeSelector::initForDpi()
{
    m_layout->setContentsMargins(DpiTool::scaleDefault(12), 0, DpiTool::scaleDefault(12), 0);
    m_layout->setSpacing(DpiTool::scaleDefault(4));
    m_label->setFont(UiUtils::getDefaultFont(12, 50));
    m_expandButton->setFixedSize(DpiTool::scaleDefault(QSize(10, 10)));
}

void DateTimeSelector::setDateTime(const QDateTime& dateTime)
{
    // Converted here, so the text and the picker get the merchant's clock whichever zone the
    // caller used.
    m_dateTime = TextUtils::toMerchantZone(dateTime);
    updateDisplay();
}

void DateTimeSelector::setDisplayFormat(const QString& dateFormat, const QString& timeFormat)
{
    m_dateFormat = dateFormat;
    m_timeFormat = timeFormat;
    updateDisplay();
}

void DateTimeSelector::setPlaceholderText(const QString& text)
{
    m_placeholder = text;
    if (!m_dateTime.isValid())
        m_label->setText(text);
}

void DateTimeSelector::setSelectable(bool selectable)
{
    setEnabled(selectable);
    m_expandButton->setVisible(selectable);
}

void DateTimeSelector::setTextFont(int pixelSize)
{
    m_label->setFont(UiUtils::getDefaultFont(pixelSize, 50));
}

void DateTimeSelector::updateDisplay()
{
    if (!m_dateTime.isValid()) {
        m_label->setText(m_placeholder);
        return;
    }
    QString format = "yyyy-MM-dd hh:mm";
    // Both parts must be given; with either empty, the other is set aside too and the pattern
    // above stays. With dd/MM/yyyy and HH:mm, 14:30 on 5 March 2024 shows as 05/03/2024 14:30.
    if (!m_dateFormat.isEmpty() && !m_timeFormat.isEmpty())
        format = m_dateFormat + " " + m_timeFormat;
    m_label->setText(m_dateTime.toString(format));
}

void DateTimeSelector::keyPressEvent(QKeyEvent* event)
{
    // A drop-down's key, as a combo box's.
    if ((event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) || event->key() == Qt::Key_F4) {
        event->accept();
        showPicker();
        return;
    }
    ClickableCard::keyPressEvent(event);
}

void DateTimeSelector::enterEvent(QEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    ClickableCard::enterEvent(event);
}

void DateTimeSelector::leaveEvent(QEvent* event)
{
    ClickableCard::leaveEvent(event);
    update();
}

void DateTimeSelector::showPicker()
{
    // The picker deletes itself on close, which nulls the QPointer. One still open is reused, so
    // its signals are not connected twice.
    if (!m_picker) {
        m_picker = new DateTimePicker(this);
        m_picker->setObjectName("DateTimePicker");
        m_picker->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_picker, &DateTimePicker::sigClose, this, &DateTimeSelector::slotClosePopup);
        connect(m_picker, &DateTimePicker::sigDateTimeChanged, this, &DateTimeSelector::slotDateTimeChanged);
    }
    const QPoint target = mapToGlobal(QPoint(0, 0)) + QPoint(0, height() + 2);
    m_picker->setTimeFormat(m_timeFormat);
    // The bounds are days of the merchant's calendar, as the picker's.
    if (m_maximum.isValid())
        m_picker->setMaximumDate(TextUtils::toMerchantZone(m_maximum).date());
    // Converted before the day is taken: 22:00 UTC on 1 March is 06:00 on 2 March in a zone at
    // UTC+8, so 2 March is passed.
    if (m_minimum.isValid())
        m_picker->setMinimumDate(TextUtils::toMerchantZone(m_minimum).date());
    m_picker->setDateTimeSilently(m_dateTime);
    // Below the field, kept inside its dialog.
    Menu::placePopupAt(m_picker, target, Menu::dialogPanel(this));
    m_picker->show();
    m_picker->activateWindow();
    update();
}

void DateTimeSelector::slotDateTimeChanged(const QDateTime& dateTime)
{
    // Stored as the picker gives it, with no zone conversion. The signal comes last, so a receiver
    // that asks dateTime() gets the new value.
    m_dateTime = dateTime;
    updateDisplay();
    emit sigDateTimeChanged(dateTime);
}

void DateTimeSelector::slotClosePopup()
{
    if (!m_picker)
        return;
    DateTimePicker* picker = m_picker;
    // Cleared before closing: should close() bring sigClose again, the nested call finds no picker
    // and returns.
    m_picker.clear();
    picker->close();
}

} // namespace vorq
