// The quick-reply processor's changes against the stand-in on 127.0.0.1 over waiter.db
// on a real file: each change goes to the server first, is stored only once the server
// took it, and is told once to the delegate; the renumbering of a move, moves to
// another group, the team edit right, the changes refused before any request, and the
// export and import of a type's replies.
#include "FileStorage.h"
#include "NetworkTestSupport.h"
#include "WaiterTestSupport.h"

#include "vorq_base/CsvReader.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/TCPClient.h"
#include "vorq_waiter/inner/QRProcessor.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <fstream>

using waiter::QRGroup;
using waiter::QRPhrase;
using waiter::QRPhraseEditParam;
using waiter::QRProcessor;
using waitertest::Texts;
using waitertest::WaiterNetworkTest;
using waitertest::where;

namespace {

using Phrases = std::map<u64, std::vector<QRPhrase>>;

// Slot 20 as "<type>: <group>[<phrase id>:<content>@<order> ...] ...".
class ListDelegate : public waitertest::RecordingDelegate
{
public:
    // Keeps the lists told to the delegate as texts of its own in reports; the base is given a
    // call log just because its constructor asks for one.
    ListDelegate() : RecordingDelegate(std::make_shared<waitertest::Calls>()) {}
    void quickReplyChanged(int qrType, const std::vector<QRGroup>& groups, const Phrases& phrases, bool) override
    {
        std::string text = std::to_string(qrType) + ":";
        for (const QRGroup& group : groups) {
            text += " " + group.groupName + "[";
            // at() throws for a group without an entry, so the processor has to pass an entry for
            // empty groups too. Such a group prints as "Returns[]".
            for (const QRPhrase& p : phrases.at(group.groupID))
                text += std::to_string(p.phraseID) + ":" + p.content + "@" + std::to_string(p.orderID) + " ";
            text += "]";
        }
        reports->add(text);
    }

    std::shared_ptr<Texts> reports = std::make_shared<Texts>();
};

// Runs a QRProcessor over real storage in a temporary folder. A test makes a change, waits for its
// callback, and then compares three places: the request body, the stored rows and the last list
// told to the delegate.
class QREditTest : public WaiterNetworkTest
{
protected:
    void SetUp() override
    {
        WaiterNetworkTest::SetUp();
        scriptGateway();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its folder or database.
        ASSERT_TRUE(user.isValid());
        ASSERT_TRUE(storage->openIn(user.path().toStdString()));
        // The processor gets the delegate as a plain pointer, so the delegate has to outlive it.
        // TearDown drops the processor while the fixture's members still exist.
        processor = std::make_shared<QRProcessor>(queue, nullptr, client, storage, &delegate);
        processor->changeUser("10001");
    }
    void TearDown() override
    {
        processor.reset();
        WaiterNetworkTest::TearDown();
        // Closed after the processor is gone, and before the temporary folder is removed along
        // with the fixture's members.
        storage->closeDatabase();
    }

    // Runs the change on the queue and answers its result.
    std::string change(const std::function<void(const std::shared_ptr<Texts>&)>& work)
    {
        // Starts the work on the queue, waits for its callback and then flushes the queue. Without
        // the flush a test could read the storage or the reports while work that follows the
        // callback is still waiting there.
        auto results = std::make_shared<Texts>();
        queue->sync([&] { work(results); });
        EXPECT_TRUE(results->waitFor(1));
        flushQueue();
        return results->size() ? results->at(0) : std::string();
    }
    // Answers "<code> <message> <group id>", so a success without a message reads "1  1001" and a
    // refused group has id 0.
    std::string addGroup(int qrType, const std::string& name)
    {
        QRGroup group;
        group.qrType = qrType;
        group.groupName = name;
        return change([&](const std::shared_ptr<Texts>& r) {
            processor->editQRGroup(group, true, [r](int code, const std::string& message, const QRGroup& g) {
                r->add(std::to_string(code) + " " + message + " " + std::to_string(g.groupID));
            });
        });
    }
    // The phrase carries no id, since the server gives it. localName is for an image picked from
    // disk and stays empty in most calls.
    std::string addPhrase(int qrType, u64 groupID, const std::string& content, const std::string& localName = "")
    {
        auto* param = new QRPhraseEditParam;
        param->phrase.qrType = qrType;
        param->phrase.groupID = groupID;
        param->phrase.content = content;
        param->phrase.localName = localName;
        param->isNew = 1;
        return change([&](const std::shared_ptr<Texts>& r) {
            // Set in here and not with the other members, because change() creates the results
            // that the callback writes to.
            param->callback = [r](int code, const std::string& message) { r->add(std::to_string(code) + " " + message); };
            processor->editQRPhrase(param);
        });
    }
    // Moves a phrase onto target, the phrase whose place it takes. A target of 0 is used for a
    // group that has no phrases yet.
    std::string move(int qrType, u64 from, u64 phraseID, u64 to, u64 target)
    {
        return change([&](const std::shared_ptr<Texts>& r) {
            processor->moveQRPhrase(qrType, from, phraseID, to, target, [r](int code, const std::string& message) {
                r->add(std::to_string(code) + " " + message);
            });
        });
    }
    // Empty while nothing has been told, so a test that expects a list fails on the comparison and
    // not on an empty vector.
    std::string lastReport() const { return delegate.reports->size() ? delegate.reports->all().back() : ""; }

    QTemporaryDir user;
    std::shared_ptr<waitertest::FileStorage> storage = std::make_shared<waitertest::FileStorage>();
    ListDelegate delegate;
    std::shared_ptr<QRProcessor> processor;
};

// Packs id and number into one value for easy comparison: id 1005 with number 2 becomes 10052.
// This is readable for numbers up to 9, which the five phrases here stay under.
std::vector<u64> sentOrder(const Json::Value& body, const char* member = "replyList")
{
    std::vector<u64> ids;
    for (const Json::Value& element : body[member])
        ids.push_back(element["id"].asUInt64() * 10 + element["num"].asUInt64());
    return ids;
}

} // namespace

// One counter numbers everything, so the groups are 1001 and 1002 and the phrases 1003 to 1007.
// Each step starts from the order the step before it left.
TEST_F(QREditTest, TeamChangesGoToTheServerFirstAndAreToldOnceEach)
{
    EXPECT_EQ(addGroup(2, "Shipping"), "1  1001");
    EXPECT_EQ(addGroup(2, "Shipping"), "-1 分组名已存在 0") << "refused before any request";
    EXPECT_EQ(gatewayBodies("addVenderQRGroup").size(), 1u);
    EXPECT_EQ(addGroup(2, "Returns"), "1  1002");
    for (const char* content : {"one", "two", "three", "four", "five"})
        EXPECT_EQ(addPhrase(2, 1001, content), "1 ");
    // New phrases count from 0, while a move numbers the whole group from 1. Both ranges occur in
    // the lists below.
    EXPECT_EQ(lastReport(), "2: Shipping[1003:one@0 1004:two@1 1005:three@2 1006:four@3 1007:five@4 ] Returns[]");
    // Two groups and five phrases make seven. The refused second "Shipping" told nothing.
    EXPECT_EQ(delegate.reports->size(), 7u) << "once per change";

    // The 2nd onto the 4th sends the old 1st, 3rd, 4th, 2nd and 5th numbered 1 to 5; the
    // 4th onto the 2nd the old 1st, 4th, 2nd, 3rd and 5th.
    EXPECT_EQ(move(2, 1001, 1004, 1001, 1006), "1 ");
    // Moving down, the phrase lands behind its target: without 1004 the row is 1003, 1005, 1006,
    // 1007, and 1004 goes in after 1006. The body lists the whole group, not just the phrases that
    // changed place.
    EXPECT_EQ(sentOrder(gatewayBodies("updateVenderQROrder").back()),
              (std::vector<u64>{10031, 10052, 10063, 10044, 10075}));
    EXPECT_EQ(lastReport(), "2: Shipping[1003:one@1 1005:three@2 1006:four@3 1004:two@4 1007:five@5 ] Returns[]");
    // Moving up, it lands in front of its target. The row is 1003, 1005, 1006, 1004, 1007 by now,
    // and 1004 goes in before 1005, which brings back the first order.
    EXPECT_EQ(move(2, 1001, 1004, 1001, 1005), "1 ");
    EXPECT_EQ(sentOrder(gatewayBodies("updateVenderQROrder").back()),
              (std::vector<u64>{10031, 10042, 10053, 10064, 10075}));
    const std::size_t sorts = gatewayBodies("updateVenderQROrder").size();
    EXPECT_EQ(move(2, 1001, 1004, 1001, 1004), "-1 ") << "onto itself: refused unsent";
    // No phrase 99 exists in the group, so this is refused like the move onto itself, and the
    // count below shows that nothing was sent.
    EXPECT_EQ(move(2, 1001, 99, 1001, 1004), "-1 ");
    EXPECT_EQ(gatewayBodies("updateVenderQROrder").size(), sorts);

    // To another group it comes last; the groups renumbered; deletes.
    EXPECT_EQ(move(2, 1001, 1003, 1002, 0), "1 ");
    // The group that lost a phrase is not renumbered: its orders stay 2 to 5 with a gap at 1.
    // Sorting still works, since just the sequence matters. In the empty group the phrase gets
    // order 1.
    EXPECT_EQ(lastReport(), "2: Shipping[1004:two@2 1005:three@3 1006:four@4 1007:five@5 ] Returns[1003:one@1 ]");
    EXPECT_EQ(change([&](const std::shared_ptr<Texts>& r) {
                  processor->sortQRGroup(2, 1002, 1001, [r](int code, const std::string&) { r->add(std::to_string(code)); });
              }),
              "1");
    EXPECT_EQ(lastReport(), "2: Returns[1003:one@1 ] Shipping[1004:two@2 1005:three@3 1006:four@4 1007:five@5 ]");
    // The group order is stored with each phrase as well as with the group, so a sort of groups
    // has to rewrite the phrases too.
    EXPECT_EQ(storage->phraseWithID(2, 1002, 1003)->groupOrder, 1u) << "the phrases follow their group";
    // A copy and not a reference into the storage, because the row is deleted by the call that
    // uses it.
    QRPhrase two = *storage->phraseWithID(2, 1001, 1004);
    EXPECT_EQ(change([&](const std::shared_ptr<Texts>& r) {
                  processor->deleteQRPhrase(two, [r](int code, const std::string&, const QRPhrase&) {
                      r->add(std::to_string(code));
                  });
              }),
              "1");
    QRGroup shipping = *storage->groupWithID(2, 1001);
    EXPECT_EQ(change([&](const std::shared_ptr<Texts>& r) {
                  processor->deleteQRGroup(shipping, [r](int code, const std::string&, const QRGroup&) {
                      r->add(std::to_string(code));
                  });
              }),
              "1");
    EXPECT_EQ(lastReport(), "2: Returns[1003:one@1 ]");
    // The group still held 1005, 1006 and 1007 when it was deleted.
    EXPECT_EQ(storage->phraseCount(2, 1001), 0) << "the group's phrases went with it";

    // A change the server refuses stores nothing and tells nothing.
    const std::size_t told = delegate.reports->size();
    Json::Value answers(Json::objectValue);
    answers["renameVenderQRGroup"] = waitertest::answerOf(waitertest::json(R"({"code":"1","subCode":"2","msg":"locked"})"));
    scriptGateway(answers);
    QRGroup renamed = *storage->groupWithID(2, 1002);
    renamed.groupName = "Later";
    EXPECT_EQ(change([&](const std::shared_ptr<Texts>& r) {
                  processor->editQRGroup(renamed, false, [r](int code, const std::string& message, const QRGroup&) {
                      r->add(std::to_string(code) + " " + message);
                  });
              }),
              "-1 locked");
    // Reads the storage again: the new name was set on the local copy alone, and must not have
    // been written before the server agreed.
    EXPECT_EQ(storage->groupWithID(2, 1002)->groupName, "Returns");
    EXPECT_EQ(delegate.reports->size(), told);
}

// Personal moves send the order of both groups as text and give the moved phrase a new id. Groups
// are 1001 to 1003, phrases 1004 and 1005 in "Mine" and 1006 in "Other".
TEST_F(QREditTest, PersonalMovesNameWhereThePhraseGoes)
{
    EXPECT_EQ(addGroup(1, "Mine"), "1  1001");
    EXPECT_EQ(addGroup(1, "Other"), "1  1002");
    EXPECT_EQ(addGroup(1, "Empty"), "1  1003");
    for (const char* content : {"a", "b"})
        EXPECT_EQ(addPhrase(1, 1001, content), "1 ");
    EXPECT_EQ(addPhrase(1, 1002, "c"), "1 ");
    const auto moveBody = [&] { return gatewayBodies("shortcut_web_api").back(); };
    EXPECT_EQ(move(1, 1001, 1004, 1002, 1006), "1 ");
    // The "#" marks the phrase that comes from another group; it is placed in front of its target
    // 1006. The source order on the next line still names it, as "1004,1005".
    EXPECT_EQ(moveBody()["phrasesort"].asString(), "#1004,1006");
    EXPECT_EQ(moveBody()["srcphrasesort"].asString(), "1004,1005");
    EXPECT_EQ(move(1, 1001, 1005, 1002, 99), "1 ");
    // The phrase moved first is now 1007, the id it got from its move, and stands before 1006. The
    // phrase 1005 goes to the end because 99 is not in the group.
    EXPECT_EQ(moveBody()["phrasesort"].asString(), "1007,1006,#1005") << "an absent target: last";
    EXPECT_EQ(move(1, 1002, 1006, 1003, 0), "1 ");
    EXPECT_EQ(moveBody()["phrasesort"].asString(), "#1006");
    const std::size_t calls = gatewayBodies("shortcut_web_api").size();
    // Refused for its type before the ids are of interest; the unchanged count shows that nothing
    // was sent.
    EXPECT_EQ(move(3, 1, 2, 3, 4), "-1 ") << "quick cards are not moved";
    EXPECT_EQ(gatewayBodies("shortcut_web_api").size(), calls);

    // An image the agent picked, with no file service to take it.
    const std::string picked = user.path().toStdString() + "/picked.png";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the phrase that names it is added.
    std::ofstream(picked) << "png";
    // The picked file has to be taken by a file service first. That fails with -101, and no phrase
    // without its image is sent instead.
    EXPECT_EQ(addPhrase(1, 1001, "with image", picked), "-101 ");
    EXPECT_EQ(gatewayBodies("shortcut_web_api").size(), calls);
}

// The right is asked twice, first with a server that grants it and then with one that refuses the
// request. The second answer has to come from the value stored by the first.
TEST_F(QREditTest, TheTeamEditRightIsKeptForWhenTheServerFails)
{
    auto flags = std::make_shared<Texts>();
    const auto ask = [&] {
        // The flags of both questions collect in one list, so each call waits for one more than
        // there were before. Waiting for 1 would end at once the second time.
        const std::size_t before = flags->size();
        queue->sync([&] { processor->teamQRAuth([flags](int flag) { flags->add(where() + " " + std::to_string(flag)); }); });
        EXPECT_TRUE(flags->waitFor(before + 1));
    };
    ask();
    // The question is put on the queue, and the answer comes on the main thread.
    EXPECT_EQ(flags->at(0), "main 1");
    EXPECT_EQ(storage->int64ValueWithKey("TEAM_QR_EDIT_FLAG"), 1);
    Json::Value answers(Json::objectValue);
    answers["hasAuthQR"] = waitertest::answerOf(waitertest::json(R"({"code":"1","subCode":"1"})"));
    scriptGateway(answers);
    ask();
    // A failed request is not read as a missing right: taking it for 0 would lock out a waiter who
    // may edit.
    EXPECT_EQ(flags->at(1), "main 1") << "the stored right";
}

TEST_F(QREditTest, AnExportWritesEachGroupsPhrasesInOrderInGbk)
{
    EXPECT_EQ(addGroup(2, "发货"), "1  1001");
    EXPECT_EQ(addGroup(2, "Empty"), "1  1002");
    EXPECT_EQ(addGroup(2, "Returns"), "1  1003");
    EXPECT_EQ(addPhrase(2, 1001, "您好"), "1 ");
    // Holds both a CR LF pair and a single CR. The rows read back below have one plain line feed
    // for each.
    EXPECT_EQ(addPhrase(2, 1001, "two\r\nlines\rend"), "1 ");
    EXPECT_EQ(addPhrase(2, 1003, "three"), "1 ");
    // Answers "<thread> <code> <lost>", where lost counts the characters that GBK could not hold.
    const auto exported = [&](int qrType, const std::string& path) {
        return change([&](const std::shared_ptr<Texts>& r) {
            processor->exportQuickReply(qrType, path, [r](int code, int lost) {
                r->add(where() + " " + std::to_string(code) + " " + std::to_string(lost));
            });
        });
    };
    const std::string path = user.path().toStdString() + "/replies.csv";
    EXPECT_EQ(exported(2, path), "main 1 0");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // These three bytes are the first character of the group name in UTF-8. Finding them would
    // mean the text was written without conversion.
    EXPECT_FALSE(file.readAll().contains("\xe5\x8f\x91")) << "not UTF-8";
    const QList<QStringList> rows =
        csv::Reader::readToList(QString::fromStdString(path), ",", "\"", QTextCodec::codecForName("GBK"));
    // The title row comes first, then one row per phrase in the order of groups and phrases. The
    // group "Empty" has no phrases and so leaves no trace in the file.
    const QList<QStringList> expected{{"快捷短语编码", "快捷短语", "快捷短语分组", "快捷短语图片"},
                                      {"", "您好", "发货", ""},
                                      {"", "two\nlines\nend", "发货", ""},
                                      {"", "three", "Returns", ""}};
    EXPECT_EQ(rows, expected);

    // There are no personal replies, and the path is the one used before. A single row also shows
    // that the old rows were replaced and not added to.
    EXPECT_EQ(exported(1, path), "main 1 0");
    EXPECT_EQ(csv::Reader::readToList(QString::fromStdString(path)).size(), 1) << "the title row alone";
    // A relative path, an empty one and a folder are each refused with -1.
    for (const std::string& refused : {std::string("replies.csv"), std::string(), user.path().toStdString()})
        EXPECT_EQ(exported(2, refused), "main -1 0") << refused;

    // A cell a spreadsheet would run opens as text; what GBK cannot hold is counted.
    const std::string formulas = addGroup(2, "=cmd");
    ASSERT_EQ(formulas.rfind("1  ", 0), 0u) << formulas;
    // Skips the three characters "1  " in front of the id. It is read from the answer because the
    // phrases added above have moved the counter on.
    const u64 formulasID = std::stoull(formulas.substr(3));
    // The first four begin with a sign that starts a formula and need the guard. "a=b" has its
    // sign inside and stays as it is, and "'quoted" begins with the guard character itself.
    const std::vector<std::string> risky = {"=HYPERLINK(\"http://x.test/\",\"open\")", "+1", "-2", "@sum(A1)",
                                            "a=b", "'quoted"};
    for (const std::string& content : risky)
        EXPECT_EQ(addPhrase(2, formulasID, content), "1 ") << content;
    EXPECT_EQ(exported(2, path), "main 1 0");
    const QList<QStringList> disarmed =
        csv::Reader::readToList(QString::fromStdString(path), ",", "\"", QTextCodec::codecForName("GBK"));
    // The title and the three phrases from before make 4 rows. The new group comes last, so its
    // phrases start at index 4.
    ASSERT_EQ(disarmed.size(), 4 + int(risky.size()));
    // A phrase that starts with an apostrophe gets one more, so that an import drops exactly the guard.
    const QStringList expectedCells = {"'=HYPERLINK(\"http://x.test/\",\"open\")", "'+1", "'-2", "'@sum(A1)", "a=b",
                                       "''quoted"};
    for (int i = 0; i < int(risky.size()); ++i) {
        EXPECT_EQ(disarmed[4 + i][1], expectedCells[i]);
        // The group name is a cell as well and gets the same guard, on each row it appears in.
        EXPECT_EQ(disarmed[4 + i][2], "'=cmd");
    }

    EXPECT_EQ(addPhrase(2, 1001, "好\xF0\x9F\x98\x80的"), "1 ");
    // Code 2 says that the file was written but not in full, and the 1 is the number of characters
    // lost.
    EXPECT_EQ(exported(2, path), "main 2 1") << "one emoji lost";
    const QList<QStringList> lossy =
        csv::Reader::readToList(QString::fromStdString(path), ",", "\"", QTextCodec::codecForName("GBK"));
    ASSERT_EQ(lossy.size(), 5 + int(risky.size()));
    // Row 3 is the new phrase: title, then the two older phrases of its group, then this one. Just
    // its first and last characters are compared, so what takes the place of the emoji is left
    // open.
    EXPECT_TRUE(lossy[3][1].startsWith("好")) << lossy[3][1].toStdString();
    EXPECT_TRUE(lossy[3][1].endsWith("的")) << lossy[3][1].toStdString();
}

// An import compares the given phrases with the stored ones, adds those that are new and checks
// the limits before it creates anything. The ids and counts build up from step to step, so the
// order of the steps matters.
TEST_F(QREditTest, AnImportAddsTheNewPhrasesOfAGroupWithinItsLimits)
{
    const auto phrase = [](const std::string& content, const std::string& code) {
        QRPhrase p;
        p.content = content;
        p.quickCode = code;
        return p;
    };
    // The group has a name and nothing else. The import finds a stored group by that name or
    // creates one.
    const auto import = [&](int qrType, const std::string& groupName, const std::vector<QRPhrase>& phrases) {
        QRGroup group;
        group.groupName = groupName;
        return change([&](const std::shared_ptr<Texts>& r) {
            processor->importQuickReply(qrType, group, phrases, [r](int code, const std::string& message) {
                r->add(where() + " " + std::to_string(code) + " " + message);
            });
        });
    };
    const std::vector<QRPhrase> file{phrase("a", "1"), phrase("b", "2")};
    EXPECT_EQ(import(2, "Imported", file), "main 1 success") << "the server's text";
    EXPECT_EQ(storage->phraseCount(2, 1001), 2);
    // The empty message tells this from the first import, where the server's "success" is passed
    // on. With nothing new to add no request is made, as the next line confirms.
    EXPECT_EQ(import(2, "Imported", file), "main 1 ") << "again: nothing new";
    EXPECT_EQ(gatewayBodies("addVenderQR").size(), 1u);
    // Content and quick code together decide whether a phrase is already there: "a" with code 9 is
    // added next to "a" with code 1.
    EXPECT_EQ(import(2, "Imported", {phrase("a", "9")}), "main 1 success") << "another code is another phrase";
    EXPECT_EQ(storage->phraseCount(2, 1001), 3);
    EXPECT_EQ(import(3, "Cards", file), "main -1 ");

    // 97 stored and 5 given, 3 of them already stored, is over 100; so are 101 given
    // for a new group, refused before the group is made.
    std::vector<QRPhrase> stored;
    // Adds 94 rows to the 3 already there, straight into the storage. Their ids start at 5000 to
    // stay clear of those the server gives out.
    for (int i = 0; i < 94; ++i) {
        stored.push_back(phrase("p" + std::to_string(i), ""));
        stored.back().qrType = 2;
        stored.back().groupID = 1001;
        stored.back().phraseID = 5000 + i;
    }
    ASSERT_TRUE(storage->insertQRPhrases(stored));
    // 97 and 5 make 102. Counting just the two that are new would give 99 and pass, so the limit
    // is checked before known phrases are dropped.
    EXPECT_EQ(import(2, "Imported", {file[0], file[1], phrase("a", "9"), phrase("c", ""), phrase("d", "")}),
              "main 213 ");
    // The 101 phrases are all the same, and each still counts towards the limit.
    EXPECT_EQ(import(2, "Big", std::vector<QRPhrase>(101, phrase("x", ""))), "main 213 ");
    EXPECT_FALSE(storage->groupWithName(2, "Big"));
    EXPECT_EQ(gatewayBodies("addVenderQRGroup").size(), 1u);

    // Group limits: 200 team groups, 100 personal ones.
    for (u64 id = 2000; id < 2199; ++id)
        ASSERT_TRUE(storage->insertQRGroup(QRGroup{2, id, id, "g" + std::to_string(id)}));
    // Ids 2000 to 2198 are 199 groups, and "Imported" makes 200. The next new group is one too
    // many.
    EXPECT_EQ(import(2, "One too many", file), "main 213 ");
    EXPECT_EQ(import(2, "Imported", {phrase("e", "")}), "main 1 success") << "a stored group: no group count";

    // Personal phrases come back without ids: the type is read again, so that the same
    // file a second time adds nothing.
    const std::size_t told = delegate.reports->size();
    EXPECT_EQ(import(1, "Mine", file), "main 1 ");
    ASSERT_TRUE(delegate.reports->waitFor(told + 2)) << "the new group, then the type read again";
    // The list is told while work on the queue may still be under way; the storage is read after
    // it has finished.
    flushQueue();
    ASSERT_TRUE(storage->groupWithName(1, "Mine"));
    EXPECT_EQ(storage->phraseCount(1, storage->groupWithName(1, "Mine")->groupID), 2);
    const std::size_t calls = gatewayBodies("shortcut_web_api").size();
    EXPECT_EQ(import(1, "Mine", file), "main 1 ");
    // Without the reading again after the first import, the stored phrases would be missing and
    // both would be sent a second time.
    EXPECT_EQ(gatewayBodies("shortcut_web_api").size(), calls);
    for (u64 id = 3000; id < 3099; ++id)
        ASSERT_TRUE(storage->insertQRGroup(QRGroup{1, id, id, "m" + std::to_string(id)}));
    // Ids 3000 to 3098 are 99 groups, and "Mine" makes 100, the limit for personal groups.
    EXPECT_EQ(import(1, "Over", file), "main 213 ");

    // Without login nothing is sent.
    const std::size_t sent = gatewayBodies("shortcut_web_api").size();
    client->closeConnect();
    // Closing takes effect later, so the test waits until the client no longer counts as logged
    // in. Importing earlier could still send.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !client->isAuthenticated(); }));
    EXPECT_EQ(import(1, "Later", file), "main -100 ");
    EXPECT_EQ(gatewayBodies("shortcut_web_api").size(), sent);
}

// The code tells the caller whether the import may go on: 1 when nothing had to be cleared or the
// server cleared it, -1 when the old team replies are still there.
TEST_F(QREditTest, ClearingBeforeAnImportTakesTheTeamRepliesOnlyWhenTheServerDid)
{
    const auto clear = [&](int qrType, bool clearFirst) {
        return change([&](const std::shared_ptr<Texts>& r) {
            processor->imoprtPreprocess(qrType, clearFirst, [r](int code) { r->add(where() + " " + std::to_string(code)); });
        });
    };
    EXPECT_EQ(addGroup(2, "Shipping"), "1  1001");
    EXPECT_EQ(addPhrase(2, 1001, "one"), "1 ");
    // Neither personal replies nor a call without the clear flag lead to a team delete, and both
    // answer 1.
    EXPECT_EQ(clear(1, true), "main 1");
    EXPECT_EQ(clear(2, false), "main 1");
    EXPECT_TRUE(gatewayBodies("deleteVenderQRGroup").empty());

    Json::Value answers(Json::objectValue);
    answers["deleteVenderQRGroup"] = waitertest::answerOf(waitertest::json(R"({"code":"1","subCode":"2"})"));
    scriptGateway(answers);
    EXPECT_EQ(clear(2, true), "main -1") << "the caller learns the old replies stay";
    // The local group stays as well, so the storage still matches the server after the refusal.
    EXPECT_EQ(storage->groupCount(2), 1);
    // Puts the default answers back, so that the same call now succeeds and empties both tables.
    scriptGateway();
    EXPECT_EQ(clear(2, true), "main 1");
    EXPECT_EQ(storage->groupCount(2), 0);
    EXPECT_EQ(storage->phraseCount(2, 1001), 0);
}
