// The library's controls that paint or assemble themselves, worked by the keyboard alone
// in a window that holds it: each is reached by Tab and does on its keys what its click does.
#include "ControlTestSupport.h"
#include "UiTestSupport.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DateTimeSelector.h"
#include "vorq_ui_base/FocusMark.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/ListPopupWidget.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/ToolButton.h"

#include "vorq_base/TextUtils.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace vorq;

namespace {

// Gives each test a window with a "First" button on top and a column under it. A test adds its
// controls to the column, calls start, and then Tab walks from "First" into them. The controls are
// created with the window as parent, which both places them in its Tab order and deletes them with
// it.
class ControlKeysTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_window.resize(400, 300);
        // Created before any control of a test: Qt's Tab order follows the order of creation, so
        // this one comes first and a single Tab leads to the test's own control.
        m_first = new PushButton("First", &m_window);
        m_layout = new QVBoxLayout(&m_window);
        m_layout->addWidget(m_first);
    }
    void TearDown() override
    {
        // The window is a member and outlives this call, so it is taken off the screen before the
        // base cleans up.
        m_window.hide();
        UiTest::TearDown();
    }

    // Shown and holding the keyboard, on its first button.
    void start()
    {
        m_window.show();
        m_window.activateWindow();
        // Activation is answered by the window system through the event loop, so it has to be
        // waited for; until then keys would have no active window to go to. On a timeout ASSERT
        // returns from start alone.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &m_window; }));
        m_first->setFocus(Qt::OtherFocusReason);
    }
    // Sends the key to whichever widget has the focus, not to one the test names. That way a key
    // lands where a user's would, and a control that loses the focus by mistake makes the next
    // step fail.
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* to = QApplication::focusWidget();
        ASSERT_NE(to, nullptr) << "no widget has the keyboard";
        QTest::keyClick(to, key, modifiers);
    }
    // Text for the failure messages: the class name, "#" and the object name, so that a widget
    // without an object name can still be told by its class.
    static QString focused()
    {
        QWidget* widget = QApplication::focusWidget();
        return widget ? QString::fromLatin1(widget->metaObject()->className()) + "#" + widget->objectName()
                      : QStringLiteral("(none)");
    }

    QWidget m_window;
    PushButton* m_first = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

// The spy's count is a running total: 1 after Space, still 1 after Return, 2 after the mouse
// press, and still 2 after both the release and setChecked. The switch itself goes on, off and on
// again.
TEST_F(ControlKeysTest, ASwitchIsATabStopThatSpaceFlipsAsAPressDoes)
{
    auto* toggle = new SwitchButton(&m_window);
    toggle->setFixedSize(40, 20);
    toggle->setAccessibleName("Red packet");
    m_layout->addWidget(toggle);
    QSignalSpy status(toggle, &SwitchButton::statusChanged);
    start();

    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), toggle) << "the keyboard went to " << focused().toStdString();
    key(Qt::Key_Space);
    ASSERT_EQ(status.count(), 1);
    // The first report's first argument is the new state.
    EXPECT_TRUE(status.at(0).at(0).toBool());
    EXPECT_TRUE(toggle->checked());
    // Return is the dialog's, as for a check box.
    key(Qt::Key_Return);
    EXPECT_EQ(status.count(), 1);
    // The pointer keeps its press.
    QTest::mousePress(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(status.count(), 2);
    EXPECT_FALSE(toggle->checked());
    // The flip came with the press, so the release that completes the click must not flip it back.
    QTest::mouseRelease(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(status.count(), 2);
    // Set by the program: no report.
    toggle->setChecked(true);
    EXPECT_EQ(status.count(), 2);

    // Read after setChecked, which reported nothing: a screen reader must get the present state
    // from the switch itself, without relying on the signal.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::CheckBox);
    EXPECT_TRUE(reader->state().checked);
    EXPECT_EQ(reader->text(QAccessible::Name), "Red packet");
}

// The order of stops is field, clear mark, "Last". Text is typed before the second Tab, so the
// mark has something to clear when it is reached.
TEST_F(ControlKeysTest, ASearchFieldAndItsClearMarkAreTabStops)
{
    auto* search = new SearchFrame(&m_window);
    m_layout->addWidget(search);
    auto* last = new PushButton("Last", &m_window);
    m_layout->addWidget(last);
    start();

    key(Qt::Key_Tab);
    auto* field = search->findChild<LineEdit*>("InputLineEdit");
    ASSERT_EQ(QApplication::focusWidget(), field) << "the keyboard went to " << focused().toStdString();
    QTest::keyClicks(field, "cust");
    EXPECT_EQ(search->getSearchText(), "cust");
    key(Qt::Key_Tab);
    auto* clear = search->findChild<PushButton*>("SearchFrameClear");
    ASSERT_EQ(QApplication::focusWidget(), clear) << "the keyboard went to " << focused().toStdString();
    key(Qt::Key_Space);
    EXPECT_TRUE(search->getSearchText().isEmpty());
    // After clearing, the keyboard must be back in the field, so that a new search can be typed at
    // once.
    EXPECT_EQ(QApplication::focusWidget(), field) << "clearing by key left the field";
    // One Tab now leads from the field to "Last", where it led to the clear mark before: with the
    // field empty the mark is no stop.
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), last);
}

// Down in a search box goes to the list drawn under it, the one it searches (a popup's tags,
// the orders), on its current row or its first; with no list there Down stays in the field.
TEST_F(ControlKeysTest, DownInASearchBoxGoesToTheListItSearches)
{
    auto* search = new SearchFrame(&m_window);
    m_layout->addWidget(search);
    // Nothing in the test connects the list with the search frame. The frame has to find it by
    // itself in the window.
    auto* list = new QListWidget(&m_window);
    list->addItems({QStringLiteral("cust1"), QStringLiteral("cust2")});
    m_layout->addWidget(list);
    start();
    auto* field = search->findChild<LineEdit*>("InputLineEdit");
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, "cu");
    key(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), list) << "the keyboard went to " << focused().toStdString();
    // The list had no current row, so the first Down picks row 0 as it arrives. The second one
    // goes to the list, which has the focus by then, and moves on to row 1.
    EXPECT_EQ(list->currentRow(), 0);
    key(Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);

    // The list stays in the window and visible but has no rows, so there is nothing for Down to
    // land on.
    list->clear();
    field->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), field) << "Down left the field for an empty list";
}

// A label whose text begins with its link (a banner's "details"): Tab rests on the link
// and Shift+Tab leaves it for the stop before, either way, never staying on the link.
TEST_F(ControlKeysTest, ALinkAtTheLabelsStartIsOneStopEitherWay)
{
    auto* link = new Label(&m_window);
    link->setTextFormat(Qt::RichText);
    // The keyboard flag also makes QLabel take the focus by Tab; with the mouse flag alone it
    // would not be a stop.
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setText(QStringLiteral("<a href=\"https://help.example.test/rules\">Details</a> of the rules"));
    m_layout->addWidget(link);
    auto* last = new PushButton("Last", &m_window);
    m_layout->addWidget(last);
    start();

    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), link) << "the keyboard went to " << focused().toStdString();
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), last) << "the keyboard went to " << focused().toStdString();
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are sent. This one
    // enters the label from behind, and the next must leave it at the front.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), link) << "the keyboard went to " << focused().toStdString();
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), m_first) << "Shift+Tab stayed on " << focused().toStdString();
}

// Each button gets a different key, Space for "Sort" and Return for "Clear", and has its own spy,
// so a press that reached the wrong button would show in the counts.
TEST_F(ControlKeysTest, TheToolBarsButtonsAreTabStopsThatSpaceAndReturnPress)
{
    auto* sort = new ToolButton(&m_window);
    sort->setText("Sort");
    auto* clear = new ToolButton(&m_window);
    clear->setText("Clear");
    m_layout->addWidget(sort);
    m_layout->addWidget(clear);
    QSignalSpy sorted(sort, &ToolButton::clicked);
    QSignalSpy cleared(clear, &ToolButton::clicked);
    start();

    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), sort) << "the keyboard went to " << focused().toStdString();
    key(Qt::Key_Space);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), clear);
    key(Qt::Key_Return);
    EXPECT_EQ(sorted.count(), 1);
    EXPECT_EQ(cleared.count(), 1);
    // The focus mark has followed the keyboard to the second button and is not left on the first.
    EXPECT_EQ(FocusMark::markedControl(), clear);
}

TEST_F(ControlKeysTest, AComboBoxsListOpensOnTheCurrentRowAndTheArrowsAndReturnChooseARow)
{
    auto* combo = new ComboBoxWidget(&m_window);
    combo->setFixedSize(180, 30);
    for (const char* text : {"No proxy", "SOCKS5 proxy", "HTTP proxy"})
        combo->addItem(text);
    // Set before the spy is made, so that choosing the starting row is not counted as a change.
    combo->setCurrentIndex(0);
    m_layout->addWidget(combo);
    QSignalSpy changed(combo, &ComboBoxWidget::currentIndexChanged);
    start();

    key(Qt::Key_Tab);
    ASSERT_TRUE(combo->hasFocus()) << "the keyboard went to " << focused().toStdString();
    key(Qt::Key_Space);
    // The list is found as a child of the combo box, although it opens over the window. It may
    // appear a little after the key, hence the wait.
    auto* list = combo->findChild<ListPopupWidget*>();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return list->isVisible(); }));
    // One item per entry, in the order added, so an index here is also the combo box's index.
    const QList<ListComboItem*> rows = list->findChildren<ListComboItem*>();
    ASSERT_EQ(rows.size(), 3);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rows.at(0)->hasFocus(); }))
        << "the list opened with the keyboard on " << focused().toStdString();
    // One stop: Tab keeps to the row, the arrows walk.
    key(Qt::Key_Down);
    // Starting from row 0, two Downs lead to row 2 and the Up below goes back to row 1, the row
    // Return then takes.
    key(Qt::Key_Down);
    EXPECT_TRUE(rows.at(2)->hasFocus());
    key(Qt::Key_Up);
    EXPECT_TRUE(rows.at(1)->hasFocus());
    EXPECT_EQ(changed.count(), 0) << "walking chose a row";
    key(Qt::Key_Return);
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the index counted from 0, so 1 is "SOCKS5 proxy".
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(combo->getCurText(), "SOCKS5 proxy");
    EXPECT_FALSE(list->isVisible());

    // Opened again, on the row chosen; Space chooses too.
    combo->setFocus(Qt::OtherFocusReason);
    key(Qt::Key_Space);
    // The row pointers from the first opening are used again, so the test relies on the list
    // keeping its items while it is closed.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rows.at(1)->hasFocus(); }));
    key(Qt::Key_Down);
    key(Qt::Key_Space);
    // The second choice brings the total to 2; Down had moved from row 1 to row 2, "HTTP proxy".
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(combo->getCurText(), "HTTP proxy");
}

// The date is traced by the keys: from 5 March, Right goes one day on to the 6th and Down one week
// on to the 13th, which Return takes.
TEST_F(ControlKeysTest, ADateFieldOpensItsCalendarByKeyAndReturnOnADayTakesIt)
{
    auto* field = new DateTimeSelector(&m_window);
    field->setFixedSize(200, 32);
    // The date is made in the merchant's zone and converted back to it before the day is compared,
    // so the zone of the machine running the test cannot shift the result by a day.
    field->setDateTime(TextUtils::merchantDateTime(QDate(2026, 3, 5), QTime(14, 7)));
    m_layout->addWidget(field);
    QSignalSpy changed(field, &DateTimeSelector::sigDateTimeChanged);
    start();

    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), field) << "the keyboard went to " << focused().toStdString();
    key(Qt::Key_Space);
    QWidget* picker = field->findChild<QWidget*>("DateTimePicker");
    ASSERT_NE(picker, nullptr) << "Space opened no calendar";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return picker->isVisible(); }));
    auto* calendar = picker->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    // The keyboard to the days, as Tab brings it there.
    QWidget* days = calendar->findChild<QWidget*>("qt_calendar_calendarview");
    ASSERT_NE(days, nullptr);
    days->setFocus(Qt::TabFocusReason);
    // Sent straight to the day view instead of through key(), as the days are an inner widget of
    // Qt's calendar, found above by the object name Qt gives it.
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Down);
    // Closing may hide the picker or delete it. QPointer turns null on deletion, so the wait below
    // accepts both without touching a deleted widget.
    const QPointer<QWidget> open(picker);
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !open || !open->isVisible(); }))
        << "Return on a day left the calendar open";
    EXPECT_EQ(QApplication::focusWidget(), field) << "the keyboard did not come back to the field";
    // At least one report, not an exact number: whether walking over the days reports as well is
    // left open here.
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(TextUtils::toMerchantZone(field->dateTime()).date(), QDate(2026, 3, 13));

    // Alt+Down opens it as well.
    field->setFocus(Qt::OtherFocusReason);
    key(Qt::Key_Down, Qt::AltModifier);
    bool shown = false;
    // An earlier picker may still be a child of the field beside the new one, so all of that name
    // are looked at and one visible is enough.
    for (QWidget* again : field->findChildren<QWidget*>("DateTimePicker"))
        shown = shown || again->isVisible();
    EXPECT_TRUE(shown);
}

} // namespace

// One label can hold several stops. The second Tab moves to the next link inside the same label,
// so the focus widget stays the same and only Return, with the address it reports, shows that the
// link has changed.
TEST_F(ControlKeysTest, TabIntoALabelOfLinksIsOnItsFirstLinkAndReturnOpensItAsItsClickDoes)
{
    auto* links = new Label(&m_window);
    links->setTextFormat(Qt::RichText);
    links->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    links->setText("<a href='first:'>First</a> and <a href='second:'>second</a>");
    m_layout->addWidget(links);
    // A link whose address is not known yet (the help page before the home domain is): the
    // label is still a stop, not a door Tab passes through to the next widget.
    auto* bare = new Label(&m_window);
    bare->setTextFormat(Qt::RichText);
    bare->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    bare->setText("<a style='text-decoration: none' href = >How to fix it");
    m_layout->addWidget(bare);
    auto* last = new PushButton("Last", &m_window);
    m_layout->addWidget(last);
    // linkActivated hands over the href as it is written, so the short addresses "first:" and
    // "second:" are enough to tell the links apart.
    QSignalSpy opened(links, &QLabel::linkActivated);
    start();

    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), links) << "the keyboard went to " << focused().toStdString();
    key(Qt::Key_Return);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), "first:");
    // There is a second link to go to, so this Tab must be used up inside the label; the one after
    // it leaves.
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), links) << "Tab left before the second link";
    key(Qt::Key_Return);
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened.at(1).at(0).toString(), "second:");
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bare) << "the keyboard went to " << focused().toStdString();
    // The label with the unknown address is a single stop: one Tab enters it and the next goes on
    // to "Last".
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), last) << "the keyboard went to " << focused().toStdString();
}
