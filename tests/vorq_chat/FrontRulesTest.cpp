// The send road's rules of the chat front (the 2000-byte split, the repeat guard, the
// typing interval) and the session-list rules of the chat delegate.
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatSendRules.h"
#include "vorq_core/inner/ChatServicePrivate.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <string>
#include <vector>

using chat::ChatSendItem;
using chat::ChatSendRules;

namespace {

// A picture carries its value under "path", the other kinds under "content", so the tests can
// build any part with one call.
Json::Value part(const std::string& type, const std::string& content)
{
    Json::Value p;
    p["type"] = type;
    p[type == "image" ? "path" : "content"] = content;
    return p;
}

// An at part is read like text, with the mentioned user beside it; the split gathers these users
// into the item that holds the text.
Json::Value atPart(const std::string& content, const std::string& pin)
{
    Json::Value p = part("at", content);
    p["user"]["app"] = "vi.ridiru";
    p["user"]["pin"] = pin;
    return p;
}

// The array type is set at the start, so an empty list gives an empty array and not a null value.
Json::Value partsOf(std::initializer_list<Json::Value> parts)
{
    Json::Value array(Json::arrayValue);
    for (const Json::Value& p : parts)
        array.append(p);
    return array;
}

// Whether the text ends inside a UTF-8 sequence (a lead byte without all its bytes).
bool endsInsideSequence(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the sequence. For "a" followed by E4 B8 the walk
        // reaches index 1 with width 3, and 1 + 3 exceeds the size 3, so the text ends inside a
        // character. A continuation byte without a lead counts as width 1, so a bad start goes
        // unnoticed here.
        const std::size_t width = (lead & 0xF8) == 0xF0 ? 4 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xE0) == 0xC0 ? 2 : 1;
        if (i + width > text.size())
            return true;
        i += width;
    }
    return false;
}

std::string repeat(const std::string& unit, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += unit;
    return out;
}

std::vector<std::size_t> sizesOf(const std::vector<ChatSendItem>& items)
{
    std::vector<std::size_t> sizes;
    for (const ChatSendItem& item : items)
        sizes.push_back(item.isText ? item.content.size() : 0);
    return sizes;
}

// The index counts pictures too: in text, picture, text the checked item is number 2, not 1.
struct SplitCase
{
    const char* name;
    Json::Value content;
    std::vector<std::size_t> sizes; // 0 for a picture
    int repeatChecked;              // index of the item with checkRepeat 1, -1 for none
};

TEST(FrontSplitTest, TextsAreCutAtTwoThousandBytes)
{
    const std::string ascii4500(4500, 'a');
    const std::string chinese700 = repeat("\xE4\xB8\xAD", 700); // 2100 bytes
    // A text that reaches 2000 bytes is closed at once and not checked for repeats; only the
    // shorter rest at the end is. So 4500 bytes give 2000, 2000 and a checked 500, while exactly
    // 2000 leave no rest and no check. Of 700 three-byte characters 666 fit, which makes 1998
    // bytes and leaves 34 characters, or 102 bytes. An emoji part of 8 bytes still fits after 1992
    // but not after 1995, where it moves whole into the next item.
    const std::vector<SplitCase> cases = {
        {"short text", partsOf({part("text", "hello")}), {5}, 0},
        {"4500 ASCII bytes", partsOf({part("text", ascii4500)}), {2000, 2000, 500}, 2},
        {"exactly 2000 bytes is cut and never checked", partsOf({part("text", std::string(2000, 'b'))}), {2000}, -1},
        {"1999 bytes stay one repeat-checked item", partsOf({part("text", std::string(1999, 'c'))}), {1999}, 0},
        {"three-byte characters end on a character", partsOf({part("text", chinese700)}), {1998, 102}, 1},
        {"a picture between texts", partsOf({part("text", "a"), part("image", "p"), part("text", "b")}),
         {1, 0, 1}, 2},
        {"two pictures", partsOf({part("image", "p1"), part("image", "p2")}), {0, 0}, -1},
        {"an emoji filling 2000 bytes is flushed at once",
         partsOf({part("text", std::string(1992, 'd')), part("emoji", "#E-s0123")}), {2000}, -1},
        {"an emoji that does not fit starts the next item",
         partsOf({part("text", std::string(1995, 'e')), part("emoji", "#E-s0123")}), {1995, 8}, 1},
        {"a long emoji is never cut", partsOf({part("emoji", std::string(2500, 'f'))}), {2500}, -1},
        {"texts join below the limit", partsOf({part("text", "ab"), part("emoji", "#E-s01"), part("text", "cd")}),
         {10}, 0},
        {"other parts are ignored", partsOf({part("video", "v"), part("text", "x")}), {1}, 0},
    };
    for (const SplitCase& c : cases) {
        const std::vector<ChatSendItem> items = ChatSendRules::splitContent(c.content, false);
        EXPECT_EQ(c.sizes, sizesOf(items)) << c.name;
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(static_cast<int>(i) == c.repeatChecked ? 1 : 0, items[i].checkRepeat) << c.name << " " << i;
            // The type of the first part decides whether a case is checked, so the case made of
            // one long emoji part is left out.
            if (items[i].isText && c.content[0]["type"].asString() == "text") {
                EXPECT_FALSE(endsInsideSequence(items[i].content)) << c.name << " " << i;
            }
        }
    }
}

TEST(FrontSplitTest, NoItemEndsInsideAUtf8SequenceWhateverTheAccumulator)
{
    // Every lead byte width, after every accumulator length that pushes a cut into a
    // character.
    for (const std::string unit : {"\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"}) {
        // With 1998 bytes before it a three-byte character has only 2 bytes left, so the item must
        // end there; with 1997 one more character fits exactly. The 900 units then force at least
        // one cut in the middle of the run for each width.
        for (std::size_t before = 1990; before < 2000; ++before) {
            const Json::Value content = partsOf({part("text", std::string(before, 'a')), part("text", repeat(unit, 900))});
            // If the pieces join to the original and none ends inside a character, none can start
            // inside one either, which the end check alone would not show.
            std::string joined;
            for (const ChatSendItem& item : ChatSendRules::splitContent(content, false)) {
                EXPECT_LE(item.content.size(), ChatSendRules::kMaxTextBytes);
                EXPECT_FALSE(endsInsideSequence(item.content)) << unit.size() << "-byte unit after " << before;
                joined += item.content;
            }
            EXPECT_EQ(std::string(before, 'a') + repeat(unit, 900), joined) << "nothing lost or doubled";
        }
    }
}

TEST(FrontSplitTest, AtUsersGoWithTheTextThatHoldsThem)
{
    // Four parts become three items: the first mention joins the text after it, the picture stands
    // alone, and the second mention opens a new item.
    const Json::Value content =
        partsOf({atPart("@amy ", "amy"), part("text", "hi"), part("image", "p"), atPart("@bob ", "bob")});
    const std::vector<ChatSendItem> items = ChatSendRules::splitContent(content, false);
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ("@amy hi", items[0].content);
    ASSERT_TRUE(items[0].atUsers.isArray());
    EXPECT_EQ("amy", items[0].atUsers[0]["pin"].asString());
    EXPECT_EQ(0, items[1].isText);
    EXPECT_EQ("p", items[1].path);
    EXPECT_EQ("@bob ", items[2].content);
    ASSERT_EQ(1u, items[2].atUsers.size()) << "the picture started a new item";
    EXPECT_EQ("bob", items[2].atUsers[0]["pin"].asString());
}

TEST(FrontSplitTest, SendsByPinReadTextPartsOnly)
{
    const Json::Value content =
        partsOf({part("text", std::string(2500, 'a')), part("image", "p"), part("emoji", "#E-s01")});
    // With the second argument true the picture and the emoji leave no trace: an emoji that was
    // kept would lengthen the last item from 500 to 506 bytes.
    EXPECT_EQ((std::vector<std::size_t>{2000, 500}), sizesOf(ChatSendRules::splitContent(content, true)));
    // Content that is not an array gives no items, so there is nothing to send.
    EXPECT_TRUE(ChatSendRules::splitContent(Json::Value(Json::objectValue), false).empty());
}

// Sets just the three fields that the repeat cases vary; the rest keeps its defaults.
chat::ChatMessageModel stored(int direction, int contentType, const std::string& content)
{
    chat::ChatMessageModel message;
    message.direction = direction;
    message.contentType = contentType;
    message.content = content;
    return message;
}

TEST(FrontRepeatGuardTest, OnlyOwnIdenticalTextsRepeat)
{
    using chat::ContentImage;
    using chat::ContentText;
    using chat::DirectionIn;
    using chat::DirectionOut;
    struct Case
    {
        const char* name;
        // The newest message comes first. All messages in the list must equal the new text, so one
        // differing older message is enough to let the text through, while a list with a single
        // equal one already counts as a repeat.
        std::vector<chat::ChatMessageModel> newest;
        // When true, a message from the customer breaks the repeat; when false, direction plays no
        // part.
        bool byDirection;
        bool repeats;
    };
    const std::vector<Case> cases = {
        {"two own equal texts", {stored(DirectionOut, ContentText, "ok"), stored(DirectionOut, ContentText, "ok")},
         true, true},
        {"a single stored own equal text", {stored(DirectionOut, ContentText, "ok")}, true, true},
        {"the older one differs", {stored(DirectionOut, ContentText, "ok"), stored(DirectionOut, ContentText, "no")},
         true, false},
        {"the customer's text", {stored(DirectionIn, ContentText, "ok"), stored(DirectionOut, ContentText, "ok")},
         true, false},
        {"by pin the direction is not looked at",
         {stored(DirectionIn, ContentText, "ok"), stored(DirectionOut, ContentText, "ok")}, false, true},
        {"a picture", {stored(DirectionOut, ContentImage, "ok")}, true, false},
        {"nothing stored", {}, true, false},
        {"case matters", {stored(DirectionOut, ContentText, "OK")}, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.repeats, ChatSendRules::repeatsNewest(c.newest, "ok", c.byDirection)) << c.name;
    // An empty text is not a repeat even when the newest stored text is empty as well.
    EXPECT_FALSE(ChatSendRules::repeatsNewest({stored(DirectionOut, ContentText, "")}, "", true));
}

TEST(FrontTypingTest, AtMostOneNoticeInFiveSeconds)
{
    // The caller owns the time of the last notice and passes it by reference; a notice that is due
    // moves it forward.
    u64 last = 0;
    EXPECT_TRUE(ChatSendRules::keyTypingDue(100000, last));
    EXPECT_EQ(100000u, last);
    // After 4999 ms the notice is refused and the stored time must stay at 100000. Had the refused
    // call stored 104999, the next one at 105000 would be 1 ms after it and refused too.
    EXPECT_FALSE(ChatSendRules::keyTypingDue(104999, last));
    EXPECT_TRUE(ChatSendRules::keyTypingDue(105000, last));
    // The corrected clock moved back: no notice at once, the interval starts again.
    EXPECT_FALSE(ChatSendRules::keyTypingDue(50000, last));
    EXPECT_EQ(50000u, last);
    EXPECT_FALSE(ChatSendRules::keyTypingDue(54999, last));
    EXPECT_TRUE(ChatSendRules::keyTypingDue(55000, last));
}

// The content is fixed because the reminder cases differ only in direction, content type and
// flags.
chat::ChatMessageModel lastMessage(int direction, int contentType, u64 flags)
{
    chat::ChatMessageModel message = stored(direction, contentType, "x");
    message.msgFlag = flags;
    return message;
}

TEST(FrontDelegateRulesTest, ReminderKindsComeFromTheMessageFlags)
{
    using namespace chat;
    struct Case
    {
        const char* name;
        ChatMessageModel message;
        // When true, customer messages and system notices give 0, as the wait goes on. When false
        // they take their kind from the flags like a reply, so a system notice with the AI flag
        // gives 7.
        bool keepWaiting;
        int kind;
    };
    // The order of the checks shows where two flags meet: a recommendation comes before an answer
    // by the agent and gives 4, not 3, and the mt 3 flag comes before the waiter call and gives 0,
    // not 5. A reply without flags falls through to 2.
    const std::vector<Case> cases = {
        {"plain reply", lastMessage(DirectionOut, ContentText, 0), true, 2},
        {"recommendation wins", lastMessage(DirectionOut, ContentText, MsgFlag::FromRecommend | MsgFlag::AnsweredByMe),
         true, 4},
        {"answered by the agent", lastMessage(DirectionOut, ContentText, MsgFlag::AnsweredByMe), true, 3},
        {"call waiter", lastMessage(DirectionOut, ContentText, MsgFlag::CallWaiter), true, 5},
        {"AI source", lastMessage(DirectionOut, ContentText, MsgFlag::AiSource), true, 7},
        {"customer message while waiting", lastMessage(DirectionIn, ContentText, 0), true, 0},
        {"customer message, nobody waits", lastMessage(DirectionIn, ContentText, 0), false, 2},
        {"not a reply (mt 60)", lastMessage(DirectionOut, ContentText, MsgFlag::Mt60), true, 0},
        {"not a reply (mt 3)", lastMessage(DirectionOut, ContentText, MsgFlag::Mt3 | MsgFlag::CallWaiter), true, 0},
        {"system notice", lastMessage(DirectionOut, ContentSystem, 0), true, 0},
        {"system notice, nobody waits", lastMessage(DirectionOut, ContentSystem, MsgFlag::AiSource), false, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kind, ChatServicePrivate::reminderKind(c.message, c.keepWaiting)) << c.name;
}

TEST(FrontDelegateRulesTest, ReplyMarkersAreExact)
{
    // The marker is neither trimmed nor changed in case, so "TRUE" and "true " give 0 like any
    // unknown word. A caller has to treat 0 as no marker.
    const std::vector<std::pair<std::string, int>> cases = {
        {"true", 6}, {"false", 5}, {"recommend", 4}, {"TRUE", 0}, {"", 0}, {"true ", 0}, {"yes", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, ChatServicePrivate::replyTypeOfMarker(c.first)) << "'" << c.first << "'";
}

} // namespace
