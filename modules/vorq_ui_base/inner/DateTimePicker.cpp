#include "DateTimePicker.h"

#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vorq {

DateTimePicker::DateTimePicker(QWidget* parent)
    : AutoHideWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_calendar(new QCalendarWidget)
    , m_timeEdit(new QTimeEdit)
    , m_todayButton(new TextButton(tr("today")))
    , m_clearButton(new TextButton(tr("clear")))
{
    setMaximumSize(DpiTool::scaleDefault(QSize(260, 380)));
    setMouseTracking(true);

    auto* layout = new QVBoxLayout(BorderUtils::addShadowedPanel(this, "InnerWidget"));
    layout->setSpacing(DpiTool::scaleDefault(10));
    layout->setContentsMargins(10, 10, 10, 10);

    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setMinimumHeight(DpiTool::scaleDefault(220));
    // The keyboard is in the calendar's day grid, a view of its own.
    if (auto* days = m_calendar->findChild<QAbstractItemView*>())
        Accessibility::nameTranslated(days, staticMetaObject.className(), QT_TR_NOOP("Date"));
    layout->addWidget(m_calendar);

    auto* timeRow = new QHBoxLayout;
    auto* timeLabel = new QLabel(tr("time:"));
    timeLabel->setObjectName("TimeLabel");
    // Each in the library's font: a parent's font does not reach children the style
    // sheet has polished.
    const QFont font = UiUtils::getDefaultFont(12, 50);
    for (QWidget* child : std::initializer_list<QWidget*>{m_calendar, m_timeEdit, timeLabel, m_todayButton,
                                                          m_clearButton})
        child->setFont(font);
    Accessibility::nameTranslated(m_timeEdit, staticMetaObject.className(), QT_TR_NOOP("Time"));
    m_timeEdit->setDisplayFormat("HH:mm:ss");
    m_timeEdit->setWrapping(true);
    m_timeEdit->setFixedHeight(DpiTool::scaleDefault(26));
    m_timeEdit->setFixedWidth(DpiTool::scaleDefault(100));
    timeRow->addWidget(timeLabel);
    timeRow->addWidget(m_timeEdit);
    timeRow->addStretch();
    layout->addLayout(timeRow);

    auto* buttonRow = new QHBoxLayout;
    m_todayButton->setObjectName("TodayButton");
    m_clearButton->setObjectName("ClearButton");
    buttonRow->addWidget(m_todayButton);
    buttonRow->addStretch();
    buttonRow->addWidget(m_clearButton);
    layout->addLayout(buttonRow);

    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &DateTimePicker::onCalendarSelectionChanged);
    // Return on a day (or a double click) takes it and closes, as a choice does.
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { closeSelf(); });
    connect(m_timeEdit, &QTimeEdit::timeChanged, this, &DateTimePicker::onTimeChanged);
    connect(m_todayButton, &QPushButton::clicked, this, &DateTimePicker::onTodayButtonClicked);
    connect(m_clearButton, &QPushButton::clicked, this, &DateTimePicker::onClearButtonClicked);

    setDateTimeSilently(TextUtils::merchantDateTime(TimeCorrector::currentTimestamp()));
}

// The calendar and the time field show the merchant's clock, whatever zone the value
// came in.
void DateTimePicker::showDateTime(const QDateTime& dateTime)
{
    m_dateTime = TextUtils::toMerchantZone(dateTime);
    m_calendar->setSelectedDate(m_dateTime.date());
    m_timeEdit->setTime(m_dateTime.time());
}

void DateTimePicker::setDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return;
    showDateTime(dateTime);
    emit sigDateTimeChanged(m_dateTime);
}

void DateTimePicker::setDateTimeSilently(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return;
    const QSignalBlocker calendarBlocker(m_calendar);
    const QSignalBlocker timeBlocker(m_timeEdit);
    showDateTime(dateTime);
}

// A selection the new bound moves is not the user's choice: nothing is reported.
void DateTimePicker::setMaximumDate(const QDate& date)
{
    if (!date.isValid())
        return;
    const QSignalBlocker blocker(m_calendar);
    m_calendar->setMaximumDate(date);
}

void DateTimePicker::setMinimumDate(const QDate& date)
{
    if (!date.isValid())
        return;
    const QSignalBlocker blocker(m_calendar);
    m_calendar->setMinimumDate(date);
}

void DateTimePicker::setTimeFormat(const QString& format)
{
    if (!format.isEmpty())
        m_timeEdit->setDisplayFormat(format);
}

void DateTimePicker::closeSelf()
{
    emit sigClose();
}

// What the agent picks is read on the merchant's clock.
void DateTimePicker::onCalendarSelectionChanged()
{
    m_dateTime = TextUtils::merchantDateTime(m_calendar->selectedDate(), m_timeEdit->time());
    emit sigDateTimeChanged(m_dateTime);
}

void DateTimePicker::onTimeChanged()
{
    m_dateTime = TextUtils::merchantDateTime(m_calendar->selectedDate(), m_timeEdit->time());
    emit sigDateTimeChanged(m_dateTime);
}

void DateTimePicker::onTodayButtonClicked()
{
    const QDateTime now = TextUtils::merchantDateTime(TimeCorrector::currentTimestamp());
    if (!now.isValid())
        return;
    // The calendar and the time field report first and may replace the value.
    showDateTime(now);
    emit sigDateTimeChanged(m_dateTime);
}

void DateTimePicker::onClearButtonClicked()
{
    m_dateTime = QDateTime();
    emit sigDateTimeChanged(m_dateTime);
}

} // namespace vorq
