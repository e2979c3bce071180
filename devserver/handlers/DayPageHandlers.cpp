#include "devserver/DevServer.h"
#include "devserver/handlers/EmojiFiles.h"

#include <string>

namespace devserver {
namespace {

// The pages the servers show beside the workbench's own, as the stand-in's day has them:
// the customer assistant of the plug-in column (each waiting customer's card with tags,
// marks and orders), the data centre, the to-do board, the plug-in list and the
// feedback form. Plain pages in one style, on this machine's address.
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
.figures { display: grid; grid-template-columns: repeat(3, 1fr); gap: 10px; }
label { display: block; margin: 8px 0 4px; }
textarea, select { width: 100%; box-sizing: border-box; border: 1px solid #c9cdd4; border-radius: 4px;
                   padding: 6px; font: inherit; }
button { background: #2f54eb; color: #fff; border: 0; border-radius: 4px; padding: 6px 18px; margin-top: 10px;
         font: inherit; }
</style>)";

HttpAnswer page(const std::string& title, const std::string& body)
{
    return HttpAnswer::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title>" +
                                kStyle + "</head><body><header>" + title + "</header><main>" + body +
                                "</main></body></html>",
                            200, "text/html; charset=utf-8");
}

struct Order
{
    const char* id;
    const char* items;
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
    const char* tags[2];
    const char* marks[2];
    Order orders[3];
};

// The day's waiting customers, as their cards name them (tools/agent, customersWrote).
const Customer kCustomers[] = {
    {"cust1", "Lin Wei", "Gold member", "customer since 2021", {"late delivery", "repeat buyer"}, {"VIP", nullptr},
     {{"20261224-1041", "Running shoes, socks (2 items)", "\u00a5358.00", "shipped", "Shipped"},
      {"20261227-2210", "Shoe laces", "\u00a545.00", "unpaid", "Awaiting payment"},
      {"20261130-0612", "Water bottle", "\u00a589.00", "delivered", "Delivered"}}},
    {"cust2", "Zhao Min", "Silver member", "customer since 2024", {"asks before buying", nullptr}, {nullptr, nullptr},
     {{"20261226-1503", "Wireless earbuds Pro, black", "\u00a5199.00", "paid", "Paid, to be shipped"},
      {"20261102-0930", "Phone case", "\u00a529.00", "refund", "Refund requested"},
      {nullptr, nullptr, nullptr, nullptr, nullptr}}},
    {"cust3", "Chen Jie", "Member", "customer since 2025", {"size exchange", nullptr}, {"careful with sizes", nullptr},
     {{"20261220-0877", "Winter jacket, size M", "\u00a5459.00", "delivered", "Delivered"},
      {"20261215-4410", "Scarf", "\u00a559.00", "cancelled", "Cancelled"},
      {nullptr, nullptr, nullptr, nullptr, nullptr}}},
};

std::string customerCard(const Customer& customer)
{
    std::string html = "<section class=\"customer\" id=\"" + std::string(customer.pin) + "\" data-pin=\"" +
                       customer.pin + "\"><div class=\"card\"><h2>" + customer.name + " <span class=\"muted\">" +
                       customer.pin + "</span></h2><div class=\"muted\">" + customer.level + ", " + customer.since +
                       "</div><div>";
    for (const char* tag : customer.tags)
        if (tag)
            html += std::string("<span class=\"pill tag\">") + tag + "</span>";
    for (const char* mark : customer.marks)
        if (mark)
            html += std::string("<span class=\"pill mark\">") + mark + "</span>";
    html += "</div></div><div class=\"card\"><h2>Orders</h2><table><tr><th>Order</th><th>Total</th><th>State</th></tr>";
    for (const Order& order : customer.orders) {
        if (!order.id)
            continue;
        html += std::string("<tr class=\"order\"><td>") + order.id + "<div class=\"muted\">" + order.items +
                "</div></td><td>" + order.total + "</td><td><span class=\"state " + order.state + "\">" +
                order.stateText + "</span></td></tr>";
    }
    return html + "</table></div></section>";
}

// One customer at a time, chosen above the card; the first until the agent picks another
// or the workbench names the customer of the open chat (its body's data-told then).
const char kAssistantScript[] = R"(<script>
function show(pin) {
    document.querySelectorAll('.customer').forEach(function (c) { c.hidden = c.id !== pin; });
    document.querySelectorAll('nav a').forEach(function (a) { a.className = a.hash === '#' + pin ? 'current' : ''; });
}
function told(pin) {
    document.body.dataset.told = pin;
    show(pin);
}
function getUserBaseInfo(customerPin) { told(customerPin); }
function getUserBaseInfoEx(info) { told(info.customerPin); }
window.addEventListener('hashchange', function () { show(location.hash.slice(1)); });
show(location.hash.slice(1) || new URLSearchParams(location.search).get('customer') || 'cust1');
</script>)";

HttpAnswer assistantPage()
{
    std::string nav = "<nav>";
    std::string cards;
    for (const Customer& customer : kCustomers) {
        nav += std::string("<a href=\"#") + customer.pin + "\">" + customer.pin + "</a>";
        cards += customerCard(customer);
    }
    return page("Customer assistant", nav + "</nav>" + cards + kAssistantScript);
}

HttpAnswer dataPage()
{
    return page("Reception data",
                "<div class=\"figures\">"
                "<div class=\"card\"><div class=\"muted\">Consultations today</div><div class=\"figure\">18</div></div>"
                "<div class=\"card\"><div class=\"muted\">Average first answer</div><div class=\"figure\">42 s</div>"
                "</div>"
                "<div class=\"card\"><div class=\"muted\">Satisfaction</div><div class=\"figure\">96 %</div></div>"
                "</div><div class=\"card\"><h2>Orders after a consultation</h2><table>"
                "<tr><th>Hour</th><th>Consultations</th><th>Orders</th></tr>"
                "<tr><td>09:00</td><td>6</td><td>2</td></tr><tr><td>10:00</td><td>7</td><td>3</td></tr>"
                "<tr><td>11:00</td><td>5</td><td>1</td></tr></table></div>");
}

HttpAnswer todoPage()
{
    return page("To-do board",
                "<div class=\"card\"><h2>Due today</h2><table><tr><th>Task</th><th>Customer</th><th>Due</th></tr>"
                "<tr class=\"todo\"><td>Call back about the late parcel</td><td>cust1</td><td>11:00</td></tr>"
                "<tr class=\"todo\"><td>Send the size chart</td><td>cust3</td><td>15:00</td></tr></table></div>"
                "<div class=\"card\"><h2>Done</h2><div class=\"muted\">Nothing finished yet today.</div></div>");
}

HttpAnswer applicationsPage()
{
    return page("Applications",
                "<div class=\"card\"><h2>Plug-ins</h2><table id=\"plugins\">"
                "<tr><td>Order tools</td><td class=\"muted\">Look up, change and urge the customer's orders</td></tr>"
                "<tr><td>Parcel tracking</td><td class=\"muted\">Where a parcel is, from the carrier</td></tr>"
                "<tr><td>Size guide</td><td class=\"muted\">The shop's size charts to send</td></tr>"
                "</table></div>");
}

HttpAnswer feedbackPage()
{
    return page("Feedback",
                "<div class=\"card\"><h2>Tell us what to improve</h2>"
                "<label for=\"kind\">About</label><select id=\"kind\"><option>The reception screen</option>"
                "<option>Quick replies</option><option>Something else</option></select>"
                "<label for=\"text\">What happened</label><textarea id=\"text\" rows=\"6\"></textarea>"
                "<button type=\"button\">Send</button></div>");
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

} // namespace

// The day's pages, below /day/ (the feedback form at "/" with the service's code, where
// the workbench asks for it), and the customers' photo.
void installDayPageHandlers(DevServer& server)
{
    const std::string photo = parcelPhoto();
    server.route("GET", "/day/parcel.png",
                 [photo](const HttpExchange&) { return HttpAnswer::text(photo, 200, "image/png"); });
    server.route("GET", "/day/assistant", [](const HttpExchange&) { return assistantPage(); });
    server.route("GET", "/day/data", [](const HttpExchange&) { return dataPage(); });
    server.route("GET", "/day/todo", [](const HttpExchange&) { return todoPage(); });
    server.route("GET", "/day/applications", [](const HttpExchange&) { return applicationsPage(); });
    server.route("GET", "/day/feedback", [](const HttpExchange&) { return feedbackPage(); });
    server.route("GET", "/", [](const HttpExchange& request) {
        if (request.form.count("dsCode"))
            return feedbackPage();
        return HttpAnswer::text("no such page", 404);
    });
}

} // namespace devserver
