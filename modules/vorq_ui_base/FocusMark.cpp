#include "FocusMark.h"

#include "DpiTool.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QImage>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace vorq {

namespace {

const char kInstalled[] = "vorqFocusMarkInstalled";

// The last key or pointer button pressed was a key (none yet: the pointer).
bool g_keyboardInput = false;

int ringWidth()
{
    return std::max(2, DpiTool::scaleDefault(2));
}

// Controls that show where the keyboard is by themselves: a field by its caret (one that
// cannot be typed in has none), a menu by its row, a page by its own frame.
bool marksItself(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return widget->isWindow() || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QMenu*>(widget) || qobject_cast<const QFocusFrame*>(widget)
           || widget->inherits("QtWebEngineCore::RenderWidgetHostViewQtDelegateWidget")
           || widget->inherits("QWebEngineView");
}

// The colour a widget stands on: its own background, or that of the nearest of its parents
// that paints one (a style sheet's colour is its palette's); invalid when none does.
QColor groundOf(QWidget* widget)
{
    for (QWidget* at = widget; at; at = at->isWindow() ? nullptr : at->parentWidget()) {
        if (!at->autoFillBackground() && !at->testAttribute(Qt::WA_StyledBackground) && !at->isWindow())
            continue;
        const QBrush brush = at->palette().brush(at->backgroundRole());
        if (brush.style() == Qt::SolidPattern && brush.color().alpha() > 128)
            return brush.color();
    }
    return QColor();
}

// The mean colour of a strip of a picture.
QColor meanOf(const QImage& picture, const QRect& strip)
{
    const QRect inside = strip & picture.rect();
    qint64 red = 0, green = 0, blue = 0, count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++count;
        }
    }
    return count ? QColor(int(red / count), int(green / count), int(blue / count)) : QColor();
}

// What lies under the ring of the mark at `area` (window coordinates) around the control,
// one colour a side, in the order top, right, bottom, left: the control's parent where the
// ring lies outside it, the control itself where its parents left no room. Read from the
// widgets' backgrounds; a control that paints its own face (a tab) is pictured alone, but
// never a view, whose paint would run its delegates.
void groundsUnder(QWidget* control, const QRect& area, QColor grounds[4])
{
    const QRect own(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    const QColor outside = groundOf(control->parentWidget());
    const bool out[4] = {area.top() < own.top(), area.right() > own.right(), area.bottom() > own.bottom(),
                         area.left() < own.left()};
    QColor inside = control->autoFillBackground() || control->testAttribute(Qt::WA_StyledBackground)
                        ? groundOf(control)
                        : QColor();
    QImage face;
    if (!inside.isValid() && !qobject_cast<QAbstractScrollArea*>(control) && !(out[0] && out[1] && out[2] && out[3]))
        face = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int w = face.width();
    const int h = face.height();
    const int band = std::max(1, ringWidth() * std::max(1, w) / std::max(1, control->width()));
    const QRect strips[4] = {QRect(w / 4, 0, std::max(1, w / 2), band), QRect(w - band, h / 4, band, std::max(1, h / 2)),
                             QRect(w / 4, h - band, std::max(1, w / 2), band), QRect(0, h / 4, band, std::max(1, h / 2))};
    for (int side = 0; side < 4; ++side) {
        if (out[side])
            grounds[side] = outside;
        else if (inside.isValid())
            grounds[side] = inside;
        else if (!face.isNull())
            grounds[side] = meanOf(face, strips[side]);
        else
            grounds[side] = outside;
    }
}

double luminance(const QColor& colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// How far apart two colours stand for the eye: 1 the same, 21 black on white.
double contrast(const QColor& a, const QColor& b)
{
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

bool modifierOnly(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
           || key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

} // namespace

// Follows the keyboard and the control it is on, for the whole application.
class FocusMarkWatch : public QObject
{
public:
    explicit FocusMarkWatch(QObject* parent)
        : QObject(parent)
    {
    }

    static FocusMarkWatch* instance;

    QWidget* marked() const { return m_mark && m_mark->isVisible() ? m_target.data() : nullptr; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!g_keyboardInput && !modifierOnly(static_cast<QKeyEvent*>(event)->key())) {
                g_keyboardInput = true;
                place(QApplication::focusWidget());
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (g_keyboardInput) {
                g_keyboardInput = false;
                place(nullptr);
            }
            break;
        case QEvent::FocusIn:
            if (watched == QApplication::focusWidget())
                place(static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason ? nullptr
                                                                                          : QApplication::focusWidget());
            break;
        case QEvent::FocusOut:
            if (watched == m_focused)
                place(nullptr);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
            if (m_target && isWatched(watched))
                follow();
            break;
        case QEvent::ParentChange:
            if (m_target && isWatched(watched))
                place(m_target);
            break;
        case QEvent::Paint:
            // A view's rows move without a widget moving: the mark follows its current row
            // once the view has painted them.
            if (m_view && watched == m_view->viewport() && !m_followQueued) {
                m_followQueued = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_followQueued = false;
                        follow();
                    },
                    Qt::QueuedConnection);
            }
            break;
        case QEvent::ChildAdded:
            // A widget added later would lie over the mark.
            if (m_mark && watched == m_mark->parentWidget() && m_mark->isVisible())
                m_mark->raise();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool isWatched(QObject* object) const
    {
        for (const QPointer<QWidget>& widget : m_watched) {
            if (widget == object)
                return true;
        }
        return false;
    }

    void place(QWidget* target)
    {
        m_watched.clear();
        m_focused = target;
        // A control whose focus is a part of it (its arrow) is marked whole.
        for (QWidget* above = target ? target->parentWidget() : nullptr; above && !above->isWindow();
             above = above->parentWidget()) {
            QWidget* proxied = above->focusProxy();
            while (proxied && proxied != target && proxied->focusProxy())
                proxied = proxied->focusProxy();
            if (proxied == target)
                target = above;
        }
        m_target = g_keyboardInput && target && !marksItself(target) ? target : nullptr;
        m_view = qobject_cast<QAbstractItemView*>(m_target.data());
        if (!m_target) {
            if (m_mark)
                m_mark->hide();
            return;
        }
        QWidget* window = m_target->window();
        if (!m_mark)
            m_mark = new FocusMark(window);
        else if (m_mark->parentWidget() != window)
            m_mark->setParent(window);
        m_sampled = false;
        for (QWidget* widget = m_target; widget; widget = widget->parentWidget()) {
            m_watched << widget;
            if (widget == window)
                break;
        }
        m_mark->raise();
        follow();
    }

    // Over the control's edge, just outside it where its parents leave room, or over a
    // view's current row where the view shows it; only what the window shows of it.
    void follow()
    {
        if (!m_mark)
            return;
        if (!m_target || !m_target->isVisible() || !m_target->hasFocus()) {
            m_mark->hide();
            return;
        }
        QWidget* window = m_target->window();
        const int ring = ringWidth();
        QRect area(m_target->mapTo(window, QPoint(0, 0)), m_target->size());
        area.adjust(-ring, -ring, ring, ring);
        QWidget* clipFrom = m_target->parentWidget();
        if (m_view && m_view->currentIndex().isValid()) {
            QWidget* rows = m_view->viewport();
            const QRect row = m_view->visualRect(m_view->currentIndex()) & rows->rect();
            if (row.height() > 2 * ring) {
                area = QRect(rows->mapTo(window, row.topLeft()), row.size());
                clipFrom = rows;
            }
        }
        for (QWidget* above = clipFrom; above; above = above->parentWidget()) {
            area &= QRect(above->mapTo(window, QPoint(0, 0)), above->size());
            if (above == window)
                break;
        }
        if (area.width() <= 2 * ring || area.height() <= 2 * ring) {
            m_mark->hide();
            return;
        }
        // Only a change: a repaint of the mark repaints the view beneath it, which would
        // call for the mark again.
        if (m_mark->geometry() != area || !m_sampled) {
            groundsUnder(m_target, area, m_mark->m_grounds);
            m_sampled = true;
            m_mark->setGeometry(area);
            m_mark->update();
        }
        if (!m_mark->isVisible()) {
            m_mark->raise();
            m_mark->show();
        }
    }

    QPointer<FocusMark> m_mark;
    // The widget that has the focus, and the control the mark is on (it, or the control it
    // is the focus proxy of).
    QPointer<QWidget> m_focused;
    QPointer<QWidget> m_target;
    QPointer<QAbstractItemView> m_view;
    bool m_followQueued = false;
    // Whether the mark knows the ground under its ring at its place.
    bool m_sampled = false;
    QList<QPointer<QWidget>> m_watched;
};

FocusMarkWatch* FocusMarkWatch::instance = nullptr;

namespace {

void installFocusMark()
{
    QCoreApplication* application = QCoreApplication::instance();
    // Once, though a test may hold the library twice.
    if (!qobject_cast<QApplication*>(application) || application->property(kInstalled).toBool())
        return;
    application->setProperty(kInstalled, true);
    FocusMarkWatch::instance = new FocusMarkWatch(application);
    application->installEventFilter(FocusMarkWatch::instance);
}

} // namespace

FocusMark::FocusMark(QWidget* window)
    : QFocusFrame(window)
{
    setObjectName("FocusMark");
    setAttribute(Qt::WA_NoSystemBackground);
}

QWidget* FocusMark::markedControl()
{
    return FocusMarkWatch::instance ? FocusMarkWatch::instance->marked() : nullptr;
}

bool FocusMark::keyboardInput()
{
    return g_keyboardInput;
}

void FocusMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ring = ringWidth();
    const qreal line = std::max(1, DpiTool::scaleDefault(1));
    const qreal radius = DpiTool::scaleDefault(4);
    const QColor accent = palette().color(QPalette::WindowText);
    const QRectF bounds(rect());
    const QPointF middle = bounds.center();
    const QPointF corners[4] = {bounds.topLeft(), bounds.topRight(), bounds.bottomRight(), bounds.bottomLeft()};
    painter.setBrush(Qt::NoBrush);
    // Each side in the colours that stand out on what lies under it: the accent ring would
    // melt into a ground of its colour (the title bar), a white one into a white tab.
    for (int side = 0; side < 4; ++side) {
        QColor outer = accent;
        QColor inner = Qt::white;
        const QColor& ground = m_grounds[side];
        if (ground.isValid() && contrast(accent, ground) < 2.0) {
            const QColor dark(0x1f, 0x1f, 0x1f);
            if (contrast(Qt::white, ground) >= contrast(dark, ground)) {
                outer = Qt::white;
                inner = accent.darker(250);
            } else {
                outer = dark;
            }
        }
        QPainterPath part;
        part.moveTo(middle);
        part.lineTo(corners[side]);
        part.lineTo(corners[(side + 1) % 4]);
        part.closeSubpath();
        painter.save();
        painter.setClipPath(part);
        painter.setPen(QPen(outer, ring));
        painter.drawRoundedRect(bounds.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2), radius, radius);
        painter.setPen(QPen(inner, line));
        const qreal inside = ring + line / 2;
        painter.drawRoundedRect(bounds.adjusted(inside, inside, -inside, -inside), radius - ring / 2, radius - ring / 2);
        painter.restore();
    }
}

} // namespace vorq

namespace {

void installFocusMarkAtStart()
{
    vorq::installFocusMark();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFocusMarkAtStart)
