// To-do tasks, product cards, new-feature notices, feedback reasons, the three
// quick-reply lists and their id lists.
#include "WaiterSerializer.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/TextUtils.h"

#include <json/value.h>

#include <cerrno>
#include <cstdlib>

namespace waiter {

namespace {

const char kPictureMarker[] = "【图片】";

// A phrase with an image keeps only the text before its last picture marker.
void cutPictureMarker(QRPhrase& phrase)
{
    if (phrase.url.empty())
        return;
    const std::string::size_type at = phrase.content.rfind(kPictureMarker);
    if (at != std::string::npos)
        phrase.content.erase(at);
}

template <class T> std::string idsString(const std::vector<T>& items, u64 T::*id)
{
    std::string out;
    for (const T& item : items) {
        if (!out.empty())
            out += ',';
        out += std::to_string(item.*id);
    }
    return out;
}

} // namespace

// --- To-do tasks, products, notices, feedback -------------------------------------------------------

bool WaiterSerializer::todoTask(const Json::Value& json, TodoTaskModel& task)
{
    if (!JSONUtils::isJSONObject(json))
        return false;
    const std::string pin = JSONUtils::optString("customerPin", json);
    if (pin.empty())
        return false;
    task.venderId = JSONUtils::optString("sessionVenderId", json);
    task.cApp = JSONUtils::optString("customerAppId", json);
    task.cPin = pin;
    task.todoID = JSONUtils::optUInt64("id", json);
    task.todoType = JSONUtils::optString("todoTypeName", json);
    task.todoTypeCode = JSONUtils::optString("todoTypeCode", json);
    task.processTemplate = JSONUtils::optString("processTemplate", json);
    task.deadlineTime = JSONUtils::optUInt64("deadlineTime", json);
    task.assigneeApp = JSONUtils::optString("assigneeApp", json);
    task.assigneePin = JSONUtils::optString("assigneePin", json);
    task.orderIds = JSONUtils::optString("orderIds", json);
    task.remark = JSONUtils::optString("remark", json);
    task.todoItemStatus = JSONUtils::optString("todoItemStatus", json);
    task.overdueStatus = JSONUtils::optInt("overdueStatus", json, 0);
    return true;
}

int WaiterSerializer::product(const Json::Value& json, ProductModel& product)
{
    if (!JSONUtils::isJSONObject(json))
        return -1;
    product.pid = JSONUtils::optString("pid", json);
    product.name = JSONUtils::optString("name", json);
    product.url = JSONUtils::optString("url", json);
    product.imgUrl = JSONUtils::optString("imgurl", json);
    product.price3 = JSONUtils::optString("price3", json);
    product.productType = JSONUtils::optInt("productType", json, 0);
    const Json::Value& biz = JSONUtils::optObject("uniformBizInfo", json);
    if (JSONUtils::isJSONObject(biz)) {
        product.channelTag = JSONUtils::optString("channelTag", biz);
        product.buId = JSONUtils::optString("buId", biz);
        product.price3.clear();
    }
    const Json::Value& tags = JSONUtils::optObject("univerTags", json);
    if (!JSONUtils::isJSONArray(tags))
        return 1;
    for (const Json::Value& tag : tags) {
        const Json::Value& list = JSONUtils::optObject("tags", tag);
        if (JSONUtils::optInt("tagType", tag, 0) == 1 && JSONUtils::isJSONArray(list) && !list.empty())
            product.tags = JSONUtils::stringFromJSON(list);
    }
    return 1;
}

bool WaiterSerializer::newFeatures(const Json::Value& body, std::vector<NewFeaturesModel>& features)
{
    const Json::Value& data = JSONUtils::optObject("data", body);
    if (!JSONUtils::isJSONObject(body) || !JSONUtils::isJSONArray(data))
        return false;
    for (const Json::Value& element : data) {
        NewFeaturesModel feature;
        feature.nfID = JSONUtils::optUInt64("id", element);
        feature.title = JSONUtils::optString("mainTitle", element);
        feature.content = JSONUtils::optString("subTitle", element);
        feature.url = JSONUtils::optString("jumpUrl", element);
        feature.imgUrl = JSONUtils::optString("imageUrl", element);
        if (feature.title.empty())
            continue;
        feature.timestamp = JSONUtils::optUInt64("showStartTime", element);
        feature.expireTimestamp = JSONUtils::optUInt64("showEndTime", element);
        features.push_back(std::move(feature));
    }
    return true;
}

bool WaiterSerializer::parseFeedbackReasons(const std::string& stored, std::vector<FeedbackReason>& reasons)
{
    Json::Value array;
    if (!JSONUtils::parseJSON(stored, array) || !JSONUtils::isJSONArray(array))
        return false;
    for (const Json::Value& element : array) {
        FeedbackReason reason;
        reason.code = JSONUtils::optInt("code", element, 0);
        reason.msg = JSONUtils::optString("msg", element);
        if (!reason.msg.empty())
            reasons.push_back(std::move(reason));
    }
    return true;
}

bool WaiterSerializer::feedbackReasonsJson(const std::vector<FeedbackReason>& reasons, Json::Value& array)
{
    for (const FeedbackReason& reason : reasons) {
        Json::Value item(Json::objectValue);
        JSONUtils::put("code", reason.code, item);
        JSONUtils::put("msg", reason.msg, item);
        JSONUtils::put("specificReason", reason.specificReason, item);
        array.append(item);
    }
    return true;
}

// --- Personal replies -------------------------------------------------------------------------------

bool WaiterSerializer::personalQRList(const Json::Value& data, std::vector<QRGroup>& groups,
                                      std::vector<QRPhrase>& phrases)
{
    if (!JSONUtils::isJSONObject(data))
        return false;
    std::vector<u64> groupOrder;
    idList(JSONUtils::optString("groupOrderInfo", data), groupOrder);
    const Json::Value& list = JSONUtils::optObject("groups", data);
    if (!JSONUtils::isJSONArray(list))
        return false;
    for (const Json::Value& element : list) {
        QRGroup group;
        if (personalQRGroup(element, groupOrder, group, phrases))
            groups.push_back(std::move(group));
    }
    return true;
}

bool WaiterSerializer::personalQRGroup(const Json::Value& element, const std::vector<u64>& groupOrder,
                                       QRGroup& out, std::vector<QRPhrase>& phrases)
{
    if (!JSONUtils::isJSONObject(element))
        return false;
    out.qrType = 1;
    // The group's id is "groupId"; servers that write it all lower case are read too.
    out.groupID = JSONUtils::optUInt64(element.isMember("groupId") ? "groupId" : "groupid", element);
    out.orderID = orderIndex(out.groupID, groupOrder);
    out.groupName = JSONUtils::optString("groupName", element);
    const Json::Value& list = JSONUtils::optObject("sps", element);
    if (JSONUtils::isJSONArray(list)) {
        std::vector<u64> phraseOrder;
        idList(JSONUtils::optString("phaseOrderInfo", element), phraseOrder);
        for (const Json::Value& item : list) {
            QRPhrase phrase;
            if (personalQRPhrase(out.groupID, out.orderID, item, phraseOrder, phrase))
                phrases.push_back(std::move(phrase));
        }
    }
    return true;
}

bool WaiterSerializer::personalQRPhrase(u64 groupID, u64 groupOrder, const Json::Value& element,
                                        const std::vector<u64>& phraseOrder, QRPhrase& out)
{
    if (!JSONUtils::isJSONObject(element))
        return false;
    out.qrType = 1;
    out.groupID = groupID;
    out.groupOrder = groupOrder;
    out.phraseID = JSONUtils::optUInt64("phaseid", element);
    out.orderID = orderIndex(out.phraseID, phraseOrder);
    out.content = JSONUtils::optString("content", element);
    out.quickCode = JSONUtils::optString("remark", element);
    out.url = JSONUtils::optString("imagesURL", element);
    cutPictureMarker(out);
    return true;
}

// --- Quick cards ------------------------------------------------------------------------------------

bool WaiterSerializer::quickCardList(const Json::Value& body, std::vector<QRGroup>& groups,
                                     std::vector<QRPhrase>& phrases)
{
    if (!JSONUtils::isJSONArray(body))
        return false;
    for (const Json::Value& element : body) {
        QRGroup group;
        if (quickCardGroup(element, group, phrases))
            groups.push_back(std::move(group));
    }
    return true;
}

bool WaiterSerializer::quickCardGroup(const Json::Value& element, QRGroup& out, std::vector<QRPhrase>& phrases)
{
    if (!JSONUtils::isJSONObject(element))
        return false;
    out.qrType = 3;
    out.groupID = JSONUtils::optUInt64("groupId", element);
    out.groupName = JSONUtils::optString("groupName", element);
    out.orderID = JSONUtils::optUInt64("num", element);
    const Json::Value& cards = JSONUtils::optObject("cardList", element);
    if (!JSONUtils::isJSONArray(cards))
        return true;
    for (const Json::Value& card : cards) {
        QRPhrase phrase;
        if (quickCard(out.groupID, out.orderID, card, phrase))
            phrases.push_back(std::move(phrase));
    }
    return true;
}

bool WaiterSerializer::quickCard(u64 groupID, u64 groupOrder, const Json::Value& card, QRPhrase& out)
{
    if (!JSONUtils::isJSONObject(card))
        return false;
    out.qrType = 3;
    out.groupID = groupID;
    out.groupOrder = groupOrder;
    out.phraseID = JSONUtils::optUInt64("id", card);
    out.orderID = JSONUtils::optUInt64("num", card);
    out.name = JSONUtils::optString("cardName", card);
    out.content = JSONUtils::optString("content", card);
    out.quickCode = JSONUtils::optString("quickCode", card);
    out.url = JSONUtils::optString("imagesURL", card);
    return true;
}

std::string WaiterSerializer::sentContent(const QRPhrase& phrase)
{
    return phrase.url.empty() ? phrase.content : phrase.content + kPictureMarker;
}

// --- Team replies -----------------------------------------------------------------------------------

bool WaiterSerializer::teamQRList(const Json::Value& body, std::vector<QRGroup>& groups,
                                  std::vector<QRPhrase>& phrases)
{
    if (!JSONUtils::isJSONArray(body))
        return false;
    for (Json::ArrayIndex i = 0; i < body.size(); ++i) {
        const Json::Value& element = body[i];
        if (!JSONUtils::isJSONObject(element))
            continue;
        QRGroup group;
        group.qrType = 2;
        group.groupID = JSONUtils::optUInt64("groupId", element);
        group.orderID = i;
        group.groupName = JSONUtils::optString("groupName", element);
        teamQRPhrases(group.groupID, i, JSONUtils::optObject("replyList", element), phrases);
        groups.push_back(std::move(group));
    }
    return true;
}

bool WaiterSerializer::teamQRPhrases(u64 groupID, u64 groupOrder, const Json::Value& replyList,
                                     std::vector<QRPhrase>& phrases)
{
    if (!JSONUtils::isJSONArray(replyList))
        return false;
    for (Json::ArrayIndex j = 0; j < replyList.size(); ++j) {
        QRPhrase phrase;
        if (teamQRPhrase(groupID, groupOrder, j, replyList[j], phrase))
            phrases.push_back(std::move(phrase));
    }
    return true;
}

bool WaiterSerializer::teamQRPhrase(u64 groupID, u64 groupOrder, u64 index, const Json::Value& element,
                                    QRPhrase& out)
{
    if (!JSONUtils::isJSONObject(element))
        return false;
    out.qrType = 2;
    out.groupID = groupID != 0 ? groupID : JSONUtils::optUInt64("groupId", element);
    out.groupOrder = groupOrder;
    out.orderID = index;
    out.phraseID = JSONUtils::optUInt64("id", element);
    out.content = JSONUtils::optString("content", element);
    out.quickCode = JSONUtils::optString("quickCode", element);
    out.url = JSONUtils::optString("imagesURL", element);
    cutPictureMarker(out);
    return true;
}

// --- Id lists ---------------------------------------------------------------------------------------

void WaiterSerializer::idList(const std::string& ids, std::vector<u64>& out)
{
    for (const std::string& part : TextUtils::split(ids, ",")) {
        if (part.empty() || !TextUtils::isNumber(part))
            continue;
        // A number too large for 64 bits is skipped like any other bad part.
        errno = 0;
        char* end = nullptr;
        const unsigned long long value = std::strtoull(part.c_str(), &end, 10);
        if (errno == ERANGE || end != part.c_str() + part.size())
            continue;
        out.push_back(value);
    }
}

u64 WaiterSerializer::orderIndex(u64 id, const std::vector<u64>& list)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == id)
            return i + 1;
    }
    return id;
}

std::string WaiterSerializer::groupIdsString(const std::vector<QRGroup>& groups)
{
    return idsString(groups, &QRGroup::groupID);
}

std::string WaiterSerializer::phraseIdsString(const std::vector<QRPhrase>& phrases)
{
    return idsString(phrases, &QRPhrase::phraseID);
}

} // namespace waiter
