#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterRecords.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;
struct HttpResponse;

namespace Json {
class Value;
}

namespace waiter {

// The customers' to-do tasks and orders over the gateway. Called on the "waiter"
// queue; every answer is read and its callback called there, once, while this object
// lives. Codes: 1 success, -1 a failure, -1001 no logged-in client (answered at once on
// the calling thread). An empty callback is never called.
class VORQ_CORE_EXPORT TodoTaskHttp : public std::enable_shared_from_this<TodoTaskHttp>
{
public:
    using CodeTextCallback = std::function<void(int code, const std::string& text)>;
    using TypesCallback = std::function<void(int code, const std::vector<TodoTypeModel>& types)>;
    using TaskCallback = std::function<void(int code, const TodoTaskModel& task)>;
    using TasksCallback = std::function<void(int code, const std::vector<TodoTaskModel>& tasks)>;
    using CountCallback = std::function<void(int code, int count)>;
    using SessionsCallback = std::function<void(int code, const std::vector<TodoSessionModel>& sessions)>;
    using OrdersCallback = std::function<void(int code, const std::vector<OrderItem>& orders)>;

    TodoTaskHttp(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> client)
        : m_queue(std::move(queue))
        , m_client(std::move(client))
    {
    }

    // (code, the server's message on a refusal)
    void createTodo(const std::string& sid, const std::string& venderId, const TodoTaskModel& task,
                    CodeTextCallback callback);
    void modifyTodo(const std::string& venderId, const TodoTaskModel& task, CodeTextCallback callback);
    // action 1 processes, 2 cancels; another answers -1 unsent.
    void processTodo(const std::string& venderId, int action, u64 todoItemId, const std::string& processResult,
                     CodeTextCallback callback);
    // (code, the creator's pin)
    void queryTodoDetail(const std::string& venderId, u64 todoItemId, CodeTextCallback callback);
    // The type tree flat, each parent before its children.
    void queryTodoTree(const std::string& venderId, int scene, TypesCallback callback);
    // The customer's latest task; the model names the customer also on a failure.
    void queryRecentTodo(const std::string& venderId, const std::string& sessionVenderId,
                         const std::string& customerAppId, const std::string& customerPin, TaskCallback callback);
    void queryTodoNum(const std::string& venderId, const std::string& todoItemStatus, CountCallback callback);
    // The current state of the customers' tasks; an empty list answers -1 unsent.
    void queryRecentTodoStatus(const std::string& venderId, const std::vector<TodoTaskModel>& tasks,
                               TasksCallback callback);
    // Sessions with pending tasks, nearest deadline first.
    void queryTodoSessionList(const std::string& venderId, SessionsCallback callback);
    // The first page (20) of the customer's orders, or one order.
    void queryOrderList(const std::string& venderId, const std::string& appId, const std::string& customer,
                        OrdersCallback callback);
    void queryOrderDetail(const std::string& venderId, const std::string& appId, const std::string& customer,
                          const std::string& orderId, OrdersCallback callback);

private:
    bool authenticated() const;
    // The client's identity ("client", "appId", "pin", "aid") and the vender id.
    bool requestParams(const std::string& venderId, Json::Value& params) const;
    // Posts the function; the reader runs on the queue while this object lives.
    void post(const std::string& functionId, const Json::Value& params,
              std::function<void(const std::shared_ptr<HttpResponse>&)> read);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_client;
};

} // namespace waiter
