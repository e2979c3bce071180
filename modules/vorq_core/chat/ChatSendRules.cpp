/*
 * Turns an array of text, image, emoji and at parts into an ordered list of items to send, and
 * decides whether a text repeats recent messages and whether a typing notice is due. Neighbouring
 * text-like parts gather in one buffer, flushed into an item when it fills, before an image and at
 * the end. Nothing is kept between calls; the caller holds the last typing time.
 */
#include "vorq_core/chat/ChatSendRules.h"

#include "vorq_core/chat/ChatMessageModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/TextUtils.h"

namespace chat {

namespace {

// The text being gathered into the next item.
struct Gatherer
{
    std::vector<ChatSendItem>& items;
    std::string text;
    Json::Value atUsers;

    // Mentions leave with the text they were gathered beside, and both are reset even when no item
    // is made.
    void flush(int checkRepeat)
    {
        if (!text.empty()) {
            ChatSendItem item;
            item.content = std::move(text);
            item.atUsers = atUsers;
            item.checkRepeat = checkRepeat;
            items.push_back(std::move(item));
        }
        text.clear();
        atUsers = Json::Value();
    }

    // A text part is cut so that every item holds at most the limit.
    void addText(const std::string& part)
    {
        const std::size_t limit = ChatSendRules::kMaxTextBytes;
        if (part.size() + text.size() < limit) {
            text += part;
            return;
        }
        std::size_t placed = 0;
        // Only the room beside the waiting text: with 10 bytes gathered, the first run gets limit
        // - 10 and later runs the full limit. If nothing fits, the waiting text is flushed alone.
        int budget = static_cast<int>(limit - text.size());
        while (placed < part.size()) {
            const std::string run = TextUtils::chineseStringSplit(part, static_cast<int>(placed), budget);
            text += run;
            flush(0);
            placed += run.size();
            const std::size_t remaining = part.size() - placed;
            if (remaining > 0 && remaining < limit) {
                text = part.substr(placed);
                return;
            }
            if (run.empty() && budget == static_cast<int>(limit)) {
                // Nothing fits a whole budget: keep the rest rather than loop.
                text = part.substr(placed);
                return;
            }
            budget = static_cast<int>(limit);
        }
    }

    // "emoji" and "at" contents are never cut.
    void addWhole(const std::string& part)
    {
        if (part.size() + text.size() <= ChatSendRules::kMaxTextBytes) {
            text += part;
            return;
        }
        flush(0);
        text = part;
    }
};

} // namespace

std::vector<ChatSendItem> ChatSendRules::splitContent(const Json::Value& content, bool textsOnly)
{
    std::vector<ChatSendItem> items;
    if (!JSONUtils::isJSONArray(content))
        return items;
    Gatherer gatherer{items, std::string(), Json::Value()};
    for (const Json::Value& part : content) {
        const std::string type = JSONUtils::optString("type", part, std::string());
        if (type == "text") {
            gatherer.addText(JSONUtils::optString("content", part, std::string()));
        } else if (textsOnly) {
            // No flush here, so texts on either side of a skipped image join into one item.
            continue;
        } else if (type == "image") {
            gatherer.flush(0);
            ChatSendItem image;
            image.isText = 0;
            image.path = JSONUtils::optString("path", part, std::string());
            image.url = JSONUtils::optString("url", part, std::string());
            items.push_back(std::move(image));
        } else if (type == "emoji") {
            gatherer.addWhole(JSONUtils::optString("content", part, std::string()));
        } else if (type == "at") {
            gatherer.addWhole(JSONUtils::optString("content", part, std::string()));
            // Added after addWhole, whose flush would otherwise attach this user to the preceding
            // text.
            gatherer.atUsers.append(JSONUtils::optObject("user", part));
        }
        if (gatherer.text.size() >= kMaxTextBytes)
            gatherer.flush(0);
    }
    // Only text left at the end gets checkRepeat 1; with none left, no item is added.
    gatherer.flush(1);
    return items;
}

// Every given message must match: "hi", "hi" repeats "hi", but "hi", "yo" does not.
bool ChatSendRules::repeatsNewest(const std::vector<ChatMessageModel>& newest, const std::string& text,
                                  bool checkDirection)
{
    if (newest.empty() || text.empty())
        return false;
    for (const ChatMessageModel& message : newest) {
        if ((checkDirection && message.direction != DirectionOut) || message.contentType != ContentText
            || message.content != text)
            return false;
    }
    return true;
}

bool ChatSendRules::keyTypingDue(u64 now, u64& last)
{
    // The clock went back: with last 1000 and now 900 the unsigned difference would wrap and pass
    // at once, so the interval restarts from 900.
    if (now < last) {
        last = now;
        return false;
    }
    if (last != 0 && now - last < kKeyTypingIntervalMs)
        return false;
    // Refusals within the interval leave last unchanged, so constant typing still passes once per
    // interval.
    last = now;
    return true;
}

} // namespace chat
