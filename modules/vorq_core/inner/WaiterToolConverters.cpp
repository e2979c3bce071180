/*
 * Copies values field by field between the Qt-side types and the waiter module's records, in both
 * directions. utf8 turns Qt text into the records' strings on the way out, and qs does the reverse
 * on the way in. The functions share no state and none calls another, so they can be used in any
 * order. Those for orders and to-do types allocate each result with new, while the rest return
 * values. Orders and products without an id, and root types without a children entry, are dropped,
 * so those results can be shorter than their input.
 */
#include "WaiterToolConverters.h"
#include "vorq_base/QtText.h"

#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/WaiterToolTypes.h"

#include <limits>

using vorq::qttext::qs;
using vorq::qttext::utf8;

namespace waiterconv {

waiter::QRGroup groupFromTeam(const QTeamInfo& team)
{
    waiter::QRGroup group;
    group.qrType = team.teamType;
    group.groupID = team.numericID;
    group.groupName = utf8(team.teamName);
    return group;
}

waiter::QRPhrase phraseModel(const QQuickReplyPhrase& phrase)
{
    waiter::QRPhrase model;
    model.qrType = phrase.qrType;
    model.groupID = phrase.groupID;
    model.phraseID = phrase.phraseID;
    model.content = utf8(phrase.content);
    model.quickCode = utf8(phrase.quickCode);
    model.url = utf8(phrase.url);
    model.localName = utf8(phrase.localName);
    return model;
}

waiter::TodoTaskModel todoModelFromTask(const QTodoTask& task)
{
    waiter::TodoTaskModel model;
    model.todoID = task.todoID;
    model.todoType = utf8(task.todoType);
    model.todoTypeCode = utf8(task.todoTypeCode);
    model.processTemplate = utf8(task.processTemplate);
    model.deadlineTime = task.deadlineTime;
    model.orderIds = utf8(task.orderIds);
    model.assigneePin = utf8(task.assigneePin);
    model.assigneeApp = utf8(task.assigneeApp);
    model.venderId = utf8(task.venderId);
    model.cPin = utf8(task.cPin);
    model.cApp = utf8(task.cApp);
    model.remark = utf8(task.remark);
    model.todoItemStatus = utf8(task.todoItemStatus);
    model.overdueStatus = task.overdueStatus;
    model.createdStatus = task.createdStatus;
    model.createTip = utf8(task.createTip);
    model.countdown = task.countdown;
    // The record holds this flag as a number, so it is written as exactly 1 or 0.
    model.isAutoCreate = task.isAutoCreate ? 1 : 0;
    return model;
}

QVector<QOrderInfo*> orderInfosFromItems(const std::vector<waiter::OrderItem>& items)
{
    QVector<QOrderInfo*> orders;
    for (const waiter::OrderItem& item : items) {
        // The test comes before the allocation, so a skipped item leaves nothing to free.
        if (item.orderId.empty())
            continue;
        auto* order = new QOrderInfo;
        order->orderId = qs(item.orderId);
        order->time = qs(item.time);
        order->shouldPay = item.shouldPay;
        order->status = qs(item.status);
        for (const waiter::OrderProductItem& product : item.products) {
            if (product.productId.empty())
                continue;
            QOrderProduct kept;
            kept.productId = qs(product.productId);
            kept.imgPath = qs(product.imgPath);
            kept.productNum = product.productNum;
            // Products skipped above add nothing: quantities 2 and 3 with an id and 4 without one
            // raise totalCount by 5. An order whose products are all skipped is still returned,
            // with no product added.
            order->totalCount += product.productNum;
            order->products.push_back(kept);
        }
        orders.append(order);
    }
    return orders;
}

QVector<QTodoType*> todoTypesFromModels(const std::vector<waiter::TodoTypeModel>& roots,
                                        const std::map<int, std::vector<waiter::TodoTypeModel>>& children)
{
    QVector<QTodoType*> types;
    for (const waiter::TodoTypeModel& root : roots) {
        // The key is the root's typeIdx, not its position in roots or its typeCode. A lookup with
        // find also leaves the caller's const map as it is.
        const auto entry = children.find(root.typeIdx);
        // An entry that exists but holds an empty list passes this test, so its type is returned
        // without children.
        if (entry == children.end())
            continue;
        auto* type = new QTodoType;
        type->name = qs(root.name);
        type->typeCode = qs(root.typeCode);
        for (const waiter::TodoTypeModel& child : entry->second) {
            // Children are held by value inside their parent, so only the top-level pointers need
            // releasing.
            QTodoType leaf;
            leaf.name = qs(child.name);
            leaf.typeCode = qs(child.typeCode);
            leaf.processTemplate = qs(child.processTemplate);
            type->children.push_back(leaf);
        }
        types.append(type);
    }
    return types;
}

std::vector<QFeedbackReason> feedbackReasons(const std::vector<waiter::FeedbackReason>& reasons)
{
    std::vector<QFeedbackReason> converted;
    converted.reserve(reasons.size());
    for (const waiter::FeedbackReason& reason : reasons) {
        QFeedbackReason value;
        value.code = reason.code;
        value.msg = qs(reason.msg);
        converted.push_back(value);
    }
    return converted;
}

std::vector<waiter::FeedbackReason> feedbackModels(const std::vector<QFeedbackReason>& reasons)
{
    std::vector<waiter::FeedbackReason> converted;
    converted.reserve(reasons.size());
    // The braces fill the record by position (code, msg, specificReason), so the order of the
    // members in waiter::FeedbackReason matters here. Unlike the other direction, this one carries
    // specificReason over.
    for (const QFeedbackReason& reason : reasons)
        converted.push_back({reason.code, utf8(reason.msg), utf8(reason.specificReason)});
    return converted;
}

QVector<QNewFeatureInfo> newFeatureInfosFromModels(const std::vector<waiter::NewFeaturesModel>& models)
{
    QVector<QNewFeatureInfo> infos;
    infos.reserve(int(models.size()));
    for (const waiter::NewFeaturesModel& model : models) {
        QNewFeatureInfo info;
        info.title = qs(model.title);
        info.content = qs(model.content);
        info.url = qs(model.url);
        info.localPath = qs(model.localPath);
        infos.append(info);
    }
    return infos;
}

QVector<QAccountBalance> accountBalances(const std::vector<waiter::OCAccount>& accounts)
{
    // The limit is a u64 so that std::min compares two values of the same type before the cast:
    // 3000000000 becomes 2147483647, while 1500 passes unchanged.
    constexpr u64 kLargestBalance = u64(std::numeric_limits<int>::max());
    QVector<QAccountBalance> balances;
    balances.reserve(int(accounts.size()));
    for (const waiter::OCAccount& account : accounts) {
        QAccountBalance balance;
        balance.type = account.type;
        balance.accountId = qs(account.accountId);
        balance.name = qs(account.name);
        // Keeping the low 32 bits would show a large balance as a small or negative one.
        balance.balance = int(std::min(account.balance, kLargestBalance));
        balance.num = qs(account.num);
        balance.callType = account.callType;
        balance.bizType = qs(account.bizType);
        balance.bizKey = qs(account.bizKey);
        balances.append(balance);
    }
    return balances;
}

} // namespace waiterconv
