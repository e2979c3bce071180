// WaiterService: the to-do tasks, their types and orders, and the order tools.
#include "WaiterService.h"
#include "vorq_core/SessionTypes.h"

#include "inner/CoreContext.h"
#include "inner/WaiterCall.h"
#include "inner/WaiterToolConverters.h"

#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/SessionModule.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_waiter/WaiterModule.h"

namespace {

const int kConsulting = 1;   // the session is in the agent's consulting list

using ResultCallback = std::function<void(int, const QString&, const QString&)>;

waiter::WaiterModule::CodeTextResult resultOnMainThread(ResultCallback callback)
{
    return waitercall::onMainThread<int, const std::string&, const std::string&>(
        std::move(callback), [](int code, const std::string& message, const std::string& result) {
            return std::make_tuple(code, QString::fromStdString(message), QString::fromStdString(result));
        });
}

} // namespace

void WaiterService::submitTodo(const std::string& sid, const QTodoTask& task, bool modify,
                               std::function<void(int, const std::string&)> callback)
{
    const waiter::TodoTaskModel model = waiterconv::todoModelFromTask(task);
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        if (modify)
            module.modifyTodo(model, std::move(callback));
        else
            module.createTodo(sid, model, std::move(callback));
    });
}

void WaiterService::processTodo(int action, const QTodoTask& task, const std::string& processResult,
                                std::function<void(int, const std::string&)> callback)
{
    const waiter::TodoTaskModel model = waiterconv::todoModelFromTask(task);
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.processTodo(action, model, processResult, std::move(callback));
    });
}

void WaiterService::rereadStoredTodos()
{
    waitercall::forward(d, [](waiter::WaiterModule& module) { module.rereadStoredTodos(); });
}

void WaiterService::queryTodoDetail(const QString& venderId, unsigned long long todoItemId,
                                    std::function<void(int, const QString&)> callback)
{
    if (!callback)
        return;
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryTodoDetail(venderId.toStdString(), todoItemId, waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::queryTodoTypes(int scene, std::function<void(int, const QVector<QTodoType*>&)> callback)
{
    if (!callback)
        return;
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryTodoTypes(
            scene, waitercall::onMainThread<int, const std::vector<waiter::TodoTypeModel>&,
                                            const std::map<int, std::vector<waiter::TodoTypeModel>>&>(
                       std::move(callback), [](int code, const std::vector<waiter::TodoTypeModel>& roots,
                                               const std::map<int, std::vector<waiter::TodoTypeModel>>& children) {
                           return std::make_tuple(code, code == 1 ? waiterconv::todoTypesFromModels(roots, children)
                                                                  : QVector<QTodoType*>());
                       }));
    });
}

void WaiterService::queryOrderInfos(const QString& appId, const QString& customer, const QString& orderId,
                                    std::function<void(int, const QVector<QOrderInfo*>&)> callback)
{
    if (!callback)
        return;
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryOrderInfos(appId.toStdString(), customer.toStdString(), orderId.toStdString(),
                               waitercall::onMainThread<int, const std::vector<waiter::OrderItem>&>(
                                   std::move(callback), [](int code, const std::vector<waiter::OrderItem>& items) {
                                       return std::make_tuple(code, code == 1 ? waiterconv::orderInfosFromItems(items)
                                                                              : QVector<QOrderInfo*>());
                                   }));
    });
}

void WaiterService::deleteTodoCreate(const QTodoTask& task)
{
    const waiter::TodoTaskModel model = waiterconv::todoModelFromTask(task);
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.deleteTodoCreate(model); });
}

void WaiterService::updateCountdown(const QTodoTask& task)
{
    const waiter::TodoTaskModel model = waiterconv::todoModelFromTask(task);
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.updateCountdown(model); });
}

void WaiterService::addTodoCountObserver(std::function<void(int)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.addTodoCountObserver(std::move(observer)); });
}

void WaiterService::removeTodoCountObserver()
{
    addTodoCountObserver({});
}

void WaiterService::addTodoReminderObserver(
    std::function<void(int, const std::string&, const std::string&)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.addTodoReminderObserver(std::move(observer)); });
}

void WaiterService::setTodoSessionCountCallback(std::function<void(unsigned int)> callback)
{
    if (!d || !d->module())
        return;
    d->onQueue([callback = std::move(callback)](WaiterServicePrivate& self) {
        self.todoSessionCountCallback = callback;
    });
}

void WaiterService::magicianSubmit(const QString& customerPin, const QString& customerAppId, const QString& reserved,
                                   const QString& body, ResultCallback callback)
{
    if (!d || !d->module())
        return;
    waiter::WaiterModule::CodeTextResult answer = resultOnMainThread(std::move(callback));
    const std::shared_ptr<CoreContext> context = d->context();
    const std::shared_ptr<session::SessionModule> sessions = context ? context->sessionModule() : nullptr;
    const std::string pin = customerPin.toStdString();
    const std::string appId = customerAppId.toStdString();
    const std::string sessionID =
        sessions ? sessions->makeSessionID(context->venderId(), QSessionInfo::TypeConsultation, appId, pin) : std::string();
    if (sessionID.empty()) {
        if (answer)
            answer(-1, std::string(), std::string());
        return;
    }
    // The form reaches the customer in the agent's name: only a customer consulting
    // this agent gets one.
    std::weak_ptr<waiter::WaiterModule> weakModule = d->module();
    sessions->querySessionModel(
        QSessionInfo::TypeConsultation, sessionID,
        [weakModule, pin, appId, reserved = reserved.toStdString(), body = body.toStdString(),
         answer](const SessionModel& session) {
            if (session.consultFlag != kConsulting) {
                if (answer)
                    answer(-1, std::string(), std::string());
                return;
            }
            if (std::shared_ptr<waiter::WaiterModule> module = weakModule.lock())
                module->magicianSubmit(pin, appId, reserved, body, answer);
        });
}

void WaiterService::magicianUrgeOrder(const QString& customerAppId, const QString& customerPin,
                                      const QString& venderId, const QString& orderId, int reminderCause, int option,
                                      const QString& estimateTime, std::function<void(int, const QString&)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.magicianUrgeOrder(customerAppId.toStdString(), customerPin.toStdString(), venderId.toStdString(),
                                 orderId.toStdString(), reminderCause, option, estimateTime.toStdString(),
                                 waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::deliverUrgeAction(const QString& body, std::function<void(int, const QString&)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.deliverUrgeAction(body.toStdString(), waitercall::onMainThread(std::move(callback)));
    });
}

void WaiterService::sendOrderListCard(const QString& cAppId, const QString& customerPin, const QString& venderId,
                                      const QString& sid, ResultCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.sendOrderListCard(cAppId.toStdString(), customerPin.toStdString(), venderId.toStdString(),
                                 sid.toStdString(), resultOnMainThread(std::move(callback)));
    });
}
