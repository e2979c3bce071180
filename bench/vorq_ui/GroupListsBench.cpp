// The group windows' lists over 1,000 rows held by the core, each beside a QListView over
// a QSortFilterProxyModel that filters the same rows and paints them (the baseline):
// - the member page: a search answer (all members for the empty key, at most 100 for a
//   keyword) handed to the page until its list is painted (filled_ms: until the rows are
//   in the list, before the paint);
// - the mention selector (at most 100 rows): a typed "@" key until the popup's list is
//   exposed and painted, the core's own answer included (counter core_answer_ms: that
//   answer alone, asked in the same run), beside a new bare popup list of the same rows;
// - the invite dialog's customers tab over 1,000 stored customers: a search every 500 ms
//   until the list is painted, the core's answer included (counter core_answer_ms: that
//   answer alone; filled_ms: until the rows are in the list, before the paint).
// - the member page painted again with nothing changed, beside the list view's repaint;
// - the member page's answer and the invite search each in turns with its baseline, one
//   of each per round (the medians of the rounds and their ratio, which a busy machine
//   moves less than separate runs); the invite search over keys of unrelated answers, and
//   over a key typed on and taken back (the answer narrowed, then widened again).
// Goal: each within 2x of its baseline. Counter card_requests_per_rebuild: the user cards
// the rows asked the server for per rebuild once their users are cached (goal 0); paints:
// the paint events of each side's list per timed turn (a list not on screen paints none).
// Run: build/bin/vorq_ui_bench --benchmark_filter=^BM_Group
#include "../common/EventWait.h"
#include "../common/Medians.h"
#include "common/UiWorkbench.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/group/AiteSelector.h"
#include "vorq_ui/group/GroupMemberWidget.h"
#include "vorq_ui/group/InviteMembersDialog.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

namespace {

const int kRows = 1000;
const char kGroup[] = "bench-members";
const char kCustomerApp[] = "im.customer";
// The member keys typed in turn (members are searched by pin): the empty key lists
// everything, "member01" 100 rows, "member042" 10.
const char* const kKeys[] = {"", "member01", "member042"};

QString memberPin(int i)
{
    return QStringLiteral("member%1").arg(i, 4, 10, QLatin1Char('0'));
}

QString customerName(int i)
{
    return QStringLiteral("Customer kw%1").arg(i);
}

void pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

int post(testsupport::UiWorkbench& workbench, const char* path, const Json::Value& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(body);
    return workbench.server.answerAs(path, exchange).status;
}

std::size_t cardRequestsSince(testsupport::UiWorkbench& workbench, std::size_t from)
{
    const std::vector<Json::Value> packets = workbench.server.received();
    std::size_t cards = 0;
    for (std::size_t i = from; i < packets.size(); ++i)
        cards += packets[i]["type"].asString() == "get_card";
    return cards;
}

// The workbench with the group of 1,000 members (the agent its owner) and 1,000 stored
// customers, made once; null with the reason in `error`.
testsupport::UiWorkbench* benchWorkbench(std::string& error)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    if (!workbench.error.empty()) {
        error = workbench.error;
        return nullptr;
    }
    static bool seeded = false;
    if (seeded)
        return &workbench;
    auto core = VORQCore::shareInstance();
    const QUserInfo agent = core->currentUser();
    Json::Value script(Json::objectValue);
    Json::Value group(Json::objectValue);
    group["gid"] = kGroup;
    group["name"] = "Bench members";
    group["flag"] = 3;
    script["groups"].append(group);
    Json::Value& roster = script["rosters"][kGroup];
    roster["ver"] = 1;
    Json::Value& me = roster["items"].append(Json::Value(Json::objectValue));
    me["user"]["app"] = agent.app.toStdString();
    me["user"]["pin"] = agent.pin.toStdString();
    me["identity"] = "administrator";
    for (int i = 0; i < kRows; ++i) {
        Json::Value& item = roster["items"].append(Json::Value(Json::objectValue));
        item["user"]["app"] = agent.app.toStdString();
        item["user"]["pin"] = memberPin(i).toStdString();
        item["alias"] = QStringLiteral("Member %1").arg(i).toStdString();
    }
    if (post(workbench, "/group/script", script) != 200) {
        error = "the group was not scripted";
        return nullptr;
    }
    auto loaded = std::make_shared<int>(-1);
    auto* observer = new QGroupObserver;
    observer->groupMembersChanged = [loaded](const QString&, int, const QVector<QGroupMemberInfo*>& members) {
        *loaded = members.size();
        qDeleteAll(members);
    };
    core->groupService()->addGroupObserver(3, 1, kGroup, observer, false);
    const bool stored = benchsupport::waitOnEvents([loaded] { return *loaded == kRows + 1; }, 30000);
    core->groupService()->removeGroupObserver(kGroup, observer);
    if (!stored) {
        error = "the group's members were not stored";
        return nullptr;
    }

    // The customers are stored once their cards have been read.
    Json::Value cards(Json::objectValue);
    for (int i = 0; i < kRows; ++i) {
        Json::Value& card = cards["cards"].append(Json::Value(Json::objectValue));
        card["app"] = kCustomerApp;
        card["pin"] = QStringLiteral("buyer%1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
        card["nickname"] = customerName(i).toStdString();
    }
    if (post(workbench, "/user/script", cards) != 200) {
        error = "the customers were not scripted";
        return nullptr;
    }
    auto service = core->userService();
    auto named = std::make_shared<int>(0);
    std::vector<std::pair<QString, QUserObserver*>> observers;
    for (int i = 0; i < kRows; ++i) {
        auto* user = new QUserObserver;
        auto counted = std::make_shared<bool>(false);
        user->userInfoChanged = [named, counted](const QUserInfo& info) {
            if (!*counted && !info.nickname.isEmpty()) {
                *counted = true;
                ++*named;
            }
        };
        const QString pin = QStringLiteral("buyer%1").arg(i, 4, 10, QLatin1Char('0'));
        service->addUserObserver(kCustomerApp, pin, user, false, true);
        observers.emplace_back(pin, user);
    }
    const bool cardsRead = benchsupport::waitOnEvents([named] { return *named == kRows; }, 60000);
    for (const auto& entry : observers)
        service->removeUserObserver(kCustomerApp, entry.first, entry.second);
    if (!cardsRead) {
        error = "the customers' cards were not read";
        return nullptr;
    }
    seeded = true;
    return &workbench;
}

// The core's answer to a member search, waited for.
QVector<QGroupMemberInfo*> memberAnswer(const QString& key, int limit, int* identity)
{
    auto answer = std::make_shared<QVector<QGroupMemberInfo*>>();
    auto done = std::make_shared<bool>(false);
    auto shown = std::make_shared<int>(0);
    VORQCore::shareInstance()->groupService()->searchGroupMember(
        kGroup, key, limit, [answer, done, shown](const QString&, int who, const QVector<QGroupMemberInfo*>& members) {
            *answer = members;
            *shown = who;
            *done = true;
        });
    benchsupport::waitOnEvents([done] { return *done; }, 10000);
    *identity = *shown;
    return *answer;
}

// The core's answer alone to a customer search of at most 100 rows, waited for.
double customerAnswerMs(const QString& key)
{
    auto done = std::make_shared<bool>(false);
    QElapsedTimer timer;
    timer.start();
    VORQCore::shareInstance()->userService()->searchCustomers(key, 100, [done](const QVector<QUserInfo*>& users) {
        qDeleteAll(users);
        *done = true;
    });
    benchsupport::waitOnEvents([done] { return *done; }, 10000);
    return timer.nsecsElapsed() / 1e6;
}

// Counts the paint events a viewport receives: a window not yet exposed throws its
// repaints away, and a side that paints nothing is timed doing nothing.
class GroupViewPaints : public QObject
{
public:
    explicit GroupViewPaints(QWidget* viewport) { viewport->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Runs the events until the window is on screen, without the test library's 10 ms naps.
bool exposedOnEvents(QWidget* window)
{
    return benchsupport::waitOnEvents(
        [window] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 5000);
}

// Whether the dialog's list shows the answer to the key, over the rows it showed before,
// as the agent sees it (a list emptied first would paint twice, and its scroll bar would
// come and go): the answer's row count, its first row a customer whose name holds the key.
// No other key's answer of the bench has such a first row.
bool showsAnswer(vorq::TreeWidget* tree, const QString& key, int rows)
{
    if (tree->nodeCount() != rows || rows == 0)
        return false;
    const auto* user = static_cast<const QUserInfo*>(tree->node(0)->userData);
    return user && user->nickname.contains(key);
}

// The baseline: a list view over a filter of the same rows, on screen before it is timed.
struct FilteredList
{
    explicit FilteredList(const std::function<QString(int)>& name, const QSize& size)
    {
        for (int i = 0; i < kRows; ++i)
            model.appendRow(new QStandardItem(name(i)));
        proxy.setSourceModel(&model);
        view.setModel(&proxy);
        view.setUniformItemSizes(true);
        view.resize(size);
        view.show();
        exposed = QTest::qWaitForWindowExposed(&view);
    }
    // Filters for the key and paints.
    double filterMs(const QString& key)
    {
        QElapsedTimer timer;
        timer.start();
        proxy.setFilterFixedString(key);
        view.viewport()->repaint();
        return timer.nsecsElapsed() / 1e6;
    }
    QStandardItemModel model;
    QSortFilterProxyModel proxy;
    QListView view;
    bool exposed = false;
};

// The medians of a side's rounds and of the bare list's, their ratio, and each list's
// paint events per round.
void reportBesideBare(benchmark::State& state, const std::string& side, const std::vector<double>& sideMs,
                      const std::vector<double>& bareMs, int sidePaints, int barePaints)
{
    const double rounds = std::max<std::size_t>(1, sideMs.size());
    const double sideMedian = medianOf(sideMs);
    const double bareMedian = medianOf(bareMs);
    state.counters[side + "_ms"] = sideMedian;
    state.counters["bare_ms"] = bareMedian;
    state.counters[side + "_over_bare"] = sideMedian / std::max(0.001, bareMedian);
    state.counters[side + "_paints"] = sidePaints / rounds;
    state.counters["bare_paints"] = barePaints / rounds;
}

// The member page of the bench group on screen, every member listed and painted.
struct ShownMemberPage
{
    ShownMemberPage()
    {
        group.pin = kGroup;
        group.groupType = 1;
        page.resize(vorq::DpiTool::scaleDefault(QSize(350, 600)));
        page.show();
        page.setGroupInfo(group);
        benchsupport::waitOnEvents([&] { return page.tree()->nodeCount() == kRows + 1; }, 10000);
        page.tree()->viewport()->repaint();
        pump(300);
    }
    QGroupInfo group;
    vorq::GroupMemberWidget page;
};

void BM_GroupMemberPageAnswer(benchmark::State& state)
{
    std::string error;
    testsupport::UiWorkbench* workbench = benchWorkbench(error);
    if (!workbench) {
        state.SkipWithError(error.c_str());
        return;
    }
    ShownMemberPage shown;
    vorq::GroupMemberWidget& page = shown.page;
    const std::size_t before = workbench->server.receivedCount();
    GroupViewPaints painted(page.tree()->viewport());
    int answerPaints = 0;
    int turn = 0;
    int rebuilds = 0;
    double filledMs = 0;
    for (auto _ : state) {
        const QString key = QString::fromLatin1(kKeys[turn++ % 3]);
        int identity = 0;
        QVector<QGroupMemberInfo*> answer = memberAnswer(key, key.isEmpty() ? 0 : 100, &identity);
        const int paintsBefore = painted.paints;
        QElapsedTimer timer;
        timer.start();
        page.setMembers(shown.group, identity, answer);
        filledMs += timer.nsecsElapsed() / 1e6;
        page.tree()->viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        answerPaints += painted.paints - paintsBefore;
        ++rebuilds;
    }
    state.counters["paints"] = double(answerPaints) / std::max(1, rebuilds);
    state.counters["filled_ms"] = filledMs / std::max(1, rebuilds);
    pump(200);
    state.counters["card_requests_per_rebuild"] =
        double(cardRequestsSince(*workbench, before)) / std::max(1, rebuilds);
}
BENCHMARK(BM_GroupMemberPageAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The member page painted again with nothing changed (a hover, an expose), beside the
// list view painting the same unfiltered rows again.
void BM_GroupMemberPageRepaint(benchmark::State& state)
{
    std::string error;
    if (!benchWorkbench(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ShownMemberPage shown;
    for (auto _ : state)
        shown.page.tree()->viewport()->repaint();
}
BENCHMARK(BM_GroupMemberPageRepaint)->Unit(benchmark::kMillisecond);

void BM_GroupMemberRepaintBaseline(benchmark::State& state)
{
    FilteredList list(memberPin, vorq::DpiTool::scaleDefault(QSize(350, 600)));
    // Exposed first: a repaint of a view not yet on screen paints nothing.
    pump(100);
    list.view.viewport()->repaint();
    for (auto _ : state)
        list.view.viewport()->repaint();
}
BENCHMARK(BM_GroupMemberRepaintBaseline)->Unit(benchmark::kMillisecond);

// The bare list's step of a key done as the page's is: filtered, laid out and painted.
// The list view lays out rows it gained on a zero timer, which fires after a timed
// repaint, in the wait for the next answer; the page's tree lays them out in its paint.
double bareMemberStepMs(FilteredList& list, const QString& key)
{
    QElapsedTimer timer;
    timer.start();
    list.proxy.setFilterFixedString(key);
    list.view.doItemsLayout();
    list.view.viewport()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

void BM_GroupMemberBaseline(benchmark::State& state)
{
    FilteredList list(memberPin, vorq::DpiTool::scaleDefault(QSize(350, 600)));
    if (!list.exposed) {
        state.SkipWithError("the list was not shown");
        return;
    }
    GroupViewPaints painted(list.view.viewport());
    int turn = 0;
    for (auto _ : state)
        state.SetIterationTime(bareMemberStepMs(list, QString::fromLatin1(kKeys[turn++ % 3])) / 1e3);
    state.counters["paints"] = double(painted.paints) / std::max<benchmark::IterationCount>(1, state.iterations());
}
BENCHMARK(BM_GroupMemberBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The rounds of one key on each side.
struct KeyRounds
{
    std::vector<double> pageMs;
    std::vector<double> bareMs;
};

// Each key's medians and their ratio as counters of its own (the empty key as "all"):
// the keys list different counts of rows, so the page's rounds of a key are weighed only
// against the bare list's of the same key. The headline ratio is the worst key's.
void reportMemberKeys(benchmark::State& state, const KeyRounds (&rounds)[3], int pagePaints, int barePaints)
{
    double worst = 0;
    std::size_t turns = 0;
    for (int k = 0; k < 3; ++k) {
        const std::string name = *kKeys[k] ? kKeys[k] : "all";
        const double pageMedian = medianOf(rounds[k].pageMs);
        const double bareMedian = medianOf(rounds[k].bareMs);
        const double ratio = pageMedian / std::max(0.001, bareMedian);
        state.counters["page_ms_" + name] = pageMedian;
        state.counters["bare_ms_" + name] = bareMedian;
        state.counters["page_over_bare_" + name] = ratio;
        worst = std::max(worst, ratio);
        turns += rounds[k].pageMs.size();
    }
    state.counters["page_over_bare"] = worst;
    state.counters["page_paints"] = double(pagePaints) / std::max<std::size_t>(1, turns);
    state.counters["bare_paints"] = double(barePaints) / std::max<std::size_t>(1, turns);
}

// The member page's answer and the bare filter of the same key in turns, one each per
// round, so that a busy machine weighs on both alike: per key, the medians of the rounds
// and their ratio.
void BM_GroupMemberPageBesideBareList(benchmark::State& state)
{
    std::string error;
    if (!benchWorkbench(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ShownMemberPage shown;
    vorq::GroupMemberWidget& page = shown.page;
    FilteredList list(memberPin, vorq::DpiTool::scaleDefault(QSize(350, 600)));
    if (!list.exposed || !exposedOnEvents(&page)) {
        state.SkipWithError("the lists were not shown");
        return;
    }
    GroupViewPaints pagePaints(page.tree()->viewport());
    GroupViewPaints barePaints(list.view.viewport());
    KeyRounds rounds[3];
    int turn = 0;
    for (auto _ : state) {
        const int k = turn++ % 3;
        const QString key = QString::fromLatin1(kKeys[k]);
        int identity = 0;
        QVector<QGroupMemberInfo*> answer = memberAnswer(key, key.isEmpty() ? 0 : 100, &identity);
        QElapsedTimer timer;
        timer.start();
        page.setMembers(shown.group, identity, answer);
        page.tree()->viewport()->repaint();
        rounds[k].pageMs.push_back(timer.nsecsElapsed() / 1e6);
        rounds[k].bareMs.push_back(bareMemberStepMs(list, key));
    }
    reportMemberKeys(state, rounds, pagePaints.paints, barePaints.paints);
}
BENCHMARK(BM_GroupMemberPageBesideBareList)->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_GroupMentionKey(benchmark::State& state)
{
    std::string error;
    testsupport::UiWorkbench* workbench = benchWorkbench(error);
    if (!workbench) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Once, so that the rows' users are cached as they are after the first "@".
    {
        vorq::AiteSelector warm(QPoint(400, 700), nullptr);
        warm.searchMember(kGroup, QString());
        benchsupport::waitOnEvents([&] { return warm.tree()->nodeCount() > 0; }, 10000);
        warm.tree()->viewport()->repaint();
        pump(300);
    }
    const std::size_t before = workbench->server.receivedCount();
    double answerMs = 0;
    int paints = 0;
    int turn = 0;
    int rebuilds = 0;
    for (auto _ : state) {
        const QString key = QString::fromLatin1(kKeys[turn++ % 3]);
        {
            QElapsedTimer alone;
            alone.start();
            int identity = 0;
            qDeleteAll(memberAnswer(key, 100, &identity));
            answerMs += alone.nsecsElapsed() / 1e6;
        }
        vorq::AiteSelector selector(QPoint(400, 700), nullptr);
        GroupViewPaints painted(selector.tree()->viewport());
        QElapsedTimer timer;
        timer.start();
        selector.searchMember(kGroup, key);
        benchsupport::waitOnEvents([&] { return selector.tree()->nodeCount() > 0; }, 10000);
        // The popup shows itself with its rows; painted once the server exposed it.
        exposedOnEvents(&selector);
        selector.tree()->viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        paints += painted.paints > 0;
        ++rebuilds;
    }
    pump(200);
    state.counters["painted_share"] = double(paints) / std::max(1, rebuilds);
    state.counters["core_answer_ms"] = answerMs / std::max(1, rebuilds);
    state.counters["card_requests_per_rebuild"] =
        double(cardRequestsSince(*workbench, before)) / std::max(1, rebuilds);
}
BENCHMARK(BM_GroupMentionKey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The typed "@"'s own baseline: a new popup list of the members whose pin holds the key
// (at most 100, as the core answers), shown, exposed and painted.
void BM_GroupMentionBaseline(benchmark::State& state)
{
    QStringList pins;
    for (int i = 0; i < kRows; ++i)
        pins << memberPin(i);
    int paints = 0;
    int turn = 0;
    for (auto _ : state) {
        const QString key = QString::fromLatin1(kKeys[turn++ % 3]);
        QElapsedTimer timer;
        timer.start();
        QStandardItemModel model;
        for (const QString& pin : qAsConst(pins)) {
            if (pin.contains(key) && model.rowCount() < 100)
                model.appendRow(new QStandardItem(pin));
        }
        QListView popup;
        popup.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        popup.setUniformItemSizes(true);
        popup.setModel(&model);
        popup.setGeometry(400, 514, vorq::DpiTool::scaleDefault(300), vorq::DpiTool::scaleDefault(186));
        GroupViewPaints painted(popup.viewport());
        popup.show();
        exposedOnEvents(&popup);
        popup.viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        paints += painted.paints > 0;
    }
    state.counters["painted_share"] = double(paints) / std::max<benchmark::IterationCount>(1, state.iterations());
}
BENCHMARK(BM_GroupMentionBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_GroupInviteCustomerSearch(benchmark::State& state)
{
    std::string error;
    testsupport::UiWorkbench* workbench = benchWorkbench(error);
    if (!workbench) {
        state.SkipWithError(error.c_str());
        return;
    }
    vorq::InviteMembersDialog* dialog = vorq::InviteMembersDialog::openDialog(1, kGroup, nullptr);
    dialog->slotNavBarSwitch(vorq::InviteMembersDialog::kCustomersTab);
    benchsupport::waitOnEvents([&] { return dialog->candidateTree()->nodeCount() == kRows; }, 15000);
    dialog->candidateTree()->viewport()->repaint();
    pump(300);
    const std::size_t before = workbench->server.receivedCount();
    GroupViewPaints painted(dialog->candidateTree()->viewport());
    const char* const keys[] = {"kw1", "kw42", "kw7"};
    const int rows[] = {100, 11, 100};
    double answerMs = 0;
    double filledMs = 0;
    int answerPaints = 0;
    int turn = 0;
    int rebuilds = 0;
    for (auto _ : state) {
        const int at = turn++ % 3;
        const QString key = QString::fromLatin1(keys[at]);
        answerMs += customerAnswerMs(key);
        // The search box asks every 500 ms while the agent types.
        pump(500);
        vorq::TreeWidget* tree = dialog->candidateTree();
        const int paintsBefore = painted.paints;
        QElapsedTimer timer;
        timer.start();
        dialog->slotSearchTextChanged(key);
        benchsupport::waitOnEvents(
            [&] { return showsAnswer(tree, key, rows[at]); }, 10000);
        filledMs += timer.nsecsElapsed() / 1e6;
        tree->viewport()->repaint();
        answerPaints += painted.paints - paintsBefore;
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        ++rebuilds;
    }
    pump(200);
    state.counters["core_answer_ms"] = answerMs / std::max(1, rebuilds);
    state.counters["filled_ms"] = filledMs / std::max(1, rebuilds);
    state.counters["paints"] = double(answerPaints) / std::max(1, rebuilds);
    state.counters["card_requests_per_rebuild"] =
        double(cardRequestsSince(*workbench, before)) / std::max(1, rebuilds);
    dialog->cancelAction();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_GroupInviteCustomerSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_GroupInviteBaseline(benchmark::State& state)
{
    FilteredList list(customerName, vorq::DpiTool::scaleDefault(QSize(300, 400)));
    if (!list.exposed) {
        state.SkipWithError("the list was not shown");
        return;
    }
    GroupViewPaints painted(list.view.viewport());
    const char* const keys[] = {"kw1", "kw42", "kw7"};
    int turn = 0;
    for (auto _ : state)
        state.SetIterationTime(list.filterMs(QString::fromLatin1(keys[turn++ % 3])) / 1e3);
    state.counters["paints"] = double(painted.paints) / std::max<benchmark::IterationCount>(1, state.iterations());
}
BENCHMARK(BM_GroupInviteBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// A customer search key and the rows it answers.
struct InviteKey
{
    const char* key;
    int rows;
};

// The invite search and the filter of the same key in turns, one each per round, the
// search box's pace (a search every 500 ms) kept between rounds, the keys taken in turn:
// the medians of the rounds and their ratio (counter core_answer_ms: the median of the
// core's answer alone, asked in each round).
void inviteSearchBesideBareList(benchmark::State& state, const std::vector<InviteKey>& keys)
{
    std::string error;
    if (!benchWorkbench(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    vorq::InviteMembersDialog* dialog = vorq::InviteMembersDialog::openDialog(1, kGroup, nullptr);
    dialog->slotNavBarSwitch(vorq::InviteMembersDialog::kCustomersTab);
    benchsupport::waitOnEvents([&] { return dialog->candidateTree()->nodeCount() == kRows; }, 15000);
    FilteredList list(customerName, vorq::DpiTool::scaleDefault(QSize(300, 400)));
    auto close = [dialog] {
        dialog->cancelAction();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    if (!list.exposed || !exposedOnEvents(dialog)) {
        state.SkipWithError("the lists were not shown");
        close();
        return;
    }
    dialog->candidateTree()->viewport()->repaint();
    pump(300);
    GroupViewPaints dialogPaints(dialog->candidateTree()->viewport());
    GroupViewPaints barePaints(list.view.viewport());
    std::vector<double> searchMs, bareMs, coreMs;
    int turn = 0;
    for (auto _ : state) {
        const InviteKey& typed = keys[std::size_t(turn++) % keys.size()];
        const QString key = QString::fromLatin1(typed.key);
        coreMs.push_back(customerAnswerMs(key));
        pump(500);
        vorq::TreeWidget* tree = dialog->candidateTree();
        QElapsedTimer timer;
        timer.start();
        dialog->slotSearchTextChanged(key);
        if (!benchsupport::waitOnEvents(
                [&] { return showsAnswer(tree, key, typed.rows); }, 10000)) {
            state.SkipWithError("the search did not answer");
            break;
        }
        tree->viewport()->repaint();
        searchMs.push_back(timer.nsecsElapsed() / 1e6);
        bareMs.push_back(list.filterMs(key));
    }
    reportBesideBare(state, "search", searchMs, bareMs, dialogPaints.paints, barePaints.paints);
    // What of the search is the core's answer under the machine's load of the round.
    state.counters["core_answer_ms"] = medianOf(coreMs);
    close();
}

// Keys of unrelated answers: each answer's rows are new.
void BM_GroupInviteSearchBesideBareList(benchmark::State& state)
{
    inviteSearchBesideBareList(state, {{"kw1", 100}, {"kw42", 11}, {"kw7", 100}});
}
BENCHMARK(BM_GroupInviteSearchBesideBareList)->Iterations(15)->Unit(benchmark::kMillisecond);

// A key typed on narrows the answer, and one taken back widens it again.
void BM_GroupInviteNarrowingBesideBareList(benchmark::State& state)
{
    inviteSearchBesideBareList(state, {{"kw1", 100}, {"kw12", 11}});
}
BENCHMARK(BM_GroupInviteNarrowingBesideBareList)->Iterations(16)->Unit(benchmark::kMillisecond);

} // namespace
