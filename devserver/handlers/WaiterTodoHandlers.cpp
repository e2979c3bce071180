// The stand-in's to-do server: tasks kept per vender id as the workbench writes them,
// so that a created task is read back, counted, processed and listed (and, kept in the
// day's record, there again at a later start of the same day); the type tree and a
// customer's orders.
#include "WaiterStandIn.h"

#include "devserver/DayRecord.h"
#include "devserver/DevServerPrivate.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {
namespace waiterstandin {

namespace {

// The status create() gives a new task and the one sessions() counts by; the handlers below move a
// task on to "PROCESSED" or "CANCELLED".
const char kPending[] = "PENDING_PROCESS";

Json::Value refusal(const std::string& msg)
{
    return gatewayRefusal("1", msg);
}

// A refusal of the gateway's own code "0" whose message is the server's.
Json::Value serverRefusal(const std::string& msg)
{
    // The answer is built first and its "code" overwritten afterwards, since the "2" passed in is
    // not the code the caller is to see. Creating and modifying refuse this way; the other
    // functions use refusal().
    Json::Value answer = gatewayRefusal("2", msg);
    answer["code"] = "0";
    return answer;
}

// Both sides are compared as text on the three fields together, so the same pin under another app
// id counts as another customer. A field absent on both sides counts as equal.
bool sameCustomer(const Json::Value& task, const Json::Value& asked)
{
    for (const char* key : {"sessionVenderId", "customerAppId", "customerPin"}) {
        if (textOf(task, key) != textOf(asked, key))
            return false;
    }
    return true;
}

// Each public method takes the mutex for its whole run and hands back copies, so handlers never
// hold a reference into the store. Nothing here writes the day's record: a caller that changes a
// task must pass kept() on afterwards.
class TodoStore
{
public:
    Json::Value create(const std::string& venderId, const Json::Value& body)
    {
        // Numbering and appending happen under one lock, so ids rise in the order of the list.
        // recent() and the oldest-first listings rely on that order.
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value task(Json::objectValue);
        task["id"] = Json::UInt64(++m_lastId);
        for (const char* key : {"sessionVenderId", "customerAppId", "customerPin", "remark"})
            task[key] = textOf(body, key);
        fill(task, body);
        task["todoItemStatus"] = kPending;
        task["overdueStatus"] = 0;
        task["creatorPin"] = textOf(body, "pin");
        m_tasks[venderId].push_back(task);
        return task;
    }

    // False for a task the vender does not have.
    bool modify(const std::string& venderId, Json::UInt64 id, const Json::Value& body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value* task = find(venderId, id);
        if (!task)
            return false;
        // A full replacement, not a merge: a deadline left out of the request becomes 0 rather
        // than keeping its old value. Id, status, creator and customer stay as they were.
        fill(*task, body);
        (*task)["remark"] = textOf(body, "remark");
        return true;
    }

    // Overwrites whatever status the task had, so a processed task can still be cancelled. False
    // when the vender has no task of that id.
    bool setStatus(const std::string& venderId, Json::UInt64 id, const std::string& status)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value* task = find(venderId, id);
        if (!task)
            return false;
        (*task)["todoItemStatus"] = status;
        return true;
    }

    // A copy of the task, made before the lock is released; a null value when the vender has no
    // such task.
    Json::Value task(const std::string& venderId, Json::UInt64 id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value* task = find(venderId, id);
        return task ? *task : Json::Value();
    }

    // The customer's latest task, null when none.
    Json::Value recent(const std::string& venderId, const Json::Value& customer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::vector<Json::Value>& tasks = m_tasks[venderId];
        // Walks from the newest task back and stops at the first match. The status plays no part:
        // a cancelled task is returned if it is the customer's last one.
        for (auto it = tasks.rbegin(); it != tasks.rend(); ++it) {
            if (sameCustomer(*it, customer))
                return *it;
        }
        return Json::Value();
    }

    // The status is compared as plain text, so an unknown one simply counts 0, as does a vender
    // without tasks.
    int count(const std::string& venderId, const std::string& status)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int count = 0;
        for (const Json::Value& task : m_tasks[venderId])
            count += textOf(task, "todoItemStatus") == status ? 1 : 0;
        return count;
    }

    // Every task, the venders' in turn, each's oldest first.
    Json::Value all()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value list(Json::arrayValue);
        // The map is sorted by vender id as text, so "10" comes before "9".
        for (const auto& [venderId, tasks] : m_tasks)
            for (const Json::Value& task : tasks) {
                // The vender id is added to a copy, because stored tasks carry it only as their
                // map key and kept() would otherwise write it into the record.
                Json::Value listed = task;
                listed["venderId"] = venderId;
                list.append(listed);
            }
        return list;
    }

    // What the store holds, for the day's record, and the same laid back.
    Json::Value kept()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value kept(Json::objectValue);
        kept["lastId"] = m_lastId;
        // "tasks" comes into being with the first task appended, so an empty store yields just
        // "lastId"; restore() accepts that form.
        for (const auto& [venderId, tasks] : m_tasks)
            for (const Json::Value& task : tasks)
                kept["tasks"][venderId].append(task);
        return kept;
    }
    void restore(const Json::Value& kept)
    {
        // A value that is no object leaves the present tasks alone; any object replaces them all.
        if (!kept.isObject())
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.clear();
        // The counter is laid back with the tasks so that new ids do not repeat old ones: with a
        // lastId of 7, the next task gets 8.
        m_lastId = kept["lastId"].isUInt64() ? kept["lastId"].asUInt64() : 0;
        const Json::Value& tasks = kept["tasks"];
        // A missing or malformed "tasks" gives no names to loop over, and entries that are no
        // objects are skipped.
        for (const std::string& venderId : tasks.isObject() ? tasks.getMemberNames() : std::vector<std::string>())
            for (const Json::Value& task : tasks[venderId])
                if (task.isObject())
                    m_tasks[venderId].push_back(task);
    }

    // The customers with pending tasks, in the order their first one was made.
    Json::Value sessions(const std::string& venderId)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value list(Json::arrayValue);
        for (const Json::Value& task : m_tasks[venderId]) {
            if (textOf(task, "todoItemStatus") != kPending)
                continue;
            // Looked up anew for each task, by the same customer test as recent(). Two pending
            // tasks of one customer with deadlines 300 and 200 end as one session with
            // pendingCount 2 and nearestDeadlineTime 200.
            Json::Value* session = nullptr;
            for (Json::Value& known : list) {
                if (sameCustomer(known, task))
                    session = &known;
            }
            const Json::UInt64 deadline = memberOf(task, "deadlineTime").asUInt64();
            if (!session) {
                Json::Value added(Json::objectValue);
                for (const char* key : {"sessionVenderId", "customerAppId", "customerPin"})
                    added[key] = task[key];
                added["cid"] = textOf(task, "customerPin") + "," + textOf(task, "customerAppId");
                added["pendingCount"] = 0;
                // Starts at this task's own deadline, so that the comparison below can only lower
                // it.
                added["nearestDeadlineTime"] = deadline;
                session = &list.append(added);
            }
            (*session)["pendingCount"] = (*session)["pendingCount"].asInt() + 1;
            if (deadline < (*session)["nearestDeadlineTime"].asUInt64())
                (*session)["nearestDeadlineTime"] = deadline;
        }
        return list;
    }

private:
    // The fields that creating and modifying have in common. Each is written even when the body
    // lacks it, so no old value survives.
    static void fill(Json::Value& task, const Json::Value& body)
    {
        task["todoTypeName"] = textOf(body, "todoTypeName");
        for (const char* key : {"todoTypeCode", "processTemplate", "orderIds", "assigneeApp", "assigneePin"})
            task[key] = textOf(body, key);
        // A deadline that is missing, negative or not a number is stored as 0, which lets
        // sessions() read it as an unsigned number without a check.
        task["deadlineTime"] = memberOf(body, "deadlineTime").isUInt64() ? body["deadlineTime"].asUInt64() : 0;
    }

    // The caller must hold m_mutex; locking here again would hang, as std::mutex is not recursive.
    // The pointer is good only under that lock, since a later push_back may move the tasks. An
    // unknown vender gets an empty list in the map, which shows up in neither all() nor kept().
    Json::Value* find(const std::string& venderId, Json::UInt64 id)
    {
        for (Json::Value& task : m_tasks[venderId]) {
            if (task["id"].asUInt64() == id)
                return &task;
        }
        return nullptr;
    }

    // Guards both members below.
    std::mutex m_mutex;
    // Vender id to its tasks, in the order they were created; tasks are never removed singly, only
    // given another status.
    std::map<std::string, std::vector<Json::Value>> m_tasks;
    // The last id given out, over all venders.
    Json::UInt64 m_lastId = 0;
};

Json::UInt64 todoItemId(const Json::Value& body)
{
    const Json::Value& id = memberOf(body, "todoItemId");
    return id.isUInt64() ? id.asUInt64() : 0;
}

// The shop's to-do types, two kinds of two each, with the answer each one's result starts from.
Json::Value typeTree()
{
    const char* const kinds[] = {"物流问题", "售后问题"};
    // Indexed by kind, then type, then name or answer text; the outer order must match kinds. The
    // loops below run to 2 in both directions, so a further kind or type needs their bounds raised
    // too.
    const char* const types[][2][2] = {
        {{"催发货", "已催促仓库今天发出"}, {"查物流", "已查询物流包裹在途"}},
        {{"退换货", "已同意退换货"}, {"退款", "已提交退款"}},
    };
    Json::Value tree(Json::arrayValue);
    for (int i = 1; i <= 2; ++i) {
        Json::Value parent(Json::objectValue);
        parent["name"] = kinds[i - 1];
        parent["code"] = "T" + std::to_string(i);
        Json::Value children(Json::arrayValue);
        for (int j = 1; j <= 2; ++j) {
            Json::Value child(Json::objectValue);
            child["name"] = types[i - 1][j - 1][0];
            // The parent's code with the child's number appended: the second kind is "T2" and its
            // first type, 退换货, is "T21".
            child["code"] = "T" + std::to_string(i) + std::to_string(j);
            child["processTemplate"] = types[i - 1][j - 1][1];
            children.append(child);
        }
        parent["children"] = children;
        tree.append(parent);
    }
    return tree;
}

// The order service asks who is asking, as the workbench's identity.
bool orderCallerIdentified(const Json::Value& body)
{
    // All four are needed: the client must be exactly "pc", and pin, aid and venderId must be
    // non-empty. The to-do session list asks for the same identity.
    return textOf(body, "client") == "pc" && !textOf(body, "pin").empty() && !textOf(body, "aid").empty()
        && !textOf(body, "venderId").empty();
}

// Builds an order from its id alone, so list and detail agree on the same id without anything
// being stored. The detail form differs only in its field names: order "o1-x" has product "p-o1-x"
// twice, as "productId" and "productNum" in the list, "pid" and "itemNum" in the detail.
Json::Value orderOf(const std::string& orderId, bool detail)
{
    Json::Value order(Json::objectValue);
    order["orderId"] = orderId;
    order["time"] = "2026-12-01 10:00:00";
    order["shouldPay"] = 19.9;
    order["status"] = "paid";
    Json::Value product(Json::objectValue);
    product[detail ? "pid" : "productId"] = "p-" + orderId;
    product[detail ? "itemNum" : "productNum"] = 2;
    product[detail ? "imgurl" : "imgPath"] = "https://img.standin/p-" + orderId + ".png";
    Json::Value products(Json::arrayValue);
    products.append(product);
    order[detail ? "orderProductDtos" : "wareList"] = products;
    return order;
}

} // namespace

// One store is shared by all the handlers set up here. Each handler checks its request, calls the
// store, and, if it changed something, sends its answer through kept() so that the record follows.
void installTodoHandlers(DevServer& server, const ServeFunction& serve, const std::shared_ptr<DayRecord>& record)
{
    // Shared ownership, because the handlers and the restore callback outlive this function.
    auto store = std::make_shared<TodoStore>();
    const auto body = [](const Json::Value& value) { return HttpAnswer::json(gatewayAnswer("body", value)); };
    record->restoreWith("todos", [store](const Json::Value& kept) { store->restore(kept); });
    // Kept after each change the agent makes.
    const auto kept = [store, record](HttpAnswer answer) {
        // Runs after the store's method has returned and freed its lock; kept() takes the same
        // lock itself. Refusals return without coming through here, as they changed nothing.
        record->keep("todos", store->kept());
        return answer;
    };
    server.route("GET", "/waiter/todos", [store](const HttpExchange&) {
        Json::Value answer(Json::objectValue);
        answer["tasks"] = store->all();
        return HttpAnswer::json(answer);
    });

    // The to-do board's buttons (the stand-in's /day/todo): a task marked done or cancelled
    // there, kept as the workbench's own calls keep it.
    server.route("POST", "/waiter/todos/status", [store, kept](const HttpExchange& request) {
        const auto field = [&request](const char* name) {
            const auto it = request.form.find(name);
            return it == request.form.end() ? std::string() : it->second;
        };
        // An action other than "done" or "cancel" becomes an empty status, which is refused below.
        const std::string status = field("status") == "done" ? "PROCESSED" : field("status") == "cancel" ? "CANCELLED" : "";
        char* end = nullptr;
        const std::string id = field("id");
        const unsigned long long number = std::strtoull(id.c_str(), &end, 10);
        // The whole id must be digits to its end: "12x" leaves end at the "x" and is refused. The
        // empty id needs its own test, since parsing it also stops at the terminator. setStatus
        // comes last, so a malformed request changes nothing.
        if (status.empty() || id.empty() || *end || !store->setStatus(field("venderId"), Json::UInt64(number), status))
            return HttpAnswer::text("no such to-do or status", 400);
        return kept(HttpAnswer::json(Json::Value(Json::objectValue)));
    });
    serve("waiterCreateTodo", [store, body, kept](const Json::Value& request) {
        const std::string venderId = textOf(request, "venderId");
        // The sid is required but not stored with the task.
        if (venderId.empty() || textOf(request, "customerPin").empty() || textOf(request, "todoTypeName").empty()
            || textOf(request, "sid").empty())
            return HttpAnswer::json(serverRefusal("venderId, customerPin, todoTypeName or sid missing"));
        Json::Value created(Json::objectValue);
        created["id"] = store->create(venderId, request)["id"];
        return kept(body(created));
    });
    serve("waiterModifyTodo", [store, body, kept](const Json::Value& request) {
        if (!store->modify(textOf(request, "venderId"), todoItemId(request), request))
            return HttpAnswer::json(serverRefusal("no such todo"));
        return kept(body(Json::Value(Json::objectValue)));
    });
    serve("waiterProcessTodo", [store, body, kept](const Json::Value& request) {
        // The result is checked before the status is set, so a request without one leaves the task
        // as it was. Its text is not stored.
        if (textOf(request, "processResult").empty()
            || !store->setStatus(textOf(request, "venderId"), todoItemId(request), "PROCESSED"))
            return HttpAnswer::json(refusal("no such todo or no result"));
        return kept(body(Json::Value(Json::objectValue)));
    });
    serve("waiterCancelTodo", [store, body, kept](const Json::Value& request) {
        // The reverse of processing: a request that carries any processResult, even an empty
        // string, is refused before the task is touched.
        if (!memberOf(request, "processResult").isNull()
            || !store->setStatus(textOf(request, "venderId"), todoItemId(request), "CANCELLED"))
            return HttpAnswer::json(refusal("no such todo"));
        return kept(body(Json::Value(Json::objectValue)));
    });
    serve("waiterGetTodoDetail", [store, body](const Json::Value& request) {
        const Json::Value task = store->task(textOf(request, "venderId"), todoItemId(request));
        if (task.isNull())
            return HttpAnswer::json(refusal("no such todo"));
        return body(task);
    });
    serve("waiterGetTodoTypeTree", [body](const Json::Value& request) {
        // The scene only has to be an integer; the same tree is returned whatever its value.
        if (!memberOf(request, "venderId").isString() || !memberOf(request, "scene").isInt())
            return HttpAnswer::json(refusal("venderId or scene missing"));
        return body(typeTree());
    });
    serve("waiterGetRecentTodo", [store, body](const Json::Value& request) {
        if (textOf(request, "customerPin").empty())
            return HttpAnswer::json(refusal("customerPin missing"));
        const Json::Value task = store->recent(textOf(request, "venderId"), request);
        // A customer without tasks is no error here: the answer is an empty object instead of
        // null.
        return body(task.isNull() ? Json::Value(Json::objectValue) : task);
    });
    serve("waiterTodoNum", [store, body](const Json::Value& request) {
        const std::string status = textOf(request, "todoItemStatus");
        if (status.empty())
            return HttpAnswer::json(refusal("todoItemStatus missing"));
        Json::Value counts(Json::objectValue);
        // The status asked for is itself the key, as in {"PENDING_PROCESS": 3}.
        counts[status] = store->count(textOf(request, "venderId"), status);
        return body(counts);
    });
    serve("waiterGetRecentTodoStatus", [store, body](const Json::Value& request) {
        const Json::Value& customers = memberOf(request, "customerList");
        if (!customers.isArray() || customers.empty())
            return HttpAnswer::json(refusal("customerList missing"));
        Json::Value tasks(Json::arrayValue);
        // Customers without a task are left out, so the answer can be shorter than the request and
        // positions do not correspond; a task is matched to its customer by its own fields.
        for (const Json::Value& customer : customers) {
            const Json::Value task = store->recent(textOf(request, "venderId"), customer);
            if (!task.isNull())
                tasks.append(task);
        }
        return body(tasks);
    });
    serve("waiterTodoSessionList", [store, body](const Json::Value& request) {
        if (!orderCallerIdentified(request))
            return HttpAnswer::json(refusal("who is asking"));
        Json::Value list(Json::objectValue);
        list["list"] = store->sessions(textOf(request, "venderId"));
        return body(list);
    });
    // The handler keeps a plain pointer, so the server must outlive it. The base address is read
    // at each request, not at installation.
    DevServer* s = &server;
    serve("quennaOrderList", [s](const Json::Value& request) {
        // Only the first page of 20 is served. A missing page or pageSize reads as 0 and is
        // refused as well.
        if (!orderCallerIdentified(request) || textOf(request, "customer").empty() || memberOf(request, "page").asInt() != 1
            || memberOf(request, "pageSize").asInt() != 20)
            return HttpAnswer::json(refusal("customer or page missing"));
        // The shop's own customers have their orders; another gets two of the same kind.
        Json::Value orders = dayOrders(textOf(request, "customer"), s->httpBase());
        // Only null means a customer unknown to the day. For a customer "x" the two orders made up
        // here are "o1-x" and "o2-x".
        if (orders.isNull()) {
            orders = Json::Value(Json::arrayValue);
            orders.append(orderOf("o1-" + textOf(request, "customer"), false));
            orders.append(orderOf("o2-" + textOf(request, "customer"), false));
        }
        Json::Value page(Json::objectValue);
        page["data"] = orders;
        return HttpAnswer::json(gatewayAnswer("data", page));
    });
    serve("quennaOrderDetail", [](const Json::Value& request) {
        if (!orderCallerIdentified(request) || textOf(request, "orderId").empty())
            return HttpAnswer::json(refusal("orderId missing"));
        // Any non-empty order id is answered, built from the id and not looked up. Order answers
        // go under "data", where the to-do functions use "body".
        return HttpAnswer::json(gatewayAnswer("data", orderOf(textOf(request, "orderId"), true)));
    });
}

} // namespace waiterstandin
} // namespace devserver
