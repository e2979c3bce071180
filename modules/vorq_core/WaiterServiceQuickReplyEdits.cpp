// WaiterService: the quick-reply edits, import and export, quick cards and the team
// edit right.
#include "WaiterService.h"

#include "inner/WaiterCall.h"
#include "inner/WaiterConverters.h"
#include "inner/WaiterToolConverters.h"

#include "vorq_core/GroupTypes.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_waiter/WaiterModule.h"

namespace {

// A module answer of (code, UTF-8 message, record) as the caller's values on the main thread.
template <class Record, class Value, class Callback, class Convert>
std::function<void(int, std::string, const Record&)> recordOnMainThread(Callback callback, Convert convert)
{
    return waitercall::onMainThread<int, std::string, const Record&>(
        std::move(callback), [convert](int code, const std::string& message, const Record& record) {
            return std::make_tuple(code, QString::fromStdString(message), Value(convert(record)));
        });
}

std::function<void(int, const std::string&)> editOnMainThread(WaiterService::EditCallback callback)
{
    return waitercall::onMainThread<int, const std::string&>(std::move(callback),
                                                              [](int code, const std::string& message) {
                                                                  return std::make_tuple(code,
                                                                                         QString::fromStdString(message));
                                                              });
}

waiter::WaiterModule::GroupAnswer groupOnMainThread(WaiterService::GroupCallback callback)
{
    return recordOnMainThread<waiter::QRGroup, QTeamInfo>(std::move(callback), &waiterconv::teamFromGroup);
}

} // namespace

void WaiterService::editQRGroup(const QTeamInfo& group, bool isNew, GroupCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.editQRGroup(waiterconv::groupFromTeam(group), isNew, groupOnMainThread(std::move(callback)));
    });
}

void WaiterService::deleteQRGroup(const QTeamInfo& group, GroupCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.deleteQRGroup(waiterconv::groupFromTeam(group), groupOnMainThread(std::move(callback)));
    });
}

void WaiterService::sortQRGroup(int qrType, unsigned long long groupID, unsigned long long targetGroupID,
                                EditCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.sortQRGroup(qrType, groupID, targetGroupID, editOnMainThread(std::move(callback)));
    });
}

void WaiterService::editQRPhrase(const QQuickReplyPhrase& phrase, bool isNew, EditCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.editQRPhrase(waiterconv::phraseModel(phrase), isNew, editOnMainThread(std::move(callback)));
    });
}

void WaiterService::deleteQRPhrase(const QQuickReplyPhrase& phrase,
                                   std::function<void(int, QString, const QQuickReplyPhrase&)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.deleteQRPhrase(waiterconv::phraseModel(phrase),
                              recordOnMainThread<waiter::QRPhrase, QQuickReplyPhrase>(std::move(callback),
                                                                                    &waiterconv::phraseFromModel));
    });
}

void WaiterService::moveQRPhrase(int qrType, unsigned long long fromGroupID, unsigned long long phraseID,
                                 unsigned long long toGroupID, unsigned long long targetPhraseID,
                                 EditCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.moveQRPhrase(qrType, fromGroupID, phraseID, toGroupID, targetPhraseID,
                            editOnMainThread(std::move(callback)));
    });
}

void WaiterService::downloadPhraseImage(int qrType, unsigned long long groupID, unsigned long long phraseID)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.downloadPhraseImage(qrType, groupID, phraseID); });
}

void WaiterService::imoprtPreprocess(int qrType, bool clearFirst, std::function<void(int)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.imoprtPreprocess(qrType, clearFirst, std::move(callback));
    });
}

void WaiterService::importQuickReply(int qrType, const QTeamInfo& group, const QVector<QQuickReplyPhrase>& phrases,
                                     std::function<void(int, const std::string&)> callback)
{
    std::vector<waiter::QRPhrase> models;
    models.reserve(std::size_t(phrases.size()));
    for (const QQuickReplyPhrase& phrase : phrases)
        models.push_back(waiterconv::phraseModel(phrase));
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.importQuickReply(qrType, waiterconv::groupFromTeam(group), models, std::move(callback));
    });
}

void WaiterService::exportQuickReply(int qrType, const QString& path, std::function<void(int, int)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.exportQuickReply(qrType, path.toStdString(), std::move(callback));
    });
}

void WaiterService::sendQuickReply(const QString& toVenderId, const QString& toAppId, const QString& toPin,
                                   int qrType, unsigned long long groupID, unsigned long long phraseID,
                                   std::function<void(int, const std::string&)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.sendQuickReply(toVenderId.toStdString(), toAppId.toStdString(), toPin.toStdString(), qrType, groupID,
                              phraseID,
                              waitercall::onMainThread<int, const std::string&>(
                                  std::move(callback), [](int code, const std::string& message) {
                                      return std::make_tuple(code, message);
                                  }));
    });
}

void WaiterService::teamQRAuth(std::function<void(int)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.teamQRAuth(std::move(callback)); });
}
