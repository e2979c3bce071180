#include "RecordingPage.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_browser/browser/BrowserWidget.h"
#include "vorq_browser/browser/WebContainer.h"
#include "vorq_ui_base/BrowserTabBar.h"
#include "vorq_ui_base/LanguageManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

using namespace vorq;
using browsertest::RecordingPage;
using testsupport::pumpUntil;

namespace {

const QString toolsUrl = QStringLiteral("DefaultToolsWidget");
const QString toolsCode = QStringLiteral("default_tools_widget");

// A shown window of the kind; its pages have no engine, so a close is a removal.
struct Window
{
    explicit Window(BrowserType type, ToolsRequestInfoHandler* handler = nullptr)
        : widget(new BrowserWidget(nullptr, type, handler))
    {
        widget->resize(800, 600);
        widget->show();
    }
    // Lets the queued removals run.
    void settle() { QCoreApplication::processEvents(); }
    QStringList pluginIds() const
    {
        QStringList ids;
        for (int i = 0; i < widget->TabBar()->count(); ++i)
            ids.append(widget->TabBar()->GetTabData(i)->GetPluginId());
        return ids;
    }
    QString open(const QString& url, const QString& pluginId, bool reopen = false, int index = -1)
    {
        return widget->OpenUrl(url, true, index, pluginId, PluginPage, nullptr, reopen).GetString();
    }

    std::unique_ptr<BrowserWidget> widget;
};

} // namespace

TEST(BrowserWindow, PluginTabsAreFoundByIdAndReopenedOnlyWhenAsked)
{
    Window plugins(PluginPage);
    plugins.widget->SetHomePage(toolsUrl, toolsCode);
    const QString first = plugins.open(QStringLiteral("http://a.test/1"), QStringLiteral("101"));
    plugins.open(QStringLiteral("http://a.test/2"), QStringLiteral("102"));
    EXPECT_EQ(plugins.widget->TabBar()->currentIndex(), 1);

    EXPECT_EQ(plugins.open(QStringLiteral("http://a.test/1b"), QStringLiteral("101")), first);
    EXPECT_EQ(plugins.widget->TabBar()->currentIndex(), 0);
    EXPECT_EQ(plugins.widget->GetTabCount().GetInt(), 2);

    const QString again = plugins.open(QStringLiteral("http://a.test/1c"), QStringLiteral("101"), true);
    plugins.settle();
    EXPECT_NE(again, first);
    EXPECT_EQ(plugins.pluginIds(), (QStringList{QStringLiteral("102"), QStringLiteral("101")}));
    EXPECT_TRUE(plugins.widget->HasPluginTab(PluginPage, QStringLiteral("102")));
    EXPECT_FALSE(plugins.widget->HasPluginTab(ToolsPage, QStringLiteral("102")));
    EXPECT_TRUE(plugins.widget->IsPluginTabActive(PluginPage, QStringLiteral("101")));
    EXPECT_TRUE(plugins.widget->ActivatePluginTab(PluginPage, QStringLiteral("102")));
    EXPECT_TRUE(plugins.widget->IsPluginTabActive(PluginPage, QStringLiteral("102")));
    EXPECT_FALSE(plugins.widget->ActivatePluginTab(PluginPage, toolsCode));

    // The factory's registry knows each plug-in tab's page by its code.
    TabContainer* container = plugins.widget->GetWebContainer(again);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("101")), container->GetWebKernal());
}

// The tools tab is named by the program, so its name follows a switch of the language both
// ways; a page's own title stays as the page gave it.
TEST(BrowserWindow, TheToolsTabsNameFollowsTheLanguage)
{
    // The program in English with its translations, as an agent who chose English has it.
    vorq::LanguageManager* languages = vorq::LanguageManager::Instance();
    if (languages->language() == vorq::LANGUAGE_NONE)
        languages->init(vorq::LANGUAGE_ENGLISH);
    languages->changeLanguage(vorq::LANGUAGE_ENGLISH);
    Window tools(ToolsPage);
    tools.widget->SetHomePage(toolsUrl, toolsCode);
    tools.open(QStringLiteral("http://a.test/first"), QStringLiteral("201"));
    tools.widget->OpenUrl(toolsUrl, true, -1, toolsCode, ToolsPage, nullptr, false);
    tools.settle();
    const QStringList english = tools.widget->TabBar()->GetAllTabTitles();
    ASSERT_TRUE(english.contains(QStringLiteral("My tools"))) << english.join('|').toStdString();
    {
        testsupport::InChinese chinese;
        const QStringList shown = tools.widget->TabBar()->GetAllTabTitles();
        EXPECT_TRUE(shown.contains(QString::fromUtf8("我的工具"))) << shown.join('|').toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("My tools")));
        EXPECT_EQ(shown.size(), english.size());
    }
    EXPECT_EQ(tools.widget->TabBar()->GetAllTabTitles(), english);
}

TEST(BrowserWindow, OpeningFromTheToolsTabReplacesIt)
{
    for (int toolsAt : {0, 1}) {
        Window tools(ToolsPage);
        tools.widget->SetHomePage(toolsUrl, toolsCode);
        if (toolsAt == 1)
            tools.open(QStringLiteral("http://a.test/first"), QStringLiteral("201"));
        tools.widget->OpenUrl(toolsUrl, true, -1, toolsCode, ToolsPage, nullptr, false);
        tools.open(QStringLiteral("http://a.test/other"), QStringLiteral("202"));
        tools.settle();
        const QStringList expected =
            toolsAt == 0 ? QStringList{QStringLiteral("202")} : QStringList{QStringLiteral("201"), QStringLiteral("202")};
        EXPECT_EQ(tools.pluginIds(), expected) << toolsAt;
        EXPECT_EQ(tools.widget->TabBar()->GetCurrentTabData()->GetPluginId(), QStringLiteral("202"));
    }
}

TEST(BrowserWindow, TheLastClosedTabBringsTheHomeOrANewTab)
{
    Window plugins(PluginPage);
    plugins.widget->SetHomePage(QStringLiteral("http://a.test/home"), toolsCode);
    const QString only = plugins.open(QStringLiteral("http://a.test/1"), QStringLiteral("101"));
    QSignalSpy closed(plugins.widget.get(), &BrowserWidget::SigCloseFinished);
    EXPECT_TRUE(plugins.widget->CloseTab(only).GetSuccess());
    ASSERT_TRUE(pumpUntil([&] { return closed.count() == 1; }));
    EXPECT_EQ(plugins.pluginIds(), QStringList{toolsCode});
    EXPECT_EQ(VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("101")), nullptr);

    Window panel(PanelPage);
    panel.widget->AddNewTab();
    ASSERT_EQ(panel.widget->TabBar()->count(), 1);
    EXPECT_TRUE(panel.widget->TabBar()->GetTabData(0)->IsNewTab());
    EXPECT_EQ(panel.widget->TabBar()->GetTabData(0)->GetTitle(), TabData::GetNewTabName());
    // With tabs, the embedding window decides about new ones.
    QSignalSpy asked(panel.widget.get(), &IBrowserWidget::SigAddNewTabBrowser);
    panel.widget->AddNewTab();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(panel.widget->TabBar()->count(), 1);
    panel.widget->CloseAllTabs();
    panel.settle();
    ASSERT_EQ(panel.widget->TabBar()->count(), 1);
    EXPECT_TRUE(panel.widget->TabBar()->GetTabData(0)->IsNewTab());
}

TEST(BrowserWindow, LookupsAnswerTheirCodes)
{
    Window empty(PanelPage);
    const struct
    {
        BrowserResult result;
        int code;
    } cases[] = {
        {empty.widget->GetCurrentTabId(), 201},
        {empty.widget->CloseTab(QStringLiteral("{none}")), 201},
        {empty.widget->GoBack(QStringLiteral("{none}")), 201},
        {empty.widget->LoadPluginUrl(QStringLiteral("101"), QStringLiteral("http://a.test/")), 201},
        {empty.widget->GetPageSource(QStringLiteral("{none}")), 201},
        {empty.widget->CloseTabByTitle(QString()), 208},
        {empty.widget->GetTabIdByIndex(0), 208},
        {empty.widget->GetTabIdByTitle(QString()), 208},
        {empty.widget->CloseTabByUrl(QStringLiteral("a.test")), 209},
        {empty.widget->GetTabIdByUrl(QString()), 209},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].result.GetErrorCode(), cases[i].code) << i;

    Window plugins(PluginPage);
    const QString id = plugins.open(QStringLiteral("http://a.test/1"), QStringLiteral("101"));
    EXPECT_EQ(plugins.widget->GetCurrentTabId().GetString(), id);
    EXPECT_EQ(plugins.widget->GetTabIdByIndex(0).GetString(), id);
    EXPECT_EQ(plugins.widget->GetTabIdByTitle(QString()).GetString(), id);
    EXPECT_EQ(plugins.widget->GetAllTabIds().GetStringList(), QStringList{id});
    // Its page has no engine view here.
    EXPECT_EQ(plugins.widget->GetPageText(id).GetErrorCode(), 207);
    EXPECT_EQ(plugins.widget->GetDevToolsId(id), QString());
    EXPECT_TRUE(plugins.widget->CloseTabByTitle(QString()).GetSuccess());
}

TEST(BrowserWindow, OpenPluginsAreStoredWithoutTheHomeAndHistoryTabs)
{
    Window plugins(PluginPage);
    plugins.widget->SetHomePage(toolsUrl, toolsCode);
    plugins.widget->OpenUrl(QStringLiteral("http://a.test/home"), true, -1, toolsCode, PluginPage, nullptr, false);
    EXPECT_EQ(plugins.widget->PluginOpenInfo(), QStringLiteral("{\"PluginOpenInfo\":[]}"));
    plugins.widget->NewBlankTab();
    plugins.widget->OpenUrl(QStringLiteral("http://a.test/h"), false, -1, QStringLiteral("history_frame_webview"),
                            PluginPage, nullptr, false);
    plugins.open(QStringLiteral("http://a.test/1"), QStringLiteral("3021"));
    EXPECT_EQ(plugins.widget->PluginOpenInfo(), QStringLiteral("{\"PluginOpenInfo\":[\"\",\"3021\"]}"));
}

TEST(BrowserWindow, PopupsBecomeTabsBesideTheirOpener)
{
    Window plugins(PluginPage);
    plugins.open(QStringLiteral("http://a.test/1"), QStringLiteral("101"));
    plugins.open(QStringLiteral("http://a.test/2"), QStringLiteral("102"));
    auto* popup = new RecordingPage;
    EXPECT_FALSE(plugins.widget->AddPopupTab(nullptr, QString(), true, 1));
    ASSERT_TRUE(plugins.widget->AddPopupTab(popup, QStringLiteral("http://a.test/popup"), true, 1));
    EXPECT_EQ(plugins.widget->IndexOfWidget(popup), 1);
    EXPECT_TRUE(plugins.widget->TabBar()->GetTabData(1)->IsWebPopup());
    EXPECT_EQ(plugins.widget->IndexOfWidget(nullptr), -1);
    // The popup's page closing itself removes its tab.
    emit popup->SigWindowCloseRequested();
    ASSERT_TRUE(pumpUntil([&] { return plugins.widget->TabBar()->count() == 2; }));
    EXPECT_EQ(plugins.pluginIds(), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
}

TEST(BrowserWindow, ControlWheelZoomsTheCurrentPage)
{
    Window plugins(PluginPage);
    const QPointF at(100, 100);
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        return QCoreApplication::sendEvent(plugins.widget.get(), &event);
    };
    // Swallowed without a tab.
    EXPECT_TRUE(wheel(120, Qt::ControlModifier));
    auto* popup = new RecordingPage;
    ASSERT_TRUE(plugins.widget->AddPopupTab(popup, QStringLiteral("http://a.test/popup"), true, -1));
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(popup->zoomOuts, 1);
    EXPECT_EQ(popup->zoomIns, 0);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(popup->zoomIns, 1);
    wheel(120, Qt::ControlModifier | Qt::ShiftModifier);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(popup->zoomOuts, 1);
    EXPECT_EQ(popup->zoomIns, 1);
}

// Tabs that open and close behind the agent (a plug-in the service opens, a page that
// closes itself) leave the keyboard in the box the agent types in; a tab closed while the
// agent is in the tabs hands it to the page shown.
TEST(BrowserWindow, TabsOpenedAndClosedElsewhereLeaveTheKeyboardWhereTheAgentTypes)
{
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* browser = new BrowserWidget(&window, PluginPage, nullptr);
    auto* row = new QHBoxLayout(&window);
    row->addWidget(box);
    row->addWidget(browser);
    window.resize(900, 600);
    window.show();
    window.activateWindow();
    box->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return box->hasFocus(); }));

    auto* kept = new RecordingPage;
    ASSERT_TRUE(browser->AddPopupTab(kept, QStringLiteral("http://a.test/kept"), true, -1));
    const auto closeLast = [&] {
        QSignalSpy closed(browser, &BrowserWidget::SigCloseFinished);
        const QString opened = browser->OpenUrl(QStringLiteral("http://a.test/opened"), true, -1, QStringLiteral("102"),
                                                PluginPage, nullptr, false)
                                   .GetString();
        return browser->CloseTab(opened).GetSuccess() && pumpUntil([&] { return closed.count() == 1; });
    };
    ASSERT_TRUE(closeLast());
    EXPECT_EQ(kept->focuses, 0) << "a page took the keyboard from the box";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ok"));
    EXPECT_EQ(box->text(), QStringLiteral("ok"));

    browser->TabBar()->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return browser->TabBar()->hasFocus(); }));
    ASSERT_TRUE(closeLast());
    EXPECT_GE(kept->focuses, 1) << "the page shown after the close did not take the keyboard from the tabs";
}

namespace {

// The share of the picture's pixels within 8 of the colour in every channel.
double shareNear(const QImage& picture, QColor colour)
{
    int near = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            near += qAbs(pixel.red() - colour.red()) <= 8 && qAbs(pixel.green() - colour.green()) <= 8 &&
                    qAbs(pixel.blue() - colour.blue()) <= 8;
        }
    }
    return picture.isNull() ? 0 : double(near) / (picture.width() * picture.height());
}

} // namespace

// The refresh button beside the tabs is the grey refresh arrow on the strip's own ground,
// never a bare white box.
TEST(BrowserWindow, TheRefreshButtonDrawsItsArrowOnTheStrip)
{
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        testsupport::useDpiAndSkin(dpi, QStringLiteral("geekblue"));
        Window plugins(PluginPage);
        plugins.open(QStringLiteral("http://a.test/1"), QStringLiteral("101"));
        auto* const refresh = plugins.widget->findChild<QPushButton*>(QStringLiteral("BrowserRefresh"));
        ASSERT_NE(refresh, nullptr);
        ASSERT_TRUE(refresh->isVisible());
        const QImage picture = refresh->grab().toImage();
        EXPECT_LT(shareNear(picture, Qt::white), 0.2);
        EXPECT_GT(shareNear(picture, QColor(0x86, 0x90, 0x9C)), 0.03);
    }
    testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
}
