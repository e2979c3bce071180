// Edits of custom groups and emojis on the stand-in: the gateway first, then emojis.db
// and the folders, with the answers when either side refuses.
#include "ProcessorTestSupport.h"

#include "devserver/DevServer.h"
#include "devserver/handlers/EmojiFiles.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_emoji/inner/EmojiProcessor.h"
#include "vorq_emoji/inner/EmojiStorage.h"

#include <QDir>

#include <map>

using emoji::EmojiGroup;
using emoji::EmojiModel;
using emoji::EmojiProcessor;
using emojitest::Answers;
using emojitest::isFolder;

namespace {

class EditsTest : public emojitest::PanelTest
{
protected:
    // A named group stored here and on the gateway.
    EmojiGroup addGroup(const std::string& name)
    {
        auto made = std::make_shared<EmojiGroup>();
        EmojiGroup group;
        group.groupName = name;
        const std::string answer = ask([group, made](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
            p.addEmojiGroup(group, [a, made](int code, const std::string&, const EmojiGroup& given) {
                *made = given;
                a->add(std::to_string(code));
            });
        });
        EXPECT_EQ(answer, "1");
        return *made;
    }
    std::string groupAnswer(const std::string& name)
    {
        EmojiGroup group;
        group.groupName = name;
        return ask([group](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
            p.addEmojiGroup(group, [a](int code, const std::string& message, const EmojiGroup& given) {
                a->add(std::to_string(code) + "|" + message + "|" + std::to_string(given.groupID));
            });
        });
    }
    static EmojiGroup group(u64 id, const std::string& name = "G")
    {
        EmojiGroup g;
        g.groupID = id;
        g.groupName = name;
        return g;
    }
    // The stored emojis of the group as "<letter><order>", lettered by the ids given.
    std::string orders(u64 groupID, const std::map<u64, char>& letters)
    {
        std::string text;
        for (const EmojiModel& e : stored(groupID)) {
            const auto it = letters.find(e.emojiID);
            text += (text.empty() ? "" : " ") + std::string(1, it == letters.end() ? '?' : it->second) +
                    std::to_string(e.orderID);
        }
        return text;
    }
    std::string shownGroup() const
    {
        const std::string panel = lastPanel();
        const std::size_t first = panel.find('|');
        return panel.substr(first + 1, panel.find('|', first + 1) - first - 1);
    }
};

TEST_F(EditsTest, AMovedEmojiTakesItsTargetsPlace)
{
    const auto seeded = seed(2, 5);
    ASSERT_TRUE(refreshAndWait(10));
    const struct
    {
        const char* name;
        int moving;
        int target;
        const char* after;
    } cases[] = {
        {"B onto D", 1, 3, "A1 C2 D3 B4 E5"},
        {"D onto B", 3, 1, "A1 D2 B3 C4 E5"},
    };
    for (std::size_t row = 0; row < 2; ++row) {
        const auto& c = cases[row];
        SCOPED_TRACE(c.name);
        const u64 g = seeded[row].first;
        const std::vector<u64>& ids = seeded[row].second;
        std::map<u64, char> letters;
        for (std::size_t i = 0; i < ids.size(); ++i)
            letters[ids[i]] = char('A' + i);
        const u64 moving = ids[std::size_t(c.moving)];
        const u64 target = ids[std::size_t(c.target)];
        EXPECT_EQ(ask([g, moving, target](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
                      p.moveEmoji(g, moving, target, [a](int code) { a->add(std::to_string(code)); });
                  }),
                  "1");
        EXPECT_EQ(orders(g, letters), c.after);
        // The gateway holds the same order: a refresh changes nothing. The emojis are all
        // stored before it, so it is over only once both groups' emojis were asked for and
        // answered: the next case's move must not race an answer still on its way.
        const int asked = callsOf("getEmojiDetailList");
        ASSERT_TRUE(refreshAndWait(10));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return callsOf("getEmojiDetailList") >= asked + 2; }, 15000));
        onQueue([] {});
        testsupport::pumpFor(20);
        onQueue([] {});
        EXPECT_EQ(orders(g, letters), c.after);
    }

    // Without both emojis nothing is asked; onto itself nothing changes.
    const int asked = callsOf("updateEmojiOrder");
    const u64 g = seeded[0].first;
    const u64 first = seeded[0].second[0];
    EXPECT_EQ(ask([g, first](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
                  p.moveEmoji(g, first, 99999, [a](int code) { a->add(std::to_string(code)); });
              }),
              "-1");
    EXPECT_EQ(ask([g, first](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
                  p.moveEmoji(g, first, first, [a](int code) { a->add(std::to_string(code)); });
              }),
              "1");
    EXPECT_EQ(callsOf("updateEmojiOrder"), asked);
}

TEST_F(EditsTest, GroupNamesAreCheckedHereFirstAndOnTheGatewayThen)
{
    const EmojiGroup made = addGroup("Cats");
    ASSERT_NE(made.groupID, 0u);
    EXPECT_EQ(storedGroups().size(), 1u);
    EXPECT_EQ(shownGroup(), "3:" + std::to_string(made.groupID));

    // A stored name answers 1 and shows that group, without a request.
    onQueue([this] { processor->switchEmojiGroup(false); });
    const int added = callsOf("addGroup");
    EXPECT_EQ(groupAnswer("Cats"), "1||" + std::to_string(made.groupID));
    EXPECT_EQ(callsOf("addGroup"), added);
    EXPECT_EQ(shownGroup(), "3:" + std::to_string(made.groupID));

    // A name the gateway holds and this side lacks: answered 8 with that group, which
    // is stored, shown and filled.
    const auto seeded = seed(1, 2);
    const u64 remote = seeded[0].first;
    EXPECT_EQ(groupAnswer("group " + std::to_string(remote)), "8|group name exists|" + std::to_string(remote));
    EXPECT_EQ(shownGroup(), "3:" + std::to_string(remote));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stored(remote).size() == 2; }, 15000));

    // Renames: a stored name is refused here with 8; the gateway's refusal passes on.
    const int renamed = callsOf("updateGroupName");
    const auto rename = [&](u64 id, const std::string& name) {
        const EmojiGroup g = group(id, name);
        return ask([g](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
            p.updateEmojiGroupName(g, into(a));
        });
    };
    EXPECT_EQ(rename(made.groupID, "group " + std::to_string(remote)), "8|");
    EXPECT_EQ(callsOf("updateGroupName"), renamed);
    EXPECT_EQ(rename(made.groupID, "Dogs"), "1|");
    ASSERT_GE(reports->groupChanges.size(), 1u);
    EXPECT_EQ(reports->groupChanges.at(reports->groupChanges.size() - 1),
              "3:" + std::to_string(made.groupID) + ":Dogs");
    EXPECT_EQ(storedGroups()[0].groupName, "Dogs");
}

TEST_F(EditsTest, AGroupGoneFromTheGatewayAlreadyCountsAsDeleted)
{
    const EmojiGroup kept = addGroup("Kept");
    const EmojiGroup gone = addGroup("Gone");
    ASSERT_TRUE(isFolder(emojiDir + "/" + std::to_string(gone.groupID)) ||
                QDir().mkpath(QString::fromStdString(emojiDir + "/" + std::to_string(gone.groupID))));
    const auto remove = [&](const EmojiGroup& g) {
        return ask([g](EmojiProcessor& p, const std::shared_ptr<Answers>& a) { p.deleteEmojiGroup(g, into(a)); });
    };
    scriptFault("delGroup", 6, "busy");
    EXPECT_EQ(remove(kept), "6|busy");
    EXPECT_EQ(storedGroups().size(), 2u);

    scriptFault("delGroup", 4, "no such group");
    EXPECT_EQ(remove(gone), "1|");
    EXPECT_EQ(emojitest::groups(storedGroups()), "3:" + std::to_string(kept.groupID) + ":Kept");
    EXPECT_FALSE(isFolder(emojiDir + "/" + std::to_string(gone.groupID)));
    EXPECT_EQ(shownGroup(), "1:1") << "the deleted group was shown";
}

TEST_F(EditsTest, MovedEmojisAreAddedToTheTargetBeforeLeavingTheirGroup)
{
    const auto seeded = seed(2, 2);
    ASSERT_TRUE(refreshAndWait(4));
    const u64 from = seeded[0].first;
    const u64 to = seeded[1].first;
    const auto move = [&](u64 source, u64 target) {
        const std::vector<EmojiModel> moving = stored(source);
        return ask([moving, target](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
            p.moveEmojis(moving, target, into(a));
        });
    };

    EXPECT_EQ(move(from, to), "1|");
    EXPECT_TRUE(stored(from).empty());
    EXPECT_EQ(stored(to).size(), 4u);
    // The gateway agrees.
    ASSERT_TRUE(refreshAndWait(4));
    EXPECT_TRUE(stored(from).empty());
    EXPECT_EQ(stored(to).size(), 4u);

    const int removals = callsOf("delEmojiList");
    scriptFault("addEmojiList", 6, "full");
    EXPECT_EQ(move(to, from), "6|full");
    EXPECT_EQ(stored(to).size(), 4u) << "a failed add keeps the emojis";
    EXPECT_TRUE(stored(from).empty());
    EXPECT_EQ(callsOf("delEmojiList"), removals);
}

// The gateway took the change and emojis.db did not: the caller hears -27.
TEST_F(EditsTest, AFailedLocalSaveAfterTheGatewayAnswersItsOwnCode)
{
    const auto seeded = seed(3, 1);
    ASSERT_TRUE(refreshAndWait(3));
    const std::vector<EmojiModel> first = stored(seeded[0].first);
    onQueue([this] { storage->closeDatabase(); });
    const struct
    {
        const char* method;
        emojitest::PanelTest::Call call;
    } cases[] = {
        {"updateEmojiLenovo",
         [&](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
             EmojiModel e = first[0];
             e.emojiCode = "renamed";
             p.updateEmojiCode(e, into(a));
         }},
        {"updateGroupName",
         [&](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
             p.updateEmojiGroupName(group(seeded[1].first, "New"), into(a));
         }},
        {"updateGroupOrder",
         [&](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
             p.updateEmojiGroupOrder({group(seeded[1].first), group(seeded[0].first)}, into(a));
         }},
        {"delGroup",
         [&](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
             p.deleteEmojiGroup(group(seeded[2].first), into(a));
         }},
        {"addGroup",
         [&](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
             EmojiGroup g;
             g.groupName = "Fresh";
             p.addEmojiGroup(g, [a](int code, const std::string& message, const EmojiGroup&) {
                 a->add(std::to_string(code) + "|" + message);
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const int before = callsOf(c.method);
        EXPECT_EQ(ask(c.call), "-27|");
        EXPECT_EQ(callsOf(c.method), before + 1);
    }
}

} // namespace
