#include "OCProcessor.h"

namespace waiter {

void OCProcessor::queryAccountList(const std::string& venderId, int type, OCHttp::AccountsCallback callback)
{
    if (!callback)
        return;
    std::weak_ptr<OCProcessor> weak = weak_from_this();
    m_http->queryAccountInfoList(venderId, type,
                                 [weak, callback](int code, const std::string& msg, std::vector<OCAccount>& accounts) {
                                     if (weak.lock())
                                         callback(code, msg, accounts);
                                 });
}

void OCProcessor::startTelCall(const std::string& orderId, const std::string& called, const std::string& accountId,
                               OCHttp::TextCallback callback)
{
    m_http->startTelCall(orderId, called, accountId, std::move(callback));
}

void OCProcessor::cancleTelCall(const std::string& messageId, const std::string& accountId,
                                OCHttp::ReplyCallback callback)
{
    m_http->cancleTelCall(messageId, accountId, std::move(callback));
}

void OCProcessor::dialTelBeforeCardCheck(const std::string& customer, const std::string& waiter,
                                         OCHttp::CardCheckCallback callback)
{
    m_http->dialTelBeforeCardCheck(customer, waiter, std::move(callback));
}

void OCProcessor::dialTelSendCard(const std::string& customer, const std::string& waiter,
                                  OCHttp::ReplyCallback callback)
{
    m_http->dialTelSendCard(customer, waiter, std::move(callback));
}

void OCProcessor::queryRechargeUrl(const std::string& venderId, int callType, OCHttp::RechargeCallback callback)
{
    m_http->queryRechargeUrl(venderId, callType, std::move(callback));
}

void OCProcessor::querySmsTemplates(OCHttp::TextCallback callback)
{
    m_http->querySmsTemplates(std::move(callback));
}

void OCProcessor::sendSmsMessage(const std::string& called, const std::string& orderId,
                                 const std::string& templateId, const std::string& sms, const std::string& accountId,
                                 OCHttp::ReplyCallback callback)
{
    m_http->sendSmsMessage(called, orderId, templateId, sms, accountId, std::move(callback));
}

void OCProcessor::queryCustomerCallablePhone(const std::string&, const std::string& customer,
                                             OCHttp::TextCallback callback)
{
    m_http->queryCustomerCallablePhone(customer, std::move(callback));
}

void OCProcessor::queryCustomerOrder(const std::string&, const std::string& customer, OCHttp::TextCallback callback)
{
    m_http->queryCustomerOrder(customer, std::move(callback));
}

} // namespace waiter
