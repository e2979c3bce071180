#include "TodoTaskHttp.h"

#include "GatewayReply.h"
#include "WaiterNetwork.h"
#include "WaiterSerializer.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"

#include <algorithm>

namespace waiter {

namespace {

const int kNotLoggedIn = -1001;
const char kCustomerApp[] = "bsc.customer";

// The gateway's answer when it accepted the request.
bool accepted(const std::shared_ptr<HttpResponse>& response, Json::Value& answer)
{
    return response && response->parseZavedResponse(answer);
}

// The order service's customer: its app, and for the customer app the extras it asks.
void putCustomer(const std::string& appId, Json::Value& params)
{
    Json::Value info(Json::objectValue);
    JSONUtils::put("appId", appId, info);
    if (!info.empty())
        params["customerInfo"] = info;
    if (appId == kCustomerApp) {
        Json::Value extras(Json::objectValue);
        extras["appid"] = appId;
        for (const char* key : {"BKIVmpin", "BKIVvid", "BKIVcustomer", "BKIVstoreId"})
            extras[key] = "";
        params["params"] = extras;
    }
}

OrderProductItem productLine(const Json::Value& json, const char* id, const char* count, const char* image)
{
    OrderProductItem item;
    item.productId = JSONUtils::optString(id, json);
    item.productNum = JSONUtils::optInt(count, json);
    item.imgPath = JSONUtils::optString(image, json);
    return item;
}

OrderItem order(const Json::Value& json, const Json::Value& products, const char* id, const char* count,
                const char* image)
{
    OrderItem item;
    item.orderId = JSONUtils::optString("orderId", json);
    item.status = JSONUtils::optString("status", json);
    item.shouldPay = JSONUtils::optDouble("shouldPay", json);
    item.time = JSONUtils::optString("time", json);
    for (const Json::Value& product : products) {
        OrderProductItem line = productLine(product, id, count, image);
        if (!line.productId.empty())
            item.products.push_back(std::move(line));
    }
    return item;
}

void readTypeTree(const Json::Value& body, std::vector<TodoTypeModel>& types)
{
    for (Json::ArrayIndex i = 0; i < body.size(); ++i) {
        const Json::Value& element = body[i];
        TodoTypeModel parent;
        parent.typeIdx = int(i) + 1;
        parent.name = JSONUtils::optString("name", element);
        parent.typeCode = JSONUtils::optString("code", element);
        const Json::Value& children = JSONUtils::optObject("children", element);
        if (parent.name.empty() || !children.isArray())
            continue;
        types.push_back(parent);
        for (Json::ArrayIndex j = 0; j < children.size(); ++j) {
            TodoTypeModel child;
            child.parentIdx = parent.typeIdx;
            child.typeIdx = int(j) + 1;
            child.name = JSONUtils::optString("name", children[j]);
            child.typeCode = JSONUtils::optString("code", children[j]);
            child.processTemplate = JSONUtils::optString("processTemplate", children[j]);
            if (!child.name.empty())
                types.push_back(std::move(child));
        }
    }
}

TodoSessionModel todoSession(const Json::Value& json)
{
    TodoSessionModel session;
    session.customerPin = JSONUtils::optString("customerPin", json);
    session.customerAppId = JSONUtils::optString("customerAppId", json);
    session.cid = JSONUtils::optString("cid", json);
    std::replace(session.cid.begin(), session.cid.end(), ',', ':');
    session.sessionVenderId = JSONUtils::optString("sessionVenderId", json);
    session.pendingCount = JSONUtils::optInt("pendingCount", json);
    session.nearestDeadlineTime = JSONUtils::optUInt64("nearestDeadlineTime", json);
    return session;
}

// The keys that a new and a changed task share, after the request's own.
void putTaskFields(const TodoTaskModel& task, Json::Value& params)
{
    JSONUtils::put("todoTypeName", task.todoType, params);
    JSONUtils::put("todoTypeCode", task.todoTypeCode, params);
    JSONUtils::put("processTemplate", task.processTemplate, params);
    JSONUtils::put("deadlineTime", task.deadlineTime, params);
    JSONUtils::put("orderIds", task.orderIds, params);
    JSONUtils::put("assigneeApp", task.assigneeApp, params);
    JSONUtils::put("assigneePin", task.assigneePin, params);
}

// A create or change: the gateway's message when it answered with its code "0".
void readEdit(const std::shared_ptr<HttpResponse>& response, const TodoTaskHttp::CodeTextCallback& callback)
{
    Json::Value reply;
    if (accepted(response, reply)) {
        respond(callback, 1, std::string());
        return;
    }
    LOG_ERROR("create todo  failed, " << replySummary(response));
    respond(callback, -1, response && response->zavedCode == "0" ? response->msg : std::string());
}

} // namespace

bool TodoTaskHttp::authenticated() const
{
    return m_client && m_client->isAuthenticated();
}

bool TodoTaskHttp::requestParams(const std::string& venderId, Json::Value& params) const
{
    if (!authenticated())
        return false;
    JSONUtils::put("client", "pc", params);
    JSONUtils::put("appId", m_client->appID(), params);
    JSONUtils::put("pin", m_client->loginPin(), params);
    JSONUtils::put("aid", m_client->aid(), params);
    JSONUtils::put("venderId", venderId, params);
    return true;
}

void TodoTaskHttp::post(const std::string& functionId, const Json::Value& params,
                        std::function<void(const std::shared_ptr<HttpResponse>&)> read)
{
    postGatewayOnQueue(weak_from_this(), m_queue, functionId, params, std::move(read));
}

void TodoTaskHttp::createTodo(const std::string& sid, const std::string& venderId, const TodoTaskModel& task,
                              CodeTextCallback callback)
{
    if (!authenticated()) {
        respond(callback, kNotLoggedIn, std::string());
        return;
    }
    Json::Value params(Json::objectValue);
    m_client->httpGatewayParams(params);
    JSONUtils::put("venderId", venderId, params);
    putTaskFields(task, params);
    JSONUtils::put("sessionVenderId", task.venderId, params);
    JSONUtils::put("customerAppId", task.cApp, params);
    JSONUtils::put("customerPin", task.cPin, params);
    JSONUtils::put("remark", task.remark, params);
    JSONUtils::put("sid", sid, params);
    post("waiterCreateTodo", params, [callback](const std::shared_ptr<HttpResponse>& response) {
        readEdit(response, callback);
    });
}

void TodoTaskHttp::modifyTodo(const std::string& venderId, const TodoTaskModel& task, CodeTextCallback callback)
{
    if (!authenticated()) {
        respond(callback, kNotLoggedIn, std::string());
        return;
    }
    Json::Value params(Json::objectValue);
    m_client->httpGatewayParams(params);
    JSONUtils::put("venderId", venderId, params);
    JSONUtils::put("todoItemId", task.todoID, params);
    putTaskFields(task, params);
    JSONUtils::put("remark", task.remark, params);
    post("waiterModifyTodo", params, [callback](const std::shared_ptr<HttpResponse>& response) {
        readEdit(response, callback);
    });
}

void TodoTaskHttp::processTodo(const std::string& venderId, int action, u64 todoItemId,
                               const std::string& processResult, CodeTextCallback callback)
{
    if (!authenticated()) {
        respond(callback, kNotLoggedIn, std::string());
        return;
    }
    if (action != 1 && action != 2) {
        respond(callback, -1, std::string());
        return;
    }
    Json::Value params(Json::objectValue);
    m_client->httpGatewayParams(params);
    JSONUtils::put("venderId", venderId, params);
    JSONUtils::put("todoItemId", todoItemId, params);
    if (action == 1)
        JSONUtils::put("processResult", processResult, params);
    const std::string functionId = action == 1 ? "waiterProcessTodo" : "waiterCancelTodo";
    post(functionId, params, [functionId, callback](const std::shared_ptr<HttpResponse>& response) {
        Json::Value reply;
        const bool ok = accepted(response, reply);
        if (!ok)
            LOG_ERROR(functionId << " failed, " << replySummary(response));
        respond(callback, ok ? 1 : -1, std::string());
    });
}

void TodoTaskHttp::queryTodoDetail(const std::string& venderId, u64 todoItemId, CodeTextCallback callback)
{
    Json::Value params(Json::objectValue);
    if (!authenticated() || !m_client->httpGatewayParams(params)) {
        respond(callback, kNotLoggedIn, std::string());
        return;
    }
    JSONUtils::put("venderId", venderId, params);
    JSONUtils::put("todoItemId", todoItemId, params);
    post("waiterGetTodoDetail", params, [callback](const std::shared_ptr<HttpResponse>& response) {
        Json::Value reply;
        if (!accepted(response, reply)) {
            LOG_ERROR("get todo detail failed, " << replySummary(response));
            respond(callback, -1, std::string());
            return;
        }
        respond(callback, 1, JSONUtils::optString("creatorPin", JSONUtils::optObject("body", reply)));
    });
}

void TodoTaskHttp::queryTodoTree(const std::string& venderId, int scene, TypesCallback callback)
{
    Json::Value params(Json::objectValue);
    if (!authenticated() || !m_client->httpGatewayParams(params)) {
        respond(callback, kNotLoggedIn, std::vector<TodoTypeModel>());
        return;
    }
    params["venderId"] = venderId;
    params["scene"] = scene;
    post("waiterGetTodoTypeTree", params, [callback](const std::shared_ptr<HttpResponse>& response) {
        Json::Value reply;
        int code = -1;
        std::vector<TodoTypeModel> types;
        const bool ok = accepted(response, reply);
        const Json::Value& body = JSONUtils::optObject("body", reply);
        if (ok && body.isArray()) {
            code = 1;
            readTypeTree(body, types);
        }
        if (types.empty())
            LOG_ERROR("get todo tree failed, " << replySummary(response));
        respond(callback, code, types);
    });
}

void TodoTaskHttp::queryRecentTodo(const std::string& venderId, const std::string& sessionVenderId,
                                   const std::string& customerAppId, const std::string& customerPin,
                                   TaskCallback callback)
{
    TodoTaskModel asked = TodoTaskModel();
    asked.venderId = sessionVenderId;
    asked.cApp = customerAppId;
    asked.cPin = customerPin;
    if (!authenticated()) {
        respond(callback, kNotLoggedIn, asked);
        return;
    }
    Json::Value params(Json::objectValue);
    m_client->httpGatewayParams(params);
    JSONUtils::put("venderId", venderId, params);
    JSONUtils::put("sessionVenderId", sessionVenderId, params);
    JSONUtils::put("customerAppId", customerAppId, params);
    JSONUtils::put("customerPin", customerPin, params);
    post("waiterGetRecentTodo", params, [asked, callback](const std::shared_ptr<HttpResponse>& response) {
        Json::Value reply;
        TodoTaskModel task = asked;
        if (!accepted(response, reply)) {
            LOG_ERROR("create todo failed, " << replySummary(response));
            respond(callback, -1, task);
            return;
        }
        WaiterSerializer::todoTask(JSONUtils::optObject("body", reply), task);
        respond(callback, 1, task);
    });
}

void TodoTaskHttp::queryTodoNum(const std::string& venderId, const std::string& todoItemStatus,
                                CountCallback callback)
{
    if (!authenticated()) {
        respond(callback, kNotLoggedIn, 0);
        return;
    }
    Json::Value params(Json::objectValue);
    m_client->httpGatewayParams(params);
    JSONUtils::put("venderId", venderId, params);
    JSONUtils::put("todoItemStatus", todoItemStatus, params);
    post("waiterTodoNum", params, [todoItemStatus, callback](const std::shared_ptr<HttpResponse>& response) {
        Json::Value reply;
        const bool ok = accepted(response, reply);
        const Json::Value& body = JSONUtils::optObject("body", reply);
        if (!ok || !body.isObject()) {
            LOG_ERROR("recent todo num failed, " << replySummary(response));
            respond(callback, -1, 0);
            return;
        }
        respond(callback, 1, JSONUtils::optInt(todoItemStatus, body));
    });
}

void TodoTaskHttp::queryRecentTodoStatus(const std::string& venderId, const std::vector<TodoTaskModel>& tasks,
                                         TasksCallback callback)
{
    if (!callback)
        return;
    if (!authenticated()) {
        callback(kNotLoggedIn, {});
        return;
    }
    if (tasks.empty()) {
        callback(-1, {});
        return;
    }
    Json::Value params(Json::objectValue);
    m_client->httpGatewayParams(params);
    JSONUtils::put("venderId", venderId, params);
    Json::Value customers(Json::arrayValue);
    for (const TodoTaskModel& task : tasks) {
        Json::Value customer(Json::objectValue);
        JSONUtils::put("sessionVenderId", task.venderId, customer);
        JSONUtils::put("customerAppId", task.cApp, customer);
        JSONUtils::put("customerPin", task.cPin, customer);
        customers.append(customer.empty() ? Json::Value() : customer);
    }
    params["customerList"] = customers;
    post("waiterGetRecentTodoStatus", params, [callback](const std::shared_ptr<HttpResponse>& response) {
        Json::Value reply;
        const bool ok = accepted(response, reply);
        const Json::Value& body = JSONUtils::optObject("body", reply);
        if (!ok || !body.isArray()) {
            LOG_ERROR("recent todo status failed, " << replySummary(response));
            callback(-1, {});
            return;
        }
        std::vector<TodoTaskModel> read;
        for (const Json::Value& element : body) {
            TodoTaskModel task = TodoTaskModel();
            if (WaiterSerializer::todoTask(element, task))
                read.push_back(std::move(task));
        }
        // None of these customers has a to-do: an answer, not a failure.
        if (read.empty())
            LOG_INFO("recent todo status failed, " << replySummary(response));
        callback(1, read);
    });
}

void TodoTaskHttp::queryTodoSessionList(const std::string& venderId, SessionsCallback callback)
{
    Json::Value params(Json::objectValue);
    if (!requestParams(venderId, params)) {
        respond(callback, kNotLoggedIn, std::vector<TodoSessionModel>());
        return;
    }
    post("waiterTodoSessionList", params, [callback](const std::shared_ptr<HttpResponse>& response) {
        Json::Value reply;
        const bool ok = accepted(response, reply);
        const Json::Value& list = JSONUtils::optObject("list", JSONUtils::optObject("body", reply));
        if (!ok || !list.isArray()) {
            LOG_ERROR("todo session list failed, " << replySummary(response));
            respond(callback, -1, std::vector<TodoSessionModel>());
            return;
        }
        std::vector<TodoSessionModel> sessions;
        for (const Json::Value& element : list) {
            if (element.isObject())
                sessions.push_back(todoSession(element));
        }
        std::stable_sort(sessions.begin(), sessions.end(), [](const TodoSessionModel& a, const TodoSessionModel& b) {
            return a.nearestDeadlineTime < b.nearestDeadlineTime;
        });
        respond(callback, 1, sessions);
    });
}

void TodoTaskHttp::queryOrderList(const std::string& venderId, const std::string& appId, const std::string& customer,
                                  OrdersCallback callback)
{
    Json::Value params(Json::objectValue);
    if (!requestParams(venderId, params)) {
        respond(callback, kNotLoggedIn, std::vector<OrderItem>());
        return;
    }
    JSONUtils::put("customer", customer, params);
    JSONUtils::put("page", 1, params);
    JSONUtils::put("pageSize", 20, params);
    putCustomer(appId, params);
    post("quennaOrderList", params, [callback](const std::shared_ptr<HttpResponse>& response) {
        Json::Value reply;
        int code = -1;
        std::vector<OrderItem> orders;
        if (accepted(response, reply)) {
            code = 1;
            const Json::Value& inner = JSONUtils::optObject("data", JSONUtils::optObject("data", reply));
            if (inner.isArray()) {
                for (const Json::Value& element : inner) {
                    const Json::Value& wares = JSONUtils::optObject("wareList", element);
                    if (!JSONUtils::optString("orderId", element).empty() && wares.isArray())
                        orders.push_back(order(element, wares, "productId", "productNum", "imgPath"));
                }
            }
        }
        if (orders.empty())
            LOG_ERROR("get order list failed, " << replySummary(response));
        respond(callback, code, orders);
    });
}

void TodoTaskHttp::queryOrderDetail(const std::string& venderId, const std::string& appId,
                                    const std::string& customer, const std::string& orderId, OrdersCallback callback)
{
    Json::Value params(Json::objectValue);
    if (!requestParams(venderId, params)) {
        respond(callback, kNotLoggedIn, std::vector<OrderItem>());
        return;
    }
    JSONUtils::put("orderId", orderId, params);
    JSONUtils::put("customer", customer, params);
    putCustomer(appId, params);
    post("quennaOrderDetail", params, [callback](const std::shared_ptr<HttpResponse>& response) {
        Json::Value reply;
        int code = -1;
        std::vector<OrderItem> orders;
        if (accepted(response, reply)) {
            code = 1;
            const Json::Value& data = JSONUtils::optObject("data", reply);
            if (data.isObject()) {
                const Json::Value& products = JSONUtils::optObject("orderProductDtos", data);
                orders.push_back(order(data, products.isArray() ? products : Json::Value(Json::arrayValue), "pid",
                                       "itemNum", "imgurl"));
            }
        }
        if (orders.empty())
            LOG_ERROR("get order list failed, " << replySummary(response));
        respond(callback, code, orders);
    });
}

} // namespace waiter
