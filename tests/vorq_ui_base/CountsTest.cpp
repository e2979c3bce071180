/*
 * Checks the unread badges of bubbles, left-bar buttons and navigation buttons, and the countdown
 * and data labels. Badge tests paint the widget on a transparent picture and compare the bounds of
 * the badge's red with the expected rectangle. Countdown tests run with a shortened second and
 * pump events until a signal arrives, then go on pumping to prove that nothing more comes. The
 * icon test holds back the picture reader to see the button before and after its icon arrives.
 */
#include "ControlTestSupport.h"
#include "vorq_ui/OutsidePictures.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LeftbarButton.h"
#include "vorq_ui_base/NavWidgets.h"

#include "vorq_base/MainQueue.h"

#include <QButtonGroup>
#include <QSignalSpy>
#include <QTest>

using namespace vorq;

namespace {

// Badges are found by this colour alone, so one painted in another colour would count as missing.
const QColor kBadgeRed("#FA4350");

using CountsTest = UiTest;

TEST_F(CountsTest, ABubbleIsACircleForOneDigitAPillForTwoAndNinetyNinePlusAbove)
{
    struct Case
    {
        int number;
        bool shown;
        QSize size;
    };
    // Zero and negative numbers hide the bubble and take its width to 0, but its height stays 14.
    // From 100 on the width no longer grows: 100 and 12345 both give 26.
    const Case cases[] = {{0, false, {0, 14}},  {-3, false, {0, 14}}, {7, true, {14, 14}},
                          {42, true, {20, 14}}, {100, true, {26, 14}}, {12345, true, {26, 14}}};
    for (int dpi : {96, 144}) {
        testsupport::useDpiAndSkin(dpi, "geekblue");
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.number << " at " << dpi);
            QWidget host;
            auto* bubble = new BubbleNumWidget(&host);
            // A child is visible only if its parent is, so without this the visibility check would
            // fail for each number that should show.
            host.show();
            bubble->setCurNum(c.number);
            EXPECT_EQ(bubble->isVisible(), c.shown);
            EXPECT_EQ(bubble->size(), DpiTool::scaleDefault(c.size));
            EXPECT_EQ(bubble->getCurWidth(), DpiTool::scaleDefault(c.size.width()));
            if (!c.shown)
                continue;
            const QImage image = controls::paint(bubble);
            // The pill fills its rectangle, a pixel in from the top and left edges.
            const int inset = DpiTool::scaleDefault(2);
            // At 96 DPI a bubble 14 wide gives a badge of 12 by 12 from (1, 1), so a pixel is left
            // free on each side.
            expectNearRect(colourBounds(image, kBadgeRed),
                        QRect(1, 1, bubble->width() - inset, bubble->height() - inset), "badge");
            // The rounded corner leaves this pixel at least partly transparent; a square badge
            // would fill it.
            EXPECT_LT(image.pixelColor(0, 0).alpha(), 160);
        }
    }
}

TEST_F(CountsTest, ABubbleShowsANewColourAtItsNextRepaint)
{
    QWidget host;
    auto* bubble = new BubbleNumWidget(&host);
    host.show();
    bubble->setCurNum(5);
    bubble->setBgZaved(QColor("#3768FA"));
    EXPECT_FALSE(colourBounds(controls::paint(bubble), QColor("#3768FA")).isEmpty());
    // Takes the bubble back to its hidden state although it was showing a 5.
    bubble->init();
    EXPECT_FALSE(bubble->isVisible());
}

// A left-bar button of its item, 60 by 60, painted on a transparent picture.
std::unique_ptr<LeftbarButton> leftbarButton(int style, int count)
{
    // Has no parent, so the returned pointer is the sole owner. In these tests style 1 paints the
    // count as a badge and style 2 a dot without a number.
    auto button = std::make_unique<LeftbarButton>();
    button->setFixedSize(60, 60);
    button->setItemID("reception");
    button->setUnreadStyle(style);
    button->setUnreadCount(count);
    return button;
}

TEST_F(CountsTest, LeftBarBadgesSitAtTheTopRightCorner)
{
    struct Case
    {
        int count;
        QRect badge; // at 96 DPI, w = 60
    };
    // The gap to the right edge depends on the digits: one digit ends at 39 + 14 = 53, 7 short of
    // 60 and 7 from the top, while the wider badges end at 58 and sit 2 from the top.
    const Case cases[] = {{5, {60 - 21, 7, 14, 14}}, {42, {60 - 22, 2, 20, 14}}, {250, {60 - 28, 2, 26, 14}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        auto button = leftbarButton(1, c.count);
        expectNearRect(colourBounds(controls::paint(button.get()), kBadgeRed), c.badge, "badge");
    }
    // A count of zero or below paints no badge, even with the badge style set.
    for (int nothing : {0, -4}) {
        auto button = leftbarButton(1, nothing);
        EXPECT_TRUE(colourBounds(controls::paint(button.get()), kBadgeRed).isEmpty()) << nothing;
    }
    // Without an item id the button paints nothing of its own.
    auto anonymous = leftbarButton(1, 5);
    anonymous->setItemID(QString());
    EXPECT_TRUE(colourBounds(controls::paint(anonymous.get()), kBadgeRed).isEmpty());
}

TEST_F(CountsTest, TheLeftBarDotSitsAtTheIconsCornerNotTheButtons)
{
    auto button = leftbarButton(2, 3);
    // The icon is centred: (60 - 24) / 2 = 18, so it spans 18 to 42 and the dot starts at 42 - 8 -
    // 1 = 33.
    button->setImageWidth(24);
    button->setNormalImage(":/svg/titleBar/max.svg");
    // Icon at x 18 to 42: the dot ends a pixel left of its right edge, 2 from the top.
    const QRect dot = colourBounds(controls::paint(button.get()), kBadgeRed);
    expectNearRect(dot, QRect(42 - 8 - 1, 2, 8, 8), "badge");
    // Without an icon it goes to the button's corner.
    auto plain = leftbarButton(2, 3);
    expectNearRect(colourBounds(controls::paint(plain.get()), kBadgeRed), QRect(60 - 8 - 1, 2, 8, 8), "badge");
}

// A page's icon of 8000x6000 from the server: read on the shared reader's queue at the icon's
// size while the main thread keeps ticking, then painted, its dot at its corner.
TEST_F(CountsTest, ALeftBarIconOfAnySizeIsReadOffTheMainThread)
{
    const auto& files = outsidepictures::files();
    ASSERT_TRUE(files.written);
    ASSERT_TRUE(MainQueue::startQueue()); // the shared reader answers through it
    auto button = leftbarButton(2, 3);
    button->setImageWidth(24);
    outsidepictures::Reads reads;
    // Held before the icon is set, so that the first painting surely happens while the picture is
    // still unread; otherwise a quick read could get in first.
    reads.hold();
    button->setNormalImage(files.large);
    // Until the icon has been read, the dot sits where it does on a button without one, from x 51.
    // Once the icon is there it moves to x 33.
    const QRect corner(60 - 8 - 1, 2, 8, 8);
    expectNearRect(colourBounds(controls::paint(button.get()), kBadgeRed), corner, "badge while read");
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 1));
    EXPECT_EQ(reads.onMainThread(), 0);
    // Painting the button while the read was pending must not start a second one.
    EXPECT_EQ(reads.of(files.large), 1);
    const QImage painted = controls::paint(button.get());
    expectNearRect(colourBounds(painted, kBadgeRed), QRect(42 - 8 - 1, 2, 8, 8), "badge once read");
    // The point (30, 30) is the middle of the button and so lies inside the icon. On the
    // transparent picture full alpha there can come only from something painted.
    EXPECT_EQ(qAlpha(painted.pixel(30, 30)), 255) << "the icon is painted";
    EXPECT_EQ(button->normalImagePath(), files.large);
}

TEST_F(CountsTest, LeftBarClicksReportByKind)
{
    // Plain: every click.
    auto plain = leftbarButton(0, 0);
    QSignalSpy plainClicks(plain.get(), &LeftbarButton::sigClicked);
    plain->show();
    QTest::mouseClick(plain.get(), Qt::LeftButton);
    QTest::mouseClick(plain.get(), Qt::LeftButton);
    EXPECT_EQ(plainClicks.count(), 2);
    EXPECT_EQ(plainClicks.at(0).at(0).value<LeftbarButton*>(), plain.get());

    // In an exclusive group: when it becomes checked, and it stays checked.
    QWidget bar;
    // A QButtonGroup is exclusive unless told otherwise, so a click on the checked button neither
    // unchecks it nor changes anything to report. That keeps the first button at one signal after
    // two clicks.
    QButtonGroup group;
    auto* first = new LeftbarButton(&bar);
    auto* second = new LeftbarButton(&bar);
    for (LeftbarButton* button : {first, second}) {
        button->setItemID("item");
        button->setCheckable(true);
        button->resize(60, 60);
        group.addButton(button);
    }
    second->move(0, 60);
    bar.show();
    QSignalSpy firstClicks(first, &LeftbarButton::sigClicked);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(first->isChecked());
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(firstClicks.count(), 1);
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(second->isChecked());

    // Alone and checkable: a click toggles it once.
    auto single = leftbarButton(0, 0);
    single->setCheckable(true);
    single->show();
    QSignalSpy singleClicks(single.get(), &LeftbarButton::sigClicked);
    QTest::mouseClick(single.get(), Qt::LeftButton);
    EXPECT_TRUE(single->isChecked());
    QTest::mouseClick(single.get(), Qt::LeftButton);
    EXPECT_FALSE(single->isChecked());
    // Two clicks, one signal: checking is reported, unchecking isn't.
    EXPECT_EQ(singleClicks.count(), 1);

    auto anonymous = leftbarButton(0, 0);
    // The same empty id that stops the painting stops the clicks too.
    anonymous->setItemID(QString());
    anonymous->show();
    QSignalSpy silent(anonymous.get(), &LeftbarButton::sigClicked);
    QTest::mouseClick(anonymous.get(), Qt::LeftButton);
    EXPECT_EQ(silent.count(), 0);
}

TEST_F(CountsTest, ClearingALeftBarButtonLeavesAnEmptySlot)
{
    auto button = leftbarButton(1, 12);
    button->setText("Reception");
    button->setUrl("https://example.com");
    button->setClickEventID("click_reception");
    button->setJumpType(2);
    button->setNormalImage(":/svg/titleBar/max.svg");
    button->setCheckable(true);
    button->setToolTip("Reception");
    // Shown first, or the check that clearing hides the button would pass without clearing doing
    // anything. For the same reason each value above is set to something other than its cleared
    // state.
    button->show();
    button->clearData();
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(button->isCheckable());
    EXPECT_TRUE(button->toolTip().isEmpty());
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_TRUE(button->getUrl().isEmpty());
    EXPECT_TRUE(button->getClickEventID().isEmpty());
    EXPECT_TRUE(button->normalImagePath().isEmpty());
    EXPECT_EQ(button->getJumpType(), 0);
    EXPECT_EQ(button->unreadCount(), 0);
    // Filled again, it paints again.
    button->setItemID("again");
    // The button is still hidden here, which doesn't matter: rendering to a picture needs no
    // visible widget.
    button->setUnreadStyle(1);
    button->setUnreadCount(3);
    EXPECT_FALSE(colourBounds(controls::paint(button.get()), kBadgeRed).isEmpty());
}

TEST_F(CountsTest, NavButtonBadgesAreFifteenHigh)
{
    struct Case
    {
        int count;
        int width; // 0: no badge
    };
    const Case cases[] = {{0, 0}, {7, 15}, {42, 22}, {150, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        NavButton button("Contacts");
        button.resize(120, 32);
        button.setCurNum(c.count);
        // Here the width is the whole button's, not the badge's as with a bubble, and the count
        // doesn't change it.
        EXPECT_EQ(button.getCurWidth(), 120);
        const QRect badge = colourBounds(controls::paint(&button), kBadgeRed);
        if (c.width == 0) {
            EXPECT_TRUE(badge.isEmpty());
            continue;
        }
        // The badge ends 10 from the right edge whatever its width: for 42 it starts at 120 - 10 -
        // 22 = 88.
        expectNearRect(badge, QRect(120 - 10 - c.width, 5, c.width, 15), "badge");
    }
}

class CountdownTest : public UiTest
{
protected:
    // A member, so the short second is in force before the test body makes its label, and the
    // defaults come back when the fixture is destroyed, even after a failed assertion.
    controls::ShortTimings m_timings;
};

TEST_F(CountdownTest, FromThreeItEndsAtZeroWithOneFinish)
{
    CountdownLabel label;
    QSignalSpy updated(&label, &CountdownLabel::sigUpdated);
    QSignalSpy finished(&label, &CountdownLabel::sigFinished);
    QStringList shown;
    QObject scope; // the label outlives the list: the connection ends first
    // Reads the text from inside the signal, so the label must have set its new text before it
    // emits: "2s" has to be there when 2 is reported.
    QObject::connect(&label, &CountdownLabel::sigUpdated, &scope, [&] { shown << label.text(); });
    label.setDuration(3);
    EXPECT_EQ(label.text(), "3s");
    EXPECT_TRUE(label.isRunning());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(label.text(), "0s");
    EXPECT_EQ(shown, QStringList({"2s", "1s"}));
    // The start shows "3s" without a signal, 2 and 1 are reported as updates, and zero is reported
    // by sigFinished alone.
    ASSERT_EQ(updated.count(), 2);
    EXPECT_EQ(updated.at(0).at(0).toLongLong(), 2);
    EXPECT_EQ(updated.at(1).at(0).toLongLong(), 1);
    EXPECT_FALSE(label.isRunning());
    EXPECT_EQ(label.remainingDuration(), 0);
    // Waits five more of the shortened seconds, time enough for a timer left running to emit
    // again.
    testsupport::pumpFor(5 * UiTimings::current().countdownSecond);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(updated.count(), 2);
}

TEST_F(CountdownTest, PauseKeepsTheSecondsResetShowsTheWholeDuration)
{
    CountdownLabel label;
    QSignalSpy updated(&label, &CountdownLabel::sigUpdated);
    label.setDuration(6);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return updated.count() == 1; }));
    label.pause();
    EXPECT_EQ(label.text(), "5s");
    // Four seconds' worth of waiting while paused: a timer still running would have changed the
    // text and the count.
    testsupport::pumpFor(4 * UiTimings::current().countdownSecond);
    EXPECT_EQ(label.text(), "5s");
    EXPECT_EQ(updated.count(), 1);
    label.start();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return updated.count() == 2; }));
    // Counting goes on from the 5 kept by the pause, so the next update carries 4; a restart from
    // the whole duration would carry 5.
    EXPECT_EQ(updated.at(1).at(0).toLongLong(), 4);
    label.reset();
    EXPECT_EQ(label.text(), "6s");
    EXPECT_FALSE(label.isRunning());
    testsupport::pumpFor(3 * UiTimings::current().countdownSecond);
    EXPECT_EQ(updated.count(), 2);

    QSignalSpy finished(&label, &CountdownLabel::sigFinished);
    label.show();
    // A duration of zero hides the label and starts nothing, so no finish is reported either. The
    // label is shown just before, so that the hiding can be seen.
    label.setDuration(0);
    EXPECT_FALSE(label.isVisible());
    EXPECT_FALSE(label.isRunning());
    testsupport::pumpFor(3 * UiTimings::current().countdownSecond);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(updated.count(), 2);
}

TEST_F(CountsTest, ADataLabelReportsPressesByMode)
{
    DataLabel clickable;
    clickable.changeData("consults", "Consultations", "128", QString());
    clickable.setClickedSignal(true);
    clickable.resize(120, 48);
    QSignalSpy clicked(&clickable, &DataLabel::sigClicked);
    QSignalSpy dragged(&clickable, &DataLabel::sigDrag);
    // The press itself is reported, with no release needed, and only for the left button.
    QTest::mousePress(&clickable, Qt::LeftButton);
    QTest::mousePress(&clickable, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(dragged.count(), 0);
    EXPECT_EQ(clicked.at(0).at(0).value<DataLabel*>(), &clickable);
    // A new figure switches clicks off again.
    clickable.changeData("consults", "Consultations", "129", QString());
    EXPECT_FALSE(clickable.clickable());
    QTest::mousePress(&clickable, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    // The new figure keeps the height the label was resized to.
    EXPECT_EQ(clickable.height(), 48);

    DataLabel draggable(nullptr, true);
    // Clicks are switched on as well, to show that a label made draggable reports its left press
    // as a drag and not as a click.
    draggable.setClickedSignal(true);
    QSignalSpy drags(&draggable, &DataLabel::sigDrag);
    QSignalSpy clicks(&draggable, &DataLabel::sigClicked);
    QTest::mousePress(&draggable, Qt::LeftButton);
    QTest::mousePress(&draggable, Qt::RightButton);
    EXPECT_EQ(drags.count(), 1);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(CountsTest, ADataLabelsToolTipUnderlinesItsTitle)
{
    DataLabel label;
    label.resize(160, 48);
    label.changeData("reply", "Reply rate", "98%", "Share of consultations answered within three minutes");
    auto* title = label.findChild<Label*>("DataText");
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->toolTip().isEmpty());
    // The row right below the title, where the underline is expected. It's worked out once and
    // used for both pictures.
    const int y = title->y() + title->height();
    // Counts the grey pixels of that row. The alpha condition leaves out faint edge pixels whose
    // colour only happens to be near.
    auto grey = [&](const QImage& image) {
        int count = 0;
        for (int x = 0; x < label.width(); ++x)
            count += controls::near(image.pixelColor(x, y), QColor("#8C8C8C"), 30) && image.pixelColor(x, y).alpha() > 100;
        return count;
    };
    // More than ten, so a few stray grey pixels can't pass for a line, while its exact length and
    // dash pattern stay open.
    EXPECT_GT(grey(controls::paint(&label)), 10);
    label.changeData("reply", "Reply rate", "98%", QString());
    EXPECT_TRUE(title->toolTip().isEmpty());
    EXPECT_EQ(grey(controls::paint(&label)), 0);
}

} // namespace
