// Tool clicks and the tools panel without a core: where each kind of entry opens, the
// customer assistant's address and its free login, and what the panel lists.
#include "RecordingPage.h"
#include "RecordingWindow.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/Pictures.h"
#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "vorq_base/LogCapture.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_browser/VORQWebCefWidget.h"
#include "vorq_browser/WebViewDelegate.h"
#include "vorq_browser/browser/GalleryWidget.h"
#include "vorq_browser/browser/ToolsClickProcess.h"
#include "vorq_browser/browser/ToolsLayoutWidget.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_base/MainQueue.h"
#include "vorq_ui/OutsidePictures.h"
#include "vorq_ui_base/DpiTool.h"

#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <memory>

using namespace vorq;
using browsertest::RecordingWindow;

namespace {

// The address expected for the plug-in id "101" when no core is logged in;
// CustomerAssistantUrl(false) must return the same.
const QString assistantUrl = QStringLiteral("https://ca.zorvan.com/index.html#/newOrder");

// Both tool windows registered, and a processor named after one of them.
struct ToolsUnderTest
{
    // The name decides which window the processor treats as its own: the same click can open in
    // the tools window under one name and in the plug-in window under the other.
    explicit ToolsUnderTest(const QString& name)
        : catcher({QStringLiteral("http"), QStringLiteral("https")})
        , process(nullptr, name)
        , switches(&process, &ToolsClickProcess::sigToolsSwitchWidget)
    {
        VORQBrowser::Instance()->SetBrowserMap(QStringLiteral("tools_browser"), &tools);
        VORQBrowser::Instance()->SetBrowserMap(QStringLiteral("plugin_browser"), &plugins);
    }
    // The registry keeps plain pointers to the two member windows and outlives this object, so
    // both entries must go before the members do.
    ~ToolsUnderTest()
    {
        VORQBrowser::Instance()->SetBrowserMap(QStringLiteral("tools_browser"), nullptr);
        VORQBrowser::Instance()->SetBrowserMap(QStringLiteral("plugin_browser"), nullptr);
    }
    // Sends the entry through the processor's handler, the way a tile does, so the handler's link
    // to the processor is tested along with the choice of window.
    void click(int toolType, int openMode, int openWay, const QString& url, const QString& pluginId = QString())
    {
        GalleryPhotoData data;
        data.toolType = toolType;
        data.openMode = openMode;
        data.openWay = openWay;
        data.url = url;
        data.pluginId = pluginId;
        process.getToolsHandler()->ProcessToolsRequestFunc(&data);
    }

    // The order of the members matters. The catcher is in place before the processor exists, and
    // the spy comes after the processor whose signal it watches; destruction runs the other way
    // round.
    UrlCatcher catcher;
    RecordingWindow tools;
    RecordingWindow plugins;
    ToolsClickProcess process;
    QSignalSpy switches;
};

} // namespace

TEST(ToolClicks, EachKindOpensWhereItsModeAndWaySay)
{
    const QString page = QStringLiteral("https://tool.zorvan.com/p?a=1");
    enum Where
    {
        Nowhere,
        Outside,
        ToolsWindow,
        PluginWindow
    };
    // The type column is compared only in rows that open in a window; rows that go outside or
    // nowhere carry PluginPage as a filler.
    const struct
    {
        const char* window;
        int toolType, openMode, openWay;
        Where where;
        BrowserType type;
        bool switchesToReception;
    } cases[] = {
        // A plain click: links outside, plug-ins in the panel's window or, by way 3, the plug-in area.
        {"tools_browser", 0, -1, 1, Outside, PluginPage, false},
        {"tools_browser", 7, -1, 1, Nowhere, PluginPage, false},
        {"tools_browser", 9, -1, 1, ToolsWindow, ToolsPage, false},
        {"tools_browser", 9, -1, 3, PluginWindow, PluginPage, true},
        {"plugin_browser", 9, -1, 3, PluginWindow, PluginPage, false},
        {"plugin_browser", 9, -1, 1, PluginWindow, PluginPage, false},
        // A menu choice: the current window, the plug-in area, outside; any other mode outside.
        {"tools_browser", 0, 0, 1, ToolsWindow, ToolsPage, false},
        {"tools_browser", 0, 1, 1, PluginWindow, PluginPage, true},
        {"tools_browser", 0, 2, 1, Outside, PluginPage, false},
        {"tools_browser", 9, 1, 1, PluginWindow, PluginPage, true},
        {"tools_browser", 9, 5, 1, Outside, PluginPage, false},
        {"plugin_browser", 0, 0, 1, PluginWindow, PluginPage, false},
        {"plugin_browser", 9, 2, 1, Outside, PluginPage, false},
        // A kind the plug-in service resolves opens nothing without the service.
        {"tools_browser", 2, -1, 1, Nowhere, PluginPage, false},
        {"plugin_browser", 5, 0, 1, Nowhere, PluginPage, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << " kind " << c.toolType << " mode " << c.openMode << " way "
                                        << c.openWay);
        // Built anew for each row, so the lists and the spy start empty and the windows are
        // registered afresh.
        ToolsUnderTest under(QLatin1String(c.window));
        // Kind 0 is a link and goes without a plug-in id; the other kinds carry "p7", which must
        // reach the opened tab unchanged.
        under.click(c.toolType, c.openMode, c.openWay, page, c.toolType == 0 ? QString() : QStringLiteral("p7"));
        EXPECT_EQ(under.catcher.opened.size(), c.where == Outside ? 1 : 0);
        if (c.where == Outside && !under.catcher.opened.isEmpty()) {
            EXPECT_EQ(under.catcher.opened[0], QUrl(page));
        }
        // In rows that open no tab, expected is the plug-in window and must have no opens either,
        // so between them the checks cover both windows.
        RecordingWindow& expected = c.where == ToolsWindow ? under.tools : under.plugins;
        RecordingWindow& other = c.where == ToolsWindow ? under.plugins : under.tools;
        EXPECT_TRUE(other.opens.isEmpty());
        const bool inWindow = c.where == ToolsWindow || c.where == PluginWindow;
        // Stops the whole test on a wrong count, because opens[0] below would otherwise be read
        // from an empty list.
        ASSERT_EQ(expected.opens.size(), inWindow ? 1 : 0);
        if (inWindow) {
            const RecordingWindow::Open& open = expected.opens[0];
            EXPECT_EQ(open.url, page);
            EXPECT_EQ(open.pluginId, c.toolType == 0 ? QString() : QStringLiteral("p7"));
            EXPECT_EQ(open.type, c.type);
            EXPECT_EQ(open.index, -1);
            EXPECT_EQ(open.handler, under.process.getToolsHandler());
            EXPECT_TRUE(open.reopen);
        }
        // The switch to the reception happens only when a click in the tools window opens in the
        // plug-in area. Kind 9 by way 3 switches from "tools_browser" but not from
        // "plugin_browser", which is already there.
        EXPECT_EQ(under.switches.size(), c.switchesToReception ? 1 : 0);
        if (!under.switches.isEmpty()) {
            EXPECT_EQ(under.switches[0][0].toString(), QStringLiteral("Reception"));
        }
    }
}

TEST(ToolClicks, OnlyWebAddressesOpenInATabAndUnknownKindsAreLogged)
{
    // Must exist before the clicks, as it can only return what is logged during its life.
    LogCapture log(log4cplus::DEBUG_LOG_LEVEL);
    ToolsUnderTest under(QStringLiteral("plugin_browser"));
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", ""})
        under.click(9, 0, 1, QLatin1String(address), QStringLiteral("p7"));
    // Kind 9 above can open a tab, so there the address is what gets refused. Here the address is
    // a proper one and it is the kind, 4, that is unknown.
    under.click(4, -1, 1, QStringLiteral("https://a.zorvan.com/"), QStringLiteral("p8"));
    EXPECT_TRUE(under.plugins.opens.isEmpty());
    EXPECT_TRUE(under.catcher.opened.isEmpty());
    const std::string text = log.text();
    EXPECT_NE(text.find("unknown tools type"), std::string::npos);
    EXPECT_NE(text.find("plug-in p7 not opened"), std::string::npos);
    // The message about a refused open names the plug-in but must not repeat the address it was
    // given.
    EXPECT_EQ(text.find("passwd"), std::string::npos);
}

TEST(ToolClicks, DirectOpensAndTheSavedPluginsOpenTheCustomerAssistant)
{
    ToolsUnderTest under(QStringLiteral("plugin_browser"));
    // An empty id is answered with -1 before any window is asked.
    EXPECT_EQ(under.process.OpenPluginDirectly(QString(), 2, true), -1);
    EXPECT_EQ(under.process.OpenTALLOPluginDirectly(QString()), -1);
    EXPECT_TRUE(under.plugins.opens.isEmpty());

    // Without a plug-in list the saved ids are unknown: only the assistant opens.
    under.process.openSavedPlugin({"201", "101"});
    // Two ids went in and one tab came out: "201" is skipped quietly and does not stop "101" after
    // it.
    ASSERT_EQ(under.plugins.opens.size(), 1);
    EXPECT_EQ(under.plugins.opens[0].pluginId, QStringLiteral("101"));
    EXPECT_EQ(under.plugins.opens[0].url, assistantUrl);
    EXPECT_EQ(under.plugins.opens[0].index, -1);

    // A direct open answers 0 on success. It asks the window again although the assistant was
    // opened just before; the processor itself does not hold back a second open.
    EXPECT_EQ(under.process.OpenPluginDirectly(QStringLiteral("101"), 2, false), 0);
    ASSERT_EQ(under.plugins.opens.size(), 2);
    EXPECT_EQ(under.plugins.opens[1].url, assistantUrl);
    EXPECT_TRUE(under.tools.opens.isEmpty());
}

TEST(ToolClicks, RefreshesReloadTheTabOrRebuildIt)
{
    ToolsUnderTest under(QStringLiteral("plugin_browser"));
    QSignalSpy assistantRefreshes(&under.process, &ToolsClickProcess::SigRefeshGetCAABUrl);
    // This open teaches the processor the address for the id "link"; the refresh below passes only
    // the id and depends on it.
    under.click(9, 0, 1, QStringLiteral("https://link.zorvan.com/x"), QStringLiteral("link"));

    const auto refresh = [&](const QString& id, bool renew, int index) {
        under.process.getToolsHandler()->RefreshPluginUrl(id, renew, index);
    };
    refresh(QStringLiteral("101"), false, -1);
    refresh(QStringLiteral("link"), false, -1);
    refresh(QString(), true, 0);
    refresh(QStringLiteral("unopened"), false, -1);
    // Four refreshes leave two loads. The empty id is dropped even with renew set, and "unopened"
    // has no known address, while "101" needs no earlier open because its address is built in.
    const QList<QPair<QString, QString>> loads{{QStringLiteral("101"), assistantUrl},
                                               {QStringLiteral("link"), QStringLiteral("https://link.zorvan.com/x")}};
    EXPECT_EQ(under.plugins.pluginLoads, loads);
    // Only the assistant's reload raises this signal; the one for "link" does not.
    EXPECT_EQ(assistantRefreshes.size(), 1);

    // A renewal rebuilds the assistant's tab at its place in the plug-in area.
    refresh(QStringLiteral("101"), true, 3);
    // The first open is the "link" click from the start of the case, so the rebuilt assistant tab
    // is the second. It goes through OpenUrl with index 3 and not through LoadPluginUrl.
    ASSERT_EQ(under.plugins.opens.size(), 2);
    EXPECT_EQ(under.plugins.opens[1].url, assistantUrl);
    EXPECT_EQ(under.plugins.opens[1].index, 3);
    // The renewal does not raise the signal again; the count stays at the one from the plain
    // reload.
    EXPECT_EQ(assistantRefreshes.size(), 1);

    // Without the plug-in area nothing is refreshed.
    VORQBrowser::Instance()->SetBrowserMap(QStringLiteral("plugin_browser"), nullptr);
    refresh(QStringLiteral("link"), false, -1);
    EXPECT_EQ(under.plugins.pluginLoads.size(), 2);
}

TEST(ToolClicks, TheHandlerOutlivesItsProcessorAndAnswersNothing)
{
    RecordingWindow plugins;
    VORQBrowser::Instance()->SetBrowserMap(QStringLiteral("plugin_browser"), &plugins);
    auto* process = new ToolsClickProcess(nullptr, QStringLiteral("plugin_browser"));
    // A QPointer turns null when its object is deleted, so the assertion after the delete proves
    // that the handler is still alive.
    QPointer<ToolsRequestInfoHandler> handler = process->getToolsHandler();
    delete process;
    ASSERT_TRUE(handler);
    GalleryPhotoData data;
    // Kind 9 in mode 0 with a web address opens a tab while a processor lives, so an empty list
    // below can only come from the processor being gone.
    data.toolType = 9;
    data.openMode = 0;
    data.url = QStringLiteral("https://a.zorvan.com/");
    data.pluginId = QStringLiteral("p");
    handler->ProcessToolsRequestFunc(&data);
    handler->RefreshPluginUrl(QStringLiteral("101"), false, -1);
    EXPECT_TRUE(plugins.opens.isEmpty());
    EXPECT_TRUE(plugins.pluginLoads.isEmpty());
    VORQBrowser::Instance()->SetBrowserMap(QStringLiteral("plugin_browser"), nullptr);
}

TEST(ToolClicks, FreeLoginValuesArePercentEncoded)
{
    const QString host = QStringLiteral("https://plugin.zorvan.com/");
    // The page brings its own "?", "&" and "#". Left as they are inside pluginUrl, the "&" would
    // start a new item and the "#" would cut the query short.
    const QString page = QStringLiteral("https://ca.zorvan.com/index.html?x=1&y=2#/newOrder");
    const QString url = ToolsClickProcess::FreeLoginUrl(host, QStringLiteral("vi.ridiru"), QStringLiteral("店小二&a=1"),
                                                        QStringLiteral("aid#1+2"), QStringLiteral("3.1"), page);
    const QUrl parsed(url, QUrl::StrictMode);
    ASSERT_TRUE(parsed.isValid()) << url.toStdString();
    EXPECT_EQ(parsed.toString(QUrl::RemoveQuery), QStringLiteral("https://plugin.zorvan.com/plugin/freeLogin"));
    // A fragment here would mean that a "#" from the aid or the page got through without being
    // encoded as %23.
    EXPECT_TRUE(parsed.fragment().isNull());
    const QUrlQuery query(parsed);
    const QList<QPair<QString, QString>> items{{"appId", "vi.ridiru"},   {"pin", "店小二&a=1"},
                                               {"aid", "aid#1+2"},       {"clientVersion", "3.1"},
                                               {"pluginUrl", page}};
    for (const auto& item : items)
        EXPECT_EQ(query.queryItemValue(item.first, QUrl::FullyDecoded), item.second) << item.first.toStdString();
    // The count catches split values: with a bare "&" the pin would break in two and leave an
    // extra item named "a".
    EXPECT_EQ(query.queryItems().size(), items.size());

    // Without an aid or a pin there is no free login.
    EXPECT_TRUE(ToolsClickProcess::FreeLoginUrl(host, "a", "pin", "", "1", page).isEmpty());
    EXPECT_TRUE(ToolsClickProcess::FreeLoginUrl(host, "a", "", "aid", "1", page).isEmpty());
    // Nor without a logged-in core: the assistant's own address.
    EXPECT_EQ(ToolsClickProcess::CustomerAssistantUrl(false), assistantUrl);
}

TEST(ToolsPanel, CommonToolsInOrderAndTheReducedList)
{
    EXPECT_TRUE(ToolsLayoutWidget::IsReducedType(22));
    EXPECT_TRUE(ToolsLayoutWidget::IsReducedType(2));
    EXPECT_TRUE(ToolsLayoutWidget::IsReducedType(3));
    EXPECT_FALSE(ToolsLayoutWidget::IsReducedType(0));
    EXPECT_FALSE(ToolsLayoutWidget::IsReducedType(1));

    // The names as the program's language gives them.
    const auto named = [](std::initializer_list<const char*> sources) {
        // Translates under the context that tr() uses inside the widget, its qualified class name.
        // A source without a translation comes back as written, so the comparison works in either
        // language.
        QStringList names;
        for (const char* source : sources)
            names.append(QCoreApplication::translate("vorq::ToolsLayoutWidget", source));
        return names;
    };
    const QStringList all = named({"waiter manage", "shop manage", "help center", "support center", "Lumio",
                                   "study center", "rule center", "parvu station"});
    // The full list without its fourth and fifth entries; the others keep their order.
    const QStringList reduced =
        named({"waiter manage", "shop manage", "help center", "study center", "rule center", "parvu station"});
    for (bool isReduced : {false, true}) {
        // Both lists come from the same function, and the loop holds each tool in them to the same
        // rules, so a tool added later needs an existing icon and a valid https address.
        const QList<GalleryPhotoData> tools = ToolsLayoutWidget::CommonTools(isReduced, ShowInPluginPage);
        QStringList names;
        for (const GalleryPhotoData& tool : tools) {
            names.append(tool.name);
            EXPECT_TRUE(QFile::exists(tool.svgIcon)) << tool.svgIcon.toStdString();
            EXPECT_TRUE(tool.url.startsWith(QLatin1String("https://"))) << tool.url.toStdString();
            EXPECT_TRUE(QUrl(tool.url, QUrl::StrictMode).isValid()) << tool.url.toStdString();
            EXPECT_EQ(tool.toolType, 0);
            EXPECT_EQ(tool.openWay, 1);
            EXPECT_EQ(tool.openMode, 0);
            EXPECT_EQ(tool.showPosition, int(ShowInPluginPage));
            EXPECT_TRUE(tool.pluginId.isEmpty());
        }
        EXPECT_EQ(names, isReduced ? reduced : all);
    }
}

TEST(ToolsPanel, PluginTilesTakeTheLogoOrTheDefaultIconAndTheDebugPlugin)
{
    QTemporaryDir folder;
    const QString logoPath = folder.path() + QStringLiteral("/logo.png");
    QPixmap logo(64, 64);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(logoPath));
    // Hands out a plain pointer that the case owns; qDeleteAll at the end frees all four.
    const auto plugin = [](const QString& id, const QString& logoFile, int way) {
        auto* info = new QPluginInfo;
        info->pluginType = 2;
        info->pluginID = id;
        info->name = id + QStringLiteral(" name");
        info->url = QStringLiteral("https://p.zorvan.com/") + id;
        info->logo = logoFile;
        info->position = way;
        return info;
    };
    // Four logos: a real file, none, a path that ends at the logos folder without a file name, and
    // a file that does not exist. The second and third get the default icon. The fourth keeps its
    // path, since whether a file can be read is found out only by the tile.
    const QVector<QPluginInfo*> plugins{plugin("a", logoPath, 3), plugin("b", QString(), 1),
                                        plugin("c", folder.path() + "/plugin/logos", 1),
                                        plugin("d", folder.path() + "/missing.png", 1)};
    CoreConfig config;
    config.debugPluginId = "dbg";
    config.debugPluginUrl = "http://127.0.0.1:1/debug";
    // Only the exact lower-case "true" adds the debug plug-in, as a fifth tile after the listed
    // ones; "True" and "TRUE" leave four.
    for (const char* debugSwitch : {"", "True", "TRUE", "true"}) {
        SCOPED_TRACE(debugSwitch);
        config.debugPluginSwitch = debugSwitch;
        const QList<GalleryPhotoData> tiles = ToolsLayoutWidget::PluginTiles(plugins, ShowInToolsPage, config);
        // The std::string makes this compare the text; == between two char pointers would compare
        // addresses.
        const bool debug = std::string(debugSwitch) == "true";
        ASSERT_EQ(tiles.size(), debug ? 5 : 4);
        // The logo is read by the tile, off the main thread.
        EXPECT_TRUE(tiles[0].image.isNull());
        EXPECT_EQ(tiles[0].logoPath, logoPath);
        EXPECT_TRUE(tiles[0].svgIcon.isEmpty());
        EXPECT_EQ(tiles[0].openWay, 3);
        EXPECT_EQ(tiles[0].toolType, 2);
        EXPECT_EQ(tiles[0].url, QStringLiteral("https://p.zorvan.com/a"));
        for (int i : {1, 2}) {
            EXPECT_EQ(tiles[i].svgIcon, QStringLiteral(":/svg/tools/waiter_manage.svg"));
            EXPECT_TRUE(tiles[i].image.isNull());
            EXPECT_TRUE(tiles[i].logoPath.isEmpty());
        }
        // The path is passed on although nothing is there, and no default icon takes its place.
        EXPECT_EQ(tiles[3].logoPath, folder.path() + "/missing.png");
        EXPECT_TRUE(tiles[3].svgIcon.isEmpty());
        if (debug) {
            EXPECT_EQ(tiles[4].pluginId, QStringLiteral("dbg"));
            EXPECT_EQ(tiles[4].url, QStringLiteral("http://127.0.0.1:1/debug"));
            EXPECT_EQ(tiles[4].toolType, 9);
            EXPECT_EQ(tiles[4].openWay, 2);
            EXPECT_EQ(tiles[4].name, QStringLiteral("测试插件"));
        }
    }
    qDeleteAll(plugins);
}

// A plug-in's logo from the server, of any size, is read by the shared reader off the main
// thread at the logo's size and drawn round on its tile once in; one that does not read
// leaves the tile empty.
TEST(ToolsPanel, APluginsLogoIsReadOffTheMainThreadAndDrawnOnceIn)
{
    ASSERT_TRUE(MainQueue::startQueue());
    QTemporaryDir folder;
    const QString large = folder.path() + QStringLiteral("/logo-7000x7000.png");
    // Decoded whole at four bytes a pixel, this picture would take 7000 * 7000 * 4 = 196 million
    // bytes, which is why the size it is read at matters.
    ASSERT_TRUE(testsupport::writeZeroPng(large, 7000, 7000)); // black
    auto* info = new QPluginInfo;
    info->pluginType = 2;
    info->pluginID = QStringLiteral("big");
    info->name = QStringLiteral("big logo");
    info->logo = large;
    // Copies the record, so the two tiles differ only in id and logo.
    auto* broken = new QPluginInfo(*info);
    broken->pluginID = QStringLiteral("broken");
    broken->logo = folder.path() + QStringLiteral("/broken.png");
    // Creates the file and leaves it empty: it exists, unlike a missing logo, but holds no
    // picture.
    QFile(broken->logo).open(QIODevice::WriteOnly);
    const QVector<QPluginInfo*> plugins{info, broken};

    outsidepictures::Reads reads;
    // Set before the gallery gets its photos, since a tile may ask for its logo as soon as it is
    // made.
    reads.hold();
    GalleryWidget gallery(nullptr, QStringLiteral("PluginTools"));
    gallery.resize(400, 300);
    gallery.SetPhotos(ToolsLayoutWidget::PluginTiles(plugins, ShowInToolsPage, CoreConfig()));
    gallery.show();
    // The tiles carry the logo path in entries of their own, so the plug-in records can go before
    // the logos are drawn.
    qDeleteAll(plugins);
    ASSERT_EQ(gallery.Tiles().size(), 2);
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 2));
    EXPECT_EQ(reads.onMainThread(), 0);
    EXPECT_EQ(reads.of(large), 1);

    const int side = DpiTool::scaleDefault(GalleryPhotoWidget::TileWidth);
    // The logo is drawn round, so the check takes a point at half the tile's width from the left
    // and the top, well inside the circle; near a corner the background would show.
    const QImage shown = gallery.Tiles().at(0)->grab().toImage();
    EXPECT_EQ(shown.pixelColor(side / 2, side / 2), QColor(Qt::black));
    const QImage empty = gallery.Tiles().at(1)->grab().toImage();
    // The tile of the unreadable logo must not show the black of its neighbour.
    EXPECT_NE(empty.pixelColor(side / 2, side / 2), QColor(Qt::black));
}

// The panel in each language and density; switched at run time, its titles and tiles speak
// the new language.
class ToolsPanelGoldenTest : public testsupport::InEachLanguage, public ::testing::Test
{
};

TEST_P(ToolsPanelGoldenTest, AWebWidgetShowsThePanelInPlaceOfItsPage)
{
    const int dpi = GetParam().dpi;
    // Comes before the widgets are made and before scaleDefault is used below, so both work with
    // the density of this case.
    testsupport::useDpiAndSkin(dpi, QStringLiteral("geekblue"));
    // The widget receives only a weak reference, so the case holds the delegate. Being declared
    // before the widget, it is also destroyed after it.
    QSharedPointer<WebViewDelegate> delegate(new WebViewDelegate);
    browsertest::RecordingTools tools;
    ToolsRequestInfoHandler handler(&tools);
    VORQWebCefWidget widget(delegate.toWeakRef(), true, nullptr, ToolsPage, &handler);
    auto* view = new browsertest::RecordingPage;
    widget.AttachWebView(view);
    widget.resize(DpiTool::scaleDefault(QSize(560, 480)));
    widget.show();

    // This address is a name that the widget handles itself: it builds the panel, and the page
    // view is hidden without being asked to load anything.
    widget.LoadUrl(QStringLiteral("DefaultToolsWidget"), QStringLiteral("default_tools_widget"), false);
    QWidget* panel = widget.GetToolsPanel();
    ASSERT_TRUE(panel);
    // Asking again must bring back the same panel; a second one would show up as another pointer
    // and another child.
    widget.LoadUrl(QStringLiteral("DefaultToolsWidget"), QStringLiteral("default_tools_widget"), false);
    EXPECT_EQ(widget.GetToolsPanel(), panel);
    EXPECT_EQ(widget.findChildren<ToolsLayoutWidget*>().size(), 1);
    EXPECT_TRUE(view->loads.isEmpty());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(view->isVisible());

    auto* tools_panel = qobject_cast<ToolsLayoutWidget*>(panel);
    ASSERT_TRUE(tools_panel);
    // Without a plug-in service only the common tools show; their clicks reach the handler.
    EXPECT_EQ(tools_panel->PluginGallery(), nullptr);
    ASSERT_TRUE(tools_panel->CommonGallery());
    EXPECT_EQ(tools_panel->CommonGallery()->Tiles().size(), 8);
    GalleryWidget* gallery = tools_panel->CommonGallery();
    // Every tile at its place: they move there one by one, the last not always last.
    const auto tilesInPlace = [gallery] {
        // Worked out anew on each call, because the width can still change while the panel
        // settles.
        const GalleryWidget::Grid grid = GalleryWidget::LayOut(
            gallery->widget()->width(), gallery->verticalScrollBar()->sizeHint().width(), 8, true);
        const auto tiles = gallery->Tiles();
        for (int i = 0; i < tiles.size(); ++i) {
            // value(i) gives a default point when there are more tiles than positions, so a
            // surplus tile makes the check fail and not crash.
            if (tiles[i]->pos() != grid.positions.value(i))
                return false;
        }
        return true;
    };
    // The picture is taken only once the tiles have stopped; a grab during the slide would differ
    // from run to run.
    ASSERT_TRUE(testsupport::pumpUntil(tilesInPlace));
    const testsupport::GoldenResult golden = testsupport::matchesGoldenImage(
        QStringLiteral(VORQ_BROWSER_TEST_DIR "/goldens"), QStringLiteral("tools_panel_%1").arg(dpi),
        widget.grab().toImage(), &widget);
    EXPECT_TRUE(golden.matched) << golden.message;

    // The agent switches the language while the panel shows: the tools made in the other
    // one are named anew, their tiles in place again.
    const auto speaksTheProgramsLanguage = [&](const char* when) {
        // Carries out pending deleteLater calls now, as tiles replaced by the language change
        // could otherwise still hang under the widget with their old names when the texts are
        // examined.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(gallery->Tiles().size(), 8) << when;
        EXPECT_TRUE(testsupport::pumpUntil(tilesInPlace)) << when;
        const QStringList faults = testsupport::languageFaults(&widget);
        EXPECT_TRUE(faults.isEmpty()) << when << ": " << faults.join(QStringLiteral(" | ")).toStdString();
    };
    {
        // These live in a block of their own because leaving it ends the switch, and the last
        // check depends on that.
        std::unique_ptr<testsupport::InChinese> toChinese =
            chinese() ? nullptr : std::make_unique<testsupport::InChinese>();
        std::unique_ptr<testsupport::InEnglish> toEnglish =
            chinese() ? std::make_unique<testsupport::InEnglish>() : nullptr;
        speaksTheProgramsLanguage("after the switch");
    }
    speaksTheProgramsLanguage("switched back");

    // An ordinary address brings the page view back and is its first load. The panel is only
    // hidden, so the pointer from above is still good.
    widget.LoadUrl(QStringLiteral("https://a.zorvan.com/"), QStringLiteral("page"), false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->loads.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Dpi, ToolsPanelGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);
