// The common web dialog over the engine: stand-in pages in dialogs that the pages drive
// through the bridge, as plug-in pages and the workbench open them.

#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_ui/webPage/CommonWebDialog.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"

#include <QApplication>
#include <QPointer>
#include <QWebEnginePage>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

using vorq::CommonWebDialog;

// Named: the cases share one unity build with the other tests of the program.
namespace commonwebdialogtest {

QString bridgePage(const char* host = uiharness::homeHost)
{
    return uiharness::pageUrl(host, QStringLiteral("/ui/bridge.html"));
}

Json::Value options(std::initializer_list<std::pair<const char*, Json::Value>> members)
{
    Json::Value object(Json::objectValue);
    for (const auto& member : members)
        object[member.first] = member.second;
    return object;
}

QWebEnginePage* dialogPage(CommonWebDialog* dialog)
{
    return dialog ? uiharness::pageOf(dialog->webWidget()) : nullptr;
}

// Waits until the dialog's page has loaded and the dialog shows it.
bool loaded(CommonWebDialog* dialog)
{
    return testsupport::pumpUntil(
        [dialog] {
            QWebEnginePage* page = dialogPage(dialog);
            return page && dialog->webWidget()->GetWidget()->isVisible() &&
                   uiharness::evaluate(page, QStringLiteral("typeof ZorvanOnlineClientPluginApp")).toString() ==
                       QLatin1String("object");
        },
        60000);
}

// Waits until the dialog is gone. A close called from the case itself, outside any event
// loop, leaves its deletion to the events posted for it.
bool gone(const QPointer<CommonWebDialog>& dialog, int timeoutMs = 5000)
{
    return testsupport::pumpUntil(
        [&dialog] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return dialog.isNull();
        },
        timeoutMs);
}

// The page's request of the dialog's plug-in object.
void pageCall(CommonWebDialog* dialog, const char* method, const Json::Value& param)
{
    uiharness::evaluate(dialogPage(dialog), QStringLiteral("pluginCall(%1, %2); 1")
                                            .arg(uiharness::jsText(QString::fromLatin1(method)),
                                                 uiharness::jsText(QString::fromStdString(
                                                     param.isString() ? param.asString()
                                                                      : JSONUtils::stringFromJSON(param)))));
}

std::vector<std::string> paramsPushed(CommonWebDialog* dialog)
{
    std::vector<std::string> params;
    for (const Json::Value& push : uiharness::answers(dialogPage(dialog), "NoticeWebPageUpdateParam"))
        params.push_back(push["param"].asString());
    return params;
}

// Dialogs the case opened are closed when it ends, whatever it left.
class CommonWebDialogTest : public uitest::WorkbenchTest
{
protected:
    void TearDown() override
    {
        for (const QPointer<CommonWebDialog>& dialog : m_opened)
            if (dialog)
                dialog->close();
        testsupport::pumpFor(100);
        uitest::WorkbenchTest::TearDown();
    }
    CommonWebDialog* open(const QString& url, const Json::Value& opts)
    {
        CommonWebDialog* dialog = CommonWebDialog::openCommonWebDialog(window->window(), url, opts);
        m_opened.push_back(dialog);
        return dialog;
    }
    std::vector<QPointer<CommonWebDialog>> m_opened;
};

TEST_F(CommonWebDialogTest, SizesApplyOnlyWithinTheirRangeAndVersionsAboveThreeOpenNothing)
{
    struct Case
    {
        const char* what;
        Json::Value opts;
        QSize size;
        bool opens;
        bool centred;
    };
    const QSize defaults = vorq::DpiTool::scaleDefault(QSize(1000, 800));
    const std::vector<Case> cases = {
        {"no size", options({}), defaults, true, true},
        {"600 by 500", options({{"width", 600}, {"height", 500}}), vorq::DpiTool::scaleDefault(QSize(600, 500)), true,
         true},
        {"width 100", options({{"width", 100}, {"height", 500}}), defaults, true, false},
        {"width 101", options({{"width", 101}, {"height", 500}}), vorq::DpiTool::scaleDefault(QSize(101, 500)), true,
         true},
        {"height 6000", options({{"width", 600}, {"height", 6000}}), defaults, true, false},
        {"version 3", options({{"version", 3}, {"width", 700}, {"height", 600}}),
         vorq::DpiTool::scaleDefault(QSize(700, 600)), true, true},
        {"version 4", options({{"version", 4}}), QSize(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommonWebDialog* dialog =
            CommonWebDialog::openCommonWebDialogByVersion(window->window(), bridgePage(), c.opts);
        ASSERT_EQ(dialog != nullptr, c.opens);
        if (!dialog)
            continue;
        m_opened.push_back(dialog);
        EXPECT_EQ(dialog->size(), c.size);
        // Only a size that applies centres the dialog.
        const QRect screen = vorq::UiUtils::screenRect(dialog);
        EXPECT_EQ(dialog->pos().x() == (screen.width() - dialog->width()) / 2 + screen.left(), c.centred);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(CommonWebDialog::registeredDialog(dialog->pageName()), nullptr);
        dialog->close();
    }
}

TEST_F(CommonWebDialogTest, ASingleInstanceComesForwardWithTheSecondCallsParameter)
{
    CommonWebDialog* first = open(bridgePage(), options({{"pageName", "orders_page"}, {"singleInstance", true},
                                                         {"title", "Orders"}, {"updateParam", "first"}}));
    ASSERT_TRUE(loaded(first));
    ASSERT_TRUE(testsupport::pumpUntil([first] { return paramsPushed(first).size() == 1; }, 10000));
    EXPECT_EQ(paramsPushed(first), std::vector<std::string>{"first"});
    const QSize size = first->size();

    CommonWebDialog* second = CommonWebDialog::openCommonWebDialog(
        window->window(), bridgePage(),
        options({{"pageName", "orders_page"}, {"singleInstance", true}, {"title", "Other"}, {"width", 500},
                 {"height", 400}, {"updateParam", "second"}}));
    EXPECT_EQ(second, first);
    ASSERT_TRUE(testsupport::pumpUntil([first] { return paramsPushed(first).size() == 2; }, 10000));
    EXPECT_EQ(paramsPushed(first), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(first->size(), size) << "nothing else of the second call applies";

    // The page asks for its parameters again.
    pageCall(first, "RequestCommonWebUpdateParam", Json::Value(""));
    ASSERT_TRUE(testsupport::pumpUntil([first] { return paramsPushed(first).size() == 3; }, 10000));
    EXPECT_EQ(paramsPushed(first).back(), "second");

    // Without a name every call opens a dialog of its own.
    CommonWebDialog* a = open(bridgePage(), options({{"singleInstance", true}}));
    CommonWebDialog* b = open(bridgePage(), options({{"singleInstance", true}}));
    EXPECT_NE(a, b);
    for (CommonWebDialog* unnamed : {a, b}) {
        EXPECT_EQ(unnamed->pageName().rfind("common_web_frame", 0), 0u);
        EXPECT_EQ(unnamed->pageName().size(), std::string("common_web_frame").size() + 36);
        EXPECT_EQ(CommonWebDialog::registeredDialog(unnamed->pageName()), nullptr);
    }
    EXPECT_NE(a->pageName(), b->pageName());
}

TEST_F(CommonWebDialogTest, APageDrivesItsOwnDialogOnlyAndLoadsOnlyAllowedPages)
{
    CommonWebDialog* dialog = open(bridgePage(), options({{"pageName", "driven_page"}, {"singleInstance", true}}));
    CommonWebDialog* other = open(bridgePage(), options({{"pageName", "other_page"}, {"singleInstance", true}}));
    ASSERT_TRUE(loaded(dialog));
    ASSERT_TRUE(loaded(other));
    const QSize size = dialog->size();

    pageCall(dialog, "RequestCommonWebAction", options({{"width", 640}}));
    testsupport::pumpFor(300);
    EXPECT_EQ(dialog->size(), size) << "a width alone changes nothing";

    // Another dialog's page naming this one's page changes nothing.
    pageCall(other, "RequestCommonWebAction",
             options({{"pageName", "driven_page"}, {"width", 640}, {"height", 480}, {"showDialog", false}}));
    testsupport::pumpFor(300);
    EXPECT_EQ(dialog->size(), size);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(other->isVisible()) << "nor the sender's own dialog, which it did not name";

    pageCall(dialog, "RequestCommonWebAction", options({{"width", 640}, {"height", 480}}));
    const QSize resized = vorq::DpiTool::scaleDefault(QSize(640, 480));
    ASSERT_TRUE(testsupport::pumpUntil([dialog, resized] { return dialog->size() == resized; }, 10000));
    const QRect screen = vorq::UiUtils::screenRect(dialog);
    EXPECT_EQ(dialog->pos(), QPoint((screen.width() - dialog->width()) / 2 + screen.left(),
                                    (screen.height() - dialog->height()) / 2 + screen.top()));

    for (const char* refused : {"file:///etc/passwd", "https://www.other.test/ui/bridge.html",
                                "javascript:alert(1)", "ftp://www.example.test/x"}) {
        SCOPED_TRACE(refused);
        pageCall(dialog, "RequestCommonWebAction", options({{"url", refused}}));
        testsupport::pumpFor(300);
        EXPECT_EQ(dialog->url(), bridgePage());
        EXPECT_EQ(dialog->webWidget()->GetUrl(), QUrl(bridgePage()));
    }
    const QString next = bridgePage() + QStringLiteral("?next=1");
    pageCall(dialog, "RequestCommonWebAction", options({{"url", next.toStdString()}}));
    ASSERT_TRUE(testsupport::pumpUntil([dialog, next] { return dialog->webWidget()->GetUrl() == QUrl(next); }, 30000));

    ASSERT_TRUE(loaded(dialog));
    pageCall(dialog, "RequestCommonWebAction", options({{"showDialog", false}}));
    ASSERT_TRUE(testsupport::pumpUntil([dialog] { return !dialog->isVisible(); }, 10000));
    pageCall(dialog, "RequestCommonWebAction", options({{"showDialog", true}}));
    ASSERT_TRUE(testsupport::pumpUntil([dialog] { return dialog->isVisible(); }, 10000));

    QPointer<CommonWebDialog> closing = dialog;
    pageCall(dialog, "RequestCommonWebClosed", Json::Value(""));
    ASSERT_TRUE(testsupport::pumpUntil([closing] { return closing.isNull(); }, 10000));
    EXPECT_EQ(CommonWebDialog::registeredDialog("driven_page"), nullptr);
}

TEST_F(CommonWebDialogTest, ASavingPageClosesLaterAndANewDialogOfItsNameKeepsTheRegistration)
{
    const Json::Value opts = options({{"pageName", "cached_page"}, {"singleInstance", true}, {"saveCache", true}});
    QPointer<CommonWebDialog> saving = open(bridgePage(), opts);
    ASSERT_TRUE(loaded(saving));
    saving->cancelAction();
    EXPECT_FALSE(saving->isVisible());
    EXPECT_EQ(CommonWebDialog::registeredDialog("cached_page"), nullptr) << "the entry goes at once";
    ASSERT_TRUE(testsupport::pumpUntil(
        [saving] { return saving && !uiharness::answers(dialogPage(saving), "NoticeWebPageSaveCache").empty(); }, 400));
    EXPECT_EQ(uiharness::answers(dialogPage(saving), "NoticeWebPageSaveCache").front()["status"].asString(), "close");

    CommonWebDialog* reopened = open(bridgePage(), opts);
    EXPECT_NE(reopened, saving.data());
    EXPECT_EQ(CommonWebDialog::registeredDialog("cached_page"), reopened);
    ASSERT_TRUE(testsupport::pumpUntil([saving] { return saving.isNull(); }, 5000));
    EXPECT_EQ(CommonWebDialog::registeredDialog("cached_page"), reopened) << "the old one's end leaves it";
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("cached_page")), reopened->webWidget());
}

TEST_F(CommonWebDialogTest, ClosingAllClosesTheNamedOneAndThoseThatCloseOnSwitch)
{
    QPointer<CommonWebDialog> invite = open(bridgePage(), options({{"pageName", "invite_order_page"},
                                                                    {"singleInstance", true}}));
    QPointer<CommonWebDialog> switching = open(bridgePage(), options({{"pageName", "switching_page"},
                                                                       {"singleInstance", true}, {"switchClose", true}}));
    QPointer<CommonWebDialog> staying = open(bridgePage(), options({{"pageName", "staying_page"},
                                                                     {"singleInstance", true}}));
    // Opened again, the invitation only comes forward.
    EXPECT_EQ(CommonWebDialog::openCommonWebDialog(window->window(), bridgePage(),
                                                    options({{"pageName", "invite_order_page"}, {"singleInstance", true}})),
              invite.data());

    CommonWebDialog::closeAllDialogs("no_such_page");
    ASSERT_TRUE(gone(switching));
    EXPECT_TRUE(invite);
    EXPECT_TRUE(staying);
    CommonWebDialog::closeAllDialogs("invite_order_page");
    ASSERT_TRUE(gone(invite));
    EXPECT_TRUE(staying);
}

TEST_F(CommonWebDialogTest, AHiddenDialogShowsWhenItsPageAsks)
{
    CommonWebDialog* dialog = open(bridgePage(), options({{"pageName", "hidden_page"}, {"singleInstance", true},
                                                          {"hideInit", true}, {"hideTitleWind", true}}));
    ASSERT_TRUE(testsupport::pumpUntil(
        [dialog] {
            return dialogPage(dialog) && uiharness::evaluate(dialogPage(dialog), QStringLiteral("typeof pluginCall"))
                                             .toString() == QLatin1String("function");
        },
        60000));
    EXPECT_FALSE(dialog->isVisible());
    pageCall(dialog, "RequestCommonWebAction", options({{"showDialog", true}}));
    ASSERT_TRUE(testsupport::pumpUntil([dialog] { return dialog->isVisible(); }, 10000));
}

} // namespace commonwebdialogtest
