/*
 * Lets the user choose a colour by a saturation and brightness square, a hue bar, an alpha bar or
 * four number fields. A change of hue goes to the canvas, the canvas sends its opaque colour to
 * the alpha bar, and the alpha bar adds its alpha and sends the result to the picker, which fills
 * the fields and emits sig_zavedChanged. Typed numbers run the other way: they are set on the bars
 * and canvas while the link back to the fields is cut. The canvas keeps its choice as a point, so
 * its colour is rounded to what the square's size can tell apart.
 */
#include "ZavedPicker.h"

#include "Accessibility.h"
#include "BaseWidget.h"
#include "DpiTool.h"
#include "LineEdit.h"
#include "UiUtils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include <cstdlib>

namespace vorq {

namespace {

const int kHueMax = 359;
const int kComponentMax = 255;

// The groove has hue 0 at the top, while a vertical QSlider has its maximum there; ZavedHueBar
// therefore mirrors the position. The page parts are transparent so that they do not cover the
// gradient.
const char kHueStyle[] =
    "QSlider::groove:vertical { width: 12px; background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, "
    "y2:1, stop:0 hsv(0,255,255), stop:0.17 hsv(59,255,255), stop:0.33 hsv(119,255,255), stop:0.5 "
    "hsv(179,255,255), stop:0.67 hsv(239,255,255), stop:0.83 hsv(299,255,255), stop:1 hsv(359,255,255)); }"
    "QSlider::handle:vertical { background: white; height: 6px; margin: 0px -3px; border: 1px solid #CCCCCC; "
    "border-radius: 3px; }"
    "QSlider::add-page:vertical, QSlider::sub-page:vertical { background: transparent; }";

// %1 is the colour with no alpha, %2 the opaque colour and %3 the groove's height. The clear end
// lets the checker behind the slider show through.
const char kAlphaStyle[] =
    "QSlider::groove:horizontal { height: %3px; background-color: qlineargradient(spread:pad, x1:0, y1:0, "
    "x2:1, y2:0, stop:0 %1, stop:1 %2); }"
    "QSlider::handle:horizontal { background: white; width: 6px; margin: -3px 0; border: 1px solid #CCCCCC; "
    "border-radius: 3px; }"
    "QSlider::add-page:horizontal, QSlider::sub-page:horizontal { background: transparent; }";

bool inComponentRange(int value)
{
    return value >= 0 && value <= kComponentMax;
}

} // namespace

// ---- ZavedSVCanvas ----

ZavedSVCanvas::ZavedSVCanvas(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The widget filters its own events: a mouse press is handled in eventFilter, and there is no
    // mouse handler besides it.
    installEventFilter(this);
    Accessibility::nameTranslated(this, staticMetaObject.className(), QT_TR_NOOP("Saturation and brightness"));
}

// Painting, both conversions between points and values, and the lengths of the picker's two bars
// rest on this rectangle, so they stay in line when the margin changes.
QRect ZavedSVCanvas::availabilityRect() const
{
    return QRect(m_margin, m_margin, width() - 2 * m_margin, height() - 2 * m_margin);
}

QColor ZavedSVCanvas::zaved() const
{
    const QPoint sv = valueFromPos(m_cursor);
    // The bounds keep fromHsv in range for a point outside the square, such as a cursor not placed
    // yet. Alpha is fixed at 255, since transparency belongs to the alpha bar.
    return QColor::fromHsv(m_hue, qBound(0, sv.x(), kComponentMax), qBound(0, sv.y(), kComponentMax), 255).toRgb();
}

bool ZavedSVCanvas::setHue(int hue)
{
    // A refused hue leaves the old one and emits nothing; an accepted one emits even when it is
    // the same.
    if (hue < 0 || hue > kHueMax)
        return false;
    m_hue = hue;
    update();
    emit sig_zavedChanged(zaved());
    return true;
}

bool ZavedSVCanvas::setSaturationValue(int saturation, int value)
{
    return setSaturationValue(QPoint(saturation, value));
}

bool ZavedSVCanvas::setSaturationValue(const QPoint& saturationValue)
{
    // Both parts are checked before the cursor moves, so a refused pair changes nothing.
    if (!inComponentRange(saturationValue.x()) || !inComponentRange(saturationValue.y()))
        return false;
    m_cursor = posFromValue(saturationValue.x(), saturationValue.y());
    update();
    emit sig_zavedChanged(zaved());
    return true;
}

// Saturation grows to the right and value grows upwards, hence the distance from the full value.
// Full saturation lands on left + width, one point past QRect's right().
QPoint ZavedSVCanvas::posFromValue(int saturation, int value) const
{
    const QRect r = availabilityRect();
    return QPoint(r.width() * saturation / m_saturationRange + r.left(),
                  r.height() * std::abs(value - m_valueRange) / m_valueRange + r.top());
}

QPoint ZavedSVCanvas::valueFromPos(const QPoint& point) const
{
    const QRect r = availabilityRect();
    // Without this a square that has no size yet would divide by zero.
    if (r.width() <= 0 || r.height() <= 0)
        return QPoint(0, 0);
    // Integer division loses a little on the way back: with a range of 255 on 200 points,
    // saturation 100 is stored as point 78 and read as 78 * 255 / 200 = 99.
    return QPoint((point.x() - r.left()) * m_saturationRange / r.width(),
                  std::abs((point.y() - r.top()) * m_valueRange / r.height() - m_valueRange));
}

bool ZavedSVCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        const QPoint point = static_cast<QMouseEvent*>(event)->pos();
        // A press in the margin leaves the colour alone.
        if (availabilityRect().contains(point)) {
            m_cursor = point;
            update();
            emit sig_zavedChanged(zaved());
        }
    }
    // The base filter returns false, so the press goes on to its normal handling.
    return QWidget::eventFilter(watched, event);
}

void ZavedSVCanvas::keyPressEvent(QKeyEvent* event)
{
    // By the square's points, as the pointer picks them: a value step may be less than a point.
    const int step = event->modifiers() & Qt::ShiftModifier ? 16 : 1;
    QPoint move;
    switch (event->key()) {
    case Qt::Key_Right: move = QPoint(step, 0); break;
    case Qt::Key_Left: move = QPoint(-step, 0); break;
    case Qt::Key_Up: move = QPoint(0, -step); break;
    case Qt::Key_Down: move = QPoint(0, step); break;
    // The base class ignores keys it has no use for, so they pass on to the parent.
    default: QWidget::keyPressEvent(event); return;
    }
    // The bounds below need a rectangle with a real extent; in an empty one the upper bound could
    // fall below the lower.
    const QRect r = availabilityRect();
    if (r.isEmpty())
        return;
    const QPoint point = m_cursor + move;
    // The far edges are where full saturation and no value lie (posFromValue's).
    m_cursor = QPoint(qBound(r.left(), point.x(), r.left() + r.width()), qBound(r.top(), point.y(), r.top() + r.height()));
    update();
    emit sig_zavedChanged(zaved());
}

void ZavedSVCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // (-1, -1) marks a cursor not placed yet. It is placed here because posFromValue needs the
    // real size. A colour set before the first resize event has already moved the cursor and is
    // kept.
    if (m_cursor == QPoint(-1, -1))
        setSaturationValue(kComponentMax, kComponentMax);
}

void ZavedSVCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect r = availabilityRect();
    // Two layers make the square: white to the full hue from left to right, then clear to black
    // from top to bottom. They must run in the directions that valueFromPos reads.
    QLinearGradient saturation(r.topLeft(), r.topRight());
    saturation.setColorAt(0, Qt::white);
    saturation.setColorAt(1, QColor::fromHsv(m_hue, 255, 255, 255));
    painter.fillRect(r, saturation);
    QLinearGradient value(r.topLeft(), r.bottomLeft());
    value.setColorAt(0, QColor(0, 0, 0, 0));
    value.setColorAt(1, QColor(0, 0, 0, 255));
    painter.fillRect(r, value);
    painter.setPen(QColor(255, 255, 255, 200));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(m_cursor, m_cursorRadius, m_cursorRadius);
}

// ---- ZavedHueBar ----

ZavedHueBar::ZavedHueBar(QWidget* parent)
    : QWidget(parent)
    , m_slider(new QSlider(Qt::Vertical, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_slider);
    m_slider->setRange(0, kHueMax);
    Accessibility::nameTranslated(m_slider, staticMetaObject.className(), QT_TR_NOOP("Hue"));
    setFixedWidth(DpiTool::scaleDefault(22));
    // The topmost position, which is hue 0.
    m_slider->setValue(kHueMax);
    m_slider->setStyleSheet(kHueStyle);
    connect(m_slider, &QSlider::valueChanged, this,
            [this](int position) { emit sig_valueChanged(std::abs(position - kHueMax)); });
}

int ZavedHueBar::value() const
{
    // Position 359 is hue 0 and position 119 is hue 240.
    return std::abs(m_slider->value() - kHueMax);
}

void ZavedHueBar::setValue(int hue)
{
    // The slider holds the position within its range: hue -1, which QColor gives for greys, asks
    // for 360, gets 359 and so reads as hue 0. An unchanged position emits nothing.
    m_slider->setValue(std::abs(hue - kHueMax));
}

// ---- ZavedChecker ----

ZavedChecker::ZavedChecker(QWidget* parent)
    : QWidget(parent)
    , m_cellSize(DpiTool::scaleDefault(6))
{
}

void ZavedChecker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // At least 1, as it divides the height and width below.
    const int n = std::max(1, m_cellSize);
    const QColor grey("#D2D4D6");
    // One more than the whole cells covers the remainder: a height of 20 with cells of 6 gives 4
    // rows, and the painter clips the surplus.
    const int rows = height() / n + 1;
    const int columns = width() / n + 1;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            painter.fillRect(j * n, i * n, n, n, (i % 2) != (j % 2) ? QColor(Qt::white) : grey);
}

// ---- ZavedAlphaBar ----

ZavedAlphaBar::ZavedAlphaBar(QWidget* parent)
    : QWidget(parent)
    , m_checker(new ZavedChecker(this))
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_grooveHeight(DpiTool::scaleDefault(12))
{
    // The checker stays out of the layout and is placed in resizeEvent. It has to be created
    // before the slider, because a later child is stacked above an earlier one.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_slider);
    m_slider->setRange(0, kComponentMax);
    m_slider->setValue(kComponentMax);
    Accessibility::nameTranslated(m_slider, staticMetaObject.className(), QT_TR_NOOP("Alpha"));
    m_slider->setFixedHeight(DpiTool::scaleDefault(22));
    // Gives the slider its first style sheet, so the groove has a gradient before any colour
    // arrives.
    setZaved(Qt::red);
    connect(m_slider, &QSlider::valueChanged, this, [this] { emit sig_zavedChanged(zaved()); });
}

QColor ZavedAlphaBar::zaved() const
{
    QColor colour = m_colour;
    colour.setAlpha(m_slider->value());
    return colour;
}

void ZavedAlphaBar::setZaved(const QColor& colour)
{
    m_colour = colour;
    // The alpha of the incoming colour is dropped and the slider's stays, so moving the hue or the
    // canvas does not undo a chosen transparency.
    m_colour.setAlpha(255);
    QColor transparent = colour;
    transparent.setAlpha(0);
    // For red the ends are #00ff0000 and #ff0000. The first arg fills %1 and %2 together, the
    // second the remaining %3.
    m_slider->setStyleSheet(QString(kAlphaStyle)
                                .arg(transparent.name(QColor::HexArgb), m_colour.name(QColor::HexRgb))
                                .arg(m_grooveHeight));
    emit sig_zavedChanged(zaved());
}

void ZavedAlphaBar::setValue(int alpha)
{
    // The slider bounds the value and reports only a change, through the connection made in the
    // constructor.
    m_slider->setValue(alpha);
}

void ZavedAlphaBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Centres the checker on the groove: a height of 22 and a groove of 12 put it at y = 5.
    m_checker->setGeometry(0, (height() - m_grooveHeight) / 2, width(), m_grooveHeight);
}

// ---- ZavedPicker ----

ZavedPicker::ZavedPicker(QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_canvas(new ZavedSVCanvas)
    , m_hueBar(new ZavedHueBar)
    , m_alphaBar(new ZavedAlphaBar)
    , m_redEdit(new LineEdit)
    , m_greenEdit(new LineEdit)
    , m_blueEdit(new LineEdit)
    , m_alphaEdit(new LineEdit)
{
    // The canvas, bars and fields were made without a parent; the layouts built next put them
    // under the panel, which then owns them.
    setFixedSize(DpiTool::scaleDefault(QSize(350, 320)));
    initLayout();
}

void ZavedPicker::initLayout()
{
    auto* layout = new QVBoxLayout(BorderUtils::addShadowedPanel(this, "DlgInnerWidget"));
    layout->setSpacing(DpiTool::scaleDefault(10));
    layout->setAlignment(Qt::AlignCenter);
    layout->addLayout(initCanvasLayout());
    layout->addWidget(m_alphaBar);
    layout->addLayout(initEditLayout());
}

QLayout* ZavedPicker::initCanvasLayout()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(DpiTool::scaleDefault(10));
    row->setContentsMargins(0, 0, 0, 0);
    m_canvas->setFixedSize(DpiTool::scaleDefault(QSize(280, 180)));
    // Matches the bar to the square without its margin, so the canvas must have its fixed size by
    // now.
    m_hueBar->setFixedHeight(m_canvas->availabilityRect().height());
    row->addWidget(m_canvas);
    row->addWidget(m_hueBar);
    // These links form one chain, in which setHue and setZaved emit on every accepted call, so a
    // hue change reaches the fields although saturation and value stay.
    connect(m_canvas, &ZavedSVCanvas::sig_zavedChanged, m_alphaBar, &ZavedAlphaBar::setZaved);
    connect(m_hueBar, &ZavedHueBar::sig_valueChanged, m_canvas, &ZavedSVCanvas::setHue);
    m_alphaBar->setFixedWidth(m_canvas->availabilityRect().width());
    connect(m_alphaBar, &ZavedAlphaBar::sig_zavedChanged, this, &ZavedPicker::slot_zavedDisplay);
    return row;
}

QLayout* ZavedPicker::initEditLayout()
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 10, 0, 0);
    grid->setSpacing(DpiTool::scaleDefault(5));
    const QSize cell = DpiTool::scaleDefault(QSize(70, 30));
    LineEdit* edits[] = {m_redEdit, m_greenEdit, m_blueEdit, m_alphaEdit};
    // The channels' letters are codes; the alpha channel is named in the interface's language.
    const QString names[] = {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B"), tr("Alpha")};
    // A reader hears each channel by its whole name.
    const char* const heard[] = {QT_TR_NOOP("Red"), QT_TR_NOOP("Green"), QT_TR_NOOP("Blue"), QT_TR_NOOP("Alpha")};
    for (int column = 0; column < 4; ++column) {
        LineEdit* edit = edits[column];
        edit->setAlignment(Qt::AlignCenter);
        Accessibility::nameTranslated(edit, staticMetaObject.className(), heard[column]);
        edit->setValidator(new QIntValidator(0, kComponentMax, edit));
        edit->setFixedSize(cell);
        edit->setFont(UiUtils::getDefaultFont(12, 50));
        // textEdited comes from the user's typing and not from setText, so filling the fields in
        // slot_zavedDisplay does not start slot_zavedEdit.
        connect(edit, &QLineEdit::textEdited, this, &ZavedPicker::slot_zavedEdit);
        grid->addWidget(edit, 0, column);
        auto* label = new QLabel(names[column]);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedSize(cell);
        label->setFont(UiUtils::getDefaultFont(12, 50));
        grid->addWidget(label, 1, column);
    }
    return grid;
}

void ZavedPicker::setZaved(const QColor& colour)
{
    // Each of the three steps may run down the chain, so while the display is connected a listener
    // can hear mixed colours before the last. From opaque red to (0, 0, 128) with alpha 100 it
    // hears full blue, then about the dark blue, then that with alpha 100.
    m_hueBar->setValue(colour.hsvHue());
    m_canvas->setSaturationValue(colour.hsvSaturation(), colour.value());
    m_alphaBar->setValue(colour.alpha());
}

void ZavedPicker::slot_zavedDisplay(const QColor& colour)
{
    m_redEdit->setText(QString::number(colour.red()));
    m_greenEdit->setText(QString::number(colour.green()));
    m_blueEdit->setText(QString::number(colour.blue()));
    m_alphaEdit->setText(QString::number(colour.alpha()));
    emit sig_zavedChanged(colour);
}

QColor ZavedPicker::zavedFromEdit() const
{
    // toInt gives 0 for an empty field, so a cleared channel counts as 0 and not as an error.
    const int red = m_redEdit->text().toInt();
    const int green = m_greenEdit->text().toInt();
    const int blue = m_blueEdit->text().toInt();
    // The validator tolerates 999 as an unfinished entry, so the range is checked here too. The
    // invalid colour tells the caller to wait.
    if (!inComponentRange(red) || !inComponentRange(green) || !inComponentRange(blue))
        return QColor();
    QColor colour(red, green, blue, 255);
    // Alpha is bounded instead of refused: 300 becomes 255.
    colour.setAlpha(qBound(0, m_alphaEdit->text().toInt(), kComponentMax));
    return colour;
}

void ZavedPicker::slot_zavedEdit(const QString&)
{
    const QColor colour = zavedFromEdit();
    // Leaves before the link is cut, so an unfinished number keeps the display connected.
    if (!colour.isValid())
        return;
    // The fields being typed in are not written again.
    disconnect(m_alphaBar, &ZavedAlphaBar::sig_zavedChanged, this, &ZavedPicker::slot_zavedDisplay);
    // With the link in place, the canvas's rounded colour would come back and replace digits
    // during typing.
    setZaved(colour);
    connect(m_alphaBar, &ZavedAlphaBar::sig_zavedChanged, this, &ZavedPicker::slot_zavedDisplay);
    // Sent from here because the usual way was cut; listeners get the exact typed colour, once,
    // and not the rounded one.
    emit sig_zavedChanged(colour);
}

} // namespace vorq
