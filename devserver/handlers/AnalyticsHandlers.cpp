#include "devserver/AnalyticsCollector.h"

#include "devserver/DevServerPrivate.h"
#include "vorq_analytics/ZorvanAnalyticsConfig.h"

#include <zlib.h>

#include <mutex>

namespace devserver {

namespace {

const char* const kPolicyPath = "/m/log/v1";
const char* const kCollectorPath = "/log/sdk";
// A batch that inflates beyond this is refused.
const std::size_t kMaxInflated = 64u << 20;

std::string header(const HttpExchange& request, const std::string& name)
{
    auto it = request.headers.find(name);
    return it == request.headers.end() ? std::string() : it->second;
}

bool gunzip(const std::string& bytes, std::string& out, std::string& error)
{
    z_stream stream{};
    if (inflateInit2(&stream, 31) != Z_OK) {
        error = "inflate init failed";
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        rc = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof(chunk) - stream.avail_out);
        if (out.size() > kMaxInflated)
            rc = Z_MEM_ERROR;
        if (rc == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    const bool whole = rc == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole)
        error = "not one whole gzip stream (" + std::to_string(rc) + ")";
    return whole;
}

} // namespace

class AnalyticsCollectorState
{
public:
    std::string secret;
    std::string alphabet;

    mutable std::mutex mutex;
    std::string policyText; // empty: the default policy
    int policyStatus = 200;
    int failCount = 0;
    int failStatus = 503;
    std::vector<HttpExchange> policyRequests;
    std::vector<AnalyticsCollector::Upload> uploads;

    // On the server thread.
    HttpAnswer answerPolicy(const HttpExchange& request)
    {
        std::lock_guard<std::mutex> lock(mutex);
        policyRequests.push_back(request);
        if (!policyText.empty())
            return HttpAnswer::text(policyText, policyStatus, "application/json");
        Json::Value policy(Json::objectValue);
        policy["version"] = "1.0.0";
        policy["url"] = "http://" + header(request, "host") + kCollectorPath;
        policy["eachSize"] = 10;
        policy["eachInt"] = 30;
        policy["ret"] = 1;
        policy["cyc"] = 10;
        return HttpAnswer::json(policy, policyStatus);
    }

    HttpAnswer answerUpload(const HttpExchange& request)
    {
        AnalyticsCollector::Upload upload;
        upload.appKeyHeader = header(request, "zorvan-std");
        upload.contentType = header(request, "content-type");
        std::string json;
        Json::Value body;
        if (!AnalyticsCollector::decode(request.body, alphabet, json, upload.error)) {
            upload.status = 400;
        } else if (!parse(json, body) || !body.isObject()) {
            upload.error = "not a JSON object";
            upload.status = 400;
        } else if (!body["token"].isString() || !body["report_ts"].isString() ||
                   body["token"].asString() != AnalyticsCollector::token(body["report_ts"].asString(), secret)) {
            upload.error = "token does not match";
            upload.status = 403;
        } else if (!body["std"].isString() || body["std"].asString() != upload.appKeyHeader) {
            upload.error = "application key header differs from the body";
            upload.status = 403;
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (upload.error.empty() && failCount > 0) {
            --failCount;
            upload.error = "failed on purpose";
            upload.status = failStatus;
        }
        if (upload.error.empty())
            upload.body = body;
        uploads.push_back(upload);
        Json::Value answer(Json::objectValue);
        answer["code"] = upload.error.empty() ? 0 : 1;
        answer["msg"] = upload.error.empty() ? "ok" : upload.error;
        return HttpAnswer::json(answer, upload.status);
    }
};

AnalyticsCollector::AnalyticsCollector(const DevServer& server, std::shared_ptr<AnalyticsCollectorState> state)
    : m_server(server)
    , m_state(std::move(state))
{
}

std::shared_ptr<AnalyticsCollector> AnalyticsCollector::install(DevServer& server, Options options)
{
    auto state = std::make_shared<AnalyticsCollectorState>();
    state->secret = options.tokenSecret.empty() ? ZorvanAnalyticsConfig::defaultTokenSecret() : options.tokenSecret;
    state->alphabet = options.alphabet.empty() ? ZorvanAnalyticsConfig::defaultAlphabet() : options.alphabet;
    server.route("POST", kPolicyPath, [state](const HttpExchange& r) { return state->answerPolicy(r); });
    server.route("POST", kCollectorPath, [state](const HttpExchange& r) { return state->answerUpload(r); });
    return std::shared_ptr<AnalyticsCollector>(new AnalyticsCollector(server, state));
}

std::string AnalyticsCollector::policyUrl() const
{
    return m_server.httpBase() + kPolicyPath;
}

std::string AnalyticsCollector::collectorUrl() const
{
    return m_server.httpBase() + kCollectorPath;
}

void AnalyticsCollector::setPolicyAnswer(const std::string& text, int status)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->policyText = text;
    m_state->policyStatus = status;
}

void AnalyticsCollector::failUploads(int count, int status)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->failCount = count;
    m_state->failStatus = status;
}

std::vector<HttpExchange> AnalyticsCollector::policyRequests() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->policyRequests;
}

std::vector<AnalyticsCollector::Upload> AnalyticsCollector::uploads() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->uploads;
}

std::vector<Json::Value> AnalyticsCollector::events() const
{
    std::vector<Json::Value> events;
    for (const Upload& upload : uploads()) {
        for (const Json::Value& event : upload.body["data"])
            events.push_back(event);
    }
    return events;
}

bool AnalyticsCollector::decode(const std::string& text, const std::string& alphabet, std::string& json,
                                std::string& error)
{
    int value[256];
    for (int& v : value)
        v = -1;
    if (alphabet.size() != 64) {
        error = "alphabet is not 64 characters";
        return false;
    }
    for (int i = 0; i < 64; ++i)
        value[static_cast<unsigned char>(alphabet[static_cast<std::size_t>(i)])] = i;
    if (text.empty() || text.size() % 4 != 0) {
        error = "text length is not a multiple of 4";
        return false;
    }
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        int v[4];
        for (int k = 0; k < 4 - pad; ++k) {
            v[k] = value[static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)])];
            if (v[k] < 0) {
                error = "character outside the alphabet at " + std::to_string(i + static_cast<std::size_t>(k));
                return false;
            }
        }
        bytes.push_back(static_cast<char>((v[0] << 2) | (v[1] >> 4)));
        if (pad < 2)
            bytes.push_back(static_cast<char>(((v[1] & 15) << 4) | (v[2] >> 2)));
        if (pad < 1)
            bytes.push_back(static_cast<char>(((v[2] & 3) << 6) | v[3]));
    }
    json.clear();
    return gunzip(bytes, json, error);
}

std::string AnalyticsCollector::token(const std::string& reportTime, const std::string& secret)
{
    return md5Hex(reportTime + secret);
}

void installAnalyticsHandlers(DevServer& server)
{
    AnalyticsCollector::install(server);
}

} // namespace devserver
