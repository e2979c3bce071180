#include "GatewayCalls.h"
#include "Clicks.h"
#include "KeyWalk.h"
#include "Questions.h"
#include "WorkbenchTest.h"

#include "common/Fit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "common/UrlCatcher.h"
#include "vorq_base/LogCapture.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/reception/CustomerToolPages.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaHeadWidget.h"
#include "vorq_ui/reception/phoneAndMsgs/messages/MessageDialog.h"
#include "vorq_ui/reception/phoneAndMsgs/messages/SmsAccountChecker.h"
#include "vorq_ui/reception/phoneAndMsgs/phone/AccountWidget.h"
#include "vorq_ui/reception/phoneAndMsgs/phone/PhoneDialog.h"
#include "vorq_ui/reception/phoneAndMsgs/phone/PhoneHandle.h"
#include "vorq_ui/reception/phoneAndMsgs/phone/PhoneNumSelWidget.h"
#include "vorq_ui/reception/phoneAndMsgs/phone/PhoneSmsGuideDialog.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/ListPopupWidget.h"
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <json/json.h>

#include <map>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using testsupport::toastTexts;
using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace phonetoolstest {

// The limit for waits on a condition that should come true. Checks that something does not happen
// use pumpFor with a short time of their own instead, since there is no condition to wait for.
const int kWaitMs = 20000;
// The macro has to expand to a string literal: the two parts are joined at compile time.
const char kGoldens[] = VORQ_UI_TESTS_DIR "/goldens";

// The call service, answered by action: every form kept, each action's answer and delay
// set by the case.
struct CallService
{
    // Taken by the route's handler and by the case's own reads and settings. It is mutable so that
    // of(), which is const, can lock it.
    mutable std::mutex mutex;
    // Appended in the order the requests arrive, so front() is a case's first form and back() its
    // latest. The service is made anew for each case, but not for each turn of a loop inside one:
    // there the counts go on growing.
    std::vector<std::map<std::string, std::string>> forms;
    // An action without an entry gets the handler's default answer. An entry stays until set()
    // replaces it, so one set before a loop serves each turn.
    std::map<std::string, Json::Value> answers;
    std::map<std::string, int> delays;
    // Counts just the calls answered by default, whose ids become M-1, M-2 and so on. A case that
    // sets its own answer for "call" has to name the messageId itself.
    int calls = 0;

    // Returns copies, so the caller can go through them while the handler appends further forms.
    // Forms without an action are passed over.
    std::vector<std::map<std::string, std::string>> of(const std::string& action) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::map<std::string, std::string>> found;
        for (const auto& form : forms)
            if (form.count("action") && form.at("action") == action)
                found.push_back(form);
        return found;
    }
    // Answer and delay change under one lock, so a request cannot pair the new answer with the old
    // delay. Leaving the delay out also resets one set earlier for that action.
    void set(const std::string& action, const Json::Value& answer, int delayMs = 0)
    {
        std::lock_guard<std::mutex> lock(mutex);
        answers[action] = answer;
        delays[action] = delayMs;
    }
};

Json::Value envelope(int code, const std::string& msg, const Json::Value& body = Json::Value(Json::objectValue))
{
    Json::Value answer(Json::objectValue);
    answer["code"] = code;
    answer["msg"] = msg;
    answer["body"] = body;
    return answer;
}

// The id also serves as the name and goes into num, so an account can be recognised wherever it
// turns up: "P1" gives num "left P1". The cases use type 1 for phone accounts and type 2 for SMS
// accounts.
Json::Value account(int type, const char* id, int balance, int callType)
{
    Json::Value value(Json::objectValue);
    value["type"] = type;
    value["accountId"] = id;
    value["name"] = id;
    value["balance"] = balance;
    value["num"] = std::string("left ") + id;
    value["callType"] = callType;
    if (callType == 2) {
        value["bizType"] = "outbound";
        value["bizKey"] = std::string("key-") + id;
    }
    return value;
}

// An empty list gives a body that is an empty array with the code 226001: a successful answer
// without accounts, which the "an empty list" turns tell apart from a refusal.
Json::Value accounts(std::initializer_list<Json::Value> items)
{
    Json::Value list(Json::arrayValue);
    for (const Json::Value& item : items)
        list.append(item);
    return envelope(226001, "", list);
}

// The secure stand-in's routes the fixture or its cases replace.
const char* const kReplacedRoutes[] = {"/api.do", "/order/so.action", "/customer/userinfo.action"};

// Each case gets its own call service, but the server, the timings and the dialogs' instances
// belong to the process. Whatever a case changes there must be undone in TearDown, or it reaches
// the cases that run later.
class PhoneToolsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // A fixed scale and skin to start from, whatever the case before left behind. The golden
        // cases name their own dpi again when they compare.
        testsupport::useDpiAndSkin(96, "geekblue");
        // Kept before the case runs, because some cases shorten the dial or report timeouts
        // through the static set().
        m_timings = WorkbenchTimings::current();
        // The call service and the customers' numbers the stand-in answers go back to its own
        // after the case, for the cases after it in the process.
        for (const char* path : kReplacedRoutes)
            m_keptRoutes.emplace_back(path, secureStandIn().routeOf("POST", path));
        service = std::make_shared<CallService>();
        // The handler holds its own share of the service and not the fixture, so a request still
        // being answered when the case ends finds the service alive.
        auto held = service;
        secureStandIn().route("POST", "/api.do", [held](const devserver::HttpExchange& request) {
            std::string action;
            Json::Value answer;
            int delay = 0;
            {
                // The answer is copied out within this block and the delay handed to the server
                // afterwards through delayMs, so the lock is not held while an answer is held back
                // and the case can go on reading forms.
                std::lock_guard<std::mutex> lock(held->mutex);
                // Recorded before the answer goes out. With a delayed answer a case can therefore
                // see that the request was made and act while the client still waits for its
                // reply.
                held->forms.push_back(request.form);
                action = request.form.count("action") ? request.form.at("action") : std::string();
                // An answer set by the case wins, also for "call". Failing that, a call gets a
                // fresh id, and the counter is raised before it is used, so the first is M-1.
                // Other actions get a plain "ok" with an empty body.
                if (held->answers.count(action)) {
                    answer = held->answers[action];
                    delay = held->delays[action];
                } else if (action == "call") {
                    Json::Value started(Json::objectValue);
                    started["messageId"] = "M-" + std::to_string(++held->calls);
                    answer = envelope(226001, "calling", started);
                } else {
                    answer = envelope(226001, "ok");
                }
            }
            devserver::HttpAnswer http = devserver::HttpAnswer::json(answer);
            http.delayMs = delay;
            return http;
        });
    }
    void TearDown() override
    {
        // Put back even when the case left early: a failed ASSERT returns from the test's body,
        // but TearDown still runs.
        WorkbenchTimings::set(m_timings);
        for (const auto& [path, handler] : m_keptRoutes)
            secureStandIn().route("POST", path, handler);
        PhoneSmsGuideDialog::closeDialog();
        MessageDialog::closeDialog();
        // Deleting a window deletes the windows it owns: each is taken while it lives.
        QList<QPointer<QWidget>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<Toast*>(widget) || qobject_cast<QDialog*>(widget))
                windows << widget;
        // A toast owned by a dialog dies with it. Its QPointer is null by the time its turn comes,
        // and deleting null does nothing, where a plain pointer would be deleted twice.
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        // Lets events that the closing and deleting left in the queue run here, and not in the
        // next case.
        testsupport::pumpFor(50);
    }
    // Gives null when the dialog has no button of that name, and most callers use the result
    // unchecked. The names are matched exactly, "cancleBtn" as it is spelled included.
    static QPushButton* button(QWidget* dialog, const char* name)
    {
        return dialog->findChild<QPushButton*>(QLatin1String(name));
    }
    // Reads the label of a living dialog: the label is not checked for null, so a case that
    // deletes its dialog must read the state first.
    static QString stateText(PhoneDialog* dialog)
    {
        return dialog->findChild<QLabel*>(QStringLiteral("DialStateText"))->text();
    }
    // Plays the service's report on a call. In these cases status 0 is a connected call, 1 a
    // refused one and 2 one that ended. The id says which call is meant; an empty one leaves the
    // field out instead of sending an empty string.
    static void pushDial(int status, const std::string& name, const std::string& messageId)
    {
        Json::Value packet(Json::objectValue);
        packet["type"] = "call_result";
        packet["body"]["statusCode"] = status;
        packet["body"]["statusName"] = name;
        if (!messageId.empty())
            packet["body"]["messageId"] = messageId;
        standIn().push(packet);
    }
    // Plays the report on a text: 0 is delivered, 1 sent and 2 failed in the cases below. Unlike a
    // call's result the packet names no message, so nothing in it ties the report to one dialog or
    // one text.
    static void pushSms(int status, const std::string& name)
    {
        Json::Value packet(Json::objectValue);
        packet["type"] = "sms_result";
        packet["body"]["statusCode"] = status;
        packet["body"]["statusName"] = name;
        standIn().push(packet);
    }
    // The stand-in's SMS templates: the one given.
    void offerTemplate(int id, const char* title, const char* content)
    {
        Json::Value one(Json::objectValue);
        one["id"] = id;
        one["title"] = title;
        one["content"] = content;
        Json::Value list(Json::arrayValue);
        list.append(one);
        // Replaces an earlier answer for the templates, a refusal too. It has to be set before the
        // dialog is opened, as the dialog asks for its templates then.
        service->set("allTemplates", envelope(226001, "ok", list));
    }
    static QString smsResult(QWidget* dialog)
    {
        return dialog->findChild<QLabel*>(QStringLiteral("SmsShowResult"))->text();
    }
    // The text of the dialog's first combo box. Cases wait for it to become the offered title, the
    // sign that the templates have arrived.
    static QString chosenTemplate(QWidget* dialog) { return dialog->findChild<ComboBoxWidget*>()->getCurText(); }
    // Builds accounts from pairs of balance and callType, in that order, and numbers them from
    // ACC1. So {{30, 1}, {20, 1}} gives ACC1 with a balance of 30 and ACC2 with 20, both of
    // callType 1. The business fields are filled whatever the callType.
    static QVector<QAccountBalance> phoneAccounts(std::initializer_list<std::pair<int, int>> balanceAndType)
    {
        QVector<QAccountBalance> list;
        int i = 0;
        for (const auto& item : balanceAndType) {
            QAccountBalance value;
            value.type = 1;
            value.accountId = QStringLiteral("ACC%1").arg(++i);
            value.balance = item.first;
            value.callType = item.second;
            value.bizType = "outbound";
            value.bizKey = "key";
            list.append(value);
        }
        return list;
    }
    // The dialog over the stand-in's numbers, once they are in.
    static PhoneDialog* openDialog(const QVector<QAccountBalance>& list, PhoneDialog::BizCall biz = {})
    {
        PhoneDialog::showDialog("im.customer", "call-buyer", list, nullptr, std::move(biz));
        PhoneDialog* dialog = PhoneDialog::instance();
        auto* selector = dialog->findChild<PhoneNumSelWidget*>();
        // The type is -1 until the numbers are loaded. Returning sooner would let a case confirm a
        // call while the selector has no number yet. The result is not asserted here, so a load
        // that fails shows up in the case's own checks.
        testsupport::pumpUntil([&] { return selector->curInfo().type != -1; }, kWaitMs);
        return dialog;
    }

    // The HTTP routes and their recorded requests are on this server; result packets and gateway
    // answers go through standIn() instead.
    static devserver::DevServer& secureStandIn() { return startWorkbench().secure; }

    // Shared with the /api.do handler, so what a case sets here takes effect from the next
    // request.
    std::shared_ptr<CallService> service;
    WorkbenchTimings m_timings;
    // Filled before the fixture replaces its first route. Filled later it would hold the fixture's
    // own handler, and TearDown would put that one back.
    std::vector<std::pair<std::string, devserver::HttpHandler>> m_keptRoutes;
};

// --- Accounts, guide and numbers -----------------------------------------------------------------

TEST_F(PhoneToolsTest, TheSmsAccountCheckRoutesEachAnswer)
{
    // The outcome is either one of two words that pick a branch below, or the exact text expected
    // on a tip's label. The account is read in the "dialog" branch alone and stays empty
    // elsewhere.
    struct Case
    {
        const char* name;
        Json::Value answer;
        const char* outcome; // "guide", "dialog" or the tip's text
        const char* account;
    };
    // Neighbouring codes part ways here: 226012 and 226013 open the guide, while 226014 gives a
    // tip with the server's message on a second line. The choice goes by single codes, not by a
    // range. Empty or unsuitable lists come with a good code and so give the tip without a
    // server's line.
    const std::vector<Case> cases = {
        {"guide code 226013", envelope(226013, "closed"), "guide", ""},
        {"226014 is no guide code", envelope(226014, "refused here"),
         "The account details could not be loaded. Try again later\nServer: refused here", ""},
        {"226012", envelope(226012, ""), "guide", ""},
        {"an empty list", accounts({}), "The account details could not be loaded. Try again later", ""},
        // The core keeps the accounts of the type asked for: none is left.
        {"no SMS account", accounts({account(1, "P1", 10, 1)}),
         "The account details could not be loaded. Try again later", ""},
        {"the last SMS account wins", accounts({account(2, "S1", 0, 1), account(2, "S2", 0, 1)}), "dialog", "S2"},
    };
    for (const Case& c : cases) {
        service->set("accountInfoList", c.answer);
        // A new header for each turn. It owns the checker and takes it along at the end of the
        // turn, so tips of one answer are not counted for the next.
        QWidget header;
        auto* checker = new SmsAccountChecker(&header);
        // Held by a shared pointer because the connection keeps a copy of the lambda. Zero means
        // that the dialog was not asked for.
        auto shown = std::make_shared<int>(0);
        QObject::connect(checker, &SmsAccountChecker::sigShowSmsDialog, [shown](int type) { *shown = type; });
        // The 2 asks for SMS accounts. It comes back as the signal's type, as the guide's type and
        // in the posted form, and each is checked below.
        checker->check(2, false);
        const std::string outcome = c.outcome;
        // Ends on whichever of the three outcomes comes first. A wrong one then fails at once in
        // its branch, instead of running out the whole wait for the right one.
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return *shown || PhoneSmsGuideDialog::instance() || !uitest::shownTips(checker).isEmpty(); },
            kWaitMs))
            << c.name;
        if (outcome == "guide") {
            ASSERT_NE(PhoneSmsGuideDialog::instance(), nullptr) << c.name;
            EXPECT_EQ(PhoneSmsGuideDialog::guideType(), 2) << c.name;
        } else if (outcome == "dialog") {
            EXPECT_EQ(*shown, 2) << c.name;
            EXPECT_EQ(checker->account().accountId, c.account) << c.name;
        } else {
            ASSERT_EQ(uitest::shownTips(checker).size(), 1) << c.name;
            EXPECT_TRUE(uitest::labelTexts(uitest::shownTips(checker).front()).contains(c.outcome)) << c.name;
        }
        // A guide left open would satisfy the next turn's wait before its own answer had come.
        PhoneSmsGuideDialog::closeDialog();
        EXPECT_EQ(service->of("accountInfoList").back().at("type"), "2") << c.name;
    }
    // Asked directly, for two codes the table does not bring up: the higher one leads to the guide
    // and the lower one does not.
    EXPECT_TRUE(isServiceGuideCode(226024));
    EXPECT_FALSE(isServiceGuideCode(226020));
}

// The chat head's text-message button opens the dialog for the customer clicked while that
// chat is open; another chat opened before the account check answered gets no dialog, and
// the agent is told.
TEST_F(PhoneToolsTest, TheSmsDialogOpensOnlyWhileTheChatClickedIsOpen)
{
    // The session id is put together from the other two fields, as in "vi.ridiru_sms-clicked", so
    // two customers give two different sessions.
    const auto consultation = [](const QString& pin) {
        QSessionInfo info;
        info.sessionType = 4;
        info.appID = QStringLiteral("vi.ridiru");
        info.pin = pin;
        info.sessionID = info.appID + "_" + pin;
        return info;
    };
    // As the program opens a chat: the session service switches, the head follows.
    const auto open = [](ReceptionChatAreaHeadWidget& head, const std::string& key, const QSessionInfo& info) {
        VORQCore::shareInstance()->sessionService()->switchSession(info, 0, false);
        head.switchSession(key, info);
    };
    // The case's own requests: earlier cases of the process asked for their customers too.
    const std::size_t earlier = secureStandIn().httpRequests().size();
    // Lists the customers whose details were asked for since the case began, in order and with
    // repeats. Comparing it with a list of one therefore also shows that there was a single
    // request.
    const auto askedFor = [earlier] {
        QStringList customers;
        const std::vector<devserver::HttpExchange> requests = secureStandIn().httpRequests();
        for (std::size_t at = earlier; at < requests.size(); ++at)
            if (requests[at].path == "/customer/userinfo.action" && requests[at].form.count("customer"))
                customers << QString::fromStdString(requests[at].form.at("customer"));
        return customers;
    };
    ReceptionChatAreaHeadWidget head{ChatHeadViewDelegate()};
    head.resize(800, 52);
    head.show();
    // The 400 ms hold the account check open long enough for the other chat to be opened between
    // the click and the answer.
    service->set("accountInfoList", accounts({account(2, "S1", 0, 1)}), 400);
    open(head, "key-sms-a", consultation(QStringLiteral("sms-clicked")));
    uitest::click(head.findChild<QPushButton*>(QStringLiteral("SendMsgBtn")));
    // A server's close moves the chat on while the check runs.
    open(head, "key-sms-b", consultation(QStringLiteral("sms-next")));
    EXPECT_TRUE(testsupport::pumpUntil(
        [] { return toastTexts().contains(QStringLiteral("Another chat was opened before you answered: nothing was done")); },
        kWaitMs))
        << toastTexts().join('|').toStdString();
    // Nothing is to happen here, so there is no condition to wait for: the pause gives a dialog
    // that wrongly opens the time to appear.
    testsupport::pumpFor(300);
    EXPECT_EQ(MessageDialog::instance(), nullptr) << "a dialog for the customer left over the next one";
    // The dialog looks up its customer when it opens, so an empty list is a second sign that none
    // was opened.
    EXPECT_TRUE(askedFor().isEmpty());

    // Staying on the chat, the dialog opens for its customer.
    uitest::click(head.findChild<QPushButton*>(QStringLiteral("SendMsgBtn")));
    // The answer still takes its 400 ms, but no chat is opened meanwhile. What differs from the
    // first click is just that.
    ASSERT_TRUE(testsupport::pumpUntil([] { return MessageDialog::instance() != nullptr; }, kWaitMs));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !askedFor().isEmpty(); }, kWaitMs));
    EXPECT_EQ(askedFor(), QStringList{QStringLiteral("sms-next")});
}

// One card goes through the states an account can have. An account of callType 1 is labelled Old
// and has no recharge button, one of callType 2 is labelled New and offers recharging once it is
// empty, and an empty old account hides its card altogether.
TEST_F(PhoneToolsTest, AnAccountCardShowsItsBalanceOrItsRechargeLink)
{
    AccountWidget card;
    QAccountBalance value;
    value.type = 1;
    value.accountId = "A";
    value.balance = 45;
    value.callType = 1;
    card.setAccount(value);
    // isVisible() is false for a child of a window not shown. Without this line the check that the
    // recharge button is hidden would hold for the wrong reason.
    card.show();
    EXPECT_TRUE(uitest::labelTexts(&card).contains("Balance: 45 minutes"));
    EXPECT_TRUE(uitest::labelTexts(&card).contains("Old"));
    EXPECT_FALSE(card.findChild<QPushButton*>(QStringLiteral("RechargeBtn"))->isVisible());
    // A balance the core could not hold arrives as the int's largest value: not shown as the
    // balance.
    value.balance = std::numeric_limits<int>::max();
    card.setAccount(value);
    EXPECT_TRUE(uitest::labelTexts(&card).contains("Balance: over 2bn min")) << uitest::labelTexts(&card).join('|').toStdString();
    // 2147483647 is what the int's largest value would read as if it were printed like an ordinary
    // balance.
    EXPECT_FALSE(uitest::labelTexts(&card).join('|').contains("2147483647"));
    // Balance 0 with callType 2 brings out the recharge button. The same balance with callType 1,
    // set a few lines down, takes the whole card off the screen although show() was called.
    value.balance = 0;
    value.callType = 2;
    card.setAccount(value);
    EXPECT_TRUE(card.findChild<QPushButton*>(QStringLiteral("RechargeBtn"))->isVisible());
    EXPECT_TRUE(uitest::labelTexts(&card).contains("New"));
    value.callType = 1;
    card.setAccount(value);
    EXPECT_FALSE(card.isVisible());
}

TEST_F(PhoneToolsTest, TheNumbersComeOwnNumberFirstThenTheOrdersOrThePin)
{
    PhoneNumSelWidget selector;
    auto changes = std::make_shared<int>(0);
    QObject::connect(&selector, &PhoneNumSelWidget::curInfoChanged, [changes] { ++*changes; });
    selector.loadNumbers("im.customer", "num-buyer");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return selector.curInfo().type != -1; }, kWaitMs));
    ASSERT_EQ(selector.entries().size(), 3);
    EXPECT_EQ(selector.entries().at(0).type, 0);
    // The customer's own entry belongs to no order. QString compares a null string equal to an
    // empty one, so either passes.
    EXPECT_EQ(selector.entries().at(0).orderId, QString());
    EXPECT_EQ(selector.entries().at(1).orderId, "O1");
    EXPECT_EQ(selector.entries().at(2).orderId, "O2");
    EXPECT_EQ(selector.curInfo().type, 0);
    EXPECT_EQ(selector.findChild<QLabel*>(QStringLiteral("ReceiverType"))->text(), "Current customer:");
    // Loading chooses the first entry without announcing it; the signal comes with the agent's own
    // choice. The count is 0 here and 1 after the click on a row.
    EXPECT_EQ(*changes, 0);
    const QList<OrderInfoComboItem*> rows = selector.popup()->findChildren<OrderInfoComboItem*>();
    ASSERT_EQ(rows.size(), 3);
    uitest::click(rows.at(0));
    EXPECT_EQ(*changes, 1);

    // Neither answer: the pin stands in.
    secureStandIn().route("POST", "/order/so.action",
                    [](const devserver::HttpExchange&) { return devserver::HttpAnswer::json(Json::Value("no"), 500); });
    // Both sources have to fail for the pin to stand in. These two paths are among the routes the
    // fixture kept, so the failing handlers do not outlast the case.
    secureStandIn().route("POST", "/customer/userinfo.action",
                    [](const devserver::HttpExchange&) { return devserver::HttpAnswer::json(Json::Value("no"), 500); });
    PhoneNumSelWidget alone;
    alone.loadNumbers("im.customer", "lonely-buyer");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return alone.curInfo().type != -1; }, kWaitMs));
    // One entry, not three: with neither a customer's number nor orders the list holds the pin
    // alone, and that is what would be dialled.
    ASSERT_EQ(alone.entries().size(), 1);
    EXPECT_EQ(alone.curInfo().phone, "lonely-buyer");
}

// The guide the SMS account check opens shows its close mark and its button, and says what
// it offers in the program's language; its close mark closes it.
TEST_F(PhoneToolsTest, TheServiceGuideShowsItsButtonsAndWordsInEitherLanguage)
{
    // Set once for both languages, as the entry stays in the service for the whole case.
    service->set("accountInfoList", envelope(226013, "closed"));
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        // Null for the English turn. It is declared before the header so that the widgets,
        // destroyed in reverse order, go while the language is still held.
        std::unique_ptr<testsupport::InChinese> language =
            chinese ? std::make_unique<testsupport::InChinese>() : nullptr;
        QWidget header;
        auto* checker = new SmsAccountChecker(&header);
        checker->check(2, false);
        ASSERT_TRUE(testsupport::pumpUntil([] { return PhoneSmsGuideDialog::instance(); }, kWaitMs));
        QPointer<PhoneSmsGuideDialog> guide = PhoneSmsGuideDialog::instance();
        // The checks of fit and language read the guide as it is laid out on the screen, so it has
        // to be exposed first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(guide));
        EXPECT_TRUE(testsupport::fitFaults(guide).isEmpty()) << testsupport::fitFaults(guide).join('\n').toStdString();
        EXPECT_TRUE(testsupport::languageFaults(guide).isEmpty())
            << testsupport::languageFaults(guide).join('\n').toStdString();
        const QStringList words = uitest::labelTexts(guide);
        EXPECT_TRUE(words.contains(chinese ? QStringLiteral("电话和短信服务") : QStringLiteral("Phone and SMS services")))
            << words.join('|').toStdString();
        uitest::click(guide->findChild<QPushButton*>(QStringLiteral("closeGuideBtn")));
        // The static instance is cleared by the click at once. The object itself lives on until
        // its deferred deletion runs, which is why the QPointer is waited for separately.
        EXPECT_EQ(PhoneSmsGuideDialog::instance(), nullptr);
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] {
                // Deferred deletions are sent by hand, because processing events outside a running
                // event loop leaves them in the queue. Without this the pointer could stay set
                // until the wait ran out.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !guide;
            },
            kWaitMs));
    }
}

// A second guide replaces the first instead of joining it: the first is deleted and the type
// becomes that of the second. The addresses are checked for both services, and an unknown type, 3,
// gives an empty string.
TEST_F(PhoneToolsTest, OneGuideAtATimeOpensThePageOfItsService)
{
    PhoneSmsGuideDialog::showDialog(1);
    QPointer<PhoneSmsGuideDialog> phone = PhoneSmsGuideDialog::instance();
    PhoneSmsGuideDialog::showDialog(2);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !phone;
        },
        kWaitMs));
    EXPECT_EQ(PhoneSmsGuideDialog::guideType(), 2);
    EXPECT_EQ(PhoneSmsGuideDialog::pageUrl(2), "https://fw.zorvanmall.com/mall/mallSmsUserIndex");
    EXPECT_EQ(PhoneSmsGuideDialog::pageUrl(1), "https://fw.zorvanmall.com/mall/mallTelephoneUserIndex");
    EXPECT_EQ(PhoneSmsGuideDialog::pageUrl(3), QString());
    // In place before the click, so that the page the button opens goes to the catcher. The guide
    // closes itself on that click.
    UrlCatcher catcher({"https"});
    uitest::click(PhoneSmsGuideDialog::instance()->findChild<QPushButton*>(QStringLiteral("PhoneOpenGuideZaved")));
    EXPECT_EQ(PhoneSmsGuideDialog::instance(), nullptr);
}

// --- Call handling -------------------------------------------------------------------------------

TEST_F(PhoneToolsTest, ACallAttemptEndsInItsTipGuideOrDialog)
{
    // A cardState of -1 stands for attempts that must end at the accounts. The value is still put
    // into the card's answer, but the count of checks shows that this answer was not asked for.
    struct Case
    {
        const char* name;
        Json::Value accountAnswer;
        int cardState; // -1: no card check expected
        const char* outcome; // "guide", "dialog", "card" or the tip's text
    };
    // The table follows the order of an attempt. First come codes and lists that stop it at the
    // accounts, then accounts good enough to go on, where the card state decides: 4 and 5 give a
    // tip, 2 asks whether to send a card and 3 opens the dialog.
    const std::vector<Case> cases = {
        {"1004", envelope(1004, "x"), -1,
         "The shop has not activated calling yet. Ask the main account to activate it"},
        {"1005", envelope(1005, "x"), -1,
         "This account may not make calls. Ask the main account for permission"},
        {"1003", envelope(1003, "x"), -1, "guide"},
        {"226015", envelope(226015, "x"), -1, "guide"},
        {"226014", envelope(226014, "the service says no"), -1,
         "The account details could not be loaded. Try again later\nServer: the service says no"},
        {"an empty list", accounts({}), -1, "The account details could not be loaded. Try again later"},
        {"only SMS accounts", accounts({account(2, "S1", 3, 1)}), -1,
         "The account details could not be loaded. Try again later"},
        {"card state 4", accounts({account(1, "P1", 30, 1)}), 4,
         "The customer declined calls: no Tallo call can be made to them for 24 hours"},
        {"card state 5", accounts({account(1, "P1", 30, 1)}), 5,
         "The customer has not answered the call request yet. Wait for them to confirm"},
        {"card state 2", accounts({account(1, "P1", 30, 1)}), 2, "card"},
        {"card state 3", accounts({account(1, "P1", 30, 1)}), 3, "dialog"},
    };
    for (const Case& c : cases) {
        service->set("accountInfoList", c.accountAnswer);
        Json::Value card(Json::objectValue);
        card["cardState"] = c.cardState;
        // The card check goes over the gateway and not through /api.do, so it is answered and
        // counted apart from the service's forms.
        const auto checks = GatewayCalls::answer(standIn(), "imCardCheck", envelope(226001, "checked", card));
        // The sending is refused on purpose: the turn with card state 2 then shows both that
        // confirming sends one card and that its failure reaches the agent.
        const auto sends = GatewayCalls::answer(standIn(), "imCardSend", envelope(226400, "card refused"));
        QWidget header;
        header.resize(600, 400);
        header.show();
        auto* handle = new PhoneHandle(&header);
        handle->callCustomer("im.customer", "call-buyer");
        const std::string outcome = c.outcome;
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                return PhoneDialog::instance() || PhoneSmsGuideDialog::instance()
                       || !uitest::shownTips(&header).isEmpty();
            },
            kWaitMs))
            << c.name;
        // An attempt refused at the accounts must not reach the gateway: code 1004 expects 0
        // checks, card state 4 expects 1.
        EXPECT_EQ(checks->count(), c.cardState < 0 ? 0u : 1u) << c.name;
        if (outcome == "guide") {
            EXPECT_EQ(PhoneSmsGuideDialog::guideType(), 1) << c.name;
        } else if (outcome == "dialog") {
            ASSERT_NE(PhoneDialog::instance(), nullptr) << c.name;
            EXPECT_EQ(PhoneDialog::instance()->customerPin(), "call-buyer") << c.name;
            // Closing the guide at the end of the turn does not touch this dialog. Left alive, it
            // would end the next turn's wait at once.
            delete PhoneDialog::instance();
        } else if (outcome == "card") {
            CommonTipDialog* ask = uitest::shownTips(&header).front();
            EXPECT_EQ(button(ask, "confirmBtn")->text(), "Send card") << c.name;
            uitest::click(button(ask, "confirmBtn"));
            ASSERT_TRUE(testsupport::pumpUntil([&] { return sends->count() == 1; }, kWaitMs)) << c.name;
            // A card that did not go out is told.
            ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(&header).isEmpty(); }, kWaitMs)) << c.name;
            // The toast joins the program's words and the server's reason with U+2028, Unicode's
            // line separator, where the tips in this case use a plain newline.
            EXPECT_EQ(toastTexts(&header),
                      QStringList{QString::fromUtf8(
                          "The call confirmation card could not be sent. Try again later\u2028Server: card refused")})
                << c.name;
            // A card that failed to go out must not lead on to a call.
            EXPECT_EQ(PhoneDialog::instance(), nullptr) << c.name;
        } else {
            ASSERT_EQ(uitest::shownTips(&header).size(), 1) << c.name;
            EXPECT_TRUE(uitest::labelTexts(uitest::shownTips(&header).front()).contains(c.outcome)) << c.name;
        }
        PhoneSmsGuideDialog::closeDialog();
    }
}

// The first attempt is still waiting for its accounts when the second starts. Its answer is
// dropped when it arrives, so one dialog opens, for the second customer.
TEST_F(PhoneToolsTest, OnlyTheLastOfTwoQuickAttemptsOpensTheDialog)
{
    // Without the 300 ms the first attempt might be through before the second begins, and there
    // would be nothing to overtake.
    service->set("accountInfoList", accounts({account(1, "P1", 30, 1)}), 300);
    Json::Value card(Json::objectValue);
    card["cardState"] = 1;
    const auto checks = GatewayCalls::answer(standIn(), "imCardCheck", envelope(226001, "checked", card));
    QWidget header;
    auto* handle = new PhoneHandle(&header);
    handle->callCustomer("im.customer", "first-click");
    handle->callCustomer("im.customer", "second-click");
    ASSERT_TRUE(testsupport::pumpUntil([] { return PhoneDialog::instance() != nullptr; }, kWaitMs));
    // Longer than the accounts' 300 ms, so a dialog of the first attempt would have had time to
    // replace the second's.
    testsupport::pumpFor(600);
    EXPECT_EQ(PhoneDialog::instance()->customerPin(), "second-click");
    // The overtaken attempt ends before its card check; the single check names the second
    // customer.
    EXPECT_EQ(checks->count(), 1u);
    EXPECT_EQ(checks->last()["customer"].asString(), "second-click");
    delete PhoneDialog::instance();
}

// A call is for the chat of the click: another chat opened before the checks answered
// gets neither the phone dialog nor the card's question, and the agent is told.
TEST_F(PhoneToolsTest, ACallWhoseChatWasLeftBeforeTheChecksAnsweredOpensNothing)
{
    const std::shared_ptr<SessionService> sessions = VORQCore::shareInstance()->sessionService();
    QSessionInfo clicked;
    clicked.sessionType = 4;
    clicked.appID = QStringLiteral("im.customer");
    clicked.pin = QStringLiteral("call-clicked");
    clicked.sessionID = QStringLiteral("im.customer_call-clicked");
    QSessionInfo next = clicked;
    next.pin = QStringLiteral("call-next");
    next.sessionID = QStringLiteral("im.customer_call-next");
    // State 3 would open the phone dialog and state 2 the question about the card, so both ways an
    // attempt can go on are shown to be held back.
    for (const int cardState : {3, 2}) {
        SCOPED_TRACE(cardState);
        // The turn before left the other chat open, so the chat of the click has to be opened
        // again first.
        sessions->switchSession(clicked, 0, false);
        service->set("accountInfoList", accounts({account(1, "P1", 30, 1)}), 300);
        Json::Value card(Json::objectValue);
        card["cardState"] = cardState;
        const auto checks = GatewayCalls::answer(standIn(), "imCardCheck", envelope(226001, "checked", card));
        QWidget header;
        header.resize(600, 400);
        header.show();
        auto* handle = new PhoneHandle(&header);
        handle->callCustomer("im.customer", "call-clicked");
        sessions->switchSession(next, 0, false);
        // The card check still goes out after the chat was left. The attempt is dropped once the
        // checks have answered, not by stopping them, so the count is 1 here as well.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return checks->count() == 1; }, kWaitMs));
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] {
                return toastTexts(&header).contains(
                    QStringLiteral("Another chat was opened before you answered: nothing was done"));
            },
            kWaitMs))
            << toastTexts().join('|').toStdString();
        // Time for a dialog or a question that should not come.
        testsupport::pumpFor(300);
        EXPECT_EQ(PhoneDialog::instance(), nullptr);
        EXPECT_TRUE(uitest::shownTips(&header).isEmpty());
    }
}

// --- The phone dialog ----------------------------------------------------------------------------

// The phone dialog's other line is chosen by keys alone, Tab to its card and
// Space, and the call goes out on it; the number's selector opens by Space too.
TEST_F(PhoneToolsTest, TheOtherLineAndTheNumberAreChosenByKeysAndTheCallGoesOutOnThem)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        // The service is kept for both turns, so the second starts with one call already recorded.
        // Counting from here makes each turn wait for its own.
        const size_t callsBefore = service->of("call").size();
        // Two lines of the call service (a business line hands its calls over instead).
        PhoneDialog* dialog = openDialog(phoneAccounts({{30, 1}, {20, 1}}));
        ASSERT_TRUE(keywalk::holdKeyboard(dialog));
        const QList<AccountWidget*> lines = dialog->findChildren<AccountWidget*>();
        ASSERT_EQ(lines.size(), 2);
        // Takes whichever line is not chosen, so the case does not depend on which one the dialog
        // prefers.
        AccountWidget* other = lines.at(0)->isSelected() ? lines.at(1) : lines.at(0);
        ASSERT_FALSE(other->isSelected());
        ASSERT_GE(keywalk::tabTo(other), 0) << "Tab never reaches the other line";
        keywalk::press(Qt::Key_Space);
        EXPECT_TRUE(other->isSelected());
        // The two flags are added as numbers: 1 means that choosing the second line let go of the
        // first.
        EXPECT_EQ(lines.at(0)->isSelected() + lines.at(1)->isSelected(), 1);

        // The number: its selector opens its list by Space, with the keyboard on the number shown.
        auto* numbers = dialog->findChild<PhoneNumSelWidget*>();
        ASSERT_GE(keywalk::tabTo(numbers), 0) << "Tab never reaches the number";
        keywalk::press(Qt::Key_Space);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return numbers->popup()->isVisible(); }, kWaitMs));
        // Return takes the number the keyboard is on, which closes the list and must leave the
        // dialog itself open.
        keywalk::press(Qt::Key_Return);
        EXPECT_FALSE(numbers->popup()->isVisible());
        EXPECT_TRUE(testsupport::pumpUntil([&] { return numbers->hasFocus(); }, kWaitMs))
            << "the keyboard did not come back to the number: on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");

        ASSERT_TRUE(dialog->isVisible()) << "the number's list closed the dialog";
        ASSERT_GE(keywalk::tabTo(button(dialog, "confirmBtn")), 0);
        keywalk::press(Qt::Key_Space);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return service->of("call").size() == callsBefore + 1; }, kWaitMs))
            << service->of("call").size() << " calls, the keyboard on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("nothing"))
            << ", state " << stateText(dialog).toStdString();
        // Compared with the line chosen by key, so the call is shown to go out on the choice and
        // not just to be drawn that way.
        EXPECT_EQ(service->of("call").back().at("accountId"), other->account().accountId.toStdString());
        delete PhoneDialog::instance();
    }
}

// The dialog opens with the keyboard on the line chosen, the one the call is billed to, not
// on the line drawn first: Space there keeps the choice.
TEST_F(PhoneToolsTest, TheDialogOpensOnTheChosenLine)
{
    // A business line first, not chosen: the call service's line after it is.
    PhoneDialog* dialog = openDialog(phoneAccounts({{10, 2}, {30, 1}}));
    ASSERT_TRUE(keywalk::holdKeyboard(dialog));
    const QList<AccountWidget*> lines = dialog->findChildren<AccountWidget*>();
    ASSERT_EQ(lines.size(), 2);
    // Takes the second line if the first is not chosen; the next line makes sure that it is,
    // should neither be.
    AccountWidget* chosen = lines.at(0)->isSelected() ? lines.at(0) : lines.at(1);
    ASSERT_TRUE(chosen->isSelected());
    ASSERT_FALSE(lines.at(0)->isSelected()) << "the line drawn first is the chosen one: nothing to tell apart";
    // Focus arrives through the event loop once the window is active, so it is waited for and not
    // read at once.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return chosen->hasFocus(); }, kWaitMs))
        << "the dialog opened on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString() : std::string("nothing"));
    delete PhoneDialog::instance();
}

// Follows one dialog through two calls. The first is M-1: connected by status 0, ended by status
// 2. After the redial the dialog listens for M-2, so another end for M-1 leaves it dialling, and
// the refusal named M-2 takes effect.
TEST_F(PhoneToolsTest, TheDialogFollowsTheCallsResultsAndIgnoresAnEarlierCalls)
{
    PhoneDialog* dialog = openDialog(phoneAccounts({{30, 1}}));
    // Watches whether the dialog lives through both calls; a deleted one would turn this null by
    // the last check.
    QPointer<PhoneDialog> watched = dialog;
    uitest::click(button(dialog, "confirmBtn"));
    // The text changes within the click, before the request is waited for.
    EXPECT_EQ(stateText(dialog), "Calling…");
    EXPECT_FALSE(button(dialog, "confirmBtn")->isVisible());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return service->of("call").size() == 1; }, kWaitMs));
    EXPECT_EQ(service->of("call").front().at("called"), "call-buyer");
    EXPECT_EQ(service->of("call").front().at("accountId"), "ACC1");
    // The form is recorded before its answer goes out, so seeing the call does not mean that the
    // dialog knows its id. The pause lets the answer carrying M-1 arrive, which makes this the
    // plain order of events.
    testsupport::pumpFor(200);
    pushDial(0, "", "M-1");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stateText(dialog) == "Connected"; }, kWaitMs));
    EXPECT_EQ(button(dialog, "cancleBtn")->text(), "Hang up");
    EXPECT_FALSE(button(dialog, "confirmBtn")->isVisible());
    pushDial(2, "", "M-1");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stateText(dialog) == "Call ended"; }, kWaitMs));
    EXPECT_EQ(button(dialog, "confirmBtn")->text(), "Call again");
    // Redial; the first call's late report is not this call's.
    uitest::click(button(dialog, "confirmBtn"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return service->of("call").size() == 2; }, kWaitMs));
    testsupport::pumpFor(200);
    pushDial(2, "call is over", "M-1");
    // The late report is to change nothing, so the case waits a while and then looks at the text
    // again.
    testsupport::pumpFor(500);
    EXPECT_EQ(stateText(dialog), "Calling…");
    // Status 1 is the customer's refusal, told in the program's words whatever the service names it.
    pushDial(1, "busy", "M-2");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stateText(dialog) == "The customer declined the call (1)"; }, kWaitMs));
    ASSERT_TRUE(watched);
}

// How a call ends, as the call service tells it (status 2 once the customer hung up after
// talking, 1 when the call was refused): an end in its own picture and words and no error
// in the log, a refusal as the failure it is, in both languages.
TEST_F(PhoneToolsTest, ACallTheCustomerHungUpIsToldEndedAndARefusedOneFailed)
{
    // The name is what the service sends, the next two texts what the dialog must show. The last
    // flag chooses both the picture and whether an error is expected in the log.
    struct Case
    {
        const char* what;
        bool connected;
        int status;
        const char* name;
        const char* english;
        const char* chinese;
        bool failed;
    };
    const Case cases[] = {
        {"hung up by the customer", true, 2, "通话结束", "Call ended", "通话已结束", false},
        // The service names a refusal in Chinese whatever the screen; the dialog tells it in its own words.
        {"refused", false, 1, "客户拒接", "The customer declined the call (1)", "客户拒接(1)", true},
    };
    // The service numbers calls through the whole case. Two endings in two languages make four
    // turns, with the ids M-1 to M-4, and this counter keeps the pushed ids in step with them.
    int calls = 0;
    for (const bool chinese : {false, true}) {
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (chinese ? " in Chinese" : " in English"));
            // Started before the dialog opens and renewed for each turn, so an error logged for a
            // refusal does not count against the turn after it.
            LogCapture log(log4cplus::INFO_LOG_LEVEL);
            ASSERT_TRUE(log.ready());
            PhoneDialog* dialog = openDialog(phoneAccounts({{30, 1}}));
            uitest::click(button(dialog, "confirmBtn"));
            ASSERT_TRUE(testsupport::pumpUntil([&] { return int(service->of("call").size()) == calls + 1; }, kWaitMs));
            const std::string id = "M-" + std::to_string(++calls);
            testsupport::pumpFor(200);
            if (c.connected) {
                pushDial(0, "通话中", id);
                // isCalling() covers the dialling and turns false once the call is connected.
                // Waiting on it works in both languages, unlike the state's text.
                ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog->isCalling(); }, kWaitMs));
            }
            pushDial(c.status, c.name, id);
            const QString expected = QString::fromUtf8(chinese ? c.chinese : c.english);
            EXPECT_TRUE(testsupport::pumpUntil([&] { return stateText(dialog) == expected; }, kWaitMs))
                << stateText(dialog).toStdString();
            // A picture the dialog does not have counts as not shown.
            const auto shown = [dialog](const char* picture) {
                const auto* label = dialog->findChild<QLabel*>(QLatin1String(picture));
                return label && label->isVisible();
            };
            EXPECT_EQ(shown("CallFailedImg"), c.failed);
            EXPECT_EQ(shown("CallEndedImg"), !c.failed);
            EXPECT_FALSE(shown("CallSuccessedImg"));
            EXPECT_TRUE(button(dialog, "confirmBtn")->isVisible());
            // An error counts when one line holds both the level and the dialog's name. The
            // refused turns need at least one such line, the ended ones must have none.
            bool error = false;
            for (const QString& line : QString::fromStdString(log.text()).split('\n'))
                error = error || (line.contains(QLatin1String("ERROR")) && line.contains(QLatin1String("PhoneDialog")));
            EXPECT_EQ(error, c.failed) << log.text().substr(0, 2000);
            delete PhoneDialog::instance();
        }
    }
}

// A connected call is hung up from its dialog: by a click on its button, by Space on that
// button (where the keyboard is once the call is connected) or by Escape. The call service
// is asked to end that call, and the dialog tells it ended.
TEST_F(PhoneToolsTest, AConnectedCallIsHungUpByItsButtonOrByKeys)
{
    enum class Way { Click, Space, Escape };
    const std::pair<const char*, Way> ways[] = {{"click", Way::Click}, {"Space", Way::Space}, {"Escape", Way::Escape}};
    // Runs in step with the service's ids: the click turn is M-1, the Space turn M-2 and the
    // Escape turn M-3.
    int calls = 0;
    for (const auto& [what, way] : ways) {
        SCOPED_TRACE(what);
        PhoneDialog* dialog = openDialog(phoneAccounts({{30, 1}}));
        ASSERT_TRUE(keywalk::holdKeyboard(dialog));
        uitest::click(button(dialog, "confirmBtn"));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return int(service->of("call").size()) == calls + 1; }, kWaitMs));
        const std::string id = "M-" + std::to_string(++calls);
        testsupport::pumpFor(200);
        pushDial(0, "通话中", id);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return stateText(dialog) == "Connected"; }, kWaitMs));
        QPushButton* hangUp = button(dialog, "cancleBtn");
        ASSERT_TRUE(hangUp->isVisible());
        EXPECT_EQ(hangUp->text(), "Hang up");
        // Taken before the hang-up, as the requests of earlier turns stay recorded.
        const size_t cancels = service->of("cancelCall").size();
        if (way == Way::Click) {
            uitest::click(hangUp);
        } else if (way == Way::Space) {
            // Space acts on whatever has the focus, so the turn waits for the keyboard to reach
            // the button. Escape is pressed without such a wait.
            ASSERT_TRUE(testsupport::pumpUntil([&] { return hangUp->hasFocus(); }, kWaitMs))
                << "the keyboard is not on the hang-up button";
            keywalk::press(Qt::Key_Space);
        } else {
            keywalk::press(Qt::Key_Escape);
        }
        ASSERT_TRUE(testsupport::pumpUntil([&] { return service->of("cancelCall").size() == cancels + 1; }, kWaitMs));
        EXPECT_EQ(service->of("cancelCall").back().at("messageId"), id);
        // No end has been pushed for this call yet, so the dialog tells the end on the strength of
        // the hang-up itself.
        EXPECT_EQ(stateText(dialog), "Call ended");
        // Escape on a connected call ends the call and does not close the window, just like the
        // button.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(PhoneDialog::instance(), dialog);
        // A late end from the service changes nothing.
        pushDial(2, "通话结束", id);
        testsupport::pumpFor(300);
        EXPECT_EQ(stateText(dialog), "Call ended");
        delete PhoneDialog::instance();
    }
}

// The call's results can overtake the start answer that names its id: those of this call
// apply once the id comes, one of another call never does.
TEST_F(PhoneToolsTest, ResultsThatOvertakeTheStartAnswerApplyOnceTheCallsIdComes)
{
    Json::Value started(Json::objectValue);
    started["messageId"] = "M-early";
    // Held back for 3000 ms so that both results are pushed, and the unchanged text is seen,
    // before the dialog learns its call's id.
    service->set("call", envelope(226001, "calling", started), 3000);
    PhoneDialog* dialog = openDialog(phoneAccounts({{30, 1}}));
    uitest::click(button(dialog, "confirmBtn"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return service->of("call").size() == 1; }, kWaitMs));
    // Sent first and with another id: applied by mistake, it would show "Call ended" instead of
    // the connection waited for below.
    pushDial(2, "another call is over", "M-other");
    pushDial(0, "", "M-early");
    testsupport::pumpFor(300);
    EXPECT_EQ(stateText(dialog), "Calling…") << "nothing applies before the call's id is known";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stateText(dialog) == "Connected"; }, kWaitMs))
        << stateText(dialog).toStdString();
    EXPECT_EQ(button(dialog, "cancleBtn")->text(), "Hang up");
    pushDial(2, "call is over", "M-early");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stateText(dialog) == "Call ended"; }, kWaitMs));
    // Holding back the early results must not lead the dialog to cancel anything.
    EXPECT_TRUE(service->of("cancelCall").empty());
}

// Canceling before the id is known puts the dialog back to choosing a number at once, while the
// request itself waits. After the 600 ms the start answer brings M-late, and the cancel goes out
// with it and with the account that was dialled.
TEST_F(PhoneToolsTest, ACancelBeforeTheStartAnswerGoesOutWithTheCallsId)
{
    Json::Value started(Json::objectValue);
    started["messageId"] = "M-late";
    service->set("call", envelope(226001, "calling", started), 600);
    PhoneDialog* dialog = openDialog(phoneAccounts({{30, 1}}));
    uitest::click(button(dialog, "confirmBtn"));
    uitest::click(button(dialog, "cancleBtn"));
    EXPECT_FALSE(dialog->isCalling());
    EXPECT_TRUE(dialog->findChild<PhoneNumSelWidget*>()->isVisible());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return service->of("cancelCall").size() == 1; }, kWaitMs));
    EXPECT_EQ(service->of("cancelCall").front().at("messageId"), "M-late");
    EXPECT_EQ(service->of("cancelCall").front().at("accountId"), "ACC1");
    testsupport::pumpFor(300);
    // Looked at again after a pause: the held cancel goes out once, not a second time.
    EXPECT_EQ(service->of("cancelCall").size(), 1u);
}

// With the dial timeout cut to 400 the dialog gives up by itself, shows that the call timed out
// and asks the service to cancel M-1. The cancel is refused, and that refusal is told in a toast
// beside the timeout.
TEST_F(PhoneToolsTest, ADialWithoutResultTimesOutAndAFailedCancelIsTold)
{
    // Starts from the present timings so that just one value changes, and is set before the dialog
    // dials.
    WorkbenchTimings timings = WorkbenchTimings::current();
    timings.dialTimeout = 400;
    WorkbenchTimings::set(timings);
    service->set("cancelCall", envelope(226400, "cancel refused"));
    PhoneDialog* dialog = openDialog(phoneAccounts({{30, 1}}));
    uitest::click(button(dialog, "confirmBtn"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stateText(dialog) == "The call timed out"; }, kWaitMs));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return service->of("cancelCall").size() == 1; }, kWaitMs));
    EXPECT_EQ(service->of("cancelCall").front().at("messageId"), "M-1");
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            return toastTexts(dialog).contains(
                QString::fromUtf8("The call could not be canceled. Try again later\u2028Server: cancel refused"));
        },
        kWaitMs))
        << toastTexts(dialog).join('|').toStdString();
}

// A refusal here means a toast and no request. The service is checked for calls after each attempt
// and once more at the end.
TEST_F(PhoneToolsTest, TheDialogRefusesWithoutAUsableAccountOrOffline)
{
    struct Case
    {
        const char* name;
        QVector<QAccountBalance> list;
        int items;
        QString toast;
    };
    // The two empty accounts differ by callType. The old one gets no card, so the dialog has no
    // account to call with. The business one keeps its card, and the low balance is told when the
    // agent confirms.
    const std::vector<Case> cases = {
        {"only empty old accounts", phoneAccounts({{0, 1}}), 0,
         "No account can call. Check that calling is activated"},
        {"an empty business account", phoneAccounts({{0, 2}}), 1, "Your balance is too low. Please top up"},
    };
    for (const Case& c : cases) {
        PhoneDialog* dialog = openDialog(c.list);
        EXPECT_EQ(dialog->findChildren<AccountWidget*>().size(), c.items) << c.name;
        uitest::click(button(dialog, "confirmBtn"));
        EXPECT_EQ(toastTexts(dialog), QStringList{c.toast}) << c.name;
        EXPECT_TRUE(service->of("call").empty()) << c.name;
        delete dialog;
    }
    PhoneDialog* dialog = openDialog(phoneAccounts({{30, 1}}));
    {
        OfflineClient offline(standIn());
        ASSERT_TRUE(offline.offline());
        // The click has to come after the client has noticed that it is offline; sooner, the call
        // would be tried as usual.
        ASSERT_TRUE(testsupport::pumpUntil([] { return !VORQCore::shareInstance()->isLogged(); }, kWaitMs));
        uitest::click(button(dialog, "confirmBtn"));
        EXPECT_EQ(toastTexts(dialog), QStringList{"You are offline. Go online to call"});
    }
    EXPECT_TRUE(service->of("call").empty());
}

// A dialog without a running call does not hold on to its customer: opening one for another
// customer gives a new dialog. On that dialog recharging is then asked for twice, and just the
// https address is passed on to be opened.
TEST_F(PhoneToolsTest, AnIdleDialogIsRebuiltForTheNextCustomerAndARechargeOpensOnlyWebAddresses)
{
    PhoneDialog::showDialog("im.customer", "first-buyer", phoneAccounts({{30, 1}}), nullptr, {});
    QPointer<PhoneDialog> first = PhoneDialog::instance();
    PhoneDialog::showDialog("im.customer", "second-buyer", phoneAccounts({{30, 1}}), nullptr, {});
    ASSERT_NE(PhoneDialog::instance(), first.data());
    EXPECT_EQ(PhoneDialog::instance()->customerPin(), "second-buyer");

    // Both schemes are caught, so a file address that was opened after all would be seen in the
    // list checked at the end.
    UrlCatcher catcher({"file", "https"});
    for (const char* url : {"file:///etc/passwd", "https://recharge.example.test/pay"}) {
        Json::Value data(Json::objectValue);
        data["url"] = url;
        Json::Value answer = gatewayBody(Json::objectValue);
        // This answer carries its address under "data", so the usual "body" is taken out.
        answer.removeMember("body");
        answer["data"] = data;
        const auto recharge = GatewayCalls::answer(standIn(), "queryCallRechargeUrl", answer);
        PhoneDialog* dialog = PhoneDialog::instance();
        dialog->slotRecharge(2);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return recharge->count() == 1; }, kWaitMs));
        testsupport::pumpFor(500);
        // rfind with position 0 can match at the very start alone, so this asks whether the
        // address begins with "file".
        if (std::string(url).rfind("file", 0) == 0) {
            EXPECT_TRUE(toastTexts(dialog).contains("The top-up page could not be opened. Try again later"));
        }
    }
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !catcher.opened.isEmpty(); }, 3000));
    for (const QUrl& opened : catcher.opened)
        EXPECT_NE(opened.scheme(), "file");
}

// The replaced dialog goes after its successor registered for the results: the successor
// still hears its call's result.
TEST_F(PhoneToolsTest, AReplacedDialogLeavesItsSuccessorTheResults)
{
    PhoneDialog::showDialog("im.customer", "replaced-buyer", phoneAccounts({{30, 1}}), nullptr, {});
    QPointer<PhoneDialog> first = PhoneDialog::instance();
    PhoneDialog* second = openDialog(phoneAccounts({{30, 1}}));
    ASSERT_NE(second, first.data());
    // The case depends on this order: the first dialog's destructor has to run after the second is
    // in place and before the second's call gets its result.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !first;
        },
        kWaitMs));
    uitest::click(button(second, "confirmBtn"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return service->of("call").size() == 1; }, kWaitMs));
    testsupport::pumpFor(200);
    pushDial(0, "", "M-1");
    EXPECT_TRUE(testsupport::pumpUntil([&] { return stateText(second) == "Connected"; }, kWaitMs))
        << stateText(second).toStdString();
}

// An account of callType 2 is not dialled by the dialog: confirming hands the account, pin and
// order id to the callback given by the opener and closes the dialog.
TEST_F(PhoneToolsTest, ABusinessAccountGoesBackToTheOpener)
{
    // Shared with the callback, which the dialog holds on to.
    auto told = std::make_shared<QStringList>();
    PhoneDialog* dialog = openDialog(phoneAccounts({{5, 2}}), [told](const QAccountBalance& account, const QString&,
                                                                     const QString& pin, const QString& orderId) {
        *told << account.accountId << pin << orderId;
    });
    uitest::click(button(dialog, "confirmBtn"));
    // The exact list shows that the callback ran once, within the click. The order id is empty
    // because the customer's own number is chosen and belongs to no order.
    EXPECT_EQ(*told, (QStringList{"ACC1", "call-buyer", ""}));
    EXPECT_EQ(PhoneDialog::instance(), nullptr);
}

// Takes its parameter, with the dpi and the language, from one base and the servers, accounts and
// clean-up from the other.
class PhoneToolsGoldenTest : public testsupport::InEachLanguage, public PhoneToolsTest
{
    // What a check of the language leaves out: the customer and the SMS template the server sends, its fields' names.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("golden-sms"), QStringLiteral("golden-buyer"), QStringLiteral("Hello "),
        QStringLiteral(", your parcel "), QStringLiteral(" left our store today"), QStringLiteral("name"),
        QStringLiteral("parcel")}};
};

// Renders the dialog in two states for each dpi and language of the suite, under a name made of
// state and dpi, as in "phone_dialog_ended_96".
TEST_P(PhoneToolsGoldenTest, ThePhoneDialogDiallingAndEndedMatchesItsGoldens)
{
    const int dpi = GetParam().dpi;
    for (const bool ended : {false, true}) {
        const QString name = QStringLiteral("phone_dialog_%1_%2").arg(ended ? "ended" : "dialling").arg(dpi);
        const testsupport::GoldenResult result =
            testsupport::matchesGolden(kGoldens, name, dpi, "geekblue", [ended]() -> QWidget* {
                auto* dialog = new PhoneDialog("im.customer", "golden-buyer", phoneAccounts({{30, 1}}), nullptr,
                                               {});
                // Gives the window a solid ground of its own in the picture that is compared.
                dialog->setAttribute(Qt::WA_TranslucentBackground, false);
                WorkbenchTimings timings = WorkbenchTimings::current();
                // A timeout of 1 brings the dialog to its ended state almost at once, and 90000
                // keeps it dialling while the picture is taken. It has to be set before
                // confirmAction(), which starts the dialling.
                timings.dialTimeout = ended ? 1 : 90000;
                WorkbenchTimings::set(timings);
                dialog->confirmAction();
                if (ended) {
                    // The case runs in more than one language, so the text is looked up through
                    // the translation. "Call timeout" is the key for that lookup; on the English
                    // screen it reads "The call timed out".
                    testsupport::pumpUntil(
                        [dialog] {
                            return stateText(dialog)
                                   == QCoreApplication::translate("vorq::PhoneDialog", "Call timeout");
                        },
                        kWaitMs);
                }
                // A running animation could be at a different frame each time the picture is
                // taken.
                for (QMovie* movie : dialog->findChildren<QMovie*>())
                    movie->setPaused(true);
                return dialog;
            });
        EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    }
}

// --- Text messages -------------------------------------------------------------------------------

TEST_F(PhoneToolsTest, TemplatesSplitIntoTextsAndBlanks)
{
    struct Case
    {
        const char* name;
        QString text;
        QStringList parts;
    };
    // Texts and blanks alternate, starting with a text, so the blanks sit at the odd places. That
    // is why a template that begins with a blank yields an empty text first, and why "a##b" keeps
    // an empty name between its two texts.
    const std::vector<Case> cases = {
        {"two kinds of delimiter", "Dear #name#, your order &order& ships today",
         {"Dear ", "name", ", your order ", "order", " ships today"}},
        {"a leading blank", "#who# is here", {"", "who", " is here"}},
        {"an unnamed blank", "a##b", {"a", "", "b"}},
        {"no blank", "Thank you", {"Thank you"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmsTemplateWidget::splitTemplate(c.text), c.parts) << c.name;

    SmsTemplateWidget view;
    view.setTemplate(QStringLiteral("Shop #店铺名称# says &greeting&"));
    ASSERT_EQ(view.blanks().size(), 2);
    // The blank with this name is limited to 30 characters while the other blank allows more; the
    // name also serves as the placeholder.
    EXPECT_EQ(view.blanks().at(0)->maxLength(), 30);
    EXPECT_EQ(view.blanks().at(0)->placeholderText(), QStringLiteral("店铺名称"));
    EXPECT_GT(view.blanks().at(1)->maxLength(), 30);
    // The values are keyed by their place, counted from 1, and not by the blanks' names: North
    // becomes "1" and hi becomes "2". The comparison is with indented JSON, so the layout counts
    // too.
    EXPECT_EQ(MessageDialog::buildSmsContent({"North", "hi"}),
              QString::fromUtf8(QJsonDocument(QJsonObject{{"1", "North"}, {"2", "hi"}}).toJson(QJsonDocument::Indented)));
}

// Guards the splitting of text into lines against a width where nothing fits. Each line has to
// take at least something, or the layout would go on adding lines without getting through the
// template.
TEST_F(PhoneToolsTest, ATemplateLaysOutInAnyWidthWithoutEndlessLines)
{
    // A line of one pixel still takes a blank and a character each.
    SmsTemplateBar bar(1);
    // Starts at a value the bar does not report here, so the 0 below is shown to have been written
    // by the call.
    int result = -1;
    EXPECT_NE(bar.addLineEdit("x", result), nullptr);
    EXPECT_EQ(result, 0);
    SmsTemplateBar narrow(1);
    QString rest;
    // Of "abc" the line keeps the a and gives back "bc" as the rest, with result 1 for a text not
    // finished. The blank above was placed whole and gave 0.
    narrow.addLabel("abc", rest, result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(rest, "bc");

    SmsTemplateWidget view;
    view.resize(1, 200);
    view.show();
    testsupport::pumpFor(30);
    // Narrower than a blank's 160.
    ASSERT_LT(view.findChild<QWidget*>(QStringLiteral("ScrollAreaWidgetContents"))->width(), DpiTool::scaleDefault(160));
    view.setTemplate(QStringLiteral("abc#blank#de"));
    EXPECT_EQ(view.blanks().size(), 1);
    // The labels of the lines strung together must give back both texts, "abc" and "de": no
    // character lost or doubled where a text was cut.
    QString placed;
    for (SmsTemplateBar* line : view.findChildren<SmsTemplateBar*>())
        for (QLabel* label : line->findChildren<QLabel*>())
            placed += label->text();
    EXPECT_EQ(placed, "abcde");
    // The texts, then the blank alone on a line it does not fit, then the last text.
    EXPECT_EQ(view.lineCount(), 3);
}

// Each turn opens a dialog, is refused once for an empty field, sends, tries to send again and
// then gets its report. Status 0 closes the dialog and leaves the words over the chat; the other
// reports are shown in the dialog, which can then send again.
TEST_F(PhoneToolsTest, TheSmsDialogSendsOnceWaitsForItsReportAndSaysHowItWent)
{
    offerTemplate(7, "Shipping", "Hello #name#, parcel &parcel& is on its way");
    struct Case
    {
        const char* name;
        int status;
        const char* statusName;
        QString text;
        bool closes;
        bool chinese = false;
    };
    // A status the program knows is told in its own words, not by the name the server gives
    // it in the server's language; a failure says the server's reason below them.
    const std::vector<Case> cases = {
        {"delivered", 0, "", "SMS delivered", true},
        {"delivered, named by the server", 0, "短信已送达", "SMS delivered", true},
        {"delivered, in Chinese", 0, "短信已送达", QString::fromUtf8("短信已送达！"), true, true},
        {"sent", 1, "", "SMS sent", false},
        {"sent, named by the server", 1, "短信已发送", "SMS sent", false},
        {"failed", 2, "", "SMS not sent", false},
        {"failed with the server's reason", 2, "号码无效", QString::fromUtf8("SMS not sent\nServer: 号码无效"), false},
        {"failed with the server's reason, in Chinese", 2, "号码无效",
         QString::fromUtf8("短信发送失败！\n服务器：号码无效"), false, true},
        {"other", 5, "queued at the carrier", "queued at the carrier", false},
    };
    QAccountBalance sms;
    sms.type = 2;
    sms.accountId = "SMS1";
    sms.num = "120";
    // Counts the texts that should have gone out through all turns, since the service keeps the
    // forms of the earlier ones.
    int sends = 0;
    // The chat head the dialog opens over, as the head opens it.
    QWidget head;
    head.resize(400, 80);
    head.show();
    for (const Case& c : cases) {
        MessageDialog::showDialog("im.customer", "sms-buyer", sms, &head);
        // A report of delivery may delete the dialog during the wait, so it is held by a pointer
        // that turns null with it.
        QPointer<MessageDialog> dialog = MessageDialog::instance();
        auto* view = dialog->findChild<SmsTemplateWidget*>();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return view->blanks().size() == 2; }, kWaitMs)) << c.name;
        // A blank of spaces is empty.
        view->blanks().at(0)->setText("  ");
        view->blanks().at(1)->setText("P-9");
        uitest::click(button(dialog, "confirmBtn"));
        EXPECT_TRUE(toastTexts(dialog).contains("Some fields are empty. Please check them")) << c.name;
        EXPECT_EQ(static_cast<int>(service->of("message").size()), sends) << c.name;
        // The spaces around the name are there to be trimmed: the form must hold "Ann".
        view->blanks().at(0)->setText(" Ann ");
        uitest::click(button(dialog, "confirmBtn"));
        // Switched off within the click, before the service has answered, so a quick second click
        // finds nothing to press.
        EXPECT_FALSE(button(dialog, "confirmBtn")->isEnabled()) << c.name;
        ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->isWaiting(); }, kWaitMs)) << c.name;
        // Clicked while the report is awaited. The count of forms below must not have moved, which
        // shows that the text goes out once.
        uitest::click(button(dialog, "confirmBtn"));
        ++sends;
        const auto form = service->of("message").back();
        EXPECT_EQ(static_cast<int>(service->of("message").size()), sends) << c.name;
        EXPECT_EQ(form.at("template"), "7") << c.name;
        EXPECT_EQ(form.at("called"), "sms-buyer") << c.name;
        EXPECT_EQ(form.at("accountId"), "SMS1") << c.name;
        const QJsonObject sent = QJsonDocument::fromJson(QByteArray::fromStdString(form.at("sms"))).object();
        EXPECT_EQ(sent.value("1").toString(), "Ann") << c.name;
        EXPECT_EQ(sent.value("2").toString(), "P-9") << c.name;
        // The agent reads the report in the program's language at the time.
        const std::unique_ptr<testsupport::InChinese> chinese(c.chinese ? new testsupport::InChinese : nullptr);
        pushSms(c.status, c.statusName);
        if (c.closes) {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog || !dialog->isVisible(); }, kWaitMs)) << c.name;
            // The dialog is gone: how it went stays over the chat.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(toastTexts(&head).contains(c.text)) << c.name << " " << toastTexts().join('|').toStdString();
            // The remaining checks read the dialog, which is gone after a delivery.
            continue;
        }
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return smsResult(dialog) == c.text; }, kWaitMs))
            << c.name;
        EXPECT_TRUE(button(dialog, "confirmBtn")->isEnabled()) << c.name;
        // The dialog stays open after these reports, so it is closed here for the next turn to
        // start with its own.
        MessageDialog::closeDialog();
        testsupport::pumpFor(50);
    }
}

// The text is for the chat the dialog was opened on: confirmed after another chat opened,
// nothing is sent, the dialog goes and the agent is told over the chat.
TEST_F(PhoneToolsTest, AnSmsConfirmedAfterAnotherChatOpenedSendsNothingAndSaysSo)
{
    // A template without blanks can be confirmed as it is, so what stops the sending can only be
    // the change of chat.
    offerTemplate(3, "Plain", "Thank you for your order");
    QAccountBalance sms;
    sms.type = 2;
    sms.accountId = "SMS1";
    const std::shared_ptr<SessionService> sessions = VORQCore::shareInstance()->sessionService();
    QSessionInfo asked;
    asked.sessionType = 4;
    asked.appID = QStringLiteral("im.customer");
    asked.pin = QStringLiteral("sms-asked");
    asked.sessionID = QStringLiteral("im.customer_sms-asked");
    sessions->switchSession(asked, 0, false);
    QWidget head;
    head.resize(400, 80);
    head.show();
    MessageDialog::showDialog("im.customer", "sms-asked", sms, &head);
    QPointer<MessageDialog> dialog = MessageDialog::instance();
    // Waits for the template: confirmed without one, the dialog would refuse for that reason and
    // the change of chat would not be tested.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return chosenTemplate(dialog) == "Plain"; }, kWaitMs));
    QSessionInfo other = asked;
    other.pin = QStringLiteral("sms-other");
    other.sessionID = QStringLiteral("im.customer_sms-other");
    sessions->switchSession(other, 0, false);
    const std::size_t sends = service->of("message").size();
    uitest::click(button(dialog, "confirmBtn"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog || !dialog->isVisible(); }, kWaitMs));
    EXPECT_TRUE(toastTexts(&head).contains(QStringLiteral("Another chat was opened before you answered: nothing was done")))
        << toastTexts().join('|').toStdString();
    // The toast alone does not prove that nothing was sent, so a stray request gets time to arrive
    // before the forms are counted.
    testsupport::pumpFor(500);
    EXPECT_EQ(service->of("message").size(), sends) << "a text for the chat left";
}

// The first dialog has sent its text and is then replaced. After its deletion has run, the report
// must still find the second dialog, although the second sent nothing itself.
TEST_F(PhoneToolsTest, AReplacedSmsDialogLeavesItsSuccessorTheReport)
{
    offerTemplate(3, "Plain", "Thank you for your order");
    QAccountBalance sms;
    sms.accountId = "SMS1";
    MessageDialog::showDialog("im.customer", "first-sms", sms, nullptr);
    QPointer<MessageDialog> first = MessageDialog::instance();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return chosenTemplate(first) == "Plain"; }, kWaitMs));
    uitest::click(button(first, "confirmBtn"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return first->isWaiting(); }, kWaitMs));
    // Replaced while its report is due: the report reaches the new dialog.
    MessageDialog::showDialog("im.customer", "second-sms", sms, nullptr);
    QPointer<MessageDialog> second = MessageDialog::instance();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !first;
        },
        kWaitMs));
    // The second dialog loads its own templates, and the report is pushed once it has them.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return chosenTemplate(second) == "Plain"; }, kWaitMs));
    // The packet names no message, so the second dialog can take it for its customer's window and
    // show the result.
    pushSms(1, "");
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return smsResult(second) == "SMS sent"; }, kWaitMs));
    EXPECT_FALSE(second->isWaiting());
}

// Covers two silences: no template to choose, which stops the sending before any request, and no
// report after sending, which ends the wait by timeout. A report that comes after the timeout
// still replaces the text shown.
TEST_F(PhoneToolsTest, AnSmsWithoutTemplateOrReportSaysSo)
{
    WorkbenchTimings timings = WorkbenchTimings::current();
    // Shortened so that the wait for the report ends soon; the message shown keeps its wording of
    // 30 s.
    timings.smsResultWait = 300;
    WorkbenchTimings::set(timings);
    service->set("allTemplates", envelope(226400, "no templates"));
    QAccountBalance sms;
    sms.accountId = "SMS1";
    MessageDialog::showDialog("im.customer", "quiet-sms", sms, nullptr);
    MessageDialog* dialog = MessageDialog::instance();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !service->of("allTemplates").empty(); }, kWaitMs));
    // The request has been seen, but its refusal may still be on the way; the dialog gets time to
    // take it in before the click.
    testsupport::pumpFor(300);
    uitest::click(button(dialog, "confirmBtn"));
    EXPECT_TRUE(toastTexts(dialog).contains("Choose an SMS template"));
    EXPECT_TRUE(service->of("message").empty());

    offerTemplate(4, "Plain", "Thanks");
    MessageDialog::showDialog("im.customer", "quiet-sms", sms, nullptr);
    // The new dialog replaced the one held in this variable, so the pointer has to be fetched
    // again before it is used.
    dialog = MessageDialog::instance();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return chosenTemplate(dialog) == "Plain"; }, kWaitMs));
    uitest::click(button(dialog, "confirmBtn"));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return smsResult(dialog) == "Sending failed: no answer in 30 s"; },
        kWaitMs));
    // After the timeout the agent can try again instead of being left with a dead button.
    EXPECT_TRUE(button(dialog, "confirmBtn")->isEnabled());
    // A late report still tells.
    pushSms(2, "");
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return smsResult(dialog) == "SMS not sent"; },
        kWaitMs));
}

// Built by its constructor and not by showDialog(), so the guide in the picture has neither a
// parent window nor a service type chosen by the case.
TEST_P(PhoneToolsGoldenTest, TheServiceGuideMatchesItsGoldens)
{
    const int dpi = GetParam().dpi;
    const QString name = QStringLiteral("service_guide_%1").arg(dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kGoldens, name, dpi, "geekblue", []() -> QWidget* {
            auto* guide = new PhoneSmsGuideDialog(nullptr);
            guide->setAttribute(Qt::WA_TranslucentBackground, false);
            return guide;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

// The template is put straight into the view and its blanks filled by hand, so the picture does
// not depend on the templates the server would send.
TEST_P(PhoneToolsGoldenTest, TheSmsDialogWithAFilledTemplateMatchesItsGoldens)
{
    const int dpi = GetParam().dpi;
    const QString name = QStringLiteral("sms_dialog_%1").arg(dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kGoldens, name, dpi, "geekblue", []() -> QWidget* {
            QAccountBalance sms;
            sms.accountId = "SMS1";
            sms.num = "120";
            auto* dialog = new MessageDialog("im.customer", "golden-sms", sms, nullptr);
            dialog->setAttribute(Qt::WA_TranslucentBackground, false);
            auto* view = dialog->findChild<SmsTemplateWidget*>();
            view->setTemplate("Hello #name#, your parcel &parcel& left our store today. Reply with any question.");
            view->blanks().at(0)->setText("Ann");
            view->blanks().at(1)->setText("P-2026-0042");
            // The customer's number, as the stand-in answers it.
            auto* receiver = dialog->findChild<QLabel*>(QStringLiteral("ReceiverName"));
            // The customer's number arrives after the dialog is built. Without the wait the
            // picture could be taken with that label still empty.
            testsupport::pumpUntil([receiver] { return receiver && !receiver->text().isEmpty(); }, kWaitMs);
            return dialog;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

// Serves each TEST_P of this fixture, wherever it stands in the file, with the parameters of
// goldenCases().
INSTANTIATE_TEST_SUITE_P(Dpi, PhoneToolsGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

// The carrier's report text reaches the workbench's log at its level, with the call site,
// and bounded to one short line however long it came.
TEST_F(PhoneToolsTest, AnSmsReportIsLoggedBoundedInTheWorkbenchsLog)
{
    offerTemplate(7, "Shipping", "Hello #name#");
    QAccountBalance sms;
    sms.type = 2;
    sms.accountId = "SMS1";
    sms.num = "120";
    // Opened before the dialog so that no line is missed. The level is INFO, which lets the error
    // looked for below through as well.
    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    MessageDialog::showDialog("im.customer", "log-buyer", sms, nullptr);
    QPointer<MessageDialog> dialog = MessageDialog::instance();
    auto* view = dialog->findChild<SmsTemplateWidget*>();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return view->blanks().size() == 1; }, kWaitMs));
    view->blanks().at(0)->setText("Ann");
    uitest::click(button(dialog, "confirmBtn"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->isWaiting(); }, kWaitMs));
    // Over 6000 characters and with a line break, so both bounds are put to the test: the length
    // of the line and its being one line.
    const std::string report = "refused by the carrier " + std::string(6000, 'x') + "\nsecond line";
    pushSms(2, report);
    // One match in the whole log: the report is logged, and logged once.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return testsupport::countOf(log.text(), "sendSmsMessage result: refused by the carrier") == 1; },
        kWaitMs))
        << log.text().substr(0, 2000);
    std::string line;
    // Picks out the whole line the report stands on, so the level and the source file are looked
    // for there and not elsewhere in the log.
    for (const QString& each : QString::fromStdString(log.text()).split('\n'))
        if (each.contains(QLatin1String("sendSmsMessage result")))
            line = each.toStdString();
    // Status 2 is a failure and is logged as an error, not at the capture's lower level.
    EXPECT_NE(line.find("ERROR"), std::string::npos) << line;
    EXPECT_NE(line.find("MessageDialog.cpp"), std::string::npos) << line;
    // The bound covers the whole line, with the logger's own prefix, against a report of more than
    // 6000 characters.
    EXPECT_LT(line.size(), 600u) << line.substr(0, 700);
    EXPECT_EQ(log.text().find("second line"), std::string::npos);
}

} // namespace phonetoolstest
