// The assembled program over a large day, beside a bare Qt program over the same day
// (vorq_bare_desk) in the same run: the stand-in holds 10,000 consultations (half waiting,
// half answered), 20,000 quick-reply phrases in 200 groups and a chat of 10,000 messages.
// Both programs are driven the same way, through the X server (xdotool) and timed by the
// probe loaded into each: an input event as its window got it, to the end of the paint
// that shows the answer (for the workbench's chat, the page's frame that shows the last
// message). Counters, in ms, p50 and p99 (nearest rank: of 100 or 150 samples the
// second slowest, of 200 the third, of 300 the fourth; each step after an untimed one) of:
//   click       a click on a row of the waiting list to its chat shown (100, the rows
//               clicked in turn, half a second apart or more: the chat of 10,000 messages
//               and one of 20; click_long the former's alone, 50: its p99 the slowest).
//               click_first_open_ms, no sample, is the first click on the long chat,
//               which opens it for the first time: both programs ask the stand-in over
//               HTTP for its first page then, the bare program through a route that
//               answers with the workbench's history function. Both show the page's 20
//               messages under their senders' names, below the day and time of the first.
//   key         a letter typed into the input box to its paint (300, after four untimed;
//               key_first_ms the first of them, its trace on the standard error)
//   popup       "/" typed into the input box to the quick-reply popup painted (150)
//   delivery    one new message to one of the shown waiting rows, from the stand-in's push
//               (the bare program's standard input) to the paint that covers the row (40,
//               each after a quiet span of 2 s: its p99 is the slowest; each row had one
//               untimed message first: for the workbench the first message of a
//               consultation on a new sid, which brings the row to the top);
//               rows_painted_per_delivery is the list's painted height from the push to
//               300 ms after that paint, less what the list paints on its own in a span as
//               long without a delivery, over a row's height (goal 1)
//   scroll_N    a wheel step on list N (0 waiting, 1 answered: the consulted page's recent
//               contacts) to the list's paint (200), after an untimed step down and back
//               up (scroll_N_first_ms the first of them)
// and the PSS after the steps (the reception page, its side column and plug-in page open);
// answered_list_shown_ms from the click on the recent contacts to their rows listed.
// The workbench's run adds each step's p99 over the bare program's (goal: under 2, and
// every p99 under 100 ms). Of each click, key, popup and scroll step, the program's main
// thread's use is traced (the probe's records): NAME_cpu_p50_ms and NAME_queued_p50_ms
// its CPU time and its wait for a CPU from the input to the paint (for a click of the
// workbench, whose chat shows in its page's frame, to the main thread's last input or
// paint before that frame; "its paint" then the span from there to the frame), the
// median of the samples; of the slowest sample, NAME_slowest_cpu_ms, _queued_ms,
// _paint_ms (its last paint's own span) and _x_queued_ms (the X server's wait for a CPU
// meanwhile), and on the standard error the slowest samples of each step down to its
// p99's, with what else was painted in them and each span of 0.5 ms or more between two
// events.
#include "DeskData.h"
#include "BenchLogin.h"
#include "ProcessUsage.h"
#include "WorkbenchRun.h"

#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/NetworkConfig.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Named: the benchmark's sources build as one unit.
namespace assembled {

const int kTimeoutMs = 60000;
// The samples of each step: enough that a p99 (nearest rank) is a percentile, not the
// slowest sample, within about ten minutes for both programs. A delivery, which waits
// seconds for the list's quiet span first, keeps fewer.
const int kClickSamples = 100;
const int kKeySamples = 300;
const int kPopupSamples = 150;
const int kDeliverySamples = 40;
const int kScrollSamples = 200;
// Between two clicks on rows.
const int kClickPauseMs = 400;
// How long a step may take before it counts as not answered.
const int kStepTimeoutMs = 3000;
// After a click, how long the program is left alone before it is asked whether the chat
// showed, and then how often: each ask is work in the program (for the workbench a script
// run in its page) that would compete with the step timed. The time shown is taken in the
// program either way.
const int kFirstAskMs = 60;
const int kAskEveryMs = 20;

double epochMs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t rank = std::size_t(std::ceil(share * double(values.size())));
    return values[std::min(values.size(), std::max<std::size_t>(rank, 1)) - 1];
}

// The bare program's p99 of each step, for the workbench's run after it.
std::map<std::string, double>& bareP99()
{
    static std::map<std::string, double> figures;
    return figures;
}

// The stand-in's day: the consultations, the phrases; the chats come once the rows they
// belong to are known.
bool fillDay(devserver::DevServer& standIn)
{
    const u64 now = TimeCorrector::currentTimestamp();
    Json::Value sessions(Json::objectValue);
    // Large pages, so that the login's pull of the log takes a few requests.
    sessions["pageSize"] = 1000;
    // The waiting ones came in during the last half minute (the current list holds those
    // of the minute before the login), the answered ones earlier in the day.
    for (int i = 0; i < desk::kSessions; ++i) {
        Json::Value log = agent::customerOf(desk::pinOf(i).toStdString());
        if (i < desk::kWaiting) {
            log["time"] = static_cast<Json::UInt64>(now - u64(i + 1) * 5);
            log["notResponseFirstMsgTime"] = log["time"];
        } else {
            log["time"] = static_cast<Json::UInt64>(now - 3600000 - u64(i) * 1000);
            log["lastWaiterSendTime"] = static_cast<Json::UInt64>(log["time"].asUInt64() + 500);
        }
        sessions["logs"].append(log);
    }
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(sessions);
    if (standIn.answerAs("/session/script", exchange).status != 200)
        return false;

    Json::Value groups(Json::arrayValue);
    for (int g = 0; g < desk::kPhraseGroups; ++g) {
        Json::Value group(Json::objectValue);
        group["groupId"] = 10000 + g;
        group["groupName"] = "Group " + std::to_string(g);
        for (int p = 0; p < desk::kPhrasesPerGroup; ++p) {
            Json::Value phrase(Json::objectValue);
            phrase["id"] = 100000 + g * desk::kPhrasesPerGroup + p;
            phrase["groupId"] = group["groupId"];
            phrase["content"] = desk::phraseText(g, p).toStdString();
            phrase["quickCode"] = desk::phraseCode(g, p).toStdString();
            phrase["imagesURL"] = "";
            group["replyList"].append(phrase);
        }
        groups.append(group);
    }
    Json::Value replies(Json::objectValue);
    Json::Value& answer = replies["answers"]["queryVenderQR"]["json"];
    answer["code"] = "0";
    answer["subCode"] = "0";
    answer["msg"] = "success";
    answer["body"] = groups;
    return testsupport::scriptGateway(standIn, replies);
}

// The chat of the session: count messages of the customer, a second apart, the last a
// minute ago; kept, not pushed.
bool fillChat(devserver::DevServer& standIn, int session, int count)
{
    const u64 now = TimeCorrector::currentTimestamp();
    Json::Value script(Json::objectValue);
    for (int m = 0; m < count; ++m)
        script["messages"].append(agent::customerMessage(desk::pinOf(session).toStdString(),
                                                         desk::messageId(session, m).toStdString(), "text",
                                                         desk::messageText(session, m).toStdString(),
                                                         now - 60000 - u64(count - m) * 1000));
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    return standIn.answerAs("/chat/script", exchange).status == 200;
}

// The newest page of the customer's chat with the agent, as the stand-in's gateway answers
// the workbench's history request: the JSON array of its messages.
QByteArray historyPage(const devserver::DevServer& standIn, const QString& pin)
{
    Json::Value body(Json::objectValue);
    body["customer"] = pin.toStdString();
    body["cAppId"] = "im.customer";
    body["uid"]["pin"] = "agent01";
    body["startTimeStamp"] = 0;
    body["num"] = desk::kFirstPage;
    body["reverse"] = 1;
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.form = {{"functionId", "queryLastLogs"}, {"body", JSONUtils::stringFromJSON(body)}};
    const std::string signature = HttpGateway::sha256Sign(exchange.form, NetworkConfig::defaultGatewaySecret());
    exchange.form["signature"] = signature.substr(signature.rfind('=') + 1);
    Json::Value answer;
    if (!JSONUtils::parseJSON(standIn.answerAs("/gateway", exchange).body, answer))
        return "[]";
    return QByteArray::fromStdString(JSONUtils::stringFromJSON(answer["data"]));
}

struct Timeline
{
    QJsonArray inputs;
    QJsonArray paints;
    QJsonArray gaps;
};

// One program driven through its probe: what differs between the two.
struct Program
{
    e2e::Probe* probe = nullptr;
    // The key of the session's row, the row's view (empty: any), the top-level window.
    std::function<QString(int session)> rowKey;
    QString window;
    // The sessions of the chat of 10,000 messages and of the short one: the first two
    // rows of the waiting list.
    int longChat = 0;
    int shortChat = 1;
    QString waitingView;
    QString answeredView;
    // The watch names of the two lists (a widget the list is in), the input box, the chat.
    QString lists[2];
    QString input;
    QString popupWatch;
    // A further widget timed (the bare program's chat).
    QString chatWatch;
    // The class or object name of the popup, to see it closed.
    QJsonObject popupRequest;
    // Before a click that opens the session's chat: what shows it; after: when it showed,
    // 0 until then (the probe's timeline it takes is added to the one given).
    std::function<void(int session)> armChat;
    std::function<double(Timeline& gathered, double after)> chatShownAt;
    // Brings a new message to the session's row.
    std::function<void(int session, int turn)> deliver;
    // Opens the answered list (the workbench's other page); false when it could not.
    std::function<bool()> showAnswered;
    // The X server's pid, whose use a traced step holds (0: none found).
    long long xServer = 0;
};

Timeline takeTimeline(e2e::Probe& probe)
{
    const QJsonObject answer = probe.ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("timeline")}});
    return {answer.value(QStringLiteral("inputs")).toArray(), answer.value(QStringLiteral("paints")).toArray(),
            answer.value(QStringLiteral("gaps")).toArray()};
}

// Adds what the probe timed since its last ask.
void gather(e2e::Probe& probe, Timeline& gathered)
{
    const Timeline more = takeTimeline(probe);
    for (const QJsonValue& value : more.inputs)
        gathered.inputs.append(value);
    for (const QJsonValue& value : more.paints)
        gathered.paints.append(value);
    for (const QJsonValue& value : more.gaps)
        gathered.gaps.append(value);
}


// The first input event of the type in the timeline after the time; empty when none.
QJsonObject inputRecordAfter(const Timeline& timeline, int type, double after)
{
    for (const QJsonValue& value : timeline.inputs) {
        const QJsonObject input = value.toObject();
        if (input.value(QStringLiteral("type")).toInt() == type && input.value(QStringLiteral("t")).toDouble() >= after)
            return input;
    }
    return QJsonObject();
}

// Its time; 0 when none.
double inputAfter(const Timeline& timeline, int type, double after)
{
    return inputRecordAfter(timeline, type, after).value(QStringLiteral("t")).toDouble();
}

// Whether the paint's bounds hold the rectangle: a paint that only crosses it (the
// waiting list's wait pills, a narrow column over every row) does not show it.
bool covers(const QJsonObject& paint, const QRect& rect)
{
    const QRect painted(paint.value(QStringLiteral("wx")).toInt(), paint.value(QStringLiteral("wy")).toInt(),
                        paint.value(QStringLiteral("w")).toInt(), paint.value(QStringLiteral("h")).toInt());
    return rect.isEmpty() ? true : painted.contains(rect);
}

// The first paint of the watch after the time (covering the rectangle of the window when
// given, at least minHeight high); empty when none.
QJsonObject firstPaintRecord(const Timeline& timeline, const QString& watch, double after, const QRect& rect = QRect(),
                             int minHeight = 0)
{
    for (const QJsonValue& value : timeline.paints) {
        const QJsonObject paint = value.toObject();
        if (paint.value(QStringLiteral("watch")).toString() == watch &&
            paint.value(QStringLiteral("t")).toDouble() > after && covers(paint, rect) &&
            paint.value(QStringLiteral("height")).toInt() >= minHeight)
            return paint;
    }
    return QJsonObject();
}

// Its time (its end); 0 when none.
double firstPaint(const Timeline& timeline, const QString& watch, double after, const QRect& rect = QRect(),
                  int minHeight = 0)
{
    return firstPaintRecord(timeline, watch, after, rect, minHeight).value(QStringLiteral("t")).toDouble();
}

// Gathers the timeline until the first paint of the watch after the time comes; its
// time, 0 when none came in time.
double paintAfter(e2e::Probe& probe, Timeline& gathered, const QString& watch, double after,
                  const QRect& rect = QRect(), int minHeight = 0)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kStepTimeoutMs) {
        gather(probe, gathered);
        if (const double painted = firstPaint(gathered, watch, after, rect, minHeight))
            return painted;
        testsupport::pumpFor(5);
    }
    return 0;
}

// The row's rectangle in its window and on the screen; empty when not shown.
bool rowOf(Program& program, int session, const QString& view, QRect& inWindow, QRect& onScreen)
{
    const QJsonObject row = program.probe->row(program.rowKey(session), view);
    if (!row.value(QStringLiteral("visible")).toBool())
        return false;
    inWindow = QRect(row.value(QStringLiteral("wx")).toInt(), row.value(QStringLiteral("wy")).toInt(),
                     row.value(QStringLiteral("w")).toInt(), row.value(QStringLiteral("h")).toInt());
    onScreen = e2e::rectOf(row);
    return !onScreen.isEmpty();
}

// The sessions whose rows the views of the window show (the view's only, when named),
// top to bottom.
std::vector<int> shownSessions(Program& program, const QString& window, const QString& view)
{
    std::vector<std::pair<int, int>> found;
    const QJsonObject request{{QStringLiteral("op"), QStringLiteral("rows")},
                              {QStringLiteral("window"), window},
                              {QStringLiteral("inSight"), true}};
    for (const QJsonValue& value : program.probe->ask(request).value(QStringLiteral("rows")).toArray()) {
        const QJsonObject row = value.toObject();
        const QString pin = row.value(QStringLiteral("key")).toString().section(QLatin1Char(':'), 0, 0);
        bool number = false;
        const int session = pin.mid(1).toInt(&number);
        if (row.value(QStringLiteral("visible")).toBool() && pin.startsWith(QLatin1Char('c')) && number &&
            (view.isEmpty() || row.value(QStringLiteral("view")).toString() == view))
            found.emplace_back(row.value(QStringLiteral("y")).toInt(), session);
    }
    std::sort(found.begin(), found.end());
    std::vector<int> sessions;
    for (const auto& [y, session] : found)
        sessions.push_back(session);
    return sessions;
}

// What the program's main thread did in a timed step, from the probe's records of the
// input and of the paint that ended the step: whether a slow step ran long, waited for a
// CPU or waited on something else, and what else it painted meanwhile.
struct StepTrace
{
    double wallMs = 0;
    double cpuMs = 0;
    // Ready to run, on a CPU's queue.
    double queuedMs = 0;
    // Switches away from the thread: it waited (on the X server, a lock), it was preempted.
    int blocked = 0;
    int preempted = 0;
    // The step's last paint alone, and the height it painted.
    double paintMs = 0;
    int paintHeight = 0;
    double paintCpuMs = 0;
    // The watched paints before it in the step (a wait pill's redraw, another widget's).
    int otherPaints = 0;
    std::string others;
    // The spans of 0.5 ms or more between two events the thread handled.
    std::string gaps;
    // The X server's main thread from before the input to after the paint came in (a
    // longer span than the step's): its CPU time and its wait for a CPU.
    double xRanMs = 0;
    double xQueuedMs = 0;
};

// The X server's main thread's use so far; read false when it could not be.
struct XServerUse
{
    bool read = false;
    double ranMs = 0;
    double queuedMs = 0;
};

XServerUse xServerUse(long long pid)
{
    XServerUse use;
    use.read = e2e::scheduledMs(pid, use.ranMs, use.queuedMs);
    return use;
}

StepTrace traceStep(const Timeline& timeline, const QJsonObject& input, const QJsonObject& paint,
                    const XServerUse& xBefore, const XServerUse& xAfter)
{
    const auto value = [](const QJsonObject& record, const char* name) {
        return record.value(QLatin1String(name)).toDouble();
    };
    const double from = value(input, "t");
    const double to = value(paint, "t");
    StepTrace trace;
    trace.wallMs = to - from;
    trace.cpuMs = value(paint, "cpuEnd") - value(input, "cpu");
    trace.queuedMs = value(paint, "queuedEnd") - value(input, "queued");
    trace.blocked = int(value(paint, "blockedEnd") - value(input, "blocked"));
    trace.preempted = int(value(paint, "preemptedEnd") - value(input, "preempted"));
    trace.paintMs = to - value(paint, "start");
    trace.paintCpuMs = value(paint, "cpuEnd") - value(paint, "cpu");
    trace.paintHeight = paint.value(QStringLiteral("height")).toInt();
    char text[200];
    for (const QJsonValue& item : timeline.paints) {
        const QJsonObject other = item.toObject();
        const double t = value(other, "t");
        if (t <= from || t >= to)
            continue;
        ++trace.otherPaints;
        std::snprintf(text, sizeof(text), " [%s %dx%d at +%.2f, %.2f ms]",
                      other.value(QStringLiteral("watch")).toString().toStdString().c_str(),
                      other.value(QStringLiteral("w")).toInt(), other.value(QStringLiteral("h")).toInt(), t - from,
                      t - value(other, "start"));
        trace.others += text;
    }
    for (const QJsonValue& item : timeline.gaps) {
        const QJsonObject gap = item.toObject();
        const double t = value(gap, "t");
        if (t <= from || t > to)
            continue;
        std::snprintf(text, sizeof(text), " [to +%.2f: %.2f ms, cpu %.2f, after %s, before %s]", t - from,
                      value(gap, "wall"), value(gap, "cpu"), gap.value(QStringLiteral("after")).toString().toStdString().c_str(),
                      gap.value(QStringLiteral("before")).toString().toStdString().c_str());
        trace.gaps += text;
    }
    if (xBefore.read && xAfter.read) {
        trace.xRanMs = xAfter.ranMs - xBefore.ranMs;
        trace.xQueuedMs = xAfter.queuedMs - xBefore.queuedMs;
    }
    return trace;
}

struct Figures
{
    std::map<std::string, std::vector<double>> samples;
    // Of the steps ended by a watched paint (a key, the popup, a wheel step), one for
    // each sample.
    std::map<std::string, std::vector<StepTrace>> traces;
    double rowsPainted = 0;
    // The first opening of the long chat, timed but no sample of the clicks.
    double firstOpenMs = 0;
    // From the click that opens the answered list to its rows listed.
    double answeredShownMs = 0;
    // The untimed first wheel step on each list.
    double firstScrollMs[2] = {0, 0};
    // The first key typed into the input box, before the samples.
    StepTrace firstKey;
    // How long each step's samples took, to keep the run's length in sight.
    std::string durations;
    std::string error;
    std::string label;
};

// The end of a step that no watched paint ends (the workbench's chat shows in its page's
// frame): the paint at that time when there is one, else a record at that time carrying
// the main thread's use as of the last input or paint before it; its span from that
// record is what came after the main thread's last timed event.
QJsonObject endRecordAt(const Timeline& timeline, double at)
{
    QJsonObject last;
    double lastAt = 0;
    bool paint = false;
    const auto consider = [&](const QJsonArray& records, bool arePaints) {
        for (const QJsonValue& value : records) {
            const QJsonObject record = value.toObject();
            const double t = record.value(QStringLiteral("t")).toDouble();
            if (t <= at && t >= lastAt) {
                last = record;
                lastAt = t;
                paint = arePaints;
            }
        }
    };
    consider(timeline.inputs, false);
    consider(timeline.paints, true);
    if (paint && lastAt == at)
        return last;
    QJsonObject end{{QStringLiteral("t"), at}, {QStringLiteral("start"), lastAt}};
    for (const char* name : {"cpu", "queued", "blocked", "preempted"}) {
        const QString key = QLatin1String(name);
        const double use = last.value(paint ? key + QStringLiteral("End") : key).toDouble();
        end[key] = use;
        end[key + QStringLiteral("End")] = use;
    }
    return end;
}

void clickRows(Program& program, Figures& figures)
{
    // The rows of the two chats clicked in turn.
    QRect inWindow[2];
    QRect onScreen[2];
    const int sessions[2] = {program.longChat, program.shortChat};
    for (int i = 0; i < 2; ++i)
        if (!rowOf(program, sessions[i], program.waitingView, inWindow[i], onScreen[i])) {
            figures.error = "the first waiting rows are not shown";
            return;
        }
    // The first opening loads the chat's parts: a warm-up on the short chat, untimed.
    // The first opening of the long chat (turn 0) asks the server for its first page: a
    // figure of its own, kept out of the samples.
    e2e::click(onScreen[1].center());
    testsupport::pumpFor(3000);
    for (int turn = 0; turn <= kClickSamples; ++turn) {
        const int chat = turn % 2;
        // Apart as a reading agent's clicks are: the workbench waits for the last of a
        // quick run of switches (300 ms apart or less) before it switches.
        testsupport::pumpFor(kClickPauseMs);
        program.armChat(sessions[chat]);
        Timeline timeline = takeTimeline(*program.probe);
        const XServerUse xBefore = xServerUse(program.xServer);
        const double before = epochMs();
        e2e::click(onScreen[chat].center());
        QElapsedTimer clock;
        clock.start();
        testsupport::pumpFor(kFirstAskMs);
        double shown = 0;
        while (!(shown = program.chatShownAt(timeline, before)) && clock.elapsed() < kStepTimeoutMs)
            testsupport::pumpFor(kAskEveryMs);
        const XServerUse xAfter = xServerUse(program.xServer);
        gather(*program.probe, timeline);
        const QJsonObject press = inputRecordAfter(timeline, QEvent::MouseButtonPress, before);
        const double pressed = press.value(QStringLiteral("t")).toDouble();
        if (!shown || !pressed) {
            figures.error = "a click on a row did not show its chat";
            return;
        }
        if (turn == 0) {
            figures.firstOpenMs = shown - pressed;
            continue;
        }
        figures.samples["click"].push_back(shown - pressed);
        figures.traces["click"].push_back(traceStep(timeline, press, endRecordAt(timeline, shown), xBefore, xAfter));
        if (chat == 0)
            figures.samples["click_long"].push_back(shown - pressed);
    }
}

// Presses the key and waits for the watch's first paint after it; false when none came.
// Traced: the key's input record to that paint.
bool timeKey(Program& program, const QString& key, const QString& watch, StepTrace& trace)
{
    Timeline timeline = takeTimeline(*program.probe);
    const XServerUse xBefore = xServerUse(program.xServer);
    const double before = epochMs();
    e2e::pressKey(key);
    if (!paintAfter(*program.probe, timeline, watch, before))
        return false;
    const QJsonObject press = inputRecordAfter(timeline, QEvent::KeyPress, before);
    if (press.isEmpty())
        return false;
    trace = traceStep(timeline, press, firstPaintRecord(timeline, watch, before), xBefore,
                      xServerUse(program.xServer));
    return true;
}

void clearInput()
{
    e2e::pressKey(QStringLiteral("ctrl+a"));
    e2e::pressKey(QStringLiteral("BackSpace"));
    testsupport::pumpFor(200);
}

void typeKeys(Program& program, Figures& figures)
{
    const QJsonObject input = program.probe->widget(program.input);
    e2e::click(e2e::rectOf(input).center());
    testsupport::pumpFor(300);
    const QStringList letters = {QStringLiteral("a"), QStringLiteral("s"), QStringLiteral("d"), QStringLiteral("f")};
    // A warm-up, no samples: the letters' first paints. The first key typed into the box
    // is a figure of its own.
    clearInput();
    for (const QString& letter : letters) {
        StepTrace trace;
        if (!timeKey(program, letter, program.input, trace)) {
            figures.error = "a typed key was not painted";
            return;
        }
        if (letter == letters.front())
            figures.firstKey = trace;
        testsupport::pumpFor(30);
    }
    for (int turn = 0; turn < kKeySamples; ++turn) {
        if (turn % 10 == 0)
            clearInput();
        StepTrace trace;
        if (!timeKey(program, letters[turn % letters.size()], program.input, trace)) {
            figures.error = "a typed key was not painted";
            return;
        }
        figures.samples["key"].push_back(trace.wallMs);
        figures.traces["key"].push_back(trace);
        testsupport::pumpFor(30);
    }
}

void openPopup(Program& program, Figures& figures)
{
    clearInput();
    const auto popupShown = [&] {
        return program.probe->ask(program.popupRequest).value(QStringLiteral("visible")).toBool();
    };
    // The first turn a warm-up, untimed: the popup's first search and paint.
    for (int turn = -1; turn < kPopupSamples; ++turn) {
        StepTrace trace;
        if (!timeKey(program, QStringLiteral("slash"), program.popupWatch, trace)) {
            figures.error = "the quick-reply popup did not show";
            return;
        }
        if (turn >= 0) {
            figures.samples["popup"].push_back(trace.wallMs);
            figures.traces["popup"].push_back(trace);
        }
        e2e::pressKey(QStringLiteral("BackSpace"));
        if (!testsupport::pumpUntil([&] { return !popupShown(); }, kStepTimeoutMs)) {
            figures.error = "the quick-reply popup did not close";
            return;
        }
    }
}

// The height of the watch's paints in the timeline after from, up to to.
int paintedHeight(const Timeline& timeline, const QString& watch, double from, double to)
{
    int height = 0;
    for (const QJsonValue& value : timeline.paints) {
        const QJsonObject paint = value.toObject();
        const double t = paint.value(QStringLiteral("t")).toDouble();
        if (paint.value(QStringLiteral("watch")).toString() == watch && t > from && t <= to)
            height += paint.value(QStringLiteral("height")).toInt();
    }
    return height;
}

void deliverMessages(Program& program, Figures& figures)
{
    // Rows below the two clicked ones, in turn.
    std::vector<int> shown = shownSessions(program, program.window, program.waitingView);
    shown.erase(std::remove_if(shown.begin(), shown.end(),
                               [&](int session) {
                                   return session == program.longChat || session == program.shortChat ||
                                          session >= desk::kWaiting;
                               }),
                shown.end());
    if (shown.size() > 5)
        shown.resize(5);
    if (shown.empty()) {
        figures.error = "no waiting row to deliver to";
        return;
    }
    // The timed messages are further messages of a consultation under way: one each first.
    for (std::size_t i = 0; i < shown.size(); ++i)
        program.deliver(shown[i], kDeliverySamples + int(i));
    testsupport::pumpFor(3000);
    // Before each delivery the list is left alone this long. A span of it as long as the
    // delivery's, starting whole seconds before the push (a once-a-second redraw falls
    // into both alike), is what the list paints on its own meanwhile.
    const int kQuietMs = 2000;
    double painted = 0;
    double rowHeight = 0;
    for (int turn = 0; turn < kDeliverySamples; ++turn) {
        const int session = shown[std::size_t(turn) % shown.size()];
        Timeline timeline = takeTimeline(*program.probe);
        testsupport::pumpFor(kQuietMs);
        QRect inWindow;
        QRect onScreen;
        if (!rowOf(program, session, program.waitingView, inWindow, onScreen)) {
            figures.error = "a row to deliver to is not shown";
            return;
        }
        rowHeight = inWindow.height();
        const double before = epochMs();
        program.deliver(session, turn);
        const double shown = paintAfter(*program.probe, timeline, program.lists[0], before, inWindow);
        if (!shown) {
            figures.error = "a delivered message did not paint its row";
            return;
        }
        figures.samples["delivery"].push_back(shown - before);
        // What else the delivery painted, until the list is still.
        testsupport::pumpFor(300);
        gather(*program.probe, timeline);
        const double span = epochMs() - before;
        // A span longer than the quiet time is weighed against all of it.
        const double quietSpan = std::min(span, double(kQuietMs));
        painted += paintedHeight(timeline, program.lists[0], before, before + span);
        painted -= paintedHeight(timeline, program.lists[0], before - kQuietMs, before - kQuietMs + quietSpan) * span /
                   quietSpan;
    }
    figures.rowsPainted = rowHeight > 0 ? painted / rowHeight / kDeliverySamples : 0;
}

void scrollList(Program& program, int list, int session, const QString& view, Figures& figures)
{
    QRect inWindow;
    QRect onScreen;
    if (!rowOf(program, session, view, inWindow, onScreen)) {
        figures.error = "a row of list " + std::to_string(list) + " is not shown";
        return;
    }
    e2e::xdotool({QStringLiteral("mousemove"), QString::number(onScreen.center().x()),
                  QString::number(onScreen.center().y())});
    testsupport::pumpFor(200);
    // One step down, the wheel's time to its paint; 0 when it did not paint.
    const auto wheelStep = [&](bool down, StepTrace* trace) {
        Timeline timeline = takeTimeline(*program.probe);
        const XServerUse xBefore = xServerUse(program.xServer);
        const double before = epochMs();
        e2e::xdotool({QStringLiteral("click"), down ? QStringLiteral("5") : QStringLiteral("4")});
        const int minHeight = 3 * inWindow.height();
        const double painted = paintAfter(*program.probe, timeline, program.lists[list], before, QRect(), minHeight);
        const QJsonObject wheel = inputRecordAfter(timeline, QEvent::Wheel, before);
        if (!painted || wheel.isEmpty())
            return 0.0;
        if (trace)
            *trace = traceStep(timeline, wheel,
                               firstPaintRecord(timeline, program.lists[list], before, QRect(), minHeight), xBefore,
                               xServerUse(program.xServer));
        return painted - wheel.value(QStringLiteral("t")).toDouble();
    };
    // The workbench's first scroll of the list waits 4-7 ms more for the X server, which
    // faults in the pages of the window's pixmap that the scroll copies for the first
    // time; the bare program's first step shows no such wait. A step down and back up,
    // untimed, so that both programs are timed from there.
    const double first = wheelStep(true, nullptr);
    testsupport::pumpFor(30);
    if (!first || !wheelStep(false, nullptr)) {
        figures.error = "a wheel step did not scroll list " + std::to_string(list);
        return;
    }
    figures.firstScrollMs[list] = first;
    testsupport::pumpFor(30);
    const std::string name = "scroll_" + std::to_string(list);
    for (int turn = 0; turn < kScrollSamples; ++turn) {
        // Down half the time, then back up.
        StepTrace trace;
        const double step = wheelStep((turn % 20) < 10, &trace);
        if (!step) {
            figures.error = "a wheel step did not scroll list " + std::to_string(list);
            return;
        }
        figures.samples[name].push_back(step);
        figures.traces[name].push_back(trace);
        testsupport::pumpFor(30);
    }
}

// Every step, until one fails (its error then in the figures).
void runSteps(Program& program, Figures& figures)
{
    const QJsonObject watch{{QStringLiteral("op"), QStringLiteral("watch")},
                            {QStringLiteral("names"), QJsonArray{program.lists[0], program.lists[1], program.input,
                                                                 program.popupWatch, program.chatWatch}},
                            {QStringLiteral("classes"), QJsonArray{program.popupWatch}}};
    if (!program.probe->ask(watch).value(QStringLiteral("watching")).toBool()) {
        figures.error = "the probe does not time";
        return;
    }
    program.xServer = e2e::xServerPid();
    QElapsedTimer stepClock;
    const auto took = [&figures, &stepClock](const char* step) {
        char text[64];
        std::snprintf(text, sizeof(text), " %s %.1f s", step, double(stepClock.restart()) / 1000);
        figures.durations += text;
    };
    stepClock.start();
    const std::pair<const char*, std::function<void(Program&, Figures&)>> steps[] = {
        {"click", clickRows}, {"key", typeKeys}, {"popup", openPopup}, {"delivery", deliverMessages}};
    for (const auto& [name, step] : steps) {
        step(program, figures);
        if (!figures.error.empty())
            return;
        took(name);
    }
    scrollList(program, 0, program.longChat, program.waitingView, figures);
    if (!figures.error.empty())
        return;
    took("scroll_0");
    // A list that never shows is reported, not fatal: the other steps' figures stand.
    QElapsedTimer clock;
    clock.start();
    std::vector<int> answered;
    if (program.showAnswered()) {
        // The workbench's recent contacts hold the waiting customers too, the newest first.
        const auto shown = [&] {
            answered = shownSessions(program, program.window, program.answeredView);
            return !answered.empty();
        };
        testsupport::pumpUntil(shown, kTimeoutMs);
    }
    if (answered.empty()) {
        figures.label = "the answered list showed no row in a minute";
        return;
    }
    figures.answeredShownMs = double(clock.elapsed());
    stepClock.restart();
    scrollList(program, 1, answered.front(), program.answeredView, figures);
    took("scroll_1");
}

void printTrace(bool bare, const std::string& what, const StepTrace& trace)
{
    std::fprintf(stderr,
                 "%s %s: %.2f ms, cpu %.2f, queued %.2f, blocked %d, preempted %d; its paint %.2f ms, "
                 "cpu %.2f, %d px high; the X server ran %.2f, queued %.2f; %d paints before:%s; gaps:%s\n",
                 bare ? "bare" : "workbench", what.c_str(), trace.wallMs, trace.cpuMs, trace.queuedMs, trace.blocked,
                 trace.preempted, trace.paintMs, trace.paintCpuMs, trace.paintHeight, trace.xRanMs, trace.xQueuedMs,
                 trace.otherPaints, trace.others.c_str(), trace.gaps.c_str());
}

// The traces of a step's slowest samples, down to its p99's, on the standard error; the
// slowest one's main thread's use among the counters, beside its median over all samples.
void reportTraces(benchmark::State& state, const std::string& name, std::vector<StepTrace> traces, bool bare)
{
    if (traces.empty())
        return;
    std::vector<double> cpu;
    std::vector<double> queued;
    for (const StepTrace& trace : traces) {
        cpu.push_back(trace.cpuMs);
        queued.push_back(trace.queuedMs);
    }
    state.counters[name + "_cpu_p50_ms"] = percentile(cpu, 0.5);
    state.counters[name + "_queued_p50_ms"] = percentile(queued, 0.5);
    std::sort(traces.begin(), traces.end(),
              [](const StepTrace& a, const StepTrace& b) { return a.wallMs > b.wallMs; });
    const StepTrace& slowest = traces.front();
    state.counters[name + "_slowest_cpu_ms"] = slowest.cpuMs;
    state.counters[name + "_slowest_queued_ms"] = slowest.queuedMs;
    state.counters[name + "_slowest_paint_ms"] = slowest.paintMs;
    state.counters[name + "_slowest_x_queued_ms"] = slowest.xQueuedMs;
    // Nearest rank: of n samples the p99 is the (n - ceil(0.99 n) + 1)th slowest.
    const std::size_t printed = traces.size() - std::size_t(std::ceil(0.99 * double(traces.size()))) + 1;
    for (std::size_t i = 0; i < std::min(printed, traces.size()); ++i)
        printTrace(bare, name + " slow " + std::to_string(i + 1), traces[i]);
}

void report(benchmark::State& state, const Figures& figures, bool bare)
{
    std::fprintf(stderr, "%s steps took:%s\n", bare ? "bare" : "workbench", figures.durations.c_str());
    for (const auto& [name, traces] : figures.traces)
        reportTraces(state, name, traces, bare);
    for (const auto& [name, values] : figures.samples) {
        const double p99 = percentile(values, 0.99);
        state.counters[name + "_p50_ms"] = percentile(values, 0.5);
        state.counters[name + "_p99_ms"] = p99;
        if (bare)
            bareP99()[name] = p99;
        else if (bareP99().count(name) && bareP99()[name] > 0)
            state.counters[name + "_p99_vs_bare"] = p99 / bareP99()[name];
    }
    state.counters["rows_painted_per_delivery"] = figures.rowsPainted;
    state.counters["click_first_open_ms"] = figures.firstOpenMs;
    state.counters["key_first_ms"] = figures.firstKey.wallMs;
    printTrace(bare, "key first", figures.firstKey);
    state.counters["scroll_0_first_ms"] = figures.firstScrollMs[0];
    state.counters["scroll_1_first_ms"] = figures.firstScrollMs[1];
    if (!bare)
        state.counters["answered_list_shown_ms"] = figures.answeredShownMs;
    if (!figures.label.empty())
        state.SetLabel(figures.label);
}

void BM_AssembledDayBare(benchmark::State& state)
{
    for (auto _ : state) {
        // The server of the first pages of the two chats clicked.
        devserver::DevServer standIn;
        if (!standIn.start() || !fillChat(standIn, 0, desk::kLongChat) || !fillChat(standIn, 1, desk::kShortChat)) {
            state.SkipWithError("the stand-in did not take the chats");
            break;
        }
        standIn.route("GET", "/bare/history", [&standIn](const devserver::HttpExchange& request) {
            const auto pin = request.form.find("pin");
            devserver::HttpAnswer answer;
            answer.body = historyPage(standIn, QString::fromStdString(pin == request.form.end() ? "" : pin->second))
                              .toStdString();
            return answer;
        });
        QTemporaryDir folder;
        const QString socket = folder.path() + QStringLiteral("/probe");
        QProcess bare;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(VORQ_E2E_PROBE_PLUGINS));
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("vorqprobe:") + socket);
        bare.setProcessEnvironment(environment);
        bare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A first page asked of the server and not come yet; when the last one came: the
        // chat shows it in a paint after (it paints empty while it waits).
        bool pageAwaited = false;
        double pageCameAt = 0;
        QObject::connect(&bare, &QProcess::readyReadStandardOutput, [&bare, &pageAwaited, &pageCameAt] {
            while (bare.canReadLine()) {
                const QList<QByteArray> words = bare.readLine().trimmed().split(' ');
                pageAwaited = pageAwaited || words.value(0) == "asked";
                if (words.size() == 3 && words[0] == "page") {
                    pageAwaited = false;
                    pageCameAt = words[2].toDouble();
                }
            }
        });
        bare.start(QStringLiteral(VORQ_BARE_DESK), {QString::fromStdString(standIn.httpBase())});
        e2e::Probe probe(socket);
        const auto mapped = [&] { return !e2e::mappedWindows(bare.processId(), QStringLiteral("^bare desk$")).isEmpty(); };
        if (!bare.waitForStarted(10000) || !probe.connect(kTimeoutMs) || !testsupport::pumpUntil(mapped, kTimeoutMs)) {
            state.SkipWithError("the bare program did not start");
            break;
        }
        testsupport::pumpFor(500);
        Program program;
        program.probe = &probe;
        program.rowKey = [](int session) { return desk::pinOf(session); };
        program.window = QStringLiteral("bareDesk");
        program.waitingView = QStringLiteral("bareConsulting");
        program.answeredView = QStringLiteral("bareConsulted");
        program.lists[0] = program.waitingView;
        program.lists[1] = program.answeredView;
        program.input = QStringLiteral("bareInput");
        program.popupWatch = QStringLiteral("barePopup");
        program.popupRequest = QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                           {QStringLiteral("name"), QStringLiteral("barePopup")}};
        // The chat's paint after the click, or after its first page came.
        program.armChat = [](int) {};
        program.chatShownAt = [&probe, &bare, &pageAwaited, &pageCameAt](Timeline& gathered, double after) {
            gather(probe, gathered);
            // What it printed before those paints.
            bare.waitForReadyRead(0);
            return pageAwaited ? 0 : firstPaint(gathered, QStringLiteral("bareChat"), std::max(after, pageCameAt));
        };
        program.deliver = [&bare](int session, int) {
            bare.write("deliver " + QByteArray::number(session) + '\n');
            bare.waitForBytesWritten(1000);
        };
        program.showAnswered = [] { return true; };
        program.chatWatch = QStringLiteral("bareChat");
        Figures figures;
        runSteps(program, figures);
        state.counters["pss_mb"] = e2e::pssKb(bare.processId()) / 1024.0;
        bare.closeWriteChannel();
        bare.kill();
        bare.waitForFinished(5000);
        if (!figures.error.empty()) {
            state.SkipWithError(figures.error.c_str());
            break;
        }
        report(state, figures, true);
    }
}
BENCHMARK(BM_AssembledDayBare)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AssembledDayWorkbench(benchmark::State& state)
{
    for (auto _ : state) {
        devserver::DevServer standIn;
        if (!standIn.start()) {
            state.SkipWithError("the stand-in did not start");
            break;
        }
        // At the program's own log level.
        e2e::WorkbenchRun run(standIn, QString(), std::string());
        if (!run.error().empty() || !fillDay(standIn) || !testsupport::scriptExamPassed(standIn)) {
            state.SkipWithError("the stand-in did not take the day");
            break;
        }
        if (!e2e::typedBenchLogin(run, kTimeoutMs)) {
            state.SkipWithError("the login window took no login");
            break;
        }
        QElapsedTimer loginClock;
        loginClock.start();
        e2e::pressKey(QStringLiteral("Return"));
        e2e::Probe& probe = run.probe();
        Program program;
        program.probe = &probe;
        program.rowKey = [](int session) {
            return QString::fromStdString(agent::consultationID(desk::pinOf(session).toStdString()));
        };
        program.window = QStringLiteral("MainWindow");
        std::vector<int> waiting;
        const auto listed = [&] {
            waiting = shownSessions(program, program.window, QString());
            waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                         [](int session) { return session >= desk::kWaiting; }),
                          waiting.end());
            return waiting.size() >= 2;
        };
        if (!testsupport::pumpUntil(listed, kTimeoutMs)) {
            state.SkipWithError("the waiting customers were not listed");
            e2e::saveLog(run, QStringLiteral("assembled-day"));
            break;
        }
        state.counters["login_to_listed_s"] = loginClock.elapsed() / 1000.0;
        // The login's own work settles first (the rest of the log's pages among it).
        testsupport::pumpFor(5000);
        listed();
        program.longChat = waiting[0];
        program.shortChat = waiting[1];
        if (!fillChat(standIn, program.longChat, desk::kLongChat) ||
            !fillChat(standIn, program.shortChat, desk::kShortChat)) {
            state.SkipWithError("the stand-in did not take the chats");
            break;
        }
        program.lists[0] = QStringLiteral("Consulting");
        program.lists[1] = QStringLiteral("Consulted");
        program.input = QStringLiteral("TextEditBackZaved");
        program.popupWatch = QStringLiteral("vorq::QuickReplyPopup");
        program.popupRequest = QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                           {QStringLiteral("class"), QStringLiteral("vorq::QuickReplyPopup")}};
        const auto pageScript = [&probe](const QString& script) {
            return probe
                .ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("js")},
                                 {QStringLiteral("name"), QStringLiteral("ReceptionChatAreaWidgetBackZaved")},
                                 {QStringLiteral("script"), script}})
                .value(QStringLiteral("result"));
        };
        // The frame after the page's list holds the chat's last message.
        program.armChat = [pageScript, &program](int session) {
            const int last = (session == program.longChat ? desk::kLongChat : desk::kShortChat) - 1;
            pageScript(QStringLiteral(R"((() => {
                window.benchShownAt = 0;
                const list = document.getElementById('list');
                const want = '.row[data-id="%1"]';
                if (window.benchObserver)
                    window.benchObserver.disconnect();
                const observer = new MutationObserver(() => {
                    if (!list.querySelector(want))
                        return;
                    observer.disconnect();
                    requestAnimationFrame(() => { window.benchShownAt = performance.timeOrigin + performance.now(); });
                });
                window.benchObserver = observer;
                observer.observe(list, {childList: true, subtree: true});
                return true;
            })())")
                           .arg(desk::messageId(session, last)));
        };
        program.chatShownAt = [pageScript](Timeline&, double) {
            return pageScript(QStringLiteral("window.benchShownAt")).toDouble();
        };
        program.deliver = [&standIn](int session, int turn) {
            Json::Value script(Json::objectValue);
            script["push"] = true;
            script["messages"].append(agent::customerMessage(
                desk::pinOf(session).toStdString(), "delivery-" + std::to_string(turn), "text",
                desk::messageText(session, 100 + turn).toStdString(), TimeCorrector::currentTimestamp()));
            devserver::HttpExchange exchange;
            exchange.method = "POST";
            exchange.body = JSONUtils::stringFromJSON(script);
            standIn.answerAs("/chat/script", exchange);
        };
        program.showAnswered = [&] {
            e2e::click(e2e::rectOf(probe.widget(QStringLiteral("Consulted"))).center());
            // The group of the recent contacts opened.
            const QJsonObject recent{{QStringLiteral("op"), QStringLiteral("widget")},
                                     {QStringLiteral("name"), QStringLiteral("GroupTitleName")},
                                     {QStringLiteral("textStarts"), QString::fromUtf8("最近联系")},
                                     {QStringLiteral("window"), program.window}};
            if (!testsupport::pumpUntil([&] { return probe.ask(recent).value(QStringLiteral("visible")).toBool(); },
                                        kStepTimeoutMs))
                return false;
            e2e::click(e2e::rectOf(probe.ask(recent)).center());
            return true;
        };
        Figures figures;
        runSteps(program, figures);
        long long workbench = 0;
        long long engine = 0;
        int engines = 0;
        for (long long pid : run.leftovers()) {
            (pid == run.pid() ? workbench : engine) += e2e::pssKb(pid);
            engines += pid != run.pid();
        }
        state.counters["workbench_pss_mb"] = workbench / 1024.0;
        state.counters["engine_pss_mb"] = engine / 1024.0;
        state.counters["pss_mb"] = (workbench + engine) / 1024.0;
        state.counters["engine_processes"] = engines;
        e2e::saveLog(run, QStringLiteral("assembled-day"));
        if (!figures.error.empty()) {
            e2e::saveShot(e2e::grabScreen(), QStringLiteral("assembled-day-failed"));
            state.SkipWithError(figures.error.c_str());
            break;
        }
        report(state, figures, false);
    }
}
BENCHMARK(BM_AssembledDayWorkbench)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace assembled
