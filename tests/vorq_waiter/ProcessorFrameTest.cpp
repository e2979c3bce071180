// The processor's frame against the stand-in: the change of user, the agent's
// information and its cache, the mall status and the designer store; the table of
// consult-entrance names.
#include "ProcessorTestSupport.h"

#include "vorq_waiter/inner/ConsultEntranceNames.h"

#include "vorq_base/LogCapture.h"
#include "vorq_base/FileUtils.h"
#include "vorq_waiter/inner/WaiterNetwork.h"
#include "vorq_waiter/inner/WaiterSerializer.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using waitertest::ProcessorTest;
using waitertest::Texts;
using waitertest::json;

namespace {

std::string cachedAgent(const std::string& venderId, const std::string& mallName)
{
    waiter::WaiterInfo info;
    info.venderId = venderId;
    info.mallName = mallName;
    info.realType = 2;
    info.status = 1;
    info.statusStrate = "not cached";
    return waiter::WaiterSerializer::waiterInfoString(info);
}

waiter::CustomerModel orderedCustomer(const std::string& pin)
{
    waiter::CustomerModel customer;
    customer.appPin = pin + ":im.customer";
    customer.appID = "im.customer";
    customer.pin = pin;
    customer.orderStatus = 2;
    return customer;
}

Json::Value storeAnswer(const std::string& relMark)
{
    Json::Value mall = json(R"({"tag":1})");
    mall["relMark"] = relMark;
    Json::Value answer = json(R"({"code":"0","subCode":"0","data":{"mallList":[]}})");
    answer["data"]["mallList"].append(mall);
    return answer;
}

bool writeText(const std::string& path, const std::string& text)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size());
}

} // namespace

TEST_F(ProcessorTest, UserSwitchWithoutAStoredAgentReportsNoAgentAndClearsTheOldBanner)
{
    onQueue([&] {
        storage->insertCustomer(orderedCustomer("buyer"));
        storage->updateValueWithKey("UNABLE_RECEPTION_INFO", std::string(R"({"type":1})"));
        storage->updateValueWithKey("STORE_VENDER_INFO", std::string(R"({"relMark":"store_10001_design_7"})"));
    });
    EXPECT_EQ(switchUser(userPath), "");
    for (const char* folder : {"products", "avatars", "agent"})
        EXPECT_TRUE(QDir(QString::fromStdString(userPath + "/waiter/" + folder)).exists()) << folder;
    std::string cachePath;
    onQueue([&] { cachePath = processor->waiterCachePath(); });
    EXPECT_EQ(cachePath, userPath + "/waiter/products");
    EXPECT_EQ(storedText("UNABLE_RECEPTION_INFO"), "");
    int orderStatus = -1;
    onQueue([&] { orderStatus = storage->customer("buyer:im.customer")->orderStatus; });
    EXPECT_EQ(orderStatus, 0);
    // No vendor known: the designer store cannot be told as this vendor's.
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegateCalls->size(), 0u);
}

TEST_F(ProcessorTest, UserSwitchReloadsTheStoredAgentOnceAndAnotherUserStartsAfresh)
{
    onQueue([&] {
        storage->updateValueWithKey("CURRENT_WAITER_INFO", cachedAgent("10001", "Cached mall"));
        storage->updateValueWithKey("STORE_VENDER_INFO", std::string(R"({"relMark":"store_10001_design_7"})"));
    });
    EXPECT_EQ(switchUser(userPath), "10001");
    EXPECT_EQ(delegateCalls->all(),
              (std::vector<std::string>{"waiterInfo 1 10001 Cached mall -1", "avatar  ", "designer store_10001_design_7"}));

    // A late listener gets the cached agent, which has no status.
    auto statuses = std::make_shared<Texts>();
    onQueue([&] {
        processor->addMallStatusObserver([statuses](int status, const std::string& message) {
            statuses->add(std::to_string(status) + " " + message + " " + waitertest::where());
        });
    });
    ASSERT_TRUE(statuses->waitFor(1));
    EXPECT_EQ(statuses->all(), std::vector<std::string>{"-1  main"});

    // The same user again keeps what it holds.
    EXPECT_EQ(switchUser(userPath), "10001");
    EXPECT_EQ(delegateCalls->size(), 3u);

    // Another user's file holds another agent: nothing of the first is kept.
    const std::string other = userFolder("other");
    onQueue([&] {
        ASSERT_TRUE(storage->openDatabaseWithPath(other, "other", nullptr));
        storage->updateValueWithKey("CURRENT_WAITER_INFO", cachedAgent("20002", "Other mall"));
    });
    EXPECT_EQ(switchUser(other), "20002");
    EXPECT_EQ(delegateCalls->all(),
              (std::vector<std::string>{"waiterInfo 1 10001 Cached mall -1", "avatar  ", "designer store_10001_design_7",
                                        "designer ", "waiterInfo 1 20002 Other mall -1", "avatar  "}));
    std::string cachePath;
    onQueue([&] { cachePath = processor->waiterCachePath(); });
    EXPECT_EQ(cachePath, other + "/waiter/products");
}

TEST_F(ProcessorTest, UnwritableUserFolderLeavesTheImageFoldersEmpty)
{
    const std::string blocker = dir.path().toStdString() + "/blocker";
    QFile file(QString::fromStdString(blocker));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    LogCapture log;
    switchUser(blocker + "/user");
    std::string cachePath = "unset";
    onQueue([&] { cachePath = processor->waiterCachePath(); });
    EXPECT_EQ(cachePath, "");
    EXPECT_NE(log.text().find("make user directory failed, " + blocker + "/user/waiter/products"), std::string::npos);
    EXPECT_NE(log.text().find("make user agent directory failed, " + blocker + "/user/waiter/agent"), std::string::npos);
}

TEST_F(ProcessorTest, AgentAnswerIsCachedAndItsVendorRowKeepsItsAvatar)
{
    switchUser(userPath);
    onQueue([&] {
        waiter::VenderModel own;
        own.venderID = "10001";
        own.venderName = "Old name";
        own.avatar = "https://img.example/own.png";
        storage->insertVender(own);
    });
    auto statuses = std::make_shared<Texts>();
    onQueue([&] {
        processor->addMallStatusObserver(
            [statuses](int status, const std::string& message) { statuses->add(std::to_string(status) + " " + message); });
    });
    pullAgent();
    ASSERT_TRUE(statuses->waitFor(1));
    EXPECT_EQ(statuses->all(), std::vector<std::string>{"1 online"});
    EXPECT_EQ(delegateCalls->at(0), "waiterInfo 0 10001 示例旗舰店 1");

    waiter::WaiterInfo cached;
    ASSERT_TRUE(waiter::WaiterSerializer::waiterInfo(json(storedText("CURRENT_WAITER_INFO")), cached));
    EXPECT_EQ(cached.venderId, "10001");
    EXPECT_EQ(cached.mallName, "示例旗舰店");
    waiter::VenderModel row;
    onQueue([&] { row = *storage->vender("10001"); });
    EXPECT_EQ(row.venderName, "示例旗舰店");
    EXPECT_EQ(row.avatar, "https://img.example/own.png");

    // A failed answer falls back to the cache: the vendor stays, the status is unknown.
    Json::Value state(Json::objectValue);
    state["fail"]["get_waiter_info"] = json(R"({"code":500,"msg":"down"})");
    script(state);
    pullAgent();
    ASSERT_TRUE(statuses->waitFor(2));
    EXPECT_EQ(statuses->at(1), "-1 ");
    ASSERT_TRUE(delegateCalls->waitFor(4));
    EXPECT_EQ(waitertest::callsNamed(*delegateCalls, "waiterInfo").back(), "waiterInfo 0 10001 示例旗舰店 -1");
}

TEST_F(ProcessorTest, DesignerStoreIsTakenOnlyInTheAgentsOwnForm)
{
    switchUser(userPath);
    const auto designers = [this] { return waitertest::callsNamed(*delegateCalls, "designer"); };
    const auto answerStore = [this](const Json::Value& answer) {
        Json::Value answers(Json::objectValue);
        answers["getMallAndStoreByPin"] = waitertest::answerOf(answer);
        scriptGateway(answers);
    };
    // Whichever of the two answers comes first, the id is checked against the vendor.
    answerStore(storeAnswer("store_10001_design_5"));
    pullAgent();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return designers().size() == 1; }, 15000));
    EXPECT_EQ(designers(), std::vector<std::string>{"designer store_10001_design_5"});
    EXPECT_EQ(storedText("STORE_VENDER_INFO"), R"({"relMark":"store_10001_design_5","tag":1})");

    auto answers = std::make_shared<Texts>();
    const auto ask = [this, answers] {
        onQueue([&] {
            processor->queryDesignerVenderID([answers](int found, const std::string& id) {
                answers->add(std::to_string(found) + " " + id + " " + waitertest::where());
            });
        });
    };
    ask();
    ASSERT_TRUE(answers->waitFor(1));
    EXPECT_EQ(answers->at(0), "1 store_10001_design_5 main");

    // Another merchant's form: taken as none, and the change is told.
    LogCapture log;
    answerStore(storeAnswer("store_99_design_1"));
    pullAgent();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return designers().size() == 2; }, 15000));
    EXPECT_EQ(designers().back(), "designer ");
    EXPECT_NE(log.text().find("designer store id store_99_design_1 is not of vender 10001"), std::string::npos);

    // Unknown: asked from the server, which fails, then answers.
    answerStore(json(R"({"code":"1","subCode":"1"})"));
    ask();
    ASSERT_TRUE(answers->waitFor(2));
    EXPECT_EQ(answers->at(1), "0  main");
    answerStore(storeAnswer("store_10001_design_6"));
    ask();
    ASSERT_TRUE(answers->waitFor(3));
    EXPECT_EQ(answers->at(2), "1 store_10001_design_6 main");
    EXPECT_EQ(designers().back(), "designer store_10001_design_6");
}

TEST(ConsultEntranceNames, CodesAreFoundExactlyAndAKnownCodeKeepsItsFirstName)
{
    const std::string fixture = std::string(WAITER_FIXTURES) + "/consult_entrances.json";
    ASSERT_TRUE(waiter::ConsultEntranceNames::insertFrom(fixture));
    const struct
    {
        const char* code;
        const char* name;
    } cases[] = {
        {"app_item_detail", "App product page"},
        {"MIXED_Case_Code", "Mixed case entrance"},
        {"TEST-ENTRANCE", "Test entrance"},
        {"web_order_list", "Web shop home"}, // its second pair is kept out
        {"APP_ITEM_DETAIL", ""},             // another letter case
        {"mixed_case_code", ""},
        {" app_item_detail", ""}, // no trimming
        {"app_item", ""},         // no prefix match
        {"no_name", ""},          // pairs that are not two texts are skipped
        {"numeric_name", ""},
        {"three", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(waiter::ConsultEntranceNames::nameOf(c.code), c.name) << c.code;

    // Read again, or from another file naming the same codes: nothing is replaced.
    QTemporaryDir dir;
    const std::string other = dir.filePath("other.json").toStdString();
    ASSERT_TRUE(writeText(other, R"([["app_item_detail","Changed"],["web_item_new","New page"]])"));
    ASSERT_TRUE(waiter::ConsultEntranceNames::insertFrom(fixture));
    ASSERT_TRUE(waiter::ConsultEntranceNames::insertFrom(other));
    EXPECT_EQ(waiter::ConsultEntranceNames::nameOf("app_item_detail"), "App product page");
    EXPECT_EQ(waiter::ConsultEntranceNames::nameOf("web_item_new"), "New page");
}

TEST(ConsultEntranceNames, AMissingOversizedOrMalformedFileAddsNothing)
{
    QTemporaryDir dir;
    const auto path = [&dir](const char* name) { return dir.filePath(name).toStdString(); };
    // A valid array, but larger than any table of names: refused before it is parsed.
    std::string large = R"([["huge_file_code","Huge"])";
    while (large.size() <= 256 * 1024)
        large += R"(,["filler","Filler"])";
    large += "]";
    ASSERT_TRUE(writeText(path("large.json"), large));
    ASSERT_TRUE(writeText(path("object.json"), R"({"object_code":"Object"})"));
    ASSERT_TRUE(writeText(path("broken.json"), R"([["broken_code","Broken"])"));
    for (const char* name : {"missing.json", "large.json", "object.json", "broken.json"})
        EXPECT_FALSE(waiter::ConsultEntranceNames::insertFrom(path(name))) << name;
    for (const char* code : {"huge_file_code", "filler", "object_code", "broken_code"})
        EXPECT_EQ(waiter::ConsultEntranceNames::nameOf(code), "") << code;
}
