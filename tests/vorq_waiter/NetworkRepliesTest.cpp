// The answers of the waiter's TCP requests from the stand-in on 127.0.0.1: the black
// list page after page, star marks, the agent's information, the invitation message
// and the over-shop transfer groups.
#include "NetworkTestSupport.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_waiter/inner/WaiterNetwork.h"

using waiter::CustomerModel;
using waitertest::json;
using waitertest::Texts;
using waitertest::WaiterNetworkTest;

namespace {

// "<code> <appPin>/<appID>/<blacklist>,..."
using Lists = std::shared_ptr<Texts>;
// Writes one line for each call of the callback, so waitFor(n) waits for n answers. A single
// customer gives "1 alice:im.customer/im.customer/1,", and a failure without customers gives "-1 "
// with the blank at its end. The callback shares ownership of the texts, so an answer that comes
// late still has somewhere to write.
waiter::WaiterNetwork::CustomersCallback listInto(const Lists& lists)
{
    return [lists](int code, const std::vector<CustomerModel>& customers) {
        std::string text = std::to_string(code) + " ";
        for (const CustomerModel& c : customers)
            text += c.appPin + "/" + c.appID + "/" + std::to_string(c.blacklist) + ",";
        lists->add(text);
    };
}

// Numbers the pins from 1, so the number in a pin equals the position the customer must get:
// "b101" is expected at place 101, although it is the first item of the second page.
Json::Value blackList(int count)
{
    Json::Value list(Json::arrayValue);
    for (int i = 1; i <= count; ++i) {
        Json::Value item(Json::objectValue);
        item["app1"] = "im.customer";
        item["pin1"] = "b" + std::to_string(i);
        list.append(item);
    }
    return list;
}

} // namespace

// The position counts the items of the answer and not the customers kept. Alice is 1, the item
// without a pin is left out but uses up 2, and Carol is 3. The expected text also shows that pins
// are put in lower case and that an item without "app1" gets the application im.customer.
TEST_F(WaiterNetworkTest, BlackListItemsTakeTheirPlaceEvenWhenSkipped)
{
    Json::Value state(Json::objectValue);
    state["blackList"] = json(R"([{"app1":"im.customer","pin1":"Alice"},{"app1":"im.customer"},
                                  {"pin1":"Carol"}])");
    script(state);
    auto lists = std::make_shared<Texts>();
    network->getBlackList("10001", listInto(lists));
    ASSERT_TRUE(lists->waitFor(1));
    EXPECT_EQ(lists->at(0), "1 alice:im.customer/im.customer/1,carol:im.customer/im.customer/3,");

    // An empty black list is a success: the code stays 1 and no customers follow. Only the code
    // tells it from a failure, which gives "-1 ".
    state = json(R"({"clear":true})");
    script(state);
    network->getBlackList("10001", listInto(lists));
    ASSERT_TRUE(lists->waitFor(2));
    EXPECT_EQ(lists->at(1), "1 ");
}

TEST_F(WaiterNetworkTest, BlackListIsAskedPageAfterPageUntilAShortOne)
{
    // 250 customers: pages of 100, 100 and 50; 200: a third, empty page ends it.
    for (const int count : {250, 200}) {
        SCOPED_TRACE(count);
        Json::Value state(Json::objectValue);
        state["clear"] = true;
        state["blackList"] = blackList(count);
        script(state);
        // The server keeps what it received in the first round, so the second round has to count
        // its requests from here.
        const std::size_t before = sent("get_black_list").size();
        auto lists = std::make_shared<Texts>();
        network->getBlackList("10001", listInto(lists));
        // The pages are gathered into one answer, so a single line is awaited although three
        // requests are made.
        ASSERT_TRUE(lists->waitFor(1));
        const std::string text = lists->at(0);
        EXPECT_EQ(text.substr(0, 2), "1 ");
        EXPECT_NE(text.find("b1:im.customer/im.customer/1,"), std::string::npos);
        // The first customer of the second page: positions run on across pages instead of starting
        // again at 1.
        EXPECT_NE(text.find("b101:im.customer/im.customer/101,"), std::string::npos);
        EXPECT_NE(text.find("b" + std::to_string(count) + ":im.customer/im.customer/" + std::to_string(count) + ","),
                  std::string::npos);
        // Each customer is written with one comma behind it, and neither the pins nor the
        // application contain one, so the commas count the customers.
        EXPECT_EQ(testsupport::countOf(text, ","), count);
        const std::vector<Json::Value> asked = sent("get_black_list");
        // For 250 the third page is short with 50 items. For 200 the second page is full, so only
        // an empty third one can show that the list has ended.
        ASSERT_EQ(asked.size() - before, 3u);
        for (int page = 1; page <= 3; ++page) {
            // Pages are numbered from 1 but the packets from 0, hence the minus one: page 1 is the
            // packet at index "before".
            EXPECT_EQ(asked[before + std::size_t(page - 1)]["body"]["page"].asInt(), page);
            EXPECT_EQ(asked[before + std::size_t(page - 1)]["body"]["pageSize"].asInt(), 100);
        }
    }
}

// A caller gets the whole list or none of it. When the second page fails, the 100 customers of the
// first are not handed on, and the answer is "-1 " as in the other cases.
TEST_F(WaiterNetworkTest, BlackListFailsWholeWhenAPageFailsOrCannotBeRead)
{
    struct Case
    {
        const char* name;
        // Gets the page number of each request, so a case can answer one page differently from the
        // others.
        std::function<devserver::Reply(int page)> answer;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"the second page fails",
         [](int page) {
             // The first page must be full for this to be reached: after a short one the client
             // would take the list as complete and never ask for page 2.
             if (page == 2)
                 return devserver::Reply::failure(503, "busy");
             Json::Value body(Json::objectValue);
             body["talloBlackListItemList"] = blackList(100);
             return devserver::Reply::body(body);
         },
         "get black list failed.busy"},
        {"no list", [](int) { return devserver::Reply::body(json(R"({"total":0})")); }, "parse black list failed."},
        {"a list that is an object",
         [](int) { return devserver::Reply::body(json(R"({"talloBlackListItemList":{"app1":"im.customer"}})")); },
         "parse black list failed."},
        {"full pages without end",
         [](int) {
             // A full page whatever the number asked for, so no short page ever ends the list and
             // only the limit does. At 100 items a page that is 10000 customers.
             Json::Value body(Json::objectValue);
             body["talloBlackListItemList"] = blackList(100);
             return devserver::Reply::body(body);
         },
         "black list longer than 100 pages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // A copy of its own for the handler, which stays with the server after this round and so
        // should not refer to the table.
        const auto answer = c.answer;
        server->handle("get_black_list",
                       [answer](const Json::Value& request) { return answer(request["body"]["page"].asInt()); });
        auto lists = std::make_shared<Texts>();
        network->getBlackList("10001", listInto(lists));
        // A longer wait than elsewhere, for the case that asks page after page up to the limit.
        ASSERT_TRUE(lists->waitFor(1, 30000));
        EXPECT_EQ(lists->at(0), "-1 ");
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
    }
}

// The code of each answer goes to the caller unchanged, while the items of a batch go to the
// listener, and only when the code is 1.
TEST_F(WaiterNetworkTest, StarAnswersHandTheirCodeOnAndTheBatchItsItemsToTheListener)
{
    auto codes = std::make_shared<Texts>();
    const auto code = [codes](int c) { codes->add(std::to_string(c)); };
    network->setCustomerStarredFlag("im.customer", "buyer1", 2, code);
    network->batchSetCustomerStarred({}, code);
    ASSERT_TRUE(codes->waitFor(2));
    // The stand-in refuses a batch without items.
    EXPECT_EQ(codes->all(), (std::vector<std::string>{"1", "400"}));

    // One answer at a time: the stand-in's answer changes between them.
    for (const char* answer : {R"({"resultCode":1})", R"({"resultCode":2,"items":[{"appId":"a","pin":"b"}]})",
                               R"({"resultCode":1,"items":[{"appId":"im.customer","pin":"B1","status":4,"time":9},
                                                           {"pin":"x"}]})"}) {
        // Taken before the request is sent, so the wait is for this very answer: in the first
        // round 2 codes are there and the third is awaited.
        const std::size_t answered = codes->size() + 1;
        server->answer("batch_set_customer_starred_flags", json(answer));
        network->batchSetCustomerStarred({}, code);
        ASSERT_TRUE(codes->waitFor(answered));
    }
    EXPECT_EQ(codes->all(), (std::vector<std::string>{"1", "400", "1", "2", "1"}));
    // Three scripted answers, but two calls. Code 1 without items still gives an empty list, code
    // 2 keeps its item back, and the last answer loses the item without an application. There is
    // no settle() before this check, so it relies on the listener having been told by the time the
    // code arrives.
    EXPECT_EQ(listener->calls.all(), (std::vector<std::string>{"customers ", "customers b1:im.customer/4/9,"}));

    Json::Value state(Json::objectValue);
    state["fail"]["set_customer_starred_flag"] = json(R"({"code":7,"msg":"refused"})");
    script(state);
    network->setCustomerStarredFlag("im.customer", "buyer1", 2, code);
    ASSERT_TRUE(codes->waitFor(6));
    // The server's own code 7 comes through, where a failing black list gives -1.
    EXPECT_EQ(codes->at(5), "7");
}

// The callback gets a code, a flag for the end and the customers. Customer c has status 0 and is
// never listed. Starting at 0 sets no limit, so a and b both come; starting at 250 leaves out a
// with its time of 300 and keeps b with 200.
TEST_F(WaiterNetworkTest, StarredListPagesComeWithTheirEnd)
{
    auto pages = std::make_shared<Texts>();
    const auto page = [pages](int code, int end, const std::vector<CustomerModel>& customers) {
        std::string text = std::to_string(code) + " " + std::to_string(end) + " ";
        for (const CustomerModel& c : customers)
            text += c.appPin + "/" + std::to_string(c.starredTime) + ",";
        pages->add(text);
    };
    Json::Value state(Json::objectValue);
    state["starred"] = json(R"([{"appId":"im.customer","pin":"a","status":1,"time":300},
                                {"appId":"im.customer","pin":"b","status":1,"time":200},
                                {"appId":"im.customer","pin":"c","status":0,"time":100}])");
    script(state);
    network->queryCustomerStarredList(0, page);
    network->queryCustomerStarredList(250, page);
    ASSERT_TRUE(pages->waitFor(2));
    // An answer without an end flag and an item without a time: the end is then given as 1 and the
    // time as 0.
    server->answer("get_customer_starred_list", json(R"({"starredList":[{"appId":"im.customer","pin":"z"}]})"));
    network->queryCustomerStarredList(0, page);
    ASSERT_TRUE(pages->waitFor(3));
    // A failure hands on its own code, but also the end flag 1, so a caller that pages until the
    // end stops there too.
    server->fail("get_customer_starred_list", 9, "busy");
    network->queryCustomerStarredList(0, page);
    ASSERT_TRUE(pages->waitFor(4));
    EXPECT_EQ(pages->all(),
              (std::vector<std::string>{"1 1 a:im.customer/300,b:im.customer/200,", "1 1 b:im.customer/200,",
                                        "1 1 z:im.customer/0,", "9 1 "}));
}

TEST_F(WaiterNetworkTest, AgentInformationNeedsItsVenderAndAFailureIsReportedOnce)
{
    auto infos = std::make_shared<Texts>();
    // Writes code, vender, shop name, shop type and status, parted by blanks. An empty field
    // therefore shows as two blanks in a row.
    const auto info = [infos](int code, waiter::WaiterInfo& i) {
        infos->add(std::to_string(code) + " " + i.venderId + " " + i.mallName + " " + std::to_string(i.mallType) + " " +
                   std::to_string(i.status));
    };
    network->queryWaiterInfo(info);
    ASSERT_TRUE(infos->waitFor(1));
    EXPECT_EQ(infos->at(0), "1 10001 示例旗舰店 44 1");

    LogCapture log;
    Json::Value state(Json::objectValue);
    state["waiterInfo"] = json(R"({"mallName":"No vender","realType":1,"status":2})");
    script(state);
    network->queryWaiterInfo(info);
    ASSERT_TRUE(infos->waitFor(2));
    // Without a vender the code is -1, yet the other fields are filled in from the answer.
    EXPECT_EQ(infos->at(1), "-1  No vender 33 2");
    EXPECT_NE(log.text().find("parse waiter info failed."), std::string::npos);

    // Started afresh, so the information scripted above is not sent along a second time.
    state = Json::Value(Json::objectValue);
    state["fail"]["get_waiter_info"] = json(R"({"code":500,"msg":"server down"})");
    script(state);
    network->queryWaiterInfo(info);
    ASSERT_TRUE(infos->waitFor(3));
    // The server's 500 is replaced by -1, and the information holds nothing from it: two empty
    // texts, type 0 and status -1.
    EXPECT_EQ(infos->at(2), "-1   0 -1");
    EXPECT_NE(log.text().find("get waiter info failed.server down"), std::string::npos);
    ASSERT_TRUE(reports->reports.waitFor(1));
    // Waiting for the first report alone would miss a second one on its way. The exact comparison
    // below also shows that the answer without a vender was logged but not reported.
    ASSERT_TRUE(settle());
    EXPECT_EQ(reports->reports.all(), std::vector<std::string>{"102 get_waiter_info server down"});
    EXPECT_EQ(listener->calls.size(), 0u);
}

TEST_F(WaiterNetworkTest, InvitationMessageIsReadAndWrittenWithTheServersCode)
{
    auto answers = std::make_shared<Texts>();
    const auto read = [answers](int code, const std::string& content) {
        answers->add("get " + std::to_string(code) + " " + content);
    };
    const auto write = [answers](int code) { answers->add("set " + std::to_string(code)); };
    // Written before it is read, so the first "get" must return the text just set.
    network->setInviteMessage("Welcome, how can I help?", write);
    network->getInviteMessage(read);
    ASSERT_TRUE(answers->waitFor(2));

    LogCapture log;
    // Code 1 with empty data is a success with an empty text, not an error.
    server->answer("invite_message_get", json(R"({"code":1,"data":{}})"));
    network->getInviteMessage(read);
    ASSERT_TRUE(answers->waitFor(3));
    server->answer("invite_message_get", json(R"({"code":0,"msg":"no invitation yet"})"));
    network->getInviteMessage(read);
    // Failures are read like answers: without a code they give 0.
    server->fail("invite_message_set", 500, "down");
    // Sent without waiting for the read before it, which is possible because the two use different
    // packet types. The next change is to this same type, so it has to wait for both answers.
    network->setInviteMessage("x", write);
    ASSERT_TRUE(answers->waitFor(5));
    server->answer("invite_message_set", json(R"({"code":3})"));
    network->setInviteMessage("x", write);
    ASSERT_TRUE(answers->waitFor(6));
    EXPECT_EQ(
        answers->all(),
        (std::vector<std::string>{"set 1", "get 1 Welcome, how can I help?", "get 1 ", "get 0 ", "set 0", "set 3"}));
    EXPECT_NE(log.text().find("no invitation yet"), std::string::npos);
}

// The nested answer becomes one flat list in which a shop is a row of type 1 and a group a row of
// type 2 with its shop's vender. The order number runs through all of them: North 1, its group
// After sales 2, South 3. A shop without groups still gets its row.
TEST_F(WaiterNetworkTest, TransferGroupsComeAsShopRowsFollowedByTheirGroups)
{
    auto answers = std::make_shared<Texts>();
    const auto groups = [answers](int code, std::string& message, std::vector<waiter::TransferGroup>& rows) {
        std::string text = std::to_string(code) + " " + message + " ";
        for (const waiter::TransferGroup& g : rows)
            text += std::to_string(g.type) + "/" + g.venderID + "/" + g.name + "/" + std::to_string(g.orderID) + ",";
        answers->add(text);
    };
    Json::Value state(Json::objectValue);
    state["transferGroups"] = json(R"({"code":1,"msg":"ok","mall":[
        {"appId":"vi.ridiru","venderId":"20001","venderName":"North","groupInfo":[
            {"appId":"vi.ridiru","id":5,"name":"After sales","status":1}]},
        {"appId":"vi.ridiru","venderId":"20002","venderName":"South","groupInfo":[]}]})");
    script(state);
    network->getOverShopTransferGroup(5, groups);
    ASSERT_TRUE(answers->waitFor(1));
    // A list in place of the object gives the same result as the failure below: code -1, no
    // message and no rows. The server's 500 and "down" do not reach the caller.
    server->answer("get_over_shop_transfer_group", json(R"([1])"));
    network->getOverShopTransferGroup(5, groups);
    ASSERT_TRUE(answers->waitFor(2));
    server->fail("get_over_shop_transfer_group", 500, "down");
    network->getOverShopTransferGroup(5, groups);
    ASSERT_TRUE(answers->waitFor(3));
    EXPECT_EQ(
        answers->all(),
        (std::vector<std::string>{"1 ok 1/20001/North/1,2/20001/After sales/2,1/20002/South/3,", "-1  ", "-1  "}));
}
