// The requests the plug-in pages and the message page send the chat panel, as the web
// bridge raises them: sends (to the agent's own customers only), dialogs and
// toasts, transfers, and the message page's image-to-emoji and repeated sends.
#include "ReceptionChatPanelTest.h"

#include "Questions.h"

#include "../vorq_browser/RecordingWindow.h"
#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "common/UrlCatcher.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/ReceptMessage.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/face/ImageAddEmojiWidget.h"
#include "vorq_ui/reception/chat/ReceptionEditBoxWidget.h"
#include "vorq_ui/webPage/FunFeedbackDialog.h"
#include "vorq_ui/webPage/MaterialSpaceDialog.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFile>
#include <QPointer>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using testsupport::toastTexts;
using namespace vorq;

namespace chatpanelrequeststest {

// What a modal dialog showed while it was open; written by a timer the dialog's own loop
// runs, read once the request returned.
struct SeenDialog
{
    bool shown = false;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QStringList visibleButtons;
};

// The wrapped text of a tip dialog: its question.
QString questionOf(CommonTipDialog* dialog)
{
    QString text;
    for (Label* label : dialog->findChildren<Label*>())
        if (label->wordWrap())
            text = label->text();
    return text;
}

// Looks at the modal dialog that opens next and cancels it; with `awaited`, once its question
// holds that text (or ten seconds after it opened). The poll is the application's: a case
// that expects no dialog leaves nothing behind that holds itself.
std::shared_ptr<SeenDialog> watchNextDialog(const QString& awaited = QString())
{
    auto seen = std::make_shared<SeenDialog>();
    auto opened = std::make_shared<QElapsedTimer>();
    uitest::whenUp([awaited, opened]() -> QWidget* {
                       auto* dialog = qobject_cast<CommonTipDialog*>(QApplication::activeModalWidget());
                       if (!dialog || awaited.isEmpty())
                           return dialog;
                       if (!opened->isValid())
                           opened->start();
                       return questionOf(dialog).contains(awaited) || opened->hasExpired(10000) ? dialog : nullptr;
                   },
                   [seen](QWidget* up) {
                       auto* dialog = qobject_cast<CommonTipDialog*>(up);
                       if (!dialog)
                           return;
                       seen->shown = true;
                       for (Label* label : dialog->findChildren<Label*>())
                           if (label->wordWrap()) {
                               seen->text = label->text();
                               seen->format = label->textFormat();
                           }
                       for (PushButton* button : dialog->findChildren<PushButton*>())
                           if (button->isVisible() && !button->text().isEmpty())
                               seen->visibleButtons << button->text();
                       seen->visibleButtons.sort();
                       dialog->reject();
                   },
                   20000);
    return seen;
}

class ReceptionChatPanelRequestsTest : public ReceptionChatPanelTest
{
protected:
    ReceptionChatPanelWidget* openCustomer(const std::string& pin)
    {
        ReceptionChatPanelWidget* panel = makePanel();
        panel->doSwitchSession(agent::consultationInfo(pin), QString(), 0, QString());
        return panel;
    }
    // Another customer's chat opens as the program opens it: the session service switches
    // (the current consultation follows it), then the panel.
    static void switchChat(ReceptionChatPanelWidget* panel, const std::string& pin)
    {
        VORQCore::shareInstance()->sessionService()->switchSession(agent::consultationInfo(pin), 0, false);
        panel->doSwitchSession(agent::consultationInfo(pin), QString(), 0, QString());
    }
    // The session service's answer to whether the customer's consultation is still the one
    // handed over.
    static bool handedOverInTheService(const std::string& pin)
    {
        auto answer = std::make_shared<int>(-1);
        VORQCore::shareInstance()->sessionService()->queryHandedOver(
            agent::consultationInfo(pin).sessionID, [answer](bool handed) { *answer = handed ? 1 : 0; });
        testsupport::pumpUntil([answer] { return *answer != -1; }, 5000);
        return *answer == 1;
    }
    // The customer comes in (consultation `sid`) and is handed over as a transfer's answer
    // does it, in the session service alone: nothing tells the screen.
    static bool comeInAndHandOver(const std::string& pin, const std::string& sid)
    {
        Json::Value hello = agent::customerMessage(pin, "hello-" + pin + "-" + sid, "text", "hello", 0);
        hello["body"]["chatinfo"]["sid"] = sid;
        standIn().push(hello);
        // The handover holds once the consultation is stored.
        return testsupport::pumpUntil(
            [&] {
                VORQCore::shareInstance()->sessionService()->handOverConsultation(agent::consultationInfo(pin));
                return handedOverInTheService(pin);
            },
            15000);
    }
    // The chat messages the stand-in took whose body holds the text.
    static std::vector<Json::Value> sentWith(const std::string& content)
    {
        std::vector<Json::Value> found;
        for (const Json::Value& packet : chatMessagesSent())
            if (packet["body"].toStyledString().find(content) != std::string::npos)
                found.push_back(packet);
        return found;
    }
    static QString json(const Json::Value& value) { return QString::fromStdString(JSONUtils::stringFromJSON(value)); }
    // The packets of one type the stand-in received, in order.
    static std::vector<Json::Value> packetsOf(const std::string& type)
    {
        std::vector<Json::Value> found;
        for (const Json::Value& packet : standIn().received())
            if (packet["type"].asString() == type)
                found.push_back(packet);
        return found;
    }
};

// Texts of plug-in pages: the key fallbacks and the default source into the open chat; a
// text naming another customer of the agent's sessions goes to that customer, whose chat
// opens only when "isShow" asks; a pin of no session of the agent and another shop get
// nothing and the agent is told.
TEST_F(ReceptionChatPanelRequestsTest, PluginTextsGoToTheAgentsOwnCustomersAndMayOpenThem)
{
    standIn().push(agent::customerMessage("plugnext", "plugnext-hello", "text", "waiting here", 0));
    const std::string db = agent::chatDbPath(workbenchAgent().userFolder(), 4);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        std::vector<agent::StoredMessage> rows;
        std::string error;
        agent::readStoredMessages(db, rows, error);
        return std::any_of(rows.begin(), rows.end(),
                           [](const agent::StoredMessage& row) { return row.msgID == "plugnext-hello"; });
    }, 15000));
    ReceptionChatPanelWidget* panel = openCustomer("plugcur");
    auto switches = std::make_shared<std::vector<std::string>>();
    auto* observer = new QSessionSwitchObserver;
    observer->sessionSwitched = [switches](const QSessionInfo& session, const QString&, u64, const QString&) {
        switches->push_back(session.pin.toStdString());
    };
    VORQCore::shareInstance()->sessionService()->addSwitchObserver(observer);
    VORQCefBusiness* bridge = VORQCefBusiness::Instance();

    struct Case
    {
        const char* name;
        const char* request;
        const char* content;
        const char* to;
        const char* source;
    };
    const Case cases[] = {
        {"into the open chat", R"({"msg":"pt-plain"})", "pt-plain", "plugcur", "p1_RequestSendMsg"},
        {"a text that is no JSON", "pt-bare", "pt-bare", "plugcur", "p1_RequestSendMsg"},
        {"appid and msg", R"({"appid":"im.customer","pin":"PlugCur","msg":"pt-keys"})", "pt-keys", "plugcur",
         "p1_RequestSendMsg"},
        {"appId and url", R"({"appId":"im.customer","pin":"plugcur","url":"pt-fallback"})", "pt-fallback", "plugcur",
         "p1_RequestSendMsg"},
        {"a source of its own", R"({"msg":"pt-own","source":"p1_card"})", "pt-own", "plugcur", "p1_card"},
        {"another customer of the agent's sessions",
         R"({"appid":"im.customer","pin":"PlugNext","msg":"pt-next-stay","isShow":"false"})", "pt-next-stay",
         "plugnext", "p1_RequestSendMsg"},
        {"a source of another plug-in", R"({"msg":"pt-other-source","source":"p2_RequestSendMsg"})",
         "pt-other-source", "plugcur", "p1_RequestSendMsg"},
    };
    for (const Case& c : cases)
        emit bridge->SigPluginFrameSendMsg(QStringLiteral("p1"), QString::fromUtf8(c.request));
    emit bridge->SigPluginFrameSendMsg(QStringLiteral("p1"), QStringLiteral(R"({"msg":""})"));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return std::all_of(std::begin(cases), std::end(cases), [](const Case& c) { return !sentWith(c.content).empty(); });
    }, 15000));
    testsupport::pumpFor(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Json::Value> sent = sentWith(c.content);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["to"]["pin"].asString(), c.to);
        EXPECT_EQ(sent[0]["body"]["chatinfo"]["source"].asString(), c.source);
    }
    EXPECT_TRUE(switches->empty()) << "without isShow the open chat stays";
    EXPECT_EQ(panel->currentSession().pin.toStdString(), "plugcur");

    const QString refused = QStringLiteral("A plug-in can send only to a customer of your conversations; nothing was sent");
    const struct
    {
        const char* name;
        const char* request;
        const char* content;
    } refusals[] = {
        {"a pin of no session of the agent",
         R"({"appid":"im.customer","pin":"plugnobody","msg":"pt-nobody","isShow":"true"})", "pt-nobody"},
        {"another shop", R"({"appid":"im.customer","pin":"plugcur","venderId":"v9","msg":"pt-shop"})", "pt-shop"},
        {"another shop's customer of the agent's sessions",
         R"({"appid":"im.customer","pin":"plugnext","venderId":"v9","msg":"pt-elsewhere-shop","isShow":"true"})",
         "pt-elsewhere-shop"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        qDeleteAll(panel->findChildren<Toast*>());
        emit bridge->SigPluginFrameSendMsg(QStringLiteral("p1"), QString::fromUtf8(refusal.request));
        EXPECT_TRUE(toastShows(panel, refused)) << toastTexts(panel).join('|').toStdString();
    }
    testsupport::pumpFor(300);
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_TRUE(sentWith(refusal.content).empty());
    }
    EXPECT_TRUE(switches->empty());

    emit bridge->SigPluginFrameSendMsg(QStringLiteral("p1"),
                                       QStringLiteral(R"({"appid":"im.customer","pin":"plugnext","msg":"pt-next-show","isShow":"true"})"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return !sentWith("pt-next-show").empty(); }, 15000));
    EXPECT_EQ(sentWith("pt-next-show").at(0)["to"]["pin"].asString(), "plugnext");
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !switches->empty(); }, 15000));
    EXPECT_EQ(switches->empty() ? std::string() : switches->back(), "plugnext");
    VORQCore::shareInstance()->sessionService()->remvoeSwitchObserver(observer);
}

// A plug-in's text naming its customer with a megabyte of pin and app: nothing is sent, and
// the log keeps LogMask's share of each (120 bytes and the length).
TEST_F(ReceptionChatPanelRequestsTest, APluginsMegabytePinIsLoggedCut)
{
    LogCapture log(log4cplus::DEBUG_LOG_LEVEL);
    ReceptionChatPanelWidget* panel = openCustomer("plugbig");
    Json::Value request(Json::objectValue);
    request["appid"] = std::string(1 << 20, 'A');
    request["pin"] = std::string(1 << 20, 'Q');
    request["msg"] = "pt-megabyte";
    emit VORQCefBusiness::Instance()->SigPluginFrameSendMsg(
        QStringLiteral("p1"), QString::fromStdString(JSONUtils::stringFromJSON(request)));
    EXPECT_TRUE(toastShows(
        panel, QStringLiteral("A plug-in can send only to a customer of your conversations; nothing was sent")));
    const std::string line = log.lineWith("RequestSendMsg receive pin: ");
    EXPECT_NE(line.find(std::string(120, 'q') + "... (1048576 bytes)"), std::string::npos) << line.substr(0, 400);
    EXPECT_NE(line.find(std::string(120, 'A') + "... (1048576 bytes)"), std::string::npos) << line.substr(0, 400);
    EXPECT_LT(line.size(), 600u) << line.substr(0, 400);
    EXPECT_TRUE(sentWith("pt-megabyte").empty());
}

// Raw messages name their customer: the open one's go out, one the agent has no session
// with gets nothing.
TEST_F(ReceptionChatPanelRequestsTest, PluginRawSendsGoOnlyToTheAgentsOwnCustomers)
{
    openCustomer("rawcur");
    const auto raw = [](const char* pin, const char* content) {
        return QString::fromStdString(pluginRawRequest(pin, content));
    };
    emit VORQCefBusiness::Instance()->SigPluginFrameSendRawMsg(QStringLiteral("p1"), raw("rawother", "pt-raw-other"));
    emit VORQCefBusiness::Instance()->SigPluginFrameSendRawMsg(QStringLiteral("p1"), raw("rawcur", "pt-raw-cur"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return !sentWith("pt-raw-cur").empty(); }, 15000));
    testsupport::pumpFor(200);
    EXPECT_EQ(sentWith("pt-raw-cur").at(0)["to"]["pin"].asString(), "rawcur");
    EXPECT_TRUE(sentWith("pt-raw-other").empty());
}

// A raw message may go to another customer of the agent's own sessions, and its "isShow"
// opens that customer; a pin of no session of the agent, and a text that is no JSON, are
// refused by the core and the agent is told.
TEST_F(ReceptionChatPanelRequestsTest, PluginRawSendsReachTheAgentsOwnCustomersAndMayOpenThem)
{
    standIn().push(agent::customerMessage("rawnext", "rawnext-hello", "text", "waiting here", 0));
    const std::string db = agent::chatDbPath(workbenchAgent().userFolder(), 4);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        std::vector<agent::StoredMessage> rows;
        std::string error;
        agent::readStoredMessages(db, rows, error);
        return std::any_of(rows.begin(), rows.end(),
                           [](const agent::StoredMessage& row) { return row.msgID == "rawnext-hello"; });
    }, 15000));
    ReceptionChatPanelWidget* panel = openCustomer("rawopen");
    auto switches = std::make_shared<std::vector<std::string>>();
    auto* observer = new QSessionSwitchObserver;
    observer->sessionSwitched = [switches](const QSessionInfo& session, const QString&, u64, const QString&) {
        switches->push_back(session.pin.toStdString());
    };
    VORQCore::shareInstance()->sessionService()->addSwitchObserver(observer);
    const auto raw = [](const char* pin, const char* content, const char* isShow) {
        Json::Value request;
        JSONUtils::parseJSON(pluginRawRequest(pin, content), request);
        request["isShow"] = isShow;
        return QString::fromStdString(JSONUtils::stringFromJSON(request));
    };
    const QString refused = QStringLiteral("A plug-in can send only to a customer of your conversations; nothing was sent");

    VORQCefBusiness* bridge = VORQCefBusiness::Instance();
    emit bridge->SigPluginFrameSendRawMsg(QStringLiteral("p1"), raw("rawnext", "pt-raw-stay", "false"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return !sentWith("pt-raw-stay").empty(); }, 15000));
    EXPECT_EQ(sentWith("pt-raw-stay").at(0)["to"]["pin"].asString(), "rawnext");
    testsupport::pumpFor(200);
    EXPECT_TRUE(switches->empty()) << "without isShow the open chat stays";

    emit bridge->SigPluginFrameSendRawMsg(QStringLiteral("p1"), raw("rawnext", "pt-raw-show", "true"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return !sentWith("pt-raw-show").empty(); }, 15000));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !switches->empty(); }, 15000));
    EXPECT_EQ(switches->empty() ? std::string() : switches->back(), "rawnext");

    const struct
    {
        const char* name;
        QString request;
    } refusals[] = {{"a pin of no session of the agent", raw("rawnobody", "pt-raw-nobody", "true")},
                    {"a text that is no JSON", QStringLiteral("pt-raw-bare to rawnext")}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        qDeleteAll(panel->findChildren<Toast*>());
        const std::size_t switched = switches->size();
        emit bridge->SigPluginFrameSendRawMsg(QStringLiteral("p1"), refusal.request);
        EXPECT_TRUE(toastShows(panel, refused)) << toastTexts(panel).join('|').toStdString();
        EXPECT_EQ(switches->size(), switched);
    }
    testsupport::pumpFor(300);
    EXPECT_TRUE(sentWith("pt-raw-nobody").empty());
    EXPECT_TRUE(sentWith("pt-raw-bare").empty());
    VORQCore::shareInstance()->sessionService()->remvoeSwitchObserver(observer);
}

// The dialog's buttons by "action", and its text as plain text whatever it holds.
TEST_F(ReceptionChatPanelRequestsTest, PluginDialogsShowTheirButtonsAndPlainText)
{
    openCustomer("dialogcur");
    struct Case
    {
        int action;
        QStringList buttons;
    };
    const QString cancel = QStringLiteral("Cancel");
    const QString confirm = QStringLiteral("Confirm");
    const Case cases[] = {{1, {cancel, confirm}}, {2, {confirm}}, {3, {cancel}}, {4, {}}, {7, {cancel, confirm}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Json::Value request(Json::objectValue);
        request["showType"] = "dialog";
        request["title"] = "Plug-in question";
        request["msg"] = "See <a href=\"https://elsewhere.example/\">this</a> <img src=x onerror=alert(1)>";
        request["action"] = c.action;
        const std::shared_ptr<SeenDialog> seen = watchNextDialog();
        emit VORQCefBusiness::Instance()->SigPluginFrameShowDialog(QStringLiteral("p1"), json(request));
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->visibleButtons, c.buttons);
        EXPECT_EQ(seen->format, Qt::PlainText);
        EXPECT_EQ(seen->text, QString::fromStdString(request["msg"].asString()));
    }
}

// Toasts by "toastLevel": info, warn and error, anything else as info.
TEST_F(ReceptionChatPanelRequestsTest, PluginToastsShowTheirLevel)
{
    ReceptionChatPanelWidget* panel = openCustomer("toastcur");
    struct Case
    {
        const char* level;
        const char* icon;
    };
    const Case cases[] = {{"info", ":/svg/toast/toast_success_big.svg"},
                          {"warn", ":/svg/toast/toast_warn_big.svg"},
                          {"error", ":/svg/toast/toast_error_big.svg"},
                          {"debug", ":/svg/toast/toast_success_big.svg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const QString text = QStringLiteral("toast at level %1").arg(QLatin1String(c.level));
        Json::Value request(Json::objectValue);
        request["showType"] = "toast";
        request["toastLevel"] = c.level;
        request["msg"] = text.toStdString();
        emit VORQCefBusiness::Instance()->SigPluginFrameShowDialog(QStringLiteral("p1"), json(request));
        ASSERT_TRUE(toastShows(panel, text));
        const QImage wanted = QPixmap(QLatin1String(c.icon)).toImage();
        bool iconFound = false;
        for (Toast* toast : panel->findChildren<Toast*>()) {
            bool holdsText = false;
            for (QLabel* label : toast->findChildren<QLabel*>())
                holdsText = holdsText || label->text() == text;
            if (!holdsText)
                continue;
            for (QLabel* label : toast->findChildren<QLabel*>())
                iconFound = iconFound || (!label->pixmap(Qt::ReturnByValue).isNull()
                                          && label->pixmap(Qt::ReturnByValue).toImage() == wanted);
        }
        EXPECT_TRUE(iconFound);
    }
}

// A transfer to another shop needs the agent's yes; without a group nothing is asked. The
// question names the customer as the lists mask them, also for a session made without its
// masked name, and the shop by the name the server gives for its number.
TEST_F(ReceptionChatPanelRequestsTest, ATransferToAnotherShopIsAskedAndOneWithoutGroupIsDropped)
{
    ReceptionChatPanelWidget* panel = makePanel();
    QSessionInfo customer = agent::consultationInfo("transfercur");
    customer.appID = QStringLiteral("eim.customer");
    ASSERT_TRUE(customer.maskedPin.isEmpty());
    panel->doSwitchSession(customer, QString(), 0, QString());
    const std::size_t before = standIn().received().size();
    Json::Value request(Json::objectValue);
    request["toAppId"] = "im.other";
    request["toVenderId"] = "v9";
    request["groupId"] = 0;
    std::shared_ptr<SeenDialog> seen = watchNextDialog(QStringLiteral("Shop v9"));
    emit VORQCefBusiness::Instance()->SigOverShopTransfer(QStringLiteral("p1"), json(request));
    EXPECT_FALSE(seen->shown);

    request["groupId"] = 77;
    emit VORQCefBusiness::Instance()->SigOverShopTransfer(QStringLiteral("p1"), json(request));
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->format, Qt::PlainText);
    EXPECT_EQ(seen->text.toStdString(), "Transfer t******r to the shop Shop v9?");
    {
        const testsupport::InChinese chinese;
        std::shared_ptr<SeenDialog> asked = watchNextDialog(QStringLiteral("Shop v9"));
        emit VORQCefBusiness::Instance()->SigOverShopTransfer(QStringLiteral("p1"), json(request));
        EXPECT_TRUE(asked->shown);
        EXPECT_EQ(asked->text.toStdString(), "确定将客户t******r转接到店铺Shop v9？");
    }
    // Cancelled: nothing went to the server.
    testsupport::pumpFor(300);
    for (std::size_t i = before; i < standIn().received().size(); ++i)
        EXPECT_EQ(standIn().received()[i].toStyledString().find("v9"), std::string::npos);
}

// A customer already handed over is not transferred again at a page's request: nothing is
// asked and the agent is told why.
TEST_F(ReceptionChatPanelRequestsTest, AHandedOverCustomerIsNotTransferredAgainByAPage)
{
    ReceptionChatPanelWidget* panel = openCustomer("handedpage");
    emit SignalCenter::instance()->sigSessionHandedOver(QString::fromStdString(panel->chatId()), QString());
    Json::Value request(Json::objectValue);
    request["toAppId"] = "im.other";
    request["toVenderId"] = "v9";
    request["groupId"] = 77;
    std::shared_ptr<SeenDialog> seen = watchNextDialog();
    emit VORQCefBusiness::Instance()->SigOverShopTransfer(QStringLiteral("p1"), json(request));
    EXPECT_FALSE(seen->shown) << "a second transfer asked for";
    EXPECT_TRUE(toastShows(panel, QStringLiteral("You transferred the customer to a colleague")));
}

// A customer handed over stays the colleague's when the agent opens its chat again later, as
// the recent contacts open it: the head offers no transfer, call or text (by click or by
// Ctrl+R) and says why in the screen's language, and the box takes no reply; the
// customer the agent kept is offered them all.
TEST_F(ReceptionChatPanelRequestsTest, ACustomerHandedOverIsStillTheColleaguesWhenItsChatIsOpenedAgain)
{
    ReceptionChatPanelWidget* panel = makePanel();
    // Each chat opened as an agent opens one, well after the one before.
    const auto open = [this, panel](const char* pin) {
        advance(1000);
        switchChat(panel, pin);
        return testsupport::pumpUntil([&] { return panel->currentSession().pin == QLatin1String(pin); }, 5000);
    };
    ASSERT_TRUE(open("handedlater"));
    // Handed over as a transfer does it: the session service keeps it, then the screen is told.
    ASSERT_TRUE(comeInAndHandOver("handedlater", "sid-handedlater"));
    emit SignalCenter::instance()->sigSessionHandedOver(QString::fromStdString(panel->chatId()), QString());
    ASSERT_TRUE(open("keptcustomer"));
    const auto head = [panel](const char* name) { return panel->findChild<PushButton*>(QLatin1String(name)); };
    auto* box = panel->findChild<ReceptionEditBoxWidget*>();
    ASSERT_TRUE(box && head("RelayBtn") && head("CallBtn") && head("SendMsgBtn"));
    auto* text = box->findChild<QTextEdit*>();
    ASSERT_NE(text, nullptr);
    for (const char* name : {"RelayBtn", "CallBtn", "SendMsgBtn"})
        EXPECT_TRUE(head(name)->isEnabled()) << name << " for the customer kept";
    EXPECT_FALSE(text->isReadOnly());

    ASSERT_TRUE(open("handedlater"));
    // The session service answers the opening.
    testsupport::pumpUntil([text] { return text->isReadOnly(); }, 5000);
    for (const char* name : {"RelayBtn", "CallBtn", "SendMsgBtn"})
        EXPECT_FALSE(head(name)->isEnabled()) << name << " for the customer handed over";
    EXPECT_TRUE(text->isReadOnly());
    for (const bool chinese : {false, true}) {
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        EXPECT_EQ(head("RelayBtn")->toolTip(), chinese ? QStringLiteral("你已将客户成功转给其他同事！")
                                                      : QStringLiteral("You transferred the customer to a colleague"));
    }
    std::shared_ptr<SeenDialog> seen = watchNextDialog();
    QTest::mouseClick(head("RelayBtn"), Qt::LeftButton);
    panel->activateWindow();
    QTest::keyClick(panel->window(), Qt::Key_R, Qt::ControlModifier);
    testsupport::pumpFor(300);
    EXPECT_EQ(panel->window()->findChild<QWidget*>(QStringLiteral("TransferDialog")), nullptr);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && window->inherits("vorq::TransferDialog")) << "a transfer offered again";
    const std::size_t sent = chatMessagesSent().size();
    QTest::keyClicks(text, "still here?");
    QTest::keyClick(text, Qt::Key_Return);
    testsupport::pumpFor(300);
    EXPECT_EQ(chatMessagesSent().size(), sent) << "a reply went to the colleague's customer";
}

// One record of a handover, the session service's: a consultation handed over there alone,
// without the screen's own path, is the colleague's when its chat is opened (the head grey,
// saying why in the screen's language, the box read-only); once the customer comes in a new
// consultation, the chat opened as the recent contacts and Find open it (no sid) is the
// agent's again: the head offers the transfer and the box sends.
TEST_F(ReceptionChatPanelRequestsTest, AHandoverTheServiceKeepsIsTheOneTheChatFollows)
{
    ReceptionChatPanelWidget* panel = makePanel();
    const auto open = [this, panel](const std::string& pin) {
        advance(1000);
        switchChat(panel, pin);
        return testsupport::pumpUntil([&] { return panel->currentSession().pin == QString::fromStdString(pin); }, 5000);
    };
    // Customers of this run alone: a repeated run finds none of them handed over or come again.
    static int runs = 0;
    const std::string run = std::to_string(++runs);
    const std::string handed = "servicehanded" + run;
    const std::string kept = "servicekept" + run;
    const auto head = [panel](const char* name) { return panel->findChild<PushButton*>(QLatin1String(name)); };
    auto* box = panel->findChild<ReceptionEditBoxWidget*>();
    ASSERT_TRUE(box && head("RelayBtn") && head("CallBtn") && head("SendMsgBtn"));
    auto* text = box->findChild<QTextEdit*>();
    ASSERT_NE(text, nullptr);

    ASSERT_TRUE(comeInAndHandOver(handed, "sid-" + handed));
    ASSERT_TRUE(open(handed));
    EXPECT_TRUE(testsupport::pumpUntil([text] { return text->isReadOnly(); }, 5000)) << "the colleague's chat takes text";
    for (const char* name : {"RelayBtn", "CallBtn", "SendMsgBtn"})
        EXPECT_FALSE(head(name)->isEnabled()) << name << " for the customer handed over";
    for (const bool chinese : {false, true}) {
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        EXPECT_EQ(head("RelayBtn")->toolTip(), chinese ? QStringLiteral("你已将客户成功转给其他同事！")
                                                      : QStringLiteral("You transferred the customer to a colleague"));
    }

    ASSERT_TRUE(open(kept));
    Json::Value again = agent::customerMessage(handed, handed + "-again", "text", "me again", 0);
    again["body"]["chatinfo"]["sid"] = "sid-" + handed + "-2";
    standIn().push(again);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !handedOverInTheService(handed); }, 15000));
    ASSERT_TRUE(open(handed));
    testsupport::pumpFor(300);
    for (const char* name : {"RelayBtn", "CallBtn", "SendMsgBtn"})
        EXPECT_TRUE(head(name)->isEnabled()) << name << " for the customer come again";
    EXPECT_FALSE(text->isReadOnly());
    for (const bool chinese : {false, true}) {
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        EXPECT_EQ(head("RelayBtn")->toolTip(),
                  chinese ? QStringLiteral("Ctrl+R快捷转接") : QStringLiteral("Quick transfer (Ctrl+R)"));
    }
    const std::size_t sent = chatMessagesSent().size();
    text->setFocus();
    QTest::keyClicks(text, QString::fromStdString("welcome back " + run));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return chatMessagesSent().size() > sent; }, 5000))
        << "the reply to the customer come again did not go";
}

// A plug-in writes nothing into a chat handed over to a colleague, as the box does not, by
// its text send or its raw one: the agent is told why and nothing goes out.
TEST_F(ReceptionChatPanelRequestsTest, APluginSendsNothingIntoAHandedOverChat)
{
    ReceptionChatPanelWidget* panel = openCustomer("handedsend");
    emit SignalCenter::instance()->sigSessionHandedOver(QString::fromStdString(panel->chatId()), QString());
    VORQCefBusiness* bridge = VORQCefBusiness::Instance();
    const char* requests[] = {R"({"msg":"pt-handed-plain"})",
                              R"({"appid":"im.customer","pin":"handedsend","msg":"pt-handed-named"})"};
    for (const char* request : requests) {
        SCOPED_TRACE(request);
        qDeleteAll(panel->findChildren<Toast*>());
        emit bridge->SigPluginFrameSendMsg(QStringLiteral("p1"), QString::fromUtf8(request));
        EXPECT_TRUE(toastShows(panel, QStringLiteral("You transferred the customer to a colleague")))
            << toastTexts(panel).join('|').toStdString();
    }
    // A raw message naming the handed-over customer is held back too, whatever the page
    // writes the customer's pin in.
    for (const char* pin : {"handedsend", "HandedSend"}) {
        SCOPED_TRACE(pin);
        qDeleteAll(panel->findChildren<Toast*>());
        emit bridge->SigPluginFrameSendRawMsg(QStringLiteral("p1"), QString::fromStdString(pluginRawRequest(pin, "pt-handed-raw")));
        EXPECT_TRUE(toastShows(panel, QStringLiteral("You transferred the customer to a colleague")))
            << toastTexts(panel).join('|').toStdString();
    }
    testsupport::pumpFor(500);
    EXPECT_TRUE(sentWith("pt-handed-plain").empty());
    EXPECT_TRUE(sentWith("pt-handed-named").empty());
    EXPECT_TRUE(sentWith("pt-handed-raw").empty());
}

// The transfer question runs its own loop while pushes and hot keys still switch the chat:
// a yes given after the switch hands over neither customer, and the agent is told. Each case
// asks about a customer of its own: one handed over is not asked about again.
TEST_F(ReceptionChatPanelRequestsTest, AConfirmedTransferHandsOverOnlyTheCustomerItWasAskedFor)
{
    ReceptionChatPanelWidget* panel = openCustomer("hotra");
    Json::Value request(Json::objectValue);
    request["toAppId"] = "im.other";
    request["toVenderId"] = "v9";
    request["groupId"] = 77;
    struct Case
    {
        const char* name;
        const char* asked;
        bool switched;
        int transfers;
    };
    const Case cases[] = {{"the chat stays", "hotra", false, 1}, {"another customer meanwhile", "hotrc", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (panel->currentSession().pin != QLatin1String(c.asked)) {
            advance(1000);
            switchChat(panel, c.asked);
        }
        const std::size_t before = packetsOf("chat_transfer_group").size();
        auto answered = std::make_shared<bool>(false);
        uitest::whenModal(nullptr, [this, panel, answered, switched = c.switched](QWidget* dialog) {
            if (!dialog)
                return;
            if (switched) {
                advance(1000);
                switchChat(panel, "hotrb");
            }
            if (auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("confirmBtn")))
                QTest::mouseClick(yes, Qt::LeftButton);
            *answered = true;
        });
        emit VORQCefBusiness::Instance()->SigOverShopTransfer(QStringLiteral("p1"), json(request));
        ASSERT_TRUE(testsupport::pumpUntil([answered] { return *answered; }, 5000));
        if (c.transfers) {
            testsupport::pumpUntil([&] { return packetsOf("chat_transfer_group").size() > before; }, 5000);
        } else {
            EXPECT_TRUE(toastShows(panel, "Another chat was opened before you answered: nothing was done"))
                << toastTexts(panel).join('|').toStdString();
            testsupport::pumpFor(500);
        }
        const std::vector<Json::Value> transfers = packetsOf("chat_transfer_group");
        ASSERT_EQ(transfers.size(), before + c.transfers);
        if (c.transfers) {
            EXPECT_NE(transfers.back().toStyledString().find(c.asked), std::string::npos);
            EXPECT_EQ(transfers.back().toStyledString().find("hotrb"), std::string::npos);
        }
    }
}

// The message page offers a picture as an emoji: only one of the chat's own pictures opens
// the dialog.
TEST_F(ReceptionChatPanelRequestsTest, OnlyPicturesOfTheChatBecomeEmojis)
{
    ReceptionChatPanelWidget* panel = openCustomer("emojicur");
    const QString userFolder = QString::fromStdString(VORQCore::shareInstance()->loginUserPath());
    ASSERT_FALSE(userFolder.isEmpty());
    const QString images = QDir(userFolder).filePath(QStringLiteral("chat/chat_4/images"));
    ASSERT_TRUE(QDir().mkpath(images));
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString inside = QDir(images).filePath(QStringLiteral("emoji-offer.png"));
    ASSERT_TRUE(picture.save(inside));
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("private.png"));
    ASSERT_TRUE(picture.save(outside));
    // A way out of the folder with a name that begins inside it.
    const QString escaping = QDir(images).filePath(QStringLiteral("../../../") + QDir(userFolder).relativeFilePath(outside));
    struct Case
    {
        const char* name;
        QString path;
        bool opens;
    };
    const Case cases[] = {{"outside", outside, false}, {"through ..", escaping, false}, {"missing", images + "/none.png", false},
                          {"inside", inside, true}};
    // The panel decides once the chat's queue has answered which file the message holds;
    // that queue may still be busy with the chat's opening, so each case waits for the
    // panel's decision itself: the dialog, or the refusal's log line.
    LogCapture log;
    const std::string refusal = "emoji image outside the chat's images";
    const auto refusals = [&log, &refusal] {
        const std::string all = log.text();
        int count = 0;
        for (std::size_t at = all.find(refusal); at != std::string::npos; at = all.find(refusal, at + 1))
            ++count;
        return count;
    };
    ASSERT_TRUE(log.ready());
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emit VORQCefBusiness::Instance()->SigReceptInsertEmoji(c.path, QStringLiteral("no-such-message"));
        if (c.opens) {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return !panel->findChildren<ImageAddEmojiWidget*>().isEmpty(); },
                                               30000));
        } else {
            ++refused;
            ASSERT_TRUE(testsupport::pumpUntil(
                [&] { return refusals() >= refused || !panel->findChildren<ImageAddEmojiWidget*>().isEmpty(); },
                30000));
            EXPECT_TRUE(panel->findChildren<ImageAddEmojiWidget*>().isEmpty());
        }
        EXPECT_EQ(refusals(), refused);
    }
    qDeleteAll(panel->findChildren<ImageAddEmojiWidget*>());
    QFile::remove(inside);
}

// The same text sent twice from the message page: the chat refuses it and the agent is told.
TEST_F(ReceptionChatPanelRequestsTest, ARefusedSendFromThePageIsReported)
{
    ReceptionChatPanelWidget* panel = openCustomer("repeatcur");
    for (int i = 0; i < 2; ++i)
        emit VORQCefBusiness::Instance()->SigReceptSendMsg(QStringLiteral("the same words again"),
                                                           QStringLiteral("text"), QStringLiteral("{}"));
    EXPECT_TRUE(toastShows(panel, QStringLiteral("Avoid sending the same text again: change it, then send it")));
}

// A customer's video opens in the desktop's player only when its content is a video: a
// script that came as a video is refused.
TEST_F(ReceptionChatPanelRequestsTest, AVideoOpensOnlyWhenItsContentIsAVideo)
{
    ReceptionChatPanelWidget* panel = openCustomer("videocur");
    UrlCatcher opened({QStringLiteral("file")});
    struct Case
    {
        const char* name;
        std::string content;
        bool opens;
    };
    // The head of an MP4 file: its first box names the kind.
    static const char kMp4Head[] = "\0\0\0\x18" "ftypmp42\0\0\0\0" "mp42isom";
    const std::string mp4 = std::string(kMp4Head, sizeof kMp4Head - 1) + std::string(64, '\0');
    const Case cases[] = {{"script.mp4", "#!/bin/sh\necho run\n", false}, {"clip.mp4", mp4, true}};
    const QString refused = QStringLiteral("The file is not a video and was not opened");
    u64 now = TimeCorrector::currentTimestamp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standIn().putFile(c.name, c.content);
        const std::string id = std::string("video-") + c.name;
        standIn().push(agent::customerMessage("videocur", id, "video", "", ++now, standIn().fileUrl(c.name)));
        const int openedBefore = opened.opened.size();
        // The first asks start the download; an answer comes once the file is there.
        const bool answered = testsupport::pumpUntil(
            [&] {
                emit VORQCefBusiness::Instance()->SigOpenAttachFile(QString::fromStdString(id), 2);
                testsupport::pumpFor(200);
                return opened.opened.size() > openedBefore || toastTexts(panel).contains(refused);
            },
            20000);
        ASSERT_TRUE(answered);
        EXPECT_EQ(opened.opened.size() > openedBefore, c.opens);
        EXPECT_EQ(toastTexts(panel).contains(refused), !c.opens);
        // The next case starts without this one's toast.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(panel).contains(refused); }, 5000));
    }
}

// The plug-in panel with a history tab that is, or is not, the visible one.
class HistoryTabWindow : public browsertest::RecordingWindow
{
public:
    bool IsPluginTabActive(BrowserType, const QString& pluginId) override
    {
        return historyShown && pluginId == QLatin1String("history_frame_webview");
    }
    bool ActivatePluginTab(BrowserType, const QString&) override { return false; }
    bool historyShown = false;
};

// The history page gets a chat of its own only while its tab is shown; its requests pull,
// search or query that chat by their keyword.
TEST_F(ReceptionChatPanelRequestsTest, TheHistoryPageFollowsTheSessionWhileItsTabIsShown)
{
    VORQBrowser* browsers = VORQBrowser::Instance();
    HistoryTabWindow pluginPanel;
    browsers->SetBrowserMap(QStringLiteral("plugin_browser"), &pluginPanel);
    browsers->SetCefViewMap(QStringLiteral("history_frame_webview"), &m_historyPage);
    ReceptionChatPanelWidget* panel = openCustomer("historycur");
    EXPECT_TRUE(panel->historyChatId().empty());

    pluginPanel.historyShown = true;
    panel->setPluginTabActive(QStringLiteral("history_frame_webview"));
    ASSERT_FALSE(panel->historyChatId().empty());
    EXPECT_NE(panel->historyChatId(), panel->chatId());
    std::vector<std::string> types;
    for (const Json::Value& push : m_historyPage.pushes())
        types.push_back(push["type"].asString());
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(types[0], "clean_msg");
    EXPECT_EQ(types[1], "change_session");
    const Json::Value change = m_historyPage.pushes()[1]["body"];
    EXPECT_EQ(change["pin"].asString(), "historycur");
    EXPECT_EQ(change["gid"].asString(), "");
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        for (const Json::Value& push : m_historyPage.pushes())
            if (push["type"].asString() == "first_page_msg")
                return true;
        return false;
    }, 10000));

    // A search by keyword answers into the history page.
    const std::size_t before = m_historyPage.pushes().size();
    auto pull = std::make_shared<ReceptPullMsg>();
    pull->page = "history_frame_webview";
    pull->keyword = "hello";
    pull->type = 1;
    pull->count = 30;
    emit VORQCefBusiness::Instance()->SigReceptPullDownRefresh(pull);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return m_historyPage.pushes().size() > before; }, 10000));

    // The tab hidden again: the next switch leaves the history page unbound.
    pluginPanel.historyShown = false;
    advance(1000);
    panel->doSwitchSession(agent::consultationInfo("historynext"), QString(), 0, QString());
    EXPECT_TRUE(panel->historyChatId().empty());
    browsers->SetBrowserMap(QStringLiteral("plugin_browser"), nullptr);
}

// The history page's query names the kind of content its tab lists: the default all of them,
// 2 the pictures and videos, another the files; the chat's own kind is the session's.
TEST_F(ReceptionChatPanelRequestsTest, TheHistoryQueryListsTheContentItsTabNames)
{
    standIn().putFile("kinds.png", std::string("not read here"));
    standIn().putFile("kinds.pdf", std::string(64, 'p'));
    const std::string files = standIn().httpBase() + "/file/download?name=";
    standIn().push(agent::customerMessage("historykinds", "kinds-text", "text", "words", 0));
    standIn().push(agent::customerMessage("historykinds", "kinds-image", "image", "", 0, files + "kinds.png"));
    standIn().push(agent::customerMessage("historykinds", "kinds-file", "file", "kinds.pdf", 0, files + "kinds.pdf"));
    VORQBrowser* browsers = VORQBrowser::Instance();
    HistoryTabWindow pluginPanel;
    pluginPanel.historyShown = true;
    browsers->SetBrowserMap(QStringLiteral("plugin_browser"), &pluginPanel);
    browsers->SetCefViewMap(QStringLiteral("history_frame_webview"), &m_historyPage);
    ReceptionChatPanelWidget* panel = openCustomer("historykinds");
    panel->setPluginTabActive(QStringLiteral("history_frame_webview"));
    ASSERT_FALSE(panel->historyChatId().empty());
    // The messages of the last answer to the query of the id.
    const auto listed = [this](int id) {
        std::vector<std::string> ids;
        for (const Json::Value& push : m_historyPage.pushes()) {
            if (push["type"].asString() != "pull_msg" || push["id"].asString() != std::to_string(id))
                continue;
            ids.clear();
            for (const Json::Value& message : push["body"]["messages"])
                ids.push_back(message["id"].asString());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const auto query = [&](int id, int type) {
        auto pull = std::make_shared<ReceptPullMsg>();
        pull->id = std::to_string(id);
        pull->page = "history_frame_webview";
        pull->keyword = "";
        pull->type = type;
        pull->count = 30;
        emit VORQCefBusiness::Instance()->SigReceptPullDownRefresh(pull);
    };
    // The messages are stored once the default query lists all three.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        query(1, 1);
        testsupport::pumpFor(200);
        return listed(1).size() >= 3;
    }, 20000)) << listed(1).size();
    const std::vector<std::string> all = {"kinds-file", "kinds-image", "kinds-text"};
    EXPECT_EQ(listed(1), all);
    query(2, 2);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !listed(2).empty(); }, 10000));
    EXPECT_EQ(listed(2), std::vector<std::string>{"kinds-image"});
    query(3, 3);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !listed(3).empty(); }, 10000));
    EXPECT_EQ(listed(3), std::vector<std::string>{"kinds-file"});
    browsers->SetBrowserMap(QStringLiteral("plugin_browser"), nullptr);
}

// The page names the file it saves: only its last part is offered, "." and ".." nothing.
TEST_F(ReceptionChatPanelRequestsTest, ASavedFileIsOfferedOnlyUnderItsOwnName)
{
    openCustomer("savecur");
    struct Case
    {
        const char* name;
        const char* offered; // null: no dialog
    };
    const Case cases[] = {{"../../outside.txt", "outside.txt"}, {"/etc/passwd", "passwd"}, {"report.pdf", "report.pdf"},
                          {".", nullptr}, {"..", nullptr}, {"folder/..", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto offered = std::make_shared<QString>();
        auto shown = std::make_shared<bool>(false);
        auto look = std::make_shared<std::function<void()>>();
        auto tries = std::make_shared<int>(0);
        *look = [offered, shown, look, tries] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (++*tries < 50)
                    QTimer::singleShot(10, *look);
                else
                    *look = nullptr;
                return;
            }
            *shown = true;
            const QStringList selected = dialog->selectedFiles();
            *offered = selected.isEmpty() ? QString() : QFileInfo(selected.first()).fileName();
            dialog->reject();
            *look = nullptr;
        };
        QTimer::singleShot(10, *look);
        emit VORQCefBusiness::Instance()->SigReceptSaveFile(QStringLiteral("save-message"), QString::fromUtf8(c.name));
        EXPECT_EQ(*shown, c.offered != nullptr);
        if (c.offered) {
            EXPECT_EQ(*offered, QString::fromUtf8(c.offered));
        }
        ASSERT_TRUE(testsupport::pumpUntil([look] { return !*look; }, 2000));
    }
}

// The folder dialog of a save runs while pushes and hot keys still switch the chat: a file
// of the chat left is not saved from the chat shown instead, and the agent is told.
TEST_F(ReceptionChatPanelRequestsTest, ASaveWhoseChatWasSwitchedMeanwhileSavesNothingAndSaysSo)
{
    ReceptionChatPanelWidget* panel = openCustomer("savefrom");
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("kept.pdf"));
    auto look = std::make_shared<std::function<void()>>();
    auto tries = std::make_shared<int>(0);
    *look = [this, panel, look, tries, target] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++*tries < 200)
                QTimer::singleShot(10, *look);
            else
                *look = nullptr;
            return;
        }
        // A new customer's push switches the chat while the agent picks the folder.
        advance(1000);
        switchChat(panel, "saveother");
        dialog->selectFile(target);
        static_cast<QDialog*>(dialog)->accept(); // the file dialog checks the name as its button does
        *look = nullptr;
    };
    QTimer::singleShot(10, *look);
    emit VORQCefBusiness::Instance()->SigReceptSaveFile(QStringLiteral("savefrom-file"), QStringLiteral("kept.pdf"));
    ASSERT_TRUE(testsupport::pumpUntil([look] { return !*look; }, 5000));
    EXPECT_EQ(panel->currentSession().pin, QStringLiteral("saveother"));
    EXPECT_TRUE(toastShows(panel, "Another chat was opened before you answered: nothing was done"))
        << toastTexts(panel).join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
}

// The input box's material space opens on the panel's chat; the same customer again keeps
// it on that chat, another customer closes it.
TEST_F(ReceptionChatPanelRequestsTest, TheMaterialSpaceOpensOnThePanelsChatAndGoesWithItsCustomer)
{
    ReceptionChatPanelWidget* panel = openCustomer("space-buyer");
    ASSERT_TRUE(testsupport::pumpUntil([panel] { return !panel->chatId().empty(); }, 15000));
    const std::string chat = panel->chatId();
    auto* box = panel->findChild<ReceptionEditBoxWidget*>();
    ASSERT_NE(box, nullptr);
    emit box->sigOpenMaterialSpace(QStringLiteral("image"));
    QPointer<MaterialSpaceDialog> dialog = MaterialSpaceDialog::current();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->chatId(), chat);

    advance(1000);
    panel->doSwitchSession(agent::consultationInfo("space-buyer"), QString(), 0, QString());
    testsupport::pumpFor(300);
    EXPECT_EQ(MaterialSpaceDialog::current(), dialog.data());
    EXPECT_EQ(dialog->chatId(), chat);

    advance(1000);
    panel->doSwitchSession(agent::consultationInfo("space-other"), QString(), 0, QString());
    EXPECT_TRUE(testsupport::pumpUntil(
        [&dialog] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return MaterialSpaceDialog::current() == nullptr && dialog.isNull();
        },
        15000));
}

// The message page's feedback request opens the reasons dialog over the panel, once per
// request.
TEST_F(ReceptionChatPanelRequestsTest, TheFeedbackRequestOpensTheReasonsOverThePanel)
{
    ReceptionChatPanelWidget* panel = openCustomer("feedback-buyer");
    ASSERT_TRUE(panel->findChildren<FunFeedbackDialog*>().isEmpty());
    emit VORQCefBusiness::Instance()->SigOpenFeedback(QStringLiteral("recommend"), QStringLiteral("{}"));
    const QList<FunFeedbackDialog*> shown = panel->findChildren<FunFeedbackDialog*>();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front()->isVisible());
    shown.front()->close();
}

} // namespace chatpanelrequeststest
