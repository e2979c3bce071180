/*
 * Checks small widgets by what they paint, signal and show. Time is mostly driven by hand:
 * animations are set to their end and timer events are sent straight to the widget, so tests need
 * not wait for a period to pass. Pictures are read on another queue, so the main queue has to be
 * started before one is asked for, and the read awaited before its pixels are checked. The
 * announcement tests mostly share a fixture that builds one bar and finds its labels by object
 * name.
 */
#include "ControlTestSupport.h"
#include "vorq_ui/OutsidePictures.h"
#include "vorq_ui_base/BroadcastWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/RoundWidgets.h"
#include "vorq_ui_base/TagsLabel.h"
#include "vorq_ui_base/ToolButton.h"

#include "vorq_base/MainQueue.h"

#include <QAbstractEventDispatcher>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using namespace vorq;

namespace {

QList<QPropertyAnimation*> runningAnimations(QObject* owner)
{
    QList<QPropertyAnimation*> running;
    for (auto* animation : owner->findChildren<QPropertyAnimation*>())
        if (animation->state() == QAbstractAnimation::Running)
            running.append(animation);
    return running;
}

// Runs the value animations of the bar to their end, in the order they started.
void finishAnimations(QObject* owner)
{
    // Setting the time to the full duration applies the end value at once and stops a forward
    // animation of one loop. The list is built beforehand, so animations that stop do not disturb
    // the walk.
    for (auto* animation : runningAnimations(owner))
        animation->setCurrentTime(animation->duration());
}

// The one timer the object has started; 0 when it has none.
int timerOf(QObject* object)
{
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(object);
    // Several timers give 0 as well, as no single id could be chosen.
    return timers.size() == 1 ? timers.first().timerId : 0;
}

int intervalOf(QObject* object)
{
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(object);
    return timers.size() == 1 ? timers.first().interval : -1;
}

void tick(QObject* object, int timerId)
{
    // The event is delivered before sendEvent returns and carries whatever id is passed, so a real
    // timer with a long period never has to fire.
    QTimerEvent event(timerId);
    QApplication::sendEvent(object, &event);
}

// The angle, in degrees clockwise from three o'clock, of the point from the centre.
double clockwiseAngle(const QPointF& point, const QPointF& centre)
{
    // Image y grows downwards, so atan2 rises clockwise. It gives -180 to 180; a point straight
    // above the centre comes out as -90 and is turned into 270.
    const double degrees = std::atan2(point.y() - centre.y(), point.x() - centre.x()) * 180 / M_PI;
    return degrees < 0 ? degrees + 360 : degrees;
}

} // namespace

TEST_F(UiTest, TheRingAnimatesToItsValueAndShowsItsText)
{
    RoundProgressBar bar;
    finishAnimations(&bar);
    EXPECT_FLOAT_EQ(bar.getValue(), 75);
    bar.setRange(0, 200);
    bar.setValue(50);
    // The bar owns its animations.
    ASSERT_EQ(runningAnimations(&bar).size(), 1);
    finishAnimations(&bar);
    EXPECT_FLOAT_EQ(bar.getValue(), 50);
    EXPECT_EQ(bar.valueText(), "25%");
    bar.setPrecision(1);
    EXPECT_EQ(bar.valueText(), "25.0%");
    bar.setInnerDefaultTextStyle(RoundProgressBar::TextFraction);
    EXPECT_EQ(bar.valueText(), "50.0/200.0");
    bar.setInnerDefaultTextStyle(RoundProgressBar::InnerDefaultTextStyle(3));
    EXPECT_EQ(bar.valueText(), "");
    // A minimum above the maximum is ignored: 50 out of the kept 0 to 200 still reads 25.0%, which
    // it would not in 10 to 5.
    bar.setRange(10, 5);
    bar.setInnerDefaultTextStyle(RoundProgressBar::TextPercent);
    EXPECT_EQ(bar.valueText(), "25.0%");
}

TEST_F(UiTest, ByDefaultTheRingPaintsOnlyThreeQuartersOfItsArcClockwiseFromTheTop)
{
    RoundProgressBar bar;
    controls::resizeNow(&bar, QSize(200, 200));
    finishAnimations(&bar);
    const QImage image = controls::paint(&bar);
    const QColor inner(49, 177, 190);
    // The ring's middle: offset 10, side 180, radius 90 around (100, 100).
    EXPECT_TRUE(nearColour(image.pixel(190, 100), inner));
    EXPECT_TRUE(nearColour(image.pixel(100, 190), inner));
    // An arc of three quarters from the top ends at nine o'clock, (10, 100). This probe lies 10
    // pixels lower, just inside the painted part. The empty probe (36, 36) is on the ring at 45
    // degrees up left: 100 - 90 * 0.707 is about 36.
    EXPECT_TRUE(nearColour(image.pixel(10, 100 + 10), inner));
    // The last quarter (left to top) stays empty, and no outline or text is drawn.
    EXPECT_EQ(qAlpha(image.pixel(36, 36)), 0);
    EXPECT_EQ(qAlpha(image.pixel(100, 100)), 0);

    // Flags only add: text and dot both stay on.
    bar.setControlFlags(RoundProgressBar::RingText);
    bar.setControlFlags(RoundProgressBar::RingDot);
    const QImage flagged = controls::paint(&bar);
    EXPECT_TRUE(nearColour(flagged.pixel(100, 10), Qt::white));
    // The cut-out is 80 by 60 around the centre, far from the ring's middle at radius 90, so the
    // ring's colour found there comes from the text.
    EXPECT_GT(colourCount(flagged.copy(60, 70, 80, 60), inner), 30);
}

TEST_F(UiTest, ASquareBadgeIsACircleAndAWideOneAPill)
{
    RoundedWidget badge;
    controls::resizeNow(&badge, QSize(20, 20));
    EXPECT_EQ(qAlpha(controls::paint(&badge).pixel(10, 10)), 0);
    badge.setDrawZaved(Qt::white, QColor("#FA4350"));
    QImage circle = controls::paint(&badge);
    expectNearRect(colourBounds(circle, QColor("#FA4350")), QRect(1, 1, 18, 18), "circle");
    EXPECT_EQ(qAlpha(circle.pixel(1, 1)), 0);
    controls::resizeNow(&badge, QSize(60, 20));
    const QImage pill = controls::paint(&badge);
    expectNearRect(colourBounds(pill, QColor("#FA4350")), QRect(1, 1, 58, 18), "pill");
    EXPECT_TRUE(nearColour(pill.pixel(30, 2), QColor("#FA4350")));
    // The left end is an arc around about (10, 10). Pixel (2, 2) is some 11 away from there, more
    // than the radius, so it stays clear, while (30, 2) on the straight edge is filled.
    EXPECT_EQ(qAlpha(pill.pixel(2, 2)), 0);
}

TEST_F(UiTest, ARoundImageIsClippedToItsCorners)
{
    QTemporaryDir dir;
    // Twice as wide as high, for a square tile. A picture fitted whole would be 40 by 20 and leave
    // row 1 empty; the probe at (20, 1) shows that the tile is covered.
    QImage picture(80, 40, QImage::Format_RGB32);
    picture.fill(QColor(20, 160, 90));
    const QString path = dir.filePath("tile.png");
    picture.save(path);
    ASSERT_TRUE(MainQueue::startQueue()); // the shared reader answers through it
    RoundImageWidget tile(20);
    controls::resizeNow(&tile, QSize(40, 40));
    tile.changeBgImage(path);
    ASSERT_TRUE(outsidepictures::allPicturesIn());
    const QImage image = controls::paint(&tile);
    EXPECT_TRUE(nearColour(image.pixel(20, 20), QColor(20, 160, 90)));
    EXPECT_TRUE(nearColour(image.pixel(20, 1), QColor(20, 160, 90)));
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(38, 38)), 0);
    // A file that does not read leaves nothing drawn.
    tile.changeBgImage(dir.filePath("missing.png"));
    // Nothing is awaited here, so the earlier picture has to go as soon as the path changes.
    EXPECT_EQ(qAlpha(controls::paint(&tile).pixel(20, 20)), 0);
}

// A guide picture of 8000x6000: read on the shared reader's queue at the tile's size while the
// main thread keeps ticking, then drawn.
TEST_F(UiTest, ARoundImageOfAnySizeIsReadOffTheMainThread)
{
    const auto& files = outsidepictures::files();
    ASSERT_TRUE(files.written);
    ASSERT_TRUE(MainQueue::startQueue());
    RoundImageWidget tile(20);
    controls::resizeNow(&tile, QSize(120, 90));
    outsidepictures::Reads reads;
    // Held before the picture is asked for, so that the first paint finds the read unfinished.
    reads.hold();
    tile.changeBgImage(files.large);
    EXPECT_EQ(qAlpha(controls::paint(&tile).pixel(60, 45)), 0) << "nothing drawn while it is read";
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 1));
    EXPECT_EQ(reads.onMainThread(), 0);
    EXPECT_EQ(reads.of(files.large), 1);
    EXPECT_EQ(qAlpha(controls::paint(&tile).pixel(60, 45)), 255) << "drawn once read";
}

TEST_F(UiTest, TheSpinnersHeadStartsAtThreeOClockAndMovesClockwise)
{
    struct Case
    {
        QSize size;
        // With 0 the shorter side of the widget is D: 80 by 60 gives a radius of 30 - 3 - 1 = 26.
        // A size of 50 gives 25 - 3 - 1 = 21, so the head is at x 25 + 21 = 46.
        int ringSize;
        QPointF head;
    };
    // Ring radius D/2 - 3 - 1 with the largest dot 6 across.
    const Case cases[] = {
        {QSize(50, 50), 50, QPointF(46, 25)},
        {QSize(80, 60), 0, QPointF(40 + 26, 30)},
    };
    const QColor blue("#3768FA");
    for (const Case& c : cases) {
        LoadingWidget spinner(nullptr, c.ringSize, 12);
        controls::resizeNow(&spinner, c.size);
        const QPointF centre(c.size.width() / 2, c.size.height() / 2);
        // A paint also moves the head on by one dot, so this has to be the widget's first.
        const QImage first = controls::paint(&spinner);
        // The neighbouring dots lie 10 or more pixels higher or lower, so the 9 by 9 cut-out holds
        // the head alone. A dot 6 across may measure 5 to 7 with its soft edge.
        const QRect head = colourBounds(first.copy(QRect((c.head - QPointF(4, 4)).toPoint(), QSize(9, 9))), blue);
        EXPECT_GE(head.width(), 5) << c.ringSize;
        EXPECT_LE(head.width(), 7) << c.ringSize;
        EXPECT_TRUE(nearColour(first.pixel(c.head.toPoint()), blue)) << c.ringSize;
        // One paint on, the largest dot is the next one, 30 degrees further clockwise.
        const QImage second = controls::paint(&spinner);
        const double r = c.head.x() - centre.x();
        // Twelve dots are 30 degrees apart, and adding the sine goes down the image, which is
        // clockwise. For the ring of 50 the point is about (43.2, 35.5).
        const QPointF next(centre.x() + r * std::cos(M_PI / 6), centre.y() + r * std::sin(M_PI / 6));
        EXPECT_TRUE(nearColour(second.pixel(next.toPoint()), blue)) << c.ringSize;
        EXPECT_NEAR(clockwiseAngle(next, centre), 30, 0.5);
        // There the smallest dot was before.
        EXPECT_FALSE(nearColour(first.pixel(next.toPoint()), blue)) << c.ringSize;
    }
    // No dots, or one: painted without a fault.
    for (int count : {0, 1}) {
        LoadingWidget empty(nullptr, 50, count);
        controls::resizeNow(&empty, QSize(50, 50));
        // Painted twice, because the first paint also steps on, and with 0 or 1 dots there is no
        // other dot to step to.
        controls::paint(&empty);
        controls::paint(&empty);
    }
}

TEST_F(UiTest, TheSpinnerShowsAndHidesWithItsTimer)
{
    QWidget host;
    auto* spinner = new LoadingWidget(&host, 32, 10);
    spinner->hideLoading();
    // isHidden tells an explicit hide even though the host is never shown; isVisible would be
    // false throughout.
    EXPECT_TRUE(spinner->isHidden());
    spinner->showMaskWidget(100);
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_TRUE(spinner->autoFillBackground());
    EXPECT_EQ(spinner->palette().color(QPalette::Window), QColor(0, 0, 0, 32));
    auto* timer = spinner->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    spinner->hideLoading();
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(UiTest, TheLoadingLabelReportsFromItsHundredAndTwentyFirstTick)
{
    LoadingLabelEx label;
    QSignalSpy enough(&label, &LoadingLabelEx::SigRunMinLoopsEnough);
    // A minute is far longer than the test needs, so the ticks that count are those sent by hand.
    label.StartAnimation(60000);
    const int id = timerOf(&label);
    ASSERT_NE(id, 0);
    // Another start keeps the running timer and its interval.
    label.StartAnimation(10);
    EXPECT_EQ(timerOf(&label), id);
    EXPECT_EQ(intervalOf(&label), 60000);
    // A tick with a foreign id must not count. If it did, the report would come at the 120th tick
    // below, one too early.
    tick(&label, id + 1000);
    for (int i = 1; i <= 120; ++i)
        tick(&label, id);
    EXPECT_EQ(enough.count(), 0);
    tick(&label, id);
    EXPECT_EQ(enough.count(), 1);
    tick(&label, id);
    EXPECT_EQ(enough.count(), 2);

    // Stopped, it starts upright again: three more loops before the next report.
    label.StopAnimation();
    EXPECT_EQ(timerOf(&label), 0);
    label.StartAnimation(60000);
    const int again = timerOf(&label);
    // The count has to start at zero again: three loops of 40 ticks are 120, still one short of a
    // report. A count that went on would report on every one of them.
    for (int i = 1; i <= 120; ++i)
        tick(&label, again);
    EXPECT_EQ(enough.count(), 2);
}

TEST_F(UiTest, AToolButtonClicksOnTheReleaseAndItsKeysAndShowsItsState)
{
    QWidget window;
    auto* button = new ToolButton(&window);
    button->setText("Orders");
    button->setTextObjectName("ToolText");
    (new QHBoxLayout(&window))->addWidget(button);
    auto* icon = button->findChild<Label*>("Icon");
    auto* text = button->findChild<Label*>("ToolText");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(icon->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(button->accessibleName(), "Orders");
    QSignalSpy clicked(button, &ToolButton::clicked);
    window.show();

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(icon->property("state").toString(), "enter");
    EXPECT_EQ(text->property("state").toString(), "enter");
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);

    // The press shows; the release acts.
    controls::sendMouse(text, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    // The mouse events go to the text label, not to the button, so they also show that a press on
    // the label reaches the button.
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(text->property("state").toString(), "press");
    controls::sendMouse(text, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(icon->property("state").toString(), "normal");
    // Dragged off before the release, nothing.
    controls::drag(button, QPoint(2, 2), QPoint(400, 0));
    EXPECT_EQ(clicked.count(), 1);

    EXPECT_EQ(button->focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 3);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(text->property("state").toString(), "normal");
    EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(UiTest, TagChipsAlternateTheirColoursFourPixelsApart)
{
    TagsLabel empty;
    empty.setTags(QVector<QString>());
    EXPECT_EQ(empty.width(), 4);

    TagsLabel tags;
    tags.setTags(QVector<QString>{"VIP", "returns", "late"});
    controls::resizeNow(&tags, QSize(tags.width(), 24));
    const QImage image = controls::paint(&tags);
    // Column by column: blue, purple, blue chips, each gap 4 wide (white text inside).
    QList<std::pair<QColor, int>> runs;
    const QColor blue("#488EF0");
    const QColor purple("#7848FF");
    // A chip's column may be crossed by white text, so the rows are searched until one shows a
    // chip colour. At height 24 these are rows 4 to 17, away from the top and bottom edges. An
    // invalid colour stands for a gap.
    auto columnColour = [&](int x) {
        for (int y = 4; y < image.height() - 6; ++y) {
            if (nearColour(image.pixel(x, y), blue))
                return blue;
            if (nearColour(image.pixel(x, y), purple))
                return purple;
        }
        return QColor();
    };
    for (int x = 0; x < image.width(); ++x) {
        const QColor colour = columnColour(x);
        // Neighbouring columns of one colour form a run. A new run is added with length 0 because
        // the increment below counts its first column.
        if (runs.isEmpty() || colour != runs.last().first)
            runs.append({colour, 0});
        ++runs.last().second;
    }
    // Margin, blue, gap, purple, gap, blue: at least six runs are needed, as the indexes up to 5
    // are read below.
    ASSERT_GE(runs.size(), 6);
    EXPECT_EQ(runs.at(0).second, 2);
    EXPECT_EQ(runs.at(1).first, blue);
    EXPECT_EQ(runs.at(2).second, 4);
    EXPECT_EQ(runs.at(3).first, purple);
    EXPECT_EQ(runs.at(4).second, 4);
    EXPECT_EQ(runs.at(5).first, blue);

    // The same tags as UTF-8 draw the same chips.
    const QVector<QString> chinese{QString::fromUtf8("催发货"), QString::fromUtf8("老客户")};
    TagsLabel fromQt;
    fromQt.setTags(chinese);
    TagsLabel fromUtf8;
    fromUtf8.setTags(std::vector<std::string>{"催发货", "老客户"});
    EXPECT_EQ(fromUtf8.width(), fromQt.width());
    controls::resizeNow(&fromQt, QSize(fromQt.width(), 24));
    controls::resizeNow(&fromUtf8, QSize(fromUtf8.width(), 24));
    EXPECT_EQ(controls::paint(&fromUtf8), controls::paint(&fromQt));
}

TEST_F(UiTest, TagChipsOncePaintedFollowALaterHeightAndLaterTags)
{
    // Builds a label that has not been painted before, as the reference: a drawing kept from an
    // earlier height or earlier tags would make the reused label differ from it.
    auto madeAs = [](const QVector<QString>& tags, int height) {
        auto label = std::make_unique<TagsLabel>();
        label->setTags(tags);
        controls::resizeNow(label.get(), QSize(label->width(), height));
        return label;
    };
    const auto label = madeAs({"1111", "late"}, 24);
    const QImage first = controls::paint(label.get());
    EXPECT_EQ(first, controls::paint(madeAs({"1111", "late"}, 24).get()));

    controls::resizeNow(label.get(), QSize(label->width(), 32));
    EXPECT_EQ(controls::paint(label.get()), controls::paint(madeAs({"1111", "late"}, 32).get()));

    // Other tags of the same width.
    const int width = label->width();
    label->setTags(QVector<QString>{"2222", "late"});
    // With an equal width no change of size can bring about a new drawing, so setTags has to do
    // it. If the font gave the digits different widths, the test would stop here.
    ASSERT_EQ(label->width(), width);
    EXPECT_EQ(controls::paint(label.get()), controls::paint(madeAs({"2222", "late"}, 32).get()));
}

// ---- BroadcastWidget ----

namespace {

// Holds a bar that has no parent and is not shown; a test that needs it visible shows it itself.
// The four label pointers are borrowed from the bar and are valid as long as it lives.
class BroadcastTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // An own icon is read on the shared reader's queue and comes back on the main one.
        ASSERT_TRUE(MainQueue::startQueue());
        m_bar = std::make_unique<BroadcastWidget>();
        m_text = m_bar->findChild<Label*>("BroadcastLabel");
        m_hot = m_bar->findChild<Label*>("BroadcastHot");
        m_new = m_bar->findChild<Label*>("BroadcastNew");
        m_icon = m_bar->findChild<Label*>("Icon");
        ASSERT_TRUE(m_text && m_hot && m_new && m_icon);
    }

    // Which stock icon shows, and the text.
    std::string shown() const
    {
        // isHidden is asked because some tests never show the bar, and isVisible would be false
        // for them. An own icon comes before hot, and hot before new. With nothing on show the
        // result is "none " with its trailing space.
        const QString icon = !m_icon->isHidden() ? "own" : !m_hot->isHidden() ? "hot" : !m_new->isHidden() ? "new" : "none";
        return (icon + " " + (m_text->isHidden() ? QString() : m_text->text())).toStdString();
    }
    // The pointer's click on the text.
    void release()
    {
        QTest::mouseClick(m_text, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    }

    std::unique_ptr<BroadcastWidget> m_bar;
    Label* m_text = nullptr;
    Label* m_hot = nullptr;
    Label* m_new = nullptr;
    Label* m_icon = nullptr;
};

} // namespace

TEST_F(BroadcastTest, EmptyItShowsAndReportsNothing)
{
    QSignalSpy open(m_bar.get(), &BroadcastWidget::sigOpenBroadcastUrl);
    EXPECT_EQ(shown(), "none ");
    // Clicked before a list was ever set and again after an empty one; neither may signal an
    // address.
    release();
    QVector<BroadcastInfo> none;
    m_bar->setBroadcastInfo(none);
    EXPECT_EQ(shown(), "none ");
    EXPECT_EQ(timerOf(m_bar.get()), 0);
    release();
    EXPECT_EQ(open.count(), 0);
}

TEST_F(BroadcastTest, OneAnnouncementStaysWithoutATimer)
{
    // The fields are icon, address and text. An empty icon leaves the choice to the stock ones,
    // and the first entry gets hot.
    QVector<BroadcastInfo> one{{"", "https://example.test/a", "Holiday shipping"}};
    m_bar->setBroadcastInfo(one);
    EXPECT_EQ(shown(), "hot Holiday shipping");
    EXPECT_EQ(m_text->toolTip(), "Holiday shipping");
    EXPECT_EQ(timerOf(m_bar.get()), 0);
    QSignalSpy open(m_bar.get(), &BroadcastWidget::sigOpenBroadcastUrl);
    release();
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0).at(0).toString(), "https://example.test/a");
}

TEST_F(UiTest, TheAnnouncementIsATabStopThatOpensOnSpaceAndReturn)
{
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* bar = new BroadcastWidget(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(bar);
    QVector<BroadcastInfo> one{{"", "https://example.test/a", "Holiday shipping"}};
    bar->setBroadcastInfo(one);
    window.show();
    window.activateWindow();
    // Activation may be answered later by the window system, and without an active window there is
    // no focus widget for Tab to move.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window; }));
    before->setFocus(Qt::OtherFocusReason);
    QSignalSpy open(bar, &BroadcastWidget::sigOpenBroadcastUrl);

    QTest::keyClick(before, Qt::Key_Tab);
    QWidget* card = QApplication::focusWidget();
    // The stop is a widget inside the bar that encloses the text label, neither the bar itself nor
    // the label.
    ASSERT_TRUE(card && bar->isAncestorOf(card)) << "Tab never reaches the announcement";
    ASSERT_TRUE(card->isAncestorOf(bar->findChild<Label*>("BroadcastLabel")));
    EXPECT_EQ(card->accessibleName(), "Holiday shipping");
    QTest::keyClick(card, Qt::Key_Space);
    QTest::keyClick(card, Qt::Key_Return);
    ASSERT_EQ(open.count(), 2);
    EXPECT_EQ(open.at(1).at(0).toString(), "https://example.test/a");
    // With nothing to show, no stop is left for Tab.
    QVector<BroadcastInfo> none;
    bar->setBroadcastInfo(none);
    EXPECT_FALSE(card->isVisible());
}

TEST_F(BroadcastTest, ItRotatesWhileVisibleAndStartsAgainOnANewList)
{
    // The second entry has no address; a click on it still signals, with an empty string.
    QVector<BroadcastInfo> three{{"", "u1", "one"}, {"", "", "two"}, {"", "u3", "three"}};
    m_bar->setBroadcastInfo(three);
    m_bar->show();
    const int id = timerOf(m_bar.get());
    ASSERT_NE(id, 0);
    EXPECT_EQ(intervalOf(m_bar.get()), UiTimings::current().broadcastPeriod);
    EXPECT_EQ(shown(), "hot one");
    tick(m_bar.get(), id);
    EXPECT_EQ(shown(), "new two");
    // The address on show, an empty one too.
    QSignalSpy open(m_bar.get(), &BroadcastWidget::sigOpenBroadcastUrl);
    release();
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0).at(0).toString(), "");
    tick(m_bar.get(), id);
    EXPECT_EQ(shown(), "hot three");
    // After the third entry the list wraps to the first. The stock icons alternate by place: hot,
    // new, hot.
    tick(m_bar.get(), id);
    EXPECT_EQ(shown(), "hot one");

    // Hidden, ticks change nothing.
    m_bar->hide();
    // Had these two ticks counted, the third entry would be on show afterwards.
    tick(m_bar.get(), id);
    tick(m_bar.get(), id);
    m_bar->show();
    EXPECT_EQ(shown(), "hot one");
    // The id from before the hiding still has to work, so the timer lasts through hide and show.
    tick(m_bar.get(), id);
    EXPECT_EQ(shown(), "new two");

    QVector<BroadcastInfo> two{{":/svg/base/red_dot.svg", "", "own icon"}, {"", "", ""}};
    m_bar->setBroadcastInfo(two);
    const int renewed = timerOf(m_bar.get());
    ASSERT_NE(renewed, 0);
    EXPECT_EQ(shown(), "own own icon");
    tick(m_bar.get(), renewed);
    // An entry with no text hides the label but keeps its turn and its stock icon, which is new
    // for the second place.
    EXPECT_EQ(shown(), "new ");
    EXPECT_TRUE(m_text->isHidden());
}
