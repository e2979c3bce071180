// WaiterService: the quick replies.
#include "WaiterService.h"

#include "inner/WaiterCall.h"
#include "inner/WaiterConverters.h"
#include "inner/WaiterServicePrivate.h"

#include "vorq_core/CoreObservers.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_waiter/WaiterModule.h"

namespace {

// The module's groups and phrases as the caller's records, posted to the main thread.
waiter::WaiterModule::QuickReplies deliverQuickReplies(WaiterService::QuickReplies callback)
{
    return waitercall::onMainThread<std::vector<waiter::QRGroup>&, std::map<u64, std::vector<waiter::QRPhrase>>&,
                                    bool>(
        std::move(callback), [](const std::vector<waiter::QRGroup>& groups,
                                const std::map<u64, std::vector<waiter::QRPhrase>>& phrases, bool reminder) {
            return std::make_tuple(waiterconv::newTeams(groups), waiterconv::newPhraseMap(phrases), reminder);
        });
}

} // namespace

void WaiterService::addQuickReplyObserver(int qrType, QQuickReplyObserver* observer)
{
    if (!d || !d->module() || !observer)
        return;
    queryQR(qrType, observer->onQuickReplyChanged);
    d->onQueue([qrType, observer](WaiterServicePrivate& self) { self.setQuickReplyObserver(qrType, observer); });
}

void WaiterService::removeQuickReplyObserver(int qrType, QQuickReplyObserver* observer)
{
    if (d)
        d->onQueue([qrType, observer](WaiterServicePrivate& self) { self.removeQuickReplyObserver(qrType, observer); });
}

void WaiterService::queryQR(int qrType, QuickReplies callback)
{
    if (!callback)
        return;
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryQR(qrType, deliverQuickReplies(std::move(callback)));
    });
}

void WaiterService::queryQRTeams(int qrType, std::function<void(const QVector<QTeamInfo>&)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryQRTeams(qrType, waitercall::onMainThread<std::vector<waiter::QRGroup>&>(
                                        std::move(callback), [](const std::vector<waiter::QRGroup>& groups) {
                                            QVector<QTeamInfo> teams;
                                            for (const waiter::QRGroup& group : groups)
                                                teams.append(waiterconv::teamFromGroup(group));
                                            return std::make_tuple(teams);
                                        }));
    });
}

void WaiterService::searchQR(const QString& keyword,
                             std::function<void(const QVector<QQuickReplyPhrase*>&, int, bool)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.searchQR(keyword.toStdString(),
                        waitercall::onMainThread<std::vector<waiter::QRPhrase>&, int, bool>(
                            std::move(callback),
                            [](const std::vector<waiter::QRPhrase>& phrases, int modeTips, bool cardTips) {
                                QVector<QQuickReplyPhrase*> found;
                                for (const waiter::QRPhrase& phrase : phrases)
                                    found.append(new QQuickReplyPhrase(waiterconv::phraseFromModel(phrase)));
                                return std::make_tuple(found, modeTips, cardTips);
                            }));
    });
}

void WaiterService::searchQR(int qrType, const QString& keyword, QuickReplies callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.searchQR(qrType, keyword.toStdString(), deliverQuickReplies(std::move(callback)));
    });
}

void WaiterService::refreshQR(int qrType, std::function<void(int)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.refreshQR(qrType, waitercall::onMainThread<int>(std::move(callback), [](int code) {
                             return std::make_tuple(code);
                         }));
    });
}

void WaiterService::updateQRSearchCardTipsState(int state)
{
    waitercall::forward(d, [state](waiter::WaiterModule& module) { module.updateQRSearchCardTipsState(state); });
}

void WaiterService::updateQRSearchSetTipsState(int state)
{
    waitercall::forward(d, [state](waiter::WaiterModule& module) { module.updateQRSearchSetTipsState(state); });
}
