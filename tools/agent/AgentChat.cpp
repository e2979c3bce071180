/*
 * Records what the chat service tells an open page, and builds the JSON packets with which
 * customers and colleagues write to the agent. The calls on ChatPage go through add into one
 * growing list of events, which the queries then scan: forwards for totals, backwards for the
 * newest state. Nothing is taken off that list and no lock guards it, so calls and queries belong
 * on the same thread. The packet builders stack: colleagueMessage reworks what customerMessage
 * returns, and consultationInfo takes its session id from consultationID.
 */
#include "AgentChat.h"

#include "AgentKit.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_core/SessionTypes.h"

namespace agent {

// --- ChatPage ---------------------------------------------------------------------------------

void ChatPage::add(const std::string& slot, const Json::Value& messages, int flag)
{
    PageEvent event;
    event.slot = slot;
    event.messages = messages;
    event.flag = flag;
    m_events.push_back(std::move(event));
}

void ChatPage::firstPageMessages(const Json::Value& messages, const Json::Value&, bool flag)
{
    add("first", messages, flag ? 1 : 0);
}

// The event keeps none of the arguments: a test can see that a scroll was asked for, but not to
// which message.
void ChatPage::scrollToMessage(const std::string&, unsigned long long, const std::string&)
{
    add("scroll", Json::Value(), 0);
}

void ChatPage::pullDownMessages(const Json::Value& messages, bool flag)
{
    add("pull", messages, flag ? 1 : 0);
}

void ChatPage::appendNewMessages(const chat::PageMessages& messages, int flag)
{
    // This call brings its messages as JSON text; parsing it here gives the event the form that
    // the queries below read.
    Json::Value array;
    JSONUtils::parseJSON(messages.json, array);
    add("append", array, flag);
}

void ChatPage::statusChangeWithMessages(const Json::Value& messages)
{
    add("status", messages, 0);
}

void ChatPage::revokedMessage(const Json::Value& messages)
{
    add("revoked", messages, 0);
}

void ChatPage::keytypingMessage()
{
    add("typing", Json::Value(), 0);
}

void ChatPage::showMessagesByMsgId(const Json::Value& messages)
{
    add("byId", messages, 0);
}

void ChatPage::sendersAvatarPath(const Json::Value& senders)
{
    add("avatars", senders, 0);
}

std::size_t ChatPage::count(const std::string& slot) const
{
    std::size_t n = 0;
    for (const PageEvent& event : m_events)
        n += event.slot == slot ? 1 : 0;
    return n;
}

PageEvent ChatPage::last(const std::string& slot) const
{
    // Backwards, so the first hit is the newest event. When there is none, the default event
    // returned has an empty slot, which tells it from a recorded one.
    for (auto event = m_events.rbegin(); event != m_events.rend(); ++event) {
        if (event->slot == slot)
            return *event;
    }
    return PageEvent();
}

std::vector<Json::Value> ChatPage::messagesOf(const std::string& slot) const
{
    std::vector<Json::Value> out;
    for (const PageEvent& event : m_events) {
        // Events such as "scroll" and "typing" carry a null value instead of an array and add
        // nothing.
        if (event.slot != slot || !event.messages.isArray())
            continue;
        for (const Json::Value& message : event.messages)
            out.push_back(message);
    }
    return out;
}

Json::Value ChatPage::latest(const std::string& msgID) const
{
    for (auto event = m_events.rbegin(); event != m_events.rend(); ++event) {
        if (!event->messages.isArray() || event->slot == "avatars")
            continue;
        // Within one event the last element wins. The index runs from the size down to 1 and is
        // lowered on use, because the unsigned type would wrap below 0; an empty array gives no
        // pass.
        for (Json::ArrayIndex i = event->messages.size(); i > 0; --i) {
            const Json::Value& message = event->messages[i - 1];
            if (message.isObject() && message["id"].asString() == msgID)
                return message;
        }
    }
    return Json::Value();
}

bool ChatPage::told(const std::string& msgID, const std::string& member, const Json::Value& value) const
{
    for (const PageEvent& event : m_events) {
        if (!event.messages.isArray() || event.slot == "avatars")
            continue;
        for (const Json::Value& message : event.messages) {
            // Equality in jsoncpp includes the type, so the number 1 does not match the string
            // "1". A missing member reads as null, so asking for a null value also holds for a
            // message without that member.
            if (message.isObject() && message["id"].asString() == msgID && message[member] == value)
                return true;
        }
    }
    return false;
}

// A message without an id gives an empty string, so the result keeps the length and the positions
// of the input.
std::vector<std::string> idsOf(const std::vector<Json::Value>& messages)
{
    std::vector<std::string> ids;
    ids.reserve(messages.size());
    for (const Json::Value& message : messages)
        ids.push_back(message["id"].asString());
    return ids;
}

// --- Sessions and customers --------------------------------------------------------------------

QSessionInfo sessionInfoOf(const SessionLine& line)
{
    QSessionInfo info;
    info.sessionType = line.sessionType;
    info.sessionID = QString::fromStdString(line.sessionID);
    info.venderID = QString::fromStdString(line.venderID);
    info.appID = QString::fromStdString(line.appID);
    info.pin = QString::fromStdString(line.pin);
    info.ownerType = line.ownerType;
    return info;
}

QSessionInfo consultationInfo(const std::string& pin)
{
    QSessionInfo info;
    info.sessionType = 4;
    info.sessionID = QString::fromStdString(consultationID(pin));
    info.venderID = QString::fromLatin1(kVender);
    info.appID = QStringLiteral("im.customer");
    info.pin = QString::fromStdString(pin);
    return info;
}

Json::Value customerMessage(const std::string& pin, const std::string& id, const std::string& kind,
                            const std::string& content, u64 timestamp, const std::string& url)
{
    Json::Value packet(Json::objectValue);
    packet["type"] = "chat_message";
    packet["id"] = id;
    if (timestamp != 0)
        packet["timestamp"] = static_cast<Json::UInt64>(timestamp);
    packet["from"]["app"] = "im.customer";
    packet["from"]["pin"] = pin;
    packet["from"]["clientType"] = "android";
    packet["to"]["app"] = "vi.ridiru";
    packet["to"]["pin"] = kDayAgent;
    // A reference into the packet: the branches fill it in place. A kind outside the four leaves
    // the body with just its type and chatinfo.
    Json::Value& body = packet["body"];
    body["type"] = kind;
    if (kind == "text") {
        body["content"] = content;
    } else if (kind == "image") {
        body["url"] = url;
        body["width"] = 64;
        body["height"] = 48;
        body["size"] = 2048;
    } else if (kind == "file") {
        body["url"] = url;
        body["name"] = content;
        body["fileType"] = "pdf";
        body["size"] = 4096;
    } else if (kind == "video") {
        body["url"] = url;
        body["thumbnail"] = url + ".jpg";
        body["duration"] = 3;
        body["thumbWidth"] = 64;
        body["thumbHeight"] = 48;
        body["size"] = 8192;
    }
    body["chatinfo"]["venderId"] = kVender;
    // One sid per pin, "sid-cust3" for cust3; dayScript names the customers' tags in the same
    // form, so both must change together.
    body["chatinfo"]["sid"] = "sid-" + pin;
    return packet;
}

Json::Value colleagueMessage(const std::string& gid, const std::string& id, const std::string& kind,
                             const std::string& content, u64 timestamp, const std::string& url)
{
    Json::Value packet = customerMessage("colleague01", id, kind, content, timestamp, url);
    // Set even when gid is empty; addColleagueChats removes the member again for a chat between
    // two people.
    packet["gid"] = gid;
    packet["from"]["app"] = "vi.ridiru";
    packet["from"]["clientType"] = "pc";
    packet["body"].removeMember("chatinfo");
    return packet;
}

Json::Value customerEvent(const std::string& pin, const std::string& id, const std::string& type,
                          const std::string& subType, Json::Value fields)
{
    Json::Value packet(Json::objectValue);
    packet["type"] = "event_message";
    packet["id"] = id;
    packet["from"]["app"] = "im.customer";
    packet["from"]["pin"] = pin;
    packet["from"]["clientType"] = "android";
    packet["to"]["app"] = "vi.ridiru";
    packet["to"]["pin"] = kDayAgent;
    // Named members need an object, so a string, number or array given as fields is dropped for an
    // empty object.
    if (!fields.isObject())
        fields = Json::Value(Json::objectValue);
    // Written after the caller's fields, so a type, venderId or from among them is overwritten. A
    // subType among them stays when the argument is empty.
    fields["type"] = type;
    if (!subType.empty())
        fields["subType"] = subType;
    fields["venderId"] = kVender;
    fields["from"] = packet["from"];
    packet["body"] = std::move(fields);
    return packet;
}

std::string chatDbPath(const std::string& userFolder, int kind)
{
    return userFolder + "/chat/chat_" + std::to_string(kind) + "/database/chat.db";
}

} // namespace agent
