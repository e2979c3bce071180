#pragma once

// The waiter module's records as the exported values the waiter service hands out.
#include "vorq_core_export.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterRecords.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <map>
#include <string>
#include <vector>

class QAdvisoryGroup;
class QBizTagInfo;
class QCustomerBizTag;
class QCustomerInfo;
class QQuickReplyPhrase;
class QReceptionData;
class QTeamInfo;
class QTodoTask;

namespace waiterconv {

VORQ_CORE_EXPORT QCustomerInfo customerInfoFromModel(const waiter::CustomerModel& model);
// New records the receiver owns, in order.
VORQ_CORE_EXPORT QVector<QCustomerInfo*> newCustomerInfos(const std::vector<waiter::CustomerModel>& models);
VORQ_CORE_EXPORT QTodoTask todoTaskFromModel(const waiter::TodoTaskModel& model);
VORQ_CORE_EXPORT std::vector<QReceptionData> receptionItems(const std::vector<waiter::WaiterDataItem>& items);
VORQ_CORE_EXPORT QVector<QCustomerBizTag> customerBizTags(const std::vector<waiter::CustomerBizTagItem>& items);
VORQ_CORE_EXPORT QTeamInfo teamFromGroup(const waiter::QRGroup& group);
VORQ_CORE_EXPORT QQuickReplyPhrase phraseFromModel(const waiter::QRPhrase& phrase);
// New records the receiver owns: the groups in order, the phrases by the group's
// decimal id.
VORQ_CORE_EXPORT QVector<QTeamInfo*> newTeams(const std::vector<waiter::QRGroup>& groups);
VORQ_CORE_EXPORT QMap<QString, QVector<QQuickReplyPhrase*>>
newPhraseMap(const std::map<u64, std::vector<waiter::QRPhrase>>& phrases);

VORQ_CORE_EXPORT QVector<QBizTagInfo> bizTagInfos(const std::vector<waiter::BizTagItem>& items);
// New records the receiver owns: a group with its decimal id, a shop without ids.
VORQ_CORE_EXPORT QVector<QAdvisoryGroup*> newAdvisoryGroups(const std::vector<waiter::TransferGroup>& groups);
VORQ_CORE_EXPORT QVector<QAdvisoryGroup*> newShops(const std::vector<waiter::TransferGroup>& shops);
VORQ_CORE_EXPORT QMap<QString, QVector<QAdvisoryGroup*>>
newGroupMap(const std::map<std::string, std::vector<waiter::TransferGroup>>& groups);

} // namespace waiterconv
