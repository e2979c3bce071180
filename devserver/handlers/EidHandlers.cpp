#include "devserver/DevServerPrivate.h"

#include <QByteArray>

#include <openssl/evp.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

namespace {

const char kEidPath[] = "/windows/v1/geteid.png";
const char kSamplePath[] = "/windows/v1/sample";
const std::vector<const char*> kFingerprintKeys = {"timeStamp", "fpVersion",  "platform",  "systemVersion",
                                                   "appVersion", "mac",       "diskDriveSerial", "BIOSSerial",
                                                   "boardUUID", "CPUID",      "machineGUID", "appName",
                                                   "packageName"};
const std::vector<const char*> kSampleKeys = {"eid", "ip", "pin", "userName"};

// AES-128-CBC with PKCS#7 under the key's first 16 bytes (filled up with '0') and the
// chaining text zero-filled to 16 bytes; false when the data does not decrypt.
bool decrypt(const std::string& data, const std::string& keyText, const std::string& chainingText,
             std::string& plain)
{
    std::string key = keyText.substr(0, 16);
    key.resize(16, '0');
    std::string iv = chainingText.substr(0, 16);
    iv.resize(16, '\0');
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                             EVP_CIPHER_CTX_free);
    if (!context || data.empty() || data.size() % 16 != 0)
        return false;
    std::vector<unsigned char> out(data.size() + 16);
    int written = 0;
    int last = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.data()),
                           reinterpret_cast<const unsigned char*>(iv.data())) != 1
        || EVP_DecryptUpdate(context.get(), out.data(), &written, in, int(data.size())) != 1
        || EVP_DecryptFinal_ex(context.get(), out.data() + written, &last) != 1)
        return false;
    plain.assign(reinterpret_cast<const char*>(out.data()), std::size_t(written + last));
    return true;
}

struct EidFault
{
    std::string kind; // "status", "noData", "notJson", "silence"; anything else answers HTTP 503
    int statuscode = 500;
    std::string message;
    std::string eid;
};

// The device-identity service's memory, scripted through POST /eid/script: {"key",
// "iv", "eid", "faults": [{"kind", "statuscode", "message", "eid"}]}; each fault answers
// the next eid request. GET /eid/seen answers what every request carried: [{"path",
// "contentType", "fpVersion", "body", "fingerprint" (null when it did not decrypt)}].
class EidState
{
public:
    void script(const Json::Value& script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (script["key"].isString())
            m_key = script["key"].asString();
        if (script["iv"].isString())
            m_iv = script["iv"].asString();
        if (script["eid"].isString())
            m_eid = script["eid"].asString();
        for (const Json::Value& item : script["faults"]) {
            if (!item.isObject())
                continue;
            EidFault fault;
            fault.kind = item["kind"].asString();
            fault.statuscode = item["statuscode"].isInt() ? item["statuscode"].asInt() : 500;
            fault.message = item["message"].isString() ? item["message"].asString() : std::string();
            fault.eid = item["eid"].isString() ? item["eid"].asString() : std::string();
            m_faults.push_back(fault);
        }
    }

    HttpAnswer answer(const HttpExchange& request)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Json::Value seen(Json::objectValue);
        seen["path"] = request.path;
        seen["body"] = request.body;
        for (const char* header : {"content-type", "fpversion"}) {
            auto found = request.headers.find(header);
            seen[header == std::string("content-type") ? "contentType" : "fpVersion"] =
                found == request.headers.end() ? std::string() : found->second;
        }
        Json::Value fingerprint;
        const QByteArray bytes = QByteArray::fromStdString(request.body);
        const auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
        std::string plain;
        const bool readable = decoded && request.body.size() % 4 == 0 && !m_key.empty()
                              && decrypt(decoded.decoded.toStdString(), m_key, m_iv, plain)
                              && parse(plain, fingerprint) && fingerprint.isObject();
        seen["fingerprint"] = readable ? fingerprint : Json::Value();
        m_seen.append(seen);

        if (!readable)
            return status(400, "fingerprint unreadable", "");
        for (const char* key : kFingerprintKeys) {
            if (!fingerprint.isMember(key))
                return status(400, std::string("fingerprint without ") + key, "");
        }
        if (request.path == kSamplePath) {
            for (const char* key : kSampleKeys) {
                if (!fingerprint[key].isString())
                    return status(400, std::string("sample without ") + key, "");
            }
            return status(200, "", "");
        }
        if (!m_faults.empty()) {
            const EidFault fault = m_faults.front();
            m_faults.pop_front();
            if (fault.kind == "status")
                return status(fault.statuscode, fault.message, fault.eid);
            if (fault.kind == "noData") {
                Json::Value answer(Json::objectValue);
                answer["statuscode"] = 200;
                answer["message"] = "";
                return HttpAnswer::json(answer);
            }
            if (fault.kind == "notJson")
                return HttpAnswer::text("<html>busy</html>", 200, "text/html");
            if (fault.kind == "silence") {
                HttpAnswer late = status(200, "", "late");
                late.delayMs = 600000;
                return late;
            }
            return HttpAnswer::text("unavailable", 503);
        }
        return status(200, "", m_eid.empty() ? "eid-" + md5Hex(compact(fingerprint["machineGUID"])) : m_eid);
    }

    Json::Value seen() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

private:
    static HttpAnswer status(int statuscode, const std::string& message, const std::string& eid)
    {
        Json::Value answer(Json::objectValue);
        answer["statuscode"] = statuscode;
        answer["message"] = message;
        answer["data"]["eid"] = eid;
        return HttpAnswer::json(answer);
    }

    mutable std::mutex m_mutex;
    std::string m_key;
    std::string m_iv;
    std::string m_eid;
    std::deque<EidFault> m_faults;
    Json::Value m_seen{Json::arrayValue};
};

} // namespace

// The device-identity service: the eid for a fingerprint that decrypts under the
// scripted key and carries every key, and the device samples.
void installEidHandlers(DevServer& server)
{
    auto state = std::make_shared<EidState>();
    for (const char* path : {kEidPath, kSamplePath})
        server.route("POST", path, [state](const HttpExchange& request) { return state->answer(request); });
    server.route("POST", "/eid/script", [state](const HttpExchange& request) {
        Json::Value script;
        if (!parse(request.body, script) || !script.isObject())
            return HttpAnswer::text("not a JSON object", 400);
        state->script(script);
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return HttpAnswer::json(answer);
    });
    server.route("GET", "/eid/seen", [state](const HttpExchange&) { return HttpAnswer::json(state->seen()); });
}

} // namespace devserver
