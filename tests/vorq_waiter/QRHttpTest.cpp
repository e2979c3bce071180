// The quick-reply requests against the stand-in on 127.0.0.1: team replies, personal
// replies and quick cards edited and read back through the stand-in's stores, the
// members each request carries, the envelopes and ids of the answers, and what is
// answered without a request.
#include "NetworkTestSupport.h"

#include "vorq_base/LogCapture.h"
#include "vorq_network/TCPClient.h"
#include "vorq_waiter/inner/QRHttp.h"

using waiter::QRGroup;
using waiter::QRHttp;
using waiter::QRPhrase;
using waiter::QuickReplyResponse;
using waitertest::Results;
using waitertest::answerOf;
using waitertest::envelope;
using waitertest::json;
using waitertest::Texts;
using waitertest::WaiterNetworkTest;
using waitertest::where;

namespace {

// Ends the content of a phrase that is sent with an image URL. The lists read back below show the
// same content without it, so it belongs to the request text and not to the phrase.
const std::string kMarker = "【图片】";

// Gives "<type>:<group id>@<order> <name>", as in "2:1002@1 Refunds". An empty name still leaves
// its space, which is why some expected texts below hold two spaces in a row.
std::string groupText(const QRGroup& g)
{
    return std::to_string(g.qrType) + ":" + std::to_string(g.groupID) + "@" + std::to_string(g.orderID) + " "
        + g.groupName;
}

std::string phraseText(const QRPhrase& p)
{
    return std::to_string(p.groupID) + "/" + std::to_string(p.phraseID) + "@" + std::to_string(p.groupOrder) + "."
        + std::to_string(p.orderID) + " " + p.name + "|" + p.content + "|" + p.quickCode + "|" + p.url;
}

// "<code> <msg>; groups...; phrases..."
QRHttp::ResponseCallback responseInto(const Results& results)
{
    // The lambda keeps its own copy of the results pointer, so an answer that comes after the
    // caller has returned still has a live object to write to.
    return [results](const QuickReplyResponse& r) {
        std::string text = std::to_string(r.code) + " " + r.errMsg + ";";
        for (const QRGroup& g : r.groups)
            text += " " + groupText(g);
        // Both semicolons are written even when the lists are empty: a success with nothing in it
        // reads "1 ;;", a failure without a message "-1 ;;".
        text += ";";
        for (const QRPhrase& p : r.phrases)
            text += " " + phraseText(p);
        // The right is written just when it is not zero, so list and edit answers need not mention
        // it. An answer with the right at 0 reads the same as one that does not carry it.
        if (r.hasAuth)
            text += "; auth " + std::to_string(r.hasAuth);
        results->add(text);
    };
}

// Puts where() first, so the expected text also fixes the thread of the callback: "queue" in the
// tests that send a request, "main" where the call is refused before sending. An empty message
// leaves two spaces, as in "queue 1  2:1001@0 Shipping".
QRHttp::GroupCallback groupInto(const Results& results)
{
    return [results](int code, const std::string& message, const QRGroup& g) {
        results->add(where() + " " + std::to_string(code) + " " + message + " " + groupText(g));
    };
}

// The same layout for a single phrase: thread, code, message, phrase. responseInto has no thread
// in its text, so the tests that use it say nothing about where the answer arrives.
QRHttp::PhraseCallback phraseInto(const Results& results)
{
    return [results](int code, const std::string& message, const QRPhrase& p) {
        results->add(where() + " " + std::to_string(code) + " " + message + " " + phraseText(p));
    };
}

// Leaves the order at its default, which prints as 0. Tests that need an order set orderID
// themselves; an id of 0 stands for a group the server has yet to number.
QRGroup group(int qrType, u64 id, const std::string& name)
{
    QRGroup g;
    g.qrType = qrType;
    g.groupID = id;
    g.groupName = name;
    return g;
}

// The name and both orders stay at their defaults, so a phrase that is answered just as given
// prints "@0.0 |" after its ids. A test can tell by this whether the server's order was taken
// over.
QRPhrase phrase(int qrType, u64 groupID, u64 id, const std::string& content, const std::string& code = "",
                const std::string& url = "")
{
    QRPhrase p;
    p.qrType = qrType;
    p.groupID = groupID;
    p.phraseID = id;
    p.content = content;
    p.quickCode = code;
    p.url = url;
    return p;
}

// Each test gets a fresh QRHttp on the queue and client of the base fixture, with a vender id set
// and the gateway answering by its default script. Tests then replace the answer of one function
// where they need a refusal.
class QRHttpTest : public WaiterNetworkTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since the queue and the client handed to QRHttp are set up by it.
        WaiterNetworkTest::SetUp();
        qr = std::make_shared<QRHttp>(queue, client);
        // Team requests need this id: without it they answer -1 and send nothing, as the test of
        // requests that cannot start shows.
        qr->setVenderId("10001");
        scriptGateway();
    }
    void TearDown() override
    {
        // Lets go of the object before the base takes down the queue and client it was built on.
        qr.reset();
        WaiterNetworkTest::TearDown();
    }

    // Runs the request and answers its one result.
    std::string ask(const std::function<void(const Results&)>& request)
    {
        auto results = std::make_shared<Texts>();
        request(results);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The line after it answers an empty string when nothing came, so the
        // comparison in the test fails instead of reading past the end.
        EXPECT_TRUE(results->waitFor(1));
        return results->size() ? results->at(0) : std::string();
    }
    std::string list(int qrType)
    {
        return ask([&](const Results& r) { qr->queryQR(qrType, responseInto(r)); });
    }
    // Scripts one function's answer. The map is built anew on each call, so a second call does not
    // carry along the answer set by the first.
    void answerWith(const char* functionId, const Json::Value& reply, int status = 200)
    {
        Json::Value answers(Json::objectValue);
        answers[functionId] = answerOf(reply, status);
        scriptGateway(answers);
    }

    std::shared_ptr<QRHttp> qr;
};

} // namespace

// The steps build on each other: the server numbers groups and phrases from one counter, so the
// two groups become 1001 and 1002 and the phrases 1003 and 1004. Adding or moving a step changes
// the ids expected after it.
TEST_F(QRHttpTest, TeamRepliesAreEditedThroughTheStoreAndReadBackInTheirOrder)
{
    EXPECT_EQ(ask([&](const Results& r) { qr->editQRGroup(group(2, 0, "Shipping"), true, groupInto(r)); }),
              "queue 1  2:1001@0 Shipping");
    EXPECT_EQ(ask([&](const Results& r) { qr->editQRGroup(group(2, 0, "Refunds"), true, groupInto(r)); }),
              "queue 1  2:1002@1 Refunds");
    // The first of the two adds. The request numbers new groups from 1 while the answer gives the
    // first group order 0, so the two numbers must not be taken for each other.
    const Json::Value added = gatewayBodies("addVenderQRGroup").at(0);
    EXPECT_EQ(added["groupList"], json(R"([{"index":1,"groupName":"Shipping"}])"));
    EXPECT_EQ(added["venderId"].asString(), "10001");
    EXPECT_EQ(added["pin"].asString(), "waiter");
    EXPECT_FALSE(added.isMember("aid")) << "no gateway parameters on the team functions";
    // A rename answers the group as the caller passed it, here with order 0. The stored order is
    // still 1, as the list further down shows for 1002.
    EXPECT_EQ(ask([&](const Results& r) { qr->editQRGroup(group(2, 1002, "Returns"), false, groupInto(r)); }),
              "queue 1  2:1002@0 Returns");
    EXPECT_EQ(gatewayBodies("renameVenderQRGroup").at(0)["groupList"], json(R"([{"id":1002,"groupName":"Returns"}])"));

    // Two phrases numbered in the given order, one with an image.
    EXPECT_EQ(ask([&](const Results& r) {
                  qr->editVenderQR({phrase(2, 1001, 0, "On its way", "", "https://img/a.png"), phrase(2, 1001, 0, "")},
                                   true, responseInto(r));
              }),
              "1 ;; 1001/1003@0.0 |On its way||https://img/a.png 1001/1004@0.1 |||");
    // The index counts from 1 in the order given. The image phrase carries the marker at the end
    // of its content, and the phrase with empty content has no "content" member at all.
    EXPECT_EQ(gatewayBodies("addVenderQR").at(0)["replyList"],
              json(R"([{"groupId":1001,"index":1,"quickCode":"","imagesURL":"https://img/a.png",
                        "content":"On its way)" + kMarker + R"("},
                       {"groupId":1001,"index":2,"quickCode":"","imagesURL":""}])"));
    // The answer repeats the phrase as given, so it shows order 0 although 1004 is stored at 1.
    // The list below confirms that the change leaves the stored order alone.
    EXPECT_EQ(ask([&](const Results& r) { qr->editQRPhrase(phrase(2, 1001, 1004, "Soon", "s"), false, phraseInto(r)); }),
              "queue 1  1001/1004@0.0 |Soon|s|");
    EXPECT_EQ(gatewayBodies("modifyVenderQR").at(0)["replyList"],
              json(R"([{"groupId":1001,"id":1004,"quickCode":"s","imagesURL":"","content":"Soon"}])"));
    EXPECT_EQ(list(2), "1 ; 2:1001@0 Shipping 2:1002@1 Returns; 1001/1003@0.0 |On its way||https://img/a.png "
                       "1001/1004@0.1 |Soon|s|");

    // Orders, a move and the deletes.
    QRPhrase first = phrase(2, 1001, 1003, "");
    // The orders run against the list order on purpose: 1003 comes first with 2, 1004 second with
    // 1. The body must take "num" from orderID and not from the position.
    first.orderID = 2;
    QRPhrase second = phrase(2, 1001, 1004, "");
    second.orderID = 1;
    EXPECT_EQ(ask([&](const Results& r) { qr->sortQRPhrase(2, 1001, {first, second}, responseInto(r)); }),
              "1 ;; 1001/1003@0.2 ||| 1001/1004@0.1 |||");
    EXPECT_EQ(gatewayBodies("updateVenderQROrder").at(0)["replyList"],
              json(R"([{"groupId":1001,"id":1003,"num":2},{"groupId":1001,"id":1004,"num":1}])"));
    // Puts Returns before Shipping. The names are empty because the body carries just id and num;
    // the list after the move still has both names.
    QRGroup returns = group(2, 1002, "");
    returns.orderID = 0;
    QRGroup shipping = group(2, 1001, "");
    shipping.orderID = 1;
    EXPECT_EQ(ask([&](const Results& r) { qr->sortQRGroup(2, {returns, shipping}, responseInto(r)); }),
              "1 ; 2:1002@0  2:1001@1 ;");
    EXPECT_EQ(gatewayBodies("updateVenderQRGroupOrder").at(0)["groupList"],
              json(R"([{"id":1002,"num":0},{"id":1001,"num":1}])"));
    // The group id in the phrase is the target group. The content "x" comes back in the answer but
    // is not part of the body, so the stored text stays "On its way".
    EXPECT_EQ(ask([&](const Results& r) { qr->moveVenderQR({phrase(2, 1002, 1003, "x")}, responseInto(r)); }),
              "1 ;; 1002/1003@0.0 |x||");
    EXPECT_EQ(gatewayBodies("moveVenderQR").at(0)["replyList"], json(R"([{"groupId":1002,"id":1003}])"));
    // Moved into the empty group 1002, phrase 1003 starts at order 0. Phrase 1004 keeps the order
    // 1 it got from the sort, and its group order is now 1 because Shipping went to second place.
    EXPECT_EQ(list(2), "1 ; 2:1002@0 Returns 2:1001@1 Shipping; 1002/1003@0.0 |On its way||https://img/a.png "
                       "1001/1004@1.0 |Soon|s|");
    // The phrase is built without its quick code, and the answer lacks it too: a delete hands back
    // what it was given, not what was stored.
    EXPECT_EQ(ask([&](const Results& r) { qr->deleteQRPhrase(phrase(2, 1001, 1004, "Soon"), phraseInto(r)); }),
              "queue 1  1001/1004@0.0 |Soon||");
    EXPECT_EQ(gatewayBodies("deleteVenderQR").at(0)["replyList"], json(R"([{"groupId":1001,"id":1004}])"));
    EXPECT_EQ(ask([&](const Results& r) { qr->deleteQRGroup(group(2, 1001, "Shipping"), groupInto(r)); }),
              "queue 1  2:1001@0 Shipping");
    EXPECT_EQ(list(2), "1 ; 2:1002@0 Returns; 1002/1003@0.0 |On its way||https://img/a.png");
    EXPECT_EQ(ask([&](const Results& r) { qr->hasAuthQR(responseInto(r)); }), "1 ;;; auth 1");
    EXPECT_TRUE(reports->reports.all().empty()) << "no failure, no report";
}

// Covers how a reply is judged: first the envelope of code, sub-code and body, then whether each
// new item got an id, then refusals and transport failures with what they leave in the log and the
// reports.
TEST_F(QRHttpTest, TeamEnvelopesAndIdsDecideTheAnswer)
{
    // Must exist before the first request, since the checks below look for lines logged by the
    // failures in between.
    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    struct Case
    {
        const char* reply;
        const char* answer;
    };
    // Success needs code 0, as a number or as "0", together with sub-code "0" and an object as
    // body. "00" is not zero, a missing sub-code fails, and a list in place of the body or of the
    // whole reply gives -1 without a message. The right itself may come as "1" or as a number.
    for (const Case& c : {Case{R"({"code":0,"subCode":"0","body":{"hasAuth":"1"}})", "1 ;;; auth 1"},
                          Case{R"({"code":"0","msg":"no sub-code","body":{"hasAuth":1}})", "-1 no sub-code;;"},
                          Case{R"({"code":"00","subCode":"0","msg":"not zero","body":{"hasAuth":1}})", "-1 not zero;;"},
                          Case{R"({"code":"0","subCode":"0","body":[1]})", "-1 ;;"}, Case{R"([1])", "-1 ;;"}}) {
        SCOPED_TRACE(c.reply);
        answerWith("hasAuthQR", json(c.reply));
        EXPECT_EQ(ask([&](const Results& r) { qr->hasAuthQR(responseInto(r)); }), c.answer);
    }
    EXPECT_NE(log.text().find("Team QR Failed, no sub-code"), std::string::npos);
    EXPECT_NE(log.text().find("query qr auth failed"), std::string::npos);

    // New items without an id each are not taken as added.
    answerWith("addVenderQR", envelope("body", json(R"([{"id":7,"num":0}])")));
    // Two phrases go out and one id, 7, comes back. Giving it to the first would leave the second
    // without one, so the answer is -1 and both phrases still have id 0.
    EXPECT_EQ(ask([&](const Results& r) {
                  qr->editVenderQR({phrase(2, 1, 0, "a"), phrase(2, 1, 0, "b")}, true, responseInto(r));
              }),
              "-1 ;; 1/0@0.0 |a|| 1/0@0.0 |b||");
    answerWith("addVenderQRGroup", envelope("body", json(R"([{"groupId":7,"num":0}])")));
    // The same rule for groups: one id for two new groups gives -1, and neither group takes the 7.
    EXPECT_EQ(ask([&](const Results& r) {
                  qr->editVenderQRGroup({group(2, 0, "a"), group(2, 0, "b")}, true, responseInto(r));
              }),
              "-1 ; 2:0@0 a 2:0@0 b;");
    EXPECT_NE(log.text().find("process QR Phrases failed"), std::string::npos);

    // A refused phrase request is reported; the log and the report tell codes and size.
    answerWith("deleteVenderQR", json(R"({"code":"1","subCode":"5","msg":"locked","secret":"customer data"})"));
    EXPECT_EQ(ask([&](const Results& r) { qr->deleteQRPhrase(phrase(2, 1, 2, "a"), phraseInto(r)); }),
              "queue -1 locked 1/2@0.0 |a||");
    // The report reaches its sink on the delivery thread, maybe after the answer.
    ASSERT_TRUE(reports->reports.waitFor(1));
    // The count covers the whole test so far, so the refused rights and the missing ids above have
    // filed no report of their own.
    EXPECT_EQ(reports->reports.size(), 1u);
    // rfind from position 0 tests for a prefix. What follows the status is left open here.
    EXPECT_EQ(reports->reports.at(0).rfind("101 QRPhrases transport 0, status 200, ", 0), 0u)
        << reports->reports.at(0);
    // The refused reply held this text in a member nobody reads. Logging the raw reply would put
    // it into the log.
    EXPECT_EQ(log.text().find("customer data"), std::string::npos);

    // A transport failure: -1 and no message for a single item.
    answerWith("addVenderQRGroup", json(R"({"error":"down"})"), 503);
    // The two spaces after -1 are the empty message. The log line checked next is where the
    // transport code and the HTTP status can be found.
    EXPECT_EQ(ask([&](const Results& r) { qr->editQRGroup(group(2, 0, "a"), true, groupInto(r)); }), "queue -1  2:0@0 a");
    EXPECT_NE(log.text().find("request QR failed, transport 2, status 503"), std::string::npos);
}

// All personal changes go through one gateway function and differ by the member "m". As in the
// team test the ids come from one counter and later steps rely on them, but here groups and
// phrases are ordered from 1.
TEST_F(QRHttpTest, PersonalRepliesGoOverTheShortcutApiByMethodWord)
{
    EXPECT_EQ(ask([&](const Results& r) { qr->editQRGroup(group(1, 0, "Mine"), true, groupInto(r)); }),
              "queue 1  1:1001@1 Mine");
    EXPECT_EQ(ask([&](const Results& r) { qr->editQRGroup(group(1, 0, "Other"), true, groupInto(r)); }),
              "queue 1  1:1002@2 Other");
    EXPECT_EQ(ask([&](const Results& r) { qr->editQRGroup(group(1, 1002, "Later"), false, groupInto(r)); }),
              "queue 1  1:1002@0 Later") << "a rename answers the group as given";
    EXPECT_EQ(ask([&](const Results& r) {
                  // The new phrase comes back with the server's id 1003 and order 1, while its
                  // group order stays 0. The list below gives the real group order, 1.
                  qr->editQRPhrase(phrase(1, 1001, 0, "Hello", "h", "https://img/p.png"), true, phraseInto(r));
              }),
              "queue 1  1001/1003@0.1 |Hello|h|https://img/p.png");
    EXPECT_EQ(ask([&](const Results& r) {
                  // Adding several at once answers with phrase id 0 for each. The new ids, 1004
                  // and 1005, show up in the next list, so a caller that needs them has to read
                  // the type again.
                  qr->addPersonalQRPhrases(1001, {phrase(1, 1001, 0, "Bye"), phrase(1, 1001, 0, "Thanks", "t")},
                                           responseInto(r));
              }),
              "1 ;; 1001/0@0.0 |Bye|| 1001/0@0.0 |Thanks|t|") << "the phrases as given";
    EXPECT_EQ(list(1), "1 ; 1:1001@1 Mine 1:1002@2 Later; 1001/1003@1.1 |Hello|h|https://img/p.png "
                       "1001/1004@1.2 |Bye|| 1001/1005@1.3 |Thanks|t|");

    const std::vector<Json::Value> calls = gatewayBodies("shortcut_web_api");
    // Guards the fixed positions used below: 0 and 1 add the groups, 2 renames, 3 adds one phrase,
    // 4 adds two and 5 is the list.
    ASSERT_GE(calls.size(), 6u);
    for (const Json::Value& call : calls) {
        EXPECT_EQ(call["clientType"].asString(), "pc");
        EXPECT_EQ(call["pin"].asString(), "waiter");
        // Checked for presence and not for value. The team functions leave such gateway parameters
        // out, as the first test checks with "aid".
        EXPECT_FALSE(call["appid"].asString().empty());
        EXPECT_FALSE(call["aid"].asString().empty());
    }
    EXPECT_EQ(calls[0]["m"].asString(), "addZone");
    // A new group has no id to send. The rename below differs by the word in "m" and by this
    // member.
    EXPECT_FALSE(calls[0].isMember("groupid"));
    EXPECT_EQ(calls[2]["m"].asString(), "editZone");
    EXPECT_EQ(calls[2]["groupid"].asString(), "1002");
    EXPECT_EQ(calls[3]["m"].asString(), "addShortCut");
    EXPECT_EQ(calls[3]["content"].asString(), "Hello" + kMarker);
    EXPECT_EQ(calls[3]["remark"].asString(), "h");
    EXPECT_FALSE(calls[3].isMember("id"));
    // The member holds JSON as a string. Parsing it before the comparison keeps spacing and the
    // order of members out of the test.
    EXPECT_EQ(json(calls[4]["json"].asString()),
              json(R"([{"remark":"","imagesURL":"","content":"Bye"},{"remark":"t","imagesURL":"","content":"Thanks"}])"));

    // Orders, a move to another zone, the deletes.
    EXPECT_EQ(ask([&](const Results& r) {
                  // For personal phrases the position in the list is the order: both have orderID
                  // 0, and the body says "1005,1003". The team sort sends the numbers in orderID
                  // instead.
                  qr->sortQRPhrase(1, 1001, {phrase(1, 1001, 1005, ""), phrase(1, 1001, 1003, "")}, responseInto(r));
              }),
              "1 ;; 1001/1005@0.0 ||| 1001/1003@0.0 |||");
    EXPECT_EQ(gatewayBodies("shortcut_web_api").back()["phrasesort"].asString(), "1005,1003");
    EXPECT_EQ(gatewayBodies("shortcut_web_api").back()["groupId"].asString(), "1001");
    EXPECT_EQ(ask([&](const Results& r) { qr->sortQRGroup(1, {group(1, 1002, ""), group(1, 1001, "")}, responseInto(r)); }),
              "1 ; 1:1002@0  1:1001@0 ;");
    EXPECT_EQ(ask([&](const Results& r) {
                  // Passes the source group, the phrase, the order of the source group, the target
                  // group and its order. The callback gets the old group and id next to the new
                  // phrase, because the move renumbers: 1004 in group 1001 becomes 1006 in group
                  // 1002.
                  qr->movePersonalQRPhrase(1001, 1004, "1005,1003", 1002, "1004", [r](int code, u64 from, u64 id,
                                                                                      const QRPhrase& p) {
                      r->add(std::to_string(code) + " " + std::to_string(from) + " " + std::to_string(id) + " "
                             + phraseText(p));
                  });
              }),
              "1 1001 1004 1002/1006@0.0 |||");
    // Group 1002 is now first, so its phrase reads 1.1. In group 1001 the earlier sort holds: 1005
    // before 1003.
    EXPECT_EQ(list(1), "1 ; 1:1002@1 Later 1:1001@2 Mine; 1002/1006@1.1 |Bye|| 1001/1005@2.1 |Thanks|t| "
                       "1001/1003@2.2 |Hello|h|https://img/p.png");
    EXPECT_EQ(ask([&](const Results& r) { qr->deleteQRPhrase(phrase(1, 1001, 1005, "Thanks"), phraseInto(r)); }),
              "queue 1  1001/1005@0.0 |Thanks||");
    const Json::Value deleted = gatewayBodies("shortcut_web_api").back();
    EXPECT_EQ(deleted["groupId"].asString(), "1001") << "the capital I of the delete";
    EXPECT_FALSE(deleted.isMember("groupid"));
    EXPECT_EQ(ask([&](const Results& r) { qr->deleteQRGroup(group(1, 1002, "Later"), groupInto(r)); }),
              "queue 1  1:1002@0 Later");
    // Phrase 1006 went with its group, and the group left over moved up from order 2 to 1.
    EXPECT_EQ(list(1), "1 ; 1:1001@1 Mine; 1001/1003@1.1 |Hello|h|https://img/p.png");

    // A refusal passes the server's code and message.
    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    // The codes are the other way round from the team functions: here 1 is success, and 0 is a
    // refusal that is passed on as 0 with its message.
    answerWith("shortcut_web_api", json(R"({"code":0,"msg":"zone in use"})"));
    EXPECT_EQ(ask([&](const Results& r) { qr->deleteQRGroup(group(1, 1001, "Mine"), groupInto(r)); }),
              "queue 0 zone in use 1:1001@0 Mine");
    EXPECT_NE(log.text().find("Personal QR Failed, zone in use"), std::string::npos);
    // One phrase was moved but two results come back. The answer cannot be matched to the phrase,
    // so the code is -1 and all ids are 0, despite the 1 in the reply.
    answerWith("shortcut_web_api", json(R"({"code":1,"data":[{"srcGrp":1},{"srcGrp":2}]})"));
    EXPECT_EQ(ask([&](const Results& r) {
                  qr->movePersonalQRPhrase(1, 2, "", 3, "2", [r](int code, u64 from, u64 id, const QRPhrase& p) {
                      r->add(std::to_string(code) + " " + std::to_string(from) + " " + std::to_string(id) + " "
                             + std::to_string(p.groupID));
                  });
              }),
              "-1 0 0 0");
    // A sort needs no data in the reply; code 1 is enough, and the groups come back as given.
    answerWith("shortcut_web_api", json(R"({"code":1})"));
    EXPECT_EQ(ask([&](const Results& r) { qr->sortQRGroup(1, {group(1, 5, "a")}, responseInto(r)); }), "1 ; 1:5@0 a;");
}

// Quick cards are type 3. They are read like the other lists, with names filled in, and are sent
// to a customer one at a time.
TEST_F(QRHttpTest, QuickCardsAreListedAndSent)
{
    EXPECT_EQ(list(3), "1 ; 3:501@1 Cards 1 3:502@2 Cards 2; 501/5011@1.1 Card 1.1|Card content of 10001|c1| "
                       "501/5012@1.2 Card 1.2|Card content of 10001|c2| 502/5021@2.1 Card 2.1|Card content of 10001|c1| "
                       "502/5022@2.2 Card 2.2|Card content of 10001|c2|");
    EXPECT_EQ(gatewayBodies("selectVenderQCForPC").at(0)["venderId"].asString(), "10001");

    auto card = std::make_shared<QRPhrase>(phrase(3, 501, 5011, "Card content", "c1", "https://img/c.png"));
    // phrase() sets no name, and the body sends it as "cardName".
    card->name = "Card 1.1";
    // Sends a card and returns thread, code and message as one text. The captures by reference are
    // fine because ask() waits for the answer before it returns.
    const auto send = [&](std::shared_ptr<QRPhrase> c, const std::string& toAppId) {
        return ask([&](const Results& r) {
            qr->sendQCForPC("10001", toAppId, "buyer1", c, [r](int code, const std::string& message) {
                r->add(where() + " " + std::to_string(code) + " " + message);
            });
        });
    };
    EXPECT_EQ(send(card, ""), "queue 1 card sent");
    const Json::Value sent = gatewayBodies("sendQCForPC").at(0);
    // An empty app id is left out of the body, not sent as an empty string.
    EXPECT_FALSE(sent.isMember("toAppId"));
    EXPECT_EQ(sent["toPin"].asString(), "buyer1");
    // Compares the whole object, so it also shows that the quick code and the image URL of the
    // card are not sent.
    EXPECT_EQ(sent["quickCard"], json(R"({"groupId":501,"id":5011,"cardName":"Card 1.1","content":"Card content"})"));
    // Without a card the answer is -1 on the calling thread, before anything goes to the queue.
    EXPECT_EQ(send(nullptr, "app"), "main -1 ");

    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    // The envelope reports success, but the body has a code of its own. A 0 there means the card
    // was not delivered: -1 with the message from the body.
    answerWith("sendQCForPC", envelope("body", json(R"({"code":0,"msg":"customer left"})")));
    EXPECT_EQ(send(card, "app"), "queue -1 customer left");
    EXPECT_NE(log.text().find("send quick card failed"), std::string::npos);
    answerWith("selectVenderQCForPC", json(R"({"code":"1","subCode":"1","msg":"refused"})"));
    // The word "refused" does not reach the caller of a card list; the answer is -1 with an empty
    // message.
    EXPECT_EQ(list(3), "-1 ;;");
    EXPECT_NE(log.text().find("quick card failed"), std::string::npos);

    auto idle = std::make_shared<QRHttp>(queue, std::make_shared<TCPClient>());
    idle->setVenderId("10001");
    // The client was never connected. The card is null here as well, yet the answer is -100 and
    // not -1, so the connection is checked before the card.
    EXPECT_EQ(ask([&](const Results& r) {
                  idle->sendQCForPC("10001", "", "buyer1", nullptr, [r](int code, const std::string&) {
                      r->add(std::to_string(code));
                  });
              }),
              "-100");
}

// Here the results are compared right after the calls, with no waiting. That works because each
// refusal calls back before the method returns, and it fails if a callback is put off.
TEST_F(QRHttpTest, RequestsThatCannotStartAnswerAtOnceAndSendNothing)
{
    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    // Taken before the calls, since setting up the fixture may have sent requests of its own.
    const std::size_t calls = server->httpRequests().size();
    auto results = std::make_shared<Texts>();
    auto idle = std::make_shared<QRHttp>(queue, std::make_shared<TCPClient>());
    idle->setVenderId("10001");
    idle->editQRGroup(group(2, 0, "a"), true, groupInto(results));
    idle->deleteQRPhrase(phrase(1, 1, 2, "a"), phraseInto(results));
    // Lists and sorts are not checked for the connection, but have no pin to send.
    idle->queryQR(2, responseInto(results));
    idle->sortQRGroup(1, {group(1, 1, "a")}, responseInto(results));
    // Edits and deletes check the connection and give -100. The list and the sort get past that
    // point and fail with -1.
    EXPECT_EQ(results->all(), (std::vector<std::string>{"main -100  2:0@0 a", "main -100  1/2@0.0 |a||", "-1 ;;",
                                                        "-1 ; 1:1@0 a;"}));

    results->clear();
    // The client is connected from here on, so these answers come from the arguments: a type that
    // cannot be edited, types that do not exist and empty lists.
    qr->editQRGroup(group(3, 0, "cards"), true, groupInto(results));
    qr->sortQRGroup(5, {group(5, 1, "a")}, responseInto(results));
    // Reads msg, where responseInto reads errMsg; the text about the unknown type is in msg. The
    // phrase count is 0 here, while the group sort above hands its group back.
    qr->sortQRPhrase(5, 1, {phrase(5, 1, 2, "a")}, [results](const QuickReplyResponse& r) {
        results->add(std::to_string(r.code) + " " + r.msg + " " + std::to_string(r.phrases.size()));
    });
    qr->queryQR(9, responseInto(results));
    qr->sortQRGroup(1, {}, responseInto(results));
    qr->sortQRPhrase(1, 1, {}, responseInto(results));
    EXPECT_EQ(results->all(), (std::vector<std::string>{"main -1  3:0@0 cards", "-1 ; 5:1@0 a;",
                                                        "-1 unknown quick reply type 0", "-1 ;;", "-1 ;;", "-1 ;;"}));
    EXPECT_NE(log.text().find("unknown quick reply type, 3"), std::string::npos);

    // Without a vender id no team request starts.
    results->clear();
    // Connected like qr but without setVenderId, so the missing id is the one thing that can stop
    // these calls.
    auto noVender = std::make_shared<QRHttp>(queue, client);
    noVender->editQRGroup(group(2, 0, "a"), true, groupInto(results));
    noVender->deleteVenderQR({phrase(2, 1, 2, "a")}, responseInto(results));
    noVender->hasAuthQR(responseInto(results));
    noVender->queryQR(2, responseInto(results));
    noVender->queryQR(3, responseInto(results));
    EXPECT_EQ(results->all(), (std::vector<std::string>{"main -1  2:0@0 a", "-1 ;;", "-1 ;;", "-1 ;;",
                                                        "-1 ;;"}));
    // Gives a request that was started by mistake time to reach the server before the count is
    // compared.
    testsupport::pumpFor(100);
    EXPECT_EQ(server->httpRequests().size(), calls);
}

// The request holds a callback while its object goes away. The answer then arrives with nobody to
// take it, and must neither call back nor touch the object.
TEST_F(QRHttpTest, AnAnswerAfterTheObjectIsGoneCallsNobody)
{
    // Held until the object is gone: an answer that came before the reset would be read.
    server->handleFunction("queryVenderQR", [](const Json::Value&, const devserver::HttpExchange&) {
        devserver::HttpAnswer held = devserver::HttpAnswer::json(envelope("body", json("[]")));
        held.holdKey = "list-after-reset";
        return held;
    });
    auto results = std::make_shared<Texts>();
    qr->queryQR(2, responseInto(results));
    // The request has to be at the server before the reset. Otherwise the test could pass because
    // nothing was sent.
    ASSERT_TRUE(server->waitUntil([&] { return gatewayBodies("queryVenderQR").size() == 1; }));
    qr.reset();
    server->release("list-after-reset");
    // The main thread and then the queue get time to run, so a callback on either of them would be
    // recorded before the check.
    testsupport::pumpFor(200);
    flushQueue();
    EXPECT_EQ(results->size(), 0u);
}
