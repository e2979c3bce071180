/*
 * Turns a function id and JSON parameters into a signed, form-encoded POST and hands it to the
 * HTTP engine. Both public senders go through the local post() and differ only in the flags they
 * pass. That function takes a copy of the configuration, fills the field map, has it signed and
 * submits the job. The signed text is the whole request body, so a field has to be in the map
 * before signing to be sent at all.
 */
#include "vorq_network/HttpGateway.h"

#include "vorq_network/HttpResponse.h"
#include "vorq_network/inner/HttpEngine.h"
#include "vorq_network/inner/JsonText.h"
#include "vorq_network/inner/NetLog.h"
#include "vorq_network/inner/NetworkThread.h"
#include "vorq_network/inner/ServerClock.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

std::string post(const std::string& functionId, const Json::Value& params, HttpRequest::Handler done,
                 bool app, bool quiet)
{
    // One copy serves the whole call, so the app id, the secret and the URL belong together even
    // if the configuration is replaced meanwhile.
    const NetworkConfig config = vorqnet::HttpEngine::config();
    std::map<std::string, std::string> form;
    form["functionId"] = functionId;
    form["appid"] = app ? config.gatewayAppIdApp : config.gatewayAppId;
    form["client"] = "pc";
    form["clientVersion"] = config.appVersion;
    form["uuid"] = config.deviceId;
    form["t"] = std::to_string(vorqnet::ServerClock::nowMs());
    // Null parameters become an empty object, so the field reads {} and not null.
    form["body"] = vorqnet::compactJson(params.isNull() ? Json::Value(Json::objectValue) : params);

    auto request = std::make_shared<HttpRequest>();
    request->method = HttpRequestMethod::Post;
    request->setURL(config.gatewayUrl());
    request->appendHeader("Content-Type", "application/x-www-form-urlencoded;charset=utf-8");
    request->body = HttpGateway::sha256Sign(form, config.gatewaySecret);
    if (request->body.empty()) {
        // Never sent unsigned: the caller hears of it as of any request that cannot go.
        auto response = std::make_shared<HttpResponse>();
        response->code = HttpResponse::InvalidRequest;
        response->error = response->text = "the gateway request could not be signed";
        // Posted rather than called here, so the handler does not run inside the caller's own
        // call.
        if (done)
            vorqnet::Delivery::post([done, response] { done(response); });
        // No job carries this id; it is made so that the caller gets one on this path too.
        return vorqnet::newUuid();
    }

    vorqnet::HttpJob job;
    job.request = request;
    job.done = std::move(done);
    job.quiet = quiet;
    return vorqnet::HttpEngine::submit(std::move(job));
}

} // namespace

std::string HttpGateway::postTALLOWorkbench(const std::string& functionId, const Json::Value& params,
                                            HttpRequest::Handler done, bool quiet)
{
    return post(functionId, params, std::move(done), false, quiet);
}

std::string HttpGateway::postTALLOWorkbenchApp(const std::string& functionId,
                                               const Json::Value& params, HttpRequest::Handler done)
{
    return post(functionId, params, std::move(done), true, false);
}

std::string HttpGateway::sha256Sign(const std::map<std::string, std::string>& params,
                                    const std::string& key)
{
    // The two texts grow in step over the map's sorted keys, and the values are signed before URL
    // encoding. With a=1 and b=2, query is "a=1&b=2" and signing is "1&2".
    std::string query;
    std::string signing;
    for (const auto& kv : params) {
        // Tests query for both texts: after an empty first value signing is still empty, yet needs
        // its "&", while query already holds at least "=".
        if (!query.empty()) {
            query.push_back('&');
            signing.push_back('&');
        }
        query += kv.first;
        query.push_back('=');
        query += vorqnet::urlEncode(kv.second);
        signing += kv.second;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(signing.data()), signing.size(), digest, &length)) {
        NET_LOG_ERROR("gateway signature failed: HMAC-SHA256 unavailable");
        return std::string();
    }
    static const char* hex = "0123456789abcdef";
    query += "&signature=";
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: the byte 0x3a gives "3", then "a", so the 32 bytes of a SHA-256
        // digest become 64 characters.
        query.push_back(hex[digest[i] >> 4]);
        query.push_back(hex[digest[i] & 0x0f]);
    }
    return query;
}
