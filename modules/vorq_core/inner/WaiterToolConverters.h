#pragma once

// The caller's values as the waiter module's records, and the records of the to-do,
// order, feedback, new-feature and call tools as the caller's values.
#include "vorq_core_export.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterRecords.h"

#include <QVector>

#include <map>
#include <vector>

class QAccountBalance;
class QFeedbackReason;
class QNewFeatureInfo;
class QOrderInfo;
class QQuickReplyPhrase;
class QTeamInfo;
class QTodoTask;
class QTodoType;

namespace waiterconv {

// The group's numericID is its id; its decimal text is not read.
VORQ_CORE_EXPORT waiter::QRGroup groupFromTeam(const QTeamInfo& team);
VORQ_CORE_EXPORT waiter::QRPhrase phraseModel(const QQuickReplyPhrase& phrase);
// The record's defaults where the task has no member (submitter, refreshTime).
VORQ_CORE_EXPORT waiter::TodoTaskModel todoModelFromTask(const QTodoTask& task);
// New values the receiver owns: orders with an id, their products with an id.
VORQ_CORE_EXPORT QVector<QOrderInfo*> orderInfosFromItems(const std::vector<waiter::OrderItem>& items);
// New values the receiver owns: each top-level type that has a children entry.
VORQ_CORE_EXPORT QVector<QTodoType*>
todoTypesFromModels(const std::vector<waiter::TodoTypeModel>& roots,
                    const std::map<int, std::vector<waiter::TodoTypeModel>>& children);
// Answered reasons carry no specificReason.
VORQ_CORE_EXPORT std::vector<QFeedbackReason> feedbackReasons(const std::vector<waiter::FeedbackReason>& reasons);
VORQ_CORE_EXPORT std::vector<waiter::FeedbackReason> feedbackModels(const std::vector<QFeedbackReason>& reasons);
VORQ_CORE_EXPORT QVector<QNewFeatureInfo> newFeatureInfosFromModels(const std::vector<waiter::NewFeaturesModel>& models);
// A balance past the int range reads as its largest value.
VORQ_CORE_EXPORT QVector<QAccountBalance> accountBalances(const std::vector<waiter::OCAccount>& accounts);

} // namespace waiterconv
