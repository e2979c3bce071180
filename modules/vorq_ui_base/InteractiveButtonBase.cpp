/*
 * Paints a push button whose hover, press, ripple, show, click and bounce effects are all advanced
 * by one timer. Mouse and focus handlers record positions and timestamps and start the timer;
 * anchorTimeOut turns these into progress values from 0 to 100, asks for a repaint, and stops the
 * timer once nothing moves. paintEvent only reads that state, drawing background, border, overlays
 * and foreground in that order. Clicks pass through slotClicked, which starts the pulse and
 * reports which button was used. WaterZoomButton reuses all of this with a background shape that
 * grows while hovered.
 */
#include "InteractiveButtonBase.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

#include <cmath>

namespace vorq {

namespace {

// In milliseconds. Hover and press fades add a fixed speed per tick, so their length changes with
// this value: a speed of 5 needs 20 ticks, about 200 ms. The ripples, the pulse and the show
// animation work from timestamps and keep their length.
const int kTickInterval = 10;
// In milliseconds, used twice: the longest gap between a release and a second press that still
// makes a double click, and the time a single click is held back to wait for that press.
const int kDoubleClickWait = 200;
// In milliseconds: a press held this long or longer cannot be the first half of a double click, so
// its click is not held back.
const int kShortClick = 150;

// A freshly started timer gives the current reading of the monotonic clock in milliseconds. Only
// differences between readings mean anything.
qint64 monotonicNow()
{
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}

// A progress from times, kept within 0..100 before it becomes an int.
int boundedProgress(qint64 value)
{
    return int(std::max<qint64>(0, std::min<qint64>(100, value)));
}

QPoint scaledTo(const QPoint& direction, int length)
{
    const double norm = std::hypot(double(direction.x()), double(direction.y()));
    // A zero vector has no direction and would divide by zero, so it comes back as it is.
    // Otherwise (3, 4) with length 10 has the norm 5 and gives (6, 8).
    if (norm == 0)
        return direction;
    return QPoint(int(direction.x() * length / norm), int(direction.y() * length / norm));
}

} // namespace

InteractiveButtonBase::InteractiveButtonBase(QWidget* parent)
    : QPushButton(parent)
    , m_anchorTimer(new QTimer(this))
{
    init();
}

// The content constructors delegate to the first one, so init has run before any content is set.
InteractiveButtonBase::InteractiveButtonBase(const QIcon& icon, QWidget* parent)
    : InteractiveButtonBase(parent)
{
    setIcon(icon);
}

InteractiveButtonBase::InteractiveButtonBase(const QPixmap& pixmap, QWidget* parent)
    : InteractiveButtonBase(parent)
{
    setPixmap(pixmap);
}

InteractiveButtonBase::InteractiveButtonBase(const QString& text, QWidget* parent)
    : InteractiveButtonBase(parent)
{
    setText(text);
}

// Mouse tracking delivers moves without a pressed button, which the drift of the foreground
// towards the mouse needs. Connecting clicked here routes every source of it through slotClicked:
// the base class, the right button and the double-click timer.
void InteractiveButtonBase::init()
{
    setMouseTracking(true);
    m_anchorTimer->setInterval(kTickInterval);
    connect(m_anchorTimer, &QTimer::timeout, this, &InteractiveButtonBase::anchorTimeOut);
    setWaterRipple(true);
    connect(this, &QPushButton::clicked, this, &InteractiveButtonBase::slotClicked);
}

// Every timestamp and every tick reads this clock, so replacing it while something is animating
// mixes two time bases. An empty function goes back to the monotonic clock.
void InteractiveButtonBase::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 InteractiveButtonBase::getTimestamp() const
{
    return m_clock ? m_clock() : monotonicNow();
}

// ---- content and appearance ----

QFont InteractiveButtonBase::measuringFont() const
{
    QFont measured = font();
    if (m_fontSize > 0)
        measured.setPointSize(m_fontSize);
    return measured;
}

void InteractiveButtonBase::setText(const QString& text)
{
    m_text = text;
    // The first content set decides what is drawn. Content of another kind set later is stored,
    // but does not change m_kind.
    if (m_kind == ForeNone)
        m_kind = ForeText;
    if (m_parentEnabled)
        QAbstractButton::setText(text);
    else
        // Painted here, not held by QPushButton: the reader hears it by the name.
        setAccessibleName(text);
    if (m_textDynamicSize) {
        QFont measured;
        if (m_fontSize > 0)
            measured.setPointSize(m_fontSize);
        else
            measured = font();
        const QFontMetrics metrics(measured);
        setMinimumSize(metrics.horizontalAdvance(text) + m_paddingRight + m_paddingLeft,
                       metrics.lineSpacing() + m_paddingBottom + m_paddingTop);
    }
    update();
}

void InteractiveButtonBase::setIconPath(const QString& path)
{
    setIcon(QIcon(path));
}

void InteractiveButtonBase::setIcon(const QIcon& icon)
{
    m_icon = icon;
    if (m_kind == ForeNone)
        m_kind = ForeIcon;
    if (m_parentEnabled)
        QAbstractButton::setIcon(icon);
    update();
}

void InteractiveButtonBase::setPixmapPath(const QString& path)
{
    setPixmap(QPixmap(path));
}

void InteractiveButtonBase::setPixmap(const QPixmap& pixmap)
{
    if (m_kind == ForeNone)
        m_kind = ForeTintedPixmap;
    // The untinted source is kept because each tint has to start from it: tinting an already
    // tinted pixmap would multiply the alpha values again.
    m_pixmapSource = pixmap;
    m_pixmap = getMaskPixmap(pixmap, isEnabled() ? m_iconColour : getOpacityZaved(m_iconColour));
    if (m_parentEnabled)
        QAbstractButton::setIcon(QIcon(pixmap));
    update();
}

void InteractiveButtonBase::setPaintAddin(const QPixmap& pixmap, Qt::Alignment align, QSize size)
{
    m_addinEnabled = true;
    m_addinSource = pixmap;
    m_addinPixmap = getMaskPixmap(pixmap, m_iconColour);
    m_addinAlign = align;
    m_addinSize = size;
    update();
}

// Rebuilds the tinted copies from their sources after a change of colour or enabled state. The
// foreground takes the reduced alpha while disabled; the addin keeps the full icon colour.
void InteractiveButtonBase::retint()
{
    if (m_kind == ForeTintedPixmap || m_kind == ForePixmapText)
        m_pixmap = getMaskPixmap(m_pixmapSource, isEnabled() ? m_iconColour : getOpacityZaved(m_iconColour));
    if (m_addinEnabled)
        m_addinPixmap = getMaskPixmap(m_addinSource, m_iconColour);
}

void InteractiveButtonBase::setIconZaved(const QColor& colour)
{
    m_iconColour = colour;
    retint();
    update();
}

void InteractiveButtonBase::setTextZaved(const QColor& colour)
{
    m_textColour = colour;
    update();
}

void InteractiveButtonBase::setBgZaved(const QColor& normal)
{
    m_normalBg = normal;
    update();
}

void InteractiveButtonBase::setBgZaved(const QColor& hover, const QColor& press)
{
    // Opaque black means "leave this colour as it is", so one of the two can be changed alone.
    // Black itself cannot be set through this overload.
    if (hover != QColor(Qt::black))
        m_hoverBg = hover;
    if (press != QColor(Qt::black))
        m_pressBg = press;
    update();
}

void InteractiveButtonBase::setRadius(int x, int y)
{
    m_radiusX = x;
    m_radiusY = y;
}

void InteractiveButtonBase::setAlign(Qt::Alignment align)
{
    m_align = align;
    update();
}

void InteractiveButtonBase::setPaddings(int padding)
{
    setPaddings(padding, padding, padding, padding);
}

void InteractiveButtonBase::setPaddings(int horizontal, int vertical)
{
    // The arguments are totals for both sides together, halved and rounded up: a horizontal 5
    // gives 3 on the left and 3 on the right.
    setPaddings((horizontal + 1) / 2, (horizontal + 1) / 2, (vertical + 1) / 2, (vertical + 1) / 2);
}

void InteractiveButtonBase::setPaddings(int left, int right, int top, int bottom)
{
    m_paddingLeft = left;
    m_paddingRight = right;
    m_paddingTop = top;
    m_paddingBottom = bottom;
    // This also sets m_fixedForeSize, after which foregroundRect no longer scales the foreground
    // for the click pulse or for a show without direction.
    setFixedForeSize(true, 0);
    update();
}

// Proportion of the shorter side: 0.25 on a 100 by 40 button gives 10 on all four sides. The
// proportion is stored because resizeEvent works the padding out again for icons and tinted
// pixmaps.
void InteractiveButtonBase::setIconPaddingProper(double proportion)
{
    m_iconPaddingProper = proportion;
    const int padding = int(min(width(), height()) * proportion);
    m_paddingLeft = m_paddingRight = m_paddingTop = m_paddingBottom = padding;
    update();
}

// Sets a minimum size from the current content, so content, font and paddings should be in place
// first. Text gets its measured size plus paddings; an icon or tinted pixmap gets a square on the
// current height. Passing false clears the flag but leaves a minimum size set earlier.
void InteractiveButtonBase::setFixedForeSize(bool fixed, int addin)
{
    m_fixedForeSize = fixed;
    if (!fixed)
        return;
    if (m_kind == ForeText) {
        const QFontMetrics metrics(measuringFont());
        setMinimumSize(metrics.horizontalAdvance(m_text) + m_paddingRight + m_paddingLeft + addin,
                       metrics.lineSpacing() + m_paddingBottom + m_paddingTop + addin);
    } else if (m_kind == ForeIcon || m_kind == ForeTintedPixmap) {
        const int side = height() + addin;
        setMinimumSize(side, side);
    }
}

void InteractiveButtonBase::setFontSize(int size)
{
    if (size < 1)
        return;
    // The first size applies at once, as there is no earlier one to start from. Later sizes run
    // through the "font_size" property, while the minimum size below is set for the final size
    // straight away.
    if (m_fontSize == 0) {
        setFontSizeT(size);
    } else {
        auto* animation = new QPropertyAnimation(this, "font_size", this);
        animation->setStartValue(m_fontSize);
        animation->setEndValue(size);
        animation->setDuration(m_clickAniDuration);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    if (m_textDynamicSize) {
        QFont measured;
        measured.setPointSize(size);
        const QFontMetrics metrics(measured);
        setMinimumSize(metrics.horizontalAdvance(m_text) + m_paddingRight + m_paddingLeft,
                       metrics.lineSpacing() + m_paddingBottom + m_paddingTop);
    }
}

void InteractiveButtonBase::setFontSizeT(int size)
{
    if (size < 1)
        return;
    m_fontSize = size;
    QFont sized = font();
    sized.setPointSize(size);
    setFont(sized);
    update();
}

void InteractiveButtonBase::setSquareSize()
{
    setFixedWidth(height());
    setMinimumWidth(height());
    setMaximumWidth(height());
}

// With the parent enabled, QPushButton paints first and this class draws over it. Content set
// earlier was kept only here, so it is handed to the base class now; later setters pass it on
// themselves.
void InteractiveButtonBase::setParentEnabled(bool enabled)
{
    m_parentEnabled = enabled;
    if (m_kind == ForeText || m_kind == ForeIconText || m_kind == ForePixmapText)
        QAbstractButton::setText(m_text);
    if (m_kind == ForeIcon || m_kind == ForeIconText)
        QAbstractButton::setIcon(m_icon);
    if (m_kind == ForeTintedPixmap || m_kind == ForePixmapText)
        QAbstractButton::setIcon(QIcon(m_pixmap));
}

void InteractiveButtonBase::setDoubleClicked(bool on)
{
    m_doubleClicked = on;
    // The timer is created once and kept when double clicks are switched off again. Its handler
    // stops it first, so it fires once for each held-back click.
    if (m_doubleTimer)
        return;
    m_doubleTimer = new QTimer(this);
    m_doubleTimer->setInterval(kDoubleClickWait);
    connect(m_doubleTimer, &QTimer::timeout, this, [this] {
        m_doubleTimer->stop();
        emit clicked(false);
    });
}

void InteractiveButtonBase::setClickAniDuration(int duration)
{
    // The durations are divisors in anchorTimeOut, so zero and negative values become 1.
    m_clickAniDuration = std::max(1, duration);
}

void InteractiveButtonBase::setWaterAniDuration(int press, int release, int finish)
{
    m_waterPressDuration = std::max(1, press);
    m_waterReleaseDuration = std::max(1, release);
    m_waterFinishDuration = std::max(1, finish);
}

void InteractiveButtonBase::setUnifyGeomerey(bool unified)
{
    m_unifiedGeometry = unified;
    m_unifiedRect = QRect(0, 0, width(), height());
}

// Switching on matches the foreground to the present state, so a button under the mouse does not
// blink out: it counts as fully shown when hovered or pressed and as hidden otherwise. Switching
// off shows it for good.
void InteractiveButtonBase::setShowAni(bool on)
{
    m_showAni = on;
    if (on) {
        const bool shown = m_hovering || m_pressing;
        m_foreShowed = shown;
        m_showProgress = shown ? 100 : 0;
        m_appearing = m_disappearing = false;
    } else {
        m_foreShowed = true;
    }
    update();
}

void InteractiveButtonBase::setDisabled(bool disabled)
{
    // Both sides are equal only when a change is needed: an enabled button (true) asked to be
    // disabled (true) goes on, while an enabled one asked for false returns.
    if (isEnabled() != disabled)
        return;
    setEnabled(!disabled);
    if (parentWidget())
        setAttribute(Qt::WA_TransparentForMouseEvents, disabled);
    retint();
    update();
}

void InteractiveButtonBase::setMenu(QMenu* menu)
{
    setFocusPolicy(Qt::ClickFocus);
    QPushButton::setMenu(menu);
}

void InteractiveButtonBase::setState(bool state)
{
    m_state = state;
    update();
}

void InteractiveButtonBase::slotCloseState()
{
    setState(false);
}

void InteractiveButtonBase::setHover()
{
    if (!m_hovering && inArea(mapFromGlobal(QCursor::pos())))
        enterHandling(nullptr);
}

// The far edges count as inside: on a button 100 wide, x = 100 is still accepted, one pixel beyond
// the last column.
bool InteractiveButtonBase::inArea(QPoint point) const
{
    return point.x() >= 0 && point.x() <= width() && point.y() >= 0 && point.y() <= height();
}

// Plays a left press and release at the centre through the normal handlers, so ripple, timestamps
// and click follow as for a real one. m_state is only compared here, not changed. It does nothing
// while the cursor is over the button, and the hover that the press switched on is taken back at
// the end.
void InteractiveButtonBase::simulateStatePress(bool state)
{
    if (state == m_state || inArea(mapFromGlobal(QCursor::pos())))
        return;
    const QPoint centre(width() / 2, height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, centre, mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    mousePressEvent(&press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    mouseReleaseEvent(&release);
    m_hovering = false;
}

// ---- show and hide ----

void InteractiveButtonBase::showForeground()
{
    if (!m_showAni)
        return;
    // Ripples left from earlier presses would otherwise be painted over the appearing foreground.
    m_waters.clear();
    if (!m_anchorTimer->isActive())
        m_anchorTimer->start();
    m_disappearing = false;
    m_appearing = true;
    m_showTimestamp = getTimestamp();
    m_foreShowed = true;
    m_showDirection = QPoint(0, 0);
}

void InteractiveButtonBase::showForeground2(QPoint direction)
{
    // showForeground resets the direction to zero, so the direction has to be set after it. A zero
    // argument stands for the direction from the centre to the cursor.
    showForeground();
    if (direction != QPoint(0, 0))
        m_showDirection = direction;
    else
        m_showDirection = mapFromGlobal(QCursor::pos()) - QPoint(width() / 2, height() / 2);
    if (m_unifiedGeometry)
        updateUnifiedGeometry();
}

void InteractiveButtonBase::hideForeground()
{
    if (!m_showAni)
        return;
    if (!m_anchorTimer->isActive())
        m_anchorTimer->start();
    m_appearing = false;
    m_disappearing = true;
    m_hideTimestamp = getTimestamp();
}

// Hides the foreground now unless the button is hovered or pressed, and shows it after the delay.
// When that run finishes, m_showAni goes off again, so later hover changes leave the foreground
// visible.
void InteractiveButtonBase::delayShowed(int msecs, QPoint direction)
{
    setShowAni(true);
    QTimer::singleShot(msecs, this, [this, direction] {
        showForeground2(direction);
        connect(this, &InteractiveButtonBase::showAniFinished, this, [this] {
            m_showAni = false;
            m_foreShowed = true;
            disconnect(this, &InteractiveButtonBase::showAniFinished, nullptr, nullptr);
        });
    });
}

// ---- unified geometry ----

QRect InteractiveButtonBase::getUnifiedGeometry() const
{
    const QRect full(0, 0, width(), height());
    if (m_showDirection == QPoint(0, 0))
        return full;
    int s = m_showProgress;
    if (m_appearing)
        s = s <= 50 ? 2 * s : (s <= 75 ? 100 + (s - 50) / 2 : 100 + (100 - s) / 2);
    const QPoint direction = scaledTo(m_showDirection, m_waterRadius);
    const int m = 100 - s;
    return QRect(width() * m / 200 - direction.x() * m / 100, height() * m / 200 - direction.y() * m / 100,
                 s * width() / 100, height() * s / 100);
}

void InteractiveButtonBase::updateUnifiedGeometry()
{
    m_unifiedRect = QRect(0, 0, width(), height());
    if ((m_appearing || m_disappearing) && m_showDirection != QPoint(0, 0))
        m_unifiedRect = getUnifiedGeometry();
}

// ---- the tick ----

void InteractiveButtonBase::anchorTimeOut()
{
    // One reading serves the whole tick, so all the animations below agree on the time.
    const qint64 now = getTimestamp();

    // Hover and press fades.
    if (m_pressing) {
        m_pressProgress = min(100, m_pressProgress + m_pressSpeed);
        if (m_hovering)
            m_hoverProgress = min(100, m_hoverProgress + m_hoverSpeed);
    } else {
        m_pressProgress = max(0, m_pressProgress - m_pressSpeed);
        if (m_hovering)
            m_hoverProgress = min(100, m_hoverProgress + m_hoverSpeed);
        else
            m_hoverProgress = max(0, m_hoverProgress - m_hoverSpeed);
    }

    // Ripples grow while held and after the release, then fade out.
    if (m_waterAni) {
        for (int i = 0; i < m_waters.size(); ++i) {
            Water& water = m_waters[i];
            if (water.finished) {
                // Fades from 100 to 0 after finishTime: with a duration of 400, 100 ms later gives
                // -25 + 100 = 75.
                water.progress = int(std::max<qint64>(
                    0, (water.finishTime - now) * 100 / m_waterFinishDuration + 100));
                // Stepping i back makes the loop visit the ripple that moves into the freed place.
                if (water.progress <= 0)
                    m_waters.removeAt(i--);
                continue;
            }
            if (water.progress < 100) {
                // A zero releaseTime means the ripple is still held. After the release the share
                // reached while held is kept and growth goes on at the release rate: with a press
                // duration of 800 and a release duration of 400, 200 ms held gives 25, and 100 ms
                // after the release adds 25 more.
                const qint64 grown =
                    water.releaseTime
                        ? (now - water.releaseTime) * 100 / m_waterReleaseDuration
                              + (water.releaseTime - water.pressTime) * 100 / m_waterPressDuration
                        : (now - water.pressTime) * 100 / m_waterPressDuration;
                water.progress = boundedProgress(grown);
            }
            // Full ripples held past the press finish once released.
            if (water.progress >= 100) {
                water.progress = 100;
                if (water.releaseTime) {
                    water.finished = true;
                    water.finishTime = now;
                }
            }
        }
    }

    if (m_showAni) {
        if (m_appearing) {
            // The end is noticed on the tick after 100 was reached, so the complete foreground is
            // painted once before the signal. Hiding ends in the same way at 0.
            if (m_showProgress >= 100) {
                m_appearing = false;
                emit showAniFinished();
            } else {
                m_showProgress = boundedProgress((now - m_showTimestamp) * 100 / m_showDuration);
            }
        }
        if (m_disappearing) {
            if (m_showProgress <= 0) {
                m_disappearing = false;
                // From here on paintEvent skips the foreground until it is shown again.
                m_foreShowed = false;
                m_showDirection = QPoint(0, 0);
                emit hideAniFinished();
            } else {
                m_showProgress = boundedProgress(100 - (now - m_hideTimestamp) * 100 / m_showDuration);
            }
        }
    }

    // The click pulse: rising, then falling.
    if (m_clickAniDisappearing) {
        // The fall begins one duration after the release. With a duration of 300, 450 ms after the
        // release gives 100 - 50 = 50, and at 603 ms the value drops below 0 and the pulse ends
        // with pressAppearAniFinished. This block stands before the rise, so a rise ending in this
        // tick starts to fall in the next one.
        const qint64 delta = now - m_releaseTimestamp - m_clickAniDuration;
        if (delta <= 0) {
            m_clickAniProgress = 100;
        } else {
            const qint64 progress = 100 - delta * 100 / m_clickAniDuration;
            m_clickAniProgress = boundedProgress(progress);
            if (progress < 0) {
                m_clickAniDisappearing = false;
                emit pressAppearAniFinished();
            }
        }
    }
    if (m_clickAniAppearing) {
        // Rises from the release: with a duration of 300, 150 ms gives 50. At 303 ms the value
        // passes 100, the fall takes over, and pressDisappearAniFinished is emitted.
        const qint64 delta = now - m_releaseTimestamp;
        if (delta <= 0) {
            m_clickAniProgress = 0;
        } else {
            const qint64 progress = delta * 100 / m_clickAniDuration;
            m_clickAniProgress = boundedProgress(progress);
            if (progress > 100) {
                m_clickAniAppearing = false;
                m_clickAniDisappearing = true;
                emit pressDisappearAniFinished();
            }
        }
    }

    // The foreground bounces through its keyframes, or drifts towards the mouse.
    const QPoint centre = geometry().center() - geometry().topLeft();
    if (m_jitters.size() == 1) {
        m_jitters.clear();
        emit jitterAniFinished();
    } else if (!m_jitters.isEmpty()) {
        // Interpolates between the first two keyframes and drops the first when its span is over.
        // The last keyframe is the centre, so one left alone means the bounce is done.
        const Jitter from = m_jitters.at(0);
        const Jitter to = m_jitters.at(1);
        const qint64 elapsed = now - from.time;
        const qint64 span = to.time - from.time;
        // Two keyframes at the same time would divide by zero, so the foreground jumps to the
        // second.
        if (span <= 0) {
            m_effectPos = to.point;
        } else {
            const QPoint delta = to.point - from.point;
            m_effectPos = from.point
                          + QPoint(qRound(double(delta.x()) * elapsed / span), qRound(double(delta.y()) * elapsed / span));
        }
        m_offsetPos = m_effectPos - centre;
        if (elapsed >= span) {
            m_jitters.removeFirst();
            if (m_jitters.size() == 1) {
                m_jitters.clear();
                emit jitterAniFinished();
            }
        }
    } else {
        if (m_anchorPos != m_mousePos) {
            // Each tick moves the anchor by the root of its distance: 100 pixels away it moves 10,
            // then 9. A distance of 1 still moves 1, so the anchor reaches the mouse position
            // exactly and the equality test below can succeed.
            m_anchorPos.rx() -= quick_sqrt(m_anchorPos.x() - m_mousePos.x());
            m_anchorPos.ry() -= quick_sqrt(m_anchorPos.y() - m_mousePos.y());
        }
        // The foreground follows the anchor only by the root of its distance from the centre: 25
        // pixels to the right shifts it by 5.
        m_offsetPos = QPoint(quick_sqrt(m_anchorPos.x() - width() / 2), quick_sqrt(m_anchorPos.y() - height() / 2));
        m_effectPos = m_offsetPos + QPoint(width() / 2, height() / 2);
        // A new animation needs its own condition here, or the timer may stop before it ends. The
        // stop is reached only without keyframes; enterHandling, showForeground and hideForeground
        // start the timer again.
        const bool settled = m_anchorPos == m_mousePos && !m_pressing && !m_hovering && m_hoverProgress == 0
                             && m_pressProgress == 0 && !m_clickAniAppearing && !m_clickAniDisappearing
                             && m_waters.isEmpty() && !m_appearing && !m_disappearing;
        if (settled)
            m_anchorTimer->stop();
    }

    if (m_unifiedGeometry)
        updateUnifiedGeometry();
    update();
}

// ---- mouse, focus and size ----

void InteractiveButtonBase::enterHandling(const QPoint* position)
{
    if (!m_anchorTimer->isActive())
        m_anchorTimer->start();
    m_hovering = true;
    if (m_mousePos == QPoint(-1, -1))
        m_mousePos = position ? *position : mapFromGlobal(QCursor::pos());
}

void InteractiveButtonBase::enterEvent(QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        const QPoint position = static_cast<QEnterEvent*>(event)->pos();
        enterHandling(&position);
    } else {
        enterHandling(nullptr);
    }
    QPushButton::enterEvent(event);
}

void InteractiveButtonBase::leaveEvent(QEvent* event)
{
    m_hovering = false;
    // Aiming at the centre lets the foreground drift back to rest. During a press it keeps
    // following the mouse, even outside the button.
    if (!m_pressing)
        m_mousePos = QPoint(width() / 2, height() / 2);
    QPushButton::leaveEvent(event);
}

void InteractiveButtonBase::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_hovering) {
        const QPoint position = event->pos();
        enterHandling(&position);
    }
    m_mousePos = event->pos();
    QPushButton::mouseMoveEvent(event);
}

void InteractiveButtonBase::mousePressEvent(QMouseEvent* event)
{
    m_mousePos = event->pos();
    if (event->button() == Qt::RightButton) {
        // Set before the signal, because slotClicked reads it to tell buttonClicked that this was
        // not the left button. The press is not passed on, so the button does not go down.
        m_lastButton = 2;
        emit clicked(false);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    m_lastButton = 1;
    if (!m_hovering)
        enterHandling(&m_mousePos);
    m_pressing = true;
    m_pressPos = m_mousePos;
    const qint64 now = getTimestamp();
    bool toButton = true;
    if (m_doubleClicked) {
        // The earlier press time is read before it is overwritten, as the double-click test needs
        // both.
        const qint64 previousPress = m_pressTimestamp;
        m_pressTimestamp = now;
        // A double click needs a short first press, a quick second one and the same pixel. Press
        // at 1000, release at 1080, press at 1200: 1280 >= 1200 and 1150 > 1080 both hold.
        // Stopping the timer cancels the held-back single click.
        if (m_releaseTimestamp + kDoubleClickWait >= now && previousPress + kShortClick > m_releaseTimestamp
            && m_releasePos == m_pressPos) {
            m_doubleTimer->stop();
            emit doubleClicked();
            m_doubleProhibit = true;
            // Keeping this press from QPushButton avoids an extra click; m_doubleProhibit makes
            // the matching release return early as well.
            toButton = false;
        } else {
            m_doubleProhibit = false;
        }
    } else {
        m_pressTimestamp = now;
    }
    if (m_waterAni) {
        Water water;
        water.point = m_pressPos;
        water.pressTime = now;
        m_waters.append(water);
    } else {
        // Starts the press overlay at a visible strength, so a tap shorter than a few ticks can
        // still be seen.
        m_pressProgress = max(m_pressProgress, m_pressStartValue);
    }
    if (toButton)
        QPushButton::mousePressEvent(event);
}

void InteractiveButtonBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pressing) {
        if (!inArea(event->pos()))
            m_hovering = false;
        m_pressing = false;
        m_releasePos = event->pos();
        // Set before setJitter, which takes it as the time of its first keyframe; slotClicked's
        // pulse is measured from it too.
        m_releaseTimestamp = getTimestamp();
        if (m_jitterAni)
            setJitter();
        if (m_waterAni && !m_waters.isEmpty())
            m_waters.last().releaseTime = m_releaseTimestamp;
        if (m_doubleClicked) {
            if (m_doubleProhibit) {
                m_doubleProhibit = false;
                return;
            }
            // A short release on the same pixel is held back for the timer. A longer or moved one
            // falls through to QPushButton, which clicks at once if the release is on the button.
            if (m_releasePos == m_pressPos && m_releaseTimestamp - m_pressTimestamp < kShortClick) {
                // The click comes from the timer unless a second press comes first; the
                // button is no longer down meanwhile.
                setDown(false);
                m_doubleTimer->start();
                return;
            }
        }
    }
    QPushButton::mouseReleaseEvent(event);
}

void InteractiveButtonBase::focusInEvent(QFocusEvent* event)
{
    if (!m_hovering && inArea(mapFromGlobal(QCursor::pos())))
        enterHandling(nullptr);
    QPushButton::focusInEvent(event);
}

void InteractiveButtonBase::focusOutEvent(QFocusEvent* event)
{
    m_hovering = false;
    // Ends the press here, since the release may not arrive. Without a releaseTime the ripple
    // would stay full and keep the timer running.
    if (m_pressing) {
        m_pressing = false;
        m_releasePos = mapFromGlobal(QCursor::pos());
        m_releaseTimestamp = getTimestamp();
        if (m_waterAni && !m_waters.isEmpty())
            m_waters.last().releaseTime = m_releaseTimestamp;
    }
    QPushButton::focusOutEvent(event);
}

void InteractiveButtonBase::resizeEvent(QResizeEvent* event)
{
    if (!m_hovering && !m_pressing)
        m_mousePos = m_anchorPos = QPoint(width() / 2, height() / 2);
    // 1.42 is just over the square root of 2, so a ripple starting in a corner still covers the
    // whole button: 100 by 40 gives a radius of 142, with a diagonal of about 108.
    m_waterRadius = int(max(width(), height()) * 1.42);
    if (m_kind == ForeIcon || m_kind == ForeTintedPixmap) {
        const int padding = int(min(width(), height()) * m_iconPaddingProper);
        m_paddingLeft = m_paddingRight = m_paddingTop = m_paddingBottom = padding;
    }
    m_unifiedRect = QRect(0, 0, width(), height());
    QPushButton::resizeEvent(event);
}

void InteractiveButtonBase::changeEvent(QEvent* event)
{
    // The tint follows the enabled state; the icon colour itself stays as set.
    if (event->type() == QEvent::EnabledChange && m_kind == ForeTintedPixmap)
        retint();
    QPushButton::changeEvent(event);
}

// Starts the pulse afresh. Clearing the keyframes drops a bounce that mouseReleaseEvent has just
// queued, so a release that clicks pulses, and the bounce remains for one that does not.
void InteractiveButtonBase::slotClicked()
{
    m_clickAniAppearing = true;
    m_clickAniDisappearing = false;
    m_clickAniProgress = 0;
    m_jitters.clear();
    emit buttonClicked(m_lastButton != 2);
}

void InteractiveButtonBase::setJitter()
{
    m_jitters.clear();
    const QPoint centre = geometry().center() - geometry().topLeft();
    // Bounces only when the anchor was dragged far out: on a 100 by 40 button its horizontal and
    // vertical distances from the centre must add up to more than 99 + 39 = 138.
    if ((m_anchorPos - centre).manhattanLength() <= (geometry().topLeft() - geometry().bottomRight()).manhattanLength())
        return;
    // With a coefficient of 2, a duration of 400 and the point 12 right of the centre, the
    // keyframes are +12 at 0 ms, -6 at 400, +3 at 600 and the centre at 700. The time steps shrink
    // with the amplitude, and full cannot be 0 inside the loop, because the amplitude there is
    // above 1.
    QPoint point = m_effectPos;
    qint64 time = m_releaseTimestamp;
    const int full = (point - centre).manhattanLength();
    int amplitude = full;
    // Each keyframe reflects the point through the centre and shrinks it, so the loop
    // ends for a coefficient above 1.
    while (m_elasticCoefficient > 1 && double(amplitude) > m_elasticCoefficient) {
        m_jitters.append({point, time});
        point = centre
                - QPoint(qRound((point.x() - centre.x()) / m_elasticCoefficient),
                         qRound((point.y() - centre.y()) / m_elasticCoefficient));
        time += qint64(amplitude) * m_jitterDuration / full;
        amplitude = int(amplitude / m_elasticCoefficient);
    }
    m_jitters.append({centre, time});
    // Mouse and anchor both rest at the centre, so the drift that takes over after the bounce does
    // not pull the foreground away again.
    m_mousePos = m_anchorPos = centre;
}

// ---- painting ----

QPainterPath InteractiveButtonBase::getBgPainterPath()
{
    QPainterPath path;
    const QRect rect(0, 0, width(), height());
    if (m_radiusX || m_radiusY)
        path.addRoundedRect(rect, m_radiusX, m_radiusY);
    else
        path.addRect(rect);
    return path;
}

QPainterPath InteractiveButtonBase::getWaterPainterPath(Water water)
{
    // The root easing makes the circle grow fast at first: progress 25 already gives half the
    // radius.
    const int radius = int(m_waterRadius * getNolinearProg(water.progress, EaseOut));
    QPainterPath circle;
    circle.addEllipse(QPointF(water.point), radius, radius);
    // Rounded corners need the circle cut to the background shape. With square corners the
    // widget's own edge cuts it.
    if (m_radiusX || m_radiusY)
        return circle & getBgPainterPath();
    return circle;
}

void InteractiveButtonBase::paintWaterRipple(QPainter& painter)
{
    for (const Water& water : qAsConst(m_waters)) {
        if (water.finished) {
            QColor fading = m_pressBg;
            // A finished ripple has covered the button, so the whole background shape is filled,
            // with an alpha that falls with the progress.
            fading.setAlpha(m_pressBg.alpha() * water.progress / 100);
            painter.fillPath(getBgPainterPath(), fading);
        } else {
            painter.fillPath(getWaterPainterPath(water), m_pressBg);
        }
    }
}

void InteractiveButtonBase::paintAddin(QPainter& painter)
{
    const int side = min(width(), height());
    // A zero width or height stands for the shorter side less the paddings. Without a horizontal
    // alignment flag the pixmap is stretched across the padded width, and likewise for the height.
    int w = m_addinSize.width() ? m_addinSize.width() : side - m_paddingRight - m_paddingLeft;
    int h = m_addinSize.height() ? m_addinSize.height() : side - m_paddingBottom - m_paddingTop;
    int x = m_paddingLeft;
    int y = m_paddingTop;
    if (m_addinAlign & Qt::AlignRight)
        x = width() - m_paddingRight - w;
    else if (m_addinAlign & Qt::AlignHCenter)
        x = width() / 2 - w / 2;
    else if (!(m_addinAlign & Qt::AlignLeft))
        w = width() - m_paddingLeft - m_paddingRight;
    if (m_addinAlign & Qt::AlignBottom)
        y = height() - m_paddingBottom - h;
    else if (m_addinAlign & Qt::AlignVCenter)
        y = height() / 2 - h / 2;
    else if (!(m_addinAlign & Qt::AlignTop))
        h = height() - m_paddingTop - m_paddingBottom;
    painter.drawPixmap(QRect(x, y, w, h), m_addinPixmap);
}

// Works out where the foreground goes in this frame. A fixed position ignores drift and
// animations; a show with a direction slides and springs; other scaling applies only to centred
// content that is not text and has no fixed size.
QRect InteractiveButtonBase::foregroundRect() const
{
    const QPoint offset = m_fixedForePos ? QPoint(0, 0) : m_offsetPos;
    QRect rect(m_paddingLeft + offset.x(), m_paddingTop + offset.y(), width() - m_paddingRight - m_paddingLeft,
               height() - m_paddingBottom - m_paddingTop);
    if (m_fixedForePos)
        return rect;
    const int w = rect.width();
    const int h = rect.height();
    if ((m_appearing || m_disappearing) && m_showDirection != QPoint(0, 0)) {
        const int grown = getSpringBackProgress(m_showProgress, 50);
        const int rest = 100 - grown;
        const QPoint direction = scaledTo(m_showDirection, m_waterRadius);
        return QRect(rect.left() + w * rest / 100 - rest * direction.x() / 100,
                     rect.top() + h * rest / 100 - rest * direction.y() / 100, w * grown / 100, h * grown / 100);
    }
    if (m_align != Qt::AlignCenter || m_kind == ForeText || m_fixedForeSize)
        return rect;
    int ix = 0;
    int iy = 0;
    if (m_clickAniProgress != 0) {
        // At full pulse a quarter is cut from each side: a width of 40 becomes 20. The pulse takes
        // precedence over appearing and disappearing.
        ix = w * m_clickAniProgress / 400;
        iy = h * m_clickAniProgress / 400;
    } else if (m_appearing) {
        // The overshoot makes the inset negative near the end, so the content is briefly larger
        // than its place: at progress 75 a width of 40 gives an inset of -5 and a width of 50.
        const double eased = getNolinearProg(m_showProgress, EaseOvershoot);
        ix = int(w * (1 - eased));
        iy = int(h * (1 - eased));
    } else if (m_disappearing) {
        const double eased = getNolinearProg(m_showProgress, EaseIn);
        ix = int(w * (1 - eased));
        iy = int(h * (1 - eased));
    }
    if (ix == 0 && iy == 0)
        return rect;
    return QRect(rect.left() + ix, rect.top() + iy, w - 2 * ix, h - 2 * iy);
}

void InteractiveButtonBase::paintEvent(QPaintEvent* event)
{
    if (m_parentEnabled)
        QPushButton::paintEvent(event);
    // With m_selfEnabled off, only the drawing of QPushButton remains, if that is enabled.
    if (!m_selfEnabled)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPainterPath path = getBgPainterPath();
    const bool disabled = !isEnabled();

    const QColor normal = disabled ? getOpacityZaved(m_normalBg) : m_normalBg;
    if (normal.alpha() != 0)
        painter.fillPath(path, normal);
    if (m_borderColour.alpha() != 0 && m_borderWidth > 0) {
        painter.save();
        painter.setPen(QPen(m_borderColour, m_borderWidth));
        painter.drawPath(path);
        painter.restore();
    }
    if (m_hoverProgress != 0) {
        QColor hover = m_hoverBg;
        hover.setAlpha(m_hoverBg.alpha() * m_hoverProgress / 100);
        painter.fillPath(path, hover);
    }
    // Ripples and the flat press overlay exclude each other; both use the press colour.
    if (m_waterAni && !m_waters.isEmpty()) {
        paintWaterRipple(painter);
    } else if (!m_waterAni && m_pressProgress != 0) {
        QColor press = m_pressBg;
        press.setAlpha(m_pressBg.alpha() * m_pressProgress / 100);
        painter.fillPath(path, press);
    }

    if (!m_foreEnabled || !m_foreShowed)
        return;
    painter.setPen(disabled ? getOpacityZaved(m_iconColour) : m_iconColour);
    if (m_addinEnabled)
        paintAddin(painter);
    const QRect rect = foregroundRect();
    // Three kinds are drawn here: text, icon and tinted pixmap. The kinds that combine text with
    // an image have no branch and depend on the content setParentEnabled hands to QPushButton.
    if (m_kind == ForeText) {
        painter.setPen(disabled ? getOpacityZaved(m_textColour) : m_textColour);
        if (m_fontSize > 0) {
            QFont sized = painter.font();
            sized.setPointSize(m_fontSize);
            painter.setFont(sized);
        }
        painter.drawText(rect, int(m_align), m_text);
    } else if (m_kind == ForeIcon) {
        m_icon.paint(&painter, rect, m_align, QIcon::Normal, QIcon::Off);
    } else if (m_kind == ForeTintedPixmap) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawPixmap(rect, m_pixmap);
    }
}

// ---- utilities ----

double InteractiveButtonBase::getNolinearProg(int progress, NolinearType type) const
{
    if (progress <= 0)
        return 0.0;
    if (progress >= 100)
        return 1.0;
    const double p = progress;
    switch (type) {
    case EaseLinear:
        return p / 100;
    case EaseIn:
        return p * p / 10000;
    case EaseOut:
        return quick_sqrt(100L * progress) / 100.0;
    case EaseInOut:
        return progress <= 50 ? p * p / 5000 : 0.5 + quick_sqrt(50L * (progress - 50)) / 100.0;
    case EaseOvershoot:
    case EaseOvershootAlt:
        if (progress <= 50)
            return p / 50;
        if (progress < 75)
            return 1 + (p - 50) / 200;
        return 1 + (100 - p) / 200;
    }
    return 0.0;
}

// Reaches 100 at max, goes beyond it for half of the remaining way and comes back. With max 50: 25
// gives 50, 75 gives 112 and 100 gives 100. A max of 0 or less skips the animation and avoids the
// division.
int InteractiveButtonBase::getSpringBackProgress(int x, int max)
{
    if (max <= 0)
        return 100;
    if (x <= max)
        return x * 100 / max;
    if (x <= max + (100 - max) / 2)
        return 100 + (x - max) / 2;
    return 100 + (100 - x) / 2;
}

int InteractiveButtonBase::quick_sqrt(long x)
{
    // The root is taken of the magnitude and the sign put back, so distances to the left or
    // upwards work too: -10 gives -3.
    const long magnitude = x < 0 ? -x : x;
    long root = long(std::sqrt(double(magnitude)));
    // Exact for every long the widgets use: the double root can be one off.
    while (root * root > magnitude)
        --root;
    while ((root + 1) * (root + 1) <= magnitude)
        ++root;
    return int(x < 0 ? -root : root);
}

bool InteractiveButtonBase::isLightZaved(const QColor& colour)
{
    // Weighted brightness, with green counting most: yellow comes to about 224 and is light, pure
    // green to about 147 and is not.
    return colour.red() * 0.299 + colour.green() * 0.578 + colour.blue() * 0.114 >= 192;
}

QColor InteractiveButtonBase::getOpacityZaved(const QColor& colour, double factor)
{
    QColor result = colour;
    // Scales the alpha already there, so a transparent colour stays transparent. The factor must
    // keep the result within 0..255.
    result.setAlpha(int(colour.alpha() * factor));
    return result;
}

QPixmap InteractiveButtonBase::getMaskPixmap(const QPixmap& pixmap, const QColor& colour)
{
    if (pixmap.isNull())
        return pixmap;
    QPixmap tinted = pixmap;
    // SourceIn keeps the shape through the destination's alpha, so a pixmap without an alpha
    // channel is given one first. Being opaque, it is then filled with the colour over its whole
    // area.
    if (!tinted.hasAlphaChannel()) {
        QImage opaque = tinted.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        tinted = QPixmap::fromImage(opaque);
    }
    QPainter painter(&tinted);
    // Replaces each pixel's colour and multiplies the alphas, so soft edges stay soft. The painter
    // works on a detached copy; the caller's pixmap keeps its colours.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), colour);
    return tinted;
}

// ---- WaterZoomButton ----

WaterZoomButton::WaterZoomButton(const QString& text, QWidget* parent)
    : InteractiveButtonBase(text, parent)
{
    connect(this, &InteractiveButtonBase::buttonClicked, this, &WaterZoomButton::buttonClicked);
}

// Inset of the resting background as a share of the shorter side: 0.1 on a 100 by 40 button gives
// 4 pixels. resizeEvent repeats the calculation from the stored proportion.
void WaterZoomButton::setChokingProp(double proportion)
{
    m_chokingProp = proportion;
    m_choking = int(min(width(), height()) * proportion);
}

// zoom is the corner radius at full hover; a negative value keeps the radius the same throughout.
void WaterZoomButton::setRadius(int radius, int zoom)
{
    InteractiveButtonBase::setRadius(radius, radius);
    m_radiusZoom = zoom;
}

QPainterPath WaterZoomButton::getBgPainterPath()
{
    int inset = m_choking;
    int radius = m_radiusX;
    if (m_hoverProgress != 0) {
        // The inset closes as the hover grows, with another curve for each direction. With an
        // inset of 4 at progress 50, entering leaves 1 and leaving gives 3. The radius moves
        // linearly: from 4 towards 8 it is 6 at that point.
        const double eased = getNolinearProg(m_hoverProgress, m_hovering ? EaseOut : EaseIn);
        inset = int(m_choking * (1 - eased));
        if (m_radiusZoom >= 0)
            radius += (m_radiusZoom - m_radiusX) * m_hoverProgress / 100;
    }
    QPainterPath path;
    const QRect rect(inset, inset, width() - 2 * inset, height() - 2 * inset);
    if (radius)
        path.addRoundedRect(rect, radius, radius);
    else
        path.addRect(rect);
    return path;
}

void WaterZoomButton::resizeEvent(QResizeEvent* event)
{
    InteractiveButtonBase::resizeEvent(event);
    // A proportion of practically zero leaves m_choking as it is instead of working it out from
    // the new size.
    if (std::abs(m_chokingProp) > 0.0001)
        m_choking = int(min(width(), height()) * m_chokingProp);
}

} // namespace vorq
