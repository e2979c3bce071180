/*
 * Drives an interactive button with synthetic Qt events and a clock moved by hand, then checks its
 * animation state, its signals and the alpha of painted pixels. Most tests share a fixture that
 * builds one button, gives it the fake clock and looks up its timer. Events start the motion; the
 * tests then advance the clock and call the timer's handler directly, so animations need no real
 * waiting. The double-click test also runs the event loop, because a delayed single click depends
 * on real time. The last two tests build buttons of their own.
 */
#include "ControlTestSupport.h"
#include "vorq_ui_base/InteractiveButtonBase.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QSignalSpy>

#include <memory>

using namespace vorq;

namespace {

// The button with its protected parts in reach of the tests.
class ProbeButton : public InteractiveButtonBase
{
public:
    using InteractiveButtonBase::InteractiveButtonBase;
    using InteractiveButtonBase::getNolinearProg;
    using InteractiveButtonBase::getSpringBackProgress;
    using InteractiveButtonBase::getTimestamp;
    using InteractiveButtonBase::quick_sqrt;
    int hoverProgress() const { return m_hoverProgress; }
    QPoint offset() const { return m_offsetPos; }
    QColor hoverColour() const { return m_hoverBg; }
    QColor pressColour() const { return m_pressBg; }
    int waters() const { return m_waters.size(); }
};

// A clock the test moves by hand; shared, as a button may outlive the test's frame.
struct FakeClock
{
    std::shared_ptr<qint64> now = std::make_shared<qint64>(10'000'000);
    InteractiveButtonBase::Clock clock() const
    {
        // The closure holds its own copy of the shared pointer, so it sees each later advance()
        // and keeps the number alive. Copies of a FakeClock share one time.
        auto time = now;
        return [time] { return *time; };
    }
    void advance(qint64 ms) { *now += ms; }
};

class InteractiveButtonTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_button = std::make_unique<ProbeButton>("Reply");
        // Installed before any event is sent, so that presses and ticks are timed by the fake
        // clock from the start.
        m_button->setClock(m_clock.clock());
        controls::resizeNow(m_button.get(), QSize(100, 40));
        m_timer = controls::timerOf(m_button.get(), 10);
    }

    // The default point is the centre of the 100 by 40 button. The button has no parent, so its
    // local and window positions are the same point.
    void enter(const QPoint& at = QPoint(50, 20))
    {
        QEnterEvent event(at, at, m_button->mapToGlobal(at));
        QApplication::sendEvent(m_button.get(), &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(m_button.get(), &event);
    }
    // Ticks 10 ms apart until the timer stops; how many it took (at most the limit).
    int tickUntilSettled(int limit = 1000)
    {
        int ticks = 0;
        while (m_timer->isActive() && ticks < limit) {
            // Time moves before the handler runs, so each step sees 10 ms gone by. A result equal
            // to the limit means the timer was still active or stopped on the very last tick.
            m_clock.advance(10);
            m_button->anchorTimeOut();
            ++ticks;
        }
        return ticks;
    }
    void press(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        controls::sendMouse(m_button.get(), QEvent::MouseButtonPress, at, button, button);
    }
    void release(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt leaves the released button out of the buttons still held, hence NoButton here, while
        // a press names its button in both places.
        controls::sendMouse(m_button.get(), QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }

    FakeClock m_clock;
    std::unique_ptr<ProbeButton> m_button;
    // Looked up in SetUp, not created here; tickUntilSettled needs it to be non-null.
    QTimer* m_timer = nullptr;
};

} // namespace

TEST_F(InteractiveButtonTest, TheEasingCurvesHoldTheirValues)
{
    using B = InteractiveButtonBase;
    struct Case
    {
        // A percentage that may fall outside 0 to 100: -5 gives 0.0 and 150 gives 1.0.
        int progress;
        B::NolinearType type;
        double value;
    };
    // 7 names no curve yet is a value of the type (its range is 0..7); 9 would not be.
    const Case cases[] = {
        {0, B::EaseOut, 0.0},        {-5, B::EaseOvershoot, 0.0}, {100, B::EaseIn, 1.0},
        {150, B::EaseInOut, 1.0},    {50, B::EaseInOut, 0.5},     {74, B::EaseOvershoot, 1.12},
        {74, B::EaseOvershootAlt, 1.12}, {30, B::EaseLinear, 0.3}, {30, B::EaseIn, 0.09},
        {25, B::EaseOut, 0.5},       {75, B::EaseInOut, 0.85},    {25, B::EaseInOut, 0.125},
        {40, B::EaseOvershoot, 0.8}, {80, B::EaseOvershoot, 1.1}, {50, B::NolinearType(7), 0.0},
    };
    // EaseIn squares the fraction (0.3 gives 0.09) and EaseOut takes its root (0.25 gives 0.5).
    // EaseInOut is not symmetrical: 25 gives 0.125, yet 75 gives 0.85 and not 0.875.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(m_button->getNolinearProg(c.progress, c.type), c.value)
            << c.progress << " type " << int(c.type);

    // Roots are rounded towards zero (99 gives 9), and a negative input gives the negated root of
    // its magnitude (-17 gives -4). The last case is 46340 squared, the largest square that fits a
    // signed 32-bit int.
    const std::pair<long, int> roots[] = {{0, 0}, {1, 1}, {99, 9}, {100, 10}, {-17, -4}, {2147395600L, 46340}};
    for (const auto& [x, root] : roots)
        EXPECT_EQ(ProbeButton::quick_sqrt(x), root) << x;
    // With the turn at 50, progress 25 is halfway to 100. Past the turn the value overshoots and
    // returns: 70 gives 100 + 20 / 2 = 110, and 90 gives 100 + 10 / 2 = 105.
    EXPECT_EQ(ProbeButton::getSpringBackProgress(25, 50), 50);
    EXPECT_EQ(ProbeButton::getSpringBackProgress(70, 50), 110);
    EXPECT_EQ(ProbeButton::getSpringBackProgress(90, 50), 105);
}

TEST_F(InteractiveButtonTest, TheTimerRunsOnlyWhileSomethingMoves)
{
    ASSERT_NE(m_timer, nullptr);
    EXPECT_FALSE(m_timer->isActive());
    enter();
    EXPECT_TRUE(m_timer->isActive());
    // While hovered the fade holds at full and the timer keeps running.
    for (int i = 0; i < 30; ++i) {
        m_clock.advance(10);
        m_button->anchorTimeOut();
    }
    EXPECT_EQ(m_button->hoverProgress(), 100);
    EXPECT_TRUE(m_timer->isActive());
    leave();
    // Falling from 100 to 0 in 20 ticks is 5 points a tick.
    const int ticks = tickUntilSettled();
    EXPECT_FALSE(m_timer->isActive());
    EXPECT_EQ(m_button->hoverProgress(), 0);
    // 20 steps of the fade, and nothing after it.
    EXPECT_EQ(ticks, 20);
}

TEST_F(InteractiveButtonTest, RightPressesReportAtOnceAndLeftClicksOnRelease)
{
    QSignalSpy clicked(m_button.get(), &QPushButton::clicked);
    QSignalSpy buttonClicked(m_button.get(), &InteractiveButtonBase::buttonClicked);
    press(QPoint(20, 20), Qt::RightButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_FALSE(clicked.at(0).at(0).toBool());
    ASSERT_EQ(buttonClicked.count(), 1);
    // The argument tells the buttons apart: false for the right one, true for the left one below.
    EXPECT_FALSE(buttonClicked.at(0).at(0).toBool());
    release(QPoint(20, 20), Qt::RightButton);
    EXPECT_EQ(buttonClicked.count(), 1);

    press(QPoint(20, 20));
    EXPECT_EQ(buttonClicked.count(), 1);
    m_clock.advance(80);
    release(QPoint(20, 20));
    ASSERT_EQ(buttonClicked.count(), 2);
    EXPECT_TRUE(buttonClicked.at(1).at(0).toBool());
    // A ripple for the left press only, fading out once the timer has run.
    EXPECT_EQ(m_button->waters(), 1);
    leave();
    // A count below the limit shows that the timer stopped by itself.
    EXPECT_LT(tickUntilSettled(), 1000);
    EXPECT_EQ(m_button->waters(), 0);
}

TEST_F(InteractiveButtonTest, InDoubleClickModeTwoQuickClicksAreOneDoubleClick)
{
    m_button->setDoubleClicked(true);
    QSignalSpy buttonClicked(m_button.get(), &InteractiveButtonBase::buttonClicked);
    QSignalSpy doubled(m_button.get(), &InteractiveButtonBase::doubleClicked);
    const QPoint spot(30, 20);
    press(spot);
    m_clock.advance(60);
    release(spot);
    // Nothing is reported yet, since a second press could still turn this click into a double
    // click.
    EXPECT_EQ(buttonClicked.count(), 0);
    EXPECT_FALSE(m_button->isDown());
    m_clock.advance(120);
    press(spot);
    EXPECT_EQ(doubled.count(), 1);
    m_clock.advance(60);
    release(spot);
    // Real time passes here while the fake clock stands still, so a delayed single click left over
    // from the first release would show up.
    testsupport::pumpFor(300);
    EXPECT_EQ(doubled.count(), 1);
    EXPECT_EQ(buttonClicked.count(), 0);

    // A single short click comes from the timer after the release.
    m_clock.advance(1000);
    press(spot);
    m_clock.advance(60);
    release(spot);
    EXPECT_EQ(buttonClicked.count(), 0);
    // Advancing the fake clock would not deliver this click; the event loop has to run.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return buttonClicked.count() == 1; }));
    EXPECT_TRUE(buttonClicked.at(0).at(0).toBool());

    // A click held 150 ms or more is a click at its release.
    m_clock.advance(1000);
    press(spot);
    // Exactly 150 ms, the lowest hold that counts as long. The click must be there at the release,
    // without running the event loop.
    m_clock.advance(150);
    release(spot);
    EXPECT_EQ(buttonClicked.count(), 2);
    // A second press soon after it is no double click: the first was long.
    m_clock.advance(50);
    press(spot);
    // The gap is only 50 ms, shorter than the 120 ms that made a double click above, so the long
    // first hold alone rules it out.
    EXPECT_EQ(doubled.count(), 1);
}

TEST_F(InteractiveButtonTest, ADragReleasedFarOutsideBouncesBackToTheCentre)
{
    QSignalSpy settled(m_button.get(), &InteractiveButtonBase::jitterAniFinished);
    enter(QPoint(50, 20));
    press(QPoint(50, 20));
    controls::sendMouse(m_button.get(), QEvent::MouseMove, QPoint(600, 300), Qt::NoButton, Qt::LeftButton);
    // These 400 ms of ticks let the offset build up while the button is still held.
    for (int i = 0; i < 40; ++i) {
        m_clock.advance(10);
        m_button->anchorTimeOut();
    }
    EXPECT_GT(m_button->offset().manhattanLength(), 10);
    release(QPoint(600, 300));
    leave();
    tickUntilSettled();
    // Exactly one signal for the whole bounce, however many ticks it takes.
    EXPECT_EQ(settled.count(), 1);
    EXPECT_EQ(m_button->offset(), QPoint(0, 0));
    EXPECT_FALSE(m_timer->isActive());
}

TEST_F(InteractiveButtonTest, BlackLeavesAColourAsItIs)
{
    const QColor hover = m_button->hoverColour();
    // Each argument is judged separately: black keeps the hover colour while the press colour
    // changes, and the second call does the reverse.
    m_button->setBgZaved(QColor(Qt::black), QColor(10, 20, 30, 90));
    EXPECT_EQ(m_button->hoverColour(), hover);
    EXPECT_EQ(m_button->pressColour(), QColor(10, 20, 30, 90));
    m_button->setBgZaved(QColor(1, 2, 3, 40), QColor(Qt::black));
    EXPECT_EQ(m_button->hoverColour(), QColor(1, 2, 3, 40));
    EXPECT_EQ(m_button->pressColour(), QColor(10, 20, 30, 90));
}

TEST_F(InteractiveButtonTest, ADisabledButtonPaintsAtHalfAlpha)
{
    m_button->setBgZaved(QColor(0, 120, 255, 200));
    m_button->setTextZaved(QColor(0, 0, 0, 255));
    const QImage enabled = controls::paint(m_button.get());
    EXPECT_EQ(qAlpha(enabled.pixel(2, 2)), 200);
    m_button->setDisabled(true);
    EXPECT_FALSE(m_button->isEnabled());
    const QImage disabled = controls::paint(m_button.get());
    EXPECT_EQ(qAlpha(disabled.pixel(2, 2)), 100);
    // The darkest text pixel is lighter: the text is drawn at half alpha too.
    auto darkest = [](const QImage& image) {
        // A pixel scores its grey level plus its missing alpha: opaque black is 0 and a fully
        // transparent pixel at least 255, so starting from 255 loses nothing.
        int least = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                least = std::min(least, qGray(image.pixel(x, y)) + (255 - qAlpha(image.pixel(x, y))));
        return least;
    };
    EXPECT_GT(darkest(disabled), darkest(enabled) + 40);
}

TEST_F(InteractiveButtonTest, TheClockIsMonotonicNotTheWallClock)
{
    // No clock is set on this button, so its default one is measured.
    ProbeButton probe;
    QElapsedTimer reference;
    reference.start();
    const qint64 first = probe.getTimestamp();
    EXPECT_LE(std::abs(first - reference.msecsSinceReference()), 1000);
    EXPECT_GT(std::abs(first - QDateTime::currentMSecsSinceEpoch()), 1'000'000);
    // Equality is allowed because both calls may fall within the same millisecond.
    EXPECT_GE(probe.getTimestamp(), first);
}

TEST_F(UiTest, AWaterZoomButtonSitsTenPixelsInUntilHovered)
{
    FakeClock clock;
    WaterZoomButton button("Send");
    button.setClock(clock.clock());
    controls::resizeNow(&button, QSize(120, 40));
    button.setBgZaved(QColor(0, 120, 255, 255));
    QImage idle = controls::paint(&button);
    // At 120 by 40 with a 10 pixel inset, the fill covers columns 10 to 109 and rows 10 to 29; the
    // samples lie just inside and just outside those edges.
    EXPECT_EQ(qAlpha(idle.pixel(9, 20)), 0);
    EXPECT_EQ(qAlpha(idle.pixel(60, 9)), 0);
    EXPECT_EQ(qAlpha(idle.pixel(10, 20)), 255);
    EXPECT_EQ(qAlpha(idle.pixel(109, 29)), 255);
    EXPECT_EQ(qAlpha(idle.pixel(110, 20)), 0);

    QEnterEvent event(QPoint(60, 20), QPoint(60, 20), button.mapToGlobal(QPoint(60, 20)));
    QApplication::sendEvent(&button, &event);
    // After 250 ms of hovering the fill reaches opposite corners of the widget.
    for (int i = 0; i < 25; ++i) {
        clock.advance(10);
        button.anchorTimeOut();
    }
    const QImage hovered = controls::paint(&button);
    EXPECT_EQ(qAlpha(hovered.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(hovered.pixel(119, 39)), 255);
}
