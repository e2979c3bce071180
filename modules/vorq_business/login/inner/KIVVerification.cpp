#include "KIVVerification.h"
#include "LoginNetwork.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_base/LogMask.h"

namespace login {

namespace {

bool answered(const std::shared_ptr<TCPPacket>& packet)
{
    return packet && !packet->isFailure();
}

} // namespace

KIVVerification::KIVVerification(std::shared_ptr<SerialQueue> queue, std::shared_ptr<LoginNetwork> network,
                                 IVerificationListener* listener)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_listener(listener)
{
}

void KIVVerification::setCallbacks(PhoneCheckCallback phoneCheck, CACheckCallback caCheck)
{
    m_phoneCheckCallback = std::move(phoneCheck);
    m_caCheckCallback = std::move(caCheck);
}

int KIVVerification::securityTypeCode(const std::string& checkWay)
{
    if (checkWay == "PHONE_CHECK")
        return 1;
    if (checkWay == "PHONE_ALTERNATIVE")
        return 2;
    if (checkWay == "CA_CHECK")
        return 3;
    if (checkWay == "CA_ALTERNATIVE")
        return 4;
    return 0;
}

std::function<void(std::shared_ptr<TCPPacket>)>
KIVVerification::answer(std::function<void(KIVVerification&, std::shared_ptr<TCPPacket>)> handler)
{
    std::weak_ptr<KIVVerification> weak = weak_from_this();
    return [weak, handler = std::move(handler)](std::shared_ptr<TCPPacket> packet) {
        if (auto self = weak.lock())
            handler(*self, packet);
    };
}

void KIVVerification::finish(int code)
{
    // The login ends once, whichever way the check ends.
    if (m_finished)
        return;
    m_finished = true;
    if (m_listener)
        m_listener->verificationResult(code);
}

void KIVVerification::requestSecurityType(const std::string& pin)
{
    m_pin = pin;
    const bool sent = m_network && m_network->kivSecurityTypeGet(
        pin, answer([](KIVVerification& v, std::shared_ptr<TCPPacket> p) { v.recvSecurityType(p); }));
    if (!sent)
        finish(-99);
}

void KIVVerification::requestPhoneVerify(int type, const std::string& phone, const std::string& code,
                                         std::function<void(int, std::string)> callback)
{
    const bool sent = m_network && m_network->sellerPhoneVerify(
        m_pin, type, phone, code, m_requestSequence,
        answer([callback](KIVVerification& v, std::shared_ptr<TCPPacket> p) { v.recvPhoneVerify(p, callback); }));
    if (!sent)
        recvPhoneVerify(nullptr, callback);
}

void KIVVerification::requestKivCheckCert(const std::string& oriToSign, const std::string& signedData,
                                          const std::string& serialNumber, std::function<void(int)> callback)
{
    const bool sent = m_network && m_network->kivCheckCert(
        m_pin, oriToSign, signedData, serialNumber, m_requestSequence,
        answer([callback](KIVVerification& v, std::shared_ptr<TCPPacket> p) { v.recvKivCheckCert(p, callback); }));
    if (!sent)
        recvKivCheckCert(nullptr, callback);
}

void KIVVerification::requestKivGetCert()
{
    const bool sent = m_network && m_network->kivGetCert(
        m_pin, answer([](KIVVerification& v, std::shared_ptr<TCPPacket> p) { v.recvKivGetCert(p); }));
    if (!sent)
        finish(-99);
}

void KIVVerification::recvSecurityType(std::shared_ptr<TCPPacket> packet)
{
    if (!answered(packet) || !JSONUtils::optBool("success", packet->body)) {
        finish(-99);
        return;
    }
    const Json::Value& body = packet->body;
    const bool needCheck = JSONUtils::optBool("needCheck", body);
    m_securityType = securityTypeCode(JSONUtils::optString("checkWay", body));
    if (!needCheck || m_securityType == 0) {
        finish(1);
        return;
    }
    m_requestSequence = JSONUtils::optInt("requestSequence", body, 0);
    m_phone = JSONUtils::optString("phone", body);
    if (isPhoneCheck(m_securityType)) {
        LOG_DEBUG("start phone check.");
        if (m_phone.empty())
            finish(-99);
        else
            notifyPhoneCheck(m_securityType, static_cast<unsigned int>(m_requestSequence), m_phone);
    } else {
        LOG_DEBUG("start request ca.");
        requestKivGetCert();
    }
}

void KIVVerification::recvKivGetCert(std::shared_ptr<TCPPacket> packet)
{
    if (!answered(packet)) {
        finish(-99);
        return;
    }
    const Json::Value& body = packet->body;
    notifyCACheck(m_securityType, JSONUtils::optBool("success", body), m_pin, JSONUtils::optString("status", body),
                  JSONUtils::optString("msg", body));
}

void KIVVerification::notifyPhoneCheck(int type, unsigned int requestSequence, const std::string& phone)
{
    if (!m_phoneCheckCallback) {
        finish(-99);
        return;
    }
    PhoneCheckCallback callback = m_phoneCheckCallback;
    MainQueue::asyncDispatch([callback, type, requestSequence, phone] {
        if (callback)
            callback(type, requestSequence, phone);
    });
}

void KIVVerification::notifyCACheck(int type, bool success, const std::string& pin, const std::string& status,
                                    const std::string& message)
{
    if (!m_caCheckCallback) {
        finish(-99);
        return;
    }
    CACheckCallback callback = m_caCheckCallback;
    MainQueue::asyncDispatch([callback, type, success, pin, status, message] {
        if (callback)
            callback(type, success, pin, status, message);
    });
}

void KIVVerification::recvPhoneVerify(std::shared_ptr<TCPPacket> packet,
                                      std::function<void(int, std::string)> callback)
{
    int result = 0;
    std::string message;
    int type = 0;
    if (answered(packet)) {
        const Json::Value& body = packet->body;
        type = JSONUtils::optInt("type", body, 0);
        message = JSONUtils::optString("msg", body);
        if ((type == 2 && JSONUtils::optBool("send", body)) || (type == 3 && JSONUtils::optBool("check", body))) {
            result = 1;
        } else {
            LOG_ERROR("phone verify failed, " << LogMask::text(message));
            if (m_listener)
                m_listener->verificationPerformance(message.empty() ? "phone verify failed" : message);
        }
    }
    if (callback)
        MainQueue::asyncDispatch([callback, result, message] { callback(result, message); });
    // A code that checked out completes the login.
    if (result == 1 && type == 3)
        finish(1);
}

void KIVVerification::recvKivCheckCert(std::shared_ptr<TCPPacket> packet, std::function<void(int)> callback)
{
    int result = 0;
    if (answered(packet)) {
        const Json::Value& body = packet->body;
        if (JSONUtils::optBool("success", body) && JSONUtils::optString("status", body) == "0x1")
            result = 1;
        else
            LOG_ERROR("kiv check cert failed, " << LogMask::text(JSONUtils::optString("msg", body)));
    }
    if (callback)
        MainQueue::asyncDispatch([callback, result] { callback(result); });
    if (result == 1)
        finish(1);
}

} // namespace login
