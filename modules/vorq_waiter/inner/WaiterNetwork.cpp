// The frame of the waiter network and its TCP requests: customers' black list and star
// marks, the agent's information, the invitation message and over-shop transfer.
#include "WaiterNetwork.h"

#include "GatewayReply.h"
#include "IWaiterNetworkListener.h"
#include "WaiterSerializer.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_base/LogMask.h"

namespace waiter {

namespace {

// Applies to requests that go through sendRequest, which wait for an answer; sendPacket passes no
// time-out because nothing waits there.
const int kTimeoutSeconds = 15;
const char kProtocolVersion[] = "4.4";
// Two packet types go out with this version, get_waiter_info and transfer_is_over_shop; the other
// requests here take the default from makePacket.
const char kOldVersion[] = "4.0";
// Serves two purposes that must agree: it is the page size asked of the server, and a page holding
// fewer items than this ends the reading. Positions across pages are also computed from it.
const int kBlackListPageSize = 100;
// A server that keeps answering full pages must not keep the queue busy forever.
const int kBlackListMaxPages = 100;
const unsigned kStarFlagsPerPacket = 20;
// Answers and pushes waiting for the queue; far more than any burst.
const std::size_t kInboxLimit = 100000;
// Of a text from outside, a log line takes this much.
const std::size_t kLoggedTextLimit = 1024;
// The one gateway function behind every scene posted by postScene; the scene itself is chosen by
// "sceneId" inside the request.
const char kFlowEngine[] = "talloFlowEngineHttpExecute2";

} // namespace

void WaiterNetwork::starItems(const Json::Value& items, std::vector<CustomerModel>& customers)
{
    // Customers found earlier in the vector stay untouched, and a missing or malformed member
    // simply adds nobody.
    if (!JSONUtils::isJSONArray(items))
        return;
    for (const Json::Value& item : items) {
        // A fresh record per item, so an item that fails to parse leaves nothing behind in the
        // next one.
        CustomerModel customer;
        if (WaiterSerializer::customerStarredFlag(item, customer))
            customers.push_back(std::move(customer));
    }
}

WaiterNetwork::WaiterNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                             IWaiterNetworkListener* listener)
    : m_queue(std::move(queue))
    , m_tcpClient(std::move(tcpClient))
    , m_listener(listener)
{
}

// --- Frame --------------------------------------------------------------------------------------

void WaiterNetwork::dispatch(std::function<void()> work)
{
    // Empty work is dropped here, so drain can call each entry without a check.
    if (!m_queue || !work)
        return;
    // Work handed on by the work of a drain runs at once, as the queue runs its own.
    if (m_drainThread.load() == std::this_thread::get_id()) {
        // This path skips the inbox and its limit: the nested work finishes before the work that
        // handed it on continues, ahead of the rest of the batch. No lock is held at this point,
        // as drain runs its batch outside m_inboxMutex.
        work();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_inboxMutex);
        // A queue that has quit never drains: what comes then must not pile up.
        if (m_waiting >= kInboxLimit) {
            // Logs once per overflow, not once per dropped item; the next drain clears the flag
            // and so arms the message again.
            if (!m_inboxFull)
                LOG_ERROR("waiter queue does not drain, dropping answers and pushes from " << kInboxLimit);
            m_inboxFull = true;
            return;
        }
        ++m_waiting;
        // A burst of answers and pushes wakes the queue once.
        if (m_lastBatchOpen) {
            // No new turn is posted here: the open batch already has one on its way. If A and B
            // arrive together they share batch 1 and one turn. After closeBatch and some other
            // work X posted to the queue, C opens batch 2 with its own turn, and the order of
            // running is A, B, X, C.
            m_batches.back().push_back(std::move(work));
            return;
        }
        // Each new batch is matched by exactly one turn posted below, and each turn takes one
        // batch. Keep the two in step: a batch without a turn would leave its work waiting for a
        // later one.
        m_batches.emplace_back();
        m_batches.back().push_back(std::move(work));
        m_lastBatchOpen = true;
    }
    std::weak_ptr<WaiterNetwork> weak = weak_from_this();
    // Posted after the inbox lock is released, so the queue is never entered with m_inboxMutex
    // held. The turn carries a weak pointer, so work waiting in a queue does not prolong the life
    // of the network; if the network goes first, its batches are destroyed with it and never run.
    m_queue->dispatch([weak] {
        // Held while the work runs.
        if (auto self = weak.lock())
            self->drain();
    });
}

void WaiterNetwork::closeBatch()
{
    // Only the flag changes. The batch keeps its place and its turn, but the next dispatch has to
    // open a new batch, whose turn lands behind whatever is posted in between.
    std::lock_guard<std::mutex> lock(m_inboxMutex);
    m_lastBatchOpen = false;
}

void WaiterNetwork::drain()
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(m_inboxMutex);
        if (m_batches.empty())
            return;
        // Swapped out so that the work runs without the lock. Other threads can keep handing over
        // work meanwhile, and work that calls dispatch itself does not block on the mutex.
        batch.swap(m_batches.front());
        m_batches.pop_front();
        // The limit counts work not yet taken by a drain; what sits in the local batch no longer
        // counts, even before it has run.
        m_waiting -= batch.size();
        // With the last batch taken, what comes from now on takes the next turn of the queue.
        if (m_batches.empty())
            m_lastBatchOpen = false;
        m_inboxFull = false;
    }
    // Marks this thread as the draining one, which is how dispatch recognises nested work. The
    // default id stored after the loop matches no running thread, so work from elsewhere goes
    // through the inbox again.
    m_drainThread.store(std::this_thread::get_id());
    for (std::function<void()>& work : batch) {
        work();
        // Frees the captures of this work, such as its answer packet and callback, before the next
        // one runs instead of holding them until the whole batch is done.
        work = nullptr;
    }
    m_drainThread.store(std::thread::id());
}

std::shared_ptr<TCPPacket> WaiterNetwork::makePacket(const std::string& type, const char* version) const
{
    // Null covers both a missing client and a client that makes no packet, so callers need just
    // one check before they answer -1 or give up.
    auto packet = m_tcpClient ? m_tcpClient->makePacket(type, version ? version : kProtocolVersion) : nullptr;
    if (!packet)
        LOG_WARN("waiter request " << type << " not made: no logged-in client");
    return packet;
}

void WaiterNetwork::sendRequest(const std::shared_ptr<TCPPacket>& packet, PacketTask read)
{
    // With a null packet read is never run, so nobody would be told. The callers here therefore
    // check the packet and answer their callback themselves before they come this far.
    if (!m_tcpClient || !packet || !read)
        return;
    std::weak_ptr<WaiterNetwork> weak = weak_from_this();
    m_tcpClient->sendRequest(packet, kTimeoutSeconds,
                             [weak, read = std::move(read)](std::shared_ptr<TCPPacket> answer) {
                                 // On a network thread: nothing here but the hand-over.
                                 if (auto self = weak.lock()) {
                                     // The work gets a plain pointer because it is stored in this
                                     // network's own batches: a shared pointer there would form a
                                     // cycle and keep the network alive. The pointer is valid when
                                     // used, since drain runs with the network held.
                                     WaiterNetwork* network = self.get();
                                     network->dispatch([network, read, answer] { read(*network, answer); });
                                 }
                             });
}

void WaiterNetwork::sendPacket(const std::shared_ptr<TCPPacket>& packet)
{
    // Tolerates a null packet, which lets transferOverShopType pass the result of makePacket
    // straight in.
    if (m_tcpClient && packet)
        m_tcpClient->sendRequest(packet);
}

bool WaiterNetwork::gatewayParams(Json::Value& params, bool needLogin) const
{
    if (!m_tcpClient) {
        LOG_ERROR("tcp client is nullptr");
        return false;
    }
    // The login is checked before params is touched, so this refusal and the one above leave the
    // caller's value as it was.
    if (needLogin && !m_tcpClient->isAuthenticated()) {
        LOG_WARN("gateway request before login");
        return false;
    }
    return m_tcpClient->httpGatewayParams(params);
}

void WaiterNetwork::postGateway(const std::string& functionId, const Json::Value& params, ResponseTask read,
                                AnswerOn answerOn)
{
    std::weak_ptr<WaiterNetwork> weak = weak_from_this();
    HttpGateway::postTALLOWorkbench(
        functionId, params,
        [weak, answerOn, read = std::move(read)](std::shared_ptr<HttpResponse> response) {
            // An empty read is allowed and means that the request is posted and its response
            // ignored.
            if (!read)
                return;
            auto self = weak.lock();
            if (!self)
                return;
            if (answerOn == AnswerOn::NetworkThread) {
                // Runs outside the queue, so it has no order relative to queued answers and may
                // overlap them; a reader chosen for this path must not rely on state that belongs
                // to the queue. The local shared pointer keeps the network alive during the call.
                read(*self, response);
                return;
            }
            WaiterNetwork* network = self.get();
            network->dispatch([network, read, response] { read(*network, response); });
        },
        false);
}

bool WaiterNetwork::gatewaySucceeded(const std::shared_ptr<HttpResponse>& response, Json::Value& answer)
{
    // Without a response the answer is left as it was passed in.
    return response && response->parseZavedResponse(answer);
}

void WaiterNetwork::reportFailure(int kind, const std::string& name, const std::string& detail) const
{
    if (m_tcpClient)
        m_tcpClient->networkZpqReport(kind, name, detail, std::string());
}

void WaiterNetwork::reportFailure(int kind, const std::string& name,
                                  const std::shared_ptr<HttpResponse>& response) const
{
    // Reduces the reply to its summary and leaves the client check to the other overload.
    reportFailure(kind, name, replySummary(response));
}

std::string WaiterNetwork::loggedText(const std::string& text)
{
    if (text.size() <= kLoggedTextLimit)
        return text;
    // Cut at the start of a UTF-8 character.
    std::size_t cut = kLoggedTextLimit;
    // The byte at cut is the first one dropped. If it is a continuation byte (10xxxxxx), the cut
    // would split a character, so it moves back to the lead byte. For a three-byte character
    // starting at 1023, cut goes from 1024 to 1023 and the whole character is left out. The index
    // is in range because the text is longer than the limit.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

bool WaiterNetwork::rawAnswer(const std::shared_ptr<HttpResponse>& response, Json::Value& root)
{
    // The order matters: the text is parsed only after the response and its code have been
    // checked. Root may have been filled even when the result is false, for instance with a JSON
    // array, so use it only on true.
    return response && response->code == HttpResponse::Ok && JSONUtils::parseJSON(response->text, root)
        && JSONUtils::isJSONObject(root);
}

bool WaiterNetwork::isZero(const std::string& key, const Json::Value& json)
{
    return JSONUtils::optString(key, json) == "0";
}

Json::Value WaiterNetwork::identityParams() const
{
    Json::Value params(Json::objectValue);
    if (!m_tcpClient)
        return params;
    JSONUtils::put("appId", m_tcpClient->appID(), params);
    JSONUtils::put("aid", m_tcpClient->aid(), params);
    JSONUtils::put("pin", m_tcpClient->loginPin(), params);
    JSONUtils::put("clientType", "pc", params);
    return params;
}

bool WaiterNetwork::postScene(const std::string& sceneId, const Json::Value& sceneParams, ResponseTask read)
{
    Json::Value request;
    // Fills the common members first; the scene's own are then written over them. On false nothing
    // has been posted and read will not run, so the caller has to answer its callback.
    if (!gatewayParams(request))
        return false;
    request["sceneId"] = sceneId;
    request["requestId"] = TextUtils::UUID_String();
    // Anything other than an object, null included, is sent as {}.
    request["params"] = sceneParams.isObject() ? sceneParams : Json::Value(Json::objectValue);
    postGateway(kFlowEngine, request, std::move(read));
    return true;
}

int WaiterNetwork::failureCode(const std::shared_ptr<TCPPacket>& packet)
{
    return packet ? packet->failureBody().code : -1;
}

// --- Black list and star marks ------------------------------------------------------------------

void WaiterNetwork::getBlackList(const std::string& venderId, CustomersCallback callback)
{
    if (!m_tcpClient || !callback)
        return;
    // One vector is shared by all pages of this call; two calls running at the same time gather
    // separately.
    requestBlackListPage(venderId, 1, std::make_shared<std::vector<CustomerModel>>(), std::move(callback));
}

void WaiterNetwork::requestBlackListPage(const std::string& venderId, int page,
                                         std::shared_ptr<std::vector<CustomerModel>> gathered,
                                         CustomersCallback callback)
{
    // Checked anew for each page, so a login lost midway ends the whole reading with -1 and the
    // pages gathered so far are not handed out.
    auto packet = makePacket("get_black_list");
    if (!packet) {
        callback(-1, std::vector<CustomerModel>());
        return;
    }
    packet->putBodyValue("venderId", venderId);
    packet->putBodyValue("page", page);
    packet->putBodyValue("pageSize", kBlackListPageSize);
    sendRequest(packet,
                [venderId, page, gathered, callback](WaiterNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
                    // Number of places taken by the earlier pages: page 1 gives 0, page 3 gives
                    // 200, so its first item gets position 201.
                    const u64 first = u64(page - 1) * kBlackListPageSize;
                    const int items = processBlackList(answer, first, *gathered);
                    if (items < 0) {
                        callback(-1, std::vector<CustomerModel>());
                        return;
                    }
                    // An empty page counts as short too. A list of exactly 200 takes three
                    // requests: two full pages, then one with 0 items that ends the reading with
                    // 200 places covered.
                    if (items < kBlackListPageSize) {
                        callback(1, *gathered);
                        return;
                    }
                    // The hundredth page being full means that the end was not seen. The result is
                    // then a failure, not a cut list that looks complete.
                    if (page >= kBlackListMaxPages) {
                        LOG_ERROR("black list longer than " << kBlackListMaxPages
                                                            << " pages, venderId=" << LogMask::text(venderId));
                        callback(-1, std::vector<CustomerModel>());
                        return;
                    }
                    // The next page is asked for only after this one has been read, so pages
                    // arrive in order and gathered is never used by two answers at once.
                    self.requestBlackListPage(venderId, page + 1, gathered, callback);
                });
}

int WaiterNetwork::processBlackList(const std::shared_ptr<TCPPacket>& packet, u64 first,
                                    std::vector<CustomerModel>& customers)
{
    // A missing packet and a failure packet both give -1 here; the server's own failure code is
    // not passed on for the black list.
    if (!packet || packet->isFailure()) {
        LOG_ERROR("get black list failed." << LogMask::text((packet ? packet->failureBody().msg : std::string())));
        return -1;
    }
    const Json::Value& list = JSONUtils::optObject("talloBlackListItemList", packet->body);
    if (!JSONUtils::isJSONArray(list)) {
        LOG_ERROR("parse black list failed.");
        return -1;
    }
    u64 position = first;
    for (const Json::Value& item : list) {
        // An item without a customer still takes its place in the list.
        ++position;
        std::string app = JSONUtils::optLowerString("app1", item);
        // An item that names no application is taken as a customer of this one, so that the key
        // and appID are still complete.
        if (app.empty())
            app = "im.customer";
        const std::string pin = JSONUtils::optLowerString("pin1", item);
        const std::string key = TextUtils::mergeString(pin, app, ":");
        if (key.empty())
            continue;
        CustomerModel customer;
        customer.appPin = key;
        customer.appID = app;
        customer.pin = pin;
        customer.blacklist = position;
        customers.push_back(std::move(customer));
    }
    // Returns the items of the page, not the customers appended. If one of 100 items is skipped,
    // 99 customers are added but 100 is returned; 99 would look like a short page and stop the
    // reading too early.
    return int(list.size());
}

void WaiterNetwork::batchSetCustomerStarred(const std::vector<CustomerModel>& customers, CodeCallback callback)
{
    auto packet = makePacket("batch_set_customer_starred_flags");
    if (!packet) {
        if (callback)
            callback(-1);
        return;
    }
    // An empty list still sends the packet, just without an "items" member.
    if (!customers.empty()) {
        Json::Value items(Json::arrayValue);
        for (const CustomerModel& customer : customers) {
            Json::Value item(Json::objectValue);
            item["appId"] = customer.appID;
            item["pin"] = customer.pin;
            item["status"] = customer.starredFlag;
            items.append(std::move(item));
        }
        packet->putBodyValue("items", items);
    }
    sendRequest(packet,
                [callback = std::move(callback)](WaiterNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
                    self.processBatchSetStarred(answer, callback);
                });
}

void WaiterNetwork::processBatchSetStarred(const std::shared_ptr<TCPPacket>& packet, const CodeCallback& callback)
{
    // Stays -1 when no answer came. A failure packet replaces it with its own code, and any other
    // answer with its "resultCode", or 0 when that is missing.
    int code = -1;
    if (packet && packet->isFailure()) {
        code = failureCode(packet);
        LOG_ERROR("starred list failure" << code);
    } else if (packet) {
        code = JSONUtils::optInt("resultCode", packet->body, 0);
        // The listener is told before the callback runs, and only for code 1. It gets the marks
        // the server sent back, not the ones that were asked for.
        if (code == 1 && m_listener) {
            std::vector<CustomerModel> customers;
            starItems(JSONUtils::optObject("items", packet->body), customers);
            m_listener->recvCustomers(customers);
        }
    }
    if (callback)
        callback(code);
}

void WaiterNetwork::setCustomerStarredFlag(const std::string& appID, const std::string& pin, int flag,
                                           CodeCallback callback)
{
    // An empty pin never reaches makePacket; it shares the null path below and so answers -1 like
    // a missing login.
    auto packet = pin.empty() ? nullptr : makePacket("set_customer_starred_flag");
    if (!packet) {
        if (callback)
            callback(-1);
        return;
    }
    packet->putBodyValue("appId", appID);
    packet->putBodyValue("pin", pin);
    packet->putBodyValue("status", flag);
    sendRequest(packet, [callback = std::move(callback)](WaiterNetwork&, const std::shared_ptr<TCPPacket>& answer) {
        processCustomerStarredFlag(answer, callback);
    });
}

void WaiterNetwork::processCustomerStarredFlag(const std::shared_ptr<TCPPacket>& packet, const CodeCallback& callback)
{
    if (callback)
        callback(packet && !packet->isFailure() ? 1 : failureCode(packet));
}

void WaiterNetwork::queryCustomerStarredList(u64 startTime, StarredListCallback callback)
{
    if (!m_tcpClient || !callback)
        return;
    auto packet = makePacket("get_customer_starred_list");
    if (!packet) {
        // The 1 for end tells a caller that reads page by page to stop instead of asking again.
        callback(-1, 1, std::vector<CustomerModel>());
        return;
    }
    packet->putBodyValue("startTime", startTime);
    sendRequest(packet, [callback = std::move(callback)](WaiterNetwork&, const std::shared_ptr<TCPPacket>& answer) {
        processCustomerStarredList(answer, callback);
    });
}

void WaiterNetwork::processCustomerStarredList(const std::shared_ptr<TCPPacket>& packet,
                                               const StarredListCallback& callback)
{
    int code = -1;
    int end = 1;
    std::vector<CustomerModel> customers;
    if (packet && packet->isFailure()) {
        code = failureCode(packet);
        LOG_ERROR("starred list failure" << code);
    } else if (packet) {
        // A missing "end" is read as 1, so an incomplete answer cannot keep a paging caller going.
        end = JSONUtils::optInt("end", packet->body, 1);
        starItems(JSONUtils::optObject("starredList", packet->body), customers);
        // Success depends on the packet alone: an answer whose "starredList" is missing or no
        // array gives code 1 with no customers.
        code = 1;
    }
    // Called without a check because queryCustomerStarredList sends nothing when the callback is
    // empty.
    callback(code, end, customers);
}

void WaiterNetwork::queryCustomerStarredFlag(const std::vector<CustomerModel>& customers)
{
    std::shared_ptr<TCPPacket> packet;
    for (const CustomerModel& customer : customers) {
        // The packet is made only when there is a customer to put in, so an empty list sends
        // nothing. If it cannot be made midway, the remaining customers are skipped while packets
        // already sent stay sent.
        if (!packet && !(packet = makePacket("get_customer_starred_flag")))
            return;
        Json::Value item(Json::objectValue);
        item["appId"] = customer.appID;
        item["pin"] = customer.pin;
        packet->body.append(std::move(item));
        // Full packets leave at once and the next customer starts a new one: 45 customers travel
        // as 20, 20 and 5, while 40 make two packets and no empty third.
        if (packet->body.size() == kStarFlagsPerPacket) {
            sendPacket(packet);
            packet.reset();
        }
    }
    if (packet)
        sendPacket(packet);
}

// --- The agent, the invitation message, over-shop transfer --------------------------------------

void WaiterNetwork::queryWaiterInfo(WaiterInfoCallback callback)
{
    if (!m_tcpClient || !callback)
        return;
    auto packet = makePacket("get_waiter_info", kOldVersion);
    if (!packet) {
        // The callback takes the record by non-const reference, so it needs a named object and not
        // a temporary.
        WaiterInfo none;
        callback(-1, none);
        return;
    }
    sendRequest(packet,
                [callback = std::move(callback)](WaiterNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
                    self.processWaiterInfo(answer, callback);
                });
}

void WaiterNetwork::processWaiterInfo(const std::shared_ptr<TCPPacket>& packet, const WaiterInfoCallback& callback)
{
    int code = -1;
    WaiterInfo info;
    if (!packet || packet->isFailure()) {
        const std::string message = packet ? packet->failureBody().msg : std::string();
        LOG_ERROR("get waiter info failed." << LogMask::text(message));
        // Only a missing or failed answer is reported; one that came but does not parse is logged
        // and gives -1 as well.
        reportFailure(kTcpReport, "get_waiter_info", message);
    } else if (WaiterSerializer::waiterInfo(packet->body, info)) {
        code = 1;
    } else {
        LOG_ERROR("parse waiter info failed.");
    }
    callback(code, info);
}

void WaiterNetwork::getInviteMessage(CodeTextCallback callback)
{
    auto packet = makePacket("invite_message_get");
    if (!packet) {
        // Unlike queryWaiterInfo, a call without a callback is not turned away: the request is
        // still sent, and the check is repeated when the answer is read.
        if (callback)
            callback(-1, std::string());
        return;
    }
    sendRequest(packet, [callback = std::move(callback)](WaiterNetwork&, const std::shared_ptr<TCPPacket>& answer) {
        processInviteMessageGet(answer, callback);
    });
}

void WaiterNetwork::processInviteMessageGet(const std::shared_ptr<TCPPacket>& packet, const CodeTextCallback& callback)
{
    int code = -1;
    std::string content;
    // A failed packet is read like an answer: its code is what it holds.
    if (packet) {
        // A body without "code" reads as 0, which is neither success nor the -1 of a missing
        // answer. Content is filled only for code 1 and stays empty otherwise.
        code = JSONUtils::optInt("code", packet->body, 0);
        if (code == 1)
            content = JSONUtils::optString("content", JSONUtils::optObject("data", packet->body));
        else
            LOG_ERROR(LogMask::text(JSONUtils::optString("msg", packet->body)));
    }
    if (callback)
        callback(code, content);
}

void WaiterNetwork::setInviteMessage(const std::string& content, CodeCallback callback)
{
    auto packet = makePacket("invite_message_set");
    if (!packet) {
        if (callback)
            callback(-1);
        return;
    }
    packet->putBodyValue("content", content);
    sendRequest(packet, [callback = std::move(callback)](WaiterNetwork&, const std::shared_ptr<TCPPacket>& answer) {
        // As with the getter, a failure packet is read by its body's "code"; -1 is left for no
        // answer at all.
        if (callback)
            callback(answer ? JSONUtils::optInt("code", answer->body, 0) : -1);
    });
}

void WaiterNetwork::getOverShopTransferGroup(int type, TransferGroupsCallback callback)
{
    if (!m_tcpClient || !callback)
        return;
    auto packet = makePacket("get_over_shop_transfer_group");
    if (!packet) {
        std::string message;
        std::vector<TransferGroup> none;
        callback(-1, message, none);
        return;
    }
    packet->putBodyValue("type", type);
    sendRequest(packet, [callback = std::move(callback)](WaiterNetwork&, const std::shared_ptr<TCPPacket>& answer) {
        int code = -1;
        std::string message;
        std::vector<TransferGroup> groups;
        // A failure packet gives -1 and an empty message here, not its own code. Otherwise the
        // code is whatever the serializer returns for the body.
        if (answer && !answer->isFailure())
            code = WaiterSerializer::transferGroups(answer->body, message, groups);
        callback(code, message, groups);
    });
}

void WaiterNetwork::transferIsOverShop(bool o2o)
{
    auto packet = makePacket("transfer_is_over_shop", kOldVersion);
    if (!packet)
        return;
    // The client needs no check of its own here: makePacket returns null without one, and that
    // case has already returned.
    packet->putBodyValue("waiter", m_tcpClient->loginPin());
    // The member is left out entirely for an ordinary request instead of being sent with another
    // value.
    if (o2o)
        packet->putBodyValue("askType", "o2o");
    sendPacket(packet);
}

void WaiterNetwork::transferOverShopType()
{
    sendPacket(makePacket("transfer_over_shop_type"));
}

} // namespace waiter
