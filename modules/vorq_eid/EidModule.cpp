#include "EidModule.h"

#include "DeviceInfo.h"

#include "vorq_base/CipherUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_base/LogMask.h"

#include <QByteArray>

#include <vector>

namespace {

const char kFingerprintVersion[] = "v1.0.0";
const char kPlatform[] = "windows"; // the service's name of the desktop client's kind
const char kAppName[] = "tallo";
const char kPackageName[] = "com.zorvan.tallo.windows";
const char kEidPath[] = "/windows/v1/geteid.png";
const char kSamplePath[] = "/windows/v1/sample";

} // namespace

EidModule::EidModule(EidSettings settings)
    : m_settings(std::move(settings))
    , m_random(std::random_device()())
{
}

void EidModule::setParams(bool testEnvironment, bool sampleIdentifiers)
{
    m_testEnvironment = testEnvironment;
    m_sampleIdentifiers = sampleIdentifiers;
}

std::string EidModule::sampleDigits(int count)
{
    std::uniform_int_distribution<int> digit(0, 9);
    std::string digits;
    for (int i = 0; i < count; ++i)
        digits += char('0' + digit(m_random));
    return digits;
}

void EidModule::buildFingerprint(Json::Value& fingerprint)
{
    DeviceInfo device;
    device.collect();
    fingerprint["timeStamp"] = Json::Int64(TimeCorrector::systemTime() / 1000);
    fingerprint["fpVersion"] = kFingerprintVersion;
    fingerprint["platform"] = kPlatform;
    fingerprint["systemVersion"] = device.systemVersion();
    fingerprint["appVersion"] = device.appVersion();
    Json::Value adapters(Json::arrayValue);
    for (const NetworkAdapter& adapter : device.adapters()) {
        Json::Value item(Json::objectValue);
        item["type"] = adapter.typeName;
        item["address"] = adapter.address;
        adapters.append(item);
    }
    fingerprint["mac"] = adapters;
    if (!m_sampleIdentifiers) {
        fingerprint["diskDriveSerial"] = device.diskDriveSerial();
        fingerprint["BIOSSerial"] = device.BIOSSerial();
        fingerprint["boardUUID"] = device.boardUUID();
        fingerprint["CPUID"] = device.CPUID();
        fingerprint["machineGUID"] = device.machineGUID();
        return;
    }
    fingerprint["diskDriveSerial"] = sampleDigits(1) + "S3Z9N" + sampleDigits(1) + "B0K42" + sampleDigits(1) + "R7T1M"
                                     + sampleDigits(1) + ".";
    fingerprint["BIOSSerial"] = "PF2K7QX" + sampleDigits(1);
    fingerprint["boardUUID"] = "L1HF7A30B2" + sampleDigits(1);
    fingerprint["CPUID"] = "BFEBFBFF000" + sampleDigits(1) + "06EA";
    fingerprint["machineGUID"] = "3f2a9c1e-7b4d-4e8a-9c6f-2d1b5e8a" + sampleDigits(4);
}

std::string EidModule::encryptFingerprint(const Json::Value& fingerprint) const
{
    std::vector<unsigned char> cipher;
    CipherUtils::encrpty_cbc_Java(cipher, JSONUtils::stringFromJSON(fingerprint), m_settings.key,
                                  m_settings.chainingValue);
    const QByteArray bytes(reinterpret_cast<const char*>(cipher.data()), int(cipher.size()));
    return bytes.toBase64().toStdString();
}

std::string EidModule::endpoint(const char* path) const
{
    return (m_testEnvironment ? m_settings.testUrl : m_settings.url) + path;
}

void EidModule::post(const std::string& url, const Json::Value& fingerprint,
                     std::function<void(bool answered, const std::string& text)> done)
{
    HttpClient::executePost(
        url, encryptFingerprint(fingerprint),
        [timeoutMs = m_settings.timeoutMs](HttpRequest& request) {
            request.timeoutMs = timeoutMs;
            request.appendHeader("Content-Type", "text/plain;charset=UTF-8");
            request.appendHeader("fpVersion", kFingerprintVersion);
        },
        [done](std::shared_ptr<HttpResponse> response) {
            const bool answered = response && response->code == HttpResponse::Ok;
            done(answered, answered ? response->text : std::string());
        });
}

void EidModule::readEidAnswer(const std::string& text, int& result, std::string& message, std::string& eid)
{
    result = -1;
    eid.clear();
    Json::Value answer;
    if (!JSONUtils::parseJSON(text, answer) || !answer.isObject()) {
        message = text;
        LOG_ERROR("parse eid failed, " << LogMask::text(text));
        return;
    }
    const int status = JSONUtils::optInt("statuscode", answer);
    const std::string read = JSONUtils::optString("eid", JSONUtils::optObject("data", answer));
    if (status == 200 && !read.empty()) {
        result = 1;
        message.clear();
        eid = read;
        return;
    }
    message = JSONUtils::optString("message", answer);
    LOG_ERROR("get eid failed, " << status << "," << LogMask::text(message));
}

void EidModule::generateEid(GenerateCallback callback)
{
    Json::Value fingerprint(Json::objectValue);
    buildFingerprint(fingerprint);
    fingerprint["appName"] = kAppName;
    fingerprint["packageName"] = kPackageName;
    post(endpoint(kEidPath), fingerprint, [callback](bool answered, const std::string& text) {
        int result = -1;
        std::string message = "get eid failed";
        std::string eid;
        if (answered)
            readEidAnswer(text, result, message, eid);
        else
            LOG_ERROR("get eid failed");
        if (callback)
            callback(result, message, eid);
    });
}

int EidModule::uploadEid(const std::string& pin, const std::string& userName, const std::string& eid,
                         const std::string& ip)
{
    if (pin.empty() || eid.empty())
        return -1;
    Json::Value fingerprint(Json::objectValue);
    buildFingerprint(fingerprint);
    fingerprint["eid"] = eid;
    fingerprint["appName"] = kAppName;
    fingerprint["ip"] = ip;
    fingerprint["packageName"] = kPackageName;
    fingerprint["pin"] = pin;
    fingerprint["userName"] = userName;
    post(endpoint(kSamplePath), fingerprint, [](bool answered, const std::string&) {
        if (!answered)
            LOG_ERROR("upload eid failed");
    });
    return 1;
}
