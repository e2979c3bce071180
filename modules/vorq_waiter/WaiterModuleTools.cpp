// The module operations of the reception screen's small tools: risk reports, the
// material space, message feedback and new-feature notices, on the queue with the
// agent's vendor id where the request names it.
#include "WaiterModule.h"

#include "inner/MaterialSpaceHttp.h"
#include "inner/NewFeaturesProcessor.h"
#include "inner/TipOffHttp.h"
#include "inner/WaiterModulePrivate.h"
#include "inner/WaiterNetwork.h"
#include "inner/WaiterProcessor.h"

namespace waiter {

void WaiterModule::tipoffMessage(const std::string& reportContent, const std::vector<std::string>& msgIds,
                                 const std::string& businessCode, const std::string& remark, const std::string& tel,
                                 int businessType, const std::string& traceId, CodeText callback)
{
    runWith(&WaiterModulePrivate::tipOffHttp,
            [=, callback = std::move(callback)](TipOffHttp& http, WaiterModulePrivate& p) {
                http.tipoffMessage(p.venderId, reportContent, msgIds, businessCode, remark, tel, businessType, traceId,
                                   callback);
            });
}

void WaiterModule::tipoffPageQuery(int page, int pageSize, int businessType, CodeText callback)
{
    runWith(&WaiterModulePrivate::tipOffHttp,
            [=, callback = std::move(callback)](TipOffHttp& http, WaiterModulePrivate& p) {
                http.tipoffPageQuery(p.venderId, page, pageSize, businessType, callback);
            });
}

void WaiterModule::tipoffDetailQuery(const std::string& traceId, CodeText callback)
{
    runWith(&WaiterModulePrivate::tipOffHttp,
            [traceId, callback = std::move(callback)](TipOffHttp& http, WaiterModulePrivate& p) {
                http.tipoffDetailQuery(p.venderId, traceId, callback);
            });
}

void WaiterModule::queryBusinessList(CodeText callback)
{
    runWith(&WaiterModulePrivate::tipOffHttp,
            [callback = std::move(callback)](TipOffHttp& http) { http.queryBusinessList(callback); });
}

void WaiterModule::materialSpaceQuery(const std::string& request, std::function<void(const Json::Value&)> callback)
{
    runWith(&WaiterModulePrivate::materialSpaceHttp,
            [request, callback = std::move(callback)](MaterialSpaceHttp& http, WaiterModulePrivate& p) {
                http.query(p.venderId, request, callback);
            });
}

void WaiterModule::queryFeedbackConfig(const std::string& type, FeedbackReasons callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [type, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.queryFeedbackConfig(type, callback);
            });
}

void WaiterModule::submitFunFeedback(const std::string& type, const std::string& feedback,
                                     const std::vector<FeedbackReason>& reasons, CodeText callback)
{
    runWith(&WaiterModulePrivate::network,
            [type, feedback, reasons, callback = std::move(callback)](WaiterNetwork& network, WaiterModulePrivate& p) {
                network.submitFunFeedback(type, p.venderId, feedback, reasons, callback);
            });
}

void WaiterModule::addNewFeaturesObserver(std::function<void(const std::vector<NewFeaturesModel>&)> observer)
{
    runWith(&WaiterModulePrivate::newFeaturesProcessor,
            [observer = std::move(observer)](NewFeaturesProcessor& processor) {
                processor.addNewFeaturesObserver(observer);
            });
}

void WaiterModule::addNewFeaturesReddotObserver(std::function<void(int)> observer)
{
    runWith(&WaiterModulePrivate::newFeaturesProcessor,
            [observer = std::move(observer)](NewFeaturesProcessor& processor) {
                processor.addNewFeaturesReddotObserver(observer);
            });
}

void WaiterModule::changeNewFeaturesState(int state)
{
    runWith(&WaiterModulePrivate::newFeaturesProcessor,
            [state](NewFeaturesProcessor& processor) { processor.changeNewFeaturesState(state); });
}

} // namespace waiter
