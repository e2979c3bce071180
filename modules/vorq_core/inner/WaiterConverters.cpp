/*
 * Copies the waiter module's records field by field into the Qt-side values that the service hands
 * to its callbacks. No function keeps state, and texts go through one decoding helper. The
 * functions whose names start with new return heap records inside Qt containers; those containers
 * don't delete what their pointers refer to, so the receiver has to. The others return plain
 * values that own their contents. List functions reuse the single-record ones where these exist,
 * so a field added there reaches both.
 */
#include "WaiterConverters.h"

#include "vorq_base/TextUtils.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/WaiterToolTypes.h"

namespace waiterconv {

namespace {

QString text(const std::string& value)
{
    // Decodes UTF-8 over the string's whole length, so a zero byte inside the value doesn't cut
    // the text short.
    return QString::fromStdString(value);
}

} // namespace

QCustomerInfo customerInfoFromModel(const waiter::CustomerModel& model)
{
    QCustomerInfo info;
    // Must stay the same merge of pin, app and separator as in hasCustomerObserver and
    // notifyCustomerTodoState: notifyCustomerInfo looks observers up by this key and
    // updateCustomerCache finds the cached record by it.
    info.key = text(TextUtils::mergeString(model.pin, model.appID, ":"));
    info.appID = text(model.appID);
    info.pin = text(model.pin);
    // Any non-zero value becomes 1, so a 2 from the module reads as 1; the two fields below keep
    // their numbers as they are.
    info.blacklist = model.blacklist != 0 ? 1 : 0;
    info.starredFlag = model.starredFlag;
    info.orderStatus = model.orderStatus;
    return info;
}

QVector<QCustomerInfo*> newCustomerInfos(const std::vector<waiter::CustomerModel>& models)
{
    QVector<QCustomerInfo*> infos;
    infos.reserve(static_cast<int>(models.size()));
    for (const waiter::CustomerModel& model : models)
        infos.append(new QCustomerInfo(customerInfoFromModel(model)));
    return infos;
}

QTodoTask todoTaskFromModel(const waiter::TodoTaskModel& model)
{
    QTodoTask task;
    task.todoID = model.todoID;
    task.todoType = text(model.todoType);
    task.todoTypeCode = text(model.todoTypeCode);
    task.processTemplate = text(model.processTemplate);
    task.deadlineTime = model.deadlineTime;
    task.orderIds = text(model.orderIds);
    task.assigneePin = text(model.assigneePin);
    task.assigneeApp = text(model.assigneeApp);
    task.venderId = text(model.venderId);
    task.cPin = text(model.cPin);
    task.cApp = text(model.cApp);
    task.remark = text(model.remark);
    task.todoItemStatus = text(model.todoItemStatus);
    task.overdueStatus = model.overdueStatus;
    task.createdStatus = model.createdStatus;
    task.createTip = text(model.createTip);
    task.countdown = model.countdown;
    // The one number here that is reduced to a yes or no; the status fields and the times go over
    // unchanged.
    task.isAutoCreate = model.isAutoCreate != 0;
    return task;
}

std::vector<QReceptionData> receptionItems(const std::vector<waiter::WaiterDataItem>& items)
{
    std::vector<QReceptionData> converted;
    converted.reserve(items.size());
    for (const waiter::WaiterDataItem& item : items) {
        QReceptionData data;
        data.key = text(item.key);
        data.value = text(item.value);
        data.tip = text(item.tip);
        converted.push_back(std::move(data));
    }
    return converted;
}

QVector<QCustomerBizTag> customerBizTags(const std::vector<waiter::CustomerBizTagItem>& items)
{
    QVector<QCustomerBizTag> tags;
    tags.reserve(static_cast<int>(items.size()));
    for (const waiter::CustomerBizTagItem& item : items) {
        QCustomerBizTag tag;
        tag.tagId = text(item.tagId);
        tag.tagName = text(item.tagName);
        tag.tagLevel = text(item.tagLevel);
        tags.append(tag);
    }
    return tags;
}

QTeamInfo teamFromGroup(const waiter::QRGroup& group)
{
    QTeamInfo team;
    team.teamType = group.qrType;
    // The id is given twice, as text and as a number. The text matches the keys of newPhraseMap:
    // group 42 has teamID "42" and its phrases are under "42".
    team.teamID = QString::number(group.groupID);
    team.teamName = text(group.groupName);
    team.numericID = group.groupID;
    return team;
}

// phraseFromModel copies imageState as a bare number, so the two enumerations must agree;
// renumbering one of these states on one side stops the build here.
static_assert(int(waiter::QRImageDownloading) == QQuickReplyPhrase::ImageDownloading
                  && int(waiter::QRImageFailed) == QQuickReplyPhrase::ImageFailed,
              "a phrase's image state is handed on as it is");

QQuickReplyPhrase phraseFromModel(const waiter::QRPhrase& phrase)
{
    QQuickReplyPhrase converted;
    converted.qrType = phrase.qrType;
    converted.groupID = phrase.groupID;
    converted.phraseID = phrase.phraseID;
    converted.content = text(phrase.content);
    converted.quickCode = text(phrase.quickCode);
    converted.url = text(phrase.url);
    converted.localName = text(phrase.localName);
    converted.imageState = phrase.imageState;
    return converted;
}

QVector<QTeamInfo*> newTeams(const std::vector<waiter::QRGroup>& groups)
{
    QVector<QTeamInfo*> teams;
    teams.reserve(static_cast<int>(groups.size()));
    for (const waiter::QRGroup& group : groups)
        teams.append(new QTeamInfo(teamFromGroup(group)));
    return teams;
}

QMap<QString, QVector<QQuickReplyPhrase*>> newPhraseMap(const std::map<u64, std::vector<waiter::QRPhrase>>& phrases)
{
    QMap<QString, QVector<QQuickReplyPhrase*>> map;
    for (const auto& [groupID, list] : phrases) {
        // Indexing creates the entry before the phrases are read, so a group without phrases is
        // still present, with an empty list.
        QVector<QQuickReplyPhrase*>& converted = map[QString::number(groupID)];
        for (const waiter::QRPhrase& phrase : list)
            converted.append(new QQuickReplyPhrase(phraseFromModel(phrase)));
    }
    return map;
}

// Status, editable and both times stay texts as the module gives them; nothing is parsed here.
QVector<QBizTagInfo> bizTagInfos(const std::vector<waiter::BizTagItem>& items)
{
    QVector<QBizTagInfo> infos;
    infos.reserve(static_cast<int>(items.size()));
    for (const waiter::BizTagItem& item : items) {
        QBizTagInfo info;
        info.venderId = text(item.venderId);
        info.tagId = text(item.tagId);
        info.tagName = text(item.tagName);
        info.tagType = text(item.tagType);
        info.tagDescription = text(item.tagDescription);
        info.tagLevel = text(item.tagLevel);
        info.keywords = text(item.keywords);
        info.status = text(item.status);
        info.editable = text(item.editable);
        info.createdTime = text(item.createdTime);
        info.updatedTime = text(item.updatedTime);
        infos.append(info);
    }
    return infos;
}

QVector<QAdvisoryGroup*> newAdvisoryGroups(const std::vector<waiter::TransferGroup>& groups)
{
    QVector<QAdvisoryGroup*> converted;
    for (const waiter::TransferGroup& group : groups) {
        auto* advisory = new QAdvisoryGroup;
        advisory->appID = text(group.appID);
        advisory->venderID = text(group.venderID);
        advisory->name = text(group.name);
        // The decimal id goes into orgPin and the number into groupID, so group 7 gives "7" and 7.
        advisory->orgPin = QString::number(group.groupID);
        advisory->groupID = static_cast<i64>(group.groupID);
        converted.append(advisory);
    }
    return converted;
}

// Unlike newAdvisoryGroups, this leaves appID and orgPin at their defaults; groupID is still
// carried over.
QVector<QAdvisoryGroup*> newShops(const std::vector<waiter::TransferGroup>& shops)
{
    QVector<QAdvisoryGroup*> converted;
    for (const waiter::TransferGroup& shop : shops) {
        auto* advisory = new QAdvisoryGroup;
        advisory->venderID = text(shop.venderID);
        advisory->name = text(shop.name);
        advisory->groupID = static_cast<i64>(shop.groupID);
        converted.append(advisory);
    }
    return converted;
}

QMap<QString, QVector<QAdvisoryGroup*>> newGroupMap(const std::map<std::string, std::vector<waiter::TransferGroup>>& groups)
{
    QMap<QString, QVector<QAdvisoryGroup*>> map;
    for (const auto& [venderId, list] : groups) {
        // A vender without groups gets no key at all, unlike the empty lists that newPhraseMap
        // keeps.
        if (list.empty())
            continue;
        // The source keys differ as bytes, but two that are invalid UTF-8 can decode to the same
        // text. The reference then shows the earlier list, whose records have to be deleted before
        // the assignment drops the pointers to them.
        QVector<QAdvisoryGroup*>& held = map[text(venderId)];
        qDeleteAll(held); // a key met twice keeps the later list
        held = newAdvisoryGroups(list);
    }
    return map;
}

} // namespace waiterconv
