// The reception screen's session column over the core logged in on the stand-in: its pages
// follow the agent's switch and the session service's requests, its banner and its
// announcements come from the waiter server, and the end of a batch clearing of marks is told.
#include "SessionColumnTest.h"
#include "SettingsPanelFixture.h"
#include "UsageEvents.h"
#include "WorkbenchTest.h"

#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/reception/session/ConsultedWidget.h"
#include "vorq_ui/reception/session/ConsultingWidget.h"
#include "vorq_ui/reception/session/GroupSessionList.h"
#include "vorq_ui/reception/session/ReceptionSessionPanel.h"
#include "vorq_ui/reception/session/ReceptionSessionTop.h"
#include "vorq_ui_base/BroadcastWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GroupTitleWidget.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiTimings.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <json/json.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>

// A customer's message opening a consultation (the current-session page's own fixture).
namespace consultingwidgettest {
// Declared by hand here, so this signature has to stay the same as the definition's: a changed
// parameter type shows up as a link error, not in this code.
Json::Value customerMessage(const std::string& pin, u64 timestamp);
}

namespace {

using namespace vorq;

void post(const char* path, const Json::Value& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(body);
    ASSERT_EQ(testsupport::startUiWorkbench().server.answerAs(path, exchange).status, 200) << path;
}

// A waiter event of the "sys_data" kind, as the server pushes it.
void pushSystemEvent(const std::string& subType, const Json::Value& data)
{
    // Static, so the count runs on over all tests of the process and no two pushes share an id:
    // the first is "session-panel-1", the next "session-panel-2", whichever test sends them.
    static int sent = 0;
    Json::Value packet(Json::objectValue);
    packet["type"] = "event_message";
    packet["id"] = "session-panel-" + std::to_string(++sent);
    packet["body"]["type"] = "sys_data";
    packet["body"]["subType"] = subType;
    // Assigning through operator[] would create a "data" member holding null, so a push without
    // data, such as the banner's cancel, leaves the member out altogether.
    if (!data.isNull())
        packet["body"]["data"] = data;
    testsupport::startUiWorkbench().server.push(packet);
}

// The announcements the resources query answers from now on; null restores its own.
void scriptAnnouncements(const Json::Value& list)
{
    Json::Value script(Json::objectValue);
    script["clear"] = true;
    if (!list.isNull()) {
        // operator[] creates the missing levels on the way, so this reference points into the
        // script itself and the two assignments below fill it in place. With a null list no
        // "answers" member is made and the script just clears.
        Json::Value& answer = script["answers"]["getResourcesConfigData"]["json"];
        answer["code"] = "0";
        answer["body"]["data"] = list;
    }
    post("/waiter/gateway", script);
}

// Adds to the column fixture the handle on the session service and the helpers that switch and
// count pages. Tests call open() before using the helpers, because these work on the panel.
class ReceptionSessionPanelTest : public SessionColumnTest
{
protected:
    void SetUp() override
    {
        SessionColumnTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // asked for here before the service is fetched.
        if (HasFatalFailure())
            return;
        sessions = VORQCore::shareInstance()->sessionService();
    }
    // Goes through a real click on the switch, as the agent does. Tests read the new page straight
    // after it, so the switch of pages has to happen within the click.
    void choose(const char* page) { QTest::mouseClick(panel->sessionTop()->switchButton(page), Qt::LeftButton); }
    // The pages that exist once the event loop has deleted the ones left.
    int livingPages() const
    {
        // A page that is left waits for its deferred deletion, and would still be found as the
        // panel's child. Sending those events first, to all receivers, makes the count exact; it
        // also really destroys the old pages, so pointers to them are dead after this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return panel->findChildren<ConsultingWidget*>().size() + panel->findChildren<ConsultedWidget*>().size()
            + panel->findChildren<GroupSessionList*>().size();
    }
    // An empty name stands for no page, so a comparison fails with a readable value instead of a
    // crash.
    QString current() const { return panel->currentPage() ? panel->currentPage()->objectName() : QString(); }
    static std::string openConsultation(const std::string& pin)
    {
        // The push is not yet handled when this returns. Callers pump the event loop until the row
        // or the dot appears.
        testsupport::startUiWorkbench().server.push(
            consultingwidgettest::customerMessage(pin, TimeCorrector::currentTimestamp()));
        return pin;
    }

    std::shared_ptr<SessionService> sessions;
};

class ReceptionSessionPagesTest : public ReceptionSessionPanelTest
{
protected:
    void SetUp() override
    {
        // When the join fails, the ASSERT leaves SetUp before the base set-up has run, and gtest
        // then skips the test body.
        ASSERT_TRUE(UsageEvents::join());
        ReceptionSessionPanelTest::SetUp();
    }
};

// Walks through all three pages and back, then checks three things: one page lives at a time, the
// closed group stays closed on a new page, and the usage events name the pages left in order.
TEST_F(ReceptionSessionPagesTest, ThePagesComeOneAtATimeAndKeepTheirExpandedGroups)
{
    open();
    EXPECT_EQ(current(), "Consulting");
    EXPECT_TRUE(panel->sessionTop()->switchButton("Consulting")->isChecked());
    openConsultation("pages-one");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return panel->consultingPage()->onlineTree()->nodeCount() == 1; }, 10000));
    // The agent closes the online group; the next consulting page starts closed too.
    QTest::mouseClick(panel->consultingPage()->onlineTitle(), Qt::LeftButton);
    // 2 is the state of a group the agent closed: further down it goes together with a title whose
    // getExpandState() is false.
    ASSERT_EQ(panel->consultingPage()->expandStates().online, 2);
    // A QPointer turns null when its object is destroyed, which lets the loop see the deletion
    // without touching a dead page.
    QPointer<QWidget> left = panel->currentPage();

    const struct
    {
        const char* page;
        bool consulting, consulted, group;
    } steps[] = {
        {"Consulted", false, true, false},
        {"GroupChat", false, false, true},
        {"Consulting", true, false, false},
    };
    for (const auto& step : steps) {
        choose(step.page);
        EXPECT_EQ(current(), step.page);
        EXPECT_EQ(panel->consultingPage() != nullptr, step.consulting) << step.page;
        EXPECT_EQ(panel->consultedPage() != nullptr, step.consulted) << step.page;
        EXPECT_EQ(panel->groupPage() != nullptr, step.group) << step.page;
        // This check has to stay ahead of the next one: livingPages() carries out the pending
        // deletion that makes the pointer to the left page null.
        EXPECT_EQ(livingPages(), 1) << step.page;
        EXPECT_TRUE(left.isNull()) << "the page left goes once the event loop turns: " << step.page;
        left = panel->currentPage();
    }
    // The page asked here is a new object, since the one where the group was closed was deleted in
    // the first step. The state must therefore have been kept outside the page.
    EXPECT_EQ(panel->consultingPage()->expandStates().online, 2);
    EXPECT_FALSE(panel->consultingPage()->onlineTitle()->getExpandState());

    // Leaving and coming back before the event loop deletes the old page: the new page keeps
    // its own feed when the old one goes.
    choose("Consulted");
    // No deletion is forced between the two clicks, so the old consulting page can still await its
    // end while its successor is built. The count below then destroys it. The second customer has
    // to bring the list from one row to two, which fails if the old page took the feed along.
    choose("Consulting");
    EXPECT_EQ(livingPages(), 1);
    openConsultation("pages-two");
    EXPECT_TRUE(testsupport::pumpUntil([&] { return panel->consultingPage()->onlineTree()->nodeCount() == 2; }, 10000))
        << panel->consultingPage()->onlineTree()->nodeCount();

    // Each switch records the page being left.
    for (const char* click : {"Tallo_SessionLIst_Current", "Tallo_SessionLIst_History", "Tallo_SessionLIst_Group"})
        EXPECT_TRUE(UsageEvents::arrived(QString::fromLatin1(click) + ' ')) << click << ": " << UsageEvents::received();
    // Read after the waits above, when each of the three names has arrived. The part before the
    // first space is the event's name; the rest of the text is cut off.
    QStringList order;
    for (const QString& click : UsageEvents::clicks())
        if (click.startsWith("Tallo_SessionLIst_"))
            order << click.section(' ', 0, 0);
    // Just the first three count, because the two quick switches add more. Leaving Consulting,
    // Consulted, GroupChat, Consulting, Consulted records Current, History, Group, Current,
    // History.
    EXPECT_EQ(order.mid(0, 3).join(',').toStdString(),
              "Tallo_SessionLIst_Current,Tallo_SessionLIst_History,Tallo_SessionLIst_Group");
}

// Each row starts from a given page, sends one request through the session service and checks the
// page, its switch, whether the page object was kept and what the page did with the request.
TEST_F(ReceptionSessionPanelTest, EachSwitchTypeOfTheSessionServiceShowsItsPage)
{
    open();
    const std::string pin = openConsultation("switch-type");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return panel->consultingPage()->onlineTree()->nodeCount() == 1; }, 10000));
    QTest::mouseClick(panel->consultingPage()->onlineTitle(), Qt::LeftButton);
    ASSERT_FALSE(panel->consultingPage()->onlineTitle()->getExpandState());
    QSessionInfo consultation;
    consultation.sessionType = 4;
    consultation.appID = "im.customer";
    consultation.pin = QString::fromStdString(pin);
    // The id is read from the row on show, so the request names a consultation that the list
    // really holds.
    consultation.sessionID = panel->consultingPage()->onlineTree()->node(0)->nodeKey();

    const struct
    {
        const char* name;
        const char* before; // the page shown first
        int type;
        const char* after;
        bool samePage;                      // the page shown before gets the request
        std::function<bool(ReceptionSessionPanel*)> followed; // what the page did
    } cases[] = {
        {"7 from the current sessions", "Consulting", 7, "Consulted", false,
         [](ReceptionSessionPanel* p) { return p->consultedPage()->title(ConsultedWidget::NoOrder)->getExpandState(); }},
        {"7 again only expands", "Consulted", 7, "Consulted", true,
         [](ReceptionSessionPanel* p) { return p->consultedPage()->title(ConsultedWidget::NoOrder)->getExpandState(); }},
        {"8 from the groups", "GroupChat", 8, "Consulted", false,
         [](ReceptionSessionPanel* p) { return p->consultedPage()->title(ConsultedWidget::NoPay)->getExpandState(); }},
        {"1 opens the closed online group", "GroupChat", 1, "Consulting", false,
         [](ReceptionSessionPanel* p) { return p->consultingPage()->onlineTitle()->getExpandState(); }},
        {"4 shows the groups", "Consulted", 4, "GroupChat", false,
         [](ReceptionSessionPanel* p) { return p->groupPage() != nullptr; }},
        {"3 is no page's", "Consulted", 3, "Consulted", true, [](ReceptionSessionPanel*) { return true; }},
        {"9 is no page's", "GroupChat", 9, "GroupChat", true, [](ReceptionSessionPanel*) { return true; }},
    };
    for (const auto& c : cases) {
        // Clicks just when another page is shown. The second row relies on this: it starts on the
        // very page object that the first row left behind.
        if (current() != c.before)
            choose(c.before);
        // The closed state passes on to the next consulting page, so it has to be set on a living
        // one first: go there, shut the group if it is open, and return to the row's starting
        // page. A group found open at the end was then opened by the request.
        if (c.type == 1) {
            // Shut again, so that only the request can open it.
            choose("Consulting");
            if (panel->consultingPage()->onlineTitle()->getExpandState())
                QTest::mouseClick(panel->consultingPage()->onlineTitle(), Qt::LeftButton);
            choose(c.before);
        }
        QWidget* shown = panel->currentPage();
        if (c.type == 7)
            sessions->switchConsultNoOrderSession();
        else if (c.type == 8)
            sessions->switchOrderNoPaySession();
        else
            sessions->switchSession(consultation, QString(), 0, QString(), c.type, false);
        EXPECT_EQ(current(), c.after) << c.name;
        // Compares addresses, so it has to come before livingPages() deletes the old page: a freed
        // address could be given to a new page and look like the same one.
        EXPECT_EQ(panel->currentPage() == shown, c.samePage) << c.name;
        EXPECT_TRUE(panel->sessionTop()->switchButton(c.after)->isChecked()) << c.name;
        // A page built for the request may follow it once its list arrives.
        EXPECT_TRUE(testsupport::pumpUntil([&] { return c.followed(panel); }, 10000)) << c.name;
        EXPECT_EQ(livingPages(), 1) << c.name;
    }
}

TEST_F(ReceptionSessionPanelTest, TheUnreadCountsDotTheirSwitches)
{
    open();
    ReceptionSessionTop* top = panel->sessionTop();
    EXPECT_FALSE(top->alertDotShown("Consulting"));
    openConsultation("unread-dot");
    // The wait for the one dot also gives a wrong dot time to appear, so the two negative checks
    // after it mean something.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return top->alertDotShown("Consulting"); }, 10000));
    EXPECT_FALSE(top->alertDotShown("GroupChat"));
    EXPECT_FALSE(top->alertDotShown("Consulted"));
}

// Server texts of any length and with markup show as they are, in a column that keeps its
// width; their links open only web addresses.
TEST_F(ReceptionSessionPanelTest, BannerAndAnnouncementTextsShowAsTextAndOpenOnlyWebAddresses)
{
    // Starts from the current timings, because set() takes the whole struct and the other values
    // should stay as they are.
    UiTimings timings = UiTimings::current();
    timings.broadcastPeriod = 200;
    UiTimings::set(timings);
    const std::string huge = "<img src=x>" + std::string(50000, 'w');
    Json::Value list(Json::arrayValue);
    // The raw string needs its own delimiter j: the text contains a closing bracket followed by a
    // quote, which would end a plain raw string in the middle of the address.
    list.append(testsupport::parsed(R"j({"showTxt":"<b>first</b>","jumpUrl":"javascript:alert(1)"})j"));
    Json::Value second(Json::objectValue);
    second["showTxt"] = huge;
    second["jumpUrl"] = "https://standin.test/notice/2";
    list.append(second);
    scriptAnnouncements(list);
    // The script scheme is caught as well, so an address wrongly opened would be counted instead
    // of passing unnoticed.
    UrlCatcher urls({"https", "http", "javascript"});
    open();
    // Measured before the 50,011 characters of the long text arrive, as the width both later
    // checks compare with.
    const int width = window->width();

    BroadcastWidget* bar = panel->broadcastBar();
    auto* text = bar->findChild<Label*>(QStringLiteral("BroadcastLabel"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return bar->isVisible(); }, 10000));
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    // The bar moves from text to text by itself, so each click waits for its own text. The script
    // address is clicked first; if it opened anything, the count below would be two, not one.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return text->text() == "<b>first</b>"; }, 5000));
    QTest::mouseClick(text, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return text->text() == QString::fromStdString(huge); }, 5000));
    EXPECT_EQ(window->width(), width);
    QTest::mouseClick(text, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !urls.opened.isEmpty(); }, 10000));
    testsupport::pumpFor(300);
    ASSERT_EQ(urls.opened.size(), 1) << "the script address opens nothing";
    EXPECT_EQ(urls.opened[0].host(), "standin.test");

    // The reception banner: a promotion pushed by the server.
    Json::Value promotion(Json::objectValue);
    promotion["promotion"] = huge;
    promotion["url"] = "javascript:alert(2)";
    pushSystemEvent("notice_banner_slogan", promotion);
    InfoTipWidget* banner = panel->receptionBanner();
    auto* message = banner->findChild<PushButton*>(QStringLiteral("InfoBtn"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return banner->isVisible(); }, 10000));
    EXPECT_EQ(message->text(), QString::fromStdString(huge));
    EXPECT_EQ(banner->findChild<Label*>(QStringLiteral("warningIcon"))->isVisible(), true);
    EXPECT_EQ(window->width(), width);
    auto* link = banner->findChild<Label*>(QStringLiteral("DetailWebUrl"));
    ASSERT_TRUE(link->isVisible());
    // The signal is emitted directly, so the handler gets exactly this address without a hit on
    // the link's place in the label. The count staying at one shows that nothing more was opened.
    emit link->linkActivated(QStringLiteral("javascript:alert(2)"));
    testsupport::pumpFor(300);
    EXPECT_EQ(urls.opened.size(), 1);

    pushSystemEvent("cancel_notice_banner", Json::Value());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !banner->isVisible(); }, 10000));
    scriptAnnouncements(Json::Value());
}

TEST_F(ReceptionSessionPanelTest, AnnouncementAnswersThatAreNoListLeaveTheBarHidden)
{
    // Three wrong shapes: an object in place of the list, a list with no entries, and a list whose
    // entries are not objects.
    for (const char* answer : {R"({"notice":"one"})", "[]", R"([1, "two"])"}) {
        scriptAnnouncements(testsupport::parsed(answer));
        // Taken before the panel opens, so that a query from an earlier round cannot end the wait
        // below.
        const int before = testsupport::startUiWorkbench().server.gatewayCalls("getResourcesConfigData");
        open();
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return testsupport::startUiWorkbench().server.gatewayCalls("getResourcesConfigData") > before; },
            10000));
        // The bar is hidden before the answer too, so the query alone proves nothing. This time
        // lets the answer arrive and be handled.
        testsupport::pumpFor(500);
        EXPECT_FALSE(panel->broadcastBar()->isVisible()) << answer;
        window.reset();
    }
    scriptAnnouncements(Json::Value());
}

TEST_F(ReceptionSessionPanelTest, TheEndOfABatchClearingOfMarksIsToldOverTheColumn)
{
    open();
    choose("Consulted");
    const std::shared_ptr<WaiterService> waiter = VORQCore::shareInstance()->waiterService();
    // 51 starred customers: two batches of the clearing.
    auto starred = std::make_shared<int>(0);
    // An accepted mark adds 1 and a refused one 1000, so a refusal ends the wait early and fails
    // the exact check: 50 accepted and one refused give 1050, not 51. The callbacks share
    // ownership of the counter, so a late answer still finds it alive.
    for (int i = 0; i < 51; ++i) {
        waiter->modifyCustomerStarredFlag("im.customer", QStringLiteral("marked-%1").arg(i), 1,
                                          [starred](int code, int) { *starred += code == 1 ? 1 : 1000; });
    }
    ASSERT_TRUE(testsupport::pumpUntil([starred] { return *starred >= 51; }, 20000));
    ASSERT_EQ(*starred, 51);

    const struct
    {
        const char* refused; // the batches the server refuses
        const char* toast;
        const char* icon;
    } cases[] = {
        {"[2]", "Some marks could not be cleared. Try again", ":/svg/toast/toast_error_big.svg"},
        {"[1]", "The marks could not be cleared. Try again", ":/svg/toast/toast_error_big.svg"},
        {"[]", "Marks cleared", ":/svg/toast/toast_success_big.svg"},
    };
    for (const auto& c : cases) {
        Json::Value script = testsupport::parsed(std::string(R"({"clear":true,"refuseBatches":)") + c.refused + "}");
        post("/waiter/script", script);
        // Without this the toast of the row before would end the wait at once and be compared with
        // this row's text.
        dropToasts(panel);
        waiter->clearCustomerStarred(0);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(panel).isEmpty(); }, 20000)) << c.toast;
        EXPECT_EQ(toastTexts(panel).join('|').toStdString(), c.toast);
        bool levelIcon = false;
        // Pixmaps have no comparison of their own, so they are compared as images. Labels without
        // a pixmap are passed over, since two null images count as equal and an icon that failed
        // to load would then match.
        for (Toast* toast : panel->findChildren<Toast*>())
            for (QLabel* label : toast->findChildren<QLabel*>())
                levelIcon = levelIcon
                    || (!label->pixmap(Qt::ReturnByValue).isNull()
                        && label->pixmap(Qt::ReturnByValue).toImage() == QPixmap(c.icon).toImage());
        EXPECT_TRUE(levelIcon) << c.toast;
        EXPECT_TRUE(panel->consultedPage()->markClearButton()->isEnabled()) << "the page heard the end";
    }
    dropToasts(panel);
}

// A clearing still running when the agent opens the consulted page: the new page shows it.
TEST_F(ReceptionSessionPanelTest, AConsultedPageBuiltDuringABatchClearingShowsItRunning)
{
    open();
    const std::shared_ptr<WaiterService> waiter = VORQCore::shareInstance()->waiterService();
    auto starred = std::make_shared<int>(0);
    waiter->modifyCustomerStarredFlag("im.customer", QStringLiteral("running-mark"), 1,
                                      [starred](int code, int) { *starred = code; });
    ASSERT_TRUE(testsupport::pumpUntil([starred] { return *starred == 1; }, 20000));
    // The batch is left unanswered, which keeps the clearing running while the page is built.
    post("/waiter/script", testsupport::parsed(R"({"clear":true,"silent":["batch_set_customer_starred_flags"]})"));
    waiter->clearCustomerStarred(0);
    const auto batchSent = [] {
        for (const Json::Value& packet : testsupport::startUiWorkbench().server.received())
            if (packet["type"].asString() == "batch_set_customer_starred_flags")
                return true;
        return false;
    };
    ASSERT_TRUE(testsupport::pumpUntil(batchSent, 20000));
    testsupport::pumpFor(300);
    // The page is made after the batch went out, so it cannot have heard the clearing start and
    // has to ask for the state when it is built. No toast may show yet, as the clearing has not
    // ended.
    choose("Consulted");
    EXPECT_FALSE(panel->consultedPage()->markClearButton()->isEnabled());
    EXPECT_TRUE(toastTexts(panel).isEmpty());
    post("/waiter/script", testsupport::parsed(R"({"clear":true})"));
    // The silenced batch ends by its time-out here, not with its toast over the next case.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return panel->consultedPage()->markClearButton()->isEnabled(); }, 30000))
        << "the clearing never ended";
}

} // namespace
