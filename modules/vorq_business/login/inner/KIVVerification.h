#pragma once

#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>

class SerialQueue;
class TCPPacket;

namespace login {

class LoginNetwork;

// How the merchant security check reports to its password login, on the "login"
// queue.
class IVerificationListener
{
public:
    // The check is over: 1 passed (or none needed), -99 a required check cannot run.
    virtual void verificationResult(int code) = 0;
    virtual void verificationPerformance(const std::string& text) = 0;

protected:
    ~IVerificationListener() = default;
};

// The merchant platform's login security check of one password login: asks the
// server which check applies, hands the phone or certificate check to the user
// interface and carries its requests to the server. Runs on the "login" queue;
// answers for the user interface go to the main thread. Always owned by a shared
// pointer.
class VORQ_CORE_EXPORT KIVVerification : public std::enable_shared_from_this<KIVVerification>
{
public:
    // (security type, request sequence, phone)
    using PhoneCheckCallback = std::function<void(int, unsigned int, std::string)>;
    // (security type, success, pin, status, message)
    using CACheckCallback = std::function<void(int, bool, std::string, std::string, std::string)>;

    KIVVerification(std::shared_ptr<SerialQueue> queue, std::shared_ptr<LoginNetwork> network,
                    IVerificationListener* listener);

    void setCallbacks(PhoneCheckCallback phoneCheck, CACheckCallback caCheck);
    void requestSecurityType(const std::string& pin);
    // type 2 sends the code to the phone, 3 checks the code typed. The callback gets
    // (1, message) on success, (0, message) otherwise, on the main thread.
    void requestPhoneVerify(int type, const std::string& phone, const std::string& code,
                            std::function<void(int, std::string)> callback);
    // The callback gets 1 or 0 on the main thread.
    void requestKivCheckCert(const std::string& oriToSign, const std::string& signedData,
                             const std::string& serialNumber, std::function<void(int)> callback);
    void requestKivGetCert();

    void recvSecurityType(std::shared_ptr<TCPPacket> packet);
    void recvKivGetCert(std::shared_ptr<TCPPacket> packet);
    void recvPhoneVerify(std::shared_ptr<TCPPacket> packet, std::function<void(int, std::string)> callback);
    void recvKivCheckCert(std::shared_ptr<TCPPacket> packet, std::function<void(int)> callback);

    void notifyPhoneCheck(int type, unsigned int requestSequence, const std::string& phone);
    void notifyCACheck(int type, bool success, const std::string& pin, const std::string& status,
                       const std::string& message);

    // "checkWay": "PHONE_CHECK" 1, "PHONE_ALTERNATIVE" 2, "CA_CHECK" 3,
    // "CA_ALTERNATIVE" 4, anything else 0 (no check).
    static int securityTypeCode(const std::string& checkWay);
    // Codes 1 and 4 start the phone check, 2 and 3 the certificate check.
    static bool isPhoneCheck(int code) { return code == 1 || code == 4; }
    static bool isCACheck(int code) { return code == 2 || code == 3; }

private:
    // An answer handler holding only a weak reference to this object.
    std::function<void(std::shared_ptr<TCPPacket>)> answer(std::function<void(KIVVerification&,
                                                                              std::shared_ptr<TCPPacket>)> handler);
    void finish(int code);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<LoginNetwork> m_network;
    IVerificationListener* m_listener;
    std::string m_pin;
    PhoneCheckCallback m_phoneCheckCallback;
    CACheckCallback m_caCheckCallback;
    int m_requestSequence = 0;
    std::string m_phone;
    int m_securityType = 0;
    bool m_finished = false;
};

} // namespace login
