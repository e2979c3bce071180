#include "ControlTestSupport.h"
#include "TabTestSupport.h"
#include "vorq_ui_base/BrowserMain.h"
#include "vorq_ui_base/TabContainer.h"
#include "vorq_ui_base/TabMask.h"

#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QUuid>

#include <memory>

using namespace vorq;

namespace {

using tabs::WidgetContainer;
using tabs::record;

// A browser window that only knows its current container.
class OneContainerBrowser : public NullBrowserMain
{
public:
    TabContainer* container = nullptr;
    TabContainer* GetCurrentContainer() override { return container; }
};

// A page with its container, shown at 600 x 400.
struct Page
{
    Page()
        : widget(new QWidget)
        , container(widget.get())
    {
        widget->resize(600, 400);
        widget->show();
    }
    std::unique_ptr<QWidget> widget;
    WidgetContainer container;

    TabMask* mask() const { return widget->findChild<TabMask*>(); }
};

} // namespace

TEST(TabDataTest, ANewRecordHasABracedIdAndNoUrlUntilItsTypeHasOne)
{
    TabData tab;
    EXPECT_EQ(tab.GetId().size(), 38);
    EXPECT_FALSE(QUuid(tab.GetId()).isNull());
    EXPECT_EQ(tab.GetId(), tab.GetId().toLower());
    EXPECT_EQ(tab.GetTabType(), TabData::TabTypeNone);
    EXPECT_EQ(tab.GetVarExtend(), QVariant(0));
    EXPECT_NE(TabData().GetId(), tab.GetId());

    tab.SetUrl("https://shop.example.test/");
    EXPECT_EQ(tab.GetUrl(), "");
    EXPECT_EQ(tab.GetVarExtend(), QVariant(0));
    for (const TabData::TabType type : {TabData::TabTypeHomePage, TabData::TabTypeWeb, TabData::TabTypeWebPopup,
                                        TabData::TabTypePlugin}) {
        tab.SetTabType(type);
        tab.SetUrl(QString("https://%1.test/").arg(int(type)));
        EXPECT_EQ(tab.GetUrl(), QString("https://%1.test/").arg(int(type)));
    }
    tab.SetTabType(TabData::TabTypeNewTab);
    EXPECT_EQ(tab.GetUrl(), "");
}

TEST(TabDataTest, SameTabByIdOrByTypeAndData)
{
    const TabDataPtr a = record("page-1");
    const TabDataPtr b = record("page-1");
    EXPECT_TRUE(a->IsEqual(*b));
    EXPECT_TRUE(*a == *b);

    TabData copy(*a);
    copy.SetData("changed");
    EXPECT_TRUE(copy.IsEqual(*a)); // the same id
    EXPECT_TRUE(copy.IsEqual(a->GetId()));
    EXPECT_FALSE(copy.IsEqual(TabDataPtr()));

    const TabDataPtr popup = record("page-1");
    popup->SetTabType(TabData::TabTypeWebPopup);
    EXPECT_FALSE(popup->IsEqual(*a));
    EXPECT_TRUE(*a < *popup);
    EXPECT_TRUE(*record("a") < *record("b"));
}

TEST(TabDataTest, CopiesLeaveOutTheIconAndThePluginId)
{
    const TabDataPtr plugin = record("p");
    plugin->SetTabType(TabData::TabTypePlugin);
    plugin->SetPluginId("plugin-7");
    plugin->SetIconUrl("icon.png");
    plugin->SetTitle("Orders");
    EXPECT_EQ(plugin->GetPluginCode(), "plugin-7");

    const TabData copy(*plugin);
    EXPECT_EQ(copy.GetTitle(), "Orders");
    EXPECT_EQ(copy.GetId(), plugin->GetId());
    EXPECT_EQ(copy.GetIconUrl(), "");
    EXPECT_EQ(copy.GetPluginId(), "");

    TabData target;
    target.SetPluginId("kept");
    target = *plugin;
    EXPECT_EQ(target.GetPluginId(), "kept");
    EXPECT_EQ(target.GetTitle(), "Orders");

    plugin->SetTabType(TabData::TabTypeWebPopup);
    EXPECT_EQ(plugin->GetPluginCode(), "");
    EXPECT_EQ(plugin->GetPluginId(), "plugin-7");
}

TEST(TabContainerTest, SettingARecordKeepsTheHeldObjectAndANullOneEmpties)
{
    QWidget widget;
    WidgetContainer container(&widget);
    const TabDataPtr held = record("first");
    held->SetPluginId("plugin-1");
    container.SetTabData(held);
    const TabDataPtr incoming = record("second");
    incoming->SetTitle("Second");
    incoming->SetPluginId("plugin-2");

    container.SetTabData(incoming);
    EXPECT_EQ(container.GetTabData(), held);
    EXPECT_EQ(held->GetData(), "second");
    EXPECT_EQ(container.GetTitle(), "Second");
    EXPECT_EQ(held->GetPluginId(), "plugin-1");

    container.SetTabData(TabDataPtr());
    EXPECT_EQ(container.GetTabData(), nullptr);
    EXPECT_EQ(container.GetTitle(), "");
    EXPECT_TRUE(container.IsCloseable());
}

TEST(BrowserMainTest, WithoutAWindowTheNullObjectAnswers)
{
    IBrowserMain* const browser = IBrowserMain::GetBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetCurrentContainer(), nullptr);
    EXPECT_EQ(browser->GetTabCount(), -1);
    EXPECT_EQ(browser->GetTabBarRect(), QRect(0, 0, 30, 10));
    EXPECT_FALSE(browser->CloseTab(record("x")));

    OneContainerBrowser window;
    IBrowserMain::SetBrowser(&window);
    EXPECT_EQ(IBrowserMain::GetBrowser(), &window);
    IBrowserMain::SetBrowser(nullptr);
    EXPECT_EQ(IBrowserMain::GetBrowser(), browser);
}

class TabMaskTest : public UiTest
{
};

TEST_F(TabMaskTest, TheHostedWidgetIsPlacedByItsAlignment)
{
    struct Case
    {
        Qt::Alignment alignment;
        QPoint place;
    };
    const Case cases[] = {
        {Qt::AlignCenter, {200, 150}},
        {Qt::AlignRight | Qt::AlignBottom, {400, 300}},
        {Qt::Alignment(), {0, 0}},
        {Qt::AlignRight | Qt::AlignVCenter, {400, 150}},
    };
    for (const Case& c : cases) {
        Page page;
        auto* const panel = new QWidget;
        panel->resize(200, 100);
        page.container.ShowTabMask(panel, false, true, c.alignment);
        ASSERT_NE(page.mask(), nullptr);
        EXPECT_EQ(page.mask()->geometry(), QRect(0, 0, 600, 400));
        EXPECT_EQ(panel->parentWidget(), page.mask());
        EXPECT_EQ(panel->pos(), c.place) << int(c.alignment);
        EXPECT_TRUE(panel->isVisible());
    }
}

TEST_F(TabMaskTest, TheOverlayFollowsThePageAndIsMadeOnce)
{
    Page page;
    auto* const first = new QWidget;
    first->resize(200, 100);
    page.container.ShowTabMask(first, false, true);
    TabMask* const mask = page.mask();
    auto* const second = new QWidget;
    second->resize(100, 50);
    page.container.ShowTabMask(second, true, true, Qt::AlignRight | Qt::AlignBottom);
    EXPECT_EQ(page.widget->findChildren<TabMask*>().size(), 1);
    EXPECT_EQ(page.mask(), mask);

    page.widget->resize(800, 500);
    EXPECT_EQ(mask->geometry(), QRect(0, 0, 800, 500));
    EXPECT_EQ(second->pos(), QPoint(700, 450));
}

TEST_F(TabMaskTest, ALeftClickOutsideTheHostedWidgetClosesIt)
{
    Page page;
    auto* const panel = new QWidget;
    panel->resize(200, 100);
    page.container.ShowTabMask(panel, true, true);
    TabMask* const mask = page.mask();

    controls::click(mask, QPoint(10, 10), Qt::RightButton);
    EXPECT_TRUE(panel->isVisible());
    controls::click(panel, QPoint(5, 5)); // a plain widget lets the click through
    EXPECT_TRUE(panel->isVisible());
    controls::click(mask, QPoint(10, 10));
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(TabMaskTest, TheOverlaySwallowsThePagesInputAndGoesWithItsWidget)
{
    Page page;
    auto* const panel = new QWidget;
    panel->resize(200, 100);
    page.container.ShowTabMask(panel, false, true);
    TabMask* const mask = page.mask();

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(mask, &key);
    EXPECT_TRUE(key.isAccepted());

    delete panel;
    EXPECT_FALSE(mask->isVisible());
    auto* const next = new QWidget;
    next->resize(50, 50);
    page.container.ShowTabMask(next, false, true);
    EXPECT_TRUE(mask->isVisible());
    EXPECT_EQ(next->pos(), QPoint(275, 175));
}

TEST_F(TabMaskTest, AMaskDialogAnswersWithItsEnding)
{
    Page page;
    QWidget* const placeholder = new QWidget;
    page.container.ShowTabMask(placeholder, false, true);
    TabMask* const mask = page.mask();
    EXPECT_EQ(mask->ExecMaskDialog(nullptr), 0);

    for (const auto& [accept, expected] : {std::pair{true, 1}, std::pair{false, 0}}) {
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&dialog, accept = accept] {
            if (accept)
                dialog.accept();
            else
                dialog.reject();
        });
        EXPECT_EQ(mask->ExecMaskDialog(&dialog), expected);
    }

    QDialog dialog;
    QTimer::singleShot(0, mask, [mask] { delete mask; });
    EXPECT_EQ(page.mask()->ExecMaskDialog(&dialog), -1);
    dialog.accept(); // reaches nothing
}

TEST_F(TabMaskTest, CloseGuardsNestOnTheCurrentContainer)
{
    {
        TabCloseDisable nothingCurrent("ignored");
    }
    Page page;
    OneContainerBrowser window;
    window.container = &page.container;
    IBrowserMain::SetBrowser(&window);
    {
        TabCloseDisable outer("uploading");
        EXPECT_FALSE(page.container.IsCloseable());
        EXPECT_EQ(page.container.CloseDisableDesc(), "uploading");
        {
            TabCloseDisable inner("sending");
            EXPECT_EQ(page.container.CloseDisableDesc(), "sending");
        }
        EXPECT_FALSE(page.container.IsCloseable());
        EXPECT_EQ(page.container.CloseDisableDesc(), "uploading");
    }
    EXPECT_TRUE(page.container.IsCloseable());
    EXPECT_EQ(page.container.CloseDisableDesc(), "");

    // A guard that outlives the page's widget forgets the container.
    auto guard = std::make_unique<TabCloseDisable>("late");
    page.widget.reset();
    guard.reset();
    EXPECT_FALSE(page.container.IsCloseable());
    IBrowserMain::SetBrowser(nullptr);
}
