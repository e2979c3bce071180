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

class QCustomerBizTag;
class QCustomerInfo;
class QQuickReplyPhrase;
class QReceptionData;
class QTeamInfo;
class QTodoTask;

namespace waiterconv {

// Lower-case pin ":" lower-case app id; empty when either is empty.
VORQ_CORE_EXPORT std::string customerKey(const std::string& appID, const std::string& pin);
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

} // namespace waiterconv
