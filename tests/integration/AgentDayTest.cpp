// The agent's whole day through the core against the stand-in, laid out by the day
// script: a login with a new device identity, a consultation answered with a text and
// a quick reply with its picture, the tags, a transfer, a to-do task and the orders,
// the groups and contacts, the emoji panel, the plug-ins, left bar and web packages, the
// notices, an upgrade, and the settings kept across a second start.
#include "ChatTest.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/EmojiService.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/NoticeService.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"

#include <QCryptographicHash>
#include <QDir>

#include <algorithm>
#include <QFileInfo>

namespace e2e {
namespace {

class AgentDayTest : public ChatTest
{
protected:
    AgentDayTest() { loginWithNewDevice = true; }

    void SetUp() override
    {
        AgentTest::SetUp();
        if (HasFatalFailure())
            return;
        layDay();
        // The gray configuration turns the offline presence synchronisation on.
        graySwitchOn("OFFLINE_PRESENCE_SYS");
        const LogMark mark;
        ASSERT_TRUE(loginAndSync()) << mark.since();
    }

    void layDay()
    {
        for (const Json::Value& step : agent::dayScript(TimeCorrector::currentTimestamp(), agent->config())) {
            devserver::HttpExchange exchange;
            exchange.method = "POST";
            exchange.path = step["path"].asString();
            exchange.body = JSONUtils::stringFromJSON(step["body"]);
            EXPECT_EQ(200, server->answerAs(exchange.path, exchange).status) << exchange.path;
        }
    }

    // Sends the input box's parts; the ids the page shows for the new messages, once it
    // shows as many as were sent.
    std::vector<std::string> send(const std::string& chatId, const agent::ChatPage& page, const Json::Value& parts,
                                  std::size_t messages)
    {
        const std::size_t before = page.messagesOf("append").size();
        auto failure = std::make_shared<int>(0);
        chat()->sendMessageByJson(chatId, std::string(), parts, std::string(), std::string(),
                                  [failure](int code) { *failure = code; });
        std::vector<std::string> ids;
        testsupport::pumpUntil(
            [&] {
                ids.clear();
                const std::vector<Json::Value> appended = page.messagesOf("append");
                for (std::size_t i = before; i < appended.size(); ++i) {
                    if (appended[i]["direction"].asInt() == 1 || appended[i]["from"]["pin"] == "agent01")
                        ids.push_back(appended[i]["id"].asString());
                }
                return ids.size() >= messages || *failure != 0;
            },
            15000);
        EXPECT_EQ(0, *failure);
        EXPECT_EQ(messages, ids.size());
        return ids;
    }

    bool delivered(const agent::ChatPage& page, const std::string& msgID)
    {
        return testsupport::pumpUntil(
            [&] {
                const Json::Value latest = page.latest(msgID);
                return latest.isObject() && latest["b_status"].asInt() == 1 && latest["mid"].asUInt64() != 0;
            },
            20000);
    }

    static Json::Value part(const char* type, const char* member, const std::string& value)
    {
        Json::Value part(Json::objectValue);
        part["type"] = type;
        part[member] = value;
        return part;
    }

    // The content and cached picture of the first phrase of a reply type that is wanted,
    // asked for again until one comes.
    std::pair<QString, QString> replyOf(int qrType, std::function<bool(const QQuickReplyPhrase&)> wanted)
    {
        auto found = std::make_shared<std::pair<QString, QString>>();
        testsupport::pumpUntil(
            [&] {
                waiterService()->queryQR(qrType, [found, wanted](const QVector<QTeamInfo*>& groups,
                                                                 const QMap<QString, QVector<QQuickReplyPhrase*>>& phrases,
                                                                 bool) {
                    for (const auto& list : phrases) {
                        for (const QQuickReplyPhrase* phrase : list) {
                            if (found->first.isEmpty() && wanted(*phrase))
                                *found = {phrase->content, phrase->localName};
                        }
                        qDeleteAll(list);
                    }
                    qDeleteAll(groups);
                });
                return testsupport::pumpUntil([&] { return !found->first.isEmpty(); }, 300);
            },
            15000);
        return *found;
    }

    // A package folder as the program ships it: config.json of the version listing
    // index.html with its digest.
    static void shipPackage(const std::string& folder, const std::string& version)
    {
        const std::string index = "<html>shipped</html>";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        coretest::writeFile(folder + "/index.html", index);
        Json::Value config(Json::objectValue);
        config["pkgVersion"] = version;
        config["fileList"][0]["path"] = "index.html";
        config["fileList"][0]["md5"] =
            QCryptographicHash::hash(QByteArray::fromStdString(index), QCryptographicHash::Md5).toHex().toStdString();
        coretest::writeFile(folder + "/config.json", JSONUtils::stringFromJSON(config));
    }

    std::shared_ptr<WaiterService> waiterService() const { return agent->core()->waiterService(); }
};

TEST_F(AgentDayTest, TheAgentsDay)
{
    // --- The login: a device identity from the stand-in, the sync, the settings and the
    // gray configuration.
    EXPECT_EQ("eid-of-the-day", deviceEid);
    ASSERT_EQ(1u, received("auth"));
    EXPECT_EQ("eid-of-the-day", receivedPackets("auth")[0]["body"]["eid"].asString());
    auto settingsRead = std::make_shared<bool>(false);
    agent->core()->settingService()->addInitCallback([settingsRead] { *settingsRead = true; });
    EXPECT_TRUE(testsupport::pumpUntil([settingsRead] { return *settingsRead; }));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return server->gatewayCalls("talloWorkbenchConfig") > 0; }));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return agent->core()->offlineSyncGray(); }))
        << "the gray configuration was not applied";

    // --- A customer writes; the agent answers with a text and a quick reply carrying a
    // picture, each acknowledged by the server.
    agent::ChatPage page;
    const std::string chatId = openChat(agent::consultationInfo("cust1"), page);
    ASSERT_FALSE(chatId.empty());
    pushFromCustomers({agent::customerMessage("cust1", "cust1-where", "text", "Where is my parcel?", 0)});
    // Waited for by its id: a count of the appends once came without it under load.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page.latest("cust1-where").isObject(); }, 30000));

    Json::Value text(Json::arrayValue);
    text.append(part("text", "content", "Let me look it up."));
    const std::vector<std::string> answer = send(chatId, page, text, 1);
    ASSERT_EQ(1u, answer.size());
    ASSERT_TRUE(delivered(page, answer[0]));
    // The stand-in refuses an id it knows: only its count of sends shows a second one.
    EXPECT_EQ(1u, keptByServer(answer[0])["kept"].asUInt64());
    EXPECT_EQ(1u, sentCount(answer[0]));

    // The team's phrase 602 once its picture is in the cache.
    const auto reply = replyOf(2, [](const QQuickReplyPhrase& p) { return p.phraseID == 602 && !p.localName.isEmpty(); });
    ASSERT_FALSE(reply.second.isEmpty()) << "the quick reply's picture never reached the cache";
    // The agent's own phrases of the day, beside the team's.
    const QString greeting = QStringLiteral("亲，您好，请问有什么可以帮您？");
    EXPECT_EQ(replyOf(1, [&](const QQuickReplyPhrase& p) { return p.content == greeting; }).first, greeting);
    Json::Value quick(Json::arrayValue);
    quick.append(part("text", "content", reply.first.toStdString()));
    quick.append(part("image", "path", reply.second.toStdString()));
    const std::vector<std::string> quickIds = send(chatId, page, quick, 2);
    ASSERT_EQ(2u, quickIds.size());
    for (const std::string& id : quickIds) {
        ASSERT_TRUE(delivered(page, id)) << page.latest(id).toStyledString();
        ASSERT_EQ(1u, keptByServer(id)["kept"].asUInt64()) << id;
        EXPECT_EQ(1u, sentCount(id)) << id;
    }
    // The picture went to the customer from the file service, as the stand-in served it.
    const Json::Value pictureSent = keptByServer(quickIds[1])["packet"]["body"];
    EXPECT_EQ("image", pictureSent["type"].asString());
    const std::string url = pictureSent["url"].asString();
    ASSERT_EQ(0u, url.rfind(server->httpBase() + "/files/", 0)) << url;
    EXPECT_EQ(testsupport::readFile(reply.second.toStdString()), server->file(url.substr(url.rfind('/') + 1)));
    EXPECT_EQ(reply.first.toStdString(), keptByServer(quickIds[0])["packet"]["body"]["content"].asString());

    // --- The customer's tags, then the transfer to a colleague.
    const std::string cust1 = consultationID("cust1");
    Json::Value tags = customerOf("cust1");
    tags["type"] = "session_tags";
    tags["subType"] = "session_tags_change";
    tags["items"][0]["type"] = 1;
    tags["items"][0]["name"] = "late delivery";
    push("event_message", tags);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stored()[cust1].tagInfo.find("late delivery") != std::string::npos; }));

    auto transferred = std::make_shared<int>(-10000);
    chat()->transferPartern(chatId, "colleague01", "needs the returns desk", "", "",
                            [transferred](int code, std::string) { *transferred = code; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *transferred != -10000; }));
    EXPECT_EQ(1, *transferred);
    ASSERT_EQ(1u, received("chat_transfer_partern"));
    EXPECT_EQ("colleague01", receivedPackets("chat_transfer_partern")[0]["body"]["waiter"].asString());

    // --- A to-do task for the customer (the pending count follows) and the customer's
    // first page of orders.
    auto todoCount = std::make_shared<int>(-1);
    waiterService()->addTodoCountObserver([todoCount](int count) { *todoCount = count; });
    QTodoTask task;
    task.todoType = QStringLiteral("Refund");
    task.todoTypeCode = QStringLiteral("T11");
    task.processTemplate = QStringLiteral("template 1.1");
    task.deadlineTime = TimeCorrector::currentTimestamp() + 86400000ULL;
    task.assigneePin = QStringLiteral("agent01");
    task.assigneeApp = QStringLiteral("vi.ridiru");
    task.venderId = QString::fromStdString(agent->core()->getVenderId());
    task.cPin = QStringLiteral("cust1");
    task.cApp = QStringLiteral("im.customer");
    task.remark = QStringLiteral("refund the late parcel");
    auto created = std::make_shared<int>(-10000);
    waiterService()->submitTodo("sid-1", task, false, [created](int code, const std::string&) { *created = code; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *created != -10000; }));
    EXPECT_EQ(1, *created);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return *todoCount == 1; })) << *todoCount;
    auto orders = std::make_shared<std::vector<std::string>>();
    auto ordersCode = std::make_shared<int>(-10000);
    waiterService()->queryOrderInfos(QStringLiteral("im.customer"), QStringLiteral("cust1"), QString(),
                                     [orders, ordersCode](int code, const QVector<QOrderInfo*>& found) {
                                         for (const QOrderInfo* order : found)
                                             orders->push_back(order->orderId.toStdString());
                                         qDeleteAll(found);
                                         *ordersCode = code;
                                     });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *ordersCode != -10000; }));
    EXPECT_EQ(1, *ordersCode);
    // cust1's own orders, newest first, as its card lists them.
    EXPECT_EQ((std::vector<std::string>{"20261227-2210", "20261224-1041", "20261130-0612"}), *orders);

    // --- Groups: the list, the roster and a group message.
    auto groupLines = std::make_shared<std::vector<std::string>>();
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        groupLines->clear();
        agent->core()->groupService()->loadAllGroup(
            1, [groupLines](const QVector<QTeamInfo*>& teams, const QMap<QString, QVector<QGroupInfo*>>& groups) {
                for (auto it = groups.begin(); it != groups.end(); ++it) {
                    for (const QGroupInfo* g : it.value())
                        groupLines->push_back(g->pin.toStdString() + " " + g->nickname.toStdString());
                    qDeleteAll(it.value());
                }
                qDeleteAll(teams);
            });
        return testsupport::pumpUntil([&] { return !groupLines->empty(); }, 300);
    }));
    EXPECT_EQ(std::vector<std::string>{"g7 春季大促"}, *groupLines);
    auto members = std::make_shared<std::vector<std::string>>();
    agent->core()->groupService()->queryGroupMember(
        1, "g7", [members](const QString&, int, const QMap<QString, bool>& pins) {
            for (auto it = pins.begin(); it != pins.end(); ++it)
                members->push_back(it.key().toStdString());
        });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return members->size() >= 2; })) << members->size();

    QSessionInfo groupSession;
    groupSession.sessionType = 2;
    groupSession.sessionID = groupSession.pin = QStringLiteral("g7");
    agent::ChatPage groupPage;
    const std::string groupChat = openChat(groupSession, groupPage);
    ASSERT_FALSE(groupChat.empty());
    Json::Value groupText(Json::arrayValue);
    groupText.append(part("text", "content", "Spring sale starts at nine."));
    const std::vector<std::string> groupIds = send(groupChat, groupPage, groupText, 1);
    ASSERT_EQ(1u, groupIds.size());
    ASSERT_TRUE(delivered(groupPage, groupIds[0]));
    EXPECT_EQ("g7", keptByServer(groupIds[0])["packet"]["gid"].asString());

    // --- Contacts: the labels and their rosters, a card and a status.
    auto contacts = std::make_shared<std::vector<std::string>>();
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        contacts->clear();
        agent->core()->userService()->queryContacts(
            [contacts](const QVector<QTeamInfo*>& teams, const QMap<QString, QVector<QUserInfo*>>& users) {
                for (const QTeamInfo* team : teams) {
                    for (const QUserInfo* user : users.value(team->teamID))
                        contacts->push_back(team->teamName.toStdString() + ": " + user->pin.toStdString());
                }
                qDeleteAll(teams);
                for (const auto& list : users)
                    qDeleteAll(list);
            });
        return testsupport::pumpUntil([&] { return !contacts->empty(); }, 300);
    }));
    EXPECT_EQ(std::vector<std::string>{"同事: colleague01"}, *contacts);
    auto card = std::make_shared<QUserInfo>();
    agent->core()->userService()->queryUserBase("vi.ridiru", "colleague01", true,
                                                [card](const QUserInfo& user) { *card = user; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !card->pin.isEmpty(); }));
    EXPECT_EQ("王芳", card->nickname.toStdString());
    // The roster's presence was subscribed: the colleague shows as online.
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        const std::shared_ptr<QUserInfo> cached = agent->core()->userService()->userCache("vi.ridiru", "colleague01");
        return cached && cached->status == 1;
    }));

    // --- The emoji panel: the small-emoji package, and an emoji sent to the customer.
    auto smalls = std::make_shared<std::vector<std::string>>();
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        smalls->clear();
        agent->core()->emojiService()->smallEmojis(
            [smalls](const QVector<QTeamInfo*>& groups, const QTeamInfo&, const QVector<QEmoji*>& emojis) {
                for (const QEmoji* emoji : emojis)
                    smalls->push_back(emoji->emojiCode.toStdString());
                qDeleteAll(groups);
                qDeleteAll(emojis);
            });
        return testsupport::pumpUntil([&] { return !smalls->empty(); }, 300);
    }));
    Json::Value emoji(Json::arrayValue);
    emoji.append(part("emoji", "content", smalls->front()));
    const std::vector<std::string> emojiIds = send(chatId, page, emoji, 1);
    ASSERT_EQ(1u, emojiIds.size());
    ASSERT_TRUE(delivered(page, emojiIds[0]));
    EXPECT_EQ(smalls->front(), keptByServer(emojiIds[0])["packet"]["body"]["content"].asString());

    // A custom emoji group of the agent's own.
    QTeamInfo custom;
    custom.teamName = QStringLiteral("Thanks");
    auto added = std::make_shared<std::pair<int, u64>>(-10000, 0);
    agent->core()->emojiService()->addEmojiGroup(custom, [added](int code, const QString&, const QTeamInfo& group) {
        *added = {code, group.numericID};
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return added->first != -10000; }));
    EXPECT_EQ(1, added->first);
    EXPECT_NE(0u, added->second);

    // --- Plug-ins and the left bar; the web packages: the sound one installed, the two
    // faulty ones refused with the shipped version kept.
    auto plugins = std::make_shared<int>(-1);
    agent->core()->pluginService()->loadAllPlugins([plugins](const QVector<QPluginInfo*>& list) {
        *plugins = list.size();
        qDeleteAll(list);
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *plugins >= 0; }));
    EXPECT_GT(*plugins, 0);

    auto leftbar = std::make_shared<std::vector<std::string>>();
    auto* bar = new QLeftbarObserver;
    bar->leftbarListChanged = [leftbar](const QString&, const QVector<QLeftbarItem*>& first,
                                        const QVector<QLeftbarItem*>& second) {
        leftbar->clear();
        for (const QLeftbarItem* item : first + second)
            leftbar->push_back(item->itemID.toStdString());
        qDeleteAll(first);
        qDeleteAll(second);
    };
    agent->core()->pluginService()->addLeftbarObserver(bar, QStringLiteral("default"), false);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !leftbar->empty(); }));
    EXPECT_NE(leftbar->end(), std::find(leftbar->begin(), leftbar->end(), "leftbar-orders"));
    agent->core()->pluginService()->removeLeftbarObserver(bar);

    const LogMark packages;
    coretest::TempFolder shipped;
    for (const char* name : {"reception", "history", "chat"})
        shipPackage(shipped.path(name), "1.0.0");
    auto folders = std::make_shared<std::map<std::string, std::string>>();
    for (const char* name : {"reception", "history", "chat"}) {
        agent->core()->pluginService()->h5ResourcePath(
            name, shipped.path(name), [folders, name](const std::string& folder) { (*folders)[name] = folder; });
    }
    ASSERT_TRUE(testsupport::pumpUntil([&] { return folders->size() == 3; }));
    for (const auto& answered : *folders)
        EXPECT_EQ(shipped.path(answered.first), answered.second) << "the first start serves what was shipped";
    EXPECT_TRUE(packages.waitFor("h5 package installed, reception_3.3.0")) << packages.since();
    EXPECT_TRUE(packages.waitFor("h5 package cannot be unpacked, chat_2.0.0")) << packages.since();
    EXPECT_TRUE(packages.waitFor("remove h5 cache history_2.0.0")) << packages.since();

    // --- The notices: stored, acknowledged, paged, read, with the unread count.
    auto unread = std::make_shared<int>(-1);
    auto notices = std::make_shared<std::vector<std::string>>();
    auto noticeService = agent->core()->noticeService();
    noticeService->addUnreadObserver([unread](int count) { *unread = count; });
    const std::string listener = noticeService->addListener(
        [notices](const Json::Value& page, const std::string&) {
            notices->clear();
            for (const Json::Value& notice : page)
                notices->push_back(notice["id"].asString());
        },
        nullptr, nullptr, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        noticeService->loadFirstPage(listener);
        return testsupport::pumpUntil([&] { return notices->size() == 3; }, 300);
    })) << notices->size();
    EXPECT_TRUE(waitReceived("msg_receive_ack", 1));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return *unread == 3; })) << *unread;
    noticeService->readMessage(listener, 1, "notice-1");
    EXPECT_TRUE(testsupport::pumpUntil([&] { return *unread == 2; })) << *unread;
    noticeService->removeListener(listener);
    noticeService->removeUnreadObserver();

    // An order-state notice is no notice: it sorts the customers into the order lists.
    auto orderCounts = std::make_shared<std::pair<unsigned, unsigned>>(0, 0);
    waiterService()->customerCountCallback([orderCounts](unsigned, unsigned, unsigned notYet, unsigned waiting) {
        *orderCounts = {notYet, waiting};
    });
    Json::Value orderState(Json::objectValue);
    orderState["type"] = "unified_notice_message";
    orderState["id"] = "order-state-1";
    orderState["mid"] = Json::UInt64(9100);
    orderState["from"]["app"] = "notice";
    orderState["from"]["pin"] = "~order_state_inform";
    Json::Value& extend = orderState["body"]["extend"];
    extend["notYetOrderStatusList"].append("cust2");
    extend["waitPaymentStatusList"].append("cust3");
    extend["alreadyPaymenteStatusList"] = Json::Value(Json::arrayValue);
    devserver::HttpExchange noticePush;
    noticePush.method = "POST";
    noticePush.body = JSONUtils::stringFromJSON(orderState);
    ASSERT_EQ(200, server->answerAs("/notice/push", noticePush).status);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return orderCounts->first == 1 && orderCounts->second == 1; }))
        << orderCounts->first << " " << orderCounts->second;

    // --- An upgrade: the automatic and the manual check find the offer, its package
    // downloads with progress and is checked, its signature comes beside it.
    const std::string package(64 * 1024, 'u');
    server->putFile("workbench-9.9.9.pkg", package);
    server->putFile("workbench-9.9.9.pkg.sig", "the publisher's signature");
    Json::Value offer(Json::objectValue);
    offer["isObsolete"] = 1;
    offer["versionNum"] = "9.9.9";
    offer["updateInfo"] = "A better day";
    // Half the package comes at once, the rest when the test releases it.
    offer["outLink"] = server->httpBase() + "/support/package?name=workbench-9.9.9.pkg&hold=upgrade";
    offer["fileSize"] = Json::UInt64(package.size());
    offer["sha256"] = QCryptographicHash::hash(QByteArray::fromStdString(package), QCryptographicHash::Sha256)
                          .toHex()
                          .toStdString();
    Json::Value support(Json::objectValue);
    support["offer"] = offer;
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(support);
    ASSERT_EQ(200, server->answerAs("/support/script", exchange).status);
    auto offered = std::make_shared<std::pair<QString, QString>>();
    auto upgrade = agent->core()->upgradeService();
    // The automatic check, soon after the observer is registered, shows the offer.
    auto shown = std::make_shared<QString>();
    auto* upgradeObserver = new QUpgradeObserver;
    upgradeObserver->showUpgradeInfo = [shown](int, const QString&, const QString& version, const QString&, u64) {
        *shown = version;
    };
    upgrade->addUpgradeObserver("1.0.0", upgradeObserver);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return *shown == QStringLiteral("9.9.9"); }));
    upgrade->manualCheckUpgrade([offered](int, const QString&, const QString& version, const QString& link, u64) {
        *offered = {version, link};
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !offered->first.isEmpty(); }));
    EXPECT_EQ("9.9.9", offered->first.toStdString());
    auto progress = std::make_shared<std::vector<int>>();
    auto done = std::make_shared<std::pair<int, std::string>>(-10000, "");
    upgrade->downloadPackage(
        "9.9.9", offered->second.toStdString(), package.size(), [progress](int p) { progress->push_back(p); },
        [done](int code, std::string path) { *done = {code, path}; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !progress->empty(); }));
    server->release("upgrade");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return done->first != -10000; }));
    ASSERT_EQ(1, done->first);
    EXPECT_EQ(package, testsupport::readFile(done->second));
    EXPECT_EQ("the publisher's signature", testsupport::readFile(done->second + ".sig"));

    // --- A setting changed is kept across a second start.
    auto stored = std::make_shared<int>(-1);
    ASSERT_NE(1, agent->core()->settingService()->getSkinType());
    agent->core()->settingService()->setSkinType(1, [stored](int result) { *stored = result; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *stored != -1; }));
    closeChat(chatId);
    closeChat(groupChat);
    restartAgent();
    loginWithNewDevice = false;
    ASSERT_TRUE(loginAndSync());
    auto settingsAgain = std::make_shared<bool>(false);
    agent->core()->settingService()->addInitCallback([settingsAgain] { *settingsAgain = true; });
    ASSERT_TRUE(testsupport::pumpUntil([settingsAgain] { return *settingsAgain; }));
    EXPECT_EQ(1, agent->core()->settingService()->getSkinType());

    // The installed web package is served from this start on; the refused ones are not.
    const auto folderOf = [&](const char* name) {
        auto folder = std::make_shared<std::string>();
        agent->core()->pluginService()->h5ResourcePath(name, shipped.path(name),
                                                       [folder](const std::string& path) { *folder = path; });
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !folder->empty(); })) << name;
        return *folder;
    };
    EXPECT_EQ(userFolder() + "/plugin/H5Resource/reception_3.3.0", folderOf("reception"));
    EXPECT_EQ(shipped.path("history"), folderOf("history"));
    EXPECT_EQ(shipped.path("chat"), folderOf("chat"));
}

} // namespace
} // namespace e2e
