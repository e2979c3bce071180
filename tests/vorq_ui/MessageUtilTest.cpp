// Message summaries and the customer checks, over the workbench's core logged in on the
// stand-in (the designer store comes from its store answer).

#include "WorkbenchTest.h"

#include "common/Languages.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui_base/Toast.h"

#include <json/json.h>

#include <QLabel>
#include <QWidget>

#include <memory>

using testsupport::toastTexts;
using vorq::MessageUtil;

namespace messageutiltest {

// A text message of the parts: {type, content} in order.
std::string textBody(const std::vector<std::pair<int, std::string>>& parts, int atMe = 0)
{
    // The parts keep their order, and a character pair in the list is a type number with its
    // content: type 1 is plain text, type 2 an emoji code such as #E-s01.
    Json::Value body(Json::objectValue);
    body["type"] = 1;
    body["atMe"] = atMe;
    // Set even when there are no parts, so the body then carries an empty array instead of lacking
    // the member; the summary cases cover those two shapes separately.
    body["texts"] = Json::Value(Json::arrayValue);
    for (const auto& part : parts) {
        Json::Value item(Json::objectValue);
        item["type"] = part.first;
        item["content"] = part.second;
        body["texts"].append(item);
    }
    return JSONUtils::stringFromJSON(body);
}

// Parentheses are needed here: with braces the compiler would take the two values as a list of
// characters, not as a count and a letter.
std::string repeated(char letter, std::size_t count)
{
    return std::string(count, letter);
}

// Adds a plain parent widget to the logged-in workbench. The customer checks put their toasts on
// it and toastTexts reads them back from it. Each test gets a fresh fixture, hence a fresh parent,
// so toast counts start from none.
class MessageUtilTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(600, 400);
        m_parent->show();
    }

    std::unique_ptr<QWidget> m_parent;
};

// Runs one table of raw bodies through messageSummary. Text parts are appended whole while the
// summary is still under 100 characters, so the limit decides whether another part starts and
// never cuts one. A body that does not parse gives an empty summary; one that parses without a
// known type gives [Unknown message], even when it is an array.
TEST_F(MessageUtilTest, SummariesOfEveryKind)
{
    // The lengths sit around the limit of 100. Three parts of 60 stop at 120, since 60 lets the
    // second in and 120 keeps the third out. After 99 one more part still fits, giving 102 with
    // "xyz"; exactly 100 already ends it.
    const std::string p150 = repeated('a', 150);
    const std::string p60 = repeated('b', 60);
    const std::string p99 = repeated('c', 99);
    const std::string p100 = repeated('d', 100);
    const std::string p50k = repeated('e', 50000);
    const struct
    {
        // Printed when a row fails, because the body itself may be 100,000 characters long.
        const char* what;
        std::string body;
        std::string summary;
    } cases[] = {
        {"one long part stays whole", textBody({{1, p150}}), p150},
        {"60-character parts stop at 120", textBody({{1, p60}, {1, p60}, {1, p60}}), p60 + p60},
        {"99 then a part crosses", textBody({{1, p99}, {1, "xyz"}, {1, "never"}}), p99 + "xyz"},
        {"100 ends it", textBody({{1, p100}, {1, "never"}}), p100},
        {"50,000 characters in one part", textBody({{1, p50k}}), p50k},
        {"emoji parts as faces", textBody({{1, "Hi "}, {2, "#E-s01"}, {1, " there"}, {2, "#E-s80"}}),
         "Hi [Love] there[Emoji]"},
        {"UTF-8 text", textBody({{1, "\xe4\xbd\xa0\xe5\xa5\xbd"}}), "\xe4\xbd\xa0\xe5\xa5\xbd"},
        {"no texts", R"({"type":1})", ""},
        {"empty texts", R"({"type":1,"texts":[]})", ""},
        {"texts not an array", R"({"type":1,"texts":{"type":1,"content":"x"}})", ""},
        {"parts that are no objects", R"({"type":1,"texts":[7,"x",{"content":"ok"}]})", "ok"},
        {"photo", R"({"type":3})", "[Picture]"},
        {"voice with duration", R"({"type":4,"duration":12})", "[Voice] 12 s"},
        {"voice without duration", R"({"type":4})", "[Voice]"},
        {"voice of zero seconds", R"({"type":4,"duration":0})", "[Voice]"},
        {"document", R"({"type":5})", "[File]"},
        {"video", R"({"type":6})", "[Video]"},
        {"card", R"({"type":16,"content":"ignored"})", "[Card]"},
        {"red packet card", R"({"type":16,"nativeId":"red_packet","content":"Lucky money"})", "Lucky money"},
        {"red packet card without content", R"({"type":16,"nativeId":"red_packet"})", "[Card]"},
        {"red packet in another case", R"({"type":16,"nativeId":"RED_PACKET","content":"x"})", "[Card]"},
        {"revoked", R"({"type":256,"flag":1,"content":"ignored"})", "[Recalled a message]"},
        {"revoked with tips", R"({"type":256,"flag":1,"revokeTips":"The agent revoked a message"})",
         "The agent revoked a message"},
        {"system with content", R"({"type":256,"flag":0,"content":"Session transferred"})", "Session transferred"},
        {"system without content", R"({"type":256,"flag":0})", "[System message]"},
        {"system of another flag", R"({"type":256,"flag":2,"content":"Left"})", "Left"},
        {"type 0", R"({"type":0,"content":"x"})", "[Unknown message]"},
        {"type 2", R"({"type":2})", "[Unknown message]"},
        {"type 99", R"({"type":99})", "[Unknown message]"},
        {"no type", R"({"content":"x"})", "[Unknown message]"},
        {"an array", "[1,2]", "[Unknown message]"},
        {"empty body", "", ""},
        {"not JSON", "hello there", ""},
        {"cut JSON", R"({"type":1,"texts":[)", ""},
        {"nested without end", std::string(100000, '['), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageUtil::messageSummary(c.body), QString::fromStdString(c.summary)) << c.what;
}

// The tip the program leaves in a chat at a transfer is a row's last line in the screen's
// language: stored by what it means, and as older rows hold it, in Chinese words alone.
TEST_F(MessageUtilTest, TheTransferTipIsToldInTheScreensLanguage)
{
    const std::string stored = R"({"type":256,"flag":101,"content":"You transferred the customer to a colleague"})";
    // This older form has flag 0 like any other system message, so only its exact wording marks it
    // as the tip; the similar sentence at the end of the test must come back unchanged.
    const std::string storedBefore = R"({"type":256,"flag":0,"content":"你已将客户成功转给其他同事！"})";
    for (const std::string& body : {stored, storedBefore}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(MessageUtil::messageSummary(body), "You transferred the customer to a colleague");
        {
            // The language holds for this block only: the second body expects the English words
            // again at the top of the loop.
            testsupport::InChinese chinese;
            EXPECT_EQ(MessageUtil::messageSummary(body), QString::fromUtf8("你已将客户成功转给其他同事！"));
        }
    }
    // Another system text keeps its words.
    EXPECT_EQ(MessageUtil::messageSummary(R"({"type":256,"flag":0,"content":"你已将客户转出"})"),
              QString::fromUtf8("你已将客户转出"));
}

TEST_F(MessageUtilTest, TagsTextsAndContents)
{
    // The tag needs both a text message and atMe set: the same atMe on a type 3 body gives
    // nothing.
    EXPECT_EQ(MessageUtil::atMeTag(textBody({{1, "x"}}, 1)), "[You were mentioned]");
    EXPECT_EQ(MessageUtil::atMeTag(textBody({{1, "x"}}, 0)), "");
    EXPECT_EQ(MessageUtil::atMeTag(R"({"type":3,"atMe":1})"), "");
    EXPECT_EQ(MessageUtil::atMeTag("not json"), "");
    // Without content this falls back to its own tag, while messageSummary gives [Card] for the
    // same body. The nativeId must match in full, so a longer one that merely starts with
    // red_packet gives nothing.
    EXPECT_EQ(MessageUtil::redPacketSummary(R"({"type":16,"nativeId":"red_packet"})"), "[Red packet]");
    EXPECT_EQ(MessageUtil::redPacketSummary(R"({"type":16,"nativeId":"red_packet_x"})"), "");
    EXPECT_EQ(MessageUtil::redPacketSummary(""), "");

    Json::Value texts;
    // Four parts, the second without a type, which counts as text. They join with no separator: 7
    // + 10 + 7 + 200 characters, the unknown code #E-s73 becoming [Emoji].
    ASSERT_TRUE(JSONUtils::parseJSON(R"([{"type":2,"content":"#E-b10"},{"content":" no limit "},)"
                                     R"({"type":2,"content":"#E-s73"},{"type":1,"content":")" +
                                         repeated('f', 200) + R"("}])",
                                     texts));
    EXPECT_EQ(MessageUtil::joinTexts(texts), QString("[Pellu] no limit [Emoji]") + QString(200, 'f'));
    // All four are valid JSON, asserted first, so the empty result comes from joinTexts and not
    // from a failed parse.
    for (const char* notTexts : {"null", "{}", "[]", "\"x\""}) {
        ASSERT_TRUE(JSONUtils::parseJSON(notTexts, texts)) << notTexts;
        EXPECT_EQ(MessageUtil::joinTexts(texts), "") << notTexts;
    }

    // Here codes are found inside running text, even back to back. An incomplete code such as
    // #E-s0 stays as typed and does not turn into [Emoji].
    const struct
    {
        const char* content;
        const char* text;
    } contents[] = {{"Hello #E-s01 bye", "Hello [Love] bye"},
                    {"#E-s94#E-s94", "[Like][Like]"},
                    {"#E-s0 is no code", "#E-s0 is no code"},
                    {"", ""}};
    for (const auto& c : contents)
        EXPECT_EQ(MessageUtil::contentText(c.content), QString::fromUtf8(c.text)) << c.content;
}

// The id is compared as it stands: case, a space at either end or one extra letter makes it
// another customer.
TEST_F(MessageUtilTest, EnterpriseProcurementCustomersAreExact)
{
    const struct
    {
        const char* appId;
        bool ostra;
    } cases[] = {{"Ostra.customer", true},   {"ostra.customer", false}, {"OSTRA.CUSTOMER", false},
                 {"Ostra.customer ", false}, {" Ostra.customer", false}, {"Ostra.customers", false},
                 {"", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(MessageUtil::isOstraCustomer(c.appId), c.ostra) << c.appId;
        // Gives the same answer as isOstraCustomer, but also shows a toast on the parent when it
        // is true.
        EXPECT_EQ(MessageUtil::checkOstraCustomer(c.appId, m_parent.get()), c.ostra) << c.appId;
    }
    // Seven checks have run by now and only the first matched, so exactly one toast is expected.
    EXPECT_EQ(toastTexts(m_parent.get()),
              QStringList{"Not available for government and enterprise customers"});
}

TEST_F(MessageUtilTest, DesignerStoreChatsOnceTheStoreIsKnown)
{
    const std::shared_ptr<WaiterService> waiter = VORQCore::shareInstance()->waiterService();
    ASSERT_NE(waiter, nullptr);
    const QString designer = "store_10001_design_7";
    // The stand-in's store names no designer store of this vendor: nothing is one.
    ASSERT_EQ(waiter->designerVenderID(), "");
    // The known designer id is still empty at this point, so the empty argument equals it and must
    // be refused all the same.
    for (const QString& venderId : {designer, QString()}) {
        EXPECT_FALSE(MessageUtil::checkDesignerChat(venderId, m_parent.get()));
        EXPECT_EQ(MessageUtil::designerChatIcon(venderId), "");
    }

    Json::Value mall(Json::objectValue);
    mall["tag"] = 1;
    // This is the value the service takes as the designer store's id, as the assertion after the
    // query shows; the entry's venderId is a different one.
    mall["relMark"] = designer.toStdString();
    mall["venderId"] = "10001";
    Json::Value answer(Json::objectValue);
    answer["code"] = "0";
    answer["subCode"] = "0";
    answer["data"]["mallList"].append(mall);
    // The handler has to be in place before the query goes out. It holds its own copy of the
    // answer, as it runs later, when the request arrives.
    standIn().handleFunction("getMallAndStoreByPin", [answer](const Json::Value&, const devserver::HttpExchange&) {
        return devserver::HttpAnswer::json(answer);
    });
    // The callback is left empty because the test waits on the service's stored id, which is what
    // the checks depend on.
    waiter->queryDesignerVenderID([](int, std::string) {});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !waiter->designerVenderID().empty(); }, 20000));
    ASSERT_EQ(QString::fromStdString(waiter->designerVenderID()), designer);

    // The refused checks before the store was known must have left no toast, so the one expected
    // below comes from the matching check alone.
    EXPECT_TRUE(toastTexts(m_parent.get()).isEmpty());
    EXPECT_EQ(MessageUtil::designerChatIcon(designer), ":/svg/list/customized.svg");
    EXPECT_TRUE(MessageUtil::checkDesignerChat(designer, m_parent.get()));
    EXPECT_EQ(toastTexts(m_parent.get()), QStringList{"Not available in designer chats"});
    // With the store known, an id differing in its last digit and an empty one are still refused,
    // and neither adds a toast to the single one already there.
    for (const QString& other : {QString("store_10001_design_8"), QString()}) {
        EXPECT_FALSE(MessageUtil::checkDesignerChat(other, m_parent.get()));
        EXPECT_EQ(MessageUtil::designerChatIcon(other), "");
    }
    EXPECT_EQ(toastTexts(m_parent.get()).size(), 1);
}

} // namespace messageutiltest
