// The viewer's frameless window class: dragged and maximised by its title bar only.
#include "common/TestSupport.h"
#include "vorq_media/FramelessBaseWidget.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace {

// Shows a real window with two labels, of which only the upper one is registered as title bar, and
// sends mouse events to each. The same gesture must move or maximise the window from the title and
// do nothing from the body. The labels are children of the window, which deletes them.
class FramelessWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setGeometry(100, 100, 400, 300);
        title = new QLabel(QStringLiteral("title"), &window);
        title->setGeometry(0, 0, 400, 30);
        body = new QLabel(QStringLiteral("body"), &window);
        body->setGeometry(0, 30, 400, 270);
        window.setTitlebar({title});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void drag(QWidget* by, const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(by, Qt::LeftButton, Qt::NoModifier, from);
        // Built by hand so that the move reports the left button as held. The button argument
        // itself is NoButton, because a move is not caused by one.
        QMouseEvent move(QEvent::MouseMove, to, by->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(by, &move);
        QTest::mouseRelease(by, Qt::LeftButton, Qt::NoModifier, to);
    }

    vorq::FramelessWindow<vorq::BaseWidget> window;
    QLabel* title = nullptr;
    QLabel* body = nullptr;
};

} // namespace

TEST_F(FramelessWindowTest, DraggedByItsTitleBarOnly)
{
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    // Read from the shown window, since a window manager may place it elsewhere than requested.
    const QPoint start = window.pos();
    drag(body, QPoint(50, 50), QPoint(90, 70));
    EXPECT_EQ(window.pos(), start);
    drag(title, QPoint(50, 10), QPoint(90, 30));
    // The distance dragged: 90 - 50 = 40 across and 30 - 10 = 20 down.
    EXPECT_EQ(window.pos(), start + QPoint(40, 20));
}

TEST_F(FramelessWindowTest, TitleBarDoubleClickMaximisesAndRestores)
{
    QTest::mouseDClick(body, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_FALSE(window.windowMaximized());
    QTest::mouseDClick(title, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    // Polled, because the window system may apply the new state only later.
    EXPECT_TRUE(testsupport::pumpUntil([this] { return window.windowMaximized(); }, 10000));
    QTest::mouseDClick(title, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    EXPECT_TRUE(testsupport::pumpUntil([this] { return !window.windowMaximized(); }, 10000));

    window.setResizeable(true);
    EXPECT_TRUE(window.resizeable());
    // Called on the window, it must reach the child labels as well.
    window.setAllWidgetMouseTracking(&window);
    EXPECT_TRUE(body->hasMouseTracking());
    EXPECT_TRUE(title->hasMouseTracking());
}
