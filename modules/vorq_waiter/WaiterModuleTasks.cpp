// The module operations of the to-do tasks (the to-do processor) and of the order
// tools (the network), on the queue.
#include "WaiterModule.h"

#include "inner/TodoTaskProcessor.h"
#include "inner/WaiterModulePrivate.h"
#include "inner/WaiterNetwork.h"

namespace waiter {

void WaiterModule::createTodo(const std::string& sid, const TodoTaskModel& task, CodeText callback)
{
    runWith(&WaiterModulePrivate::todoTaskProcessor,
            [sid, task, callback = std::move(callback)](TodoTaskProcessor& processor) {
                processor.createTodo(sid, task, callback);
            });
}

void WaiterModule::modifyTodo(const TodoTaskModel& task, CodeText callback)
{
    runWith(&WaiterModulePrivate::todoTaskProcessor,
            [task, callback = std::move(callback)](TodoTaskProcessor& processor) {
                processor.modifyTodo(task, callback);
            });
}

void WaiterModule::rereadStoredTodos()
{
    runWith(&WaiterModulePrivate::todoTaskProcessor, [](TodoTaskProcessor& processor) { processor.rereadStoredTasks(); });
}

void WaiterModule::processTodo(int action, const TodoTaskModel& task, const std::string& processResult,
                               CodeText callback)
{
    runWith(&WaiterModulePrivate::todoTaskProcessor,
            [action, task, processResult, callback = std::move(callback)](TodoTaskProcessor& processor) {
                processor.processTodo(action, task, processResult, callback);
            });
}

void WaiterModule::queryTodoDetail(const std::string& venderId, u64 todoItemId, CodeText callback)
{
    runWith(&WaiterModulePrivate::todoTaskProcessor,
            [venderId, todoItemId, callback = std::move(callback)](TodoTaskProcessor& processor) {
                processor.queryTodoDetail(venderId, todoItemId, callback);
            });
}

void WaiterModule::queryTodoTypes(int scene, TodoTypes callback)
{
    runWith(&WaiterModulePrivate::todoTaskProcessor, [scene, callback = std::move(callback)](TodoTaskProcessor& processor) {
        processor.queryTodoTypes(scene, callback);
    });
}

void WaiterModule::queryOrderInfos(const std::string& appId, const std::string& customer, const std::string& orderId,
                                   std::function<void(int, const std::vector<OrderItem>&)> callback)
{
    runWith(&WaiterModulePrivate::todoTaskProcessor,
            [appId, customer, orderId, callback = std::move(callback)](TodoTaskProcessor& processor) {
                processor.queryOrderInfos(appId, customer, orderId, callback);
            });
}

void WaiterModule::deleteTodoCreate(const TodoTaskModel& task)
{
    runWith(&WaiterModulePrivate::todoTaskProcessor,
            [task](TodoTaskProcessor& processor) { processor.deleteTodoCreate(task); });
}

void WaiterModule::updateCountdown(const TodoTaskModel& task)
{
    runWith(&WaiterModulePrivate::todoTaskProcessor,
            [task](TodoTaskProcessor& processor) { processor.updateCountdown(task); });
}

void WaiterModule::addTodoCountObserver(std::function<void(int)> observer)
{
    runWith(&WaiterModulePrivate::todoTaskProcessor, [observer = std::move(observer)](TodoTaskProcessor& processor) {
        processor.addTodoCountObserver(observer);
    });
}

void WaiterModule::addTodoReminderObserver(
    std::function<void(int, const std::string&, const std::string&)> observer)
{
    runWith(&WaiterModulePrivate::todoTaskProcessor, [observer = std::move(observer)](TodoTaskProcessor& processor) {
        processor.addTodoReminderObserver(observer);
    });
}

void WaiterModule::magicianSubmit(const std::string& customerPin, const std::string& customerAppId,
                                  const std::string& reserved, const std::string& body, CodeTextResult callback)
{
    runWith(&WaiterModulePrivate::network, [=, callback = std::move(callback)](WaiterNetwork& network) {
        network.magicianSubmit(customerAppId, customerPin, reserved, body, callback);
    });
}

void WaiterModule::magicianUrgeOrder(const std::string& customerAppId, const std::string& customerPin,
                                     const std::string& venderId, const std::string& orderId, int reminderCause,
                                     int option, const std::string& estimateTime, CodeText callback)
{
    runWith(&WaiterModulePrivate::network, [=, callback = std::move(callback)](WaiterNetwork& network) {
        network.magicianUrgeOrder(customerAppId, customerPin, venderId, orderId, reminderCause, option, estimateTime,
                                  callback);
    });
}

void WaiterModule::deliverUrgeAction(const std::string& body, CodeText callback)
{
    runWith(&WaiterModulePrivate::network, [body, callback = std::move(callback)](WaiterNetwork& network) {
        network.deliverUrgeAction(body, callback);
    });
}

void WaiterModule::sendOrderListCard(const std::string& cAppId, const std::string& customerPin,
                                     const std::string& venderId, const std::string& sid, CodeTextResult callback)
{
    runWith(&WaiterModulePrivate::network, [=, callback = std::move(callback)](WaiterNetwork& network) {
        network.sendOrderListCard(cAppId, customerPin, venderId, sid, callback);
    });
}

} // namespace waiter
