#pragma once

#include "common/LineProcess.h"
#include "common/TestSupport.h"

#include "vorq_screenshot/ZorvanScreenShot.h"
#include "vorq_screenshot/ParvuScreenShotToolBarWidget.h"
#include "vorq_screenshot/ZorvanScreenShotDialog.h"
#include "vorq_screenshot/ZorvanScreenShotGrabItem.h"
#include "vorq_screenshot/ZorvanScreenShotMaskItem.h"

#include <QApplication>
#include <QGraphicsView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sstest {

// The desktop of a test: windows of the painter program whose pixel (x, y) is
// (x % 256, y % 256, blue).
class Desktop
{
public:
    Desktop()
        : m_painter(QStringLiteral(VORQ_DESKTOP_PAINTER))
    {
        m_ok = m_painter.waitLine("ready", 1, 60000);
        current() = this;
    }
    ~Desktop() { current() = nullptr; }
    // The desktop of the running test, if it has one.
    static Desktop*& current()
    {
        static Desktop* desktop = nullptr;
        return desktop;
    }
    bool ready() const { return m_ok; }
    bool show(const std::string& id, const QRect& r, int blue)
    {
        m_painter.command("show " + id + " " + std::to_string(r.x()) + " " + std::to_string(r.y()) + " "
                          + std::to_string(r.width()) + " " + std::to_string(r.height()) + " " + std::to_string(blue));
        return m_painter.waitLine("shown " + id, 1, 60000);
    }
    // Windows have no background of their own: what a closed dialog covered shows it until
    // they paint again.
    bool refresh()
    {
        const std::size_t before = m_painter.lines("repainted");
        m_painter.command("repaint");
        return m_painter.waitLine("repainted", before + 1, 60000);
    }

private:
    testsupport::LineProcess m_painter;
    bool m_ok = false;
};

inline QRgb patternPixel(const QRect& window, int blue, const QPoint& screenPoint)
{
    const QPoint p = screenPoint - window.topLeft();
    return qRgb(p.x() % 256, p.y() % 256, blue);
}

inline ZorvanScreenShotDialog* openDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<ZorvanScreenShotDialog*>(widget)) {
            if (dialog->isVisible())
                return dialog;
        }
    }
    return nullptr;
}

struct ShotResult
{
    int code = -1;
    int calls = 0;
    bool opened = false;
};

// Runs a screenshot whose open dialog is driven by `drive`; a dialog the drive left open is
// cancelled. The result is shared: the callback writes nowhere else.
inline std::shared_ptr<ShotResult> runScreenShot(std::function<void(ZorvanScreenShotDialog*)> drive)
{
    auto result = std::make_shared<ShotResult>();
    if (Desktop* desktop = Desktop::current()) {
        EXPECT_TRUE(desktop->refresh());
    }
    auto active = std::make_shared<bool>(true);
    QTimer::singleShot(0, qApp, [drive, result, active] {
        ZorvanScreenShotDialog* dialog = nullptr;
        testsupport::pumpUntil([&] {
            dialog = openDialog();
            return !*active
                   || (dialog && dialog->windowHandle() && dialog->windowHandle()->isExposed()
                       && dialog->view()->viewport()->isVisible() && QApplication::activeWindow() == dialog);
        }, 15000);
        if (!*active || !dialog)
            return;
        result->opened = true;
        QPointer<ZorvanScreenShotDialog> guard(dialog);
        drive(dialog);
        if (guard && guard->isVisible())
            guard->reject();
    });
    vorq::ZorvanScreenShot::showScreenShot([result](int code) {
        result->code = code;
        ++result->calls;
    });
    *active = false;
    return result;
}

inline QWidget* viewport(ZorvanScreenShotDialog* dialog)
{
    return dialog->view()->viewport();
}

inline void press(ZorvanScreenShotDialog* d, const QPoint& p, Qt::MouseButton b = Qt::LeftButton)
{
    QTest::mousePress(viewport(d), b, Qt::NoModifier, p);
}

inline void release(ZorvanScreenShotDialog* d, const QPoint& p, Qt::MouseButton b = Qt::LeftButton)
{
    QTest::mouseRelease(viewport(d), b, Qt::NoModifier, p);
}

inline void move(ZorvanScreenShotDialog* d, const QPoint& p)
{
    QTest::mouseMove(viewport(d), p);
}

// A drag in a few steps, as a hand moves.
inline void drag(ZorvanScreenShotDialog* d, const QPoint& from, const QPoint& to)
{
    press(d, from);
    for (int i = 1; i <= 4; ++i)
        move(d, from + (to - from) * i / 4);
    release(d, to);
}

inline ZorvanScreenShotGrabItem* grabItem(ZorvanScreenShotDialog* d)
{
    return d->maskItem()->grabItem();
}

inline void clickButton(ZorvanScreenShotDialog* d, const char* name)
{
    if (QPushButton* button = d->toolBar()->button(QString::fromLatin1(name)))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        ADD_FAILURE() << "no button " << name;
}

// A screenshot whose selection (500, 400, 400, 300) stands before `then` runs.
inline std::shared_ptr<ShotResult> withSelection(std::function<void(ZorvanScreenShotDialog*)> then)
{
    return runScreenShot([then](ZorvanScreenShotDialog* d) {
        drag(d, QPoint(500, 400), QPoint(900, 700));
        then(d);
    });
}

} // namespace sstest
