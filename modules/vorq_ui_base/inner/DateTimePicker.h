#pragma once

#include "vorq_ui_base/AutoHideWidget.h"

#include <QDateTime>

class QCalendarWidget;
class QTimeEdit;

namespace vorq {

class TextButton;

// The drop-down of DateTimeSelector: a month calendar, a time field, "today" and
// "clear"; it reports every change and asks to be closed on a click elsewhere.
class DateTimePicker : public AutoHideWidget
{
    Q_OBJECT
public:
    explicit DateTimePicker(QWidget* parent = nullptr);

    QDateTime dateTime() const { return m_dateTime; }
    QDate date() const { return m_dateTime.date(); }
    QTime time() const { return m_dateTime.time(); }
    // Calendar and time field follow and report; an invalid value is ignored.
    void setDateTime(const QDateTime& dateTime);
    // The same without a report.
    void setDateTimeSilently(const QDateTime& dateTime);
    // Invalid values and empty formats are ignored.
    void setMaximumDate(const QDate& date);
    void setMinimumDate(const QDate& date);
    void setTimeFormat(const QString& format);

signals:
    void sigDateTimeChanged(const QDateTime& dateTime);
    void sigClose();

protected:
    void closeSelf() override;

private slots:
    void onCalendarSelectionChanged();
    void onTimeChanged();
    void onTodayButtonClicked();
    void onClearButtonClicked();

private:
    void showDateTime(const QDateTime& dateTime);

    QCalendarWidget* m_calendar;
    QTimeEdit* m_timeEdit;
    TextButton* m_todayButton;
    TextButton* m_clearButton;
    QDateTime m_dateTime;
};

} // namespace vorq
