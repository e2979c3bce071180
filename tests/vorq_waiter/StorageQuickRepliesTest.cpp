// The quick-reply and to-do rows of waiter.db on a real file: groups and phrases in
// their order, moves, deletes and searches; the customers' tasks by their key, the
// type tree and the new-feature notices' states.
#include "FileStorage.h"

#include "vorq_waiter/WaiterModels.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace waiter;
using waitertest::FileStorage;

namespace {

// Opens a new database for each test, as GoogleTest builds the fixture anew every time, so ids can
// be reused freely between tests. The folder is declared before the storage and outlives it.
class QuickReplyRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(storage.openIn(dir.path().toStdString()));
    }
    void TearDown() override { storage.closeDatabase(); }

    QTemporaryDir dir;
    FileStorage storage;
};

// The id and the order are separate numbers next to each other: replyGroup(1, 7, 2) is group 7 in
// second place.
QRGroup replyGroup(int qrType, u64 id, u64 order, const std::string& name = "g")
{
    QRGroup g;
    g.qrType = qrType;
    g.groupID = id;
    g.orderID = order;
    g.groupName = name;
    return g;
}

// A phrase carries its group's order beside its own, so the two must be passed in agreement with
// the group. The name is built from the content with a prefix that lets the search test show that
// names are not searched.
QRPhrase replyPhrase(int qrType, u64 groupID, u64 groupOrder, u64 id, u64 order, const std::string& content,
                const std::string& code = "")
{
    QRPhrase p;
    p.qrType = qrType;
    p.groupID = groupID;
    p.groupOrder = groupOrder;
    p.phraseID = id;
    p.orderID = order;
    p.content = content;
    p.quickCode = code;
    p.name = "name-" + content;
    return p;
}

// "<groupID>/<phraseID>" of each, in order.
std::string places(const std::vector<QRPhrase>& phrases)
{
    std::string out;
    for (const QRPhrase& p : phrases)
        out += (out.empty() ? "" : " ") + std::to_string(p.groupID) + "/" + std::to_string(p.phraseID);
    return out;
}

// createdStatus is part of a task's key: the same customer and vender can have one task with 0 and
// another with 1.
TodoTaskModel task(const std::string& pin, const std::string& venderId, int createdStatus, u64 todoID = 0)
{
    TodoTaskModel t;
    t.cPin = pin;
    t.cApp = "im.customer";
    t.venderId = venderId;
    t.createdStatus = createdStatus;
    t.todoID = todoID;
    t.todoItemStatus = "PENDING_PROCESS";
    return t;
}

} // namespace

TEST_F(QuickReplyRowsTest, GroupsAndPhrasesKeepTheirOrderAndKindZeroIsRefused)
{
    // Inserted with the later place first, so that reading "early" first shows sorting by order
    // and not by insertion.
    ASSERT_TRUE(storage.insertQRGroup(replyGroup(1, 7, 2, "late")));
    ASSERT_TRUE(storage.insertQRGroup(replyGroup(1, 5, 1, "early")));
    // 2^32 + 9 does not fit in 32 bits; lastGroupOrder answers the 9 that is left of it.
    ASSERT_TRUE(storage.insertQRGroup(replyGroup(2, 5, (u64(1) << 32) + 9, "team")));
    EXPECT_FALSE(storage.insertQRGroup(replyGroup(0, 1, 1)));
    std::vector<QRGroup> groups;
    ASSERT_TRUE(storage.groups(1, groups));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].groupName, "early");
    EXPECT_EQ(storage.groupCount(1), 2);
    EXPECT_EQ(storage.lastGroupOrder(1), 2);
    EXPECT_EQ(storage.lastGroupOrder(2), 9) << "the low 32 bits";
    // A kind without groups answers 0, the same as a last group at place 0 would.
    EXPECT_EQ(storage.lastGroupOrder(3), 0);
    ASSERT_TRUE(storage.groupWithName(1, "late"));
    EXPECT_EQ(storage.groupWithName(1, "late")->groupID, 7u);
    EXPECT_FALSE(storage.groupWithName(1, ""));
    EXPECT_FALSE(storage.groupWithID(0, 7));
    EXPECT_FALSE(storage.groups(0, groups));
    EXPECT_EQ(storage.groupCount(0), 0);

    // Orders 3, 1, 2 belong to ids 30, 10, 20, so the sorted answer is 10, 20, 30.
    ASSERT_TRUE(storage.insertQRPhrases({replyPhrase(1, 7, 2, 30, 3, "c"), replyPhrase(1, 7, 2, 10, 1, "a", "x"),
                                         replyPhrase(1, 7, 2, 20, 2, "b")}));
    EXPECT_FALSE(storage.insertQRPhrases({}));
    EXPECT_FALSE(storage.insertQRPhrase(replyPhrase(0, 7, 2, 40, 4, "d")));
    std::vector<QRPhrase> phrases;
    ASSERT_TRUE(storage.phrases(1, 7, phrases));
    EXPECT_EQ(places(phrases), "7/10 7/20 7/30");
    EXPECT_EQ(storage.phraseCount(1, 7), 3);
    EXPECT_EQ(storage.lastPhraseOrder(1, 7), 3);
    EXPECT_EQ(storage.lastPhraseOrder(1, 5), 0);
    EXPECT_TRUE(storage.phraseWithContentAndCode(1, 7, "a", "x"));
    // The code has to match as well: the phrase "a" has the code "x", and an empty code does not
    // stand for whichever code is there.
    EXPECT_FALSE(storage.phraseWithContentAndCode(1, 7, "a", ""));
    EXPECT_FALSE(storage.phraseWithContent(1, 7, ""));

    // An empty content is refused even when the rest changed.
    QRPhrase edited = replyPhrase(1, 7, 2, 20, 2, "", "new");
    // The refusal covers the whole row; the new code is written by the next call, once there is a
    // content.
    EXPECT_FALSE(storage.updateQRPhrase(edited));
    edited.content = "b2";
    edited.url = "https://img/b2.png";
    ASSERT_TRUE(storage.updateQRPhrase(edited));
    EXPECT_EQ(storage.phraseWithID(1, 7, 20)->url, "https://img/b2.png");
    EXPECT_EQ(storage.phraseWithID(1, 7, 20)->quickCode, "new");

    // Renumbering the groups and their phrases' group order.
    ASSERT_TRUE(storage.updateQRGroupOrder({replyGroup(1, 7, 1), replyGroup(1, 5, 2)}));
    // The assignment empties the list and passes it on, so the answer does not depend on what it
    // held before.
    ASSERT_TRUE(storage.groups(1, groups = {}));
    EXPECT_EQ(groups[0].groupID, 7u);
    // The phrase was inserted with group order 2. Nothing but the groups' renumbering ran in
    // between, so that call updates the phrases' copy too.
    EXPECT_EQ(storage.phraseWithID(1, 7, 30)->groupOrder, 1u);
    // Phrase 30 goes to place 1 and phrase 10 to place 3; phrase 20 is not in the list and keeps
    // 2, which gives 30, 20, 10.
    ASSERT_TRUE(storage.updateQRPhrasesOrder({replyPhrase(1, 7, 1, 30, 1, "c"), replyPhrase(1, 7, 1, 10, 3, "a")}));
    ASSERT_TRUE(storage.phrases(1, 7, phrases = {}));
    EXPECT_EQ(places(phrases), "7/30 7/20 7/10");

    // A move takes the new place, group and id; the kind stays.
    QRPhrase moved = replyPhrase(1, 5, 2, 99, 1, "ignored");
    // The first three arguments find the phrase where it is, the last says where it goes. The
    // content given there is not used: the phrase keeps "b2" from the edit above.
    ASSERT_TRUE(storage.movePhrase(1, 7, 20, moved));
    EXPECT_FALSE(storage.phraseWithID(1, 7, 20));
    ASSERT_TRUE(storage.phraseWithID(1, 5, 99));
    EXPECT_EQ(storage.phraseWithID(1, 5, 99)->content, "b2");
}

TEST_F(QuickReplyRowsTest, DeletingAGroupTakesItsPhrasesAndAKindGoesWhole)
{
    ASSERT_TRUE(storage.saveQuickReply(1, {replyGroup(1, 1, 1), replyGroup(1, 2, 2)},
                                       {replyPhrase(1, 1, 1, 10, 1, "one"), replyPhrase(1, 2, 2, 20, 1, "two")}));
    // Kind 2 reuses group id 1 and phrase id 10, so a delete that forgot the kind would take these
    // rows as well.
    ASSERT_TRUE(storage.saveQuickReply(2, {replyGroup(2, 1, 0)}, {replyPhrase(2, 1, 0, 10, 0, "team one")}));
    EXPECT_FALSE(storage.deleteQRGroup(0, 1));
    ASSERT_TRUE(storage.deleteQRGroup(1, 1));
    EXPECT_FALSE(storage.groupWithID(1, 1));
    EXPECT_EQ(storage.phraseCount(1, 1), 0) << "no phrase is left for the searches to find";
    std::vector<QRPhrase> found;
    // A search that finds nothing still succeeds; false is for a request it refuses, such as an
    // empty keyword.
    ASSERT_TRUE(storage.searchGroupPhrases(1, "one", found));
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(storage.phraseCount(2, 1), 1) << "the other kind's group of that id stays";

    ASSERT_TRUE(storage.deleteQRPhrase(1, 2, 20));
    EXPECT_EQ(storage.phraseCount(1, 2), 0);
    ASSERT_TRUE(storage.deleteAllQR(2));
    EXPECT_EQ(storage.groupCount(2), 0);
    EXPECT_EQ(storage.phraseCount(2, 1), 0);
    // Group 2 of kind 1 remains, after its phrase was deleted and after all of kind 2 went.
    EXPECT_EQ(storage.groupCount(1), 1);
    EXPECT_FALSE(storage.deleteAllQR(0));
}

TEST_F(QuickReplyRowsTest, SearchesTakeTheKeywordLiterallyInGroupThenPhraseOrder)
{
    std::vector<QRGroup> groups;
    std::vector<QRPhrase> phrases;
    // Orders run against the ids: group 3 has order 1 and group 1 has order 3, and phrase 50 has
    // order 1 in its group while phrase 1 has order 50. Sorting by id would therefore give another
    // result.
    for (u64 g = 1; g <= 3; ++g) {
        groups.push_back(replyGroup(1, g, 4 - g));
        for (u64 p = 1; p <= 50; ++p)
            phrases.push_back(replyPhrase(1, g, 4 - g, g * 100 + p, 51 - p, "text " + std::to_string(p)));
    }
    // Order 0 puts phrase 399 before the fifty others of group 3, and order 60 puts 398 after
    // them. "AB1" is there because "A_1" would match it if the underscore were a wildcard.
    phrases.push_back(replyPhrase(1, 3, 1, 399, 0, "50% off", "A_1"));
    phrases.push_back(replyPhrase(1, 3, 1, 398, 60, "plain", "AB1"));
    ASSERT_TRUE(storage.saveQuickReply(1, groups, phrases));
    ASSERT_TRUE(storage.saveQuickReply(2, {replyGroup(2, 1, 0)}, {replyPhrase(2, 1, 0, 1, 0, "text 5")}));

    std::vector<QRPhrase> found;
    // An empty keyword lists the kind's phrases here, up to 100, while searchGroupPhrases refuses
    // it below.
    ASSERT_TRUE(storage.searchPhrases(1, "", found));
    ASSERT_EQ(found.size(), 100u);
    // Group 3 has 52 phrases: 399 at index 0, 350 down to 301 at 1 to 50, and 398 at 51. Group 2
    // starts with 250 at index 52, so index 99 is 250 - 47 = 203.
    EXPECT_EQ(places({found[0], found[1], found[51], found[52], found[99]}), "3/399 3/350 3/398 2/250 2/203");

    // A keyword's "%" and "_" are characters to find, not wildcards.
    struct Case
    {
        const char* keyword;
        const char* places;
    };
    // "A_" is found in the quick code and "0%" in the content, and "a_1" finds "A_1" regardless of
    // case. "xt 50" matches inside the text, once in each group; "name" stands in every phrase's
    // name and finds nothing.
    for (const Case& c : {Case{"0%", "3/399"}, Case{"A_", "3/399"}, Case{"a_1", "3/399"}, Case{"_", "3/399"},
                          Case{"%", "3/399"}, Case{"xt 50", "3/350 2/250 1/150"}, Case{"name", ""}}) {
        SCOPED_TRACE(c.keyword);
        ASSERT_TRUE(storage.searchGroupPhrases(1, c.keyword, found = {}));
        EXPECT_EQ(places(found), c.places);
        ASSERT_TRUE(storage.searchPhrases(1, c.keyword, found = {}));
        EXPECT_EQ(places(found), c.places);
    }
    EXPECT_FALSE(storage.searchGroupPhrases(1, "", found));
    // Kind 1 has a "text 5" in each of its groups too, so the single result shows that the search
    // stays within its kind.
    ASSERT_TRUE(storage.searchPhrases(2, "text 5", found = {}));
    EXPECT_EQ(places(found), "1/1");
    // 150 phrases of kind 1 contain the keyword, so the limit is what gives 100.
    ASSERT_TRUE(storage.searchPhrases(1, "text ", found = {}));
    EXPECT_EQ(found.size(), 100u) << "at most 100";
}

TEST_F(QuickReplyRowsTest, TheGroupSearchKeepsTheFirst500Matches)
{
    std::vector<QRGroup> groups;
    std::vector<QRPhrase> phrases;
    // 3 groups of 250 make 750 matches. The first 500 are groups 1 and 2 complete, so index 249 is
    // the last of group 1, index 250 the first of group 2 and index 499 its last.
    for (u64 g = 1; g <= 3; ++g) {
        groups.push_back(replyGroup(1, g, g));
        for (u64 p = 1; p <= 250; ++p)
            phrases.push_back(replyPhrase(1, g, g, g * 1000 + p, p, "text " + std::to_string(p)));
    }
    ASSERT_TRUE(storage.saveQuickReply(1, groups, phrases));
    std::vector<QRPhrase> found;
    ASSERT_TRUE(storage.searchGroupPhrases(1, "text", found));
    ASSERT_EQ(found.size(), 500u);
    EXPECT_EQ(places({found[0], found[249], found[250], found[499]}), "1/1001 1/1250 2/2001 2/2250");
}

TEST_F(QuickReplyRowsTest, TasksAreKeptOnePerCustomerVenderAndKind)
{
    // Two tasks for the same customer and vender that differ in createdStatus: both are kept, and
    // the later updates must reach one without touching the other.
    ASSERT_TRUE(storage.insertTodoTask(task("buyer1", "10001", 0, 5)));
    ASSERT_TRUE(storage.insertTodoTask(task("buyer1", "10001", 1)));
    ASSERT_TRUE(storage.insertTodoTask(task("buyer2", "", 0, 6)));
    EXPECT_FALSE(storage.insertTodoTask(task("", "10001", 0)));
    // Three tasks are pending, but buyer1's with createdStatus 1 is not counted.
    EXPECT_EQ(storage.todoTaskCount("PENDING_PROCESS"), 2) << "server tasks only";
    EXPECT_EQ(storage.todoTaskCount(""), 0);
    ASSERT_TRUE(storage.todoTask("", "im.customer", "buyer2", 0)) << "an empty vender matches its own";
    // An empty vender will do to read a task but not to delete one, so buyer2's stays until the
    // cleanup by time at the end.
    EXPECT_FALSE(storage.deleteTodoTask("", "im.customer", "buyer2", 0));
    EXPECT_FALSE(storage.todoTask("10001", "im.customer", "", 0));

    TodoTaskModel rewritten = task("buyer1", "10001", 1, 9);
    rewritten.remark = "suggested";
    rewritten.countdown = 30;
    ASSERT_TRUE(storage.updateTodoCreatedStatus(rewritten));
    EXPECT_EQ(storage.todoTask("10001", "im.customer", "buyer1", 1)->remark, "suggested");
    EXPECT_EQ(storage.todoTask("10001", "im.customer", "buyer1", 0)->remark, "") << "the other kind stays";
    rewritten.countdown = 12;
    rewritten.remark = "not written";
    // Writes the countdown alone: the remark set on the same object does not reach the row.
    ASSERT_TRUE(storage.updateTodoCountdown(rewritten));
    EXPECT_EQ(storage.todoTask("10001", "im.customer", "buyer1", 1)->countdown, 12);
    EXPECT_EQ(storage.todoTask("10001", "im.customer", "buyer1", 1)->remark, "suggested");

    TodoTaskModel state = task("buyer1", "10001", 0, 5);
    state.todoItemStatus = "PROCESSED";
    state.overdueStatus = 2;
    state.refreshTime = 500;
    ASSERT_TRUE(storage.updateTodoTasks({state}));
    EXPECT_EQ(storage.todoTask("10001", "im.customer", "buyer1", 0)->overdueStatus, 2);
    // buyer1's task is now PROCESSED, which leaves buyer2's as the one counted.
    EXPECT_EQ(storage.todoTaskCount("PENDING_PROCESS"), 1);
    // Moves the task from 500 to the exact limit used below; a task refreshed at the limit is
    // kept, while at 500 it would be deleted.
    state.refreshTime = 900;
    ASSERT_TRUE(storage.updateTodoRefreshTime(state));

    // Refreshed before the time: the suggested task at 0 and the other at 0 go.
    EXPECT_FALSE(storage.deleteTodoTasks(0));
    ASSERT_TRUE(storage.deleteTodoTasks(900));
    EXPECT_TRUE(storage.todoTask("10001", "im.customer", "buyer1", 0));
    EXPECT_FALSE(storage.todoTask("10001", "im.customer", "buyer1", 1));
    EXPECT_FALSE(storage.todoTask("", "im.customer", "buyer2", 0));
}

TEST_F(QuickReplyRowsTest, TypeTreesAndNoticeStates)
{
    // The first two types do not set a parent and are found under parent 0. The child shares
    // typeIdx 1 with "first", so the parent is what tells them apart.
    std::vector<TodoTypeModel> types(3);
    types[0].typeIdx = 2;
    types[0].name = "second";
    types[1].typeIdx = 1;
    types[1].name = "first";
    types[2].parentIdx = 1;
    types[2].typeIdx = 1;
    types[2].name = "child";
    ASSERT_TRUE(storage.insertTodoTypes(types));
    std::vector<TodoTypeModel> top;
    ASSERT_TRUE(storage.todoTypes(0, top));
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].name, "first");
    ASSERT_TRUE(storage.deleteAllTodoTypes());
    // The child under parent 1 is gone as well, and an empty answer counts as success.
    ASSERT_TRUE(storage.todoTypes(1, top = {}));
    EXPECT_TRUE(top.empty());

    std::vector<NewFeaturesModel> notices(3);
    // The three notices get ids 1 to 3 and states 0, 1 and 2, which the count and the raising of
    // states below depend on.
    for (int i = 0; i < 3; ++i) {
        notices[i].nfID = u64(i + 1);
        notices[i].timestamp = u64(10 + i);
        notices[i].expireTimestamp = 1000;
        notices[i].state = i;
    }
    notices[0].expireTimestamp = 500;
    // The second list takes notices that are new; the first is for rows already stored, as in the
    // last call of this test.
    ASSERT_TRUE(storage.saveNewFeatures({}, notices));
    std::vector<NewFeaturesModel> valid;
    // Time 0 is refused, while the count answers 0 for it.
    EXPECT_FALSE(storage.validNewFeatures(0, valid));
    EXPECT_EQ(storage.newFeaturesCount(0), 0);
    EXPECT_EQ(storage.newFeaturesCount(500), 1) << "expiring at the time is expired";
    // At 499 none of the three has expired, yet two are counted, so more than the expiry decides.
    // validNewFeatures is narrower still and returns notice 1 alone.
    EXPECT_EQ(storage.newFeaturesCount(499), 2);
    ASSERT_TRUE(storage.validNewFeatures(499, valid));
    ASSERT_EQ(valid.size(), 1u);
    EXPECT_EQ(valid[0].nfID, 1u);

    ASSERT_TRUE(storage.updateNewFeaturesState(1));
    // Notice 1 rises from 0 to 1, while notice 3 is already at 2 and stays there.
    EXPECT_EQ(storage.newFeature(1)->state, 1);
    EXPECT_EQ(storage.newFeature(3)->state, 2) << "never lowered";
    NewFeaturesModel downloaded = notices[1];
    downloaded.dlState = 2;
    downloaded.title = "not written";
    ASSERT_TRUE(storage.updateNewFeatureDlState(downloaded));
    EXPECT_EQ(storage.newFeature(2)->dlState, 2);
    EXPECT_FALSE(storage.newFeature(0));

    // Every notice marked removed, then the kept one back: the others go.
    ASSERT_TRUE(storage.removeAllNewFeatures());
    // Marked rows are still readable, which is why the notice can be fetched and dereferenced
    // here.
    NewFeaturesModel kept = *storage.newFeature(2);
    kept.removed = 0;
    // Saving writes notice 2 back without its mark and then leaves no row that is still marked, so
    // 1 and 3 disappear. Leaving removed as it was read would not bring the notice back.
    ASSERT_TRUE(storage.saveNewFeatures({kept}, {}));
    EXPECT_TRUE(storage.newFeature(2));
    EXPECT_FALSE(storage.newFeature(1));
    EXPECT_FALSE(storage.newFeature(3));
}
