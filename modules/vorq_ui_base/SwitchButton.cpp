/*
 * Implements a sliding on/off switch, a pill that shows a presence state and an icon button with
 * an alert dot. A click on the switch reports the new state and then lets a timer move the slider
 * step by step, while setting it by code jumps there without a report. The presence pill finds its
 * text, colour and icon in one table and fits the text again whenever the state, size, language or
 * scale changes. The icon button's dot lies outside the layout and is placed by hand.
 */
#include "SwitchButton.h"

#include "DpiTool.h"
#include "InfoTipWidget.h"
#include "Label.h"
#include "PushButton.h"
#include "UiTimings.h"
#include "UiUtils.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {

// Sets a painted value and repaints only when it changes.
template <typename T>
void store(QWidget* widget, T& field, const T& value)
{
    // Without this test, setting the same colour or text again would schedule a needless paint.
    if (field == value)
        return;
    field = value;
    widget->update();
}

struct PresenceRow
{
    int state;
    const char* name;
    const char* colour;
    const char* icon;
};

// The name is both the key that changState looks up and the source text for tr(), so it must stay
// untranslated here. The translation context has to match the class whose tr() reads it.
const PresenceRow kPresenceRows[] = {
    {1, QT_TRANSLATE_NOOP("vorq::StateSwitchWidget", "online"), "#6DD400", ":/svg/userState/user_state_online.svg"},
    {3, QT_TRANSLATE_NOOP("vorq::StateSwitchWidget", "suspend"), "#F0250F",
     ":/svg/userState/user_state_suspend.svg"},
    {6, QT_TRANSLATE_NOOP("vorq::StateSwitchWidget", "offline"), "#D8D8DF",
     ":/svg/userState/user_state_offline.svg"},
};

} // namespace

SwitchButton::SwitchButton(QWidget* parent)
    : ClickableCard(parent)
    , m_timer(new QTimer(this))
{
    setCheckable(true);
    setActsOnPress(Qt::AllButtons);
    setReturnClicks(false);
    m_timer->setInterval(UiTimings::current().switchSlideStep);
    connect(m_timer, &QTimer::timeout, this, &SwitchButton::updateValue);
    // Bound to clicked, which setChecked does not emit, so statusChanged tells of the user's
    // changes and not of those made by code.
    connect(this, &QAbstractButton::clicked, this, &SwitchButton::flipped);
}

void SwitchButton::setSpace(int space)
{
    store(this, m_space, space);
}

void SwitchButton::setChecked(bool checked)
{
    if (checked == isChecked())
        return;
    // A slide still running would go on moving the slider towards its old end. The new place comes
    // from the current size: 50 by 20 gives 30 when on, and 0 when off.
    m_timer->stop();
    ClickableCard::setChecked(checked);
    m_startX = checked ? width() - height() : 0;
    update();
}

void SwitchButton::setShowText(bool show)
{
    store(this, m_showText, show);
}

void SwitchButton::setAnimation(bool on)
{
    store(this, m_animation, on);
}

void SwitchButton::setBgZavedOn(const QColor& colour)
{
    store(this, m_bgColourOn, colour);
}

void SwitchButton::setBgZavedOff(const QColor& colour)
{
    store(this, m_bgColourOff, colour);
}

void SwitchButton::setSliderZavedOn(const QColor& colour)
{
    store(this, m_sliderColourOn, colour);
}

void SwitchButton::setSliderZavedOff(const QColor& colour)
{
    store(this, m_sliderColourOff, colour);
}

void SwitchButton::setTextZaved(const QColor& colour)
{
    store(this, m_textColour, colour);
}

void SwitchButton::setTextOn(const QString& text)
{
    store(this, m_textOn, text);
}

void SwitchButton::setTextOff(const QString& text)
{
    store(this, m_textOff, text);
}

void SwitchButton::flipped(bool checked)
{
    emit statusChanged(checked);
    // At least a pixel: a switch narrower than ten would never reach its end.
    m_step = std::max(1, width() / 10);
    // The slider travels the width less the height. At 50 by 20 the step is 5 and the end 30, so a
    // slide from 0 arrives on the sixth tick and the seventh stops the timer. A click in mid-slide
    // turns it round from where it is.
    m_endX = checked ? width() - height() : 0;
    if (m_animation) {
        m_timer->start(UiTimings::current().switchSlideStep);
    } else {
        m_startX = m_endX;
        update();
    }
}

void SwitchButton::updateValue()
{
    const bool on = isChecked();
    // The last step is cut to the end: at 46 by 20 the step is 4 and the end 26, so 24 goes to 26
    // and not 28. When there is nothing left to travel in the direction of the state, the slider
    // is set on its end and the timer stops.
    if (on && m_startX < m_endX) {
        m_startX = std::min(m_startX + m_step, m_endX);
    } else if (!on && m_startX > m_endX) {
        m_startX = std::max(m_startX - m_step, m_endX);
    } else {
        m_startX = m_endX;
        m_timer->stop();
    }
    update();
}

void SwitchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const int w = width();
    const int h = height();
    const int d = std::min(w, h);

    const bool on = isChecked();
    QColor track = on ? m_bgColourOn : m_bgColourOff;
    if (!isEnabled())
        track.setAlpha(60);
    QPainterPath path;
    // The parts overlap, and the default odd-even rule would leave holes there. At 50 by 20 the
    // circles start at 0 and 30, and the rectangle fills 10 to 40 between them.
    path.setFillRule(Qt::WindingFill);
    path.addEllipse(0, 0, d, d);
    path.addEllipse(w - d, 0, d, d);
    path.addRect(d / 2.0, 0, w - d, h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawPath(path.simplified());

    // The text keeps to the side the slider leaves free. At 50 by 20 with a space of 2, g is 11,
    // so the on text is centred in 0 to 39 and the off text in 11 to 50.
    const int g = d - 2 * m_space - 5;
    painter.setPen(m_textColour);
    if (on)
        painter.drawText(QRect(0, 0, w - g, h), Qt::AlignCenter, m_textOn);
    else
        painter.drawText(QRect(g, 0, w - g, h), Qt::AlignCenter, m_textOff);

    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? m_sliderColourOn : m_sliderColourOff);
    // With the same numbers the slider is 16 wide. It starts at 2 when off and at 32 when on,
    // which leaves a gap of 2 on either side.
    const int slider = d - 2 * m_space;
    painter.drawEllipse(m_space + m_startX, m_space, slider, slider);
}

StateSwitchWidget::StateSwitchWidget(bool newStyle, QWidget* parent)
    : ClickableCard(parent)
    , m_newStyle(newStyle)
{
    init();
}

void StateSwitchWidget::init()
{
    // The widgets are built once, but every call puts the state back to online.
    if (!m_layout)
        initUi();
    initForDpi();
    m_state = 1;
    changState("online");
}

void StateSwitchWidget::initUi()
{
    m_pillColour = QColor("#D8D8DF");
    m_layout = new QHBoxLayout(this);
    if (m_newStyle) {
        m_statusIcon = new Label(this);
        m_statusIcon->setObjectName("NewUserStateIcon");
        m_layout->addWidget(m_statusIcon);
    }
    m_stateText = new Label(this);
    m_stateText->setObjectName(m_newStyle ? "NewUserStateText" : "UserStateText");
    m_stateText->setText(tr("offline"));
    m_layout->addWidget(m_stateText);
    m_arrow = new PushButton(this);
    m_arrow->setObjectName(m_newStyle ? "NewDownIcon" : "DownIcon");
    // Only a picture: the pill is the control.
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_arrow->setFocusPolicy(Qt::NoFocus);
    m_layout->addWidget(m_arrow);
    if (m_newStyle)
        m_layout->addStretch();
    setCursor(Qt::PointingHandCursor);
}

void StateSwitchWidget::initForDpi()
{
    if (m_newStyle)
        m_layout->setContentsMargins(0, 0, 0, 0);
    else
        m_layout->setContentsMargins(DpiTool::scaleDefault(4), 0, DpiTool::scaleDefault(4), 0);
    m_layout->setSpacing(m_newStyle ? 0 : DpiTool::scaleDefault(4));
    // The icon exists in the new style only.
    if (m_statusIcon)
        m_statusIcon->setFixedSize(DpiTool::scaleDefault(QSize(14, 14)));
    m_arrow->setFixedSize(DpiTool::scaleDefault(m_newStyle ? QSize(12, 12) : QSize(6, 6)));
    if (m_newStyle) {
        // The text takes what the icon and the arrow leave of the pill's fixed width.
        m_stateText->setMinimumWidth(1);
        m_stateText->setMaximumWidth(QWIDGETSIZE_MAX);
        m_stateText->setFixedHeight(DpiTool::scaleDefault(14));
    } else {
        m_stateText->setFixedSize(DpiTool::scaleDefault(QSize(20, 14)));
    }
    m_stateText->setFont(UiUtils::getDefaultFont(m_newStyle ? 12 : 10, 50));
    // Has to come last, as it measures with the font, icon, arrow and margins set above. In the
    // old style it also replaces the fixed width of 20 by that of the widest name.
    fitStateText();
}

void StateSwitchWidget::adjustForDpi()
{
    initForDpi();
}

void StateSwitchWidget::changeState(int state)
{
    // The number is kept even when no row has it, such as 2; the pill then goes on showing the
    // former state.
    m_state = state;
    for (const PresenceRow& row : kPresenceRows) {
        if (row.state == state)
            changState(row.name);
    }
}

void StateSwitchWidget::changState(const QString& name)
{
    for (const PresenceRow& row : kPresenceRows) {
        if (name != QLatin1String(row.name))
            continue;
        if (m_statusIcon) {
            m_statusIcon->setFixedSize(DpiTool::scaleDefault(QSize(14, 14)));
            m_statusIcon->showIcon(row.icon);
        }
        // The key is kept beside the translated name so that a language change can look the row up
        // again. An unknown name reaches none of these lines and leaves the look as it was.
        m_stateKey = name;
        m_stateName = tr(row.name);
        setAccessibleName(tr("Status: %1").arg(m_stateName));
        m_pillColour = QColor(row.colour);
    }
    fitStateText();
    repaint();
}

void StateSwitchWidget::setClickEnable(bool clickable)
{
    m_clickable = clickable;
    // Without clicks the pill is no Tab stop either. hitButton turns the mouse away and the key
    // handlers the keyboard.
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
}

bool StateSwitchWidget::hitButton(const QPoint& pos) const
{
    return m_clickable && ClickableCard::hitButton(pos);
}

void StateSwitchWidget::keyPressEvent(QKeyEvent* event)
{
    if (!m_clickable) {
        // Ignored, so that the key goes on to the parent instead of ending here.
        event->ignore();
        return;
    }
    ClickableCard::keyPressEvent(event);
}

void StateSwitchWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (!m_clickable) {
        event->ignore();
        return;
    }
    ClickableCard::keyReleaseEvent(event);
}

void StateSwitchWidget::resizeEvent(QResizeEvent* event)
{
    ClickableCard::resizeEvent(event);
    // The room for the name in the new style depends on the width. In the old style the width
    // comes from the names alone, so setting it from here settles.
    fitStateText();
}

void StateSwitchWidget::changeEvent(QEvent* event)
{
    // The key is empty until changState has run, so the labels it works on exist by then.
    if (event->type() == QEvent::LanguageChange && !m_stateKey.isEmpty())
        changState(m_stateKey);
    ClickableCard::changeEvent(event);
}

// The new style's text has only what the icon and the arrow leave of a fixed width: a name
// that does not fit ends in "…", the whole name in the tooltip.
void StateSwitchWidget::fitStateText()
{
    if (!m_newStyle) {
        // As wide as the widest state of this language, so that none is cut.
        const QFontMetrics metrics(m_stateText->font());
        int widest = DpiTool::scaleDefault(20);
        for (const PresenceRow& row : kPresenceRows)
            widest = std::max(widest, metrics.horizontalAdvance(tr(row.name)));
        m_stateText->setFixedWidth(widest);
        m_stateText->setText(m_stateName);
        return;
    }
    const QFontMetrics metrics(m_stateText->font());
    const QMargins margins = m_layout->contentsMargins();
    // At a scale of 1, a pill 80 wide without margins or spacing leaves 80 - 14 - 12 = 54 for the
    // name. A name of exactly 54 still fits, and a name that fits clears the tooltip of an earlier
    // long one.
    const int room = width() - margins.left() - margins.right() - m_statusIcon->width() - m_arrow->width() -
                     2 * m_layout->spacing();
    const bool fits = metrics.horizontalAdvance(m_stateName) <= room;
    m_stateText->setText(fits ? m_stateName : metrics.elidedText(m_stateName, Qt::ElideRight, room));
    setToolTip(fits ? QString() : m_stateName);
}

void StateSwitchWidget::paintEvent(QPaintEvent* event)
{
    ClickableCard::paintEvent(event);
    if (m_newStyle)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Children are painted after their parent, so the text and the arrow lie on top of this
    // colour.
    painter.setBrush(m_pillColour);
    const int radius = DpiTool::scaleDefault(2);
    painter.drawRoundedRect(rect(), radius, radius);
}

SwitchWidget::SwitchWidget(QWidget* parent)
    : QWidget(parent)
{
    init();
}

void SwitchWidget::init()
{
    if (!m_layout) {
        m_iconButton = new PushButton(this);
        m_iconButton->setObjectName("SwitchIconBtn");
        m_iconButton->setCheckable(true);
        m_underline = new Label(this);
        m_underline->setObjectName("SwitchUnderline");
        m_underline->hide();
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        m_layout->addStretch();
        m_layout->addWidget(m_iconButton, 0, Qt::AlignHCenter);
        m_layout->addStretch();
        m_layout->addWidget(m_underline);
        m_alertDot = new InfoAlertDot(this);
        // The dot is not in the layout and overlaps the other children's area, so it is raised
        // above them and moved by placeAlertDot.
        m_alertDot->raise();
        m_alertDot->hide();
        // Unchecking hides the underline too, but only checking is reported.
        connect(m_iconButton, &QPushButton::toggled, this, [this](bool checked) {
            m_underline->hide();
            if (checked)
                emit sigSwitchChecked();
        });
    }
    initForDpi();
}

void SwitchWidget::setBtnText(const QString& text)
{
    m_iconButton->setText(text);
}

void SwitchWidget::setSwitchToolTip(const QString& text)
{
    m_iconButton->setToolTip(text);
}

void SwitchWidget::drawInfoAlertDot(bool show)
{
    // Placed before it is shown, so it does not appear at an old spot.
    placeAlertDot();
    m_alertDot->setVisible(show);
}

void SwitchWidget::adjustForDpi()
{
    initForDpi();
}

void SwitchWidget::initForDpi()
{
    setFixedSize(DpiTool::scaleDefault(m_widgetSize));
    m_iconButton->setFixedSize(DpiTool::scaleDefault(m_buttonSize));
    m_underline->setFixedSize(DpiTool::scaleDefault(m_underlineSize));
    m_alertDot->setFixedSize(DpiTool::scaleDefault(QSize(6, 6)));
    placeAlertDot();
}

void SwitchWidget::placeAlertDot()
{
    // Just right of the centred button's right edge, level with its top.
    const QSize cell = DpiTool::scaleDefault(m_widgetSize);
    const QSize button = DpiTool::scaleDefault(m_buttonSize);
    // At a scale of 1, a cell of 60 by 50 with a button of 24 by 24 has the button from x 18 to
    // 42, and the dot goes to (44, 13).
    m_alertDot->move(button.width() / 2 + cell.width() / 2 + DpiTool::scaleDefault(2),
                     cell.height() / 2 - button.height() / 2);
}

} // namespace vorq
