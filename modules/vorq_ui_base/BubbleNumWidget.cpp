/*
 * Shows numbers in three small widgets: a count badge, a label that counts down on a timer, and a
 * titled figure that can be clicked or dragged. The badge settles its text, size and visibility
 * whenever the number changes, so painting only draws stored state. The countdown moves one step
 * per timer tick, with a running flag kept in step with the timer. The titled figure keeps its
 * whole title and derives the shortened text, tool tip and underline from it at each change of
 * title or size.
 */
#include "BubbleNumWidget.h"
#include "vorq_ui_base/inner/BadgeColor.h"

#include "DpiTool.h"
#include "UiTimings.h"
#include "UiUtils.h"
#include "inner/Badge.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

BubbleNumWidget::BubbleNumWidget(QWidget* parent)
    : QWidget(parent)
{
    init();
}

void BubbleNumWidget::init()
{
    initUi();
    updateNumberUi();
}

void BubbleNumWidget::initUi()
{
    m_number = 0;
    m_text.clear();
    m_background = kBadgeRed;
}

void BubbleNumWidget::setCurNum(int number)
{
    m_number = number;
    updateNumberUi();
}

void BubbleNumWidget::setBgZaved(const QColor& colour)
{
    m_background = colour;
}

// Sizes the badge again before reading it, so the result fits the current number and scale; it is
// 0 for a number of 0 or less. The call also shows or hides the badge.
int BubbleNumWidget::getCurWidth()
{
    updateNumberUi();
    return width();
}

void BubbleNumWidget::adjustForDpi()
{
    updateNumberUi();
}

void BubbleNumWidget::updateNumberUi()
{
    const int height = DpiTool::scaleDefault(14);
    // m_text keeps its last value here; paintEvent returns before using it while the number is not
    // positive.
    if (m_number <= 0) {
        setFixedSize(0, height);
        hide();
    } else {
        m_text = inner::badgeText(m_number);
        // Widths before scaling: 7 gives 14, as wide as high, 42 gives 20 and 150 gives 26.
        const int width = m_number <= 9 ? 14 : m_number <= 99 ? 20 : 26;
        setFixedSize(DpiTool::scaleDefault(width), height);
        show();
    }
    update();
}

void BubbleNumWidget::paintEvent(QPaintEvent* event)
{
    if (m_number <= 0)
        return;
    QWidget::paintEvent(event);
    QPainter painter(this);
    QFont font = UiUtils::getDefaultFont(10, 50);
    font.setWeight(75);
    // The outline stays inside the widget: at a scale of one, a 14 by 14 badge is drawn as 12 by
    // 12 with a pixel free on each side.
    const QRect badge(1, 1, width() - DpiTool::scaleDefault(2), height() - DpiTool::scaleDefault(2));
    inner::drawBadge(painter, badge, m_text, m_background, font);
}

CountdownLabel::CountdownLabel(QWidget* parent)
    : Label(parent)
    , m_timer(this)
{
    setAlignment(Qt::AlignCenter);
    setText("0s");
    connect(&m_timer, &QTimer::timeout, this, &CountdownLabel::slotUpdateRemaining);
}

// Replaces any countdown under way. The full duration is shown at once, and the first second comes
// off only after a whole interval.
void CountdownLabel::setDuration(int seconds)
{
    if (m_running) {
        m_running = false;
        m_timer.stop();
    }
    m_duration = m_remaining = seconds;
    if (seconds < 1) {
        hide();
        return;
    }
    show();
    m_running = true;
    m_timer.start(UiTimings::current().countdownSecond);
    updateDisplay();
}

// Goes on from m_remaining, so after pause() it continues with the seconds shown, though the
// interval under way begins anew. While running the call does nothing, which keeps repeated calls
// from pushing the next tick back.
void CountdownLabel::start()
{
    if (m_running)
        return;
    m_running = true;
    m_timer.start(UiTimings::current().countdownSecond);
    updateDisplay();
}

void CountdownLabel::pause()
{
    if (!m_running)
        return;
    m_running = false;
    m_timer.stop();
}

// Leaves visibility alone: a label hidden by setDuration() stays hidden.
void CountdownLabel::reset()
{
    m_running = false;
    m_timer.stop();
    m_remaining = m_duration;
    updateDisplay();
}

// From 3 seconds the ticks report sigUpdated(2), sigUpdated(1) and then sigFinished alone.
void CountdownLabel::slotUpdateRemaining()
{
    if (!m_running)
        return;
    --m_remaining;
    if (m_remaining <= 0) {
        // The countdown is fully stopped before sigFinished goes out, so a handler may call
        // setDuration() for a new round; nothing after the signal touches the state.
        m_remaining = 0;
        m_running = false;
        m_timer.stop();
        setText("0s");
        emit sigFinished();
        return;
    }
    updateDisplay();
    emit sigUpdated(m_remaining);
}

void CountdownLabel::updateDisplay()
{
    setText(m_remaining > 0 ? QString("%1s").arg(m_remaining) : QStringLiteral("0s"));
}

DataLabel::DataLabel(QWidget* parent, bool dragMode)
    : BaseWidget(parent)
    , m_numberLabel(new Label)
    , m_titleLabel(new Label)
    , m_dragMode(dragMode)
{
    qRegisterMetaType<DataLabel*>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DpiTool::scaleDefault(4));
    if (m_dragMode) {
        const int margin = DpiTool::scaleDefault(5);
        column->setContentsMargins(margin, margin, margin, margin);
    } else {
        setFixedHeight(DpiTool::scaleDefault(48));
    }
    m_numberLabel->setObjectName("DataNumber");
    m_numberLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_numberLabel->setFont(UiUtils::getDefaultFont(16, 57));
    m_titleLabel->setObjectName("DataText");
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_titleLabel->setFixedHeight(DpiTool::scaleDefault(16));
    // Ignoring the text's own width lets the layout make the title narrower than its words;
    // fitTitle() then shortens it to the room left.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(m_titleLabel);
    column->addWidget(m_numberLabel);
    if (m_dragMode) {
        m_titleLabel->setMouseTracking(true);
        m_numberLabel->setMouseTracking(true);
        setMouseTracking(true);
    }
}

// In drag mode focus depends on the data key, not on clickable, so the key must be stored before
// this runs.
void DataLabel::setClickedSignal(bool clickable)
{
    m_clickable = clickable;
    setFocusPolicy((clickable && !m_dragMode) || (m_dragMode && !m_dataKey.isEmpty()) ? Qt::StrongFocus : Qt::NoFocus);
}

void DataLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_clickable && !m_dragMode && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key is swallowed without repeating the click. The keypad modifier is masked out
        // above so that the keypad's Enter counts as well.
        if (!event->isAutoRepeat())
            emit sigClicked(this);
        event->accept();
        return;
    }
    if (m_dragMode && !m_dataKey.isEmpty() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier
        && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        const bool rows = key == Qt::Key_Up || key == Qt::Key_Down;
        // Left and Up give -1, Right and Down 1; Ctrl+Up thus reports (-1, true) and Ctrl+Right
        // (1, false).
        emit sigMoveBy(this, key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1, rows);
        event->accept();
        return;
    }
    BaseWidget::keyPressEvent(event);
}

void DataLabel::changeData(const QString& key, const QString& title, const QString& number, const QString& toolTip)
{
    // The order matters: setClickedSignal() reads the key for the focus policy, and setTitle()
    // reads the number for the accessible name and the explanation for the tool tip.
    m_dataKey = key;
    setClickedSignal(false);
    m_numberLabel->setText(number);
    m_explanation = UiUtils::ToolTipWrap(UiUtils::boundedText(toolTip), UiUtils::getDefaultFont(12, 50), 320);
    setTitle(title);
}

void DataLabel::setTitle(const QString& title)
{
    m_title = title;
    // A reader hears the figure as it reads: its whole name, then its number.
    setAccessibleName(UiUtils::boundedText(title) + QLatin1Char(' ') + m_numberLabel->text());
    // sizeHint() depends on the title, so the layout has to ask for it again.
    updateGeometry();
    fitTitle();
}

// Measures the whole title, not the shortened text on the label; otherwise a title once cut would
// ask for no more than its cut width and never grow back.
QSize DataLabel::sizeHint() const
{
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    const int text = std::max(m_titleLabel->fontMetrics().horizontalAdvance(UiUtils::boundedText(m_title)),
                              m_numberLabel->sizeHint().width());
    return {text + margins.left() + margins.right(), BaseWidget::sizeHint().height()};
}

// At a scale of one, a hint of 200 may shrink to 40, while a hint of 25 stays 25.
QSize DataLabel::minimumSizeHint() const
{
    return {std::min(sizeHint().width(), DpiTool::scaleDefault(40)), BaseWidget::minimumSizeHint().height()};
}

void DataLabel::resizeEvent(QResizeEvent* event)
{
    BaseWidget::resizeEvent(event);
    fitTitle();
}

void DataLabel::fitTitle()
{
    const QFont font = UiUtils::getDefaultFont(12, 50);
    const QString whole = UiUtils::boundedText(m_title);
    const QFontMetrics metrics(m_titleLabel->font());
    const int room = m_titleLabel->width();
    const bool fits = metrics.horizontalAdvance(whole) <= room;
    m_titleLabel->setText(fits ? whole : metrics.elidedText(whole, Qt::ElideRight, room));
    // A shortened name shows whole on hover, above the explanation.
    QString tip = m_explanation;
    if (!fits)
        tip = m_explanation.isEmpty() ? whole : whole + QLatin1Char('\n') + m_explanation;
    m_titleLabel->setToolTip(UiUtils::plainToolTip(tip));
    // Follows the text actually shown plus 5 pixels, but never beyond the label. Without an
    // explanation it is 0, which tells paintEvent to draw no line.
    m_underlineWidth =
        m_explanation.isEmpty() ? 0 : std::min(UiUtils::getTextWidth(m_titleLabel->text(), font) + 5, room);
    update();
}

void DataLabel::mousePressEvent(QMouseEvent* event)
{
    BaseWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Drag mode comes first: a label in that mode reports a drag even when it is also clickable.
    if (m_dragMode)
        emit sigDrag(this);
    else if (m_clickable)
        emit sigClicked(this);
}

void DataLabel::paintEvent(QPaintEvent* event)
{
    BaseWidget::paintEvent(event);
    if (m_underlineWidth <= 0)
        return;
    QPainter painter(this);
    painter.setPen(QPen(QColor("#8C8C8C"), 1, Qt::DashLine));
    const int y = m_titleLabel->y() + m_titleLabel->height();
    painter.drawLine(m_titleLabel->x(), y, m_underlineWidth, y);
}

} // namespace vorq
