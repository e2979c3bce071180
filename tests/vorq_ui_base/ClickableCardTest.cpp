/*
 * Checks ClickableCard with pointer, keyboard and screen reader, then the FocusMark that rings the
 * control the keyboard is on, the CardGroup that makes many cards one Tab stop, and
 * Menu::openingPoint. Several cases turn on how the last input came: a key brings up the mark and
 * opens a menu under its control, while the pointer leaves no mark and opens the menu where it is.
 * Windows are made active before keys are sent, since keyboard focus needs an active window.
 * Density and skin are set outside any one window, so the mark's fixture puts them back.
 */
#include "ControlTestSupport.h"
#include "UiTestSupport.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/FocusMark.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/Menu.h"

#include <QAccessible>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vorq;

namespace {

// A window that holds the keyboard, for cases that press keys.
void showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == window; }));
}

// Sends the key to whichever widget has the focus at that moment, as a keyboard would, so
// successive calls follow the focus from control to control.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* to = QApplication::focusWidget();
    ASSERT_NE(to, nullptr);
    QTest::keyClick(to, key, modifiers);
}

// How many pixels of the window's place of `area` differ between two pictures of the window.
int differing(const QImage& a, const QImage& b, const QRect& area)
{
    // The area is in the window's logical pixels while a grabbed picture has device pixels, hence
    // the ratio: at 2, an area of 10 x 10 covers 400 pixels. The valid checks skip what lies
    // beyond the picture, as an enlarged area may reach over the window's edge.
    int count = 0;
    const qreal ratio = a.devicePixelRatio();
    const QRect pixels(area.topLeft() * ratio, area.size() * ratio);
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (a.valid(x, y) && b.valid(x, y) && a.pixel(x, y) != b.pixel(x, y))
                ++count;
        }
    }
    return count;
}

// The widget's rectangle in window coordinates, grown on each side: a widget of 120 x 40 at (12,
// 12) with around = 3 gives 126 x 46 at (9, 9).
QRect placeIn(QWidget* window, QWidget* widget, int around)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).adjusted(-around, -around, around, around);
}

} // namespace

TEST_F(UiTest, ACardTakesTabAndClicksOnItsReleaseSpaceAndReturnAsAButton)
{
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* card = new ClickableCard(&window);
    card->setFixedSize(80, 40);
    auto* after = new QPushButton("After", &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(card);
    layout->addWidget(after);
    QSignalSpy clicked(card, &QAbstractButton::clicked);
    showActive(&window);
    before->setFocus(Qt::OtherFocusReason);

    pressKey(Qt::Key_Tab);
    ASSERT_TRUE(card->hasFocus());
    // Press and release are sent apart here, because keyClick would hide which of the two makes
    // the click.
    QTest::keyPress(card, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 0) << "acted on the key's press";
    QTest::keyRelease(card, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 1);
    QTest::keyClick(card, Qt::Key_Return);
    QTest::keyClick(card, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicked.count(), 3);
    card->setReturnClicks(false);
    QTest::keyClick(card, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 3);

    QTest::mousePress(card, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 3) << "acted on the pointer's press";
    QTest::mouseRelease(card, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 4);
    // Dragged away before the release: no click.
    QTest::mousePress(card, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(card, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_EQ(clicked.count(), 4);

    pressKey(Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
}

TEST_F(UiTest, ACardTheDesignMakesActOnThePressKeepsThatForThePointerOnly)
{
    QWidget window;
    auto* card = new ClickableCard(&window);
    card->setCheckable(true);
    card->setReturnClicks(false);
    // With this set, a press of either tested button clicks and toggles at once, and its release
    // must not click again. So the left button checks the card and the right one unchecks it, one
    // click each, while Space still waits for its release.
    card->setActsOnPress(Qt::AllButtons);
    card->setFixedSize(40, 20);
    (new QHBoxLayout(&window))->addWidget(card);
    QSignalSpy clicked(card, &QAbstractButton::clicked);
    showActive(&window);

    QTest::mousePress(card, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(card->isChecked());
    QTest::mouseRelease(card, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1) << "the release clicked again";
    QTest::mouseClick(card, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_FALSE(card->isChecked());

    card->setFocus(Qt::TabFocusReason);
    QTest::keyPress(card, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 2);
    QTest::keyRelease(card, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 3);
    EXPECT_TRUE(card->isChecked());
    QTest::keyClick(card, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 3) << "Return is the dialog's where a card says so";
}

TEST_F(UiTest, AReaderHearsACardAsAButtonOrACheckBoxByItsName)
{
    QWidget window;
    auto* card = new ClickableCard(&window);
    card->setAccessibleName("Tallo line 2");
    auto* tile = new ClickableCard(&window);
    tile->setCheckable(true);
    tile->setAccessibleName("Head 3");
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(card);
    layout->addWidget(tile);
    window.show();

    // The interfaces belong to Qt's accessibility cache and are not deleted here. The role depends
    // on setCheckable: the plain card is a push button, the checkable one a check box.
    QAccessibleInterface* cardReader = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(cardReader, nullptr);
    EXPECT_EQ(cardReader->role(), QAccessible::PushButton);
    EXPECT_EQ(cardReader->text(QAccessible::Name), "Tallo line 2");
    EXPECT_TRUE(cardReader->state().focusable);
    QAccessibleInterface* tileReader = QAccessible::queryAccessibleInterface(tile);
    ASSERT_NE(tileReader, nullptr);
    EXPECT_EQ(tileReader->role(), QAccessible::CheckBox);
    EXPECT_EQ(tileReader->text(QAccessible::Name), "Head 3");
}

struct MarkCase
{
    int dpi;
    const char* skin;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in MarkCase's namespace.
// Failures then name the density and skin instead of dumping bytes.
void PrintTo(const MarkCase& mark, std::ostream* out)
{
    *out << mark.dpi << " DPI, " << mark.skin;
}

class FocusMarkTest : public UiTest, public ::testing::WithParamInterface<MarkCase>
{
protected:
    void SetUp() override { testsupport::useDpiAndSkin(GetParam().dpi, GetParam().skin); }
    void TearDown() override
    {
        // Runs before the base's TearDown, so that a case which follows does not inherit this
        // one's density or skin.
        testsupport::useDpiAndSkin(96, "geekblue");
        UiTest::TearDown();
    }
};

// A painted card, a button in the skin's accent and a borderless picture button: each
// shows the ring when Tab reaches it and none when the pointer focused it.
TEST_P(FocusMarkTest, TheControlTheKeyboardIsOnShowsTheMark)
{
    QWidget window;
    window.setObjectName("MarkWindow");
    // The skin is compared as text, since comparing two char pointers would compare addresses. The
    // #MarkWindow selector keeps the background to the window; a bare rule would reach its child
    // controls too.
    window.setStyleSheet(GetParam().skin == QString("black") ? "#MarkWindow { background: #1D2129; }"
                                                             : "#MarkWindow { background: #FFFFFF; }");
    window.setAttribute(Qt::WA_StyledBackground);
    auto* first = new QLineEdit(&window);
    auto* card = new ClickableCard(&window);
    card->setFixedSize(DpiTool::scaleDefault(QSize(120, 40)));
    auto* primary = new QPushButton("OK", &window);
    primary->setObjectName("PrimaryBtn");
    primary->setFixedSize(DpiTool::scaleDefault(QSize(80, 32)));
    auto* picture = new QPushButton(&window);
    picture->setStyleSheet("border: none; background: transparent;");
    picture->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    auto* layout = new QVBoxLayout(&window);
    const int margin = DpiTool::scaleDefault(12);
    layout->setContentsMargins(margin, margin, margin, margin);
    for (QWidget* widget : {static_cast<QWidget*>(first), static_cast<QWidget*>(card), static_cast<QWidget*>(primary),
                            static_cast<QWidget*>(picture)})
        layout->addWidget(widget);
    showActive(&window);
    first->setFocus(Qt::OtherFocusReason);
    // The picture to compare with is taken while the text field has the focus, as a text field
    // gets no mark.
    const QImage without = window.grab().toImage();

    for (QWidget* control : {static_cast<QWidget*>(card), static_cast<QWidget*>(primary),
                             static_cast<QWidget*>(picture)}) {
        SCOPED_TRACE(control->metaObject()->className() + std::string(" ") + control->objectName().toStdString());
        pressKey(Qt::Key_Tab);
        ASSERT_TRUE(control->hasFocus());
        EXPECT_EQ(FocusMark::markedControl(), control);
        const QImage with = window.grab().toImage();
        // The area is wider than the control, so that a ring drawn outside its edge counts. A ring
        // one pixel thick round a control of 120 x 40 has about 320 pixels, above the 2 * 120 =
        // 240 asked for, so a change along one side alone is not enough.
        const QRect area = placeIn(&window, control, DpiTool::scaleDefault(3));
        // A ring round the control: at least its width's worth of pixels.
        EXPECT_GT(differing(with, without, area), 2 * control->width()) << "no mark to see";
    }

    // The pointer's focus shows none, until a key moves it.
    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(card->hasFocus());
    // The card has the focus but got it from the pointer. Its surroundings must match the first
    // picture pixel for pixel, so the ring drawn there earlier has to be gone.
    EXPECT_EQ(FocusMark::markedControl(), nullptr);
    EXPECT_LE(differing(window.grab().toImage(), without, placeIn(&window, card, DpiTool::scaleDefault(3))), 0);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusMark::markedControl(), primary);
    // A text field shows its caret instead.
    first->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(FocusMark::markedControl(), nullptr);
}

// Not each skin is run at both densities: geekblue and black are, the others at one.
INSTANTIATE_TEST_SUITE_P(DensitiesAndSkins, FocusMarkTest,
                         ::testing::Values(MarkCase{96, "geekblue"}, MarkCase{144, "geekblue"}, MarkCase{96, "blue"},
                                           MarkCase{96, "orange"}, MarkCase{96, "green"}, MarkCase{96, "red"},
                                           MarkCase{144, "purple"}, MarkCase{96, "black"},
                                           MarkCase{144, "black"}),
                         [](const ::testing::TestParamInfo<MarkCase>& info) {
                             // Makes names such as 144_black. They have to be unique and hold only
                             // letters, digits and underscores, so a repeated pair of density and
                             // skin would clash.
                             return std::to_string(info.param.dpi) + "_" + info.param.skin;
                         });

TEST_F(UiTest, TheMarkFollowsItsControlWhenItsListScrolls)
{
    QWidget window;
    auto* area = new QScrollArea(&window);
    area->setFixedSize(200, 100);
    auto* contents = new QWidget;
    auto* rows = new QVBoxLayout(contents);
    QList<ClickableCard*> cards;
    // Declared after the window, so it is destroyed before the window and the cards in it.
    CardGroup group(&window);
    for (int i = 0; i < 8; ++i) {
        auto* card = new ClickableCard(contents);
        card->setFixedSize(150, 40);
        rows->addWidget(card);
        group.add(card);
        cards << card;
    }
    area->setWidget(contents);
    (new QVBoxLayout(&window))->addWidget(area);
    showActive(&window);
    // The key's focus reason matters: the mark checked below would not appear for focus given by
    // the pointer.
    group.focusCurrent(Qt::TabFocusReason);
    ASSERT_TRUE(cards.first()->hasFocus());

    // Seven steps down lead from the first card to the eighth. Eight cards of 40 pixels need at
    // least 320, and the area is 100 high, so it has to scroll.
    for (int i = 1; i < cards.size(); ++i)
        pressKey(Qt::Key_Down);
    ASSERT_TRUE(cards.last()->hasFocus());
    // The line the keyboard reached is on the screen, with the mark over it.
    const QRect shown(cards.last()->mapTo(area->viewport(), QPoint(0, 0)), cards.last()->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown)) << "the list did not scroll to the line";
    FocusMark* mark = window.findChild<FocusMark*>();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_TRUE(mark->geometry().intersects(placeIn(&window, cards.last(), 0)));
    // The mark must not spill over the list's frame. Its geometry is compared in window
    // coordinates, which holds as long as the mark is a direct child of the window.
    EXPECT_TRUE(placeIn(&window, area->viewport(), 0).contains(mark->geometry()));
}

TEST_F(UiTest, AGroupOfCardsIsOneTabStopWhoseArrowsWalkTheScreen)
{
    QWidget window;
    auto* before = new QPushButton("Before", &window);
    auto* grid = new QGridLayout;
    CardGroup group(&window);
    // Made out of the order they are laid out in: the arrows follow the screen.
    ClickableCard* cells[2][3];
    // Index / 3 is the row and index % 3 the column, so the first cell made, 4, lies in the middle
    // of the second row. Following the order of creation instead of the places on the screen would
    // fail the walk below.
    const int made[6] = {4, 1, 5, 0, 3, 2};
    for (int index : made) {
        auto* cell = new ClickableCard(&window);
        cell->setFixedSize(40, 40);
        cell->setCheckable(true);
        cell->setAccessibleName(QString::number(index));
        cells[index / 3][index % 3] = cell;
        grid->addWidget(cell, index / 3, index % 3);
        group.add(cell);
    }
    auto* after = new QPushButton("After", &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addLayout(grid);
    layout->addWidget(after);
    showActive(&window);
    before->setFocus(Qt::TabFocusReason);

    pressKey(Qt::Key_Tab);
    ASSERT_TRUE(cells[0][0]->hasFocus()) << "Tab did not enter the group at its first cell";
    const struct
    {
        Qt::Key key;
        int row;
        int column;
    } walk[] = {{Qt::Key_Right, 0, 1}, {Qt::Key_Down, 1, 1}, {Qt::Key_Right, 1, 2}, {Qt::Key_Up, 0, 2},
                {Qt::Key_Right, 1, 0}, {Qt::Key_Left, 0, 2}, {Qt::Key_Home, 0, 0}, {Qt::Key_End, 1, 2}};
    // The steps depend on each other, each starting where the last one ended. Right from the end
    // of the first row (0, 2) goes on to (1, 0), and Left from there goes back; Home and End reach
    // the first and last cell.
    for (const auto& step : walk) {
        pressKey(step.key);
        EXPECT_TRUE(cells[step.row][step.column]->hasFocus())
            << "after " << QKeySequence(step.key).toString().toStdString() << " the keyboard is on "
            << QApplication::focusWidget()->accessibleName().toStdString();
    }
    EXPECT_FALSE(cells[1][2]->isChecked()) << "walking chose a cell";
    pressKey(Qt::Key_Space);
    EXPECT_TRUE(cells[1][2]->isChecked());

    pressKey(Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus()) << "Tab stopped at another cell of the group";
    // Qt treats Tab with Shift as a step back, like Backtab.
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(cells[1][2]->hasFocus()) << "Shift+Tab did not come back to the cell last on";
    // Hidden, the cell gives its Tab stop to a shown one.
    before->setFocus(Qt::TabFocusReason);
    cells[1][2]->hide();
    pressKey(Qt::Key_Tab);
    // The cast only supplies a pointer for contains to compare, so it is not used as a card should
    // the focus be elsewhere. Which shown cell takes over is left open.
    EXPECT_TRUE(QApplication::focusWidget() && group.cards().contains(static_cast<ClickableCard*>(QApplication::focusWidget())));
}

TEST_F(UiTest, AMenuOpenedByAKeyComesUpUnderItsControlAndByThePointerAtThePointer)
{
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    auto* button = new QPushButton("Menu", &window);
    button->setGeometry(250, 200, 80, 30);
    QPoint opened;
    // The point (5, 5) stands for the pointer's place. It lies far from the button, whose lower
    // left corner is at (350, 330) when the window gets the geometry asked for, so the two
    // outcomes cannot be confused.
    QObject::connect(button, &QPushButton::clicked, [&] { opened = Menu::openingPoint(QPoint(5, 5)); });
    showActive(&window);
    button->setFocus(Qt::TabFocusReason);

    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(opened, button->mapToGlobal(QPoint(0, button->height())));
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(opened, QPoint(5, 5));
    // A given control, by key.
    QTest::keyClick(button, Qt::Key_Space);
    // Asked after the key event is over, so the kind of the last input has to be remembered. The
    // control passed in takes the place of the focused button.
    EXPECT_EQ(Menu::openingPoint(QPoint(5, 5), &window), window.mapToGlobal(QPoint(0, window.height())));
}
