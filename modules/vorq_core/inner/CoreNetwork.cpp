#include "CoreNetwork.h"

#include "ModelConverters.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_base/LogMask.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <cstdint>

namespace {

constexpr int kSearchTimeoutSeconds = 15;
constexpr int kSearchMode = 3;

QString qtext(const std::string& s)
{
    return QString::fromStdString(s);
}

QSearchInfo* newEntry(const std::string& keyword)
{
    auto* entry = new QSearchInfo;
    entry->keyword = qtext(keyword);
    return entry;
}

// A customer's pin shown as its name goes through the same masking as every list.
QString shownPin(const std::string& app, const std::string& pin)
{
    return userTypeOfApp(app) == 4 ? maskCustomerName(qtext(app), qtext(pin)) : qtext(pin);
}

void appendCustomerObjects(const Json::Value& list, const std::string& keyword, QVector<QSearchInfo*>& out)
{
    for (const Json::Value& element : list) {
        const std::string app = JSONUtils::optString("appId", element);
        const std::string pin = JSONUtils::optLowerString("pin", element);
        const std::string key = TextUtils::mergeString(pin, app, ":");
        if (key.empty())
            continue;
        QSearchInfo* entry = newEntry(keyword);
        entry->sessionType = 4;
        entry->app = qtext(app);
        entry->pin = qtext(pin);
        entry->appPin = qtext(key);
        entry->showName = maskCustomerName(entry->app, entry->pin);
        entry->venderId = qtext(JSONUtils::optString("venderId", element));
        out.append(entry);
    }
}

void appendCustomerPins(const Json::Value& list, const std::string& keyword, QVector<QSearchInfo*>& out)
{
    const std::string app = "im.customer";
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const std::string pin = TextUtils::tolower(JSONUtils::optString(i, list));
        const std::string key = TextUtils::mergeString(pin, app, ":");
        if (key.empty())
            continue;
        QSearchInfo* entry = newEntry(keyword);
        entry->sessionType = 4;
        entry->app = qtext(app);
        entry->pin = qtext(pin);
        entry->appPin = qtext(key);
        entry->showName = maskCustomerName(entry->app, entry->pin);
        out.append(entry);
    }
}

void appendMates(const Json::Value& list, const std::string& keyword, QVector<QSearchInfo*>& out)
{
    for (const Json::Value& element : list) {
        const std::string app = JSONUtils::optString("app", element);
        if (app != "im.customer" && app != "vi.ridiru" && app != "ee")
            continue;
        const std::string pin = JSONUtils::optLowerString("pin", element);
        const std::string key = TextUtils::mergeString(pin, app, ":");
        if (key.empty())
            continue;
        const std::string name = JSONUtils::optString("name", element);
        QSearchInfo* entry = newEntry(keyword);
        entry->sessionType = userTypeOfApp(app);
        entry->app = qtext(app);
        entry->pin = qtext(pin);
        entry->appPin = qtext(key);
        entry->nickname = qtext(name);
        entry->showName = name.empty() ? shownPin(app, pin) : entry->nickname;
        out.append(entry);
    }
}

void appendGroups(const Json::Value& list, const std::string& keyword, QVector<QSearchInfo*>& out)
{
    for (const Json::Value& element : list) {
        const std::string gid = JSONUtils::optLowerString("gid", element);
        if (gid.empty())
            continue;
        const std::string name = JSONUtils::optString("name", element);
        QSearchInfo* entry = newEntry(keyword);
        entry->sessionType = 2;
        entry->pin = qtext(gid);
        entry->nickname = qtext(name);
        entry->showName = name.empty() ? entry->pin : entry->nickname;
        entry->avatar = qtext(JSONUtils::optString("avatar", element));
        entry->sCode = qtext(JSONUtils::optString("scode", element));
        out.append(entry);
    }
}

void appendOrders(const Json::Value& list, const std::string& keyword, QVector<QSearchInfo*>& out)
{
    for (const Json::Value& element : list) {
        std::string app = JSONUtils::optString("appId", element);
        if (app.empty())
            app = "im.customer";
        const std::string pin = JSONUtils::optLowerString("pin", element);
        const std::string key = TextUtils::mergeString(pin, app, ":");
        if (key.empty())
            continue;
        QSearchInfo* entry = newEntry(keyword);
        entry->sessionType = 4;
        entry->app = qtext(app);
        entry->pin = qtext(pin);
        entry->appPin = qtext(key);
        entry->showName = maskCustomerName(entry->app, entry->pin);
        entry->venderId = qtext(JSONUtils::optString("venderId", element));
        out.append(entry);
    }
}

const Json::Value& arrayPart(const std::string& key, const Json::Value& body)
{
    static const Json::Value none(Json::arrayValue);
    const Json::Value& part = JSONUtils::optObject(key, body);
    return part.isArray() ? part : none;
}

// The text form of a list element; false for elements that are not compared.
bool elementText(const Json::Value& element, std::string& text)
{
    if (element.isString()) {
        text = element.asString();
        return true;
    }
    if (element.isBool()) {
        text = element.asBool() ? "true" : "false";
        return true;
    }
    if (element.isNumeric() && element.isIntegral()) {
        text = element.isInt64() ? std::to_string(element.asInt64()) : std::to_string(element.asUInt64());
        return true;
    }
    return false;
}

bool listHolds(const Json::Value& object, const char* key, const std::string& id)
{
    const Json::Value& list = JSONUtils::optObject(key, object);
    if (!list.isArray())
        return false;
    std::string text;
    for (const Json::Value& element : list) {
        if (elementText(element, text) && text == id)
            return true;
    }
    return false;
}

} // namespace

CoreNetwork::CoreNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient)
    : m_queue(std::move(queue))
    , m_tcpClient(std::move(tcpClient))
{
}

void CoreNetwork::dispatch(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

std::shared_ptr<TCPPacket> CoreNetwork::makeSearchPacket(const std::string& mallId, const std::string& keyword,
                                                         int searchMode)
{
    if (!m_tcpClient || mallId.empty() || keyword.empty())
        return nullptr;
    auto packet = m_tcpClient->makePacket("search_universe", "4.4");
    if (!packet)
        return nullptr;
    packet->putBodyValue("mallId", mallId);
    packet->putBodyValue("app", m_tcpClient->appID());
    packet->putBodyValue("start", 0);
    packet->putBodyValue("size", 50);
    packet->putBodyValue("keyword", keyword);
    Json::Value ext(Json::objectValue);
    ext["search_mode"] = searchMode;
    ext["customerRes"] = 1;
    packet->putBodyValue("ext", ext);
    return packet;
}

void CoreNetwork::searchUniverse(const std::string& mallId, const std::string& keyword, SearchCallback callback)
{
    sendSearch(mallId, keyword, false, std::move(callback));
}

void CoreNetwork::searchOrders(const std::string& mallId, const std::string& keyword, SearchCallback callback)
{
    sendSearch(mallId, keyword, true, std::move(callback));
}

void CoreNetwork::sendSearch(const std::string& mallId, const std::string& keyword, bool orders,
                             SearchCallback callback)
{
    if (!callback)
        return;
    auto packet = makeSearchPacket(mallId, keyword, kSearchMode);
    if (!packet) {
        callback(-1, QVector<QSearchInfo*>());
        return;
    }
    std::weak_ptr<CoreNetwork> weak = weak_from_this();
    m_tcpClient->sendRequest(packet, kSearchTimeoutSeconds,
                             [weak, keyword, orders, callback](std::shared_ptr<TCPPacket> reply) {
                                 auto self = weak.lock();
                                 if (!self)
                                     return;
                                 if (orders)
                                     self->processSearchOrders(reply, keyword, callback);
                                 else
                                     self->processSearchUniverse(reply, keyword, callback);
                             });
}

void CoreNetwork::processSearchUniverse(std::shared_ptr<TCPPacket> reply, const std::string& keyword,
                                        SearchCallback callback)
{
    dispatch([reply, keyword, callback] {
        int code = -1;
        QVector<QSearchInfo*> entries;
        if (reply && !reply->isFailure()) {
            entries = universeEntries(reply->body, keyword);
            code = 1;
        }
        if (callback)
            callback(code, entries);
        else
            qDeleteAll(entries);
    });
}

void CoreNetwork::processSearchOrders(std::shared_ptr<TCPPacket> reply, const std::string& keyword,
                                      SearchCallback callback)
{
    dispatch([reply, keyword, callback] {
        int code = -1;
        QVector<QSearchInfo*> entries;
        if (reply && !reply->isFailure()) {
            entries = orderEntries(reply->body, keyword);
            code = 1;
        }
        if (callback)
            callback(code, entries);
        else
            qDeleteAll(entries);
    });
}

QVector<QSearchInfo*> CoreNetwork::universeEntries(const Json::Value& body, const std::string& keyword)
{
    QVector<QSearchInfo*> entries;
    if (!body.isObject())
        return entries;
    const Json::Value& customerArray = JSONUtils::optObject("customerArray", body);
    if (customerArray.isArray())
        appendCustomerObjects(customerArray, keyword, entries);
    else
        appendCustomerPins(arrayPart("customers", body), keyword, entries);
    appendMates(arrayPart("mates", body), keyword, entries);
    appendGroups(arrayPart("groups", body), keyword, entries);
    return entries;
}

QVector<QSearchInfo*> CoreNetwork::orderEntries(const Json::Value& body, const std::string& keyword)
{
    QVector<QSearchInfo*> entries;
    if (body.isObject())
        appendOrders(arrayPart("orders", body), keyword, entries);
    return entries;
}

void CoreNetwork::getZuvoConfig(const std::string& configKey, const std::string& venderId, TextCallback callback)
{
    if (configKey.empty() || !callback)
        return;
    std::string appId = m_tcpClient ? m_tcpClient->appID() : std::string();
    if (appId.empty())
        appId = "vi.ridiru";
    Json::Value auth(Json::objectValue);
    auth["appId"] = appId;
    auth["pin"] = m_tcpClient ? m_tcpClient->loginPin() : std::string();
    auth["aid"] = m_tcpClient ? m_tcpClient->aid() : std::string();
    auth["client"] = "pc";
    auth["venderId"] = venderId;
    Json::Value params(Json::objectValue);
    params["configKey"] = configKey;
    params["talloAuthUUid"] = auth;
    params["encryptNew"] = "plaintext";
    params["authType"] = 4;
    std::weak_ptr<CoreNetwork> weak = weak_from_this();
    HttpGateway::postTALLOWorkbench(
        "getZuvoConfig", params,
        [weak, configKey, callback](std::shared_ptr<HttpResponse> response) {
            if (auto self = weak.lock())
                self->processZuvoConfig(response, configKey, callback);
        },
        false);
}

void CoreNetwork::processZuvoConfig(std::shared_ptr<HttpResponse> response, const std::string& configKey,
                                    TextCallback callback)
{
    dispatch([response, configKey, callback] {
        int code = -1;
        std::string text;
        Json::Value answer;
        if (response && response->parseKalorResponse(answer)) {
            if (answer["body"].isObject()) {
                code = 1;
                text = JSONUtils::stringFromJSON(answer["body"]);
            } else if (answer["data"].isObject()) {
                code = 1;
                text = JSONUtils::stringFromJSON(answer["data"]);
            }
        }
        if (code != 1)
            LOG_WARN("get zuvo config failed, configKey: " << configKey
                                                           << ", resp: " << LogMask::text((response ? response->text : std::string())));
        if (callback)
            callback(code, text);
    });
}

void CoreNetwork::requireWorkbenchGrayConfig(const std::string& venderId, TextCallback callback)
{
    if (!callback || !m_tcpClient)
        return;
    Json::Value params(Json::objectValue);
    m_tcpClient->httpGatewayParams(params);
    params["venderId"] = venderId;
    std::weak_ptr<CoreNetwork> weak = weak_from_this();
    HttpGateway::postTALLOWorkbench(
        "getTalloWorkbenchGrayConfig", params,
        [weak, callback](std::shared_ptr<HttpResponse> response) {
            if (auto self = weak.lock())
                self->processWorkbenchGrayConfig(response, callback);
        },
        false);
}

void CoreNetwork::processWorkbenchGrayConfig(std::shared_ptr<HttpResponse> response, TextCallback callback)
{
    dispatch([response, callback] {
        if (!response)
            return;
        int code = -1;
        std::string text;
        Json::Value answer;
        if (response->parseKalorResponse(answer) && answer["data"].isObject()) {
            code = 1;
            text = JSONUtils::stringFromJSON(answer["data"]);
        } else {
            LOG_WARN("workbench gray config, " << LogMask::text(response->text));
        }
        if (callback)
            callback(code, text);
    });
}

void CoreNetwork::requireWorkbenchConfig(const std::string& waiterPin, const std::string& venderId,
                                         const std::string& kind, TextCallback callback)
{
    if (!callback)
        return;
    Json::Value params(Json::objectValue);
    params["waiterPin"] = waiterPin;
    params["venderId"] = venderId;
    params["reqSrc"] = kind;
    params["clientVersion"] = QCoreApplication::applicationVersion().toStdString();
    params["appId"] = "vi.ridiru";
    std::weak_ptr<CoreNetwork> weak = weak_from_this();
    HttpGateway::postTALLOWorkbench(
        "talloWorkbenchConfig", params,
        [weak, callback](std::shared_ptr<HttpResponse> response) {
            if (auto self = weak.lock())
                self->processWorkbenchConfig(response, callback);
        },
        false);
}

void CoreNetwork::processWorkbenchConfig(std::shared_ptr<HttpResponse> response, TextCallback callback)
{
    dispatch([response, callback] {
        int code = -1;
        std::string text;
        Json::Value answer;
        if (response && response->code == 0 && JSONUtils::parseJSON(response->text, answer) && answer.isObject()) {
            const Json::Value& body = JSONUtils::optObject("body", answer);
            if (JSONUtils::optString("code", answer) == "0" && JSONUtils::optString("subCode", answer) == "0"
                && body.isObject()) {
                code = 1;
                text = JSONUtils::stringFromJSON(body);
            }
        }
        if (callback)
            callback(code, text);
    });
}

void CoreNetwork::queryPublicAddress(const std::string& url, std::function<void(const std::string&)> accepted)
{
    if (url.empty() || !accepted)
        return;
    HttpClient::queryDomain(url, [accepted](std::shared_ptr<HttpResponse> response) {
        std::string address;
        if (response && publicAddressOf(*response, address))
            accepted(address);
    });
}

bool CoreNetwork::publicAddressOf(const HttpResponse& response, std::string& address)
{
    if (response.code != HttpResponse::Ok || response.text.size() >= 20)
        return false;
    const QString text = QString::fromStdString(response.text).trimmed();
    QHostAddress parsed;
    // Short IPv4 forms ("10.1") are no answer of an address service.
    const bool parses = parsed.setAddress(text)
        && (parsed.protocol() != QAbstractSocket::IPv4Protocol || text.count(QLatin1Char('.')) == 3);
    if (!parses) {
        LOG_WARN("public address answer is no address, ignored");
        return false;
    }
    address = text.toStdString();
    return true;
}

int CoreNetwork::switchBucket(const QString& id)
{
    // h = h + (int32)(h << 5) + c over the UTF-16 units, in two's complement 64-bit
    // arithmetic carried out unsigned, so that every input is defined.
    std::uint64_t h = 5381;
    for (const QChar c : id) {
        const std::uint32_t low = static_cast<std::uint32_t>(h << 5);
        const std::uint64_t shifted = low >= 0x80000000u ? (static_cast<std::uint64_t>(low) | 0xFFFFFFFF00000000ull)
                                                         : static_cast<std::uint64_t>(low);
        h = h + shifted + static_cast<std::uint64_t>(c.unicode());
    }
    const bool negative = (h >> 63) != 0;
    const std::uint64_t magnitude = negative ? (~h + 1) : h;
    return static_cast<int>(magnitude % 100);
}

bool CoreNetwork::isZuvoSwitchOn(const QString& value, const QString& switchKey, const QString& id)
{
    if (value.isEmpty() || switchKey.isEmpty())
        return false;
    Json::Value config;
    if (!JSONUtils::parseJSON(value.toStdString(), config) || !config.isObject())
        return false;
    const Json::Value& master = JSONUtils::optObject(switchKey.toStdString(), config);
    if (!master.isBool() || !master.asBool())
        return false;
    const std::string idText = id.toStdString();
    if (!idText.empty() && listHolds(config, "blackList", idText))
        return false;
    if (!idText.empty() && listHolds(config, "whiteList", idText))
        return true;
    if (!config.isMember("grayScale"))
        return false;
    const Json::Value& scale = config["grayScale"];
    double percent = 0;
    if (scale.isString())
        percent = QString::fromStdString(scale.asString()).toDouble();
    else if (scale.isNumeric() && !scale.isBool())
        percent = scale.asDouble();
    else
        return false;
    if (!(percent > 0))
        return false;
    if (percent >= 100)
        return true;
    if (id.isEmpty())
        return true;
    return percent > switchBucket(id);
}
