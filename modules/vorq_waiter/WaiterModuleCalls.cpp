// The module operations of outbound calls and text messages: each reaches the call
// processor on the queue; the pushed results reach the one observer of each kind.
#include "WaiterModule.h"

#include "inner/OCProcessor.h"
#include "inner/WaiterModulePrivate.h"

namespace waiter {

namespace {

// The call service's answer body is not the caller's: code and message go on.
OCHttp::ReplyCallback codeAndMessage(WaiterModule::CodeText callback)
{
    if (!callback)
        return nullptr;
    return [callback = std::move(callback)](int code, const std::string& message, const Json::Value&) {
        callback(code, message);
    };
}

} // namespace

void WaiterModule::queryAccountList(int type, Accounts callback)
{
    runWith(&WaiterModulePrivate::ocProcessor,
            [type, callback = std::move(callback)](OCProcessor& processor, WaiterModulePrivate& p) {
                processor.queryAccountList(p.venderId, type, callback);
            });
}

void WaiterModule::queryRechargeUrl(int callType,
                                    std::function<void(int, const std::string&, const std::string&)> callback)
{
    runWith(&WaiterModulePrivate::ocProcessor,
            [callType, callback = std::move(callback)](OCProcessor& processor, WaiterModulePrivate& p) {
                processor.queryRechargeUrl(p.venderId, callType, callback);
            });
}

void WaiterModule::dialTelBeforeCardCheck(const std::string& customer, const std::string& waiter, CardCheck callback)
{
    runWith(&WaiterModulePrivate::ocProcessor,
            [customer, waiter, callback = std::move(callback)](OCProcessor& processor) {
                processor.dialTelBeforeCardCheck(customer, waiter, callback);
            });
}

void WaiterModule::dialTelSendCard(const std::string& customer, const std::string& waiter, CodeText callback)
{
    runWith(&WaiterModulePrivate::ocProcessor,
            [customer, waiter, callback = codeAndMessage(std::move(callback))](OCProcessor& processor) {
                processor.dialTelSendCard(customer, waiter, callback);
            });
}

void WaiterModule::startTelCall(const std::string& orderId, const std::string& called, const std::string& accountId,
                                CodeText callback)
{
    runWith(&WaiterModulePrivate::ocProcessor, [=, callback = std::move(callback)](OCProcessor& processor) {
        processor.startTelCall(orderId, called, accountId, callback);
    });
}

void WaiterModule::cancleTelCall(const std::string& messageId, const std::string& accountId, CodeText callback)
{
    runWith(&WaiterModulePrivate::ocProcessor,
            [messageId, accountId, callback = codeAndMessage(std::move(callback))](OCProcessor& processor) {
                processor.cancleTelCall(messageId, accountId, callback);
            });
}

void WaiterModule::querySmsTemplates(CodeText callback)
{
    runWith(&WaiterModulePrivate::ocProcessor,
            [callback = std::move(callback)](OCProcessor& processor) { processor.querySmsTemplates(callback); });
}

void WaiterModule::sendSmsMessage(const std::string& called, const std::string& orderId, const std::string& templateId,
                                  const std::string& sms, const std::string& accountId, CodeText callback)
{
    runWith(&WaiterModulePrivate::ocProcessor,
            [=, callback = codeAndMessage(std::move(callback))](OCProcessor& processor) {
                processor.sendSmsMessage(called, orderId, templateId, sms, accountId, callback);
            });
}

void WaiterModule::queryCustomerCallablePhone(const std::string& unused, const std::string& customer,
                                              CodeText callback)
{
    runWith(&WaiterModulePrivate::ocProcessor,
            [unused, customer, callback = std::move(callback)](OCProcessor& processor) {
                processor.queryCustomerCallablePhone(unused, customer, callback);
            });
}

void WaiterModule::queryCustomerOrder(const std::string& unused, const std::string& customer, CodeText callback)
{
    runWith(&WaiterModulePrivate::ocProcessor,
            [unused, customer, callback = std::move(callback)](OCProcessor& processor) {
                processor.queryCustomerOrder(unused, customer, callback);
            });
}

void WaiterModule::removeDialResultObserver()
{
    run([](WaiterModulePrivate& p) { p.dialResultObserver = nullptr; });
}

void WaiterModule::removeSmsResultObserver()
{
    run([](WaiterModulePrivate& p) { p.smsResultObserver = nullptr; });
}

} // namespace waiter
