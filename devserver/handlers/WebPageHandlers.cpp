#include "devserver/DevServerPrivate.h"

#include <json/json.h>

#include <cstddef>
#include <string>

namespace devserver {
namespace {

std::string htmlPage(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body
           + "</body></html>";
}

HttpAnswer html(const std::string& title, const std::string& body)
{
    return HttpAnswer::text(htmlPage(title, body), 200, "text/html; charset=utf-8");
}

// Every page function once, with the values whose kinds the bridge must keep apart.
const char callsScript[] = R"(<script>
ZorvanOnlineClientApp.RequestDataByType('pin', 'app', 'message');
ZorvanOnlineClientApp.RequestDataByType(3000000000, -5, 2.5, [1, null, {}]);
ZorvanOnlineClientApp.sendToMaster('{"type":"master"}');
ZorvanOnlineClientApp.httpRequest('{"reqId":"h1"}');
ZorvanOnlineClientApp.tcpRequest('{"reqId":"t1"}');
ZorvanOnlineClientApp.tcpSubscribe('{"subId":"s1"}');
ZorvanOnlineClientApp.tcpUnsubscribe('{"subId":"s1"}');
ZorvanOnlineClientPluginApp.RequestDataByTypeEx('plugin', 'message', {n: 5, text: 'x', yes: true, inner: {}});
</script>)";

// A kept callback that tells, by a second call, what it was given.
const char callbackScript[] = R"(<script>
ZorvanOnlineClientApp.RequestDataByType('pin', 'app', 'callback', function (first, second) {
    ZorvanOnlineClientApp.sendToMaster('callback:' + JSON.stringify([first, second]));
    return true;
});
</script>)";

// Notes, one a line, the type of each push and the answers its frames post up.
const char hostScript[] = R"(<pre id="noted"></pre><script>
function note(line) { document.getElementById('noted').textContent += line + '\n'; }
var showIds = location.search.indexOf('ids=1') >= 0;
window.onMasterMessage = function (message) {
    var messages = message.body && message.body.messages;
    note(message.type + ' ' + message.page + (messages ? ' ' + messages.map(function (m) { return m.content; }).join(',') : '')
         + (showIds && message.id ? ' #' + message.id : ''));
};
window.addEventListener('message', function (event) {
    if (event.data && typeof event.data.answer === 'string')
        note(event.data.answer);
});
</script>)";

// Calls RequestDataByTypeEx(id, method, param) once and, when the function named answer
// is called, posts its name, the frame's host and whether its first argument had text.
const char pluginScript[] = R"(<script>
var query = new URLSearchParams(location.search);
var answer = query.get('answer') || '';
window[answer] = function (first) {
    parent.postMessage({answer: answer + ' ' + location.host + ' ' + (first ? 'filled' : 'empty')}, '*');
};
ZorvanOnlineClientPluginApp.RequestDataByTypeEx(query.get('id') || '', query.get('method') || '', query.get('param') || '');
</script>)";

// Sends one "sendToMaster" of the type for the page as it loads, its body naming
// message "m1".
const char masterScript[] = R"(<script>
var query = new URLSearchParams(location.search);
ZorvanOnlineClientApp.sendToMaster(JSON.stringify({type: query.get('type') || '', id: 'M-1',
    page: query.get('page') || '', body: {id: ['m1']}}));
</script>)";

// A frame that keeps every bridge token it is sent and, with one, claims the frame id
// 0 for itself; it posts up what it heard ("listening <host>", "token <host>").
const char listenScript[] = R"(<script>
window.addEventListener('message', function (event) {
    var data = event.data;
    if (!data || typeof data.vorq !== 'string')
        return;
    parent.postMessage({answer: 'token ' + location.host}, '*');
    top.postMessage({vorq: data.vorq, kind: 'hello', frame: 0, args: ''}, '*');
    top.postMessage({vorq: data.vorq, kind: 'call', frame: 0, name: 'sendToMaster', args: '[{"s":"claimed"}]'}, '*');
});
top.postMessage({kind: 'hello', frame: 0, args: ''}, '*');
parent.postMessage({answer: 'listening ' + location.host}, '*');
</script>)";

// The pages of the workbench's web dialogs: each call the workbench makes into the page
// lands in its list (answers(kind) reads them back, as on /ui/bridge.html); pluginCall and
// chatCall send a request of the plug-in and the chat table; window.bridgeReady is set
// once the workbench has answered one of its calls. With "onload" in its query the page
// then sends {"function": onload} as "telephonePageRequest", as the call page does with
// "telephonePageOnload".
const char dialogPageScript[] = R"(<ol id="answers"></ol><script>
function record(kind, message) {
    var item = document.createElement('li');
    item.setAttribute('data-kind', kind);
    item.textContent = typeof message === 'string' ? message : JSON.stringify(message);
    document.getElementById('answers').appendChild(item);
}
['callRedPacket', 'startTelephoneCalling', 'closeTelephonePage', 'ReceiveTipOffPageData',
 'ReceiveTipOffDetailResult', 'ReceiveForceTipOffUserResult'].forEach(function (name) {
    window[name] = function (message) { record(name, message); };
});
function answers(kind) {
    var items = document.querySelectorAll('#answers li');
    var found = [];
    for (var i = 0; i < items.length; ++i) {
        if (!kind || items[i].getAttribute('data-kind') === kind)
            found.push(items[i].textContent);
    }
    return JSON.stringify(found);
}
function text(param) { return typeof param === 'string' ? param : JSON.stringify(param); }
function pluginCall(method, param) { ZorvanOnlineClientPluginApp.RequestDataByTypeEx('', method, text(param)); }
function chatCall(method, param) { ZorvanOnlineClientApp.RequestDataByType('', '', method, text(param)); }
var loadRequest = window.reportLoad || new URLSearchParams(location.search).get('onload');
// The bridge is there once the workbench answered a call of this page.
window.WorkbenchVersion = function () {
    if (window.bridgeReady)
        return;
    window.bridgeReady = true;
    clearInterval(asking);
    // Outside the workbench's call into the page.
    if (loadRequest)
        setTimeout(function () { pluginCall('telephonePageRequest', {'function': loadRequest}); }, 0);
};
var asking = setInterval(function () {
    if (typeof ZorvanOnlineClientPluginApp !== 'undefined')
        pluginCall('GetWorkbenchVersion', '');
}, 50);
</script>)";

// A page of the plug-in column's tests: every call the workbench makes of the functions
// named here lands in its list with all its arguments (calls(name) reads them back as a
// JSON array of argument arrays); pluginCall sends a request of the plug-in table and
// master a "sendToMaster" message of the named page; window.bridgeReady is set once the
// workbench has answered one of its calls.
const char pluginPageScript[] = R"(<ol id="calls"></ol><script>
function record(name, args) {
    var item = document.createElement('li');
    item.setAttribute('data-name', name);
    item.textContent = JSON.stringify(Array.prototype.slice.call(args));
    document.getElementById('calls').appendChild(item);
}
['SetReceptData', 'QueryOrderIdOrShowCustomInfo', 'ReceiveWebPageCache', 'setCATabInfo', 'SetVELMORSourceClick',
 'WorkbenchVersion'].forEach(function (name) {
    window[name] = function () { record(name, arguments); window.bridgeReady = true; };
});
function calls(name) {
    var items = document.querySelectorAll('#calls li');
    var found = [];
    for (var i = 0; i < items.length; ++i) {
        if (items[i].getAttribute('data-name') === name)
            found.push(JSON.parse(items[i].textContent));
    }
    return JSON.stringify(found);
}
function text(param) { return typeof param === 'string' ? param : JSON.stringify(param); }
function pluginCall(method, param) { ZorvanOnlineClientPluginApp.RequestDataByTypeEx('', method, text(param)); }
function master(page, type, body) {
    ZorvanOnlineClientApp.sendToMaster(JSON.stringify({type: type, id: 'T-1', page: page, body: body}));
}
var asking = setInterval(function () {
    if (window.bridgeReady)
        clearInterval(asking);
    else if (typeof ZorvanOnlineClientPluginApp !== 'undefined')
        pluginCall('GetWorkbenchVersion', '');
}, 50);
</script>)";

// A red-packet card that fills its window, drawn the same at every load, for pictures of
// the dialog around its page.
const char redPacketCard[] = R"(<style>
html, body { margin: 0; height: 100%; background: #d9412f; font: 16px sans-serif; color: #ffe2a8; }
.top { height: 62%; background: #e8543f; border-radius: 0 0 50% 50% / 0 0 18% 18%; text-align: center; }
.top p { margin: 0; padding-top: 24%; font-size: 22px; }
.open { width: 96px; height: 96px; margin: -48px auto 0; border-radius: 50%; background: #f6c35a; }
</style><div class="top"><p>Red packet</p></div><div class="open"></div>)";

// The main web page of the web layout: a title strip over a column and a content area
// drawn the same at every load, for pictures of the layout. Every call the workbench
// makes into it ("onDremMessage", "onMasterMessage", "onTcpReply") lands in its list,
// read back with answers(kind) as on the dialog pages, each as {type, value}; an alert
// is noted too. master(type, body[, page]) sends a "sendToMaster" request speaking for
// the main page (or the view named), local(msgType, body) a "local." request.
const char mainWebScript[] = R"(<style>
html, body { margin: 0; height: 100%; background: #f3f5f8; overflow: hidden; }
.strip { height: 48px; background: #2d6cdf; }
.column { position: absolute; left: 0; top: 48px; bottom: 0; width: 180px; background: #ffffff;
          border-right: 1px solid #dde3ec; }
.row { height: 28px; margin: 14px 16px; background: #e6ecf5; border-radius: 4px; }
.row.on { background: #cfdcf6; }
.content { position: absolute; left: 197px; top: 64px; right: 16px; bottom: 16px; background: #ffffff;
           border-radius: 6px; }
.card { height: 96px; margin: 16px; background: #eef2f8; border-radius: 6px; }
#answers { display: none; }
</style><div class="strip"></div><div class="column"><div class="row on"></div><div class="row"></div>
<div class="row"></div><div class="row"></div></div><div class="content"><div class="card"></div>
<div class="card"></div></div><ol id="answers"></ol><script>
function record(kind, value) {
    var item = document.createElement('li');
    item.setAttribute('data-kind', kind);
    item.textContent = JSON.stringify({type: typeof value, value: value});
    document.getElementById('answers').appendChild(item);
}
['onDremMessage', 'onMasterMessage', 'onTcpReply', 'alert'].forEach(function (name) {
    window[name] = function (message) { record(name, message); };
});
function answers(kind) {
    var items = document.querySelectorAll('#answers li');
    var found = [];
    for (var i = 0; i < items.length; ++i) {
        if (!kind || items[i].getAttribute('data-kind') === kind)
            found.push(items[i].textContent);
    }
    return JSON.stringify(found);
}
var sent = 0;
function master(type, body, page) {
    ZorvanOnlineClientApp.sendToMaster(JSON.stringify({type: type, id: 'M-' + (++sent),
        page: page || 'main_web_frame_webview', body: body}));
}
function local(msgType, body) {
    ZorvanOnlineClientApp.tcpRequest(JSON.stringify({reqId: ++sent, msgType: msgType, body: body}));
}
</script>)";

// The customer assistant the agent's configuration names: a head strip over three rows,
// drawn the same at every load and at every zoom, with no title of its own (its tab keeps
// the name the workbench opened it under).
const char assistantPage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; background: #ffffff; overflow: hidden; }
.head { position: absolute; left: 0; right: 0; top: 0; height: 9%; background: #eaf1fd; }
.row { position: absolute; left: 6%; right: 6%; height: 6%; background: #f0f2f5; }
</style></head><body><div class="head"></div><div class="row" style="top: 15%"></div>
<div class="row" style="top: 25%"></div><div class="row" style="top: 35%; right: 40%"></div></body></html>)";

HttpAnswer dialogPage(const HttpExchange& request)
{
    return html("dialog " + request.host, dialogPageScript);
}

std::string framesOf(const HttpExchange& request)
{
    std::string frames;
    for (const char* name : {"src", "src2"}) {
        const auto src = request.form.find(name);
        if (src != request.form.end())
            frames += "<iframe src=\"" + htmlEscaped(src->second) + "\"></iframe>";
    }
    return frames;
}

} // namespace

// The web pages of the browser tests, on any host the browser asks its proxy for:
// /web/calls.html and /web/callback.html call the page functions, /web/frame.html?src=
// (and &src2=) frames other pages after one call of its own, /web/plain.html has a picture that is missing, /web/busy.html
// stops answering once loaded, /web/plugins.html is the plug-in list page of the agent's day, /web/mail.html is one
// big mail link; /web/headers
// echoes the request's headers, /web/cookies sets the login cookies, /web/download is
// an attachment, /web/dropped closes the connection unanswered, /web/popup.html opens
// /web/plain.html in a new window as it loads, and /json lists two debugging targets.
// /web/host.html?src=(&src2=)(&ids=1) notes the pushes it gets (with ids=1, with the id
// they carry) and what its frames post up; /web/plugin.html?id=&method=&param=&answer= is a
// plug-in page that calls once; /web/master.html?type=&page= sends one "sendToMaster";
// /web/listen.html is a frame that listens for the bridge's token; /web/bar.html?at=N is a bar
// of three links to the bar's pages, the N-th holding the keyboard as the page loads.
// /ui/webdialog.html and /ui/pluginpage.html on any host, /ui/mainweb.html (the main web
// page of the web layout), /ui/redpacket.html (a card filling its window), and
// the hosts of the workbench's dialogs in the window tests: feedback.example.test/ (the
// feedback page), phone.example.test/ (the call page, which reports its load),
// tipoff.example.test/ and vob.example.test/pages/vob.html; assistant.standin/v2 is the
// customer assistant the agent's configuration names.
void installWebPageHandlers(DevServer& server)
{
    server.routeHost("GET", "assistant.standin", "/v2", [](const HttpExchange&) {
        return HttpAnswer::text(assistantPage, 200, "text/html; charset=utf-8");
    });
    server.route("GET", "/ui/webdialog.html", dialogPage);
    server.route("GET", "/ui/mainweb.html", [](const HttpExchange&) { return html("main web", mainWebScript); });
    server.route("GET", "/ui/pluginpage.html",
                 [](const HttpExchange& request) { return html("plugin " + request.host, pluginPageScript); });
    server.route("GET", "/ui/redpacket.html", [](const HttpExchange&) { return html("red packet", redPacketCard); });
    server.routeHost("GET", "feedback.example.test", "/", dialogPage);
    server.routeHost("GET", "tipoff.example.test", "/", dialogPage);
    server.routeHost("GET", "vob.example.test", "/pages/vob.html", dialogPage);
    server.routeHost("GET", "phone.example.test", "/", [](const HttpExchange& request) {
        return html("dialog " + request.host,
                    std::string("<script>var reportLoad = 'telephonePageOnload';</script>") + dialogPageScript);
    });
    // The to-do board of the plug-in host and the merchant-tools data page: the bridge
    // page, which also notes the board's "todoItemChanged" calls. Asked on this machine's
    // address (the tests' plug-in host), they move to the pages' home domain, where the
    // workbench's bridge serves them.
    for (const char* path : {"/promisetodo", "/shoptags/groupChatManage/index.html"}) {
        server.route("GET", path, [&server, path](const HttpExchange& request) {
            if (request.host == "127.0.0.1")
                return HttpAnswer::redirect(std::string("http://www.example.test") + path
                                            + (request.query.empty() ? "" : "?" + request.query));
            HttpAnswer page = server.answerAs("/ui/bridge.html", request);
            const std::string recorder =
                "<script>function todoItemChanged(message) { record('todoItemChanged', message); }</script>";
            const std::size_t end = page.body.rfind("</body>");
            page.body.insert(end == std::string::npos ? page.body.size() : end, recorder);
            return page;
        });
    }
    server.route("GET", "/web/calls.html", [](const HttpExchange&) { return html("calls", callsScript); });
    server.route("GET", "/web/callback.html", [](const HttpExchange&) { return html("callback", callbackScript); });
    server.route("GET", "/web/frame.html", [](const HttpExchange& request) {
        return html("frame", "<script>ZorvanOnlineClientApp.sendToMaster('top');</script>" + framesOf(request));
    });
    server.route("GET", "/web/host.html",
                 [](const HttpExchange& request) { return html("host", hostScript + framesOf(request)); });
    server.route("GET", "/web/plugin.html", [](const HttpExchange&) { return html("plugin", pluginScript); });
    server.route("GET", "/web/master.html", [](const HttpExchange&) { return html("master", masterScript); });
    server.route("GET", "/web/listen.html", [](const HttpExchange&) { return html("listen", listenScript); });
    server.route("GET", "/web/bar.html", [](const HttpExchange& request) {
        const auto at = request.form.find("at");
        const std::string current = at != request.form.end() && (at->second == "2" || at->second == "3") ? at->second : "1";
        std::string bar = "<nav>";
        for (const char* entry : {"1", "2", "3"})
            bar += std::string("<a id=\"e") + entry + "\" href=\"/web/bar.html?at=" + entry + "\">entry " + entry + "</a> ";
        return html("bar", bar + "</nav><script>document.getElementById('e" + current + "').focus();</script>");
    });
    server.route("GET", "/web/plain.html", [](const HttpExchange& request) {
        return html("plain " + request.host, "<p>plain page</p><img src=\"/web/missing.png\">");
    });
    server.route("GET", "/web/plugins.html", [](const HttpExchange&) {
        return html("plug-ins", "<h3>Plug-ins</h3><ul id=\"plugins\"><li>Order tools</li><li>Parcel tracking</li>"
                                "</ul>");
    });
    server.route("GET", "/web/busy.html", [](const HttpExchange&) {
        return html("busy", "<script>window.onload = function () { setTimeout(function () { for (;;) {} }, 100); };"
                            "</script>");
    });
    server.route("GET", "/web/mail.html", [](const HttpExchange&) {
        return html("mail", "<a href=\"mailto:agent@zorvan.test\" style=\"position:fixed;left:0;top:0;"
                            "width:100%;height:100%;display:block\">mail</a>");
    });
    server.route("GET", "/web/headers", [](const HttpExchange& request) {
        Json::Value headers(Json::objectValue);
        for (const auto& header : request.headers)
            headers[header.first] = header.second;
        return HttpAnswer::json(headers);
    });
    server.route("GET", "/web/cookies", [](const HttpExchange&) {
        HttpAnswer answer = html("cookies", "<p>cookies set</p>");
        // A nameless cookie first: the login cookies after it still count.
        answer.headers = {{"Set-Cookie", "=nameless; Domain=.zorvan.test; Path=/; HttpOnly"},
                          {"Set-Cookie", "LOGINFIRST=first-value; Domain=.zorvan.test; Path=/; HttpOnly"},
                          {"Set-Cookie", "LOGINSECOND=second-value; Domain=.zorvan.test; Path=/"},
                          {"Set-Cookie", "session=kept; Domain=.zorvan.test; Path=/; HttpOnly"},
                          {"Set-Cookie", "visible=not-kept; Domain=.zorvan.test; Path=/"},
                          {"Set-Cookie", "shop=not-kept; Path=/; HttpOnly"}};
        return answer;
    });
    server.route("GET", "/web/download", [](const HttpExchange&) {
        HttpAnswer answer = HttpAnswer::text("the report\n", 200, "application/octet-stream");
        answer.headers = {{"Content-Disposition", "attachment; filename=\"report.txt\""}};
        return answer;
    });
    // The engine's list of debugging targets, as its debugging port answers it.
    server.route("GET", "/json", [](const HttpExchange&) {
        Json::Value targets(Json::arrayValue);
        for (const char* id : {"first-target", "second-target"}) {
            Json::Value target;
            target["id"] = id;
            target["url"] = std::string("http://www.zorvan.test/") + id;
            targets.append(target);
        }
        return HttpAnswer::json(targets);
    });
    server.route("GET", "/web/popup.html", [](const HttpExchange&) {
        return html("popup opener", "<script>window.open('/web/plain.html', '_blank');</script>");
    });
    server.route("GET", "/web/dropped", [](const HttpExchange&) {
        HttpAnswer answer;
        answer.drop = true;
        return answer;
    });
}

} // namespace devserver
