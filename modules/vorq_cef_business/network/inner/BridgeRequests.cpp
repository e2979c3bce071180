#include "BridgeRequests.h"

#include "vorq_base/FileUtils.h"
#include "vorq_core/CoreConfig.h"


namespace vorq::bridge {

namespace {

Json::Value replyOf(const Request& request, int code, const std::string& errMsg)
{
    Json::Value reply(Json::objectValue);
    reply["reqId"] = request.reqId;
    reply["code"] = code;
    reply["msgType"] = request.msgType;
    reply["body"] = Json::Value(Json::objectValue);
    if (!errMsg.empty())
        reply["errMsg"] = errMsg;
    return reply;
}

} // namespace

std::string pageOf(const Json::Value& root)
{
    const Json::Value& page = root["page"];
    std::string name = page.isString() ? page.asString() : std::string();
    return name.empty() ? std::string("main_web_frame_webview") : name;
}

void replyPlain(const Request& request, int code, const std::string& errMsg)
{
    NetworkProcess::invokeJsReply(replyOf(request, code, errMsg), request.target);
}

void replyEcho(const Request& request, int code)
{
    Json::Value reply = replyOf(request, code, std::string());
    reply["body"]["code"] = code;
    NetworkProcess::invokeJsReply(reply, request.target);
}

QString cacheRoot(const CoreConfig& config)
{
    const QString root = FileUtils::storedCacheRoot();
    return root.isEmpty() ? QString::fromStdString(config.dataRoot) : root;
}

} // namespace vorq::bridge
