/*
 * Drives windows that react to losing activation, and a bubble with a pointer, as live widgets and
 * as painted pixels. The window tests follow one path: show, wait until the activation delay has
 * run out, send a deactivation, then count signals or calls to closeSelf(). A deactivation sent
 * before the delay ends is expected to do nothing, so a test that wants a reaction has to wait for
 * the timer first. The bubble tests sample single pixels on both sides of an edge, and send
 * presses to see which widget gets them.
 */
#include "ControlTestSupport.h"
#include "vorq_ui_base/AutoHideWidget.h"
#include "vorq_ui_base/PopupWidget.h"
#include "vorq_ui_base/PushButton.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace vorq;
using controls::deactivate;
using controls::ShortTimings;

namespace {

// The arming delay of the window has passed: its timer fired.
bool armed(QWidget* window)
{
    // No timer with that delay gives false at once. A timer that was never started, or was stopped
    // early, also reads as passed, so this is called after show() and says nothing about why the
    // timer is idle.
    QTimer* timer = controls::timerOf(window, UiTimings::current().activationDelay);
    return timer && testsupport::pumpUntil([timer] { return !timer->isActive(); });
}

// The label gives the popup some content, and gives the drag test a child to press on.
class FilledPopup : public PopupWidget
{
public:
    FilledPopup(bool hideOnDeactivate, bool movable)
        : PopupWidget(nullptr, hideOnDeactivate, movable, true)
    {
        auto* label = new QLabel("history", innerWidget());
        innerLayout()->addWidget(label);
        resize(200, 120);
    }
};

// closeSelf() only counts, so the window stays up and a second deactivation still reaches it: a
// repeated close would show as 2. The using declarations make the two base members callable from
// the tests.
class CountingAutoHide : public AutoHideWidget
{
public:
    CountingAutoHide()
        : AutoHideWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    {
        resize(120, 80);
    }
    using AutoHideWidget::deactivateHide;
    using AutoHideWidget::showChildWindow;
    int closes = 0;

protected:
    void closeSelf() override { ++closes; }
};

class PopupWidgetTest : public UiTest
{
protected:
    // As a fixture member it is in place before a test body makes its window, and outlives that
    // window.
    ShortTimings m_timings;
};

TEST_F(PopupWidgetTest, ADeactivationWhileAppearingIsIgnoredOneAfterHidesOnce)
{
    FilledPopup popup(true, false);
    EXPECT_TRUE(popup.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(popup.windowType(), Qt::Tool);
    QSignalSpy hidden(&popup, &PopupWidget::sigHide);
    popup.show();
    deactivate(&popup);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(hidden.count(), 0);

    ASSERT_TRUE(armed(&popup));
    deactivate(&popup);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(hidden.count(), 1);
    // The popup is hidden already, so this must not tell a second time.
    deactivate(&popup);
    EXPECT_EQ(hidden.count(), 1);

    // Hidden by code, it tells nothing, also at the deactivation that follows.
    popup.show();
    // The wait is repeated so that the silence below comes from hide() and not from a deactivation
    // that arrived too early.
    ASSERT_TRUE(armed(&popup));
    popup.hide();
    deactivate(&popup);
    EXPECT_EQ(hidden.count(), 1);
}

TEST_F(PopupWidgetTest, WithoutHideOnDeactivateItNeverHidesItself)
{
    FilledPopup popup(false, false);
    QSignalSpy hidden(&popup, &PopupWidget::sigHide);
    popup.show();
    // With the delay over, staying visible can only be owed to the flag.
    ASSERT_TRUE(armed(&popup));
    deactivate(&popup);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(hidden.count(), 0);
}

TEST_F(PopupWidgetTest, OnlyAMovablePopupFollowsADrag)
{
    for (bool movable : {false, true}) {
        FilledPopup popup(false, movable);
        popup.move(300, 300);
        popup.show();
        // The last point acts as the distance, not the end: (300, 300) plus (20, 10) gives (320,
        // 310), while an end point would give (315, 305).
        controls::drag(popup.findChild<QLabel*>(), QPoint(5, 5), QPoint(20, 10));
        EXPECT_EQ(popup.pos(), movable ? QPoint(320, 310) : QPoint(300, 300)) << movable;
    }
}

TEST_F(PopupWidgetTest, AnAutoHideWindowClosesAtTheFirstDeactivationAfterArming)
{
    CountingAutoHide window;
    window.show();
    deactivate(&window);
    EXPECT_EQ(window.closes, 0);
    ASSERT_TRUE(armed(&window));
    EXPECT_TRUE(window.deactivateHide());
    deactivate(&window);
    // The first deactivation uses up the arming, so two in a row make one close.
    deactivate(&window);
    EXPECT_EQ(window.closes, 1);

    // Closed or hidden by code, it is not closed again by the deactivation that follows.
    for (bool close : {true, false}) {
        // The count of 1 carries over from above. It stays 1 only if neither close() nor hide(),
        // nor the deactivation after them, goes through closeSelf().
        window.show();
        ASSERT_TRUE(armed(&window));
        if (close)
            window.close();
        else
            window.hide();
        deactivate(&window);
        EXPECT_EQ(window.closes, 1) << close;
    }
}

TEST_F(PopupWidgetTest, AChildWindowSuspendsTheArmingAndItsEndReArms)
{
    CountingAutoHide window;
    window.show();
    ASSERT_TRUE(armed(&window));
    window.showChildWindow(true);
    deactivate(&window);
    EXPECT_EQ(window.closes, 0);
    window.showChildWindow(false);
    // The end of the child window does not arm at once: the delay has to run again first.
    EXPECT_FALSE(window.deactivateHide());
    ASSERT_TRUE(armed(&window));
    EXPECT_TRUE(window.deactivateHide());
    deactivate(&window);
    EXPECT_EQ(window.closes, 1);
}

// A dialog opened before the window armed itself: the arming delay stops, so the window is
// not activated over its dialog (and closed by the next deactivation) until the dialog is gone.
TEST_F(PopupWidgetTest, AChildWindowOpenedWhileArmingStopsTheDelay)
{
    CountingAutoHide window;
    window.show();
    // The timer is held directly, because armed() would take a stopped timer for one that has
    // fired.
    QTimer* delay = controls::timerOf(&window, UiTimings::current().activationDelay);
    ASSERT_NE(delay, nullptr);
    ASSERT_TRUE(delay->isActive());
    window.showChildWindow(true);
    EXPECT_FALSE(delay->isActive());
    deactivate(&window);
    EXPECT_EQ(window.closes, 0);
    window.showChildWindow(false);
    ASSERT_TRUE(armed(&window));
    EXPECT_TRUE(window.deactivateHide());
}

// Alpha of the bubble's pixels painted without the shadow.
class ArrowWidgetTest : public UiTest
{
protected:
    static QImage painted(ArrowWidget& bubble)
    {
        // Setting a null effect deletes the shadow, so later paints of the same bubble lack it
        // too.
        bubble.setGraphicsEffect(nullptr);
        return controls::paint(&bubble);
    }
};

TEST_F(ArrowWidgetTest, TheTopPointerOfTheDefaultsHasItsTipAtSixtyTen)
{
    ArrowWidget bubble;
    bubble.resize(200, 90);
    bubble.setDerection(ArrowWidget::ArrowTop);
    const QImage image = painted(bubble);
    auto alpha = [&](int x, int y) { return image.pixelColor(x, y).alpha(); };
    // The pointer widens by one pixel to each side per row below its tip at y 10. At y 12 it
    // covers about x 58 to 62, so 60 is inside and 55 outside; at y 19 it covers about 51 to 69.
    EXPECT_GE(alpha(60, 12), 200);  // just under the tip
    EXPECT_EQ(alpha(60, 8), 0);     // above it
    EXPECT_EQ(alpha(55, 12), 0);    // beside it
    EXPECT_GE(alpha(52, 19), 200);  // near the left end of the base (50, 20)
    EXPECT_GE(alpha(68, 19), 200);  // and the right end (70, 20)
    EXPECT_EQ(alpha(45, 18), 0);    // above the panel, off the pointer
    EXPECT_GE(alpha(45, 22), 200);  // the panel starts at y 20
    // The fill itself is slightly see-through, 250 of 255, so no covered pixel can be asked for
    // full alpha.
    EXPECT_EQ(image.pixelColor(45, 40), QColor(255, 255, 255, 250));

    // Another start and size move the pointer.
    bubble.setStartPos(100);
    // A base of 30 from x 100 puts the tip at 100 + 15 = 115; the old tip at x 60 is now bare.
    bubble.setTriangleInfo(30, 14);
    const QImage moved = painted(bubble);
    EXPECT_GE(moved.pixelColor(115, 13).alpha(), 200);
    EXPECT_EQ(moved.pixelColor(60, 13).alpha(), 0);
}

TEST_F(ArrowWidgetTest, ItStartsPointingUpAndAnUnknownDirectionPaintsNothing)
{
    ArrowWidget bubble;
    bubble.resize(200, 90);
    EXPECT_GE(painted(bubble).pixelColor(60, 12).alpha(), 200);
    bubble.setDerection(static_cast<ArrowWidget::Derection>(7));
    // This point is well inside the panel, so the panel is missing as well as the pointer.
    EXPECT_EQ(painted(bubble).pixelColor(100, 50).alpha(), 0);
}

TEST_F(ArrowWidgetTest, OnlyTheButtonReportsAndTheBubbleSwallowsPresses)
{
    // The parent counts the presses that reach it.
    class Host : public QWidget
    {
    public:
        int presses = 0;

    protected:
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    };
    Host host;
    auto* bubble = new ArrowWidget(&host);
    // Only a plain child hands an unaccepted press on to its parent; with a window of its own, the
    // zero presses below would prove nothing. Changing the flags hides a shown widget, so it comes
    // before host.show().
    bubble->setWindowFlags(Qt::Widget);
    bubble->setText("New: quick replies can be pinned");
    EXPECT_EQ(bubble->text(), "New: quick replies can be pinned");
    bubble->resize(240, 90);
    host.resize(300, 200);
    host.show();
    QSignalSpy closed(bubble, &ArrowWidget::sigClose);
    controls::click(bubble, QPoint(40, 50));
    EXPECT_EQ(host.presses, 0);
    EXPECT_EQ(closed.count(), 0);
    auto* button = bubble->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QCoreApplication::translate("vorq::ArrowWidget", "I See"));
    button->click();
    EXPECT_EQ(closed.count(), 1);
}

} // namespace
