#pragma once

#include "vorq_core_export.h"

#include <json/value.h>

#include <functional>
#include <random>
#include <string>

// Where the device-identity service is and what it shares with the client: the key
// (16 characters) and the chaining value (16 digits), never shown or logged.
struct EidSettings
{
    std::string url;     // production, HTTPS
    std::string testUrl; // test, HTTP
    std::string key;
    std::string chainingValue;
    // How long a request to the service may take; 0 keeps the network layer's own.
    int timeoutMs = 0;
};

// The machine's device identity (the eid) from the device-identity service, and the
// device samples reported to it. The fingerprint of the machine's identifiers is sent
// AES-encrypted and Base64-encoded. Keeps nothing: a module may be dropped right after
// a call, the answer still arrives.
class VORQ_CORE_EXPORT EidModule
{
public:
    using GenerateCallback = std::function<void(int result, const std::string& message, const std::string& eid)>;

    explicit EidModule(EidSettings settings);

    // The test endpoint, and sample identifiers in place of the machine's.
    void setParams(bool testEnvironment, bool sampleIdentifiers);
    // Answers once, on a thread of the network layer: (1, "", eid), or (-1, message, "")
    // when no eid could be had; a refusal never hands on an eid.
    void generateEid(GenerateCallback callback);
    // -1 when pin or eid is empty (nothing sent), else 1 once the report is posted.
    int uploadEid(const std::string& pin, const std::string& userName, const std::string& eid, const std::string& ip);

    void buildFingerprint(Json::Value& fingerprint);
    std::string encryptFingerprint(const Json::Value& fingerprint) const;

    // The answer of the eid request into (result, message, eid).
    static void readEidAnswer(const std::string& text, int& result, std::string& message, std::string& eid);

private:
    std::string endpoint(const char* path) const;
    // Posts the encrypted fingerprint; done hears whether an answer of success came, with its text.
    void post(const std::string& url, const Json::Value& fingerprint,
              std::function<void(bool answered, const std::string& text)> done);
    std::string sampleDigits(int count);

    EidSettings m_settings;
    bool m_testEnvironment = false;
    bool m_sampleIdentifiers = false;
    std::mt19937 m_random; // the sample digits' own generator
};
