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

std::string text(const std::string& key, const Json::Value& json)
{
    return JSONUtils::optString(key, json, std::string());
}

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
    const std::string pin = text("customerPin", json);
    if (pin.empty())
        return false;
    task.venderId = text("sessionVenderId", json);
    task.cApp = text("customerAppId", json);
    task.cPin = pin;
    task.todoID = JSONUtils::optUInt64("id", json);
    task.todoType = text("todoTypeName", json);
    task.todoTypeCode = text("todoTypeCode", json);
    task.processTemplate = text("processTemplate", json);
    task.deadlineTime = JSONUtils::optUInt64("deadlineTime", json);
    task.assigneeApp = text("assigneeApp", json);
    task.assigneePin = text("assigneePin", json);
    task.orderIds = text("orderIds", json);
    task.remark = text("remark", json);
    task.todoItemStatus = text("todoItemStatus", json);
    task.overdueStatus = JSONUtils::optInt("overdueStatus", json, 0);
    return true;
}

int WaiterSerializer::product(const Json::Value& json, ProductModel& product)
{
    if (!JSONUtils::isJSONObject(json))
        return -1;
    product.pid = text("pid", json);
    product.name = text("name", json);
    product.url = text("url", json);
    product.imgUrl = text("imgurl", json);
    product.price3 = text("price3", json);
    product.productType = JSONUtils::optInt("productType", json, 0);
    const Json::Value& biz = JSONUtils::optObject("uniformBizInfo", json);
    if (JSONUtils::isJSONObject(biz)) {
        product.channelTag = text("channelTag", biz);
        product.buId = text("buId", biz);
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
        feature.title = text("mainTitle", element);
        feature.content = text("subTitle", element);
        feature.url = text("jumpUrl", element);
        feature.imgUrl = text("imageUrl", element);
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
        reason.msg = text("msg", element);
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
    idList(text("groupOrderInfo", data), groupOrder);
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
    // The personal server names the group "groupid", all lower case.
    out.groupID = JSONUtils::optUInt64("groupid", element);
    out.orderID = orderIndex(out.groupID, groupOrder);
    out.groupName = text("groupName", element);
    const Json::Value& list = JSONUtils::optObject("sps", element);
    if (JSONUtils::isJSONArray(list)) {
        std::vector<u64> phraseOrder;
        idList(text("phaseOrderInfo", element), phraseOrder);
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
    out.content = text("content", element);
    out.quickCode = text("remark", element);
    out.url = text("imagesURL", element);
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
    out.groupName = text("groupName", element);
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
    out.name = text("cardName", card);
    out.content = text("content", card);
    out.quickCode = text("quickCode", card);
    out.url = text("imagesURL", card);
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
        group.groupName = text("groupName", element);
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
    out.content = text("content", element);
    out.quickCode = text("quickCode", element);
    out.url = text("imagesURL", element);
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
