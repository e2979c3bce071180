#pragma once

#include "devserver/DevServer.h"

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

namespace devserver {

class AnalyticsCollectorState;

// The analytics policy service ("POST /m/log/v1") and collector ("POST /log/sdk") of
// the stand-in. The collector decodes each batch (text alphabet, gunzip, JSON), checks
// its token and its application key header, and keeps what it accepted.
class AnalyticsCollector
{
public:
    struct Options
    {
        std::string tokenSecret; // empty: the analytics library's default
        std::string alphabet;    // empty: the analytics library's default
    };
    struct Upload
    {
        std::string appKeyHeader; // "Zorvan-STD"
        std::string contentType;
        Json::Value body;         // the decoded batch; null when rejected
        std::string error;        // why it was rejected or failed; empty when accepted
        int status = 200;         // what was answered
    };

    // Registers the two routes on the server, replacing those of an earlier collector.
    static std::shared_ptr<AnalyticsCollector> install(DevServer& server, Options options = Options());

    // The endpoints on a started server.
    std::string policyUrl() const;
    std::string collectorUrl() const;

    // What the policy service answers; by default the default policy naming this collector.
    void setPolicyAnswer(const std::string& text, int status = 200);
    // The next count uploads are answered with the status and not kept.
    void failUploads(int count, int status = 503);

    std::vector<HttpExchange> policyRequests() const;
    std::vector<Upload> uploads() const;
    // The events of the accepted batches, in arrival order.
    std::vector<Json::Value> events() const;

    // One batch text back to its JSON text; false with the reason.
    static bool decode(const std::string& text, const std::string& alphabet, std::string& json, std::string& error);
    // MD5 of the report time and the secret, 32 lower-case hexadecimal digits.
    static std::string token(const std::string& reportTime, const std::string& secret);

private:
    AnalyticsCollector(const DevServer& server, std::shared_ptr<AnalyticsCollectorState> state);

    const DevServer& m_server;
    std::shared_ptr<AnalyticsCollectorState> m_state;
};

} // namespace devserver
