// The customers' to-do tasks: which stored task can be trusted, the batched status
// reads, the suggested tasks of pushes, the pending count and the type tree.
#include "TodoTaskProcessor.h"

#include "TodoTaskHttp.h"
#include "WaiterStorage.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_waiter/IWaiterDelegate.h"

#include <algorithm>

namespace waiter {

namespace {

const char kPending[] = "PENDING_PROCESS";
const u64 kFreshFor = 600000;     // a task read this long ago is read again
const u64 kDueSoon = 1800000;     // the server's "due soon" window
const u64 kQueuedTooLong = 10000; // a queued customer waiting longer restarts the timer
const std::size_t kBatch = 10;
// Values of createdStatus. They keep two kinds of stored row apart for one customer: the task read
// from the server and the one suggested by a push. Storage calls that name a customer pass one of
// them to pick the row.
const int kServerTask = 0;
const int kSuggested = 1;
const int kNotAuthenticated = -1001; // the gateway code of a request that could not go out

u64 now()
{
    return TimeCorrector::currentTimestamp();
}

// Accepts null, so the result of storedTask can be passed straight in. A task that has an id and
// the pending status but no type does not count here, although customerState still reports its
// overdue status.
bool isPendingTodo(const TodoTaskModel* task)
{
    return task && task->todoID != 0 && !task->todoType.empty() && task->todoItemStatus == kPending;
}

// The state shown beside a customer: the overdue status of a pending task, or -1 when there is no
// task or it is no longer pending.
int customerState(const TodoTaskModel& task)
{
    return task.todoID != 0 && task.todoItemStatus == kPending ? task.overdueStatus : -1;
}

// The overdue status still fits the deadline, or the deadline is far enough.
bool overdueFits(const TodoTaskModel& task, u64 at)
{
    if (task.deadlineTime < at)
        return task.overdueStatus == 2;
    if (task.deadlineTime < at + kDueSoon)
        return task.overdueStatus == 1;
    return true;
}

// A refreshTime of 0 makes a row stale under any present-day clock, which is how rereadStoredTasks
// forces a new read.
bool fresh(const TodoTaskModel& task, u64 at)
{
    return at < task.refreshTime + kFreshFor;
}

TodoTaskModel customerKeys(const std::string& venderId, const std::string& appID, const std::string& pin)
{
    TodoTaskModel keys;
    keys.venderId = venderId;
    keys.cApp = appID;
    keys.cPin = pin;
    return keys;
}

bool sameCustomer(const TodoTaskModel& a, const TodoTaskModel& b)
{
    return a.cPin == b.cPin && a.cApp == b.cApp && a.venderId == b.venderId;
}

} // namespace

// Members are initialised in the order the class declares them, so m_queue and m_tcpClient take
// their copies before m_http moves the parameters away. Declaring m_http ahead of them in the
// class would leave both null.
TodoTaskProcessor::TodoTaskProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<WaiterStorage> storage,
                                     std::shared_ptr<TCPClient> tcpClient, DelegateLink delegate)
    : m_queue(queue)
    , m_storage(std::move(storage))
    , m_tcpClient(tcpClient)
    , m_delegate(delegate)
    , m_http(std::make_shared<TodoTaskHttp>(std::move(queue), std::move(tcpClient)))
{
}

void TodoTaskProcessor::updateCurrentUser(const std::string& venderId)
{
    if (venderId == m_venderId)
        return;
    m_venderId = venderId;
    // The customers waiting for a status read and the pending count were the last
    // vendor's; answers still under way for it are dropped as they come.
    if (m_refreshTimer != 0 && m_queue)
        m_queue->stopTimer(m_refreshTimer);
    m_refreshTimer = 0;
    m_refreshQueue.clear();
    m_consulting = TodoTaskModel();
    // Cleared so that the new vendor can ask for its count at once, even while the last vendor's
    // request is still unanswered. That late answer compares vendor ids and leaves this flag
    // alone.
    m_countAsked = false;
    m_lastCountTime = 0;
    const int old = m_lastCount;
    m_lastCount = 0;
    // Only an observer that may have been told a positive count needs the 0. It is copied into the
    // lambda, so the dispatched call depends neither on this object nor on a later change of
    // observer.
    if (old > 0 && m_countObserver) {
        const auto observer = m_countObserver;
        MainQueue::asyncDispatch([observer] { observer(0); });
    }
    // A list observer registered before the agent's information arrived is told the list now.
    if (m_sessionsWanted && !m_venderId.empty()) {
        m_sessionsWanted = false;
        queryTodoSessions();
    }
}

std::shared_ptr<TodoTaskModel> TodoTaskProcessor::storedTask(const std::string& venderId, const std::string& appID,
                                                             const std::string& pin)
{
    return m_storage ? m_storage->todoTask(venderId, appID, pin, kServerTask) : nullptr;
}

void TodoTaskProcessor::notifyTodoTask(const std::string& venderId, const std::string& appID, const std::string& pin)
{
    std::shared_ptr<TodoTaskModel> task = storedTask(venderId, appID, pin);
    // A pending server task wins over a suggestion, and the suggested row is deleted here so that
    // it cannot come back once the server task is finished. A non-null task also proves that
    // m_storage is set.
    if (isPendingTodo(task.get())) {
        m_storage->deleteTodoTask(venderId, appID, pin, kSuggested);
    } else {
        task = m_storage ? m_storage->todoTask(venderId, appID, pin, kSuggested) : nullptr;
    }
    if (!m_delegate)
        return;
    // When neither row exists, or its keys are incomplete, the delegate receives a model holding
    // just the customer's keys. That is how it learns that this customer has no task to show.
    const bool whole = task && !task->cApp.empty() && !task->cPin.empty() && !task->venderId.empty();
    m_delegate->todoTaskChanged(whole ? *task : customerKeys(venderId, appID, pin));
}

void TodoTaskProcessor::notifyTodoState(const TodoTaskModel& task)
{
    if (m_delegate)
        m_delegate->customerTodoStateChanged(task.venderId, task.cApp, task.cPin, customerState(task));
}

// Holds one observer; a second call replaces the first. A count above zero that is already known
// is told at once, because queryPendingTodoCount reports only changes between none and some and
// might otherwise stay silent.
void TodoTaskProcessor::addTodoCountObserver(std::function<void(int count)> observer)
{
    m_countObserver = std::move(observer);
    if (m_countObserver && m_lastCount > 0) {
        const auto observer = m_countObserver;
        const int count = m_lastCount;
        MainQueue::asyncDispatch([observer, count] { observer(count); });
    }
}

void TodoTaskProcessor::addTodoReminderObserver(
    std::function<void(int type, const std::string& title, const std::string& content)> observer)
{
    m_reminderObserver = std::move(observer);
}

void TodoTaskProcessor::createTodo(const std::string& sid, const TodoTaskModel& task, CodeTextCallback callback)
{
    std::weak_ptr<TodoTaskProcessor> weak = weak_from_this();
    // The lambda holds a weak pointer, so a request under way does not keep this object alive, and
    // an answer that comes after its end is dropped without calling the callback. The task is
    // captured by value because afterEdit needs its keys when the answer arrives.
    m_http->createTodo(sid, m_venderId, task, [weak, task, callback](int code, const std::string& message) {
        auto self = weak.lock();
        if (!self)
            return;
        MainQueue::asyncDispatch(code, message, callback);
        if (code == 1)
            self->afterEdit(task, true);
    });
}

void TodoTaskProcessor::modifyTodo(const TodoTaskModel& task, CodeTextCallback callback)
{
    std::weak_ptr<TodoTaskProcessor> weak = weak_from_this();
    m_http->modifyTodo(m_venderId, task, [weak, task, callback](int code, const std::string& message) {
        auto self = weak.lock();
        if (!self)
            return;
        MainQueue::asyncDispatch(code, message, callback);
        if (code == 1)
            self->afterEdit(task, false);
    });
}

void TodoTaskProcessor::processTodo(int action, const TodoTaskModel& task, const std::string& processResult,
                                    CodeTextCallback callback)
{
    std::weak_ptr<TodoTaskProcessor> weak = weak_from_this();
    m_http->processTodo(m_venderId, action, task.todoID, processResult,
                        [weak, task, callback](int code, const std::string& message) {
                            auto self = weak.lock();
                            if (!self)
                                return;
                            if (callback)
                                MainQueue::asyncDispatch(code, message, callback);
                            if (code == 1)
                                self->afterEdit(task, false);
                        });
}

void TodoTaskProcessor::afterEdit(const TodoTaskModel& task, bool created)
{
    // A created task replaces the suggestion it may have come from. The suggested row goes first
    // and the delegate is told from storage, so the suggestion disappears without waiting for the
    // server read below.
    if (created && !task.cApp.empty() && !task.cPin.empty() && !task.venderId.empty() && m_storage) {
        m_storage->deleteTodoTask(task.venderId, task.cApp, task.cPin, kSuggested);
        notifyTodoTask(task.venderId, task.cApp, task.cPin);
    }
    // Forced, because the stored copy may still look fresh although the server has just changed
    // the task. This also makes the edited customer the one held in m_consulting.
    querySessionTodo(task.venderId, task.cApp, task.cPin, 1);
    queryTodoSessions();
}

// Removes just the suggested row. The notification that follows shows what remains, either a
// pending server task or the bare customer keys.
void TodoTaskProcessor::deleteTodoCreate(const TodoTaskModel& task)
{
    if (task.cApp.empty() || task.cPin.empty() || task.venderId.empty() || !m_storage)
        return;
    m_storage->deleteTodoTask(task.venderId, task.cApp, task.cPin, kSuggested);
    notifyTodoTask(task.venderId, task.cApp, task.cPin);
}

bool TodoTaskProcessor::updateCountdown(const TodoTaskModel& task)
{
    return m_storage && m_storage->updateTodoCountdown(task);
}

void TodoTaskProcessor::queryTodoDetail(const std::string& venderId, u64 todoItemId, CodeTextCallback callback)
{
    if (!callback)
        return;
    std::weak_ptr<TodoTaskProcessor> weak = weak_from_this();
    m_http->queryTodoDetail(venderId, todoItemId, [weak, callback](int code, const std::string& creator) {
        // The callback runs directly where the gateway answers, not on the main queue as the
        // answers of createTodo, modifyTodo and processTodo do.
        if (weak.lock())
            callback(code, creator);
    });
}

void TodoTaskProcessor::queryTodoTypes(
    int scene, std::function<void(int code, const std::vector<TodoTypeModel>&,
                                  const std::map<int, std::vector<TodoTypeModel>>&)> callback)
{
    std::weak_ptr<TodoTaskProcessor> weak = weak_from_this();
    m_http->queryTodoTree(m_venderId, scene, [weak, callback](int code, const std::vector<TodoTypeModel>& types) {
        auto self = weak.lock();
        if (!self || !self->m_storage)
            return;
        // A request that could not go out says so rather than showing the stored tree.
        if (code == kNotAuthenticated) {
            if (callback)
                callback(code, {}, {});
            return;
        }
        // A failed or empty tree keeps the one stored: the answer always comes from it.
        if (code == 1 && !types.empty())
            self->m_storage->replaceTodoTypes(types);
        if (!callback)
            return;
        std::vector<TodoTypeModel> roots;
        std::map<int, std::vector<TodoTypeModel>> children;
        self->m_storage->todoTypeTree(roots, children);
        // The code is 1 even when the server read failed, since the stored tree is what is being
        // handed over. An empty tree is therefore the caller's only hint that nothing has been
        // read yet.
        callback(1, roots, children);
    });
}

void TodoTaskProcessor::queryOrderInfos(const std::string& appId, const std::string& customer,
                                        const std::string& orderId,
                                        std::function<void(int code, const std::vector<OrderItem>&)> callback)
{
    if (orderId.empty())
        m_http->queryOrderList(m_venderId, appId, customer, std::move(callback));
    else
        m_http->queryOrderDetail(m_venderId, appId, customer, orderId, std::move(callback));
}

void TodoTaskProcessor::querySessionTodo(const std::string& venderId, const std::string& appID,
                                         const std::string& pin, int force)
{
    if (pin.empty())
        return;
    // Recorded before the stored copy is considered, so rereadStoredTasks knows the customer even
    // when no request was sent. The arguments may refer to m_consulting itself, as they do from
    // there; customerKeys finishes its copy before the assignment, so their values survive.
    m_consulting = customerKeys(venderId, appID, pin);
    const std::shared_ptr<TodoTaskModel> stored = storedTask(venderId, appID, pin);
    const u64 at = now();
    // The stored row answers when it is fresh, its overdue status fits, and it either records that
    // there is no task (id 0) or carries a type. A row with an id but no type is incomplete for
    // display and goes to the server.
    if (!force && stored && (stored->todoID == 0 || !stored->todoType.empty()) && fresh(*stored, at)
        && overdueFits(*stored, at)) {
        notifyTodoTask(venderId, appID, pin);
        return;
    }
    std::weak_ptr<TodoTaskProcessor> weak = weak_from_this();
    m_http->queryRecentTodo(m_venderId, venderId, appID, pin, [weak](int code, const TodoTaskModel& task) {
        if (auto self = weak.lock())
            self->processRecentTodo(code, task);
    });
}

void TodoTaskProcessor::rereadStoredTasks()
{
    if (!m_storage)
        return;
    std::vector<TodoTaskModel> tasks;
    m_storage->serverTodoTasks(tasks);
    // The zeroed times must be written back before the calls below, because refreshCustomerTodo
    // loads each row from storage again and would otherwise find it fresh and skip the read.
    for (TodoTaskModel& task : tasks)
        task.refreshTime = 0;
    if (!tasks.empty())
        m_storage->updateTodoTasks(tasks);
    if (!m_consulting.cPin.empty())
        querySessionTodo(m_consulting.venderId, m_consulting.cApp, m_consulting.cPin, 1);
    // These go through the shared queue rather than one request each: 25 pending customers become
    // batches of 10, 10 and 5.
    for (const TodoTaskModel& task : tasks)
        if (isPendingTodo(&task))
            refreshCustomerTodo(task.venderId, task.cApp, task.cPin);
    queryPendingTodoCount();
}

// Takes the task by value because it is stamped before being stored. On a failure the model still
// names the customer, so the delegate is shown what storage already holds and nothing is
// overwritten.
void TodoTaskProcessor::processRecentTodo(int code, TodoTaskModel task)
{
    if (code != 1 || !m_storage) {
        notifyTodoTask(task.venderId, task.cApp, task.cPin);
        return;
    }
    const std::shared_ptr<TodoTaskModel> stored = storedTask(task.venderId, task.cApp, task.cPin);
    task.refreshTime = now();
    task.createdStatus = kServerTask;
    bool statusChanged = false;
    if (stored) {
        // The old status has to be compared before the row is written. For a customer without a
        // row, only a real task (non-zero id) counts as a change; a first answer of "no task" is
        // stored without asking for the count.
        statusChanged = stored->todoItemStatus != task.todoItemStatus;
        m_storage->updateTodoCreatedStatus(task);
    } else {
        statusChanged = task.todoID != 0;
        m_storage->insertTodoTask(task);
    }
    notifyTodoTask(task.venderId, task.cApp, task.cPin);
    notifyTodoState(task);
    if (statusChanged)
        queryPendingTodoCount();
}

void TodoTaskProcessor::refreshCustomerTodo(const std::string& venderId, const std::string& appID,
                                            const std::string& pin)
{
    const u64 at = now();
    const std::shared_ptr<TodoTaskModel> stored = storedTask(venderId, appID, pin);
    bool queue = true;
    if (stored) {
        // A row without a deadline is reported as it stands and not queued. Otherwise it must be
        // both fresh and fitting to skip the read. A stale row with an id is reported now and
        // queued as well, so the customer shows its last known state until the batch answers.
        if (stored->deadlineTime == 0 || (fresh(*stored, at) && overdueFits(*stored, at))) {
            notifyTodoState(*stored);
            queue = false;
        } else if (stored->todoID != 0) {
            notifyTodoState(*stored);
        }
    }
    // A customer without a pin has nothing to read.
    if (queue && !pin.empty()) {
        TodoTaskModel keys = customerKeys(venderId, appID, pin);
        // In the queue, refreshTime holds the moment the customer was queued, not the time of a
        // read. A customer shown again keeps its first entry and time, so it occupies one place in
        // a batch.
        keys.refreshTime = at;
        const auto queued = std::find_if(m_refreshQueue.begin(), m_refreshQueue.end(),
                                         [&keys](const TodoTaskModel& q) { return sameCustomer(q, keys); });
        if (queued == m_refreshQueue.end()) {
            m_refreshQueue.push_back(keys);
            startRefreshTimer();
        } else if (at > queued->refreshTime + kQueuedTooLong) {
            startRefreshTimer();
        }
    }
    // Showing customers also drives the count: one older than kFreshFor is asked for again. A
    // failed count leaves m_lastCountTime unchanged, so the next customer shown tries again.
    if (at > m_lastCountTime + kFreshFor)
        queryPendingTodoCount();
}

void TodoTaskProcessor::startRefreshTimer()
{
    // A non-zero id means a timer is already set, so customers queued during the delay share its
    // batch and do not push it back.
    if (m_refreshTimer != 0 || m_refreshQueue.empty() || !m_queue)
        return;
    std::weak_ptr<TodoTaskProcessor> weak = weak_from_this();
    m_refreshTimer = m_queue->startTimer(m_refreshDelay, [weak](u64) {
        if (auto self = weak.lock())
            self->refreshQueuedTodos();
    });
}

void TodoTaskProcessor::refreshQueuedTodos()
{
    // Cleared first, since startRefreshTimer at the end refuses to set a timer while an id is
    // held. With 25 customers queued, three runs take 10, 10 and 5, each one delay apart.
    m_refreshTimer = 0;
    if (m_refreshQueue.empty())
        return;
    const std::size_t taken = std::min(kBatch, m_refreshQueue.size());
    std::vector<TodoTaskModel> batch(m_refreshQueue.begin(), m_refreshQueue.begin() + long(taken));
    // The batch leaves the queue before its request is sent. A failed answer puts nothing back;
    // those customers are queued again when refreshCustomerTodo next finds their rows stale.
    m_refreshQueue.erase(m_refreshQueue.begin(), m_refreshQueue.begin() + long(taken));
    std::weak_ptr<TodoTaskProcessor> weak = weak_from_this();
    const std::string vender = m_venderId;
    m_http->queryRecentTodoStatus(vender, batch, [weak, vender](int code, const std::vector<TodoTaskModel>& tasks) {
        auto self = weak.lock();
        if (self && code == 1 && vender == self->m_venderId)
            self->processTodoStatuses(tasks);
    });
    startRefreshTimer();
}

void TodoTaskProcessor::processTodoStatuses(const std::vector<TodoTaskModel>& tasks)
{
    if (tasks.empty() || !m_storage)
        return;
    // Taken before any row is deleted or written, so that it can be compared with the count after
    // the whole batch.
    const int before = m_storage->todoTaskCount(kPending);
    const u64 at = now();
    std::vector<TodoTaskModel> updates;
    std::vector<TodoTaskModel> additions;
    for (const TodoTaskModel& task : tasks) {
        TodoTaskModel copy = task;
        copy.refreshTime = at;
        copy.createdStatus = kServerTask;
        const std::shared_ptr<TodoTaskModel> stored = storedTask(copy.venderId, copy.cApp, copy.cPin);
        // Another id means the customer's task was replaced. The old row is deleted and the new
        // task joins the additions, while a row with the same id is updated in place.
        if (stored && stored->todoID != copy.todoID)
            m_storage->deleteTodoTask(copy.venderId, copy.cApp, copy.cPin, kServerTask);
        // A customer with neither a stored row nor a task has no state to change, so the delegate
        // is not told. Its "no task" answer is still stored with the additions.
        if (stored || copy.todoID != 0)
            notifyTodoState(copy);
        (stored && stored->todoID == copy.todoID ? updates : additions).push_back(std::move(copy));
    }
    if (!updates.empty())
        m_storage->updateTodoTasks(updates);
    if (!additions.empty())
        m_storage->insertTodoTasks(additions);
    const int after = m_storage->todoTaskCount(kPending);
    // The count is asked whenever pending tasks appear or all of them are gone.
    if ((after == 0 && before > 0) || (after > 0 && before == 0))
        queryPendingTodoCount();
}

void TodoTaskProcessor::queryPendingTodoCount()
{
    // One count under way answers every asker: a burst of customers shown asks once.
    if (m_venderId.empty() || m_countAsked)
        return;
    // Set before the request, because without login the answer arrives inside the call below.
    // Setting it afterwards would undo the reset made there and block every later count for this
    // vendor.
    m_countAsked = true;
    std::weak_ptr<TodoTaskProcessor> weak = weak_from_this();
    const std::string vender = m_venderId;
    m_http->queryTodoNum(vender, kPending, [weak, vender](int code, int count) {
        auto self = weak.lock();
        // An answer for another vendor returns before touching m_countAsked, which by now belongs
        // to the current vendor's own request.
        if (!self || vender != self->m_venderId)
            return;
        self->m_countAsked = false;
        if (code != 1)
            return;
        const u64 at = now();
        // The times are unsigned, so the check on at keeps the subtraction from wrapping round to
        // a huge cutoff.
        if (count == 0 && self->m_storage && at > kFreshFor)
            self->m_storage->deleteTodoTasks(at - kFreshFor);
        // Taken in also without an observer, so that a later one is told the count.
        self->m_lastCountTime = at;
        const int old = self->m_lastCount;
        self->m_lastCount = count;
        // From 0 to 3 tells the observer 3 and from 5 to 0 tells it 0, while from 3 to 5 is
        // recorded silently. The observer learns whether tasks are pending, not each new number.
        const bool crossed = (old <= 0 && count > 0) || (old > 0 && count == 0);
        if (crossed && self->m_countObserver) {
            const auto observer = self->m_countObserver;
            MainQueue::asyncDispatch([observer, count] { observer(count); });
        }
    });
}

void TodoTaskProcessor::recvTodoReminder(int type, const std::string& title, const std::string& content)
{
    if (m_reminderObserver) {
        const auto observer = m_reminderObserver;
        MainQueue::asyncDispatch([observer, type, title, content] { observer(type, title, content); });
    }
    // A reminder while the last known count is 0 suggests that the count is out of date. With a
    // positive count the observer has nothing new to hear about tasks appearing, so no request is
    // made.
    if (m_lastCount == 0)
        queryPendingTodoCount();
}

void TodoTaskProcessor::receiveAgentCreateTodo(const TodoTaskModel& task)
{
    if (task.todoType.empty() || task.cApp.empty() || task.cPin.empty() || task.assigneePin.empty()
        || task.venderId.empty() || !m_storage)
        return;
    const std::shared_ptr<TodoTaskModel> stored = storedTask(task.venderId, task.cApp, task.cPin);
    if (isPendingTodo(stored.get())) {
        LOG_DEBUG("todo create event not processed");
        return;
    }
    TodoTaskModel suggested = task;
    suggested.refreshTime = now();
    suggested.createdStatus = kSuggested;
    // Deleting before inserting leaves the customer one suggested row, the latest push. A server
    // row that is no longer pending stays beside it, and notifyTodoTask then picks the suggestion.
    m_storage->deleteTodoTask(task.venderId, task.cApp, task.cPin, kSuggested);
    m_storage->insertTodoTask(suggested);
    notifyTodoTask(task.venderId, task.cApp, task.cPin);
}

void TodoTaskProcessor::queryTodoSessions()
{
    if (m_venderId.empty()) {
        // The wish is remembered instead of answered; updateCurrentUser clears it and asks once a
        // vendor id arrives. Several early calls lead to one request.
        m_sessionsWanted = true;
        return;
    }
    std::weak_ptr<TodoTaskProcessor> weak = weak_from_this();
    m_http->queryTodoSessionList(m_venderId, [weak](int code, const std::vector<TodoSessionModel>& sessions) {
        auto self = weak.lock();
        // A failed read tells the delegate nothing, so an error is not mistaken for an empty list.
        if (self && code == 1 && self->m_delegate)
            self->m_delegate->todoSessionsChanged(sessions);
    });
}

} // namespace waiter
