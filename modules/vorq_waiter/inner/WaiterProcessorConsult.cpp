#include "WaiterProcessor.h"

#include "ConsultEntranceNames.h"
#include "MainThreadCall.h"
#include "WaiterNetwork.h"
#include "WaiterStorage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_waiter/IWaiterDelegate.h"
#include "vorq_base/LogMask.h"

namespace waiter {

namespace {

const char kTransferGroupSyncTime[] = "TRANSFER_GRROUP_SYNC_TIME";
const u64 kTransferGroupsFresh = 7200000; // two hours
const int kOverShopTransferType = 5;
const u64 kIncomingCtnFresh = 600000; // ten minutes
const u64 kProductFresh = 3600000;    // an hour

bool sameCustomer(const ConsultSession& a, const ConsultSession& b)
{
    return a.pin == b.pin && a.appID == b.appID && a.venderId == b.venderId;
}

// "channelTag" and "buId" of the product parameters; both empty unless they parse.
void parseProductParams(const std::string& productParams, std::string& channelTag, std::string& buId)
{
    channelTag.clear();
    buId.clear();
    Json::Value params;
    if (productParams.empty() || !JSONUtils::parseJSON(productParams, params) || !params.isObject())
        return;
    channelTag = JSONUtils::optString("channelTag", params);
    buId = JSONUtils::optString("buId", params);
}

// The session's own parameters with its identity and product members over them.
Json::Value consultParams(const ConsultSession& session, const std::string& qtInfoPin)
{
    Json::Value params;
    if (session.params.empty() || !JSONUtils::parseJSON(session.params, params) || !params.isObject())
        params = Json::Value(Json::objectValue);
    params["pid"] = session.pid;
    params["inspectSkuId"] = session.inspectSkuId;
    params["venderId"] = session.venderId;
    params["sid"] = session.sid;
    params["entry"] = session.entry;
    params["orderID"] = session.orderID;
    params["qtInfo"] = session.qtInfo;
    if (!qtInfoPin.empty())
        params["qtInfoPin"] = qtInfoPin;
    return params;
}

// The non-empty "tagName" members of a JSON array of tags.
std::vector<std::string> tagNames(const std::string& tags)
{
    std::vector<std::string> names;
    Json::Value list;
    if (tags.empty() || !JSONUtils::parseJSON(tags, list) || !list.isArray())
        return names;
    for (const Json::Value& tag : list) {
        const std::string name = tag.isObject() ? JSONUtils::optString("tagName", tag) : std::string();
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

} // namespace

std::string WaiterProcessor::querySkuIdBySid(const std::string& sid)
{
    if (sid.empty())
        return std::string();
    std::lock_guard<std::mutex> lock(m_sessionSkuMutex);
    return m_sessionSkuIds.valueOf(sid);
}

void WaiterProcessor::rememberSessionSku(const std::string& sid, const std::string& productId)
{
    if (sid.empty() || productId.empty())
        return;
    std::lock_guard<std::mutex> lock(m_sessionSkuMutex);
    m_sessionSkuIds.put(sid, productId);
}

// --- The current consult session -------------------------------------------------------------------------------

void WaiterProcessor::subscribeConsult(const std::string& venderId, const std::string& appID, const std::string& pin,
                                       bool withIncoming,
                                       std::function<void(const std::string&, const std::string&)> callback)
{
    if (appID.empty() && pin.empty()) {
        m_currentConsultSession.reset();
        return;
    }
    m_recentStarSwitches.clear();
    std::shared_ptr<ConsultSession> current = m_storage->consultSession(venderId, appID, pin);
    if (!current) {
        current = std::make_shared<ConsultSession>();
        current->appID = appID;
        current->pin = pin;
    }
    if (current->venderId.empty())
        current->venderId = venderId;
    m_currentConsultSession = current;
    // A copy: the reports below may replace the current session.
    const ConsultSession session = *current;

    std::string qtInfoPin;
    {
        std::lock_guard<std::mutex> lock(m_sessionSkuMutex);
        qtInfoPin = m_qtInfoPins.valueOf(session.qtInfo);
    }
    const Json::Value params = consultParams(session, qtInfoPin);
    deliver(callback, JSONUtils::stringFromJSON(params), session.BKivParams);
    if (!session.qtInfo.empty() && qtInfoPin.empty() && callback) {
        m_network->queryQtInfoPin(
            session.venderId, session.pin, session.qtInfo,
            guarded([session, params, callback](WaiterProcessor& self, int code, const std::string& converted) {
                if (code != 1 || converted.empty())
                    return;
                {
                    std::lock_guard<std::mutex> lock(self.m_sessionSkuMutex);
                    self.m_qtInfoPins.put(session.qtInfo, converted);
                }
                // The panel of another customer must not take this customer's pin.
                if (!self.isCurrentCustomer(session)) {
                    LOG_INFO("qtInfo pin of a customer no longer open dropped");
                    return;
                }
                Json::Value withPin = params;
                withPin["qtInfoPin"] = converted;
                deliver(callback, JSONUtils::stringFromJSON(withPin), session.BKivParams);
            }));
    }
    refreshConsultVenderName(session.venderId, session.sid);
    refreshConsultEntrance(session.entry);
    showSessionProduct(session.pid, session.productParams, true);
    refreshConsultSession(session.pluginSummary);
    m_network->queryOrderNewestStatus(venderId, appID, pin, nullptr);
    queryProductOfSession(session.pid, session.productParams, session.venderId);
    if (withIncoming) {
        if (!session.incomingCtn.empty() && m_delegate)
            m_delegate->consultParamChanged(session.venderId, session.appID, session.pin, session.incomingCtn);
        refreshIncomingCtn(true);
    }
}

bool WaiterProcessor::isCurrentCustomer(const ConsultSession& session) const
{
    return m_currentConsultSession && sameCustomer(*m_currentConsultSession, session);
}

void WaiterProcessor::syncCurrentConsultSession(const ConsultSession& session)
{
    if (!isCurrentCustomer(session))
        return;
    // Held: a report may replace the current session.
    const std::shared_ptr<ConsultSession> current = m_currentConsultSession;
    if (current->sid != session.sid) {
        current->sid = session.sid;
        refreshConsultVenderName(session.venderId, session.sid);
    }
    if (current->entry != session.entry) {
        current->entry = session.entry;
        refreshConsultEntrance(session.entry);
    }
    current->pid = session.pid;
    current->inspectSkuId = session.inspectSkuId;
    current->productParams = session.productParams;
    rememberSessionSku(session.sid, session.pid);
    showSessionProduct(session.pid, session.productParams, true);
    // Its own incomingCtn and BKivParams stay.
    current->incomingTime = session.incomingTime;
    current->incomingCtnTime = session.incomingCtnTime;
    current->osid = session.osid;
    current->orderID = session.orderID;
    current->params = session.params;
    current->pluginSummary = session.pluginSummary;
    current->qtInfo = session.qtInfo;
}

void WaiterProcessor::refreshConsultEntrance(const std::string& entry)
{
    if (!m_delegate || !m_currentConsultSession || m_currentConsultSession->entry != entry)
        return;
    const std::shared_ptr<ConsultEntrance> stored = m_storage->consultEntrance(entry);
    m_delegate->consultEntranceChanged(stored ? stored->entryName : std::string(), m_currentConsultSession->params);
}

void WaiterProcessor::refreshConsultVenderName(const std::string& venderId, const std::string& sid)
{
    if (!m_delegate || !m_currentConsultSession || m_currentConsultSession->sid != sid)
        return;
    std::string name;
    if (venderId == m_designerVenderID || venderId == m_venderId) {
        name = m_mallName;
    } else if (const std::shared_ptr<VenderModel> vender = m_storage->vender(venderId)) {
        name = vender->venderName;
    }
    m_delegate->venderNameChanged(venderId, name.empty() ? venderId : name, sid);
}

void WaiterProcessor::refreshConsultSession(const std::string& pluginSummary)
{
    if (m_delegate && m_currentConsultSession)
        m_delegate->consultSessionValueChanged(pluginSummary);
}

void WaiterProcessor::refreshIncomingCtn(bool refresh)
{
    if (!refresh || !m_currentConsultSession)
        return;
    const ConsultSession session = *m_currentConsultSession;
    // Unsigned: a count stamped ahead of a clock set back is asked again.
    if (session.incomingCtnTime != 0 && TimeCorrector::currentTimestamp() - session.incomingCtnTime < kIncomingCtnFresh)
        return;
    m_network->queryIncomingCtn(session, guarded([](WaiterProcessor& self, int code, const ConsultSession& answered) {
        if (code != 1)
            return;
        ConsultSession counted = answered;
        counted.incomingCtnTime = TimeCorrector::currentTimestamp();
        self.m_storage->updateSessionIncomingCtn(counted);
        if (self.m_delegate && self.isCurrentCustomer(counted)
            && self.m_currentConsultSession->incomingCtn != counted.incomingCtn) {
            self.m_delegate->consultParamChanged(counted.venderId, counted.appID, counted.pin, counted.incomingCtn);
        }
    }));
}

// --- The chat module's sessions and their entrances ------------------------------------------------------------

void WaiterProcessor::consultEntrances(std::vector<ConsultSession>& sessions)
{
    // The rows first, read together and written in one commit for the batch; then what
    // each session reports, in order.
    std::vector<StoredConsult> stored(sessions.size());
    m_storage->inOneTransaction([&] {
        WaiterStorage::ConsultRows rows = m_storage->consultSessions(sessions);
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            const ConsultSession& session = sessions[i];
            stored[i] = storeConsultSession(session, rows[{session.venderId, session.appID, session.pin}]);
        }
    });
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (!stored[i].current)
            continue;
        const ConsultSession& session = sessions[i];
        if (stored[i].inserted)
            syncCurrentConsultSession(session);
        else if (stored[i].updated)
            syncCurrentConsultSession(*stored[i].updated);
        rememberSessionSku(session.sid, session.pid);
        resolveEntrance(session.entry);
        queryProductOfSession(session.pid, session.productParams, session.venderId);
    }
}

WaiterProcessor::StoredConsult WaiterProcessor::storeConsultSession(const ConsultSession& session,
                                                                    std::shared_ptr<ConsultSession>& stored)
{
    StoredConsult result;
    if (session.appID.empty() || session.pin.empty()) {
        LOG_WARN("consult session without a customer skipped");
        return result;
    }
    if (!stored) {
        if (m_storage->insertSession(session))
            stored = std::make_shared<ConsultSession>(session);
        else
            LOG_WARN("insert consult session failed");
        result.current = true;
        result.inserted = true;
        return result;
    }
    if (session.incomingTime < stored->incomingTime)
        return result; // older than what is stored
    result.current = true;
    const ConsultSession& known = *stored;
    const auto differs = [](const std::string& given, const std::string& kept) {
        return !given.empty() && given != kept;
    };
    const bool newConsultation = !session.sid.empty() && session.sid != known.sid;
    // A non-empty BKivParams, params or qtInfo is taken even when unchanged.
    const bool given = !session.BKivParams.empty() || !session.params.empty() || !session.qtInfo.empty();
    const bool merging = differs(session.entry, known.entry) || differs(session.pid, known.pid)
        || differs(session.orderID, known.orderID);
    if (!newConsultation && !merging && !given)
        return result;
    // A copy: an earlier result of the batch keeps the row it was given.
    auto merged = std::make_shared<ConsultSession>(known);
    bool changed = newConsultation || merging;
    if (newConsultation) {
        // A new consultation of the customer: its values, empty ones too.
        merged->sid = session.sid;
        merged->osid = session.osid;
        merged->incomingTime = session.incomingTime;
        merged->entry = session.entry;
        merged->pid = session.pid;
        merged->inspectSkuId = session.inspectSkuId;
        merged->productParams = session.productParams;
        merged->orderID = session.orderID;
        merged->params = session.params;
        merged->pluginSummary = session.pluginSummary;
        merged->qtInfo = session.qtInfo;
        if (!session.BKivParams.empty())
            merged->BKivParams = session.BKivParams;
        merged->incomingCtnTime = 0;
    } else {
        if (differs(session.entry, known.entry))
            merged->entry = session.entry;
        if (differs(session.pid, known.pid)) {
            merged->pid = session.pid;
            merged->inspectSkuId = session.inspectSkuId;
        }
        if (differs(session.orderID, known.orderID))
            merged->orderID = session.orderID;
        for (const auto& field : {std::make_pair(&merged->BKivParams, &session.BKivParams),
                                  std::make_pair(&merged->params, &session.params),
                                  std::make_pair(&merged->qtInfo, &session.qtInfo)}) {
            if (differs(*field.second, *field.first)) {
                *field.first = *field.second;
                changed = true;
            }
        }
    }
    // An unchanged row is reported as taken, not written again.
    if (changed) {
        if (m_storage->updateSession(*merged))
            stored = merged;
        else
            LOG_WARN("update consult session failed");
    }
    result.updated = merged;
    return result;
}

void WaiterProcessor::resolveEntrance(const std::string& entry)
{
    if (entry.empty())
        return;
    const std::shared_ptr<ConsultEntrance> stored = m_storage->consultEntrance(entry);
    if (stored && stored->timestamp != 0) {
        refreshConsultEntrance(entry);
        return;
    }
    // Whatever the code: an unnamed or failed answer falls back to the built-in names.
    m_network->queryEntryInfo(entry, guarded([](WaiterProcessor& self, int, ConsultEntrance& entrance) {
        if (entrance.entryName.empty())
            entrance.entryName = ConsultEntranceNames::nameOf(entrance.entryKey);
        if (!entrance.entryName.empty())
            self.saveEntrance(entrance);
    }));
}

void WaiterProcessor::saveEntrance(ConsultEntrance entrance)
{
    entrance.timestamp = TimeCorrector::currentTimestamp();
    const bool saved = m_storage->consultEntrance(entrance.entryKey) ? m_storage->updateEntrance(entrance)
                                                                     : m_storage->insertEntrance(entrance);
    if (!saved)
        LOG_WARN("save consult entrance failed");
    refreshConsultEntrance(entrance.entryKey);
}

// --- Products --------------------------------------------------------------------------------------------------

void WaiterProcessor::queryProductOfSession(const std::string& productId, const std::string& productParams,
                                            const std::string& venderId)
{
    std::string channelTag;
    std::string buId;
    parseProductParams(productParams, channelTag, buId);
    queryProduct(productId, buId, channelTag, venderId, nullptr);
}

void WaiterProcessor::showSessionProduct(const std::string& productId, const std::string& productParams,
                                         bool download)
{
    if (!m_currentConsultSession)
        return;
    std::string channelTag;
    std::string buId;
    parseProductParams(productParams, channelTag, buId);
    showEntryProduct(productId, channelTag, buId, m_currentConsultSession->venderId, download);
}

void WaiterProcessor::queryProduct(const std::string& productId, const std::string& buId,
                                   const std::string& channelTag, const std::string& venderId,
                                   std::function<void(const ProductModel&)> callback)
{
    const std::shared_ptr<ProductModel> stored = m_storage->product(productId, buId, channelTag, venderId);
    // Unsigned: a product stamped ahead of a clock set back is fetched again.
    if (stored && !stored->name.empty() && TimeCorrector::currentTimestamp() - stored->timestamp < kProductFresh) {
        if (!callback)
            return;
        if (stored->buttons.empty())
            queryProductButtons(*stored, callback);
        else
            callback(*stored);
        return;
    }
    m_network->queryProduct(
        productId, buId, channelTag, venderId,
        guarded([productId, buId, channelTag, callback](WaiterProcessor& self, int code, const ProductModel& answer) {
            if (code != 1) {
                if (callback)
                    callback(ProductModel());
                return;
            }
            // Stored under what was asked where the answer leaves a key out, so
            // that the next request finds it.
            ProductModel product = answer;
            if (product.pid.empty())
                product.pid = productId;
            if (product.buId.empty() && product.channelTag.empty()) {
                product.buId = buId;
                product.channelTag = channelTag;
            }
            product.timestamp = TimeCorrector::currentTimestamp();
            const bool saved =
                self.m_storage->product(product.pid, product.buId, product.channelTag, product.venderID)
                ? self.m_storage->updateProductChannelTag(product)
                : self.m_storage->insertProduct(product);
            if (!saved)
                LOG_WARN("save product failed " << LogMask::text(product.pid));
            self.showEntryProduct(product.pid, product.channelTag, product.buId, product.venderID, true);
            self.queryProductButtons(product, callback);
        }));
}

void WaiterProcessor::queryProductButtons(const ProductModel& product,
                                          std::function<void(const ProductModel&)> callback)
{
    if (!callback)
        return;
    m_network->queryProductCardFunctions(
        product, guarded([product, callback](WaiterProcessor& self, int code, const ProductModel& answered) {
            if (code == 1)
                self.m_storage->updateProductButtons(answered);
            const std::shared_ptr<ProductModel> stored =
                self.m_storage->product(product.pid, product.buId, product.channelTag, product.venderID);
            callback(stored ? *stored : ProductModel());
        }));
}

void WaiterProcessor::showEntryProduct(const std::string& productId, const std::string& channelTag,
                                       const std::string& buId, const std::string& venderId, bool download)
{
    if (!m_delegate || !m_currentConsultSession || m_currentConsultSession->pid != productId)
        return;
    std::string currentChannelTag;
    std::string currentBuId;
    parseProductParams(m_currentConsultSession->productParams, currentChannelTag, currentBuId);
    if (currentChannelTag != channelTag || currentBuId != buId)
        return;
    const std::string inspectSkuId = m_currentConsultSession->inspectSkuId;
    const std::shared_ptr<ProductModel> stored = m_storage->product(productId, buId, channelTag, venderId);
    if (!stored) {
        m_delegate->productInfoChanged(inspectSkuId, productId, std::string(), std::string(), std::string(),
                                       std::string(), {});
        return;
    }
    std::string imagePath = productImagePath(stored->imgUrl);
    if (!imagePath.empty() && !FileUtils::fileExists(imagePath)) {
        imagePath.clear();
        if (download)
            downloadProductImage(*stored);
        else
            LOG_WARN("download product image failed " << LogMask::text(stored->pid) << ", "
                                                      << LogMask::text(FileUtils::fileName(stored->imgUrl)));
    }
    m_delegate->productInfoChanged(inspectSkuId, productId, stored->name, stored->url, imagePath, stored->price3,
                                   tagNames(stored->tags));
}

std::string WaiterProcessor::productImagePath(const std::string& url) const
{
    return FileUtils::cachePathForUrl(m_productImagePath, url);
}

void WaiterProcessor::downloadProductImage(const ProductModel& product)
{
    const std::string path = productImagePath(product.imgUrl);
    if (!m_cloudStorage || path.empty() || FileUtils::fileExists(path))
        return;
    downloadImage(product.pid, product.imgUrl, path, [product](WaiterProcessor& self, bool downloaded) {
        if (downloaded)
            self.showEntryProduct(product.pid, product.channelTag, product.buId, product.venderID, false);
    });
}

// --- Transfer groups ------------------------------------------------------------------------------------------

void WaiterProcessor::overTransferGroup(
    std::function<void(int, std::vector<TransferGroup>&, std::map<std::string, std::vector<TransferGroup>>&)> callback)
{
    // Unsigned: a missing time, or one ahead of a clock set back, asks again.
    const u64 syncTime = static_cast<u64>(m_storage->int64ValueWithKey(kTransferGroupSyncTime));
    if (TimeCorrector::currentTimestamp() - syncTime < kTransferGroupsFresh) {
        reportTransferGroups(1, callback);
        return;
    }
    m_network->getOverShopTransferGroup(
        kOverShopTransferType,
        guarded([callback](WaiterProcessor& self, int code, std::string&, std::vector<TransferGroup>& groups) {
            if (code == 1 && self.m_storage->saveTransferGroups(groups)) {
                self.m_storage->updateValueWithKey(kTransferGroupSyncTime,
                                                   static_cast<i64>(TimeCorrector::currentTimestamp()));
            } else if (code == 1) {
                LOG_WARN("store transfer groups failed");
            }
            // The stored groups either way; a failed fetch says so with its code.
            self.reportTransferGroups(code, callback);
        }));
}

void WaiterProcessor::reportTransferGroups(
    int code,
    const std::function<void(int, std::vector<TransferGroup>&, std::map<std::string, std::vector<TransferGroup>>&)>&
        callback)
{
    if (!callback)
        return;
    std::vector<TransferGroup> shops;
    m_storage->allTransferGroups(shops);
    std::map<std::string, std::vector<TransferGroup>> groups;
    // Every group is stored from its shop's entry of the answer, so its vendor is a shop's.
    m_storage->groupsByVender(groups);
    callback(code, shops, groups);
}

void WaiterProcessor::searchTransferGroup(const std::string& keyword,
                                          std::function<void(std::vector<TransferGroup>&)> callback)
{
    if (!callback)
        return;
    std::vector<TransferGroup> found;
    if (m_storage)
        m_storage->searchTransferGroup(keyword, found);
    callback(found);
}

} // namespace waiter
