// The waiter JSON parsers against fixtures of the servers' answers.
#include "WaiterTestSupport.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterRecords.h"
#include "vorq_waiter/inner/WaiterSerializer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

using waiter::WaiterSerializer;
using waitertest::fixture;

namespace {

// A decimal comma, as a German locale writes numbers.
struct CommaDecimal : std::numpunct<char>
{
    // Reaches only C++ streams and facets that use a locale built with it; printf and its
    // relatives follow LC_NUMERIC, so GermanNumbers switches both.
    char do_decimal_point() const override { return ','; }
};

// The process writes numbers the German way while it lives.
class GermanNumbers
{
public:
    // std::locale::global installs the new locale and returns the one before it, which is kept for
    // the destructor. The combined locale owns the CommaDecimal and deletes it with its last copy,
    // so the plain new needs no delete here.
    GermanNumbers()
        : m_previous(std::locale::global(std::locale(std::locale::classic(), new CommaDecimal)))
    {
        // With a null name setlocale only asks. The text it returns belongs to the C library and
        // may be overwritten by the next setlocale, so it is copied into m_cNumeric before the
        // switch below.
        const char* c = std::setlocale(LC_NUMERIC, nullptr);
        m_cNumeric = c ? c : "C";
        // Where this locale is not installed the call returns null and leaves LC_NUMERIC as it
        // was; the C++ half of the switch holds all the same.
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    ~GermanNumbers()
    {
        // The C++ locale goes back first: installing a locale that has a name also sets the whole
        // C locale, which would overwrite LC_NUMERIC if that had been restored before it.
        std::locale::global(m_previous);
        std::setlocale(LC_NUMERIC, m_cNumeric.c_str());
    }

private:
    std::locale m_previous;
    std::string m_cNumeric;
};

} // namespace

// Each fixture row brings the record, whether it must be accepted and the mall type expected. The
// mall type is compared for refused records too, so a refusal has a defined result as well.
TEST(WaiterSerializerTest, AgentRecordDerivesTheMallTypeFromTheRealType)
{
    for (const Json::Value& c : fixture("agents.json")) {
        SCOPED_TRACE(c["name"].asString());
        // Made anew for each row, so that a field the parser leaves alone can't pass with the
        // value of the row before.
        waiter::WaiterInfo info;
        EXPECT_EQ(WaiterSerializer::waiterInfo(c["json"], info), c["valid"].asBool());
        EXPECT_EQ(info.mallType, c["mallType"].asInt());
    }

    waiter::WaiterInfo info;
    ASSERT_TRUE(WaiterSerializer::waiterInfo(fixture("agents.json")[0]["json"], info));
    EXPECT_EQ(info.status, -1);
    // A round trip: the record is written as text, parsed as JSON and read into a fresh object. A
    // field lost by either the writer or the reader shows up in the checks below.
    waiter::WaiterInfo back;
    Json::Value stored;
    ASSERT_TRUE(JSONUtils::parseJSON(WaiterSerializer::waiterInfoString(info), stored));
    ASSERT_TRUE(WaiterSerializer::waiterInfo(stored, back));
    EXPECT_EQ(back.mallId, 9001);
    EXPECT_EQ(back.mallName, "一号店");
    EXPECT_EQ(back.waiterAuth, 3);
    EXPECT_EQ(back.venderId, "v1");
    EXPECT_EQ(back.mallType, 33);
    // A record without data is written as an empty text, not as an empty JSON object.
    EXPECT_EQ(WaiterSerializer::waiterInfoString(waiter::WaiterInfo()), "");
}

TEST(WaiterSerializerTest, OrderStatesMapToTheLocalOnes)
{
    // Pairs of the server's state and the local one: 0 becomes 2, 1 becomes 3 and 4 becomes 1. The
    // numbers 2 and -1 stand for input outside that mapping and give 0.
    const int cases[][2] = {{0, 2}, {1, 3}, {4, 1}, {2, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(WaiterSerializer::customerOrderStatus(c[0]), c[1]) << c[0];

    waiter::OrderStatusLists lists;
    // The entry put in beforehand shows that the parser appends: the list ends as kept, c1, c2. A
    // caller that reuses the lists has to clear them itself.
    lists.notYetOrderStatusList.push_back("kept");
    ASSERT_TRUE(WaiterSerializer::orderStatusCount(fixture("records.json")["order status"], lists));
    EXPECT_EQ(lists.todayConsulation, 5);
    EXPECT_EQ(lists.notYetOrder, 2);
    EXPECT_EQ(lists.facilitateOrder, 0u) << "a negative count reads as 0";
    EXPECT_EQ(lists.notYetOrderStatusList, (std::vector<std::string>{"kept", "c1", "c2"}));
    EXPECT_EQ(lists.waitPaymentStatusList, (std::vector<std::string>{"c3"}));
    EXPECT_FALSE(WaiterSerializer::orderStatusCount(Json::Value(Json::arrayValue), lists));
}

TEST(WaiterSerializerTest, ReceptionNumbersReadTheSameUnderEveryLocale)
{
    // Loaded before the loop, so that the file is read under the process's own locale and the
    // passes differ only in how the numbers are written.
    const Json::Value body = fixture("records.json")["reception"];
    for (bool german : {false, true}) {
        SCOPED_TRACE(german ? "German numbers" : "classic numbers");
        // The pointer ends with each pass, so the locale is restored before the next one and
        // before the checks after the loop. A formatter that followed the locale would give 95,3%
        // in the German pass.
        std::unique_ptr<GermanNumbers> locale(german ? new GermanNumbers : nullptr);
        EXPECT_EQ(WaiterSerializer::receptionRateItem("response30Rate", "x", body).value, "95.3%");
        EXPECT_EQ(WaiterSerializer::receptionRateItem("full", "x", body).value, "100%");
        EXPECT_EQ(WaiterSerializer::receptionRateItem("missing", "x", body).value, "0%");
        EXPECT_EQ(WaiterSerializer::receptionAmountItem("orderOutAmount", "x", body).value, "12.50");
        // The same field, consultNum, is read as an amount here and as a count below: 12 turns
        // into 12.00 and 12.
        EXPECT_EQ(WaiterSerializer::receptionAmountItem("consultNum", "x", body).value, "12.00");
        EXPECT_EQ(WaiterSerializer::receptionCountItem("consultNum", "consultNumTip", body).value, "12");
        EXPECT_EQ(WaiterSerializer::receptionCountItem("text", "x", body).value, "0") << "digits in a string";
    }
    const waiter::WaiterDataItem item = WaiterSerializer::receptionCountItem("consultNum", "consultNumTip", body);
    EXPECT_EQ(item.key, "consultNum");
    EXPECT_EQ(item.tip, "咨询");

    // The seeded entry shows that the map is replaced rather than merged: old is gone afterwards
    // and the 13 standard items are there, with zero values, as no body was given.
    std::map<std::string, waiter::WaiterDataItem> items{{"old", {}}};
    EXPECT_TRUE(WaiterSerializer::receptionData(items));
    // The size is checked before the look-ups below, because operator[] on a map adds a key it
    // doesn't find.
    EXPECT_EQ(items.size(), 13u);
    EXPECT_EQ(items.count("old"), 0u);
    EXPECT_EQ(items["orderOutAmount"].value, "0.00");
    EXPECT_EQ(items["responseRate"].value, "0%");
}

TEST(WaiterSerializerTest, TransferGroupsNumberEveryRowInReplyOrder)
{
    const Json::Value replies = fixture("transfer_groups.json");
    std::string message;
    std::vector<waiter::TransferGroup> rows;
    EXPECT_EQ(WaiterSerializer::transferGroups(replies["two shops"], message, rows), 1);
    EXPECT_EQ(message, "ok");
    ASSERT_EQ(rows.size(), 4u);
    // A shop gives a row of type 1 with group 0, and its groups follow as rows of type 2. The
    // order number runs on across shops: v1 takes 1, its groups 11 and 12 take 2 and 3, and v2
    // takes 4 instead of starting again at 1.
    const struct
    {
        int type;
        const char* vender;
        u64 group;
        int order;
    } expected[] = {{1, "v1", 0, 1}, {2, "v1", 11, 2}, {2, "v1", 12, 3}, {1, "v2", 0, 4}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].type, expected[i].type);
        EXPECT_EQ(rows[i].venderID, expected[i].vender);
        EXPECT_EQ(rows[i].groupID, expected[i].group);
        EXPECT_EQ(rows[i].orderID, expected[i].order);
        EXPECT_FALSE(rows[i].name_qp.empty());
    }
    EXPECT_EQ(rows[1].status, 1);

    rows.clear();
    // A reply without a shop list still yields its code, 7, and no rows; a reply that is an array
    // instead of an object yields -1.
    EXPECT_EQ(WaiterSerializer::transferGroups(replies["no mall"], message, rows), 7);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(WaiterSerializer::transferGroups(replies["array"], message, rows), -1);
}

TEST(WaiterSerializerTest, IdListsSkipEveryBadPart)
{
    const struct
    {
        const char* text;
        // A part counts only if it is plain digits that fit 64 bits. In the third case the sign,
        // the leading space and the fraction each cost their part, leaving 6. In the last one the
        // second number is 2 to the power of 64, one too large, and is dropped instead of wrapping
        // to 0.
        std::vector<u64> ids;
    } cases[] = {
        {"12,,a1,7", {12, 7}},
        {"", {}},
        {"-3, 4,5.0,6", {6}},
        {"18446744073709551615,18446744073709551616,1", {18446744073709551615ull, 1}},
    };
    for (const auto& c : cases) {
        std::vector<u64> ids;
        WaiterSerializer::idList(c.text, ids);
        EXPECT_EQ(ids, c.ids) << c.text;
    }
    const std::vector<u64> list{12, 7, 7};
    // The index counts from 1 and is that of the first match: 7 stands at positions 2 and 3, so
    // the result is 2. An id not in the list is its own index, which is why 99 gives 99.
    EXPECT_EQ(WaiterSerializer::orderIndex(7, list), 2u);
    EXPECT_EQ(WaiterSerializer::orderIndex(99, list), 99u);

    std::vector<waiter::QRGroup> groups(3);
    groups[0].groupID = 5;
    groups[1].groupID = 3;
    groups[2].groupID = 9;
    // The ids are joined in the order of the vector, not sorted.
    EXPECT_EQ(WaiterSerializer::groupIdsString(groups), "5,3,9");
    EXPECT_EQ(WaiterSerializer::phraseIdsString({}), "");
}

TEST(WaiterSerializerTest, QuickReplyListsOrderAndCutThePictureMarker)
{
    const Json::Value lists = fixture("quick_replies.json");

    // Both vectors are filled by one call. The test clears them before reading the next kind of
    // list, so that the sizes checked there count that list alone.
    std::vector<waiter::QRGroup> groups;
    std::vector<waiter::QRPhrase> phrases;
    ASSERT_TRUE(WaiterSerializer::personalQRList(lists["personal"], groups, phrases));
    // The group's id as "groupId", as "groupid", and under both names ("groupId" holds).
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].groupID, 10u);
    EXPECT_EQ(groups[0].orderID, 2u) << "second id of the group order";
    EXPECT_EQ(groups[1].groupID, 20u);
    EXPECT_EQ(groups[1].orderID, 20u) << "absent from the order: its own id";
    EXPECT_EQ(groups[2].groupID, 30u);
    EXPECT_EQ(groups[2].orderID, 1u);
    ASSERT_EQ(phrases.size(), 3u);
    EXPECT_EQ(phrases[0].content, "您好【图片】看") << "cut at the last marker";
    EXPECT_EQ(phrases[0].orderID, 2u);
    EXPECT_EQ(phrases[0].groupOrder, 2u);
    EXPECT_EQ(phrases[0].quickCode, "hi");
    EXPECT_EQ(phrases[1].content, "没有图【图片】") << "kept whole without an image";
    EXPECT_EQ(phrases[2].orderID, 103u);
    EXPECT_FALSE(WaiterSerializer::personalQRList(lists["personal without groups"], groups, phrases));

    groups.clear();
    phrases.clear();
    // Team lists take the order from the element's position, counted from 0, whereas the personal
    // lists above use a separate list of ids counted from 1.
    ASSERT_TRUE(WaiterSerializer::teamQRList(lists["team"], groups, phrases));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].orderID, 0u);
    EXPECT_EQ(groups[1].orderID, 2u) << "the skipped element keeps its index";
    ASSERT_EQ(phrases.size(), 2u);
    EXPECT_EQ(phrases[0].groupID, 77u) << "a group without id lends none";
    EXPECT_EQ(phrases[0].content, "团队");
    EXPECT_EQ(phrases[1].orderID, 1u);

    groups.clear();
    phrases.clear();
    ASSERT_TRUE(WaiterSerializer::quickCardList(lists["cards"], groups, phrases));
    ASSERT_EQ(groups.size(), 2u) << "a group without cards is kept";
    ASSERT_EQ(phrases.size(), 1u);
    EXPECT_EQ(phrases[0].content, "看图【图片】") << "quick cards are never cut";
    EXPECT_EQ(phrases[0].name, "尺码");
    EXPECT_EQ(phrases[0].groupOrder, 4u);
    // A personal list is refused when read as quick cards, so the kinds of list can't be mixed up
    // unnoticed.
    EXPECT_FALSE(WaiterSerializer::quickCardList(lists["personal"], groups, phrases));
}

TEST(WaiterSerializerTest, RecordsOfTasksProductsNoticesAndCustomers)
{
    const Json::Value records = fixture("records.json");

    waiter::TodoTaskModel task;
    EXPECT_EQ(task.overdueStatus, -1);
    EXPECT_FALSE(WaiterSerializer::todoTask(records["todo without customer"], task));
    EXPECT_EQ(task.todoID, 0u);
    ASSERT_TRUE(WaiterSerializer::todoTask(records["todo"], task));
    EXPECT_EQ(task.overdueStatus, 0) << "read once: the default goes";
    EXPECT_EQ(task.cPin, "c1");
    EXPECT_EQ(task.venderId, "v1");
    EXPECT_EQ(task.todoType, "退款");
    EXPECT_EQ(task.deadlineTime, 1700000000000u);

    waiter::ProductModel product;
    EXPECT_EQ(WaiterSerializer::product(records["product"], product), 1);
    EXPECT_EQ(product.price3, "") << "a business-unit product carries no price";
    EXPECT_EQ(product.buId, "b1");
    // The tags are kept as JSON text, not split into a list.
    EXPECT_EQ(product.tags, "[\"b\",\"c\"]");
    EXPECT_EQ(WaiterSerializer::product(Json::Value(), product), -1);

    std::vector<waiter::NewFeaturesModel> features;
    ASSERT_TRUE(WaiterSerializer::newFeatures(records["features"], features));
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].expireTimestamp, 20u);

    waiter::CustomerModel customer;
    ASSERT_TRUE(WaiterSerializer::customerStarredFlag(records["starred"], customer));
    EXPECT_EQ(customer.appID, "App.X");
    // The key is lower case while appID keeps the spelling of the record, App.X, so the two must
    // not be compared directly.
    EXPECT_EQ(customer.appPin, "alice:app.x");
    EXPECT_EQ(customer.starredFlag, 3);
    EXPECT_FALSE(WaiterSerializer::customerStarredFlag(records["starred numeric pin"], customer));

    waiter::BadgeConfig badge;
    ASSERT_TRUE(WaiterSerializer::badgeConfig(records["badge"], badge));
    waiter::BadgeConfig back;
    // Written to text and read back, the configuration must compare equal; the changed desc below
    // then shows that the comparison looks at that field too.
    ASSERT_TRUE(WaiterSerializer::parseBadgeConfig(WaiterSerializer::badgeConfigString(badge), back));
    EXPECT_EQ(back, badge);
    back.desc = "other";
    EXPECT_NE(back, badge);
    waiter::BadgeConfig animationOnly;
    // A title alone is not enough to be worth storing: the text comes out empty.
    animationOnly.title = "t";
    EXPECT_EQ(WaiterSerializer::badgeConfigString(animationOnly), "");
    EXPECT_FALSE(WaiterSerializer::parseBadgeConfig("[1]", back));

    std::vector<waiter::FeedbackReason> reasons;
    // The first entry has a code but no msg and is dropped, so one reason is left, the one with
    // code 2.
    EXPECT_TRUE(WaiterSerializer::parseFeedbackReasons("[{\"code\":1},{\"code\":2,\"msg\":\"慢\"}]", reasons));
    ASSERT_EQ(reasons.size(), 1u);
    reasons[0].specificReason = "太慢";
    // A reason with default values is written too, with its code as the only member.
    reasons.push_back(waiter::FeedbackReason());
    Json::Value array(Json::arrayValue);
    WaiterSerializer::feedbackReasonsJson(reasons, array);
    ASSERT_EQ(array.size(), 2u);
    EXPECT_EQ(array[0]["msg"].asString(), "慢");
    EXPECT_EQ(array[0]["specificReason"].asString(), "太慢");
    EXPECT_EQ(array[1].getMemberNames(), (std::vector<std::string>{"code"})) << "empty texts are left out";

    waiter::VenderModel vender;
    // An object without a vendor id is refused; with the id alone it is accepted, and the id then
    // serves as the name.
    ASSERT_TRUE(WaiterSerializer::venderInfo(Json::Value(Json::objectValue), vender) == false);
    Json::Value onlyId;
    onlyId["venderId"] = "v5";
    ASSERT_TRUE(WaiterSerializer::venderInfo(onlyId, vender));
    EXPECT_EQ(vender.venderName, "v5");
}
