// WaiterService: risk reports, the material space, message feedback and new-feature
// notices.
#include "WaiterService.h"

#include "inner/WaiterCall.h"
#include "inner/WaiterToolConverters.h"

#include "vorq_core/WaiterToolTypes.h"
#include "vorq_waiter/WaiterModule.h"

void WaiterService::tipoffMessage(const QString& reportContent, const std::vector<std::string>& msgIds,
                                  const QString& businessCode, const QString& remark, const QString& tel,
                                  int businessType, const QString& traceId, CodeQTextCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.tipoffMessage(reportContent.toStdString(), msgIds, businessCode.toStdString(), remark.toStdString(),
                             tel.toStdString(), businessType, traceId.toStdString(),
                             waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::tipoffPageQuery(int page, int pageSize, int businessType, CodeQTextCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.tipoffPageQuery(page, pageSize, businessType, waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::tipoffDetailQuery(const QString& traceId, CodeQTextCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.tipoffDetailQuery(traceId.toStdString(), waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::queryBusinessList(CodeQTextCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryBusinessList(waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::materialSpaceQuery(const std::string& request, std::function<void(const Json::Value&)> callback)
{
    // The material space answers on the main thread itself.
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.materialSpaceQuery(request, std::move(callback)); });
}

void WaiterService::queryFeedbackConfig(const std::string& type,
                                        std::function<void(int, const std::vector<QFeedbackReason>&)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryFeedbackConfig(
            type, waitercall::onMainThread<int, const std::vector<waiter::FeedbackReason>&>(
                      std::move(callback), [](int code, const std::vector<waiter::FeedbackReason>& reasons) {
                          return std::make_tuple(code, waiterconv::feedbackReasons(reasons));
                      }));
    });
}

void WaiterService::submitFunFeedback(const std::string& type, const std::string& feedback,
                                      const std::vector<QFeedbackReason>& reasons,
                                      std::function<void(int, const std::string&)> callback)
{
    // The network answers on the main thread itself.
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.submitFunFeedback(type, feedback, waiterconv::feedbackModels(reasons), std::move(callback));
    });
}

void WaiterService::addNewFeaturesObserver(std::function<void(const QVector<QNewFeatureInfo>&)> observer)
{
    if (!observer)
        return;
    // The processor tells its observer on the main thread.
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.addNewFeaturesObserver([observer = std::move(observer)](
                                          const std::vector<waiter::NewFeaturesModel>& notices) {
            observer(waiterconv::newFeatureInfosFromModels(notices));
        });
    });
}

void WaiterService::addNewFeaturesReddotObserver(std::function<void(int)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.addNewFeaturesReddotObserver(std::move(observer)); });
}

void WaiterService::removeNewFeaturesReddotObserver()
{
    addNewFeaturesReddotObserver({});
}

void WaiterService::changeNewFeaturesState(int state)
{
    waitercall::forward(d, [state](waiter::WaiterModule& module) { module.changeNewFeaturesState(state); });
}
