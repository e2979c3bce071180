/*
 * Builds the JSON parameters of the emoji gateway requests, posts them and answers each reply
 * through a callback on the queue. A request method fills its parameters and gives postRequest a
 * function name, the code that means success and a handler. When the response arrives,
 * parseResponseData reduces it to a Reply on the queue and runs the handler, which parses the data
 * and calls back. Changes share two function names and are told apart by a "method" member, while
 * queries have a function name each. The vender id has to be set before the requests that should
 * carry it.
 */
#include "EmojiNetwork.h"

#include "EmojiParser.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_emoji/EmojiModel.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"
#include "vorq_base/LogMask.h"

namespace emoji {

namespace {

const char kUpdateEmoji[] = "updateEmoji";
const char kUpdateEmojiGroup[] = "updateEmojiGroup";
// The code that means success differs: 1 for most requests, 0 for the small-emoji address. Each
// request passes its own to postRequest, and parseResponseData turns a match into 1.
const int kSuccess = 1;
const int kAddressSuccess = 0;
// "addGroup": a group of that name exists; the reply carries it.
const int kGroupExists = 8;

// A reply of the success code whose data cannot be read: -1 for the caller.
int unreadable(const char* request)
{
    LOG_ERROR("emoji " << request << " reply unreadable");
    return -1;
}

// Objects of one member each, in the order given; written only when there is one.
void putList(const char* key, const Json::Value& list, Json::Value& params)
{
    if (!list.empty())
        params[key] = list;
}

} // namespace

EmojiNetwork::EmojiNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient)
    : m_queue(std::move(queue))
    , m_tcpClient(std::move(tcpClient))
{
}

EmojiNetwork::~EmojiNetwork() = default;

// Affects requests built from now on; those already posted keep the former id. The member has no
// lock, so this belongs on the same queue as the requests that read it.
void EmojiNetwork::setVenderId(const std::string& venderId)
{
    m_venderId = venderId;
}

// Returns false and leaves params untouched when there is no client. Otherwise the login values
// are read from the client at each request, so a change of login shows in the next one without any
// call here.
bool EmojiNetwork::fillCommonParams(Json::Value& params) const
{
    if (!m_tcpClient)
        return false;
    JSONUtils::put("venderId", m_venderId, params);
    JSONUtils::put("appId", m_tcpClient->appID(), params);
    JSONUtils::put("pin", m_tcpClient->loginPin(), params);
    JSONUtils::put("clientType", "pc", params);
    JSONUtils::put("cid", m_tcpClient->deviceID(), params);
    return true;
}

// Shared by addEmoji and addEmojiList. The group id is left to the caller because a list request
// names it once for the whole list. The association word travels under the key "lenovo", the same
// key that updateEmojiLenovo uses.
void EmojiNetwork::fillEmojiParams(const EmojiModel& emoji, Json::Value& params)
{
    JSONUtils::put("emojiUrl", emoji.url, params);
    JSONUtils::put("lenovo", emoji.emojiCode, params);
    JSONUtils::put("md5", emoji.md5, params);
    JSONUtils::put("emojiOrder", emoji.orderID, params);
}

// On false the caller skips its own fields but still posts the request, so the callback is
// answered along the ordinary reply path.
bool EmojiNetwork::startChange(const char* method, Json::Value& params) const
{
    if (!fillCommonParams(params))
        return false;
    JSONUtils::put("method", method, params);
    return true;
}

// --- Emojis ----------------------------------------------------------------------------

void EmojiNetwork::addEmoji(const EmojiModel& emoji, EmojiCallback callback)
{
    // Created as an object explicitly: a default Json::Value is null, and that is what would be
    // posted if startChange added nothing.
    Json::Value params(Json::objectValue);
    if (startChange("addEmoji", params)) {
        JSONUtils::put("groupId", emoji.groupID, params);
        fillEmojiParams(emoji, params);
    }
    postRequest(kUpdateEmoji, params, kSuccess, [callback = std::move(callback)](const Reply& reply) {
        if (!callback)
            return;
        EmojiModel made;
        int code = reply.code;
        // Data is parsed only on success. A parser that fails may have filled part of made, so it
        // is replaced by a default emoji and a caller that gets -1 sees no half-read one. The
        // message is empty in that case, as parseResponseData clears it on success.
        if (reply.succeeded && !parseEmoji(*reply.data, made)) {
            code = unreadable("addEmoji");
            made = EmojiModel();
        }
        callback(code, reply.msg, made);
    });
}

void EmojiNetwork::addEmojiList(u64 groupID, const std::vector<EmojiModel>& emojis, EmojiListCallback callback)
{
    Json::Value params(Json::objectValue);
    if (startChange("addEmojiList", params)) {
        JSONUtils::put("groupId", groupID, params);
        Json::Value list(Json::arrayValue);
        for (const EmojiModel& emoji : emojis) {
            Json::Value item(Json::objectValue);
            fillEmojiParams(emoji, item);
            list.append(std::move(item));
        }
        putList("emojisList", list, params);
    }
    // The callback does not name the group, so a caller with several requests under way keeps the
    // id in its own capture.
    postRequest(kUpdateEmoji, params, kSuccess, [callback = std::move(callback)](const Reply& reply) {
        if (!callback)
            return;
        std::vector<EmojiModel> made;
        int code = reply.code;
        if (reply.succeeded && !parseEmojis(0, *reply.data, made))
            code = unreadable("addEmojiList");
        callback(code, reply.msg, made);
    });
}

void EmojiNetwork::delEmoji(const EmojiModel& emoji, EmojiCallback callback)
{
    Json::Value params(Json::objectValue);
    if (startChange("delEmoji", params)) {
        JSONUtils::put("groupId", emoji.groupID, params);
        JSONUtils::put("emojiId", emoji.emojiID, params);
    }
    // The emoji is captured by value because the reply arrives after this method has returned,
    // when the caller's object may be gone.
    postRequest(kUpdateEmoji, params, kSuccess, [emoji, callback = std::move(callback)](const Reply& reply) {
        if (!callback)
            return;
        // The capture is const in this lambda; the copy is an ordinary variable, like the one
        // addEmoji passes to the same callback type.
        EmojiModel given = emoji;
        callback(reply.code, reply.msg, given);
    });
}

void EmojiNetwork::delEmojiList(u64 groupID, const std::vector<EmojiModel>& emojis, CodeCallback callback)
{
    // The group id stands once at the top, so the emojis of one request must all belong to that
    // group. Each one adds an object holding just its emojiId; with no emojis the list is left out
    // but the request is still posted.
    Json::Value params(Json::objectValue);
    if (startChange("delEmojiList", params)) {
        JSONUtils::put("groupId", groupID, params);
        Json::Value list(Json::arrayValue);
        for (const EmojiModel& emoji : emojis) {
            Json::Value item(Json::objectValue);
            JSONUtils::put("emojiId", emoji.emojiID, item);
            list.append(std::move(item));
        }
        putList("emojisList", list, params);
    }
    postRequest(kUpdateEmoji, params, kSuccess, [callback = std::move(callback)](const Reply& reply) {
        if (callback)
            callback(reply.code, reply.msg);
    });
}

void EmojiNetwork::updateEmojiLenovo(const EmojiModel& emoji, EmojiEchoCallback callback)
{
    Json::Value params(Json::objectValue);
    if (startChange("updateEmojiLenovo", params)) {
        JSONUtils::put("groupId", emoji.groupID, params);
        JSONUtils::put("emojiId", emoji.emojiID, params);
        JSONUtils::put("lenovo", emoji.emojiCode, params);
    }
    // The emoji handed back is the one that was sent, not one read from the reply, and it comes on
    // failure too, so the callback must check the code before storing it.
    postRequest(kUpdateEmoji, params, kSuccess, [emoji, callback = std::move(callback)](const Reply& reply) {
        if (callback)
            callback(reply.code, reply.msg, emoji);
    });
}

void EmojiNetwork::updateEmojiOrder(u64 groupID, const std::vector<EmojiModel>& emojis, OrderCallback callback)
{
    Json::Value params(Json::objectValue);
    if (startChange("updateEmojiOrder", params)) {
        JSONUtils::put("groupId", groupID, params);
        Json::Value map(Json::arrayValue);
        for (const EmojiModel& emoji : emojis) {
            Json::Value item(Json::objectValue);
            // Id and order are both written as text, the id as the member's name: emoji 12 with
            // orderID 3 becomes {"12":"3"}. The order values must therefore be final before this
            // call.
            item[std::to_string(emoji.emojiID)] = std::to_string(emoji.orderID);
            map.append(std::move(item));
        }
        putList("emojiOrderIdMap", map, params);
    }
    postRequest(kUpdateEmoji, params, kSuccess, [emojis, callback = std::move(callback)](const Reply& reply) {
        if (callback)
            callback(reply.code, reply.msg, emojis);
    });
}

// --- Groups ----------------------------------------------------------------------------

void EmojiNetwork::addGroup(const EmojiGroup& group, GroupCallback callback)
{
    Json::Value params(Json::objectValue);
    if (startChange("addGroup", params)) {
        JSONUtils::put("groupName", group.groupName, params);
        JSONUtils::put("groupImg", group.imageUrl, params);
        JSONUtils::put("groupOrder", group.orderID, params);
        JSONUtils::put("md5", group.md5, params);
    }
    postRequest(kUpdateEmojiGroup, params, kSuccess, [callback = std::move(callback)](const Reply& reply) {
        if (!callback)
            return;
        EmojiGroup made;
        int code = reply.code;
        // A name already in use is not a success for parseResponseData, so code 8 arrives with its
        // message and data intact. The group is then parsed from the data and the callback gets 8
        // together with the existing group. If that data cannot be read, 8 turns into -1 with a
        // default group; other failure codes pass through with a default group and no parsing.
        if ((reply.succeeded || code == kGroupExists) && !parseEmojiGroup(*reply.data, made)) {
            code = unreadable("addGroup");
            made = EmojiGroup();
        }
        callback(code, reply.msg, made);
    });
}

void EmojiNetwork::delGroup(const EmojiGroup& group, GroupEchoCallback callback)
{
    Json::Value params(Json::objectValue);
    if (startChange("delGroup", params)) {
        JSONUtils::put("groupId", group.groupID, params);
        JSONUtils::put("groupName", group.groupName, params);
    }
    // The callback gets the copy taken when the request was made, so changes the caller makes to
    // its own object meanwhile do not show.
    postRequest(kUpdateEmojiGroup, params, kSuccess, [group, callback = std::move(callback)](const Reply& reply) {
        if (callback)
            callback(reply.code, reply.msg, group);
    });
}

void EmojiNetwork::updateGroupName(const EmojiGroup& group, GroupEchoCallback callback)
{
    Json::Value params(Json::objectValue);
    if (startChange("updateGroupName", params)) {
        JSONUtils::put("groupId", group.groupID, params);
        JSONUtils::put("groupName", group.groupName, params);
    }
    postRequest(kUpdateEmojiGroup, params, kSuccess, [group, callback = std::move(callback)](const Reply& reply) {
        if (callback)
            callback(reply.code, reply.msg, group);
    });
}

void EmojiNetwork::updateGroupOrder(const std::vector<EmojiGroup>& groups, GroupOrderCallback callback)
{
    Json::Value params(Json::objectValue);
    if (startChange("updateGroupOrder", params)) {
        Json::Value map(Json::arrayValue);
        for (const EmojiGroup& group : groups) {
            // The order is the list's; each member holds the empty text.
            Json::Value item(Json::objectValue);
            // Groups 5 and 2, in that order, give [{"5":""},{"2":""}]. orderID is not sent, so the
            // caller must sort the vector first. One object for all groups would not do, because
            // Json::Value keeps members sorted by name and the given order would be lost.
            item[std::to_string(group.groupID)] = "";
            map.append(std::move(item));
        }
        putList("groupOrderIdMap", map, params);
    }
    postRequest(kUpdateEmojiGroup, params, kSuccess, [groups, callback = std::move(callback)](const Reply& reply) {
        if (callback)
            callback(reply.code, reply.msg, groups);
    });
}

// --- Queries ---------------------------------------------------------------------------

void EmojiNetwork::getEmojiGroupList(GroupListCallback callback)
{
    // Queries go without a "method" member; the function name alone tells them apart.
    Json::Value params(Json::objectValue);
    fillCommonParams(params);
    postRequest("getEmojiGroupList", params, kSuccess, [callback = std::move(callback)](const Reply& reply) {
        if (!callback)
            return;
        std::vector<EmojiGroup> groups;
        int code = reply.code;
        if (reply.succeeded && !parseEmojiGroups(*reply.data, groups))
            code = unreadable("getEmojiGroupList");
        callback(code, groups);
    });
}

void EmojiNetwork::getEmojiDetailList(u64 groupID, DetailCallback callback)
{
    Json::Value params(Json::objectValue);
    fillCommonParams(params);
    JSONUtils::put("groupId", groupID, params);
    postRequest("getEmojiDetailList", params, kSuccess, [groupID, callback = std::move(callback)](const Reply& reply) {
        if (!callback)
            return;
        std::vector<EmojiModel> emojis;
        int code = reply.code;
        if (reply.succeeded) {
            const Json::Value& data = *reply.data;
            // Zero counts as no id given and is accepted. For a request about group 12, a reply
            // naming 12 or 0 is used, while one naming 15 gives -1 and an empty list, so that one
            // group's emojis are not taken for another's.
            const u64 named = JSONUtils::optUInt64("id", data);
            if (!JSONUtils::isJSONObject(data)) {
                code = unreadable("getEmojiDetailList");
            } else if (named != 0 && named != groupID) {
                LOG_ERROR("emoji detail list of group " << groupID << " answered for group " << named);
                code = -1;
            } else if (parseEmojis(groupID, JSONUtils::optObject("emojisList", data), emojis)) {
                // The requested id is written over whatever the parser set, so each emoji carries
                // the group that the callback reports.
                for (EmojiModel& emoji : emojis)
                    emoji.groupID = groupID;
            }
        }
        callback(code, groupID, emojis);
    });
}

void EmojiNetwork::getLittleEmojis(AddressCallback callback)
{
    Json::Value params(Json::objectValue);
    // This request has a layout of its own, with the login values inside "uid" and the
    // application's version inside "terminal", so fillCommonParams is not used and the vender id
    // is not sent.
    if (m_tcpClient) {
        Json::Value uid(Json::objectValue);
        JSONUtils::put("app", m_tcpClient->appID(), uid);
        JSONUtils::put("pin", m_tcpClient->loginPin(), uid);
        JSONUtils::put("clientType", "pc", uid);
        JSONUtils::put("art", "KIV", uid);
        params["uid"] = uid;
        Json::Value terminal(Json::objectValue);
        JSONUtils::put("siteId", m_tcpClient->appVersion(), terminal);
        params["terminal"] = terminal;
    }
    postRequest("getLittleEmojis", params, kAddressSuccess, [callback = std::move(callback)](const Reply& reply) {
        if (!callback)
            return;
        // A failed request, a missing address and an empty one all end in the same answer, -1 with
        // an empty address. The gateway's own code and message are not passed on here, unlike in
        // the other requests.
        const std::string url = reply.succeeded ? JSONUtils::optString("hdUrl", *reply.data) : std::string();
        if (url.empty()) {
            LOG_ERROR("parse little emojis failed, url is empty");
            callback(-1, std::string());
            return;
        }
        callback(1, url);
    });
}

// --- Sending and replies -------------------------------------------------------------------

void EmojiNetwork::postRequest(const std::string& functionId, const Json::Value& params, int successCode,
                               ReplyHandler handler)
{
    // A strong reference would keep this object alive until the last response. With the weak one,
    // a response that comes after the object is gone is discarded and its callback is not called.
    // weak_from_this needs the object to be owned by a std::shared_ptr.
    std::weak_ptr<EmojiNetwork> weak = weak_from_this();
    HttpGateway::postTALLOWorkbench(
        functionId, params,
        [weak, successCode, handler = std::move(handler)](std::shared_ptr<HttpResponse> response) {
            // On a network thread: nothing here but the hand-over.
            if (auto self = weak.lock())
                self->parseResponseData(response, successCode, handler);
        },
        false);
}

void EmojiNetwork::parseResponseData(const std::shared_ptr<HttpResponse>& response, int successCode,
                                     ReplyHandler handler)
{
    // Parsing and the handler both run on the queue. The object can still go away between the
    // hand-over and the task's turn, which is why runOnQueue checks its life a second time.
    runOnQueue([response, successCode, handler = std::move(handler)] {
        if (!handler)
            return;
        Reply reply;
        Json::Value body;
        // The order of the tests matters: the response is checked for null before its status and
        // text are read, and the text is parsed only when the status is Ok.
        if (!response || response->code != HttpResponse::Ok || !JSONUtils::parseJSON(response->text, body)) {
            if (response)
                LOG_ERROR("request failed, " << LogMask::text(response->text));
            // Points at the library's shared null value, so handlers can dereference data without
            // testing the pointer, even for a failed request.
            reply.data = &Json::Value::nullSingleton();
            handler(reply);
            return;
        }
        // Text can be valid JSON without being an object, such as [1] or 5. It has no members to
        // read a code from, so it is answered like a failed request.
        if (!JSONUtils::isJSONObject(body)) {
            LOG_ERROR("response data failed, " << LogMask::text(response->text));
            reply.data = &Json::Value::nullSingleton();
            handler(reply);
            return;
        }
        reply.code = JSONUtils::optInt("code", body, -1);
        reply.msg = JSONUtils::optString("msg", body);
        // A pointer and not a copy: it is good only while body lives, which is until this task
        // ends. Handlers must copy what they keep.
        reply.data = &JSONUtils::optObject("data", body);
        // The comparison comes before the code is overwritten. With success code 0, a reply of 0
        // becomes 1 with an empty message; with success code 1, a reply of 8 stays 8 and keeps its
        // message; a missing code reads as -1 and fails. A reply of 1 where 0 was expected keeps
        // its 1 without having succeeded, so handlers test succeeded rather than the code.
        reply.succeeded = reply.code == successCode;
        if (reply.succeeded) {
            reply.code = 1;
            reply.msg.clear();
        } else {
            LOG_ERROR("emoji failed, msg: " << LogMask::text(reply.msg));
        }
        handler(reply);
    });
}

// Without a queue the task is dropped, and the callback waiting on it is not called.
void EmojiNetwork::runOnQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

} // namespace emoji
