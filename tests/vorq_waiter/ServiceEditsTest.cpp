// The waiter service's quick-reply edits, files and quick cards, and its to-do tasks and
// order tools, over the module's own components and the stand-in, agent "waiter" of
// vendor "10001" logged in. Every answer is checked to come on the main thread.
#include "ServiceFixture.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/SessionModule.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/WaiterServicePrivate.h"
#include "vorq_waiter/inner/TodoTaskProcessor.h"
#include "vorq_waiter/inner/WaiterModulePrivate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <algorithm>
#include <atomic>

using namespace waitertest;

using waitertest::thread;

namespace {

using Texts = Inbox<std::string>;

class WorkbenchTest : public VendorServiceTest
{
protected:
    std::shared_ptr<Texts> texts = std::make_shared<Texts>();
};

using QuickReplyEditsTest = WorkbenchTest;

// Each delivery of the type as "observer <group>:<phrase ids>,...".
QQuickReplyObserver* listObserver(const std::shared_ptr<Texts>& into)
{
    auto* observer = new QQuickReplyObserver;
    observer->onQuickReplyChanged = [into](const QVector<QTeamInfo*>& groups,
                                           const QMap<QString, QVector<QQuickReplyPhrase*>>& phrases, bool) {
        std::string text = "observer";
        for (QTeamInfo* group : groups) {
            text += " " + group->teamName.toStdString() + ":";
            for (QQuickReplyPhrase* phrase : phrases.value(group->teamID))
                text += phrase->content.toStdString() + ",";
            delete group;
        }
        for (const auto& list : phrases)
            qDeleteAll(list);
        into->add(text + thread());
    };
    return observer;
}

QTeamInfo team(int qrType, const std::string& name, u64 id = 0)
{
    QTeamInfo group;
    group.teamType = qrType;
    group.teamName = QString::fromStdString(name);
    group.numericID = id;
    return group;
}

WaiterService::GroupCallback groupInto(const std::shared_ptr<Texts>& into, const std::string& label)
{
    return [into, label](int code, QString message, const QTeamInfo& group) {
        into->add(label + " " + std::to_string(code) + " " + message.toStdString() + " " +
                  group.teamID.toStdString() + "/" + group.teamName.toStdString() + thread());
    };
}

WaiterService::EditCallback editInto(const std::shared_ptr<Texts>& into, const std::string& label)
{
    return [into, label](int code, QString message) {
        into->add(label + " " + std::to_string(code) + " " + message.toStdString() + thread());
    };
}

// The first text that starts with the prefix, from the given position on.
std::size_t indexOf(const std::vector<std::string>& all, const std::string& prefix, std::size_t from = 0)
{
    for (std::size_t i = from; i < all.size(); ++i) {
        if (all[i].rfind(prefix, 0) == 0)
            return i;
    }
    return all.size();
}

} // namespace

TEST_F(QuickReplyEditsTest, AnEditIsObservedBeforeItsCallbackAndAUsedNewNameIsRefusedUnsent)
{
    facade.addQuickReplyObserver(2, listObserver(texts));
    ASSERT_TRUE(texts->waitFor(1));
    facade.editQRGroup(team(2, "Returns"), true, groupInto(texts, "add"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return indexOf(texts->all(), "add ") < texts->size(); }));
    settle();
    std::vector<std::string> all = texts->all();
    const std::size_t added = indexOf(all, "add ");
    ASSERT_EQ(all[added].rfind("add 1 ", 0), 0u) << all[added];
    EXPECT_NE(all[added].find("/Returns"), std::string::npos) << all[added];
    // The observer heard the new list first.
    ASSERT_GT(added, 0u);
    EXPECT_NE(all[added - 1].find(" Returns:"), std::string::npos) << all[added - 1];
    const u64 groupID = std::stoull(all[added].substr(all[added].rfind(' ') + 1));

    const int adds = server->gatewayCalls("addVenderQRGroup");
    facade.editQRGroup(team(2, "Returns"), true, groupInto(texts, "again"));
    QQuickReplyPhrase phrase;
    phrase.qrType = 2;
    phrase.groupID = groupID;
    phrase.content = QStringLiteral("We take returns");
    facade.editQRPhrase(phrase, true, editInto(texts, "phrase"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return indexOf(texts->all(), "phrase ") < texts->size(); }));
    settle();
    all = texts->all();
    EXPECT_EQ(all[indexOf(all, "again ")], "again -1 分组名已存在 0/Returns");
    EXPECT_EQ(all[indexOf(all, "phrase ")].rfind("phrase 1 ", 0), 0u) << all[indexOf(all, "phrase ")];
    EXPECT_NE(all[indexOf(all, "phrase ") - 1].find("Returns:We take returns,"), std::string::npos);
    EXPECT_TRUE(settleCalls("addVenderQRGroup", adds));

    // The phrase as stored, for its id, then deleted: the record comes back.
    auto ids = std::make_shared<Texts>();
    facade.queryQR(2, [ids](const QVector<QTeamInfo*>& groups, const QMap<QString, QVector<QQuickReplyPhrase*>>& phrases,
                            bool) {
        for (const auto& list : phrases) {
            for (QQuickReplyPhrase* p : list) {
                if (p->content == QStringLiteral("We take returns"))
                    ids->add(std::to_string(p->phraseID));
            }
            qDeleteAll(list);
        }
        qDeleteAll(groups);
    });
    ASSERT_TRUE(ids->waitFor(1));
    phrase.phraseID = std::stoull(ids->at(0));
    facade.deleteQRPhrase(phrase, [this](int code, QString, const QQuickReplyPhrase& gone) {
        texts->add("deleted " + std::to_string(code) + " " + gone.content.toStdString() + thread());
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return indexOf(texts->all(), "deleted ") < texts->size(); }));
    EXPECT_EQ(texts->all()[indexOf(texts->all(), "deleted ")], "deleted 1 We take returns");
}

TEST_F(QuickReplyEditsTest, MovesOfWhatIsNotStoredAndFailedUploadsAnswerOnceUnsent)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notAnImage = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(notAnImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    file.close();

    const int sorts = server->gatewayCalls("updateVenderQRGroupOrder");
    const int moves = server->gatewayCalls("moveVenderQR");
    const int adds = server->gatewayCalls("addVenderQR");
    facade.sortQRGroup(2, 98765, 98766, editInto(texts, "sort"));
    facade.moveQRPhrase(2, 98765, 1, 98765, 2, editInto(texts, "within"));
    facade.moveQRPhrase(3, 501, 5011, 502, 0, editInto(texts, "cards"));
    QQuickReplyPhrase picked;
    picked.qrType = 2;
    picked.groupID = 98765;
    picked.content = QStringLiteral("with a picture");
    picked.localName = notAnImage;
    facade.editQRPhrase(picked, true, editInto(texts, "upload"));
    ASSERT_TRUE(texts->waitFor(4));
    settle();
    EXPECT_EQ(texts->all(), (std::vector<std::string>{"sort -1 ", "within -1 ", "cards -1 ", "upload -101 "}));
    EXPECT_TRUE(settleCalls("updateVenderQRGroupOrder", sorts));
    EXPECT_EQ(server->gatewayCalls("moveVenderQR"), moves);
    EXPECT_EQ(server->gatewayCalls("addVenderQR"), adds);
}

TEST_F(QuickReplyEditsTest, QuickCardsTheEditRightAndTheExportAnswerOnTheMainThread)
{
    const auto code = [this](const std::string& label) {
        return [this, label](int value) { texts->add(label + " " + std::to_string(value) + thread()); };
    };
    const auto codeText = [this](const std::string& label) {
        return [this, label](int value, const std::string& message) {
            texts->add(label + " " + std::to_string(value) + " " + message + thread());
        };
    };
    facade.refreshQR(3, code("cards"));
    ASSERT_TRUE(texts->waitFor(1));
    facade.sendQuickReply(QStringLiteral("10001"), QStringLiteral("vi.customer"), QStringLiteral("buyer-1"), 3, 501,
                          5011, codeText("sent"));
    facade.sendQuickReply(QStringLiteral("10001"), QStringLiteral("vi.customer"), QStringLiteral("buyer-1"), 3, 501,
                          4242, codeText("unknown"));
    facade.teamQRAuth(code("right"));
    facade.imoprtPreprocess(1, true, code("prepared"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cards.csv"));
    const auto exportCode = [this](const std::string& label) {
        return [this, label](int value, int lost) {
            texts->add(label + " " + std::to_string(value) + " " + std::to_string(lost) + thread());
        };
    };
    facade.exportQuickReply(3, path, exportCode("export"));
    facade.exportQuickReply(3, folder.filePath(QStringLiteral("missing/dir/cards.csv")), exportCode("unwritable"));
    ASSERT_TRUE(texts->waitFor(7));
    settle();
    std::vector<std::string> all = texts->all();
    std::sort(all.begin() + 1, all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"cards 1", "export 1 0", "prepared 1", "right 1", "sent 1 card sent",
                                             "unknown -1 ", "unwritable -1 0"}));
    ASSERT_TRUE(settleCalls("sendQCForPC", 1));
    const Json::Value sent = gatewayBodies("sendQCForPC").back();
    EXPECT_EQ(sent["toPin"], "buyer-1");
    EXPECT_EQ(sent["quickCard"]["id"].asUInt64(), 5011u);
    EXPECT_EQ(sent["quickCard"]["cardName"], "Card 1.1");

    QFile exported(path);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QString text = QTextCodec::codecForName("GBK")->toUnicode(exported.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("\"快捷短语编码\",\"快捷短语\",\"快捷短语分组\",\"快捷短语图片\"")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"Card content of 10001\",\"Cards 1\""))) << text.toStdString();
}

namespace {

using TodoTest = WorkbenchTest;

QTodoTask customerTask()
{
    QTodoTask task;
    task.todoType = QStringLiteral("Refund");
    task.todoTypeCode = QStringLiteral("T11");
    task.processTemplate = QStringLiteral("已催促仓库今天发出");
    task.deadlineTime = 1893456000000ULL;
    task.orderIds = QStringLiteral("o-1,o-2");
    task.assigneePin = QStringLiteral("waiter");
    task.assigneeApp = QStringLiteral("vi.ridiru");
    task.venderId = QStringLiteral("10001");
    task.cPin = QStringLiteral("buyer-1");
    task.cApp = QStringLiteral("vi.customer");
    task.remark = QStringLiteral("call back");
    return task;
}

} // namespace

TEST_F(TodoTest, ATaskTravelsFieldByFieldAndTheCountIsToldOnlyWhenItCrossesZero)
{
    auto counts = std::make_shared<Texts>();
    facade.addTodoCountObserver([counts](int count) { counts->add("count " + std::to_string(count) + thread()); });
    const auto answer = [this](const std::string& label) {
        return [this, label](int code, const std::string& message) {
            texts->add(label + " " + std::to_string(code) + " " + message + thread());
        };
    };
    const auto askCount = [this] {
        module->run([](waiter::WaiterModulePrivate& p) { p.todoTaskProcessor->queryPendingTodoCount(); });
    };

    QTodoTask task = customerTask();
    facade.submitTodo("sid-9", task, false, answer("create"));
    ASSERT_TRUE(texts->waitFor(1));
    EXPECT_EQ(texts->at(0), "create 1 ");
    ASSERT_TRUE(settleCalls("waiterCreateTodo", 1));
    const Json::Value created = gatewayBodies("waiterCreateTodo").back();
    const std::pair<const char*, const char*> fields[] = {
        {"venderId", "10001"},           {"todoTypeName", "Refund"},      {"todoTypeCode", "T11"},
        {"processTemplate", "已催促仓库今天发出"}, {"orderIds", "o-1,o-2"},      {"assigneeApp", "vi.ridiru"},
        {"assigneePin", "waiter"},       {"sessionVenderId", "10001"},    {"customerAppId", "vi.customer"},
        {"customerPin", "buyer-1"},      {"remark", "call back"},         {"sid", "sid-9"}};
    for (const auto& [key, value] : fields)
        EXPECT_EQ(created[key], value) << key;
    EXPECT_EQ(created["deadlineTime"].asUInt64(), 1893456000000ULL);
    askCount();
    ASSERT_TRUE(counts->waitFor(1));

    // A second pending task is no crossing; a modification sends no sid.
    facade.submitTodo("sid-9", task, false, answer("second"));
    ASSERT_TRUE(texts->waitFor(2));
    const int asked = server->gatewayCalls("waiterTodoNum");
    askCount();
    ASSERT_TRUE(settleCalls("waiterTodoNum", asked + 1));
    settle();
    task.todoID = 1;
    task.remark = QStringLiteral("changed");
    facade.submitTodo("sid-ignored", task, true, answer("modify"));
    ASSERT_TRUE(texts->waitFor(3));
    EXPECT_EQ(texts->at(2).rfind("modify 1", 0), 0u) << texts->at(2);
    const Json::Value modified = gatewayBodies("waiterModifyTodo").back();
    EXPECT_EQ(modified["todoItemId"].asUInt64(), 1u);
    EXPECT_EQ(modified["remark"], "changed");
    EXPECT_FALSE(modified.isMember("sid"));

    // Action 3 is neither processing nor cancelling: refused unsent.
    facade.processTodo(3, task, "done", answer("action 3"));
    facade.processTodo(1, task, "done", answer("processed"));
    task.todoID = 2;
    facade.processTodo(2, task, "", answer("cancelled"));
    ASSERT_TRUE(texts->waitFor(6));
    // Two requests under way together are answered in the order the server finishes them.
    std::vector<std::string> actions = texts->all();
    actions.erase(actions.begin(), actions.begin() + 3);
    std::sort(actions.begin(), actions.end());
    EXPECT_EQ(actions[0], "action 3 -1 ");
    EXPECT_EQ(actions[1].rfind("cancelled 1", 0), 0u) << actions[1];
    EXPECT_EQ(actions[2].rfind("processed 1", 0), 0u) << actions[2];
    EXPECT_EQ(gatewayBodies("waiterProcessTodo").back()["processResult"], "done");
    askCount();
    ASSERT_TRUE(counts->waitFor(2));
    settle();
    EXPECT_EQ(counts->all(), (std::vector<std::string>{"count 1", "count 0"}));
}

TEST_F(TodoTest, TypesOrdersAndTheDetailArriveConvertedOnTheMainThread)
{
    facade.queryTodoTypes(1, [this](int code, const QVector<QTodoType*>& types) {
        std::string text = "types " + std::to_string(code);
        for (QTodoType* type : types) {
            text += " " + type->name.toStdString() + "[" + type->processTemplate.toStdString() + "](";
            for (const QTodoType& child : type->children)
                text += child.typeCode.toStdString() + "/" + child.processTemplate.toStdString() + ",";
            text += ")";
            delete type;
        }
        texts->add(text + thread());
    });
    ASSERT_TRUE(texts->waitFor(1));
    EXPECT_EQ(texts->at(0),
              "types 1 物流问题[](T11/已催促仓库今天发出,T12/已查询物流包裹在途,) 售后问题[](T21/已同意退换货,T22/已提交退款,)");

    const auto orders = [this](const std::string& label) {
        return [this, label](int code, const QVector<QOrderInfo*>& found) {
            std::string text = label + " " + std::to_string(code);
            for (QOrderInfo* order : found) {
                text += " " + order->orderId.toStdString() + "x" + std::to_string(order->totalCount);
                for (const QOrderProduct& product : order->products)
                    text += ":" + product.productId.toStdString();
                delete order;
            }
            texts->add(text + thread());
        };
    };
    facade.queryOrderInfos(QStringLiteral("vi.customer"), QStringLiteral("buyer-1"), QString(), orders("list"));
    ASSERT_TRUE(texts->waitFor(2));
    facade.queryOrderInfos(QStringLiteral("vi.customer"), QStringLiteral("buyer-1"), QStringLiteral("o-7"),
                           orders("one"));
    ASSERT_TRUE(texts->waitFor(3));
    EXPECT_EQ(texts->at(1), "list 1 o1-buyer-1x2:p-o1-buyer-1 o2-buyer-1x2:p-o2-buyer-1");
    EXPECT_EQ(texts->at(2), "one 1 o-7x2:p-o-7");

    facade.submitTodo("sid-1", customerTask(), false, [](int, const std::string&) {});
    ASSERT_TRUE(settleCalls("waiterCreateTodo", 1));
    facade.queryTodoDetail(QStringLiteral("10001"), 1, [this](int code, const QString& creator) {
        texts->add("detail " + std::to_string(code) + " " + creator.toStdString() + thread());
    });
    ASSERT_TRUE(texts->waitFor(4));
    EXPECT_EQ(texts->at(3), "detail 1 waiter");
}

namespace {

// The module's own components over a client that never logged in.
class UnauthenticatedTest : public WaiterServiceFixture
{
protected:
    waiter::WaiterComponentFactory components() override { return {}; }
};

} // namespace

TEST_F(UnauthenticatedTest, RequestsThatCannotGoOutAnswerOnceOnTheMainThread)
{
    auto texts = std::make_shared<Texts>();
    facade.queryTodoDetail(QStringLiteral("10001"), 1, [texts](int code, const QString& creator) {
        texts->add("detail " + std::to_string(code) + " " + creator.toStdString() + thread());
    });
    facade.queryTodoTypes(1, [texts](int code, const QVector<QTodoType*>& types) {
        texts->add("types " + std::to_string(code) + " " + std::to_string(types.size()) + thread());
    });
    facade.submitTodo("sid-1", QTodoTask(), false, [texts](int code, const std::string&) {
        texts->add("create " + std::to_string(code) + thread());
    });
    facade.dialTelSendCard(QStringLiteral("buyer-1"), QStringLiteral("waiter"), [texts](int code, const QString&) {
        texts->add("card " + std::to_string(code) + thread());
    });
    ASSERT_TRUE(texts->waitFor(4));
    settle();
    std::vector<std::string> all = texts->all();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"card -1001", "create -1001", "detail -1001 ", "types -1001 0"}));
}

namespace {

using OrderToolsTest = WorkbenchTest;

} // namespace

TEST_F(OrderToolsTest, TheReminderFormGoesOnlyToACustomerConsultingTheAgent)
{
    const auto result = [this](const std::string& label) {
        return [this, label](int code, const QString& message, const QString& body) {
            texts->add(label + " " + std::to_string(code) + " " + message.toStdString() + " " + body.toStdString() +
                       thread());
        };
    };
    const QString form = QStringLiteral(R"({"form":"remind"})");
    facade.magicianSubmit(QStringLiteral("buyer-1"), QStringLiteral("vi.customer"), QStringLiteral("r"), form,
                          result("stranger"));
    ASSERT_TRUE(texts->waitFor(1));
    EXPECT_EQ(texts->at(0), "stranger -1  ");

    std::shared_ptr<session::SessionModule> sessions = context->sessionModule();
    ASSERT_TRUE(sessions);
    SessionModel consulting;
    consulting.sessionType = 4;
    consulting.appID = "vi.customer";
    consulting.pin = "buyer-1";
    consulting.venderID = "10001";
    consulting.consultFlag = 1;
    consulting.sessionID = sessions->makeSessionID("10001", 4, consulting.appID, consulting.pin);
    sessions->moveToConsulting(consulting);
    auto flag = std::make_shared<std::atomic<int>>(0);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        sessions->querySessionModel(4, consulting.sessionID, [flag](SessionModel stored) { *flag = stored.consultFlag; });
        testsupport::pumpFor(20);
        return flag->load() == 1;
    }));

    facade.magicianSubmit(QStringLiteral("buyer-1"), QStringLiteral("vi.customer"), QString(), form, result("reserved"));
    facade.magicianSubmit(QStringLiteral("buyer-1"), QStringLiteral("vi.customer"), QStringLiteral("r"),
                          QStringLiteral("not json"), result("unreadable"));
    facade.magicianSubmit(QStringLiteral("Buyer-1"), QStringLiteral("vi.customer"), QStringLiteral("r"), form,
                          result("consulting"));
    ASSERT_TRUE(texts->waitFor(4));
    EXPECT_EQ(texts->at(1), "reserved -1  ");
    EXPECT_EQ(texts->at(2), "unreadable -1  ");
    EXPECT_EQ(texts->at(3).rfind("consulting 1 ", 0), 0u) << texts->at(3);
    EXPECT_NE(texts->at(3).find(R"("result":"submitted")"), std::string::npos) << texts->at(3);
    ASSERT_TRUE(settleCalls("talloSubmitInfo4B", 1));

    facade.sendOrderListCard(QStringLiteral("vi.customer"), QStringLiteral("buyer-1"), QStringLiteral("10001"),
                             QStringLiteral("sid-1"), result("card"));
    const auto codeText = [this](const std::string& label) {
        return [this, label](int code, const QString& message) {
            texts->add(label + " " + std::to_string(code) + " " + message.toStdString() + thread());
        };
    };
    facade.magicianUrgeOrder(QStringLiteral("vi.customer"), QStringLiteral("buyer-1"), QStringLiteral("10001"),
                             QStringLiteral("o-1"), 2, 1, QStringLiteral("2026-12-20"), codeText("urge"));
    facade.deliverUrgeAction(QStringLiteral("{broken"), codeText("action"));
    ASSERT_TRUE(texts->waitFor(7));
    const std::vector<std::string> all = texts->all();
    std::vector<std::string> tools(all.begin() + 4, all.end());
    std::sort(tools.begin(), tools.end());
    EXPECT_EQ(tools, (std::vector<std::string>{"action -1 ", "card 1 card sent ", "urge 1 urged"}));
}
