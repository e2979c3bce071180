#pragma once

#include "DelegateLink.h"

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterRecords.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;

namespace waiter {

class TodoTaskHttp;
class WaiterStorage;

// Customer to-do tasks and the customer order lists used with them, on the "waiter"
// queue. Without login a request answers -1001 unless it says otherwise. The
// operations that the module front calls are virtual, so that a test stands in a
// recording processor for them.
class VORQ_CORE_EXPORT TodoTaskProcessor : public std::enable_shared_from_this<TodoTaskProcessor>
{
public:
    using CodeTextCallback = std::function<void(int code, const std::string& message)>;

    // Makes the to-do gateway object over the queue and the client.
    TodoTaskProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<WaiterStorage> storage,
                      std::shared_ptr<TCPClient> tcpClient, DelegateLink delegate);
    virtual ~TodoTaskProcessor() = default;

    // The vendor id the requests send. Another vendor starts without the last one's
    // queued status reads and count (an observer told a count hears 0).
    virtual void updateCurrentUser(const std::string& venderId);
    // The count of tasks in "PENDING_PROCESS", when a vendor id is held.
    virtual void queryPendingTodoCount();
    virtual void recvTodoReminder(int type, const std::string& title, const std::string& content);
    // A task suggested by a push, kept unless the customer has a pending one.
    virtual void receiveAgentCreateTodo(const TodoTaskModel& task);

    void addTodoCountObserver(std::function<void(int count)> observer);
    void addTodoReminderObserver(std::function<void(int type, const std::string& title,
                                                    const std::string& content)> observer);
    void createTodo(const std::string& sid, const TodoTaskModel& task, CodeTextCallback callback);
    void modifyTodo(const TodoTaskModel& task, CodeTextCallback callback);
    // action 1 process, 2 cancel.
    void processTodo(int action, const TodoTaskModel& task, const std::string& processResult,
                     CodeTextCallback callback);
    void deleteTodoCreate(const TodoTaskModel& task);
    bool updateCountdown(const TodoTaskModel& task);
    // (1, creatorPin) on success.
    void queryTodoDetail(const std::string& venderId, u64 todoItemId, CodeTextCallback callback);
    // (code, top-level types, children by top-level typeIdx)
    void queryTodoTypes(int scene, std::function<void(int code, const std::vector<TodoTypeModel>&,
                                                      const std::map<int, std::vector<TodoTypeModel>>&)> callback);
    void queryOrderInfos(const std::string& appId, const std::string& customer, const std::string& orderId,
                         std::function<void(int code, const std::vector<OrderItem>&)> callback);
    // The customer's task, from waiter.db while it can be trusted, else from the server.
    void querySessionTodo(const std::string& venderId, const std::string& appID, const std::string& pin, int force);
    // A customer shown: its stored state, and a batched status read when it is stale.
    void refreshCustomerTodo(const std::string& venderId, const std::string& appID, const std::string& pin);
    void queryTodoSessions();
    // The to-do board changes tasks on the server behind the stored copies: each is read
    // again when next shown, the consultation's last asked and the pending ones at once.
    void rereadStoredTasks();
    // The wait before a batch of status reads (1 s), shorter in tests.
    void setRefreshDelay(u64 milliseconds) { m_refreshDelay = milliseconds; }

protected:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<WaiterStorage> m_storage;
    std::shared_ptr<TCPClient> m_tcpClient;
    DelegateLink m_delegate; // not owned

private:
    std::shared_ptr<TodoTaskModel> storedTask(const std::string& venderId, const std::string& appID,
                                              const std::string& pin);
    // The customer's pending server task, else its suggested one, to the delegate.
    void notifyTodoTask(const std::string& venderId, const std::string& appID, const std::string& pin);
    void notifyTodoState(const TodoTaskModel& task);
    void processRecentTodo(int code, TodoTaskModel task);
    void startRefreshTimer();
    void refreshQueuedTodos();
    void processTodoStatuses(const std::vector<TodoTaskModel>& tasks);
    // After a change the server took: the customer read again and the sessions.
    void afterEdit(const TodoTaskModel& task, bool created);

    std::shared_ptr<TodoTaskHttp> m_http;
    std::string m_venderId;
    std::function<void(int count)> m_countObserver;
    std::function<void(int type, const std::string& title, const std::string& content)> m_reminderObserver;
    int m_lastCount = 0;
    u64 m_lastCountTime = 0;
    bool m_countAsked = false; // a count request is under way
    bool m_sessionsWanted = false; // the session list was asked while no vendor was known
    TodoTaskModel m_consulting; // the customer of the last querySessionTodo
    u64 m_refreshTimer = 0;
    u64 m_refreshDelay = 1000;
    std::vector<TodoTaskModel> m_refreshQueue;
};

} // namespace waiter
