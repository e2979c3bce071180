// The common web dialog over the engine: stand-in pages in dialogs that the pages drive
// through the bridge, as plug-in pages and the workbench open them.

#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_base/LogCapture.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/ReceptMessage.h"
#include "vorq_ui/webPage/CommonWebDialog.h"
#include "vorq_ui/webPage/MsgCenterDialog.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Toasts.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QWebEnginePage>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::toastTexts;
using vorq::CommonWebDialog;

// Named: the cases share one unity build with the other tests of the program.
namespace commonwebdialogtest {

// The address comes back as text because cases compare it with both the dialog's url() and the
// view's GetUrl(). A query can be appended to it to make a second address on the same host.
QString bridgePage(const char* host = uiharness::homeHost)
{
    return uiharness::pageUrl(host, QStringLiteral("/ui/bridge.html"));
}

Json::Value options(std::initializer_list<std::pair<const char*, Json::Value>> members)
{
    // Starting from objectValue makes an empty list give an empty object, where a default
    // Json::Value would be null. A key named twice keeps its last value.
    Json::Value object(Json::objectValue);
    for (const auto& member : members)
        object[member.first] = member.second;
    return object;
}

// Null stands for a null dialog as well as for whatever pageOf reports as no page, so a wait can
// call this at any moment and test the result before running script.
QWebEnginePage* dialogPage(CommonWebDialog* dialog)
{
    return dialog ? uiharness::pageOf(dialog->webWidget()) : nullptr;
}

// Waits until the dialog's page has loaded and the dialog shows it.
bool loaded(CommonWebDialog* dialog)
{
    // The three conditions run in order, so no script runs before there is a page. The view must
    // be visible, which means this never succeeds for a hidden dialog; cases with hideInit wait
    // for pluginCall instead. In script, typeof gives "undefined" for a name that does not exist
    // yet, where reading the name would throw.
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
            // Qt holds back a deletion that was posted outside any event loop, so pumping alone
            // could wait in vain. Naming the DeferredDelete type delivers it here, and the null
            // receiver means it does so for whichever objects are waiting, not just the dialog.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return dialog.isNull();
        },
        timeoutMs);
}

// The page's request of the dialog's plug-in object.
void pageCall(CommonWebDialog* dialog, const char* method, const Json::Value& param)
{
    // A string parameter goes as it is, so Json::Value("") arrives as empty text; anything else is
    // sent as its JSON text. The two-argument form of arg() fills both places in one pass, so a
    // "%1" inside a parameter is not replaced. The closing "; 1" makes the script end in a plain
    // number whatever pluginCall returns. The dialog may act later, so callers pump before
    // checking.
    uiharness::evaluate(dialogPage(dialog), QStringLiteral("pluginCall(%1, %2); 1")
                                            .arg(uiharness::jsText(QString::fromLatin1(method)),
                                                 uiharness::jsText(QString::fromStdString(
                                                     param.isString() ? param.asString()
                                                                      : JSONUtils::stringFromJSON(param)))));
}

// Gives the parameters in the order the page recorded them. The record grows with each push, so
// callers wait for a size of 1, 2 and then 3 instead of looking for a new value.
std::vector<std::string> paramsPushed(CommonWebDialog* dialog)
{
    std::vector<std::string> params;
    // A push without "param" still counts: reading a missing member of a const value gives null,
    // whose text is empty.
    for (const Json::Value& push : uiharness::answers(dialogPage(dialog), "NoticeWebPageUpdateParam"))
        params.push_back(push["param"].asString());
    return params;
}

// Dialogs the case opened are closed when it ends, whatever it left.
class CommonWebDialogTest : public uitest::WorkbenchTest
{
protected:
    // Dialogs are closed and given time to go before the base class ends, since they were opened
    // over the window it provides.
    void TearDown() override
    {
        // A dialog that a case has already closed and lost reads as null here and is skipped. One
        // dialog may be listed twice, because opening a single instance again returns the same
        // pointer.
        for (const QPointer<CommonWebDialog>& dialog : m_opened)
            if (dialog)
                dialog->close();
        testsupport::pumpFor(100);
        uitest::WorkbenchTest::TearDown();
    }
    // Opens over the top-level window and remembers the result for TearDown. Cases that need
    // another opener or another overload call CommonWebDialog directly and, where the dialog is
    // new, add it to m_opened themselves.
    CommonWebDialog* open(const QString& url, const Json::Value& opts)
    {
        CommonWebDialog* dialog = CommonWebDialog::openCommonWebDialog(window->window(), url, opts);
        m_opened.push_back(dialog);
        return dialog;
    }
    // Guarded pointers, because a dialog is deleted some time after it closes and a plain pointer
    // would then dangle in TearDown.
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
        // No size at all counts as centred at the default, while a size that is given but refused
        // leaves the default size and skips the centring.
        bool centred;
    };
    // Expected sizes pass through scaleDefault, so the comparison holds whatever the scale of the
    // screen the tests run on.
    const QSize defaults = vorq::DpiTool::scaleDefault(QSize(1000, 800));
    // The rows sit on the edges: a width of 100 is refused and 101 accepted, a height of 6000 is
    // refused, version 3 opens and 4 does not. One bad member refuses the pair: 100 by 500 gives
    // 1000 by 800, not 1000 by 500.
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
        // Compares "was a dialog made" with the expectation, so an unwanted dialog fails as surely
        // as a missing one.
        ASSERT_EQ(dialog != nullptr, c.opens);
        if (!dialog)
            continue;
        // This dialog did not come through open(), so it is recorded by hand for TearDown.
        m_opened.push_back(dialog);
        EXPECT_EQ(dialog->size(), c.size);
        // Only a size that applies centres the dialog.
        const QRect screen = vorq::UiUtils::screenRect(dialog);
        // Comparing the test of the position with the flag checks both directions in one line. On
        // a screen 1920 wide starting at 0, a dialog 600 wide is centred at x = 660; adding left()
        // keeps this true on a screen that starts elsewhere.
        EXPECT_EQ(dialog->pos().x() == (screen.width() - dialog->width()) / 2 + screen.left(), c.centred);
        EXPECT_TRUE(dialog->isVisible());
        // No row asks for a single instance, so the dialog has a page name but cannot be found by
        // it.
        EXPECT_EQ(CommonWebDialog::registeredDialog(dialog->pageName()), nullptr);
        dialog->close();
    }
}

TEST_F(CommonWebDialogTest, ASingleInstanceComesForwardWithTheSecondCallsParameter)
{
    CommonWebDialog* first = open(bridgePage(), options({{"pageName", "orders_page"}, {"singleInstance", true},
                                                         {"title", "Orders"}, {"updateParam", "first"}}));
    ASSERT_TRUE(loaded(first));
    // The page draws through the dialog's window: a native window inside it would make its
    // ancestors and siblings native too and slow every show.
    for (const QWidget* inside : first->findChildren<QWidget*>())
        EXPECT_EQ(inside->internalWinId(), WId(0)) << inside->metaObject()->className();
    ASSERT_TRUE(testsupport::pumpUntil([first] { return paramsPushed(first).size() == 1; }, 10000));
    EXPECT_EQ(paramsPushed(first), std::vector<std::string>{"first"});
    // Taken before the second call, which asks for 500 by 400, so that a size wrongly applied
    // would show.
    const QSize size = first->size();

    CommonWebDialog* second = CommonWebDialog::openCommonWebDialog(
        window->window(), bridgePage(),
        options({{"pageName", "orders_page"}, {"singleInstance", true}, {"title", "Other"}, {"width", 500},
                 {"height", 400}, {"updateParam", "second"}}));
    // The same pointer comes back, so the caller of a second opening holds the dialog that is
    // already there.
    EXPECT_EQ(second, first);
    ASSERT_TRUE(testsupport::pumpUntil([first] { return paramsPushed(first).size() == 2; }, 10000));
    EXPECT_EQ(paramsPushed(first), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(first->size(), size) << "nothing else of the second call applies";

    // The page asks for its parameters again.
    pageCall(first, "RequestCommonWebUpdateParam", Json::Value(""));
    // The answer to the request is a third push that repeats the latest parameter: the dialog
    // keeps "second" in place of "first".
    ASSERT_TRUE(testsupport::pumpUntil([first] { return paramsPushed(first).size() == 3; }, 10000));
    EXPECT_EQ(paramsPushed(first).back(), "second");

    // Without a name every call opens a dialog of its own.
    CommonWebDialog* a = open(bridgePage(), options({{"singleInstance", true}}));
    CommonWebDialog* b = open(bridgePage(), options({{"singleInstance", true}}));
    EXPECT_NE(a, b);
    for (CommonWebDialog* unnamed : {a, b}) {
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means "begins with".
        EXPECT_EQ(unnamed->pageName().rfind("common_web_frame", 0), 0u);
        // The prefix has 16 characters and the generated part 36, so the whole name has 52.
        EXPECT_EQ(unnamed->pageName().size(), std::string("common_web_frame").size() + 36);
        // Asking for a single instance has no effect without a name given by the caller: the
        // generated name is not registered, so no later call could find the dialog.
        EXPECT_EQ(CommonWebDialog::registeredDialog(unnamed->pageName()), nullptr);
    }
    EXPECT_NE(a->pageName(), b->pageName());
}

TEST_F(CommonWebDialogTest, APageDrivesItsOwnDialogOnlyAndLoadsOnlyAllowedPages)
{
    CommonWebDialog* dialog = open(bridgePage(), options({{"pageName", "driven_page"}, {"singleInstance", true}}));
    // A second live page is needed to show that a request is tied to the dialog it came from,
    // whatever page name it carries.
    CommonWebDialog* other = open(bridgePage(), options({{"pageName", "other_page"}, {"singleInstance", true}}));
    ASSERT_TRUE(loaded(dialog));
    ASSERT_TRUE(loaded(other));
    const QSize size = dialog->size();

    pageCall(dialog, "RequestCommonWebAction", options({{"width", 640}}));
    // There is no event to wait for when nothing should happen, so the case pumps for a fixed time
    // and then looks for a change.
    testsupport::pumpFor(300);
    EXPECT_EQ(dialog->size(), size) << "a width alone changes nothing";

    // Another dialog's page naming this one's page changes nothing.
    pageCall(other, "RequestCommonWebAction",
             options({{"pageName", "driven_page"}, {"width", 640}, {"height", 480}, {"showDialog", false}}));
    testsupport::pumpFor(300);
    EXPECT_EQ(dialog->size(), size);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(other->isVisible()) << "nor the sender's own dialog, which it did not name";

    // The request names no page and so applies to the sender's own dialog. Width and height come
    // together here, unlike the lone width above.
    pageCall(dialog, "RequestCommonWebAction", options({{"width", 640}, {"height", 480}}));
    const QSize resized = vorq::DpiTool::scaleDefault(QSize(640, 480));
    ASSERT_TRUE(testsupport::pumpUntil([dialog, resized] { return dialog->size() == resized; }, 10000));
    const QRect screen = vorq::UiUtils::screenRect(dialog);
    // A size set by the page centres the dialog again, checked here on both axes.
    EXPECT_EQ(dialog->pos(), QPoint((screen.width() - dialog->width()) / 2 + screen.left(),
                                    (screen.height() - dialog->height()) / 2 + screen.top()));

    // One address for each kind of refusal: a local file, a web page on another host, a script,
    // and a scheme that is not for web pages.
    for (const char* refused : {"file:///etc/passwd", "https://www.other.test/ui/bridge.html",
                                "javascript:alert(1)", "ftp://www.example.test/x"}) {
        SCOPED_TRACE(refused);
        pageCall(dialog, "RequestCommonWebAction", options({{"url", refused}}));
        testsupport::pumpFor(300);
        // Both are checked because they can part: the dialog holds an address of its own and the
        // view holds the one it is really on.
        EXPECT_EQ(dialog->url(), bridgePage());
        EXPECT_EQ(dialog->webWidget()->GetUrl(), QUrl(bridgePage()));
    }
    const QString next = bridgePage() + QStringLiteral("?next=1");
    pageCall(dialog, "RequestCommonWebAction", options({{"url", next.toStdString()}}));
    // The view names the new address as soon as it starts loading: the page is the new
    // one once its own script answers from it.
    ASSERT_TRUE(testsupport::pumpUntil(
        [dialog, next] {
            return dialog->webWidget()->GetUrl() == QUrl(next) &&
                   uiharness::evaluate(dialogPage(dialog),
                                       QStringLiteral("typeof pluginCall === 'function' ? location.href : ''"))
                           .toString() == next;
        },
        30000));
    // Hiding must not close: the same dialog, with its page still running, has to answer the
    // request to show that follows.
    pageCall(dialog, "RequestCommonWebAction", options({{"showDialog", false}}));
    ASSERT_TRUE(testsupport::pumpUntil([dialog] { return !dialog->isVisible(); }, 10000));
    pageCall(dialog, "RequestCommonWebAction", options({{"showDialog", true}}));
    ASSERT_TRUE(testsupport::pumpUntil([dialog] { return dialog->isVisible(); }, 10000));

    // Taken while the dialog lives. After the page closes it, the plain pointer must not be used,
    // so the wait looks at this one.
    QPointer<CommonWebDialog> closing = dialog;
    pageCall(dialog, "RequestCommonWebClosed", Json::Value(""));
    ASSERT_TRUE(testsupport::pumpUntil([closing] { return closing.isNull(); }, 10000));
    // Looked up by literal name, since the dialog that could have told its page name is gone.
    EXPECT_EQ(CommonWebDialog::registeredDialog("driven_page"), nullptr);
}

TEST_F(CommonWebDialogTest, ASavingPageClosesLaterAndANewDialogOfItsNameKeepsTheRegistration)
{
    const Json::Value opts = options({{"pageName", "cached_page"}, {"singleInstance", true}, {"saveCache", true}});
    // Held in a guarded pointer from the start, because this dialog deletes itself at a moment the
    // case does not choose.
    QPointer<CommonWebDialog> saving = open(bridgePage(), opts);
    ASSERT_TRUE(loaded(saving));
    // With saveCache the dialog hides and gives up its name at once, but the object lives on for a
    // while so that its page can still be told to save.
    saving->cancelAction();
    EXPECT_FALSE(saving->isVisible());
    EXPECT_EQ(CommonWebDialog::registeredDialog("cached_page"), nullptr) << "the entry goes at once";
    // The wait is short because the notice has to be read while the closing dialog still exists.
    // The pointer is tested first on each turn, as the dialog may go during the wait.
    ASSERT_TRUE(testsupport::pumpUntil(
        [saving] { return saving && !uiharness::answers(dialogPage(saving), "NoticeWebPageSaveCache").empty(); }, 400));
    EXPECT_EQ(uiharness::answers(dialogPage(saving), "NoticeWebPageSaveCache").front()["status"].asString(), "close");

    // Opened under the same name while the old dialog is on its way out. The name was freed at
    // cancelAction, so this has to be a new dialog and not the hidden one coming forward.
    CommonWebDialog* reopened = open(bridgePage(), opts);
    EXPECT_NE(reopened, saving.data());
    EXPECT_EQ(CommonWebDialog::registeredDialog("cached_page"), reopened);
    // The second look at the registration means something only after the old dialog has really
    // ended, since its end is what could remove an entry by name.
    ASSERT_TRUE(testsupport::pumpUntil([saving] { return saving.isNull(); }, 5000));
    EXPECT_EQ(CommonWebDialog::registeredDialog("cached_page"), reopened) << "the old one's end leaves it";
    // The browser keeps a map of its own from page name to view, which the old dialog's end must
    // leave alone in the same way.
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("cached_page")), reopened->webWidget());
}

TEST_F(CommonWebDialogTest, ClosingAllClosesTheNamedOneAndThoseThatCloseOnSwitch)
{
    // Three single instances that differ in one respect each: one that will be named, one with
    // switchClose, and one with neither.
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

    // A name that no dialog bears still closes the one with switchClose, so that option works
    // whatever name is passed.
    CommonWebDialog::closeAllDialogs("no_such_page");
    ASSERT_TRUE(gone(switching));
    // Checked after gone() has pumped events and delivered deletions, so a dialog wrongly closed
    // along with the other would already read as null.
    EXPECT_TRUE(invite);
    EXPECT_TRUE(staying);
    CommonWebDialog::closeAllDialogs("invite_order_page");
    ASSERT_TRUE(gone(invite));
    EXPECT_TRUE(staying);
}

// Shown by its page, a hidden dialog takes the mode it was opened with unless the page
// names one.
TEST_F(CommonWebDialogTest, AHiddenDialogShowsWhenItsPageAsks)
{
    struct Case
    {
        // A name of its own for each row, so that no row can be handed a single instance left by
        // the row before.
        const char* pageName;
        // The mode given when the dialog is opened. It has to be remembered, because the dialog is
        // not shown until its page asks.
        bool showMode;
        Json::Value pageMode; // null: the page names none
        bool modal;
    };
    // The last row sets the two against each other: opened with true, shown by the page with
    // false, it must come up modeless.
    const Case cases[] = {
        {"hidden_page", false, Json::Value(), false},
        {"hidden_modal_page", true, Json::Value(), true},
        {"hidden_page_named_modeless", true, Json::Value(false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageName);
        CommonWebDialog* dialog = open(bridgePage(), options({{"pageName", c.pageName}, {"singleInstance", true},
                                                              {"hideInit", true}, {"hideTitleWind", true},
                                                              {"showMode", c.showMode}}));
        // loaded() cannot serve here, as it needs a visible view. It is enough that the page's
        // script can take a call.
        ASSERT_TRUE(testsupport::pumpUntil(
            [dialog] {
                return dialogPage(dialog) &&
                       uiharness::evaluate(dialogPage(dialog), QStringLiteral("typeof pluginCall")).toString() ==
                           QLatin1String("function");
            },
            60000));
        EXPECT_FALSE(dialog->isVisible());
        Json::Value action = options({{"showDialog", true}});
        // A mode the page does not name is left out of the request, which is not the same as
        // sending it as null.
        if (!c.pageMode.isNull())
            action["showMode"] = c.pageMode;
        pageCall(dialog, "RequestCommonWebAction", action);
        ASSERT_TRUE(testsupport::pumpUntil([dialog] { return dialog->isVisible(); }, 10000));
        EXPECT_EQ(dialog->isModal(), c.modal);
        dialog->close();
    }
}

// An address the workbench does not trust opens no page: the dialog says why in place of
// its spinner.
TEST_F(CommonWebDialogTest, ARefusedAddressSaysWhyInPlaceOfTheSpinner)
{
    CommonWebDialog* dialog =
        open(QStringLiteral("https://www.other.test/ui/bridge.html"), options({{"pageName", "refused_page"}}));
    ASSERT_NE(dialog, nullptr);
    // The dialog must be showing before the checks below: a child of a hidden dialog is never
    // visible, so the checks that the spinner and the view are hidden would pass for the wrong
    // reason.
    ASSERT_TRUE(testsupport::pumpUntil([dialog] { return dialog->isVisible(); }, 10000));
    auto* reason = dialog->findChild<QLabel*>(QStringLiteral("refusalText"));
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_EQ(reason->text(),
              QStringLiteral("This page cannot be opened: the workbench does not trust its address."));
    // A label left to detect its format could take text that looks like markup as rich text; plain
    // text shows it literally.
    EXPECT_EQ(reason->textFormat(), Qt::PlainText);
    for (vorq::LoadingWidget* spinner : dialog->findChildren<vorq::LoadingWidget*>())
        EXPECT_FALSE(spinner->isVisible());
    EXPECT_FALSE(dialog->webWidget()->GetWidget()->isVisible());
}

// The overlay over the window that holds the dialog's opener: the plain widgets of the
// host other than the opener itself.
std::vector<QWidget*> overlaysOf(QWidget* host, QWidget* opener)
{
    std::vector<QWidget*> found;
    // Direct children only, so that widgets inside the opener or inside the overlay are not
    // counted as overlays.
    for (QWidget* child : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != opener)
            found.push_back(child);
    return found;
}

TEST_F(CommonWebDialogTest, ThePageSetsItsLimitsTitleAndButtonsAndTheOverlayDarkensTheHostWhileOpen)
{
    // The case has a window of its own so that it can resize it and read its pixels. It is a
    // local, so the dialog and overlay are seen to go before the case ends.
    QWidget host;
    host.resize(800, 600);
    // The opener is a child of the host, which shows that the overlay covers the opener's whole
    // window and not just the opener.
    auto* opener = new QWidget(&host);
    host.show();
    CommonWebDialog* dialog = CommonWebDialog::openCommonWebDialog(
        opener, bridgePage(),
        options({{"pageName", "overlay_page"}, {"singleInstance", true}, {"showOverlay", true}, {"hideTitleWind", true}}));
    m_opened.push_back(dialog);
    ASSERT_TRUE(loaded(dialog));

    std::vector<QWidget*> overlays = overlaysOf(&host, opener);
    ASSERT_EQ(overlays.size(), 1u);
    QWidget* overlay = overlays.front();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), host.rect());
    // Black at 60 % over the window's light background.
    const QColor shaded = host.grab().toImage().pixelColor(400, 300);
    EXPECT_LT(shaded.lightness(), 120) << shaded.name().toStdString();
    host.resize(900, 700);
    // No events are pumped after the resize, so the overlay has to follow within the resize
    // itself.
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 900, 700));

    auto* titleBar = dialog->findChild<QWidget*>(QStringLiteral("DlgTitleBar"));
    ASSERT_NE(titleBar, nullptr);
    // isHidden() asks about the widget's own state. isVisible() is also false when a parent is
    // hidden, so it could not tell the close and refresh buttons below from the hidden title bar
    // around them.
    EXPECT_TRUE(titleBar->isHidden());
    pageCall(dialog, "RequestCommonWebAction",
             options({{"minWidth", 500}, {"minHeight", 400}, {"title", "Orders of the day"}, {"hideClose", true},
                      {"hideRefresh", true}}));
    const QSize least = vorq::DpiTool::scaleDefault(QSize(500, 400));
    // The limits serve as the signal that the request has arrived. The title and buttons came in
    // the same request and are checked below without a further wait.
    ASSERT_TRUE(testsupport::pumpUntil([dialog, least] { return dialog->minimumSize() == least; }, 10000));
    auto* title = dialog->findChild<QLabel*>(QStringLiteral("TitleLable"));
    auto* close = dialog->findChild<QWidget*>(QStringLiteral("CloseBtn"));
    auto* refresh = dialog->findChild<QWidget*>(QStringLiteral("RefreshBtn"));
    ASSERT_TRUE(title && close && refresh);
    EXPECT_EQ(title->text(), QStringLiteral("Orders of the day"));
    EXPECT_TRUE(close->isHidden());
    EXPECT_TRUE(refresh->isHidden());
    // Limits outside the accepted range leave the last ones.
    pageCall(dialog, "RequestCommonWebAction", options({{"minWidth", 50}, {"minHeight", 400}, {"hideClose", false}}));
    ASSERT_TRUE(testsupport::pumpUntil([close] { return !close->isHidden(); }, 10000));
    EXPECT_EQ(dialog->minimumSize(), least);
    // The second request says nothing of the refresh button, and a member left out leaves its
    // setting as it was.
    EXPECT_TRUE(refresh->isHidden());

    QPointer<CommonWebDialog> closing = dialog;
    pageCall(dialog, "RequestCommonWebClosed", Json::Value(""));
    ASSERT_TRUE(gone(closing, 10000));
    // The overlay is a separate widget whose deletion may come after the dialog's, so it is waited
    // for on its own, with deferred deletions delivered in the same way as in gone().
    ASSERT_TRUE(testsupport::pumpUntil(
        [&host, opener] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return overlaysOf(&host, opener).empty();
        },
        5000));
    EXPECT_GT(host.grab().toImage().pixelColor(400, 300).lightness(), 200);
}

// The host is shaded only while the dialog shows: its page hiding the dialog lightens
// the host (whose controls the overlay would block), showing it again shades it, and a
// dialog first hidden is shaded when its page shows it.
TEST_F(CommonWebDialogTest, TheOverlayShadesTheHostOnlyWhileThePageShowsTheDialog)
{
    // Deletions are delivered first, since an overlay still waiting for its own would be painted
    // into the grab. The grab draws the host together with its children, so the overlay shows in
    // it. The point is the middle of the 800 by 600 host.
    const auto lightness = [](QWidget& host) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return host.grab().toImage().pixelColor(400, 300).lightness();
    };
    struct Case
    {
        const char* name;
        // Goes to the dialog as hideInit and also chooses its page name, so the two rows do not
        // share a single instance.
        bool hiddenFirst;
    };
    for (const Case& c : {Case{"shown at once", false}, Case{"hidden at first", true}}) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(800, 600);
        auto* opener = new QWidget(&host);
        host.show();
        CommonWebDialog* dialog = CommonWebDialog::openCommonWebDialog(
            opener, bridgePage(),
            options({{"pageName", c.hiddenFirst ? "overlay_hidden_first" : "overlay_shown"},
                     {"singleInstance", true}, {"showOverlay", true}, {"hideInit", c.hiddenFirst}}));
        m_opened.push_back(dialog);
        // As in the case of the hidden dialogs, this waits for the page's script and not for a
        // visible view, so one wait serves both rows.
        ASSERT_TRUE(testsupport::pumpUntil(
            [dialog] {
                return dialogPage(dialog) &&
                       uiharness::evaluate(dialogPage(dialog), QStringLiteral("typeof pluginCall")).toString() ==
                           QLatin1String("function");
            },
            60000));
        // A dialog hidden at first is brought to the state of one shown at once, and from there
        // both rows go through the same steps.
        if (c.hiddenFirst) {
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_GT(lightness(host), 200) << "no dialog shows yet";
            pageCall(dialog, "RequestCommonWebAction", options({{"showDialog", true}}));
            ASSERT_TRUE(testsupport::pumpUntil([dialog] { return dialog->isVisible(); }, 10000));
        }
        // The overlay may come a little after the dialog, so the pixel is polled. Shaded means
        // below 120 and light above 200; the gap between them keeps an in-between value from
        // passing as either.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return lightness(host) < 120; }, 5000)) << lightness(host);

        pageCall(dialog, "RequestCommonWebAction", options({{"showDialog", false}}));
        ASSERT_TRUE(testsupport::pumpUntil([dialog] { return !dialog->isVisible(); }, 10000));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return lightness(host) > 200; }, 5000))
            << "the hidden dialog left the host shaded: " << lightness(host);
        pageCall(dialog, "RequestCommonWebAction", options({{"showDialog", true}}));
        ASSERT_TRUE(testsupport::pumpUntil([dialog] { return dialog->isVisible(); }, 10000));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return lightness(host) < 120; }, 5000)) << lightness(host);

        // The dialog is showing and the host is shaded at this point, so the light host below
        // comes from the closing and not from an earlier hide.
        QPointer<CommonWebDialog> closing = dialog;
        dialog->close();
        ASSERT_TRUE(gone(closing, 10000));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return lightness(host) > 200; }, 5000));
    }
}

// A page's title of any length leaves the dialog at its size.
TEST_F(CommonWebDialogTest, APageTitleOfAnyLengthKeepsTheDialogsSize)
{
    CommonWebDialog* dialog = open(bridgePage(), options({{"pageName", "long_title_page"}, {"singleInstance", true},
                                                          {"width", 600}, {"height", 400}}));
    ASSERT_TRUE(loaded(dialog));
    const QSize size = dialog->size();
    // A label normally asks for room for its whole text, and a layout passes that on as the
    // window's minimum width. A title of 50000 letters would make the dialog grow if that were let
    // through.
    pageCall(dialog, "RequestCommonWebAction", options({{"title", std::string(50000, 'T')}}));
    auto* title = dialog->findChild<QLabel*>(QStringLiteral("TitleLable"));
    ASSERT_TRUE(title);
    // Looks at the beginning alone, because the label may show a shortened form of the title.
    ASSERT_TRUE(testsupport::pumpUntil([title] { return title->text().startsWith("TTT"); }, 10000));
    // Layouts are recalculated through posted events, so the size is read after they have had time
    // to run.
    testsupport::pumpFor(200);
    EXPECT_EQ(dialog->size(), size);
    // The minimum is checked as well as the size: a raised minimum would be what stops the resize
    // below from taking effect.
    EXPECT_LE(dialog->minimumWidth(), size.width());
    // The agent can still narrow it.
    dialog->resize(size.width() - 100, size.height());
    testsupport::pumpFor(100);
    EXPECT_EQ(dialog->width(), size.width() - 100);
}

TEST_F(CommonWebDialogTest, OpeningTheInviteOrderPageAgainSaysItIsOpen)
{
    const QString opened = QStringLiteral("The Invite to order window is already open");
    // An earlier case's tip is gone after its two seconds.
    ASSERT_TRUE(testsupport::pumpUntil([&opened] { return !toastTexts().contains(opened); }, 10000));
    const Json::Value opts = options({{"pageName", "invite_order_page"}, {"singleInstance", true}});
    CommonWebDialog* dialog = open(bridgePage(), opts);
    ASSERT_TRUE(loaded(dialog));
    // Read after the page has loaded, so a tip shown by the first opening has had time to appear.
    EXPECT_FALSE(toastTexts().contains(opened)) << "the first opening says nothing";
    EXPECT_EQ(open(bridgePage(), opts), dialog);
    // The tips are read straight after the second opening with no pumping between, so the tip must
    // be up when the call returns.
    EXPECT_TRUE(toastTexts().contains(opened)) << toastTexts().join('|').toStdString();
    // Another page opened again says nothing.
    CommonWebDialog* other = open(bridgePage(), options({{"pageName", "another_page"}, {"singleInstance", true}}));
    ASSERT_TRUE(loaded(other));
    // Counted before the second opening. The check below allows fewer, because an earlier tip may
    // run out in the meantime.
    const int said = toastTexts().size();
    EXPECT_EQ(open(bridgePage(), options({{"pageName", "another_page"}, {"singleInstance", true}})), other);
    EXPECT_LE(toastTexts().size(), said);
}

TEST_F(CommonWebDialogTest, APassportTokenArrivesWholeAndNoLogLineHoldsIt)
{
    // These characters have meanings in a query. Put in unescaped, this token would be read as "a
    // b" followed by a second parameter c with the value d; escaped, it is a%2Bb%26c%3Dd.
    const std::string token = "a+b&c=d";
    Json::Value script(Json::objectValue);
    script["loginToken"]["reply"] = "token";
    script["loginToken"]["token"] = token;
    devserver::HttpExchange request;
    request.method = "POST";
    request.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(uiharness::standIn().answerAs("/plugin/script", request).status, 200);
    // Capturing starts before the dialog is made, so the lines about its loading are included,
    // down to debug level.
    LogCapture log(log4cplus::DEBUG_LOG_LEVEL);
    ASSERT_TRUE(log.ready());

    // The overload with separate arguments in place of JSON options. open() does not cover it,
    // hence the entry in m_opened by hand.
    CommonWebDialog* dialog = CommonWebDialog::openCommonWebDialog(
        window->window(), QStringLiteral("https://shop.zorvan.com/answer?id=7"), false, QStringLiteral("Edit Answer"),
        600, 600, true);
    m_opened.push_back(dialog);
    // The stand-in's passport takes the token, then refuses to send the engine to a host
    // outside this machine: its answer says which of the two happened.
    const auto body = [dialog] {
        // Gives empty text while the document has no body, so the wait below goes on until an
        // answer is really there.
        return uiharness::evaluate(dialogPage(dialog), QStringLiteral("document.body ? document.body.innerText : ''"))
            .toString();
    };
    ASSERT_TRUE(testsupport::pumpUntil([&body] { return !body().isEmpty(); }, 60000));
    EXPECT_EQ(body(), QStringLiteral("not a page of this host")) << "the token arrived whole";
    // The view is still at the passport's path, which shows that the text came from the passport
    // and not from the page that was asked for.
    EXPECT_EQ(dialog->webWidget()->GetUrl().path(), QStringLiteral("/uc/nplogin"));
    const std::string logged = log.text();
    // The token is looked for in both forms, as given and escaped for a query, since a logged
    // address would hold the second.
    EXPECT_EQ(logged.find(token), std::string::npos);
    EXPECT_EQ(logged.find("a%2Bb%26c%3Dd"), std::string::npos);
    // Shows that the capture worked and that the load was logged. Without this, an empty log would
    // pass the two checks above.
    EXPECT_NE(logged.find("common web dialog loads"), std::string::npos);
    script["loginToken"]["token"] = "login-token-1";
    request.body = JSONUtils::stringFromJSON(script);
    uiharness::standIn().answerAs("/plugin/script", request);
}

// Joins the language and DPI parameter to the dialog fixture. Base classes are built in the order
// they are listed, so InEachLanguage is set up before the workbench fixture.
class CommonWebDialogGoldenTest : public testsupport::InEachLanguage, public CommonWebDialogTest
{
    // What a check of the language leaves out: the title the page gives its dialog.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("Order details")}};
};

TEST_P(CommonWebDialogGoldenTest, TheFrameAroundAPageLooksAsItsGolden)
{
    const int dpi = GetParam().dpi;
    SCOPED_TRACE(dpi);
    // Set before the dialog is opened, so that its size and drawing are worked out for the DPI
    // under test from the beginning.
    testsupport::useDpiAndSkin(dpi, QStringLiteral("geekblue"));
    CommonWebDialog* dialog = open(bridgePage(), options({{"title", "Order details"}, {"width", 420},
                                                          {"height", 300}, {"borderRadius", 8}}));
    ASSERT_TRUE(loaded(dialog));
    // With borderRadius 8 the window gets a mask; the pause also lets the page finish drawing
    // before the grab.
    testsupport::pumpFor(300);
    // The window as the screen shows it: nothing outside its rounded mask.
    ASSERT_FALSE(dialog->mask().isEmpty());
    QImage shown(dialog->size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Filling it makes the corners outside the mask
    // transparent and the same on each run.
    shown.fill(Qt::transparent);
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // the comparison reads it.
        QPainter painter(&shown);
        painter.setClipRegion(dialog->mask());
        painter.drawPixmap(0, 0, dialog->grab());
    }
    // The DPI is part of the golden's name, so each scale is compared with an image of its own: at
    // 96 that would be common_web_dialog_96.
    const testsupport::GoldenResult result = testsupport::matchesGoldenImage(
        VORQ_UI_INTEGRATION_DIR "/goldens", QStringLiteral("common_web_dialog_%1").arg(dpi), shown, dialog);
    EXPECT_TRUE(result.matched) << result.message;
    dialog->close();
}

// A page's title too long for the title row ends in "…" after a whole character, clear of
// the buttons beside it, and is whole in the label's tool tip and reader name; a title that
// fits shows as it is, with neither.
TEST_P(CommonWebDialogGoldenTest, ALongPageTitleEndsInAnEllipsisAndStaysWholeForTheReader)
{
    testsupport::useDpiAndSkin(GetParam().dpi, QStringLiteral("geekblue"));
    CommonWebDialog* dialog = open(bridgePage(), options({{"width", 420}, {"height", 300}}));
    ASSERT_TRUE(loaded(dialog));
    auto* title = dialog->findChild<QLabel*>(QStringLiteral("TitleLable"));
    ASSERT_TRUE(title);
    const struct
    {
        const char* name;
        QString text;
        // Whether the title is expected to be too long for the title row of a dialog 420 wide.
        bool cut;
    } titles[] = {
        {"English", QStringLiteral("Order details of the customer who asked where the parcel that left yesterday is"),
         true},
        {"Chinese", QString::fromUtf8("客户昨天询问的那个已经离开仓库的包裹的订单详情以及售后服务的全部记录和备注"), true},
        // Pictures of two UTF-16 units each: the cut never falls between the two.
        {"pictographs", QString::fromUtf8("📦").repeated(60), true},
        {"short", QStringLiteral("Order details"), false},
    };
    for (const auto& t : titles) {
        SCOPED_TRACE(t.name);
        uiharness::evaluate(dialogPage(dialog), QStringLiteral("document.title = %1; 1").arg(uiharness::jsText(t.text)));
        // The window title takes the page's text whole, so it can be compared exactly. The label's
        // text cannot be waited for in this way, because where it is cut depends on the font and
        // DPI.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->windowTitle() == t.text; }, 10000))
            << dialog->windowTitle().toStdString();
        testsupport::pumpFor(100);
        const QString shown = title->text();
        // Measured with the label's own font: the shortened text has to fit the label, not merely
        // be clipped by it.
        EXPECT_LE(title->fontMetrics().horizontalAdvance(shown), title->width()) << shown.toStdString();
        // Clear of the buttons of the row.
        for (QWidget* button : title->parentWidget()->findChildren<QPushButton*>()) {
            // A hidden button takes up no room, and one to the left of the title is not in its
            // way.
            if (button->isVisible() && button->x() > title->x()) {
                EXPECT_LE(title->geometry().right(), button->x()) << button->objectName().toStdString();
            }
        }
        // The short title is the last row, so its empty tool tip also shows that the one set for
        // the long title before it was cleared.
        if (!t.cut) {
            EXPECT_EQ(shown, t.text);
            EXPECT_TRUE(title->toolTip().isEmpty()) << title->toolTip().toStdString();
            continue;
        }
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        // The ellipsis is one UTF-16 unit, so taking off one leaves just the part kept from the
        // title.
        const QString kept = shown.chopped(1);
        EXPECT_FALSE(kept.isEmpty());
        // The kept part must be the start of the title as written, which rules out a cut in the
        // middle or at the front.
        EXPECT_TRUE(t.text.startsWith(kept)) << shown.toStdString();
        // Each 📦 is the pair D83D DCE6. A kept part that ends in D83D would hold half a picture
        // and show as a broken character.
        EXPECT_FALSE(!kept.isEmpty() && kept.back().isHighSurrogate()) << "a character cut in two";
        EXPECT_EQ(title->toolTip(), t.text);
        EXPECT_EQ(title->accessibleName(), t.text);
    }
}

// Runs both golden cases once for each entry of goldenCases(), with goldenCaseName naming the
// runs.
INSTANTIATE_TEST_SUITE_P(Dpi, CommonWebDialogGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace commonwebdialogtest

// The message centre over the reception package's notice page, fed by the notice service
// of the core on the stand-in.
namespace msgcentertest {

using vorq::MsgCenterDialog;

// Joins the titles of the notices on the page with "|", giving empty text while there are none.
// Callers poll it and look for a title within it, so other notices do no harm. The dialog must not
// be null.
QString shownTitles(MsgCenterDialog* dialog)
{
    return uiharness::evaluate(uiharness::pageOf(dialog->webWidget()),
                               QStringLiteral("Array.from(document.querySelectorAll('.notice .panel-title'))"
                                              ".map(n => n.textContent).join('|')"))
        .toString();
}

void pushNotice(const std::string& id, const std::string& title)
{
    // Kept across calls, so each notice gets a new number. It is raised before use: the first push
    // has mid 701 and time 1766140000701, and each later one is a millisecond newer.
    static u64 mid = 700;
    Json::Value push(Json::objectValue);
    push["type"] = "unified_notice_message";
    push["id"] = id;
    push["mid"] = Json::UInt64(++mid);
    push["from"]["app"] = "notice";
    push["from"]["pin"] = "platform";
    push["body"]["title"] = title;
    push["body"]["content"] = "Read this";
    push["body"]["time"] = Json::UInt64(1766140000000ULL + mid);
    push["body"]["noticeId"] = Json::UInt64(mid);
    devserver::HttpExchange request;
    request.method = "POST";
    request.body = JSONUtils::stringFromJSON(push);
    // A fatal assertion returns from this function alone, which is also why the function must
    // return void. The test that called it carries on.
    ASSERT_EQ(uiharness::standIn().answerAs("/notice/push", request).status, 200);
}

class MsgCenterTest : public uitest::WorkbenchTest
{
protected:
    void TearDown() override
    {
        // The centre is found through current(), so the cases need no list of what they opened.
        // Null means that none is open.
        if (MsgCenterDialog* open = MsgCenterDialog::current())
            open->close();
        testsupport::pumpFor(100);
        uitest::WorkbenchTest::TearDown();
    }
};

TEST_F(MsgCenterTest, TheMountedPageGetsItsFirstPageAndAReopenedCentreKeepsTheName)
{
    // Pushed before the centre exists, so the page cannot catch the notice as it arrives and has
    // to ask for it.
    pushNotice("centre-1", "Centre notice");
    testsupport::pumpFor(500);
    QPointer<MsgCenterDialog> first = MsgCenterDialog::showDialog(window->window());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), vorq::DpiTool::scaleDefault(QSize(1000, 750)));
    EXPECT_FALSE(first->listenerId().empty());
    ASSERT_TRUE(testsupport::pumpUntil([first] { return shownTitles(first).contains("Centre notice"); }, 60000))
        << shownTitles(first).toStdString();

    // A pull for another frame is left to its own receiver.
    auto pull = std::make_shared<vorq::ReceptPullMsg>();
    // The centre's own view is registered as notice_frame_webview, as the end of the case shows,
    // so this name belongs to a different frame.
    pull->page = "history_frame_webview";
    emit vorq::VORQCefBusiness::Instance()->SigReceptPullDownRefresh(pull);
    // The signal passes a shared pointer. A receiver that stored it, or a queued delivery still
    // waiting, would hold a second reference and make the count 2.
    EXPECT_EQ(pull.use_count(), 1) << "nobody kept it";

    // Unlike the single-instance dialogs, a second call here makes a new centre and ends the old
    // one, so for a while both exist under one frame name.
    QPointer<MsgCenterDialog> second = MsgCenterDialog::showDialog(window->window());
    ASSERT_TRUE(second);
    EXPECT_NE(first.data(), second.data());
    // The old centre has to be completely gone before the map is read, since its destruction is
    // the step that could take the shared name away from the new one.
    ASSERT_TRUE(testsupport::pumpUntil(
        [first] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return first.isNull();
        },
        5000));
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("notice_frame_webview")),
              second->webWidget())
        << "the old one's end leaves the new one registered";
}

} // namespace msgcentertest
