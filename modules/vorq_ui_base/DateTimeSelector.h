#pragma once

#include "ClickableCard.h"
#include "vorq_ui_base_export.h"

#include <QDateTime>
#include <QPointer>

class QHBoxLayout;

namespace vorq {

class DateTimePicker;
class Label;
class PushButton;

// A date-and-time field like the combo box: a click, Space, Return or Alt+Down opens a
// drop-down calendar with a time field, "today" and "clear"; every change there is taken
// over at once and reported, and Return on a day closes it. Invalid (the placeholder shows)
// until a value is chosen or set. Shown and picked on the merchant's clock
// (TextUtils::merchantZone), whatever the machine's zone. A Tab stop (ClickableCard) named
// by its accessible name and the text it shows.
class VORQ_UI_BASE_EXPORT DateTimeSelector : public ClickableCard
{
    Q_OBJECT
public:
    explicit DateTimeSelector(QWidget* parent = nullptr);

    QDateTime dateTime() const { return m_dateTime; }
    bool isValid() const { return m_dateTime.isValid(); }
    // Emits nothing.
    void setDateTime(const QDateTime& dateTime);
    void setDisplayFormat(const QString& dateFormat, const QString& timeFormat);
    // Only the dates bound the calendar, from the next opening on.
    void setMaximumDateTime(const QDateTime& dateTime) { m_maximum = dateTime; }
    void setMinimumDateTime(const QDateTime& dateTime) { m_minimum = dateTime; }
    void setPlaceholderText(const QString& text);
    void setSelectable(bool selectable);
    void setTextFont(int pixelSize);

signals:
    void sigDateTimeChanged(const QDateTime& dateTime);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

protected slots:
    void slotDateTimeChanged(const QDateTime& dateTime);
    void slotClosePopup();

private:
    void initUi();
    void initForDpi();
    void updateDisplay();
    void showPicker();

    QHBoxLayout* m_layout = nullptr;
    Label* m_label = nullptr;
    PushButton* m_expandButton = nullptr;
    // Gone when it closes, however it closes.
    QPointer<DateTimePicker> m_picker;
    QString m_placeholder;
    QString m_dateFormat = "yyyy-MM-dd";
    QString m_timeFormat = "HH:mm";
    QDateTime m_maximum;
    QDateTime m_minimum;
    QDateTime m_dateTime;
};

} // namespace vorq
