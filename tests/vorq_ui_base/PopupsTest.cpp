/*
 * Checks toasts, menus, the context menu of a line edit and a list popup by showing them and
 * reading sizes, texts, signals and lifetimes. A toast is fetched from the visible ones after the
 * call that shows it, and most tests delete it before the next, since the lookup expects exactly
 * one. Many size checks run at 96 and 144 dpi, where a length of 200 becomes 200 and 300. A
 * context menu blocks its caller, so a timer started beforehand reads it, picks an entry and
 * closes it.
 */
#include "UiTestSupport.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/ListPopupWidget.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include "common/TestSupport.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace vorq;

namespace {

QLabel* toastLabel(Toast* toast, const char* name)
{
    return toast->findChild<QLabel*>(name);
}

// Null for no toast and also for several, so one left over from an earlier step fails the caller's
// assertion instead of being measured in place of the new one.
Toast* onlyToast()
{
    const QList<Toast*> toasts = visibleToasts();
    return toasts.size() == 1 ? toasts.first() : nullptr;
}

using ToastTest = UiTest;

TEST_F(ToastTest, AnEmptyTextShowsNothing)
{
    // Both overloads are tried, as each could let an empty text through on its own.
    Toast::show(Toast::Success, QString(), nullptr, false, 2000);
    Toast::show(Toast::Success, QString(), QPoint(10, 10), 2000);
    EXPECT_TRUE(visibleToasts().isEmpty());
}

TEST_F(ToastTest, TheTextColumnIsAsWideAsTheTextUpTo700)
{
    for (int dpi : {96, 144}) {
        // Set before the font and the toast are made, because the expected widths below are scaled
        // by the dpi in force when they are computed.
        testsupport::useDpiAndSkin(dpi, "geekblue");
        const QFont font = UiUtils::getDefaultFont(12, 50);
        Toast::show(Toast::Success, "Saved", nullptr, false, 2000);
        Toast* narrow = onlyToast();
        ASSERT_NE(narrow, nullptr);
        // The column is the bare text width plus a margin of 10, which is 15 pixels at 144 dpi.
        EXPECT_EQ(toastLabel(narrow, "ToastText")->width(),
                  UiUtils::getTextWidth("Saved", font) + DpiTool::scaleDefault(10));
        delete narrow;

        // 24 characters repeated 12 times make 288, far wider than the limit, so the text has to
        // wrap. At 144 dpi the limits of 700 and 800 become 1050 and 1200.
        const QString longText = QString("a sentence that goes on ").repeated(12);
        Toast::show(Toast::Error, longText, nullptr, false, 2000);
        Toast* wide = onlyToast();
        ASSERT_NE(wide, nullptr);
        QLabel* text = toastLabel(wide, "ToastText");
        EXPECT_EQ(text->width(), DpiTool::scaleDefault(700));
        EXPECT_GT(text->height(), 2 * QFontMetrics(font).height());
        EXPECT_LE(wide->width(), DpiTool::scaleDefault(800));
        delete wide;
    }
}

TEST_F(ToastTest, AServersMarkupShowsAsItsCharactersAndALongTextEndsWithAnEllipsis)
{
    // A server's error naming a local picture: the characters, never the picture.
    QTemporaryDir dir;
    QImage red(60, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = dir.filePath("local.png");
    // The picture must really be there: a missing file would paint no red even if the markup were
    // obeyed, and the check below would pass for nothing.
    ASSERT_TRUE(red.save(picture));
    const QString markup = "<img src=\"" + picture + "\"> <b>failed</b>";
    Toast::show(Toast::Error, markup, nullptr, false, 2000);
    Toast* toast = onlyToast();
    ASSERT_NE(toast, nullptr);
    QLabel* text = toastLabel(toast, "ToastText");
    EXPECT_EQ(text->text(), markup);
    EXPECT_EQ(colourCount(toast->grab().toImage(), Qt::red), 0);
    delete toast;

    // A page of text stays a few lines high and says that it goes on.
    const QFont font = UiUtils::getDefaultFont(12, 50);
    // 31 characters repeated 200 times make 6200, many more than the permitted lines can hold.
    Toast::show(Toast::Error, QString("the server said something long ").repeated(200), nullptr, false, 2000);
    Toast* page = onlyToast();
    ASSERT_NE(page, nullptr);
    QLabel* cut = toastLabel(page, "ToastText");
    // The shortening is done in the label's own text, so it can be read back here; the character
    // is the single ellipsis, not three dots.
    EXPECT_TRUE(cut->text().endsWith(QChar(0x2026))) << cut->text().right(40).toStdString();
    EXPECT_LE(cut->height(), 6 * QFontMetrics(font).lineSpacing());
    EXPECT_LE(page->height(), 8 * QFontMetrics(font).lineSpacing());
    delete page;
}

TEST_F(ToastTest, TheLevelChoosesTheIcon)
{
    // Levels outside the known range, above or below, fall back to the error icon.
    const std::pair<int, const char*> cases[] = {{0, "toast_success_big"}, {1, "toast_warn_big"},
                                                 {2, "toast_error_big"},   {7, "toast_error_big"},
                                                 {-1, "toast_error_big"}};
    for (const auto& [level, icon] : cases) {
        Toast::show(level, "text", nullptr, false, 2000);
        Toast* toast = onlyToast();
        ASSERT_NE(toast, nullptr);
        QLabel* iconLabel = nullptr;
        // The icon is found by exclusion: it is the label that does not carry the name of the text
        // label.
        for (QLabel* label : toast->findChildren<QLabel*>())
            if (label->objectName() != "ToastText")
                iconLabel = label;
        ASSERT_NE(iconLabel, nullptr);
        // Compared as images because pixmaps have no comparison of their contents.
        EXPECT_EQ(iconLabel->pixmap(Qt::ReturnByValue).toImage(),
                  QPixmap(QString(":/svg/toast/%1.svg").arg(icon)).toImage())
            << level;
        EXPECT_EQ(iconLabel->size(), QSize(18, 18));
        delete toast;
    }
}

TEST_F(ToastTest, ItAppearsFiftyAboveTheCursorOrTheGivenPoint)
{
    for (int dpi : {96, 144}) {
        testsupport::useDpiAndSkin(dpi, "geekblue");
        const int offset = DpiTool::scaleDefault(50);
        QCursor::setPos(300, 400);
        Toast::show(Toast::Warning, "copied", nullptr, true, 2000);
        Toast* atCursor = onlyToast();
        ASSERT_NE(atCursor, nullptr);
        // Beside the cursor only the height is offset: (300, 350) at 96 dpi and (300, 325) at 144.
        EXPECT_EQ(atCursor->pos(), QPoint(300, 400 - offset)) << dpi;
        delete atCursor;

        Toast::show(Toast::Warning, "sent", QPoint(500, 500), 2000);
        Toast* atPoint = onlyToast();
        ASSERT_NE(atPoint, nullptr);
        // A given point is offset on both axes: (450, 450) at 96 dpi and (425, 425) at 144.
        EXPECT_EQ(atPoint->pos(), QPoint(500 - offset, 500 - offset)) << dpi;
        EXPECT_EQ(atPoint->parentWidget(), nullptr);
        delete atPoint;
    }
}

TEST_F(ToastTest, WithoutTheCursorItIsCentredOverItsParentsWindow)
{
    QWidget window;
    window.setGeometry(200, 150, 800, 600);
    auto* inner = new QWidget(&window);
    inner->setGeometry(10, 10, 100, 50);
    window.show();
    // The parent passed is a small widget in the corner. Its own centre is near (260, 185), the
    // window's near (600, 450), so centring over the wrong one is far outside the tolerance.
    Toast::show(Toast::Success, "saved", inner, false, 5000);
    Toast* toast = onlyToast();
    ASSERT_NE(toast, nullptr);
    const QPoint offCentre = toast->geometry().center() - window.geometry().center();
    // The horizontal and vertical errors are added; a tolerance of 2 leaves a pixel on each axis
    // for halving odd sizes.
    EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << "," << offCentre.y();
    delete toast;
}

// Whether a window takes the focus is the window system's business: the offscreen
// platform activates every window it shows, so this runs under a real X server.
class RealWindowsTest : public UiTest
{
protected:
    // The skip returns before the base set-up, and the test body does not run either.
    void SetUp() override
    {
        if (QGuiApplication::platformName() == "offscreen")
            GTEST_SKIP() << "needs a window system (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        UiTest::SetUp();
    }
};

TEST_F(RealWindowsTest, AToastNeverTakesTheFocus)
{
    QWidget window;
    auto* edit = new LineEdit(&window);
    window.show();
    window.activateWindow();
    edit->setFocus();
    // A real window system grants the focus later, through events. Without this wait the checks
    // below could fail although the toast took nothing.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return edit->hasFocus(); }));
    Toast::show(Toast::Success, "Saved", &window, false, 2000);
    Toast* toast = onlyToast();
    ASSERT_NE(toast, nullptr);
    // Long enough for a late activation to arrive, yet well below the toast's 2000 ms, so it is
    // still visible when checked.
    testsupport::pumpFor(100);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_TRUE(edit->hasFocus());
    // Asked to take it, as a window manager may, it still does not.
    toast->activateWindow();
    testsupport::pumpFor(100);
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(ToastTest, ItClosesOnItsTimerOrItsButtonAndGoes)
{
    // The first toast runs out on its own while the second has seconds left, which keeps the two
    // ways of closing apart.
    Toast::show(Toast::Success, "first", nullptr, false, 40);
    Toast::show(Toast::Success, "second", nullptr, false, 5000);
    const QList<Toast*> toasts = visibleToasts();
    ASSERT_EQ(toasts.size(), 2);
    // The order of the visible toasts is not relied on; the text tells which is which.
    const bool inOrder = toastLabel(toasts.at(0), "ToastText")->text() == "first";
    // These pointers turn null when the toast is destroyed, so the wait below proves deletion and
    // not just hiding.
    QPointer<Toast> first = toasts.at(inOrder ? 0 : 1);
    QPointer<Toast> second = toasts.at(inOrder ? 1 : 0);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return first.isNull(); }));
    ASSERT_FALSE(second.isNull());

    second->findChild<PushButton*>("CloseBtn")->click();
    // The click hides the toast at once but only schedules its deletion, so it can still be asked
    // here.
    EXPECT_FALSE(second->isVisible());
    // Clicked from the test, not from an event: its deferred delete is run by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

TEST_F(ToastTest, ItGoesWithItsParent)
{
    auto* parent = new QWidget;
    parent->show();
    Toast::show(Toast::Success, "saved", parent, false, 5000);
    QPointer<Toast> toast = onlyToast();
    ASSERT_FALSE(toast.isNull());
    // The toast has nearly five seconds left, so its end can only come from the parent.
    delete parent;
    EXPECT_TRUE(toast.isNull());
}

using MenuTest = UiTest;

TEST_F(MenuTest, RowsAre32HighAtSize14And28Otherwise)
{
    for (int dpi : {96, 144}) {
        testsupport::useDpiAndSkin(dpi, "geekblue");
        // Pairs of font size and row height. Zero and negative sizes fall back to 14 and so get
        // the tall row; 12 and 16 both get 28, so a larger font does not mean a higher row. At 144
        // dpi the rows are 48 and 42.
        const std::pair<int, int> cases[] = {{14, 32}, {0, 32}, {-3, 32}, {12, 28}, {16, 28}};
        for (const auto& [size, row] : cases) {
            Menu menu(size);
            menu.setAction("Row", nullptr);
            const int height = DpiTool::scaleDefault(row);
            EXPECT_EQ(menu.styleSheet(), QString("QMenu::item{ height:%1px;}").arg(height)) << size;
            EXPECT_EQ(menu.font().pixelSize(), DpiTool::scaleDefault(size > 0 ? size : 14)) << size;
            // The style sheet takes effect when the menu is polished, so the row is measured only
            // after that.
            menu.ensurePolished();
            EXPECT_EQ(menu.actionGeometry(menu.actions().first()).height(), height) << dpi << " dpi, size " << size;
        }
    }
}

TEST_F(MenuTest, AFramelessShadowedMenuWithAnOptionalMinimumWidth)
{
    // With two numbers the first is the minimum width and the second the font size; a width of 0
    // sets no minimum.
    Menu wide(150, 14);
    EXPECT_EQ(wide.minimumWidth(), 150);
    Menu free(0, 12);
    EXPECT_EQ(free.minimumWidth(), 0);
    Menu titled("Edit", 14);
    EXPECT_EQ(titled.title(), "Edit");
    // The system's own shadow is switched off and a drop shadow effect stands in for it. The
    // translucent background lets the area around the panel show that effect.
    EXPECT_TRUE(wide.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(wide.windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(wide.testAttribute(Qt::WA_TranslucentBackground));
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(wide.graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->color(), QColor(0, 0, 0, 40));
}

TEST_F(MenuTest, ActionsCarryIconShortcutAndHandler)
{
    // Shared with the handlers, whose copies keep the list alive as long as the menu holds them.
    auto checked = std::make_shared<QList<bool>>();
    Menu menu(14);
    menu.setAction(":/images/menu/copy.png", 20, "Copy", [checked](bool on) { checked->append(on); },
                   QKeySequence::Copy);
    menu.setAction("/no/such/icon.png", "Forward", nullptr);
    menu.setAction("Plain", [checked](bool on) { checked->append(on); });
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_FALSE(actions[0]->icon().isNull());
    EXPECT_TRUE(actions[0]->icon().availableSizes().contains(QSize(20, 20)));
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_TRUE(actions[1]->icon().isNull());
    EXPECT_TRUE(actions[1]->shortcut().isEmpty());
    EXPECT_EQ(actions[2]->text(), "Plain");

    // An entry without a handler can be triggered and adds nothing to the list.
    actions[1]->trigger();
    actions[2]->trigger();
    // A plain action reports false. A checkable one flips first and then reports its new state, so
    // the list reads false from the third entry, then true from the first.
    actions[0]->setCheckable(true);
    actions[0]->trigger();
    EXPECT_EQ(*checked, QList<bool>({false, true}));
}

// The rows of the line edit's menu ("|" a separator), read while it runs; an entry may be
// chosen. Shared with the timer, which may outlive the test's wait.
struct MenuRun
{
    QStringList rows;
    QString choose;
};

// Call this before the menu opens, as opening it blocks the caller. The timer looks every 5 ms;
// the first tick that finds an open Menu collects its rows, triggers the wanted entry and closes
// it, which lets the blocked caller go on.
std::shared_ptr<MenuRun> readMenu(const QString& choose = QString())
{
    auto run = std::make_shared<MenuRun>();
    run->choose = choose;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [run, timer] {
        auto* menu = qobject_cast<Menu*>(QApplication::activePopupWidget());
        // Not open yet: the timer keeps running and looks again.
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            run->rows << (action->isSeparator() ? QString("|") : action->text());
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == run->choose)
                chosen = action;
        // Triggered after the walk over the actions, so a handler cannot disturb the loop.
        if (chosen)
            chosen->trigger();
        menu->close();
        // Deleted later, since this code runs inside the timer's own signal.
        timer->deleteLater();
    });
    timer->start(5);
    return run;
}

class LineEditTest : public UiTest
{
protected:
    // Sending the event returns only once the menu has closed, so the rows are complete when they
    // are read. The timer therefore has to be started first.
    QStringList menuOf(LineEdit& edit, const QString& choose = QString())
    {
        const auto run = readMenu(choose);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&edit, &event);
        return run->rows;
    }
};

TEST_F(LineEditTest, TheMenuOffersWhatTheFieldAllows)
{
    LineEdit edit;
    edit.setText("order 1234");
    edit.show();
    struct Case
    {
        bool readOnly;
        bool selection;
        QStringList rows;
    };
    // Paste and Clear need a writable field, Copy needs a selection, and Cut needs both. The
    // separator and "Select all" show in every case.
    const Case cases[] = {
        {true, false, {"|", "Select all"}},
        {true, true, {"Copy", "|", "Select all"}},
        {false, false, {"Paste", "|", "Select all", "Clear"}},
        {false, true, {"Paste", "Copy", "Cut", "|", "Select all", "Clear"}},
    };
    for (const Case& c : cases) {
        edit.setReadOnly(c.readOnly);
        if (c.selection)
            edit.setSelection(0, 5);
        else
            edit.deselect();
        EXPECT_EQ(menuOf(edit), c.rows) << c.readOnly << c.selection;
    }
}

TEST_F(LineEditTest, MenuEntriesActOnTheField)
{
    LineEdit edit;
    edit.setText("order 1234");
    edit.show();
    // The entry has acted by the time the call returns, so the field can be checked without
    // waiting.
    menuOf(edit, "Select all");
    EXPECT_EQ(edit.selectedText(), "order 1234");
    menuOf(edit, "Clear");
    EXPECT_TRUE(edit.text().isEmpty());
}

TEST_F(LineEditTest, FocusChangesAreToldAfterTheField)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new LineEdit;
    auto* edit = new LineEdit;
    layout->addWidget(other);
    layout->addWidget(edit);
    // Each signal is stored with the focus state of the field at that moment. Equal values in a
    // pair mean that the field had already changed when the signal came.
    auto told = std::make_shared<QList<std::pair<bool, bool>>>();
    QObject::connect(edit, &LineEdit::sigFocus, edit,
                     [told, edit](bool in) { told->append({in, edit->hasFocus()}); });
    window.show();
    QApplication::setActiveWindow(&window);
    // The other field takes the focus first, so the one under test gains it once and loses it
    // once. The window has to be active, or its fields would not get the focus.
    other->setFocus();
    edit->setFocus();
    other->setFocus();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return told->size() == 2; }));
    EXPECT_EQ(told->at(0), std::make_pair(true, true));
    EXPECT_EQ(told->at(1), std::make_pair(false, false));
}

class ListPopupTest : public UiTest
{
protected:
    static QStringList rows(int n)
    {
        QStringList texts;
        for (int i = 0; i < n; ++i)
            texts << QString("user%1").arg(i);
        return texts;
    }
};

TEST_F(ListPopupTest, AtMostFiveRowsShow)
{
    for (int dpi : {96, 144}) {
        testsupport::useDpiAndSkin(dpi, "geekblue");
        ListPopupWidget popup;
        EXPECT_EQ(popup.width(), DpiTool::scaleDefault(322));
        popup.addItems(rows(3));
        // Each row takes 32 and the frame 8: 3 * 32 + 8 = 104. The limit of five rows gives 168,
        // and an empty list leaves 8.
        EXPECT_EQ(popup.height(), DpiTool::scaleDefault(104)) << dpi;
        // An empty text adds no row and leaves the height alone.
        popup.addItem(QString());
        EXPECT_EQ(popup.getCurCount(), 3);
        EXPECT_EQ(popup.height(), DpiTool::scaleDefault(104)) << dpi;
        popup.addItems(rows(7));
        // Seven and not ten: a new list replaces the rows before it.
        EXPECT_EQ(popup.getCurCount(), 7);
        EXPECT_EQ(popup.height(), DpiTool::scaleDefault(168)) << dpi;
        auto* contents = popup.findChild<QWidget*>("ScrollAreaWidgetContents");
        ASSERT_NE(contents, nullptr);
        // The contents keep the height of all seven rows while the popup shows five, so the rest
        // can be scrolled to. The row is scaled before it is multiplied, which keeps rounding the
        // same for each row.
        EXPECT_EQ(contents->height(), 7 * DpiTool::scaleDefault(32));
        popup.addItems({});
        EXPECT_TRUE(popup.isEmpty());
        EXPECT_EQ(popup.height(), DpiTool::scaleDefault(8));
    }
}

TEST_F(ListPopupTest, ExtraRowsCountTowardsTheFive)
{
    ListPopupWidget popup;
    popup.addItems(rows(2));
    popup.addWidget(new QLabel("more"));
    popup.addItemLayout(new QVBoxLayout);
    popup.addWidget(nullptr);
    // Two texts, the label and the layout make four rows, 136 in all; the null widget counts for
    // nothing.
    EXPECT_EQ(popup.height(), 4 * 32 + 8);
    popup.addItems(rows(4));
    // Replacing the texts keeps the extra rows: four texts and two extras reach the limit. Four
    // texts alone would give 136.
    EXPECT_EQ(popup.height(), 168);
}

TEST_F(ListPopupTest, RowsByIndexAndText)
{
    ListPopupWidget popup;
    popup.addItems({"amy", "Bob", "amy", "bob"});
    EXPECT_EQ(popup.getIndexText(1), "Bob");
    // An index below zero or past the last row gives an empty text.
    EXPECT_EQ(popup.getIndexText(-1), "");
    EXPECT_EQ(popup.getIndexText(4), "");
    // Of equal texts the first index is given. The match is on the whole text and minds the case,
    // so "BOB" and "am" find nothing.
    EXPECT_EQ(popup.getTextIndex("amy"), 0);
    EXPECT_EQ(popup.getTextIndex("bob"), 3);
    EXPECT_EQ(popup.getTextIndex("BOB"), -1);
    EXPECT_EQ(popup.getTextIndex("am"), -1);
}

TEST_F(ListPopupTest, ALeftClickOnARowTellsItsText)
{
    ListPopupWidget popup;
    popup.addItems({"amy", "bob"});
    popup.show();
    QSignalSpy clicked(&popup, &ListPopupWidget::sigClickUsername);
    const QList<ListComboItem*> items = popup.findChildren<ListComboItem*>();
    ASSERT_EQ(items.size(), 2);
    // The order in which the children are found is not assumed; the row is picked by its text.
    ListComboItem* bob = items.at(0)->text() == "bob" ? items.at(0) : items.at(1);
    QTest::mouseClick(bob, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(bob, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), "bob");

    // Enter and leave are sent by hand, so the result does not depend on where the pointer happens
    // to be.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(bob, &enter);
    EXPECT_TRUE(bob->property("hovered").toBool());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bob, &leave);
    EXPECT_FALSE(bob->property("hovered").toBool());
}

TEST_F(ListPopupTest, EveryHideIsTold)
{
    ListPopupWidget popup;
    QSignalSpy hidden(&popup, &ListPopupWidget::sigSetState);
    // Two rounds show that the signal is not spent by the first hide, and the exact count of 2
    // that showing does not send it.
    for (int i = 0; i < 2; ++i) {
        popup.show();
        popup.hide();
    }
    EXPECT_EQ(hidden.count(), 2);
}

TEST_F(ListPopupTest, APopupReachingBelowTheScreenIsShortened)
{
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    ListPopupWidget popup;
    popup.addItems(rows(3));
    // The popup is 104 high and starts 64 above the lower edge of the screen, so 40 would hang
    // below it and is cut off.
    popup.move(0, screenHeight - 104 + 40);
    popup.updatePosition();
    EXPECT_EQ(popup.height(), 64);
    popup.move(0, 0);
    popup.updatePosition();
    // Moved back to the top it regains its full height, so the shortening must not overwrite the
    // height the rows ask for.
    EXPECT_EQ(popup.height(), 104);
}

TEST_F(ListPopupTest, CallerMadeRowsKeepTheirHeightAcrossADpiChange)
{
    ListPopupWidget popup;
    popup.addItems(rows(2));
    // These rows replace the two texts, and the null entry is skipped, which leaves three rows of
    // 48: 3 * 48 + 8 = 152.
    popup.addComboWidgets({new QLabel("a"), nullptr, new QLabel("b"), new QLabel("c")}, 48);
    EXPECT_TRUE(popup.isEmpty());
    // The old rows are gone at once, without waiting for a deferred deletion.
    EXPECT_EQ(popup.findChildren<ListComboItem*>().size(), 0);
    EXPECT_EQ(popup.height(), 3 * 48 + 8);
    popup.setWidgetWidth(200);
    testsupport::useDpiAndSkin(144, "geekblue");
    // Applies the new dpi to the popup that already exists. Its width goes from 200 to 300, its
    // rows from 48 to 72 and its frame from 8 to 12, so the height becomes 228, with the caller's
    // row height still in use and not the default 32.
    DpiAdapterManager::Instance()->forceAdaptDpi();
    EXPECT_EQ(popup.width(), 300);
    EXPECT_EQ(popup.height(), 3 * 72 + 12);
}

} // namespace
