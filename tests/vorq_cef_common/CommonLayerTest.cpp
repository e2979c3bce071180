#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_common/UrlFilterManager.h"
#include "vorq_cef_common/ZoomPercent.h"


#include <gtest/gtest.h>

#include <cmath>

namespace {

// Records the order filters are asked in and claims what it is told to.
class OrderFilter : public IUrlFilter
{
public:
    OrderFilter(int level, QList<int>* asked, bool claims = false)
        : m_asked(asked)
        , m_claims(claims)
    {
        SetPriorityLevel(level);
    }
    bool DoFilter(ICefWebView*, bool, const QString&, const QString&, const QString&, bool) override
    {
        m_asked->append(GetPriorityLevel());
        return m_claims;
    }

private:
    QList<int>* m_asked;
    bool m_claims;
};

double zoomed(std::tuple<bool, double> step)
{
    return std::get<0>(step) ? ZoomPercent::ZoomLevel2Percent(std::get<1>(step)) : -1.0;
}

double levelOf(double factor)
{
    return std::log(factor) / std::log(1.2);
}

} // namespace

TEST(CefCommonTest, TheProcessModelSwitchAndKinds)
{
    CefCommon* const common = CefCommon::Instance();
    CefSetting setting;
    for (const auto& [model, expected] :
         {std::pair{0, "process-per-tab"}, std::pair{1, "process-per-site"}, std::pair{2, "process-per-tab"}}) {
        setting.SetTypeSubProcess(CefSubProcessType(model));
        common->SetCefSetting(setting);
        EXPECT_EQ(common->GetProcessType(), expected) << model;
    }
    common->InitializeForOther(true);
    EXPECT_EQ(common->GetCefRenderType(), 3);
    common->InitializeForOther(false);
    EXPECT_EQ(common->GetCefRenderType(), 3);
    common->InitializeForRenderer();
    EXPECT_EQ(common->GetCefRenderType(), 1);
    common->SetCefSetting(CefSetting());
}

TEST(CefCommonTest, TheBrowserProcessGetsANewFilterManagerEachTime)
{
    CefCommon* const common = CefCommon::Instance();
    // The first set-up of the test program; nothing else here starts one.
    EXPECT_EQ(common->GetUrlFilterManager(), nullptr);
    common->InitializeForBrowser();
    IUrlFilterManager* const first = common->GetUrlFilterManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(common->GetCefRenderType(), 0);
    common->InitializeForBrowser();
    EXPECT_NE(common->GetUrlFilterManager(), nullptr);
}

TEST(CefCommonTest, TheExtensionSourcesDefineThePageAndPluginObjects)
{
    const QString page = CefCommon::Instance()->GetExtensionSdk();
    EXPECT_TRUE(page.startsWith("var ZorvanOnlineClientApp;if (!ZorvanOnlineClientApp){ZorvanOnlineClientApp = {};}"
                                "(function() {ZorvanOnlineClientApp.RequestDataByType = function(pin, appId, message, "
                                "param) {native function RequestDataByType(pin, appId, message, param);return "
                                "RequestDataByType(pin, appId, message, param);};})();"))
        << page.toStdString();
    EXPECT_TRUE(page.endsWith("(function() {ZorvanOnlineClientApp.tcpUnsubscribe = function(message) {native "
                              "function tcpUnsubscribe(message);return tcpUnsubscribe(message);};})();"));
    EXPECT_EQ(page.count("native function"), 6);
    EXPECT_FALSE(page.contains('\n'));

    EXPECT_EQ(CefCommon::Instance()->GetPluginExtensionSdk(),
              "var ZorvanOnlineClientPluginApp;if (!ZorvanOnlineClientPluginApp){ZorvanOnlineClientPluginApp = {};}"
              "(function() {ZorvanOnlineClientPluginApp.RequestDataByTypeEx = function(pluginid, message, param) "
              "{native function RequestDataByTypeEx(pluginid, message, param);return RequestDataByTypeEx(pluginid, "
              "message, param);};})();");
}

TEST(UrlFilterManagerTest, FiltersAreAskedLowestPriorityFirstOnlyWhileEnabled)
{
    UrlFilterManager manager;
    QList<int> asked;
    const auto claiming = QSharedPointer<IUrlFilter>(new OrderFilter(3, &asked, true));
    EXPECT_TRUE(manager.AddFilter(QSharedPointer<IUrlFilter>(new OrderFilter(5, &asked))));
    EXPECT_TRUE(manager.AddFilter(QSharedPointer<IUrlFilter>(new OrderFilter(1, &asked))));
    EXPECT_TRUE(manager.AddFilter(claiming));

    EXPECT_FALSE(manager.DoFilter(nullptr, false, {}, {}, "https://a.test/", false));
    EXPECT_TRUE(asked.isEmpty());

    manager.StartFilter();
    EXPECT_TRUE(manager.DoFilter(nullptr, false, {}, {}, "https://a.test/", false));
    EXPECT_EQ(asked, QList<int>({1, 3}));

    asked.clear();
    manager.RemoveFilter(claiming);
    manager.RemoveFilter(claiming);
    EXPECT_FALSE(manager.DoFilter(nullptr, false, {}, {}, "https://a.test/", false));
    EXPECT_EQ(asked, QList<int>({1, 5}));
    manager.StopFilter();
    EXPECT_FALSE(manager.DoFilter(nullptr, false, {}, {}, "https://a.test/", false));
}

TEST(UrlFilterManagerTest, AFilterMayChangeTheListDuringAPass)
{
    UrlFilterManager manager;
    QList<int> asked;
    class AddingFilter : public IUrlFilter
    {
    public:
        UrlFilterManager* manager = nullptr;
        QList<int>* asked = nullptr;
        bool DoFilter(ICefWebView*, bool, const QString&, const QString&, const QString&, bool) override
        {
            manager->AddFilter(QSharedPointer<IUrlFilter>(new OrderFilter(0, asked)));
            return false;
        }
    };
    auto adding = QSharedPointer<AddingFilter>::create();
    adding->manager = &manager;
    adding->asked = &asked;
    manager.AddFilter(adding);
    manager.StartFilter();
    EXPECT_FALSE(manager.DoFilter(nullptr, false, {}, {}, {}, false));
    EXPECT_FALSE(manager.DoFilter(nullptr, false, {}, {}, {}, false));
    EXPECT_EQ(asked, QList<int>({0}));
}

TEST(UrlFilterTest, PriorityIsClampedTo0Through255)
{
    IUrlFilter filter;
    for (const auto& [given, stored] : {std::pair{300, 255}, std::pair{-5, 0}, std::pair{17, 17}}) {
        filter.SetPriorityLevel(given);
        EXPECT_EQ(filter.GetPriorityLevel(), stored) << given;
    }
    EXPECT_FALSE(filter.DoFilter(nullptr, true, "a", "b", "c", true));
}

TEST(MouseGestureTest, TheBlackListMatchesTheHostExactly)
{
    CefSetting setting;
    setting.SetMouseGestureBlackList({"shop.example.test"});
    CefCommon::Instance()->SetCefSetting(setting);
    MouseGestureManager* const gestures = MouseGestureManager::Instance();

    EXPECT_FALSE(gestures->IsEnableGesture(true, "shop.example.test/orders?id=1"));
    EXPECT_FALSE(gestures->IsEnableGesture(true, "https://shop.example.test/"));
    EXPECT_TRUE(gestures->IsEnableGesture(true, "https://SHOP.example.test.cn/"));
    EXPECT_TRUE(gestures->IsEnableGesture(true, "other.example.test/orders"));
    EXPECT_FALSE(gestures->IsEnableGesture(false, "other.example.test/orders"));

    CefCommon::Instance()->SetCefSetting(CefSetting());
    EXPECT_TRUE(gestures->IsEnableGesture(true, "shop.example.test/orders"));
    EXPECT_EQ(gestures->GetUpdateGestureCode(false), "window.__Gesture.setEnable(0);");
    EXPECT_EQ(gestures->GetUpdateGestureCode(true), "window.__Gesture.setEnable(1);");
}

TEST(ZoomPercentTest, LevelsTurnIntoRoundedFactors)
{
    EXPECT_DOUBLE_EQ(ZoomPercent::ZoomLevel2Percent(0), 1.0);
    EXPECT_DOUBLE_EQ(ZoomPercent::ZoomLevel2Percent(1), 1.2);
    EXPECT_DOUBLE_EQ(ZoomPercent::ZoomLevel2Percent(-1), 0.83);
    EXPECT_TRUE(ZoomPercent::IsMaxPercent(5.0));
    EXPECT_FALSE(ZoomPercent::IsMaxPercent(4.0));
    EXPECT_TRUE(ZoomPercent::IsMinPercent(0.25));
    EXPECT_FALSE(ZoomPercent::IsMinPercent(0.33));
}

TEST(ZoomPercentTest, InStepsDownTheTableAndOutStepsUp)
{
    struct Case
    {
        double from;
        double in;  // -1: no step
        double out;
    };
    const Case cases[] = {
        {1.0, 0.9, 1.1},   {0.25, -1, 0.33}, {5.0, 4.0, -1}, {0.33, 0.25, 0.5},
        // Off the table: to the nearer entry on the side of the step.
        {1.15, 1.1, 1.25}, {1.2, 1.1, 1.25}, {0.2, -1, 0.25}, {6.0, 5.0, -1},
    };
    for (const Case& c : cases) {
        const double level = levelOf(c.from);
        EXPECT_DOUBLE_EQ(zoomed(ZoomPercent::CalculateZoomInLevel(level)), c.in) << c.from;
        EXPECT_DOUBLE_EQ(zoomed(ZoomPercent::CalculateZoomOutLevel(level)), c.out) << c.from;
    }
}
