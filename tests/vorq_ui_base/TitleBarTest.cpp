/*
 * Drives the title bars by direct calls and clicks, and reads the outcome from their child widgets
 * and the window's state. The children are found by object name, so renaming one in a bar breaks
 * these tests. Scrolling is stepped by calling the roll slot directly; the real timer runs only
 * where the steps taken per tick are the question.
 */
#include "ControlTestSupport.h"
#include "vorq_ui_base/TitleBar.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace vorq;

namespace {

struct Buttons
{
    bool min;
    bool max;
    bool restore;
};

Buttons shown(BaseTitleBar& bar)
{
    // Asks isHidden, not isVisible: children of a window that was never shown are not visible,
    // even when nothing hid them.
    auto visible = [&](const char* name) { return !bar.findChild<QPushButton*>(name)->isHidden(); };
    return {visible("MinBtn"), visible("MaxBtn"), visible("RestoreBtn")};
}

QString titleShown(BaseTitleBar& bar)
{
    return bar.findChild<QLabel*>("TitleContent")->text();
}

void roll(BaseTitleBar& bar)
{
    // Called by name, so onRollTitle must stay a slot or invokable. Bar and caller share a thread,
    // so the title has changed on return.
    QMetaObject::invokeMethod(&bar, "onRollTitle");
}

using TitleBarTest = UiTest;

TEST_F(TitleBarTest, TheButtonsFollowTheTypeAndTheWindowState)
{
    struct Case
    {
        ButtonType type;
        Qt::WindowStates before;
        Qt::WindowStates state;
        Buttons expected;
    };
    const Qt::WindowStates none = Qt::WindowNoState;
    // Full screen counts as not maximised and offers MaxBtn. The last row casts 5 to the type and
    // expects the same as MinCloseButtons: minimise alone.
    const Case cases[] = {
        {MinMaxCloseButtons, none, Qt::WindowMaximized, {true, false, true}},
        {MinMaxCloseButtons, Qt::WindowMaximized, Qt::WindowNoState, {true, true, false}},
        {MinMaxCloseButtons, Qt::WindowMaximized, Qt::WindowFullScreen, {true, true, false}},
        // Minimised keeps what showed before; with maximised too it is not minimised.
        {MinMaxCloseButtons, Qt::WindowMaximized, Qt::WindowMinimized, {true, false, true}},
        {MinMaxCloseButtons, none, Qt::WindowMinimized | Qt::WindowMaximized, {true, false, true}},
        {MinCloseButtons, none, Qt::WindowMaximized, {true, false, false}},
        {MinCloseButtons, Qt::WindowMaximized, Qt::WindowNoState, {true, false, false}},
        {CloseButtonOnly, none, Qt::WindowMaximized, {false, false, false}},
        {static_cast<ButtonType>(5), none, Qt::WindowMaximized, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " state " << c.state);
        // The bar is a stack child, so it must be declared after its parent: it is then destroyed
        // first and the window does not delete it.
        QWidget window;
        BaseTitleBar bar(&window);
        const Buttons fresh = shown(bar);
        EXPECT_TRUE(fresh.min && fresh.max && !fresh.restore);
        bar.setButtonType(c.type);
        bar.windowStateChanged(c.before);
        bar.windowStateChanged(c.state);
        const Buttons now = shown(bar);
        EXPECT_EQ(now.min, c.expected.min);
        EXPECT_EQ(now.max, c.expected.max);
        EXPECT_EQ(now.restore, c.expected.restore);
    }
}

TEST_F(TitleBarTest, TheButtonsDriveTheWindowAndCloseOnlyAsks)
{
    QWidget window;
    window.resize(400, 300);
    // On the heap, since the window deletes it as its child.
    auto* bar = new WindowTitleBar(&window);
    window.show();
    QSignalSpy closing(bar, &BaseTitleBar::sigCloseWindow);
    bar->findChild<QPushButton*>("MaxBtn")->click();
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
    bar->findChild<QPushButton*>("RestoreBtn")->click();
    EXPECT_FALSE(window.windowState().testFlag(Qt::WindowMaximized));
    bar->findChild<QPushButton*>("MinBtn")->click();
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMinimized));
    window.showNormal();
    bar->findChild<QPushButton*>("CloseBtn")->click();
    // The click emits the signal once and the window stays visible: closing is left to the
    // receiver.
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(window.isVisible());
    for (QPushButton* button : bar->findChildren<QPushButton*>())
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    // The labels let presses through to the window, which drags.
    EXPECT_TRUE(bar->findChild<QLabel*>("TitleContent")->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(TitleBarTest, AThreeCharacterTitleScrollsInFiveSteps)
{
    QWidget window;
    MediaViewerTitle bar(&window);
    bar.setTitleContent("abc");
    EXPECT_EQ(titleShown(bar), "abc");
    QStringList steps;
    for (int i = 0; i < 5; ++i) {
        roll(bar);
        steps << titleShown(bar);
    }
    // The steps cut 0, 1, 2 and 3 characters, then start over, so the first roll shows the whole
    // title and the fourth shows none.
    EXPECT_EQ(steps, QStringList({"abc", "bc", "c", "", "abc"}));

    // Each bar scrolls from its own place.
    BaseTitleBar other(&window);
    // With a shared position this roll would show "yz", as the bar above has just wrapped and cuts
    // one character next.
    other.setTitleContent("xyz");
    roll(other);
    EXPECT_EQ(titleShown(other), "xyz");
    roll(bar);
    EXPECT_EQ(titleShown(bar), "bc");
}

TEST_F(TitleBarTest, AskingTwiceToScrollStillScrollsOneStepATime)
{
    controls::ShortTimings timings;
    QWidget window;
    BaseTitleBar bar(&window);
    bar.setTitleContent("abcd");
    bar.setTitleRoll();
    bar.setTitleRoll();
    QTimer* timer = controls::timerOf(&bar, UiTimings::current().titleRollStep);
    ASSERT_NE(timer, nullptr);
    // Stops after the bar's own handling of the first tick.
    QObject::connect(timer, &QTimer::timeout, timer, &QTimer::stop);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !timer->isActive(); }));
    // One tick cuts nothing yet. Two steps in that tick would already show "bcd", and the roll
    // below "cd".
    EXPECT_EQ(titleShown(bar), "abcd");
    roll(bar);
    EXPECT_EQ(titleShown(bar), "bcd");
}

TEST_F(TitleBarTest, TheIconIsTwentyFivePixelsAtEveryDensity)
{
    // 144 dpi is 1.5 times 96, where a scaled icon would be about 38 pixels wide.
    testsupport::useDpiAndSkin(144, "geekblue");
    QWidget window;
    BaseTitleBar bar(&window);
    bar.setTitleIcon(":/svg/dialog/mascot.svg");
    QLabel* icon = nullptr;
    // The icon's label is recognised by having no object name. The last match wins, so a second
    // unnamed label could be taken for it.
    for (QLabel* label : bar.findChildren<QLabel*>())
        if (label->objectName().isEmpty())
            icon = label;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixmap(Qt::ReturnByValue).size(), QSize(25, 25));
    EXPECT_EQ(bar.findChild<QPushButton*>("CloseBtn")->size(), QSize(24, 24));

    QPoint position;
    QSize size;
    bar.saveRestoreInfo(QPoint(10, 20), QSize(800, 600));
    bar.getRestoreInfo(position, size);
    EXPECT_EQ(position, QPoint(10, 20));
    EXPECT_EQ(size, QSize(800, 600));
    bar.setTitleWidth(500);
    EXPECT_EQ(bar.width(), 500);
}

} // namespace
