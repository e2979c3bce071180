#pragma once

#include "UiTestSupport.h"
#include "common/TestSupport.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/UiTimings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

namespace controls {

// Shorter waits of the library's timers for as long as it lives; the defaults after.
class ShortTimings
{
public:
    ShortTimings()
    {
        vorq::UiTimings timings;
        timings.activationDelay = 30;
        timings.searchDelay = 40;
        timings.switchSlideStep = 5;
        timings.countdownSecond = 20;
        timings.titleRollStep = 10;
        timings.treeHoverRest = 20;
        timings.tabCloseHold = 20;
        vorq::UiTimings::set(timings);
    }
    ~ShortTimings() { vorq::UiTimings::set(vorq::UiTimings()); }
    ShortTimings(const ShortTimings&) = delete;
    ShortTimings& operator=(const ShortTimings&) = delete;
};

// A mouse event at a point of the widget, delivered as the application delivers it (a
// press a child ignores goes on to its parents).
inline void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& local, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    const QPoint global = widget->mapToGlobal(local);
    QMouseEvent event(type, local, widget->window()->mapFromGlobal(global), global, button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses the left button at the point of the widget, moves by the distance with it held
// and lets go.
inline void drag(QWidget* widget, const QPoint& from, const QPoint& distance)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, from + distance, Qt::NoButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, from + distance, Qt::LeftButton, Qt::NoButton);
}

inline void click(QWidget* widget, const QPoint& local, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(widget, QEvent::MouseButtonPress, local, button, button);
    sendMouse(widget, QEvent::MouseButtonRelease, local, button, Qt::NoButton);
}

inline void deactivate(QWidget* window)
{
    QEvent event(QEvent::WindowDeactivate);
    QApplication::sendEvent(window, &event);
}

// A close request as the window system makes it (Alt+F4, the taskbar): through the
// native window, which hands the widget a spontaneous close. Whether it closed.
inline bool closeFromSystem(QWidget* window)
{
    QCloseEvent event;
    QApplication::sendEvent(window->windowHandle(), &event);
    return event.isAccepted();
}

// The single-shot timer of a widget with that interval now, among its descendants.
inline QTimer* timerOf(QObject* owner, int interval)
{
    for (QTimer* timer : owner->findChildren<QTimer*>())
        if (timer->interval() == interval)
            return timer;
    return nullptr;
}

// The widget painted on a transparent picture, without its window background.
inline QImage paint(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A design size at the DPI in use.
inline int s(int value)
{
    return vorq::DpiTool::scaleDefault(value);
}

// Pictured with no control focused: a focused field would draw its caret into the picture.
inline QWidget* steady(QWidget* widget)
{
    testsupport::picturedWithoutFocus(widget);
    return widget;
}

// A hidden widget resized, its resize handler run now rather than when it shows.
inline void resizeNow(QWidget* widget, const QSize& size)
{
    const QSize old = widget->size();
    widget->resize(size);
    QResizeEvent event(size, old);
    QApplication::sendEvent(widget, &event);
    widget->setAttribute(Qt::WA_PendingResizeEvent, false);
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A text as the control shows it in the language installed.
inline QString shown(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}

} // namespace controls

// Widget tests whose texts are the English ones.
class EnglishUiTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        vorq::LanguageManager::Instance()->init(vorq::LANGUAGE_ENGLISH);
        vorq::LanguageManager::Instance()->changeLanguage(vorq::LANGUAGE_ENGLISH);
    }
};
