#include "devserver/DevServer.h"
#include "devserver/DevServerPrivate.h"
#include "devserver/handlers/EmojiFiles.h"
#include "devserver/handlers/WaiterStandIn.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace devserver {
namespace {

// The pages the servers show beside the workbench's own, as the stand-in's day has them:
// the customer assistant of the plug-in column (each waiting customer's card with tags,
// marks and orders), the data centre, the to-do board, the plug-in list and the
// feedback form. Plain pages in one style, on this machine's address, in Chinese as the
// servers of the merchant's marketplace send them.
const char kStyle[] = R"(<style>
body { margin: 0; background: #f5f6f7; color: #1d2129; font: 13px/1.5 "Noto Sans CJK SC", "Noto Sans", sans-serif; }
header { background: #2f54eb; color: #fff; padding: 10px 16px; font-size: 14px; font-weight: 600; }
main { padding: 12px 16px; }
nav { display: flex; gap: 6px; margin-bottom: 10px; }
nav a { flex: 1; text-align: center; padding: 4px 0; border-radius: 4px; background: #fff; color: #4e5969;
        text-decoration: none; border: 1px solid #e5e6eb; }
nav a.current { background: #f0f5ff; color: #2f54eb; border-color: #adc6ff; }
.card { background: #fff; border-radius: 6px; padding: 12px 14px; margin-bottom: 10px;
        box-shadow: 0 1px 2px rgba(0, 0, 0, .06); }
h2 { font-size: 14px; margin: 0 0 6px; }
.muted { color: #86909c; font-size: 12px; }
.pill { display: inline-block; border-radius: 10px; padding: 0 8px; margin: 2px 4px 2px 0; font-size: 12px; }
.tag { border: 1px solid #adc6ff; color: #2f54eb; }
.mark { border: 1px solid #ffd591; color: #d46b08; }
table { width: 100%; border-collapse: collapse; }
th, td { padding: 6px 4px; border-bottom: 1px solid #e5e6eb; text-align: left; vertical-align: top; }
th { color: #86909c; font-weight: normal; font-size: 12px; }
.state { border-radius: 3px; padding: 1px 6px; font-size: 12px; white-space: nowrap; }
.unpaid { background: #fff7e8; color: #d25f00; }
.paid { background: #e8f3ff; color: #165dff; }
.shipped { background: #f0f5ff; color: #2f54eb; }
.delivered { background: #e8ffea; color: #00b42a; }
.refund, .cancelled { background: #ffece8; color: #cb2634; }
.figure { font-size: 22px; font-weight: 600; color: #2f54eb; }
.figures { display: grid; grid-template-columns: repeat(4, 1fr); gap: 10px; }
label { display: block; margin: 8px 0 4px; }
textarea, select { width: 100%; box-sizing: border-box; border: 1px solid #c9cdd4; border-radius: 4px;
                   padding: 6px; font: inherit; }
button { background: #2f54eb; color: #fff; border: 0; border-radius: 4px; padding: 6px 18px; margin-top: 10px;
         font: inherit; }
button.pill { background: #fff; margin-top: 2px; padding: 0 8px; cursor: pointer; }
button.link { background: none; color: #2f54eb; padding: 0 4px; margin: 0; cursor: pointer; }
.note { margin: 2px 0; }
td.actions { white-space: nowrap; }
td.actions button + button { margin-left: 8px; }
:focus-visible { outline: 2px solid #2f54eb; outline-offset: 1px; }
</style>)";

HttpAnswer page(const std::string& title, const std::string& body)
{
    return HttpAnswer::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title>" +
                                kStyle + "</head><body><header>" + title + "</header><main>" + body +
                                "</main></body></html>",
                            200, "text/html; charset=utf-8");
}

// A product of an order: its name, how many of it, and the colour of its picture.
struct Product
{
    const char* name;
    int count;
    unsigned colour;
};

struct Order
{
    const char* id;
    Product products[2];
    const char* total;
    const char* state;
    const char* stateText;
};

struct Customer
{
    const char* pin;
    const char* name;
    const char* level;
    const char* since;
    // A tag or a mark with what the shop noted on it, which its button shows.
    struct Label
    {
        const char* name;
        const char* note;
    };
    Label tags[2];
    Label marks[2];
    Order orders[3];
};

// The day's waiting customers, as their cards name them (tools/agent, customersWrote).
const Customer kCustomers[] = {
    {"cust1", "林伟", "金牌会员", "2021年起的老客户", {{"物流延误", "12月24日的订单发货后两天没有物流更新"}, {"回头客", "近一年下单5次"}},
     {{"VIP", "年消费满3000元"}, {}},
     {{"20261224-1041", {{"跑步鞋", 1, 0xE8590Cu}, {"袜子", 1, 0x2B8A3Eu}}, "\u00a5358.00", "shipped", "已发货"},
      {"20261227-2210", {{"鞋带", 1, 0xFA8C16u}}, "\u00a545.00", "unpaid", "待付款"},
      {"20261130-0612", {{"运动水壶", 1, 0x13C2C2u}}, "\u00a589.00", "delivered", "已签收"}}},
    {"cust2", "赵敏", "银牌会员", "2024年起的客户", {{"购前咨询", "问过无线耳机Pro的续航，还没有下单"}, {}}, {{}, {}},
     {{"20261226-1503", {{"无线耳机Pro 黑色", 1, 0x262626u}}, "\u00a5199.00", "paid", "已付款，待发货"},
      {"20261102-0930", {{"手机壳", 1, 0xEB2F96u}}, "\u00a529.00", "refund", "退款中"},
      {}}},
    {"cust3", "陈杰", "普通会员", "2025年起的客户", {{"换尺码", "冬季夹克M码偏小，想换L码"}, {}}, {{"注意尺码", "下单前请提醒他核对尺码表"}, {}},
     {{"20261220-0877", {{"冬季夹克 M码", 1, 0x8C5A2Bu}}, "\u00a5459.00", "delivered", "已签收"},
      {"20261215-4410", {{"围巾", 1, 0xCF1322u}}, "\u00a559.00", "cancelled", "已取消"},
      {}}},
};

// What an order holds, as its card says: the products' names, and the count of pieces when
// more than one ("跑步鞋、袜子（2件）").
std::string itemsOf(const Order& order)
{
    std::string names;
    int pieces = 0;
    for (const Product& product : order.products) {
        if (!product.name)
            continue;
        names += (names.empty() ? "" : "、") + std::string(product.name);
        pieces += product.count;
    }
    return pieces > 1 ? names + "（" + std::to_string(pieces) + "件）" : names;
}

// A product's id: its order's and its place in it.
std::string productId(const Order& order, std::size_t index)
{
    return "p-" + std::string(order.id) + "-" + std::to_string(index + 1);
}

// A tag or mark of the card: a button that shows what the shop noted on it beneath the
// card's labels (appended to `notes`), and hides it again.
std::string labelButton(const Customer& customer, const Customer::Label& label, const char* kind, std::size_t index,
                        std::string& notes)
{
    const std::string note = std::string(customer.pin) + "-" + kind + "-" + std::to_string(index);
    notes += "<div class=\"note muted\" id=\"" + note + "\" hidden>" + label.name + "：" + label.note + "</div>";
    return std::string("<button type=\"button\" class=\"pill ") + kind + "\" aria-expanded=\"false\" aria-controls=\"" +
           note + "\" onclick=\"toggleNote(this)\">" + label.name + "</button>";
}

std::string customerCard(const Customer& customer)
{
    std::string html = "<section class=\"customer\" id=\"" + std::string(customer.pin) + "\" data-pin=\"" +
                       customer.pin + "\"><div class=\"card\"><h2>" + customer.name + " <span class=\"muted\">" +
                       customer.pin + "</span></h2><div class=\"muted\">" + customer.level + "，" + customer.since +
                       "</div><div class=\"labels\">";
    std::string notes;
    for (std::size_t i = 0; i < 2; ++i)
        if (customer.tags[i].name)
            html += labelButton(customer, customer.tags[i], "tag", i, notes);
    for (std::size_t i = 0; i < 2; ++i)
        if (customer.marks[i].name)
            html += labelButton(customer, customer.marks[i], "mark", i, notes);
    html += "</div>" + notes + "</div><div class=\"card\"><h2>订单</h2><table><tr><th>订单</th><th>金额</th><th>状态</th><th></th></tr>";
    for (const Order& order : customer.orders) {
        if (!order.id)
            continue;
        // The order's button puts a line about it in the chat's input box, for the agent to
        // finish and send.
        const std::string line = std::string("您的订单 ") + order.id + "（" + itemsOf(order) + "）：" + order.stateText;
        html += std::string("<tr class=\"order\" data-id=\"") + order.id + "\"><td>" + order.id + "<div class=\"muted\">" +
                itemsOf(order) + "</div></td><td>" + order.total + "</td><td><span class=\"state " + order.state + "\">" +
                order.stateText + "</span></td><td><button type=\"button\" class=\"link\" aria-label=\"把订单 " + order.id +
                " 填入输入框\" data-line=\"" + line + "\" onclick=\"insertLine(this)\">填入</button></td></tr>";
    }
    return html + "</table></div></section>";
}

// The card of the customer whose chat is open, as the workbench names it (its body's
// data-told then), or the one the address names; none before. The agent picks no other
// customer here: the card beside a chat is always that chat's.
const char kAssistantScript[] = R"(<script>
function show(pin) {
    var known = false;
    document.querySelectorAll('.customer').forEach(function (c) {
        c.hidden = c.id !== pin;
        known = known || !c.hidden;
    });
    document.getElementById('none').hidden = known;
}
function told(pin) {
    document.body.dataset.told = pin;
    show(pin);
}
function toggleNote(button) {
    var open = button.getAttribute('aria-expanded') !== 'true';
    button.setAttribute('aria-expanded', open ? 'true' : 'false');
    document.getElementById(button.getAttribute('aria-controls')).hidden = !open;
}
function insertLine(button) {
    if (window.ZorvanOnlineClientPluginApp)
        ZorvanOnlineClientPluginApp.RequestDataByTypeEx('', 'RequestInsertMsgToChat', JSON.stringify({msg: button.dataset.line}));
}
function getUserBaseInfo(customerPin) { told(customerPin); }
function getUserBaseInfoEx(info) { told(info.customerPin); }
show(new URLSearchParams(location.search).get('customer') || '');
// Loaded again beside a chat already open (a reload, a column shown later), the page asks
// for its customer, as the assistant does, rather than wait for the next switch.
if (window.ZorvanOnlineClientPluginApp)
    ZorvanOnlineClientPluginApp.RequestDataByTypeEx('', 'getUserBaseInfo', '');
</script>)";

HttpAnswer assistantPage()
{
    std::string cards = "<div class=\"card muted\" id=\"none\">打开一位客户的会话，这里显示他的资料和订单。</div>";
    for (const Customer& customer : kCustomers)
        cards += customerCard(customer);
    return page("客户助手", cards + kAssistantScript);
}

// A figure of the day as the reception's head writes it: a count whole, a rate in per
// cent, an amount with two decimals.
std::string figureText(const Json::Value& value, char kind)
{
    char text[32];
    if (kind == 'r')
        std::snprintf(text, sizeof text, "%g%%", value.asDouble() * 100);
    else if (kind == 'a')
        std::snprintf(text, sizeof text, "%.2f", value.asDouble());
    else
        std::snprintf(text, sizeof text, "%d", value.asInt());
    return text;
}

// The data centre: the figures the reception's head shows, from the same answer, and the
// day's consultations and orders by the hour, until the current hour (China time, on the
// stand-in's clock), adding up to the day's figures.
HttpAnswer dataPage()
{
    const Json::Value figures = waiterstandin::receptionFigures();
    const struct
    {
        const char* key;
        const char* name;
        const char* unitBefore;
        const char* unitAfter;
        char kind;
    } shown[] = {
        {"consultNum", "今日接待", "", "", 'c'},
        {"avgResponseTime", "平均响应时长", "", "秒", 'a'},
        {"response30Rate", "30秒应答率", "", "", 'r'},
        {"orderOutAmount", "今日下单金额", "\u00a5", "", 'a'},
    };
    std::string cards;
    for (const auto& figure : shown) {
        const std::string value = figureText(figures[figure.key], figure.kind);
        cards += std::string("<div class=\"card\"><div class=\"muted\">") + figure.name + "</div><div class=\"figure\" data-key=\"" +
                 figure.key + "\" data-value=\"" + value + "\">" + figure.unitBefore + value + figure.unitAfter +
                 "</div></div>";
    }
    const int consults = figures["consultNum"].asInt();
    const int orders = figures["orderNum"].asInt();
    const int hour = int((nowMs() / 3600000 + 8) % 24);
    const int first = std::max(0, hour - 2);
    const int hours = hour - first + 1;
    std::string rows;
    for (int at = first; at <= hour; ++at) {
        // As even as the counts allow, the earlier hours taking what is left over.
        const int i = at - first;
        char time[16];
        std::snprintf(time, sizeof time, "%02d:00", at);
        rows += std::string("<tr class=\"hour\"><td>") + time + "</td><td>" +
                std::to_string(consults / hours + (i < consults % hours)) + "</td><td>" +
                std::to_string(orders / hours + (i < orders % hours)) + "</td></tr>";
    }
    return page("接待数据", "<div class=\"figures\">" + cards +
                            "</div><div class=\"card\"><h2>咨询后下单</h2><table id=\"hours\">"
                            "<tr><th>时段</th><th>咨询量</th><th>下单量</th></tr>" + rows +
                            "<tr class=\"total\"><td>合计</td><td>" + std::to_string(consults) + "</td><td>" +
                            std::to_string(orders) + "</td></tr></table></div>");
}

// A time of the stand-in's clock as China's wall clock shows it: "12-31 09:30".
std::string chinaTime(unsigned long long ms)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::OffsetFromUTC, 8 * 3600);
    return at.toString(QStringLiteral("MM-dd HH:mm")).toStdString();
}

// What the stand-in's own service holds at path, as the workbench would read it.
Json::Value heldAt(const DevServer& server, const char* path)
{
    HttpExchange get;
    get.method = "GET";
    Json::Value held;
    parse(server.answerAs(path, get).body, held);
    return held;
}

// The to-do board: the shop's tasks as the to-do server holds them, those to do first, each
// with its customer, deadline and remark, and its buttons that mark it done or cancel it
// (the to-do server keeps it so); then those done. A task marked moves at once, and a
// status line says what became of it, the keyboard on that line.
const char kTodoScript[] = R"(<script>
function settle(button, status) {
    var row = button.closest('tr.todo');
    var body = new URLSearchParams({venderId: row.dataset.vender, id: row.dataset.id, status: status});
    fetch('/waiter/todos/status', {method: 'POST', body: body}).then(function (answer) {
        if (!answer.ok)
            throw new Error(answer.status);
        var said = document.getElementById('said');
        var what = row.querySelector('.what').textContent + ' ' + row.dataset.customer;
        row.querySelector('.actions').textContent = '';
        if (status === 'done') {
            document.getElementById('done').appendChild(row);
            said.textContent = '已完成：' + what;
        } else {
            row.remove();
            said.textContent = '已取消：' + what;
        }
        ['pending', 'done'].forEach(function (id) {
            var rows = document.getElementById(id);
            rows.closest('table').hidden = !rows.children.length;
            document.getElementById(id + '-none').hidden = rows.children.length > 0;
        });
        said.focus();
    }).catch(function () {
        document.getElementById('said').textContent = '没有保存，请再试一次。';
    });
}
</script>)";

HttpAnswer todoPage(const DevServer& server)
{
    const Json::Value held = heldAt(server, "/waiter/todos");
    std::string pending;
    std::string done;
    for (const Json::Value& task : held["tasks"]) {
        const std::string status = textOf(task, "todoItemStatus");
        if (status == "CANCELLED")
            continue;
        const unsigned long long deadline = task["deadlineTime"].isUInt64() ? task["deadlineTime"].asUInt64() : 0;
        const std::string what = htmlEscaped(textOf(task, "todoTypeName"));
        const std::string customer = htmlEscaped(textOf(task, "customerPin"));
        const std::string actions =
            status == "PROCESSED"
                ? std::string()
                : "<button type=\"button\" class=\"link\" aria-label=\"完成 " + what + " " + customer +
                      "\" onclick=\"settle(this, 'done')\">完成</button><button type=\"button\" class=\"link\" aria-label=\"取消 " +
                      what + " " + customer + "\" onclick=\"settle(this, 'cancel')\">取消</button>";
        const std::string row = "<tr class=\"todo\" data-id=\"" + htmlEscaped(textOrNumberOf(task, "id")) +
                                "\" data-vender=\"" + htmlEscaped(textOf(task, "venderId")) + "\" data-customer=\"" +
                                customer + "\"><td><span class=\"what\">" + what + "</span><div class=\"muted\">" +
                                htmlEscaped(textOf(task, "remark")) + "</div></td><td>" + customer + "</td><td>" +
                                (deadline ? chinaTime(deadline) : std::string("—")) + "</td><td class=\"actions\">" +
                                actions + "</td></tr>";
        (status == "PROCESSED" ? done : pending) += row;
    }
    const auto table = [](const char* id, const std::string& rows, const char* none) {
        return std::string("<div class=\"muted\" id=\"") + id + "-none\"" + (rows.empty() ? "" : " hidden") + ">" + none +
               "</div><table" + (rows.empty() ? " hidden" : "") +
               "><thead><tr><th>任务</th><th>客户</th><th>截止</th><th></th></tr></thead><tbody id=\"" + id + "\">" + rows +
               "</tbody></table>";
    };
    return page("待办看板", "<div class=\"card\"><h2>待处理</h2>" + table("pending", pending, "没有要处理的待办。") +
                                "</div><div class=\"card\"><h2>已完成</h2>" +
                                table("done", done, "今天还没有完成的待办。") +
                                "</div><div class=\"muted\" id=\"said\" role=\"status\" tabindex=\"-1\"></div>" +
                                kTodoScript);
}

// The applications' tools, as the plug-in list names them.
struct Tool
{
    const char* path;
    const char* name;
    const char* what;
};
const Tool kTools[] = {
    {"/day/app/orders", "订单工具", "查询、修改和催促客户的订单"},
    {"/day/app/tracking", "物流跟踪", "从承运商查询包裹所在位置"},
    {"/day/app/sizes", "尺码助手", "可发送的店铺尺码表"},
};

HttpAnswer applicationsPage()
{
    std::string rows;
    for (const Tool& tool : kTools)
        rows += std::string("<tr><td><a href=\"") + tool.path + "\">" + tool.name + "</a></td><td class=\"muted\">" +
                tool.what + "</td></tr>";
    return page("应用", "<div class=\"card\"><h2>插件</h2><table id=\"plugins\">" + rows + "</table></div>");
}

// A tool's page: the bar of the tools above it, its own marked and holding the keyboard,
// from which the agent goes to another tool.
HttpAnswer toolPage(const char* path, const std::string& body)
{
    std::string nav = "<nav>";
    const char* title = "";
    for (const Tool& tool : kTools) {
        const bool current = std::strcmp(tool.path, path) == 0;
        if (current)
            title = tool.name;
        nav += std::string("<a href=\"") + tool.path + "\"" + (current ? " class=\"current\"" : "") + ">" + tool.name +
               "</a>";
    }
    // The keyboard starts on the tool's own entry, so that Tab and Shift+Tab go on to the
    // others whenever the page came.
    return page(title, nav + "</nav>" + body + "<script>document.querySelector('nav a.current').focus();</script>");
}

// The order tool: every order of the day's customers, those the agent urged marked.
HttpAnswer ordersTool(const DevServer& server)
{
    const Json::Value urges = heldAt(server, "/waiter/urges");
    std::string rows;
    for (const Customer& customer : kCustomers)
        for (const Order& order : customer.orders)
            if (order.id)
                rows += std::string("<tr class=\"order\"><td>") + order.id + "<div class=\"muted\">" + itemsOf(order) +
                        "</div></td><td>" + customer.name + " <span class=\"muted\">" + customer.pin + "</span></td><td>" +
                        order.total + "</td><td><span class=\"state " + order.state + "\">" + order.stateText +
                        "</span>" + (urges["urged"].isMember(order.id) ? "<span class=\"pill mark urged\">已催发货</span>" : "") +
                        "</td></tr>";
    return toolPage("/day/app/orders", "<div class=\"card\"><h2>今日接待客户的订单</h2><table><tr><th>订单</th>"
                                       "<th>客户</th><th>金额</th><th>状态</th></tr>" + rows + "</table></div>");
}

// The parcel tracker: where the shipped orders' parcels are, as the carrier reports them.
HttpAnswer trackingTool()
{
    struct Step
    {
        const char* order;
        const char* at;
        const char* where;
    };
    const Step steps[] = {
        {"20261224-1041", "12-24 18:20", "顺丰速运已揽收，上海仓发出"},
        {"20261224-1041", "12-25 09:10", "到达杭州转运中心"},
        {"20261224-1041", "12-26 07:45", "因降雪延误，预计晚一天送达"},
        {"20261220-0877", "12-22 14:02", "已签收，签收人：本人"},
        {"20261130-0612", "12-02 10:31", "已签收，放在快递柜"},
    };
    std::string rows;
    for (const Step& step : steps)
        rows += std::string("<tr class=\"track\"><td>") + step.order + "</td><td>" + step.at + "</td><td>" + step.where +
                "</td></tr>";
    return toolPage("/day/app/tracking", "<div class=\"card\"><h2>包裹动态</h2><table><tr><th>订单</th><th>时间</th>"
                                         "<th>动态</th></tr>" + rows + "</table></div>");
}

// The size helper: the shop's size chart, in centimetres.
HttpAnswer sizesTool()
{
    return toolPage("/day/app/sizes",
                    "<div class=\"card\"><h2>冬季夹克尺码表（厘米）</h2><table id=\"sizes\">"
                    "<tr><th>尺码</th><th>身高</th><th>胸围</th><th>衣长</th><th>袖长</th></tr>"
                    "<tr><td>S</td><td>155-165</td><td>100</td><td>66</td><td>60</td></tr>"
                    "<tr><td>M</td><td>165-172</td><td>106</td><td>69</td><td>62</td></tr>"
                    "<tr><td>L</td><td>172-178</td><td>112</td><td>72</td><td>64</td></tr>"
                    "<tr><td>XL</td><td>178-185</td><td>118</td><td>75</td><td>66</td></tr></table>"
                    "<div class=\"muted\">偏小一码，建议选大一码；换码可免费寄回。</div></div>");
}

// The web layout's main page, as the assistant 6.0 that the shop switched on shows it: the
// day at a glance, and the way back to the classic layout, which the page asks of the
// workbench as its switch does.
HttpAnswer mainWebPage(const DevServer& server)
{
    const Json::Value sessions = heldAt(server, "/session/waiting");
    std::string names;
    for (const Json::Value& waiting : sessions["waiting"])
        names += (names.empty() ? "" : "、") + htmlEscaped(textOf(waiting, "pin"));
    const std::string line = names.empty() ? std::string("没有客户在等待回复。")
                                           : std::to_string(sessions["waiting"].size()) + " 位客户在等待回复：" +
                                                 names + "。";
    return page("客户助手 6.0",
                "<div class=\"card\"><h2>今天的接待</h2><div id=\"waiting\">" + line + "</div>"
                "<div class=\"muted\">新版工作台把接待、数据和待办放在这一页。</div>"
                "<button type=\"button\" id=\"classic\">返回经典版</button></div>"
                "<script>document.getElementById('classic').addEventListener('click', function () {"
                "ZorvanOnlineClientApp.sendToMaster(JSON.stringify({type: 'switch_main_ui', id: 'classic',"
                " page: 'main_web_frame_webview', body: {newUI: false}}));"
                "});</script>");
}

// The report records the form's "report records" opens: the workbench asks the reports'
// list for the page and each report's detail by its trace, and the page lists them (as
// text, whatever the answers hold).
HttpAnswer reportRecordsPage()
{
    return page("举报记录",
                "<div class=\"card\"><h2>我的举报记录</h2><div id=\"summary\" class=\"muted\">正在查询…</div>"
                "<table><thead><tr><th>编号</th><th>类型</th><th>状态</th><th>举报时间</th></tr></thead>"
                "<tbody id=\"records\"></tbody></table></div>"
                R"(<script>
var kinds = {RM: '消息举报', LH: '拉黑举报'};
function parsed(message) { return typeof message === 'string' ? JSON.parse(message) : message; }
function ask(method, param) {
    if (!window.ZorvanOnlineClientPluginApp) { setTimeout(function () { ask(method, param); }, 100); return; }
    ZorvanOnlineClientPluginApp.RequestDataByTypeEx('', method, JSON.stringify(param));
}
function cell(row, text) { var td = document.createElement('td'); td.textContent = text; row.appendChild(td); }
window.ReceiveTipOffPageData = function (message) {
    var page = parsed(message) || {};
    var list = Array.isArray(page.list) ? page.list : [];
    document.getElementById('summary').textContent = '共 ' + list.length + ' 条举报';
    list.forEach(function (trace) { ask('RequestQueryTipOffDetail', {traceId: String(trace)}); });
};
window.ReceiveTipOffDetailResult = function (message) {
    (parsed(message) || []).forEach(function (report) {
        (report.riskReportDetailInfoList || []).forEach(function (detail) {
            var row = document.createElement('tr');
            row.setAttribute('data-trace', String(report.traceId));
            cell(row, String(report.traceId));
            cell(row, kinds[detail.businessCode] || String(detail.businessCode || ''));
            cell(row, detail.handleStatus === 1 ? '已处理' : '处理中');
            cell(row, detail.reportTime ? new Date(Number(detail.reportTime)).toLocaleString('zh-CN') : '');
            document.getElementById('records').appendChild(row);
        });
    });
};
ask('RequestQueryTipOffPage', {requestId: 'records', businessType: 0});
</script>)");
}

// The feedback kinds the form offers.
const char* const kFeedbackKinds[] = {"接待界面", "快捷短语", "其他"};

HttpAnswer feedbackPage()
{
    std::string options;
    for (const char* kind : kFeedbackKinds)
        options += std::string("<option>") + kind + "</option>";
    return page("意见反馈",
                "<form class=\"card\" method=\"post\" action=\"/day/feedback\"><h2>告诉我们哪里需要改进</h2>"
                "<label for=\"kind\">反馈类型</label><select id=\"kind\" name=\"kind\">" + options + "</select>"
                "<label for=\"text\">问题描述</label><textarea id=\"text\" name=\"text\" rows=\"6\"></textarea>"
                "<button type=\"submit\">提交</button></form>");
}

// The answer to a submitted form: thanks, with the kind named (one of the form's own, never
// what the request says) and when to expect a reply; nothing without a description.
HttpAnswer feedbackAnswer(const HttpExchange& request)
{
    const auto text = request.form.find("text");
    if (text == request.form.end() || text->second.find_first_not_of(" \r\n\t") == std::string::npos)
        return page("意见反馈", "<div class=\"card\" id=\"answer\"><h2>请填写问题描述</h2>"
                               "<div class=\"muted\">描述为空的反馈无法提交。</div>"
                               "<a href=\"javascript:history.back()\">返回</a></div>");
    const auto kind = request.form.find("kind");
    std::string named = kFeedbackKinds[2];
    for (const char* known : kFeedbackKinds)
        if (kind != request.form.end() && kind->second == known)
            named = known;
    return page("意见反馈", "<div class=\"card\" id=\"answer\"><h2>感谢你的反馈！</h2>"
                           "<div>我们已收到你关于「" + named + "」的反馈，产品团队会在3个工作日内回复。</div>"
                           "<div class=\"muted\">反馈编号：FB-20261230-001</div></div>");
}

// The photo a customer sends of the parcel that came: a closed cardboard box with its
// tape and address label on a light table, 480 by 320.
std::string parcelPhoto()
{
    return drawnPng(480, 320, [](unsigned x, unsigned y) -> unsigned {
        const bool box = x >= 120 && x < 360 && y >= 80 && y < 260;
        if (!box)
            return y >= 260 && y < 272 && x >= 128 && x < 368 ? 0xD9D2C5u : 0xF3EDE2u; // its shadow, the table
        if (x >= 225 && x < 255)
            return 0xE8D3A8u; // the tape
        if (x >= 140 && x < 210 && y >= 190 && y < 235)
            return y % 10 < 2 && x >= 148 && x < 200 ? 0x86909Cu : 0xFFFFFFu; // the label and its lines
        return 0xC8955Au;
    });
}

// A colour part of the way to white.
unsigned lighter(unsigned rgb, unsigned percent)
{
    unsigned out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned c = (rgb >> shift) & 0xFFu;
        out |= (c + (255 - c) * percent / 100) << shift;
    }
    return out;
}

// A product's picture in the order lists: the product as a round shape of its colour, lit
// from the top left, on a light grey ground, 160 by 160.
std::string productPicture(unsigned colour)
{
    return drawnPng(160, 160, [colour](unsigned x, unsigned y) -> unsigned {
        const int dx = int(x) - 80;
        const int dy = int(y) - 80;
        if (dx * dx + dy * dy > 56 * 56)
            return 0xF2F3F5u;
        const int hx = int(x) - 62;
        const int hy = int(y) - 60;
        return hx * hx + hy * hy < 16 * 16 ? lighter(colour, 45) : colour;
    });
}

// The quick reply's picture of where an order's number is: an order's page with the number's
// line marked in orange, 360 by 220.
std::string orderNumberPicture()
{
    return drawnPng(360, 220, [](unsigned x, unsigned y) -> unsigned {
        if (x < 20 || x >= 340 || y < 20 || y >= 200)
            return 0xF5F6F7u;
        if (x >= 36 && x < 284 && y >= 96 && y < 154) {
            if (y >= 116 && y < 134 && x >= 48 && x < 264)
                return (x - 48) % 18 < 13 ? 0xFFFFFFu : 0xFA541Cu; // the number's digits
            return 0xFA541Cu; // its mark
        }
        if ((y >= 44 && y < 54 && x >= 40 && x < 240) || (y >= 70 && y < 80 && x >= 40 && x < 300) ||
            (y >= 170 && y < 180 && x >= 40 && x < 200))
            return 0xC9CDD4u; // the page's other lines
        return 0xFFFFFFu;
    });
}

// The title bar's festive icon: a red lantern with its gold bands, 64 by 64.
std::string atmospherePicture()
{
    return drawnPng(64, 64, [](unsigned x, unsigned y) -> unsigned {
        const int dx = int(x) - 32;
        const int dy = int(y) - 34;
        if (y >= 8 && y < 14 && x >= 26 && x < 38)
            return 0xFAAD14u;
        if (dx * dx * 100 / (26 * 26) + dy * dy * 100 / (22 * 22) <= 100)
            return (dy > -3 && dy < 3) ? 0xFAAD14u : 0xF5222Du;
        return 0xFFFFFFu;
    });
}

// The new inbox's picture: the list with the most urgent consultation on top, 320 by 180.
std::string newInboxPicture()
{
    return drawnPng(320, 180, [](unsigned x, unsigned y) -> unsigned {
        if (x < 16 || x >= 304 || y < 16 || y >= 164)
            return 0xF0F5FFu;
        const unsigned row = (y - 16) / 50;
        const unsigned inRow = (y - 16) % 50;
        if (inRow < 6)
            return 0xF0F5FFu;
        if (x >= 28 && x < 60 && inRow >= 14 && inRow < 42)
            return row == 0 ? 0xF33B50u : 0xADC6FFu; // the pill of the longest wait first
        if (x >= 72 && x < 260 && inRow >= 20 && inRow < 30)
            return 0xC9CDD4u;
        return 0xFFFFFFu;
    });
}

HttpAnswer newInboxPage()
{
    // The order the list opens in, in the words of its sort menu, and the way to the longest wait.
    return page("全新收件箱", "<div class=\"card\"><h2>新客户从上方进入</h2><div>会话列表默认按接入时间排序，最新接入的客户"
                             "排在最上面。想先回复等待最久的客户，在排序菜单选“按等待时长排序”，红色计时提醒你先回复谁。"
                             "</div><img src=\"/day/new-inbox.png\" alt=\"全新收件箱\"></div>");
}

} // namespace

// The day's pages, below /day/ (the feedback form at "/" with the service's code, where
// the workbench asks for it), and the customers' photo.
namespace waiterstandin {

Json::Value dayOrders(const std::string& pin, const std::string& base)
{
    for (const Customer& customer : kCustomers) {
        if (pin != customer.pin)
            continue;
        std::vector<const Order*> sorted;
        for (const Order& order : customer.orders)
            if (order.id)
                sorted.push_back(&order);
        std::sort(sorted.begin(), sorted.end(),
                  [](const Order* a, const Order* b) { return std::strcmp(a->id, b->id) > 0; });
        Json::Value orders(Json::arrayValue);
        for (const Order* order : sorted) {
            // "20261224-1041": ordered on 2026-12-24 at 10:41; a number that is no time of day
            // gives one within the day ("0877" 08:17, "4410" 20:10).
            const std::string id = order->id;
            Json::Value item(Json::objectValue);
            item["orderId"] = id;
            const int hour = std::atoi(id.substr(9, 2).c_str()) % 24;
            const int minute = std::atoi(id.substr(11, 2).c_str()) % 60;
            char clock[8];
            std::snprintf(clock, sizeof clock, "%02d:%02d", hour, minute);
            item["time"] = id.substr(0, 4) + "-" + id.substr(4, 2) + "-" + id.substr(6, 2) + " " + clock + ":00";
            // The total after its currency sign.
            item["shouldPay"] = std::atof(order->total + std::strlen("\u00a5"));
            item["status"] = order->stateText;
            item["wareList"] = Json::Value(Json::arrayValue);
            for (std::size_t i = 0; i < 2 && order->products[i].name; ++i) {
                Json::Value ware(Json::objectValue);
                ware["productId"] = productId(*order, i);
                ware["productNum"] = order->products[i].count;
                ware["imgPath"] = base + "/day/product/" + productId(*order, i) + ".png";
                item["wareList"].append(ware);
            }
            orders.append(item);
        }
        return orders;
    }
    return Json::Value();
}

} // namespace waiterstandin

void installDayPageHandlers(DevServer& server)
{
    const std::string photo = parcelPhoto();
    server.route("GET", "/day/parcel.png",
                 [photo](const HttpExchange&) { return HttpAnswer::text(photo, 200, "image/png"); });
    server.route("GET", "/day/assistant", [](const HttpExchange&) { return assistantPage(); });
    server.route("GET", "/day/data", [](const HttpExchange&) { return dataPage(); });
    DevServer* s = &server;
    server.route("GET", "/day/todo", [s](const HttpExchange&) { return todoPage(*s); });
    server.route("GET", "/day/applications", [](const HttpExchange&) { return applicationsPage(); });
    server.route("GET", "/day/app/orders", [s](const HttpExchange&) { return ordersTool(*s); });
    server.route("GET", "/day/app/tracking", [](const HttpExchange&) { return trackingTool(); });
    server.route("GET", "/day/app/sizes", [](const HttpExchange&) { return sizesTool(); });
    server.route("GET", "/day/mainweb", [s](const HttpExchange&) { return mainWebPage(*s); });
    // The pictures of the orders' products, of the quick reply, of the title bar and of the
    // new inbox's note (drawn once for every stand-in of the process), and the note's page.
    static const std::vector<std::pair<std::string, std::string>> pictures = [] {
        std::vector<std::pair<std::string, std::string>> drawn;
        for (const Customer& customer : kCustomers)
            for (const Order& order : customer.orders)
                for (std::size_t i = 0; order.id && i < 2 && order.products[i].name; ++i)
                    drawn.emplace_back("/day/product/" + productId(order, i) + ".png",
                                       productPicture(order.products[i].colour));
        drawn.emplace_back("/day/order-number.png", orderNumberPicture());
        drawn.emplace_back("/day/atmosphere.png", atmospherePicture());
        drawn.emplace_back("/day/new-inbox.png", newInboxPicture());
        return drawn;
    }();
    for (const auto& [path, png] : pictures) {
        const std::string* picture = &png;
        server.route("GET", path, [picture](const HttpExchange&) { return HttpAnswer::text(*picture, 200, "image/png"); });
    }
    server.route("GET", "/day/new-inbox", [](const HttpExchange&) { return newInboxPage(); });
    server.route("GET", "/day/feedback", [](const HttpExchange&) { return feedbackPage(); });
    server.route("GET", "/day/reports", [](const HttpExchange&) { return reportRecordsPage(); });
    // The value-added services' page the chat page asks for: the day's shop has none to
    // offer, so the page asks for no window.
    server.route("GET", "/pages/vob.html", [](const HttpExchange&) { return page("增值服务", ""); });
    server.route("POST", "/day/feedback", feedbackAnswer);
    server.route("GET", "/", [](const HttpExchange& request) {
        if (request.form.count("dsCode"))
            return feedbackPage();
        return HttpAnswer::text("no such page", 404);
    });
}

} // namespace devserver
