#pragma once

#include "vorq_base/Types.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterRecords.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IWaiterDelegate;
class SerialQueue;
class TCPClient;

namespace waiter {

class WaiterStorage;

// Customer to-do tasks and the customer order lists used with them, on the "waiter"
// queue. Without login a request answers -1001 unless it says otherwise. The
// operations that the module front calls are virtual, so that a test stands in a
// recording processor for them.
class TodoTaskProcessor : public std::enable_shared_from_this<TodoTaskProcessor>
{
public:
    using CodeTextCallback = std::function<void(int code, const std::string& message)>;

    TodoTaskProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<WaiterStorage> storage,
                      std::shared_ptr<TCPClient> tcpClient, IWaiterDelegate* delegate)
        : m_queue(std::move(queue))
        , m_storage(std::move(storage))
        , m_tcpClient(std::move(tcpClient))
        , m_delegate(delegate)
    {
    }
    virtual ~TodoTaskProcessor() = default;

    // The vendor id the requests send.
    virtual void updateCurrentUser(const std::string& venderId) = 0;
    // The count of tasks in "PENDING_PROCESS", when a vendor id is held.
    virtual void queryPendingTodoCount() = 0;
    virtual void recvTodoReminder(int type, const std::string& title, const std::string& content) = 0;
    virtual void receiveAgentCreateTodo(const TodoTaskModel& task) = 0;

    void addTodoCountObserver(std::function<void(int count)> observer);
    void addTodoReminderObserver(std::function<void(int type, const std::string& title,
                                                    const std::string& content)> observer);
    void createTodo(const std::string& sid, const TodoTaskModel& task, CodeTextCallback callback);
    void modifyTodo(const TodoTaskModel& task, CodeTextCallback callback);
    // action 1 process, 2 cancel.
    void processTodo(int action, const TodoTaskModel& task, const std::string& processResult,
                     CodeTextCallback callback);
    void deleteTodoCreate(const TodoTaskModel& task);
    void updateCountdown(const TodoTaskModel& task);
    // (1, creatorPin) on success.
    void queryTodoDetail(const std::string& venderId, u64 todoItemId, CodeTextCallback callback);
    // (code, top-level types, children by top-level typeIdx)
    void queryTodoTypes(int scene, std::function<void(int code, const std::vector<TodoTypeModel>&,
                                                      const std::map<int, std::vector<TodoTypeModel>>&)> callback);
    void queryOrderInfos(const std::string& appId, const std::string& customer, const std::string& orderId,
                         std::function<void(int code, const std::vector<OrderItem>&)> callback);
    void querySessionTodo(const std::string& venderId, const std::string& appID, const std::string& pin, int force);
    void refreshCustomerTodo(const std::string& venderId, const std::string& appID, const std::string& pin);
    void queryTodoSessions();

protected:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<WaiterStorage> m_storage;
    std::shared_ptr<TCPClient> m_tcpClient;
    IWaiterDelegate* m_delegate; // not owned
};

} // namespace waiter
