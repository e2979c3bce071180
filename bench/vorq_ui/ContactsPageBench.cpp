// The contacts page's lists rebuilt to their first paint, every header open: the friends
// tree of 50 labels x 100 contacts (ContactsWidget::contactsTreeInit), 1,000 groups in 10
// teams (GroupsWidget::showGroups) and 1,000 colleagues in 10 groups (OrgWidget::showOrgUsers),
// beside a bare QTreeView over a QStandardItemModel with the same rows and row heights.
// Goal: within 1.5x of the bare tree. Counters per rebuild: cells (the rows painted, each
// with a new cell, as the tree drops its cells at a rebuild) and requests (the stand-in's
// "get_card", "status_sub" and "group_get" packets; the cards are on the stand-in and
// cached by a first rebuild, whose packets first_requests counts: the goal is 0).
// Run: vorq_ui_bench --benchmark_filter='Contacts'

#include "../common/EventWait.h"
#include "common/UiWorkbench.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_ui/contacts/ContactsWidget.h"
#include "vorq_ui/contacts/GroupsWidget.h"
#include "vorq_ui/contacts/OrgWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTreeView>

#include <functional>
#include <memory>
#include <string>

// A namespace of its own: the sources are compiled in batches.
namespace contactsbench {

using namespace vorq;

const int kLabels = 50;
const int kContactsPerLabel = 100;
const int kTeams = 10;
const int kRowsPerTeam = 100;
const int kWaitMs = 60000;
const char kApp[] = "vi.ridiru";

QString contactPin(int n)
{
    return QStringLiteral("cb-contact%1").arg(n);
}

// The cards of every contact and colleague on the stand-in; empty on success.
const std::string& standInCards()
{
    static std::string error = [] {
        testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
        if (!workbench.error.empty())
            return workbench.error;
        Json::Value script(Json::objectValue);
        Json::Value& cards = script["cards"];
        cards = Json::Value(Json::arrayValue);
        for (int n = 0; n < kLabels * kContactsPerLabel; ++n) {
            Json::Value card(Json::objectValue);
            card["app"] = kApp;
            card["pin"] = contactPin(n).toStdString();
            card["nickname"] = "Contact " + std::to_string(n);
            cards.append(card);
        }
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(script);
        if (workbench.server.answerAs("/user/script", exchange).status != 200)
            return std::string("the cards script was refused");
        return std::string();
    }();
    return error;
}

int cardRequests()
{
    int count = 0;
    for (const Json::Value& packet : testsupport::startUiWorkbench().server.received()) {
        const std::string type = packet["type"].asString();
        count += type == "get_card" || type == "status_sub" || type == "group_get";
    }
    return count;
}

// The rows the paint drew: the tree drops its cells at every rebuild, so each of these
// made a cell (and a contact or colleague row's cell one user observer).
int paintedRows(QTreeView* tree)
{
    int count = 0;
    const QRect shown = tree->viewport()->rect();
    for (QModelIndex index = tree->indexAt(QPoint(1, 1)); index.isValid(); index = tree->indexBelow(index)) {
        if (!tree->visualRect(index).intersects(shown))
            break;
        ++count;
    }
    return count;
}

QUserInfo* contact(int n)
{
    auto* user = new QUserInfo;
    user->app = kApp;
    user->pin = contactPin(n);
    user->appPin = user->app + user->pin;
    user->nickname = QStringLiteral("Contact %1").arg(n);
    user->status = n % 3 ? 1 : 0;
    return user;
}

void friendsRecords(QVector<QTeamInfo*>& labels, QMap<QString, QVector<QUserInfo*>>& contacts)
{
    for (int l = 0; l < kLabels; ++l) {
        auto* label = new QTeamInfo;
        label->teamID = QString::number(l + 1);
        label->teamName = QStringLiteral("Label %1").arg(l);
        labels.append(label);
        QVector<QUserInfo*>& list = contacts[label->teamID];
        for (int c = 0; c < kContactsPerLabel; ++c)
            list.append(contact(l * kContactsPerLabel + c));
    }
}

void groupRecords(QVector<QTeamInfo*>& teams, QMap<QString, QVector<QGroupInfo*>>& groups)
{
    for (int t = 0; t < kTeams; ++t) {
        auto* team = new QTeamInfo;
        team->teamID = QStringLiteral("cb-team%1").arg(t);
        team->teamName = QStringLiteral("Team %1").arg(t);
        teams.append(team);
        QVector<QGroupInfo*>& list = groups[team->teamID];
        for (int g = 0; g < kRowsPerTeam; ++g) {
            auto* group = new QGroupInfo;
            group->groupType = 1;
            group->pin = QStringLiteral("cb-group%1").arg(t * kRowsPerTeam + g);
            group->nickname = QStringLiteral("Group %1").arg(t * kRowsPerTeam + g);
            group->belong = g % 10 ? QString() : QStringLiteral("SERVICE_GROUP");
            list.append(group);
        }
    }
}

void orgRecords(QVector<QAdvisoryGroup*>& orgs, QMap<QString, QVector<QUserInfo*>>& members)
{
    for (int t = 0; t < kTeams; ++t) {
        auto* org = new QAdvisoryGroup;
        org->orgPin = QString::number(5000 + t);
        org->name = QStringLiteral("Shift %1").arg(t);
        orgs.append(org);
        QVector<QUserInfo*>& list = members[org->orgPin];
        for (int c = 0; c < kRowsPerTeam; ++c)
            list.append(contact(t * kRowsPerTeam + c));
    }
}

// One page of the contacts page, its records rebuilt each iteration.
struct PageCase
{
    std::function<QWidget*()> make;
    std::function<TreeWidget*(QWidget*)> tree;
    std::function<void(QWidget*)> rebuild; // makes the records and hands them over
    int rows;
};

void runPage(benchmark::State& state, const PageCase& page)
{
    if (!standInCards().empty()) {
        state.SkipWithError(standInCards().c_str());
        return;
    }
    const int requestsAtStart = cardRequests();
    std::unique_ptr<QWidget> widget(page.make());
    widget->resize(DpiTool::scaleDefault(QSize(400, 700)));
    widget->show();
    TreeWidget* tree = page.tree(widget.get());
    // The first rebuild opens every header and caches the shown rows' cards.
    page.rebuild(widget.get());
    tree->expandAll();
    tree->viewport()->repaint();
    benchsupport::waitOnEvents([] { return false; }, 2000);
    const int requestsBefore = cardRequests();
    state.counters["first_requests"] = requestsBefore - requestsAtStart;
    int cells = 0;
    for (auto _ : state) {
        page.rebuild(widget.get());
        tree->viewport()->repaint();
        state.PauseTiming();
        cells += paintedRows(tree);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    benchsupport::waitOnEvents([] { return false; }, 1000);
    state.counters["cells"] = double(cells) / double(state.iterations());
    state.counters["requests"] = double(cardRequests() - requestsBefore) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * page.rows);
}

void BM_ContactsFriends_Rebuild(benchmark::State& state)
{
    runPage(state, {[] {
                        auto* page = new ContactsWidget;
                        page->init();
                        return page;
                    },
                    [](QWidget* page) { return static_cast<ContactsWidget*>(page)->tree(); },
                    [](QWidget* page) {
                        QVector<QTeamInfo*> labels;
                        QMap<QString, QVector<QUserInfo*>> contacts;
                        friendsRecords(labels, contacts);
                        static_cast<ContactsWidget*>(page)->contactsTreeInit(labels, contacts);
                    },
                    kLabels * (kContactsPerLabel + 1)});
}
BENCHMARK(BM_ContactsFriends_Rebuild)->Unit(benchmark::kMillisecond);

void BM_ContactsGroups_Rebuild(benchmark::State& state)
{
    runPage(state, {[] {
                        auto* page = new GroupsWidget;
                        page->init();
                        return page;
                    },
                    [](QWidget* page) { return static_cast<GroupsWidget*>(page)->tree(); },
                    [](QWidget* page) {
                        QVector<QTeamInfo*> teams;
                        QMap<QString, QVector<QGroupInfo*>> groups;
                        groupRecords(teams, groups);
                        static_cast<GroupsWidget*>(page)->showGroups({}, {}, teams, groups);
                    },
                    1 + kTeams * (kRowsPerTeam + 1)});
}
BENCHMARK(BM_ContactsGroups_Rebuild)->Unit(benchmark::kMillisecond);

void BM_ContactsOrg_Rebuild(benchmark::State& state)
{
    runPage(state, {[] {
                        auto* page = new OrgWidget;
                        page->init();
                        return page;
                    },
                    [](QWidget* page) { return static_cast<OrgWidget*>(page)->tree(); },
                    [](QWidget* page) {
                        QVector<QAdvisoryGroup*> orgs;
                        QMap<QString, QVector<QUserInfo*>> members;
                        orgRecords(orgs, members);
                        static_cast<OrgWidget*>(page)->showOrgUsers(orgs, members);
                    },
                    kTeams * (kRowsPerTeam + 1)});
}
BENCHMARK(BM_ContactsOrg_Rebuild)->Unit(benchmark::kMillisecond);

// The baseline: the same headers and rows, headers 32 and rows 60 high, as items of a
// standard model filled afresh, every header open, to the first paint.
void BM_ContactsBareTree_Rebuild(benchmark::State& state)
{
    const int headers = int(state.range(0));
    const int perHeader = int(state.range(1));
    QTreeView tree;
    tree.setHeaderHidden(true);
    tree.setUniformRowHeights(false);
    tree.resize(DpiTool::scaleDefault(QSize(400, 700)));
    tree.show();
    const QSize headerSize(0, DpiTool::scaleDefault(32));
    const QSize rowSize(0, DpiTool::scaleDefault(60));
    for (auto _ : state) {
        auto* model = new QStandardItemModel(&tree);
        for (int h = 0; h < headers; ++h) {
            auto* header = new QStandardItem(QStringLiteral("Label %1").arg(h));
            header->setSizeHint(headerSize);
            QList<QStandardItem*> rows;
            rows.reserve(perHeader);
            for (int r = 0; r < perHeader; ++r) {
                auto* row = new QStandardItem(QStringLiteral("Contact %1").arg(h * perHeader + r));
                row->setSizeHint(rowSize);
                rows.append(row);
            }
            header->appendRows(rows);
            model->appendRow(header);
        }
        QAbstractItemModel* old = tree.model();
        tree.setModel(model);
        delete old;
        tree.expandAll();
        tree.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * headers * (perHeader + 1));
}
BENCHMARK(BM_ContactsBareTree_Rebuild)
    ->Args({kLabels, kContactsPerLabel})
    ->Args({kTeams, kRowsPerTeam})
    ->Unit(benchmark::kMillisecond);

} // namespace contactsbench
