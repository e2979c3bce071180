/*
 * Drives a shown BrowserTabBar with mouse and key events and checks its tab geometry, choice of
 * current tab, dragging, menu, title cutting and Tab order. The fixture makes a fresh bar for each
 * case, and its helpers find a tab by the point where it is drawn, so a tab that is cut off cannot
 * be reached through them. Drags and menus are popups: after the press, events go to the
 * application's active popup and not to the strip. Closing is a request by signal, and the tab
 * stays until removeTab is called.
 */
#include "ControlTestSupport.h"
#include "TabTestSupport.h"
#include "vorq_ui_base/BrowserTabBar.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/Menu.h"

#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace vorq;

namespace {

using tabs::record;

class BrowserTabBarTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        bar = std::make_unique<BrowserTabBar>();
        // 1000 pixels for the tabs beside the margin and the new-tab button.
        bar->resize(1000 + 8 + 15, bar->height());
        bar->show();
    }

    void addTabs(int count)
    {
        // Titled by their index: t0, t1, ...
        for (int i = 0; i < count; ++i)
            bar->addTab(record(QString("t%1").arg(bar->count())), QString(), false, false);
    }

    // The tab button under the middle of the tab.
    QWidget* button(int index) const
    {
        // childAt gives the innermost child, which may be a label in the tab, so the walk climbs
        // to the tab button. It ends at null when no tab is drawn at the point.
        QWidget* child = bar->childAt(bar->tabRect(index).center());
        while (child && child->objectName() != "BrowserTabButton")
            child = child->parentWidget();
        return child;
    }

    // The title of the tab at the point of the strip; empty when no tab is there.
    QString titleAt(const QPoint& point) const
    {
        QWidget* child = bar->childAt(point);
        while (child && child->objectName() != "BrowserTabButton")
            child = child->parentWidget();
        // The tooltip serves as the title, which holds for plain titles such as t16. Markup comes
        // back as HTML, and an untitled tab gives an empty string just as a bare spot does.
        return child ? child->toolTip() : QString();
    }

    // findChild ignores visibility, so a hidden close button is returned too and a case can check
    // that it is hidden.
    QWidget* closeButton(int index) const
    {
        QWidget* const owner = button(index);
        return owner ? owner->findChild<QWidget*>("TabButtonCloseBtn") : nullptr;
    }

    // A left press on the tab; its release goes where the pointer is held, the drag proxy.
    void press(int index, const QPoint& at = QPoint(20, 20))
    {
        controls::sendMouse(button(index), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    }

    // Null when nothing is popped up. A context menu is a popup as well, so null also tells that
    // no menu opened.
    static QWidget* proxy() { return QApplication::activePopupWidget(); }

    static void proxyMouse(QEvent::Type type, const QPoint& global, Qt::MouseButton button)
    {
        QWidget* const holder = proxy();
        ASSERT_NE(holder, nullptr);
        QMouseEvent event(type, holder->mapFromGlobal(global), global, button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton),
                          Qt::NoModifier);
        QApplication::sendEvent(holder, &event);
    }

    // Presses the tab at its left edge + 20 and drags the pointer by dx, then lets go.
    void dragTab(int index, int dx)
    {
        const QPoint start = button(index)->mapToGlobal(QPoint(20, 20));
        press(index);
        // One move event covers the whole distance, without stops on the way: from index 3, dx =
        // -400 takes the tab past three neighbours at once.
        proxyMouse(QEvent::MouseMove, start + QPoint(dx, 0), Qt::NoButton);
        proxyMouse(QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::LeftButton);
    }

    QStringList titles() const { return bar->GetAllTabTitles(); }

    std::unique_ptr<BrowserTabBar> bar;
};

} // namespace

TEST_F(BrowserTabBarTest, TabsShrinkAsTheyMultiplyAndTheRestAreCutOff)
{
    // Neighbours share one pixel, so tabs 88 wide have a stride of 87. Ten of them take about 870
    // of the 1000 pixels and keep their full width.
    addTabs(10);
    EXPECT_EQ(bar->ButtonWidth(), 88);
    EXPECT_EQ(bar->tabRect(1), QRect(87, 1, 88, 40));

    // Twenty tabs would get 1000 / 20 = 50 pixels each, but the width stops at 63, a stride of 62.
    // The room holds 16 such strides (992), and the 8 pixels left over go one each to the first
    // eight tabs, which become 64 wide. Tab 16 therefore begins at 16 * 62 + 8 = 1000.
    addTabs(10);
    EXPECT_EQ(bar->ButtonWidth(), 63);
    EXPECT_EQ(bar->tabRect(0).width(), 64);
    EXPECT_EQ(bar->tabRect(7).width(), 64);
    EXPECT_EQ(bar->tabRect(8).width(), 63);
    EXPECT_EQ(bar->tabRect(16).x(), 1000);
    EXPECT_EQ(bar->tabRect(19).x(), 62 * 19 + 8);
    // The content area ends at 1008: the 17th tab shows 8 pixels, then the new-tab button.
    EXPECT_EQ(titleAt(QPoint(1004, 20)), "t16");
    ASSERT_NE(bar->childAt(QPoint(1010, 20)), nullptr);
    EXPECT_EQ(bar->childAt(QPoint(1010, 20))->objectName(), "TabBarNewTabButton");

    // Only 50 - 23 = 27 pixels are left for the tabs, less than one tab of 63. The width then goes
    // back to 88 instead of shrinking further.
    bar->resize(50, bar->height());
    EXPECT_EQ(bar->ButtonWidth(), 88);
}

TEST_F(BrowserTabBarTest, RemovingTheCurrentTabMakesItsRightNeighbourCurrent)
{
    addTabs(5);
    QSignalSpy changes(bar.get(), &BrowserTabBar::currentChanged);
    // Only the first of the three calls emits: repeating the index does nothing, nor does 5, one
    // past the last tab.
    bar->setCurrentIndex(2);
    bar->setCurrentIndex(2);
    bar->setCurrentIndex(5);
    ASSERT_EQ(changes.count(), 1);

    // The signal uses the numbering from before the removal: t3 is reported as 3, then slides to
    // index 2, which currentIndex gives afterwards. Once the tab is gone, index 3 means t4.
    bar->removeTab(2);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[1][0].toInt(), 3);
    EXPECT_EQ(bar->currentIndex(), 2);
    EXPECT_EQ(bar->GetCurrentTabData()->GetTitle(), "t3");

    bar->setCurrentIndex(3);
    bar->removeTab(3); // the last: its left neighbour
    EXPECT_EQ(changes.last()[0].toInt(), 2);
    EXPECT_EQ(bar->currentIndex(), 2);

    bar->removeTab(9);
    bar->removeTab(-1);
    EXPECT_EQ(bar->count(), 3);
    while (bar->count() > 1)
        bar->removeTab(0);
    changes.clear();
    bar->removeTab(0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toInt(), -1);
    EXPECT_EQ(bar->currentIndex(), -1);
}

TEST_F(BrowserTabBarTest, InsertingBeforeTheCurrentTabKeepsItCurrentSilently)
{
    addTabs(3);
    bar->setCurrentIndex(0);
    QSignalSpy changes(bar.get(), &BrowserTabBar::currentChanged);
    // Inserting at 0 pushes t0 from index 0 to 1, and currentIndex follows without a signal
    // because the same tab stays current. An index past the end is brought down to it: 99 becomes
    // 4 when four tabs are there.
    EXPECT_EQ(bar->insertTab(0, record("first"), QString(), false, false), 0);
    EXPECT_EQ(bar->insertTab(99, record("last"), QString(), false, false), 4);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(titles(), QStringList({"first", "t0", "t1", "t2", "last"}));
}

TEST_F(BrowserTabBarTest, LookupsTextsAndIcons)
{
    addTabs(3);
    const TabDataPtr second = bar->GetTabData(1);
    EXPECT_EQ(bar->GetIndexByTabData(record("t1")), 1); // same type and data
    EXPECT_EQ(bar->GetIndexByTabData(TabDataPtr()), -1);
    EXPECT_EQ(bar->GetIndexByTabId(second->GetId()), 1);
    EXPECT_EQ(bar->GetIndexByName("t2"), 2);
    EXPECT_EQ(bar->GetIndexByName("T2"), -1);
    EXPECT_EQ(bar->GetTabData(3), nullptr);

    bar->setTabText(1, "<b>Orders</b>");
    bar->setTabText(1, "");
    bar->setTabText(7, "ignored");
    EXPECT_EQ(second->GetTitle(), "<b>Orders</b>");
    // Qt renders a tooltip that looks like markup as rich text. Parsing it as HTML must give back
    // the tags as typed characters, so the title has to be escaped for the tooltip.
    QTextDocument shownTip;
    shownTip.setHtml(button(1)->toolTip());
    EXPECT_EQ(shownTip.toPlainText(), "<b>Orders</b>") << "the title as written";

    const int withIcon = bar->addTab(record("web"), "/icons/web.png", false, false);
    EXPECT_EQ(bar->CurrentIconUrl(), "");
    bar->setCurrentIndex(withIcon);
    EXPECT_EQ(bar->CurrentIconUrl(), "/icons/web.png");
    EXPECT_EQ(bar->CurrentIconLocalPath(), "/icons/web.png");
    bar->setTabIcon(withIcon, "https://cdn.test/icon.png");
    bar->setTabIcon(withIcon, "");
    EXPECT_EQ(bar->CurrentIconUrl(), "https://cdn.test/icon.png");
}

TEST_F(BrowserTabBarTest, AnUntitledTabIsANewTabAndAHomeTabHasNoCloseButton)
{
    // addTab writes the new-tab name into the caller's own record, which is why untitled shows it,
    // while the button's tooltip stays empty.
    const TabDataPtr untitled = record("");
    bar->addTab(untitled, QString(), false, false);
    bar->addTab(record("home", TabData::TabTypeHomePage), QString(), false, false);
    EXPECT_EQ(untitled->GetTitle(), TabData::GetNewTabName());
    EXPECT_EQ(button(0)->toolTip(), "");

    bar->setCurrentIndex(1);
    EXPECT_FALSE(closeButton(1)->isVisible());
    bar->setCurrentIndex(0);
    EXPECT_TRUE(closeButton(0)->isVisible());
    EXPECT_FALSE(closeButton(1)->isVisible());

    // Pressing the home tab makes it current and starts no drag.
    press(1);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(proxy(), nullptr);

    // A double click asks to close a home tab too, although that tab shows no close button.
    QSignalSpy closes(bar.get(), &BrowserTabBar::tabCloseRequested);
    controls::sendMouse(button(1), QEvent::MouseButtonDblClick, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(closes.count(), 1);
    EXPECT_EQ(closes[0][0].toInt(), 1);
}

TEST_F(BrowserTabBarTest, TheLoadingIndicatorShowsOnlyWhileLoading)
{
    addTabs(2);
    auto* const indicator = button(1)->findChild<LoadingLabelEx*>("TabButtonLoading");
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->isVisible());
    bar->LoadStart(1);
    EXPECT_TRUE(indicator->isVisible());
    bar->LoadFinished(1);
    EXPECT_FALSE(indicator->isVisible());
    bar->LoadStart(5);
}

TEST_F(BrowserTabBarTest, AfterACloseButtonTheWidthsHoldUntilThePointerHasLeft)
{
    controls::ShortTimings timings;
    // Twelve strides of 87 make 1044 and do not fit, so the stride is 1000 / 12 = 83 and the width
    // 84. Eleven make 957, which fits at the full 88.
    addTabs(12); // 84 wide; 11 tabs would be 88
    QObject::connect(bar.get(), &BrowserTabBar::tabCloseRequested, bar.get(), &BrowserTabBar::removeTab);
    bar->setCurrentIndex(3);
    const QRect third = bar->tabRect(3);
    EXPECT_EQ(bar->ButtonWidth(), 84);

    controls::click(closeButton(3), QPoint(5, 5));
    EXPECT_EQ(bar->count(), 11);
    EXPECT_EQ(titleAt(third.center()), "t4");
    // The next tab slid into the closed tab's place, its close button under the pointer.
    EXPECT_EQ(bar->ButtonWidth(), 84);
    EXPECT_EQ(bar->tabRect(3).x(), third.x());

    // The cursor is put below the strip first, so that its real position agrees with the Leave
    // event. The tabs do not widen on the event itself but some time later, hence the pumping.
    QCursor::setPos(bar->mapToGlobal(QPoint(bar->width() / 2, 200)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar.get(), &leave);
    EXPECT_EQ(bar->ButtonWidth(), 84);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return bar->ButtonWidth() == 88; }, 2000));
    EXPECT_EQ(bar->tabRect(3).x(), 3 * 87);
}

TEST_F(BrowserTabBarTest, ADraggedTabSwapsOnceItCoversTwoThirdsOfANeighbour)
{
    // Tab 2 begins at 174. Moved by -50, its left edge is at 124, which is 37 pixels into the
    // neighbour that begins at 87 and more than a third of 88 (about 29). Moved by -70, it is at
    // 104, only 17 pixels in, and the two swap.
    addTabs(5);
    // Tabs 88 wide, 87 apart. Over the right third of the left neighbour only: nothing.
    dragTab(2, -50);
    EXPECT_EQ(titles(), QStringList({"t0", "t1", "t2", "t3", "t4"}));
    EXPECT_EQ(bar->tabRect(2).x(), 174); // back in its place once let go
    // Its left edge within the first third of the neighbour: they swap.
    dragTab(2, -70);
    EXPECT_EQ(titles(), QStringList({"t0", "t2", "t1", "t3", "t4"}));
    EXPECT_EQ(bar->currentIndex(), 1);
    // Its right edge past two thirds of the right neighbour.
    dragTab(1, 60);
    // The right edge went from 87 + 88 = 175 to 235. The right neighbour begins at 174, and two
    // thirds of it end near 233.
    EXPECT_EQ(titles(), QStringList({"t0", "t1", "t2", "t3", "t4"}));
    EXPECT_EQ(bar->currentIndex(), 2);
    // The left end of the strip: first place.
    dragTab(3, -400);
    EXPECT_EQ(titles(), QStringList({"t3", "t0", "t1", "t2", "t4"}));
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_EQ(proxy(), nullptr);
}

TEST_F(BrowserTabBarTest, ThePressWithoutMovementDragsNothingAndTheProxyHasAParentWindow)
{
    addTabs(3);
    press(1);
    ASSERT_NE(proxy(), nullptr);
    ASSERT_NE(proxy()->windowHandle(), nullptr);
    // Some window systems, Wayland among them, need a popup to have a transient parent before they
    // will place it.
    EXPECT_EQ(proxy()->windowHandle()->transientParent(), bar->windowHandle());
    const QPoint at = button(1)->mapToGlobal(QPoint(20, 20));
    proxyMouse(QEvent::MouseMove, at, Qt::NoButton); // no movement yet
    proxyMouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
    EXPECT_EQ(proxy(), nullptr);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(bar->tabRect(1).x(), 87);
    EXPECT_TRUE(bar->findChild<QPushButton*>("TabBarNewTabButton")->isVisible());
}

TEST_F(BrowserTabBarTest, TheMenuEnablesWhatFitsTheTabAndReportsItsChoice)
{
    addTabs(1);
    controls::sendMouse(button(0), QEvent::MouseButtonPress, QPoint(20, 20), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(proxy(), nullptr); // no menu before InitMenu

    bar->InitMenu();
    QList<bool> enabled;
    // The right press returns only after the menu has closed, as enabled is read straight after
    // it. The timer is therefore queued before the press and fires while the menu is open, where
    // it notes the items' states, triggers one and closes the menu so that the press can return.
    auto inspectAndChoose = [&](int choice) {
        QTimer::singleShot(0, bar.get(), [&enabled, choice] {
            auto* const menu = qobject_cast<Menu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->objectName(), "BrowserTabBarMenu");
            enabled.clear();
            for (QAction* action : menu->actions())
                enabled.append(action->isEnabled());
            menu->actions()[choice]->trigger();
            menu->close();
        });
    };
    inspectAndChoose(0);
    QSignalSpy closes(bar.get(), &BrowserTabBar::tabCloseRequested);
    controls::sendMouse(button(0), QEvent::MouseButtonPress, QPoint(20, 20), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(enabled, QList<bool>({true, false, false, false}));
    ASSERT_EQ(closes.count(), 1);
    EXPECT_EQ(closes[0][0].toInt(), 0);

    // The first tab was only asked to close and is still there, so two more make index 2 the last
    // one.
    addTabs(2);
    inspectAndChoose(2);
    QSignalSpy others(bar.get(), &BrowserTabBar::SigCloseOtherTab);
    controls::sendMouse(button(2), QEvent::MouseButtonPress, QPoint(20, 20), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(enabled, QList<bool>({true, false, true, true}));
    ASSERT_EQ(others.count(), 1);
    EXPECT_EQ(others[0][0].toInt(), 2);
}

TEST_F(BrowserTabBarTest, TheRecoveryItemComesWithTheSubclassThatOffersIt)
{
    class RecoveringBar : public BrowserTabBar
    {
    public:
        // The bar asks these virtual methods itself. With both true, the menu has a separator and
        // the recovery item after its usual four.
        bool IsShowRecoveryItem() override { return true; }
        bool CheckRecoveryItem() override { return true; }
    };
    RecoveringBar recovering;
    recovering.resize(400, recovering.height());
    recovering.show();
    recovering.addTab(record("a"), QString(), false, false);
    recovering.InitMenu();
    QSignalSpy recovered(&recovering, &BrowserTabBar::SigRecoverRecentlyTab);
    QTimer::singleShot(0, &recovering, [] {
        auto* const menu = qobject_cast<Menu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 6);
        EXPECT_TRUE(menu->actions()[4]->isSeparator());
        menu->actions()[5]->trigger();
        menu->close();
    });
    // The fixture's button() searches bar and not this strip, so the tab button is taken as the
    // parent of the child drawn at the tab's middle.
    QWidget* const only = recovering.childAt(recovering.tabRect(0).center())->parentWidget();
    controls::sendMouse(only, QEvent::MouseButtonPress, QPoint(20, 20), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(recovered.count(), 1);
}

// A title is cut only when it does not fit the room its tab has now: the room grows when
// the loading indicator or the close button goes away.
TEST_F(BrowserTabBarTest, ATitleThatFitsIsShownWholeAndALongOneFillsItsRoom)
{
    // The width of a column beside the reception: the widest tabs still fit. Each page
    // names its tab while it loads in the current tab.
    bar->resize(334, bar->height());
    bar->addTab(record("home"), QString(), false, false);
    bar->addTab(record(""), QString(), false, false);
    // Tab 0 gets its title while it is current and loading, when its room is smallest. Making tab
    // 1 current then widens that room with no further setTabText, so the label has to cut its text
    // anew on its own.
    for (const int index : {0, 1}) {
        bar->setCurrentIndex(index);
        bar->LoadStart(index);
        bar->setTabText(index, index == 0 ? "127.0.0.1:40213/plugins/list" : "Plug-ins");
        bar->LoadFinished(index);
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(bar->ButtonWidth(), bar->MaxButtonWidth());

    auto* const whole = button(1)->findChild<QLabel*>("TabButtonText");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->text(), "Plug-ins");

    auto* const cut = button(0)->findChild<QLabel*>("TabButtonText");
    ASSERT_NE(cut, nullptr);
    // The expected text is cut to the label's present width, so a text still cut for an earlier,
    // narrower room fails here.
    EXPECT_EQ(cut->text(), cut->fontMetrics().elidedText(bar->GetTabData(0)->GetTitle(), Qt::ElideRight, cut->width()));
    // Without this, a label far too narrow would pass, as both sides above would agree on a few
    // letters.
    EXPECT_GT(cut->text().size(), 8) << cut->text().toStdString();

    // Made current, the tab's close button takes some of the room again.
    bar->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(cut->text(), cut->fontMetrics().elidedText(bar->GetTabData(0)->GetTitle(), Qt::ElideRight, cut->width()));
    EXPECT_EQ(whole->text(), "Plug-ins");
}

TEST_F(BrowserTabBarTest, ATabAddedAfterTheWindowShowsIsTabbedToWhereItIsDrawnBeforeTheNewTabButton)
{
    // A strip between two buttons of a window already shown, as a browser page's strip is
    // when its first tab comes with the page: Tab walks them in the order drawn.
    QWidget window;
    // Qt's Tab order follows creation by default, and the tabs are made after both buttons. Unless
    // the strip puts them into the chain at its own place, Tab would reach them after the last
    // button.
    auto* const before = new QPushButton("before", &window);
    auto* const strip = new BrowserTabBar(&window);
    auto* const after = new QPushButton("after", &window);
    auto* const layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(strip);
    layout->addWidget(after);
    window.resize(600, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window; }));
    strip->addTab(record("t0"), QString(), false, false);
    strip->addTab(record("t1"), QString(), false, false);
    QCoreApplication::processEvents();
    before->setFocus(Qt::OtherFocusReason);

    QStringList walked;
    // Three presses pass the strip although it holds two tabs, because its tabs together are one
    // Tab stop.
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* const at = QApplication::focusWidget();
        walked << (at == after ? QStringLiteral("after") : at ? at->objectName() : QStringLiteral("(none)"));
    }
    EXPECT_EQ(walked.join(' ').toStdString(), "BrowserTabButton TabBarNewTabButton after");
    // Back by Shift+Tab the same way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "BrowserTabButton");
}
