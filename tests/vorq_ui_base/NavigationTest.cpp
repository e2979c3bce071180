/*
 * Drives the navigation controls (bars, items, tabs, group headers, labels and the empty state)
 * with calls, clicks, keys and sent events, then checks their state, their signals and what they
 * paint. Painted parts are checked on an image of the widget, either pixel by pixel or as the
 * bounds of one colour. Layouts have to settle before positions are read, and colours the skin
 * also sets are given after the widget is shown. Where the order of signals matters, the slots
 * write names to a list that is compared as a whole.
 */
#include "ControlTestSupport.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/GroupTitleWidget.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/NavWidgets.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vorq;
using controls::near;

namespace {

// The colour expected of a separator between vertical buttons; pixels are compared with it within
// a tolerance of 4.
const QColor kSplit("#E6E8EB");

// A bar with three buttons of the ids 1 to 3.
template <typename Bar>
std::unique_ptr<Bar> barOfThree(const QSize& size, const QSize& buttonSize)
{
    auto bar = std::make_unique<Bar>();
    bar->resize(size);
    for (int id = 1; id <= 3; ++id) {
        auto* button = new PushButton(QString("Section %1").arg(id));
        // Fixed sizes keep the layout from stretching the buttons, so tests can work out positions
        // from them.
        button->setFixedSize(buttonSize);
        if constexpr (std::is_same_v<Bar, VerticalNavBar>)
            bar->addButton(button, id);
        else
            bar->addButton(button, id);
    }
    return bar;
}

// Expects a bar of the ids 1 to 3 with nothing checked yet, and leaves id 3 checked.
template <typename Bar>
void expectIdsCheckOnlyKnownButtons(Bar& bar)
{
    QSignalSpy clicked(&bar, &NavBarBase::sigButtonClicked);
    // No button has the id 7: the call must neither signal nor change the check, and -1 stands for
    // no checked button.
    bar.setChecked(7);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(bar.checkedId(), -1);
    bar.setChecked(2);
    // Checking the id that is checked already still signals, hence two signals for two calls.
    bar.setChecked(2);
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(1).at(0).toInt(), 2);
    EXPECT_EQ(bar.checkedId(), 2);
    // A click on a button does the same.
    auto buttons = bar.template findChildren<QPushButton*>();
    // The buttons come in the order they were added, so index 2 is the button of id 3.
    ASSERT_EQ(buttons.size(), 3);
    buttons.at(2)->click();
    EXPECT_EQ(bar.checkedId(), 3);
    EXPECT_EQ(clicked.count(), 3);
    EXPECT_TRUE(buttons.at(2)->isChecked());
    // Id 2 was checked before the click; the bar keeps one button checked at a time.
    EXPECT_FALSE(buttons.at(1)->isChecked());
}

using NavigationTest = UiTest;

TEST_F(NavigationTest, BarsCheckOnlyIdsTheyHaveAndReportEveryCheck)
{
    auto vertical = barOfThree<VerticalNavBar>({120, 200}, {118, 40});
    auto horizontal = barOfThree<HorizontalNavBar>({400, 40}, {80, 38});
    vertical->show();
    horizontal->show();
    expectIdsCheckOnlyKnownButtons(*vertical);
    expectIdsCheckOnlyKnownButtons(*horizontal);
}

TEST_F(NavigationTest, VerticalButtonsAreAsWideAsTheBarLessTheMarker)
{
    // The width expected is the bar's 120 less a marker strip of 2 scaled to the DPI, so 118 where
    // the scale is 1.
    for (int dpi : {96, 144}) {
        testsupport::useDpiAndSkin(dpi, "geekblue");
        VerticalNavBar bar;
        bar.resize(120, 300);
        auto* button = new PushButton("Settings");
        bar.addButton(button, 1);
        EXPECT_EQ(button->width(), 120 - DpiTool::scaleDefault(2)) << dpi;
        EXPECT_EQ(button->objectName(), "VerticalNavBarBtn");
        EXPECT_TRUE(button->isCheckable());
        bar.resize(200, 300);
        // The width is taken when the button is added: a bar widened to 200 later leaves it as it
        // was.
        EXPECT_EQ(button->width(), 120 - DpiTool::scaleDefault(2)) << dpi;
    }
}

TEST_F(NavigationTest, VerticalSeparatorsSitInTheGapsAndTheMarkerTakesTheButtonsHeight)
{
    // With buttons 40 high and a spacing of 10, the first covers rows 0 to 39, the gap rows 40 to
    // 49, and the second starts at 50.
    VerticalNavBar bar;
    bar.resize(120, 200);
    bar.setSpacing(10);
    for (int id = 1; id <= 2; ++id) {
        auto* button = new PushButton;
        button->setFixedHeight(40);
        bar.addButton(button, id);
    }
    // The stretch takes the rest of the 200 rows; without it the layout could spread the buttons
    // and the gap would no longer be 10.
    bar.addVStretch();
    bar.show();
    QApplication::processEvents();
    const QList<QPushButton*> buttons = bar.findChildren<QPushButton*>();
    // The rows sampled below hold only if the layout came out as planned, so the test stops here
    // otherwise.
    ASSERT_EQ(buttons.at(1)->y(), 50);
    const int width = buttons.at(0)->width();
    // Until a split height is set, no separator is drawn in the gap.
    EXPECT_FALSE(near(controls::paint(&bar).pixelColor(width / 2, 44), kSplit, 4));
    bar.setSplitHeight(2);
    QImage image = controls::paint(&bar);
    EXPECT_TRUE(near(image.pixelColor(width / 2, 44), kSplit, 4));
    EXPECT_TRUE(near(image.pixelColor(width / 2, 45), kSplit, 4));
    EXPECT_FALSE(near(image.pixelColor(width / 2, 43), kSplit, 4));
    // The line does not span the button's width: just left of its first quarter there is none.
    EXPECT_FALSE(near(image.pixelColor(width / 4 - 2, 44), kSplit, 4));

    // A colour nothing else in the bar should have, so its bounds are those of the marker alone.
    const QColor marker("#FF00AA");
    bar.setLineZaved(marker);
    bar.setDrawCheckedLine(true);
    bar.setChecked(2);
    image = controls::paint(&bar);
    const QRect drawn = colourBounds(image, marker);
    // In the margin beside the button, where its checked background cannot hide it.
    EXPECT_EQ(drawn, QRect(buttons.at(1)->x() - 2, 50, 2, 40));
}

TEST_F(NavigationTest, TheHorizontalUnderlineIsHalfTheFirstCheckedButtonAndStays)
{
    // The bar is 40 high and the underline takes the lowest 2 rows, which leaves 38 for the
    // buttons and puts the line at row 38.
    HorizontalNavBar bar;
    bar.resize(400, 40);
    const QColor line("#00AA55");
    auto* narrow = new PushButton("Orders");
    narrow->setFixedWidth(80);
    auto* wide = new PushButton("Customer tags");
    wide->setFixedWidth(120);
    bar.addButton(narrow, 1);
    bar.addButton(wide, 2);
    bar.addHorStretch();
    bar.show();
    QApplication::processEvents();
    // After the polish: the skin sets the colour too.
    bar.setLineZaved(line);
    EXPECT_EQ(narrow->height(), 38);
    bar.setChecked(1);
    QRect drawn = colourBounds(controls::paint(&bar), line);
    // Half of 80 is 40; centred, the line starts (80 - 40) / 2 = 20 into the button, and is drawn
    // 1 further right.
    EXPECT_EQ(drawn, QRect(narrow->x() + 20 + 1, 38, 40, 2));
    bar.setChecked(2);
    drawn = colourBounds(controls::paint(&bar), line);
    // The length stays 40 from the first check, where half of this button would be 60. Only the
    // centring follows the new button: (120 - 40) / 2 = 40, and again 1 more.
    EXPECT_EQ(drawn, QRect(wide->x() + 40 + 1, 38, 40, 2));
}

TEST_F(NavigationTest, TheHorizontalRedDotNeedsAButton)
{
    const QColor red("#F33B50");
    auto bar = barOfThree<HorizontalNavBar>({400, 40}, {80, 38});
    bar->show();
    QApplication::processEvents();
    // No button has the id 9, so nothing red may be painted.
    bar->setRedDot(9);
    EXPECT_TRUE(colourBounds(controls::paint(bar.get()), red).isEmpty());
    bar->setRedDot(2);
    const QPushButton* second = bar->findChildren<QPushButton*>().at(1);
    const QRect dot = colourBounds(controls::paint(bar.get()), red);
    // The dot's box is 8 by 8 and starts 13 left of the button's right edge. The red found has to
    // lie within it but need not fill it, since the edge of a round dot blends into the
    // background.
    EXPECT_TRUE(QRect(second->x() + 80 - 13, 5, 8, 8).contains(dot)) << dot.x() << "," << dot.y();
    EXPECT_FALSE(dot.isEmpty());
}

TEST_F(NavigationTest, ANavItemMakesItsBubbleAndDotOnceAndIgnoresItsIndexStrip)
{
    NavWidget item;
    item.resize(64, 70);
    item.setIconName("Contacts");
    item.show();
    // Hiding a dot that was never shown must not create one; the dot is made when it is first
    // needed.
    item.setAlertDotVisible(false);
    EXPECT_EQ(item.findChild<InfoAlertDot*>(), nullptr);
    item.setMsgNum(3);
    item.setMsgNum(120);
    // The second number reuses the bubble of the first, and the bubble's width follows the number.
    EXPECT_EQ(item.findChildren<BubbleNumWidget*>().size(), 1);
    EXPECT_EQ(item.findChild<BubbleNumWidget*>()->width(), 26);
    item.setAlertDotVisible(true);
    item.setAlertDotVisible(true);
    EXPECT_EQ(item.findChildren<InfoAlertDot*>().size(), 1);

    QSignalSpy clicked(&item, &NavWidget::sigClicked);
    // The point 2 from the left edge is in the index strip, where a click neither signals nor
    // checks. The next click, at 32, is in the middle of the 64 wide item.
    controls::click(&item, QPoint(2, 30));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(item.getIconBtnPtr()->isChecked());
    controls::click(&item, QPoint(32, 30));
    EXPECT_EQ(clicked.count(), 1);
    // One click checks the icon and the name together and sets the "checked" property, which
    // carries the look.
    EXPECT_TRUE(item.getIconBtnPtr()->isChecked());
    EXPECT_TRUE(item.getIconNamePtr()->isChecked());
    EXPECT_TRUE(item.property("checked").toBool());
}

TEST_F(NavigationTest, HoveringANavItemShowsTheCheckedLookUntilItIsLeft)
{
    NavWidget item;
    // The events are sent straight to the item, so the test depends neither on the real pointer
    // nor on a shown window.
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&item, &enter);
    EXPECT_TRUE(item.property("checked").toBool());
    QApplication::sendEvent(&item, &leave);
    // Leaving returns the look to the icon button's own state: unchecked here, checked after the
    // setChecked below, where the same event keeps the look.
    EXPECT_FALSE(item.property("checked").toBool());
    item.getIconBtnPtr()->setChecked(true);
    QApplication::sendEvent(&item, &leave);
    EXPECT_TRUE(item.property("checked").toBool());
    // The look alone: the checked state stays.
    item.setItemStyle(false);
    EXPECT_FALSE(item.property("checked").toBool());
    EXPECT_TRUE(item.getIconBtnPtr()->isChecked());
}

TEST_F(NavigationTest, ATextTabShowsItsUnderlineWhileChecked)
{
    TextNavWidget tab;
    tab.setBtnText("Mine");
    tab.show();
    QSignalSpy clicked(&tab, &TextNavWidget::sigClicked);
    // The underline is reached by its object name, so renaming it in the tab breaks this lookup.
    auto* underline = tab.findChild<Label*>("BgLine");
    ASSERT_NE(underline, nullptr);
    EXPECT_EQ(underline->size(), QSize(30, 1));
    tab.getBtnPtr()->setChecked(true);
    EXPECT_TRUE(underline->isVisible());
    // Checking from code signals as a click does, while the uncheck below leaves the count at 1.
    EXPECT_EQ(clicked.count(), 1);
    tab.getBtnPtr()->setChecked(false);
    EXPECT_FALSE(underline->isVisible());
    EXPECT_EQ(clicked.count(), 1);
    // The new size is only kept for now; adjustForDpi() is what applies it to the underline.
    tab.setUnderlineSize(QSize(40, 2));
    EXPECT_EQ(underline->size(), QSize(30, 1));
    tab.adjustForDpi();
    EXPECT_EQ(underline->size(), QSize(40, 2));
}

// The arrow is the header's stop: Space and Return there do what the release does, the
// exclusive set's uncheck included.
TEST_F(NavigationTest, AGroupHeadersKeysAtItsArrowDoWhatItsReleaseDoes)
{
    QWidget list;
    QButtonGroup group;
    auto* first = new GroupTitleWidget(&list);
    auto* second = new GroupTitleWidget(&list);
    for (GroupTitleWidget* header : {first, second}) {
        header->setBtnGroupPtr(&group);
        group.addButton(header->getIconBtnPtr());
        header->resize(200, 34);
    }
    // Below the first header, which is 34 high, so the two do not overlap.
    second->move(0, 40);
    first->setTitleName("Recently marked");
    list.show();
    list.activateWindow();
    // Keyboard focus needs an active window, so the test waits for it before it gives the focus.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &list; }));
    QSignalSpy clicked(first, &GroupTitleWidget::sigClicked);
    QSignalSpy none(first, &GroupTitleWidget::sigNoTitleChecked);

    // The focus is given to the header but is expected at its arrow button, which then takes the
    // keys.
    first->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(first->getIconBtnPtr()->hasFocus()) << "the header is no stop of the keyboard";
    // From the collapsed state, Space checks the arrow and expands the header.
    QTest::keyClick(first->getIconBtnPtr(), Qt::Key_Space);
    EXPECT_TRUE(first->getExpandState());
    EXPECT_EQ(clicked.count(), 1);
    // Return then acts on a checked arrow, which an exclusive group by itself would keep checked;
    // the header leaves the group with no check and reports that once, besides its second click.
    QTest::keyClick(first->getIconBtnPtr(), Qt::Key_Return);
    EXPECT_FALSE(first->getExpandState());
    EXPECT_EQ(group.checkedButton(), nullptr);
    EXPECT_EQ(none.count(), 1);
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(NavigationTest, AGroupHeaderTogglesOnReleaseOrLeavesTheGroupWithoutACheck)
{
    QWidget list;
    // A QButtonGroup is exclusive by default: a user can move the check to another button but not
    // take it away. The header has to provide that itself.
    QButtonGroup group;
    auto* first = new GroupTitleWidget(&list);
    auto* second = new GroupTitleWidget(&list);
    for (GroupTitleWidget* header : {first, second}) {
        header->setBtnGroupPtr(&group);
        group.addButton(header->getIconBtnPtr());
        header->resize(200, 34);
    }
    second->move(0, 40);
    list.show();
    EXPECT_EQ(first->height(), 34);
    QSignalSpy toggled(first, &GroupTitleWidget::sigToggleChanged);
    QSignalSpy clicked(first, &GroupTitleWidget::sigClicked);
    QSignalSpy none(first, &GroupTitleWidget::sigNoTitleChecked);

    // A press alone does nothing.
    controls::sendMouse(first, QEvent::MouseButtonPress, QPoint(20, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(first->getExpandState());
    // The toggle belongs to the release, so one press and release give one toggle and one click.
    controls::sendMouse(first, QEvent::MouseButtonRelease, QPoint(20, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(first->getExpandState());
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_EQ(clicked.count(), 1);

    // Checked in the exclusive group: unchecked, the group left without a checked header.
    std::vector<std::string> order;
    QObject orderScope; // the headers outlive the list of what they told: the connections end first
    QObject::connect(first, &GroupTitleWidget::sigNoTitleChecked, &orderScope, [&] { order.push_back("none"); });
    QObject::connect(first, &GroupTitleWidget::sigClicked, &orderScope, [&] { order.push_back("clicked"); });
    // The header is expanded now, so this second click takes the path that removes the group's
    // only check.
    controls::click(first, QPoint(20, 10));
    EXPECT_FALSE(first->getIconBtnPtr()->isChecked());
    EXPECT_FALSE(first->getExpandState());
    EXPECT_EQ(group.checkedButton(), nullptr);
    // However the header gets its button unchecked, the group must be exclusive again afterwards,
    // or several headers could stay checked at once.
    EXPECT_TRUE(group.exclusive());
    EXPECT_EQ(none.count(), 1);
    // A listener to sigClicked can rely on having been told before that no header is checked.
    EXPECT_EQ(order, (std::vector<std::string>{"none", "clicked"}));
    // The expanded state follows the button, and says so.
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_FALSE(toggled.at(1).at(0).toBool());

    // A header on its own in single mode: a click always toggles, before sigClicked.
    GroupTitleWidget single;
    // This header has no button group, so there is no exclusive set to leave and the click simply
    // turns the state over.
    single.setSingleBtnMode(true);
    single.show();
    std::vector<std::string> singleOrder;
    QObject singleScope;
    QObject::connect(&single, &GroupTitleWidget::sigToggleChanged, &singleScope,
                     [&](bool checked) { singleOrder.push_back(checked ? "open" : "shut"); });
    QObject::connect(&single, &GroupTitleWidget::sigClicked, &singleScope, [&] { singleOrder.push_back("clicked"); });
    controls::click(&single, QPoint(20, 10));
    controls::click(&single, QPoint(20, 10));
    // The first click opens and the second shuts, and at each sigClicked the new state has already
    // been told.
    EXPECT_EQ(singleOrder, (std::vector<std::string>{"open", "clicked", "shut", "clicked"}));
}

TEST_F(NavigationTest, AHandCursorButtonTellsEnteringBeforeItsOwnHover)
{
    HandCursorBtn button;
    QSignalSpy entered(&button, &HandCursorBtn::SigMouseIsEnter);
    QSignalSpy hovered(&button, &PushButton::hovered);
    std::vector<std::string> order;
    QObject scope; // the button outlives the list: the connections end first
    QObject::connect(&button, &HandCursorBtn::SigMouseIsEnter, &scope, [&] { order.push_back("entered"); });
    QObject::connect(&button, &PushButton::hovered, &scope, [&] { order.push_back("hovered"); });
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    // The pointing hand lasts only while the mouse is over the button; the leave below brings the
    // arrow back.
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
    // The one signal serves both ways: its argument is true on entering and false on leaving.
    ASSERT_EQ(entered.count(), 2);
    EXPECT_TRUE(entered.at(0).at(0).toBool());
    EXPECT_FALSE(entered.at(1).at(0).toBool());
    // Entering is told before the base button's hovered(), and leaving gives no second hovered().
    EXPECT_EQ(order, (std::vector<std::string>{"entered", "hovered", "entered"}));
    button.SetSelected(true);
    EXPECT_TRUE(button.property("selected").toBool());
}

TEST_F(NavigationTest, AnElidedLabelShortensTheTextWhileTooNarrow)
{
    ElidedLabelEx label;
    const QString text = "Customer service of the northern warehouse, evening shift";
    label.resize(100, 20);
    label.show();
    label.setLabelText(text);
    // The checks that follow need a text wider than the label, whatever font the test runs with.
    ASSERT_GT(label.fullWidth(), 100);
    // The character 0x2026 is the ellipsis. The label shows the shortened text, while
    // getLabelText() and the tool tip keep the whole one.
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    EXPECT_EQ(label.toolTip(), text);
    EXPECT_EQ(label.getLabelText(), text);
    // Ten more than the full text needs: the resize alone brings the whole text back, and the tool
    // tip goes since nothing is cut off any more.
    label.resize(label.fullWidth() + 10, 20);
    EXPECT_EQ(label.text(), text);
    EXPECT_TRUE(label.toolTip().isEmpty());

    // The same text again changes nothing, not even the tool tip.
    label.setLabelText(text, "another tip");
    EXPECT_TRUE(label.toolTip().isEmpty());

    ElidedLabelEx tipped;
    // Turning the tool tip off does not suppress one given explicitly: the tip passed with the
    // text is still set.
    tipped.setShowTooltip(false);
    tipped.resize(60, 20);
    tipped.show();
    tipped.setLabelText(text, "Evening shift");
    EXPECT_TRUE(tipped.text().endsWith(QChar(0x2026)));
    EXPECT_EQ(tipped.toolTip(), "Evening shift");
    // Clearing empties the kept text as well as the shown one, so a later resize has nothing to
    // bring back.
    tipped.clear();
    EXPECT_TRUE(tipped.getLabelText().isEmpty());
    EXPECT_TRUE(tipped.text().isEmpty());
}

TEST_F(NavigationTest, AnEmptyStateScalesAWideImageToItsHeight)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.png");
    // Twice as wide as high, so that fitting the width and fitting the height give different
    // sizes.
    QImage picture(300, 150, QImage::Format_ARGB32);
    picture.fill(QColor("#C9D5F2"));
    // The widget reads the picture from this file, so a failed save has to stop the test before
    // the sizes are checked.
    ASSERT_TRUE(picture.save(path));
    for (int dpi : {96, 144}) {
        // Set before the widget is made, so that it is built at the DPI under test.
        testsupport::useDpiAndSkin(dpi, "geekblue");
        EmptyWidget empty("No consultations yet", 120, path);
        QLabel* image = empty.findChild<QLabel*>("EmptyImage");
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->height(), DpiTool::scaleDefault(120));
        // At the full height of 120 the picture would be 240 wide in its own proportions; the 120
        // expected shows that the height given to the widget limits the picture's width too.
        EXPECT_EQ(image->pixmap(Qt::ReturnByValue).width(), DpiTool::scaleDefault(120)) << dpi;
        EXPECT_EQ(empty.findChild<QLabel*>("EmptyText")->text(), "No consultations yet");
        empty.setText("Nothing found");
        EXPECT_EQ(empty.findChild<QLabel*>("EmptyText")->text(), "Nothing found");
    }
}

} // namespace
