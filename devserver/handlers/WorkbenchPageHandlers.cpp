#include "devserver/DevServer.h"

#include <json/value.h>

#include <algorithm>
#include <string>

namespace devserver {
namespace {

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The page's answers land in its list, one item per call of a page function, so that a
// test reads them back from the DOM. bridgeCall sends one request of the injected
// object, also when the page around a frame posts it, pluginCall one of a plug-in view; with "auto=1" in its query the
// page sends an echo request as it loads.
const char bridgeScript[] = R"(<script>
function record(kind, message) {
    var item = document.createElement('li');
    item.setAttribute('data-kind', kind);
    item.textContent = typeof message === 'string' ? message : JSON.stringify(message);
    document.getElementById('answers').appendChild(item);
}
function onTcpReply(message) { record('onTcpReply', message); }
function onTcpPush(message) { record('onTcpPush', message); }
function onHttpResponse(message) { record('onHttpResponse', message); }
// The workbench's pushes into a web dialog's page and the tray's click calls.
function NoticeWebPageUpdateParam(message) { record('NoticeWebPageUpdateParam', message); }
function NoticeWebPageSaveCache(message) { record('NoticeWebPageSaveCache', message); }
function onNativeNotificationClick(message) { record('onNativeNotificationClick', message); }
// A request of a plug-in page, as plug-in views (dialogs among them) send them.
function pluginCall(method, param) {
    ZorvanOnlineClientPluginApp.RequestDataByTypeEx('', method, typeof param === 'string' ? param : JSON.stringify(param));
}
function bridgeCall(name, message) {
    ZorvanOnlineClientApp[name](typeof message === 'string' ? message : JSON.stringify(message));
}
function answers(kind) {
    var items = document.querySelectorAll('#answers li');
    var found = [];
    for (var i = 0; i < items.length; ++i) {
        if (!kind || items[i].getAttribute('data-kind') === kind)
            found.push(items[i].textContent);
    }
    return JSON.stringify(found);
}
// A frame is asked for its calls by the page around it: {uiBridgeCall: name, message}.
window.addEventListener('message', function (event) {
    if (event.data && typeof event.data.uiBridgeCall === 'string')
        bridgeCall(event.data.uiBridgeCall, event.data.message);
});
if (location.search.indexOf('auto=1') >= 0)
    bridgeCall('tcpRequest', {reqId: 1, msgType: 'echo', timeoutSec: 5, body: {from: location.host}});
</script>)";

std::string bridgePage(const std::string& host, const std::string& frameSource)
{
    // Pages of the home domain paint one colour and every other host another, so that a
    // screenshot tells which page it shows.
    const bool home = host == "example.test" || endsWith(host, ".example.test");
    const std::string colour = home ? "#2e8b57" : "#d2691e";
    std::string body = "<ol id=\"answers\"></ol>";
    if (!frameSource.empty()) {
        std::string quoted;
        for (char c : frameSource)
            quoted += c == '"' ? std::string("&quot;") : c == '<' ? std::string("&lt;") : std::string(1, c);
        body += "<iframe id=\"inner\" src=\"" + quoted + "\" onload=\"window.innerLoaded = true\""
                " style=\"width:300px;height:150px;border:0\"></iframe>";
    }
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>bridge " + host
           + "</title><style>html,body{margin:0;height:100%;background:" + colour + "}"
           + "ol{margin:0;font:bold 16px monospace;color:#ffff00;word-break:break-all}</style></head><body>" + body + bridgeScript
           + "</body></html>";
}

std::string formValue(const HttpExchange& request, const char* name)
{
    auto found = request.form.find(name);
    return found == request.form.end() ? std::string() : found->second;
}

} // namespace

// The workbench's windows in tests: /ui/vennow.html, the account verification page that
// reports itself done; /ui/bridge.html on any host the browser asks its
// proxy for (with ?src= it frames that address, and sets window.innerLoaded once the
// frame has loaded), and the "echo" packet type, which
// answers its request's body (after the body's "delayMs"), or a failure of the body's
// "failCode" with "failMsg", or nothing for a body with "silent".
void installWorkbenchPageHandlers(DevServer& server)
{
    server.route("GET", "/ui/bridge.html", [](const HttpExchange& request) {
        return HttpAnswer::text(bridgePage(request.host, formValue(request, "src")), 200, "text/html; charset=utf-8");
    });
    // The account verification page: once the workbench's plug-in object is there, it
    // reports the verification done, as the maker's page does after the agent's check.
    server.route("GET", "/ui/vennow.html", [](const HttpExchange&) {
        return HttpAnswer::text(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>vennow</title></head><body>"
            "<p id=\"state\">checking</p><script>"
            "var timer = setInterval(function () {"
            "  if (typeof ZorvanOnlineClientPluginApp === 'undefined') return;"
            "  clearInterval(timer);"
            "  ZorvanOnlineClientPluginApp.RequestDataByTypeEx('', 'AuthFinished', '');"
            "  document.getElementById('state').textContent = 'done';"
            "}, 50);"
            "</script></body></html>",
            200, "text/html; charset=utf-8");
    });
    server.handle("echo", [](const Json::Value& request) {
        const Json::Value none;
        const Json::Value& body = request.isObject() && request.isMember("body") ? request["body"] : none;
        if (body.isObject() && body["silent"].asBool())
            return Reply::silence();
        if (body.isObject() && body["failCode"].isInt())
            return Reply::failure(body["failCode"].asInt(), body["failMsg"].isString() ? body["failMsg"].asString() : "");
        Reply reply = Reply::body(body);
        if (body.isObject() && body["delayMs"].isInt())
            reply.after(std::max(0, std::min(body["delayMs"].asInt(), 60000)));
        return reply;
    });
}

} // namespace devserver
