#pragma once

#include "BaseWidget.h"
#include "DpiAdapterManager.h"
#include "Label.h"
#include "vorq_ui_base_export.h"

#include <QColor>
#include <QTimer>

namespace vorq {

// The red count badge: a 14 high circle for one digit, a pill for two, "99+" above 99,
// hidden at 0 and below.
class VORQ_UI_BASE_EXPORT BubbleNumWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit BubbleNumWidget(QWidget* parent = nullptr);

    // Back to 0, hidden, in the badge red.
    void init();
    void setCurNum(int number);
    // Shows at the next repaint.
    void setBgZaved(const QColor& colour);
    int getCurWidth();
    void adjustForDpi() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void initUi();
    void updateNumberUi();

    int m_number = 0;
    QString m_text;
    QColor m_background;
};

// Counts whole seconds down to zero, showing "Ns"; a positive duration starts at once.
class VORQ_UI_BASE_EXPORT CountdownLabel : public Label
{
    Q_OBJECT
public:
    explicit CountdownLabel(QWidget* parent = nullptr);

    // Below 1 hides the label and stops.
    void setDuration(int seconds);
    void start();
    // Keeps the seconds shown.
    void pause();
    // Shows the whole duration again, stopped; tells nothing.
    void reset();
    bool isRunning() const { return m_running; }
    qint64 remainingDuration() const { return m_remaining; }

signals:
    void sigFinished();
    // After every tick but the last.
    void sigUpdated(qint64 remainingDuration);

private slots:
    void slotUpdateRemaining();

private:
    void updateDisplay();

    QTimer m_timer;
    int m_duration = 0;
    int m_remaining = 0;
    bool m_running = false;
};

// One figure of a data strip: a small title ("DataText") above a large number
// ("DataNumber"); a title with a tool tip gets a dashed underline. A press reports the label
// as a click when clickable, or as the start of a drag in drag mode.
class VORQ_UI_BASE_EXPORT DataLabel : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit DataLabel(QWidget* parent = nullptr, bool dragMode = false);

    // Clicks are off again afterwards.
    void changeData(const QString& key, const QString& title, const QString& number, const QString& toolTip);
    QString dataKey() const { return m_dataKey; }
    // Another title for the same figure, as after a language change.
    void setTitle(const QString& title);
    // A figure that opens something is a Tab stop, Space and Return opening it as the press
    // does; a figure to drag is one too, Ctrl and the arrows moving it as the drag does.
    void setClickedSignal(bool clickable);
    bool clickable() const { return m_clickable; }
    void adjustForDpi() override {}
    // Wide enough for the whole title; narrower, the title ends in an ellipsis and shows
    // whole on hover.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void sigDrag(DataLabel* label);
    void sigClicked(DataLabel* label);
    // Ctrl+Left and Ctrl+Right on a figure to drag (one place), Ctrl+Up and Ctrl+Down (a row).
    void sigMoveBy(DataLabel* label, int places, bool rows);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitTitle();

    Label* m_numberLabel;
    Label* m_titleLabel;
    QString m_title;
    // The figure's explanation, wrapped for its tool tip.
    QString m_explanation;
    int m_underlineWidth = 0;
    QString m_dataKey;
    bool m_dragMode;
    bool m_clickable = false;
};

} // namespace vorq
