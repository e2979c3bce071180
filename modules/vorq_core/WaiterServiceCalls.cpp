// WaiterService: outbound calls and text messages, and their pushed results.
#include "WaiterService.h"

#include "inner/WaiterCall.h"
#include "inner/WaiterToolConverters.h"

#include "vorq_core/SessionTypes.h"
#include "vorq_waiter/WaiterModule.h"

void WaiterService::queryAccountList(int type,
                                     std::function<void(int, const QString&, const QVector<QAccountBalance>&)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryAccountList(type, waitercall::onMainThread<int, const std::string&, std::vector<waiter::OCAccount>&>(
                                          std::move(callback), [](int code, const std::string& message,
                                                                  const std::vector<waiter::OCAccount>& accounts) {
                                              return std::make_tuple(code, QString::fromStdString(message),
                                                                     waiterconv::accountBalances(accounts));
                                          }));
    });
}

void WaiterService::queryRechargeUrl(int callType, std::function<void(int, const QString&, const QString&)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryRechargeUrl(callType, waitercall::onMainThread<int, const std::string&, const std::string&>(
                                              std::move(callback),
                                              [](int code, const std::string& message, const std::string& url) {
                                                  return std::make_tuple(code, QString::fromStdString(message),
                                                                         QString::fromStdString(url));
                                              }));
    });
}

void WaiterService::dialTelBeforeCardCheck(const QString& customer, const QString& waiter,
                                           std::function<void(int, int, const QString&, const QString&)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.dialTelBeforeCardCheck(
            customer.toStdString(), waiter.toStdString(),
            waitercall::onMainThread<int, int, const std::string&, const std::string&>(
                std::move(callback),
                [](int code, int cardState, const std::string& checked, const std::string& message) {
                    return std::make_tuple(code, cardState, QString::fromStdString(checked),
                                           QString::fromStdString(message));
                }));
    });
}

void WaiterService::dialTelSendCard(const QString& customer, const QString& waiter, CodeQTextCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.dialTelSendCard(customer.toStdString(), waiter.toStdString(),
                               waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::startTelCall(const QString& orderId, const QString& called, const QString& accountId,
                                 CodeQTextCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.startTelCall(orderId.toStdString(), called.toStdString(), accountId.toStdString(),
                            waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::cancleTelCall(const QString& messageId, const QString& accountId, CodeQTextCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.cancleTelCall(messageId.toStdString(), accountId.toStdString(),
                             waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::querySmsTemplates(CodeQTextCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.querySmsTemplates(waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::sendSmsMessage(const QString& called, const QString& orderId, const QString& templateId,
                                   const QString& sms, const QString& accountId, CodeQTextCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.sendSmsMessage(called.toStdString(), orderId.toStdString(), templateId.toStdString(), sms.toStdString(),
                              accountId.toStdString(), waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::queryCustomerCallablePhone(const QString& unused, const QString& customer,
                                               CodeQTextCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryCustomerCallablePhone(unused.toStdString(), customer.toStdString(),
                                          waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::queryCustomerOrder(const QString& unused, const QString& customer, CodeQTextCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryCustomerOrder(unused.toStdString(), customer.toStdString(),
                                  waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::addDialResultObserver(std::function<void(int, std::string)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.addDialResultObserver(std::move(observer)); });
}

void WaiterService::addDialResultObserver(std::function<void(int, std::string, std::string)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.addDialResultObserver(std::move(observer)); });
}

void WaiterService::removeDialResultObserver()
{
    waitercall::forward(d, [](waiter::WaiterModule& module) { module.removeDialResultObserver(); });
}

void WaiterService::addSmsResultObserver(std::function<void(int, std::string)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.addSmsResultObserver(std::move(observer)); });
}

void WaiterService::removeSmsResultObserver()
{
    waitercall::forward(d, [](waiter::WaiterModule& module) { module.removeSmsResultObserver(); });
}
