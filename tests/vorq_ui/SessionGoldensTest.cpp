// The current-session tree as the agent sees it at 96 and 144 DPI in both layouts (waiting
// pills of every kind, an unread badge, marks, a session tag and the selected row), and
// the consulted page with a customer list open.
#include "ConsultedCounts.h"
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui/reception/session/ConsultedWidget.h"
#include "vorq_ui/reception/session/tree/SessionCell.h"
#include "vorq_ui/reception/session/tree/SessionDelegate.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GroupTitleWidget.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCursor>
#include <QTest>
#include <QVBoxLayout>

using namespace vorq;

namespace sessiongoldenstest {

const char kGoldens[] = VORQ_UI_TESTS_DIR "/goldens";

int postToStandIn(devserver::DevServer& server, const char* path, const Json::Value& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(body);
    return server.answerAs(path, exchange).status;
}

QString textBody(const char* text)
{
    Json::Value body(Json::objectValue);
    body["type"] = 1;
    Json::Value part(Json::objectValue);
    part["type"] = 1;
    part["content"] = text;
    body["texts"].append(part);
    return QString::fromStdString(JSONUtils::stringFromJSON(body));
}

QSessionInfo* session(const char* pin, double waitedSecs, int unread, const char* message)
{
    auto* made = new QSessionInfo;
    made->sessionType = QSessionInfo::TypeConsultation;
    made->venderID = QStringLiteral("v1");
    made->appID = QStringLiteral("im.customer");
    made->pin = QString::fromLatin1(pin);
    made->sessionID = made->pin + QStringLiteral(":im.customer:v1");
    made->sid = QStringLiteral("sid-") + made->pin;
    made->unreadCount = unread;
    made->lastMsg = textBody(message);
    const u64 now = TimeCorrector::currentTimestamp();
    // A day of a past year: its text is the same on every day the test runs.
    made->lastTimestamp = 1710403200000ULL;
    if (waitedSecs > 0)
        made->noReplyTime = now - u64(waitedSecs * 1000);
    return made;
}

class SessionGoldensTest : public testsupport::InEachLanguageOf<std::tuple<testsupport::GoldenCase, int>>,
                           public WorkbenchTest
{
protected:
    int dpi() const { return golden().dpi; }
    int layout() const { return std::get<1>(GetParam()); }
    void TearDown() override
    {
        testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
        WorkbenchTest::TearDown();
    }

private:
    // The customers' accounts the rows are named after.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("tagged.vip"), QStringLiteral("marked.yellow.blue"),
                                                      QStringLiteral("marked.all")}};
};

TEST_P(SessionGoldensTest, TheCurrentSessionTree)
{
    Json::Value script(Json::objectValue);
    for (const char* pin : {"marked.yellow.blue", "marked.all"}) {
        Json::Value item(Json::objectValue);
        item["appId"] = "im.customer";
        item["pin"] = pin;
        item["status"] = std::string(pin) == "marked.all" ? 15 : 5;
        item["time"] = Json::UInt64(1000);
        script["starred"].append(item);
    }
    ASSERT_EQ(postToStandIn(standIn(), "/waiter/script", script), 200);
    // Every customer carries the shop's first business tag.
    Json::Value tags(Json::objectValue);
    for (const char* pin : {"wait.seconds", "wait.minutes.seconds", "wait.three.minutes", "wait.four.minutes",
                            "wait.over.ten", "marked.yellow.blue", "marked.all", "tagged.vip"})
        tags["customers"][std::string("sid-") + pin] = 1;
    ASSERT_EQ(postToStandIn(standIn(), "/waiter/tags", tags), 200);
    const QString name = QStringLiteral("session_tree_%1_%2").arg(layout() == 1 ? "compact" : "standard").arg(dpi());
    // The waits shown are those of when the sessions were made.
    testsupport::ClockOfMaking clock;
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kGoldens, name, dpi(), QStringLiteral("geekblue"), [this, &clock]() -> QWidget* {
            auto* host = new QWidget;
            auto* delegate = new SessionDelegate(1, host);
            delegate->layoutMode(layout());
            auto* tree = new TreeWidget(delegate, host);
            // Named as the consulting page names its list of current consultations.
            Accessibility::nameTranslated(tree, "vorq::ConsultingWidget", QT_TR_NOOP("online consult"));
            tree->init();
            tree->setIndentation(0);
            auto* column = new QVBoxLayout(host);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(tree);
            const int rows = 8;
            host->setFixedSize(DpiTool::scaleDefault(300), delegate->cellHeight() * rows + 2);
            auto deliver = [tree] {
                QSessionInfo* tagged = session("tagged.vip", 0, 0, "Is the blue one in stock?");
                QSessionTag tag;
                tag.type = 1;
                tag.name = QStringLiteral("VIP");
                tagged->tags.append(tag);
                const std::vector<QSessionInfo*> sessions = {
                    session("wait.seconds", 45, 2, "Hello, anyone there?"),
                    session("wait.minutes.seconds", 125, 0, "I ordered two, got one"),
                    session("wait.three.minutes", 200, 1, "Can I change the address?"),
                    session("wait.four.minutes", 250, 0, "Please answer"),
                    session("wait.over.ten", 700, 12, "Still waiting for the refund"),
                    session("marked.yellow.blue", 0, 0, "Thanks, that helps"),
                    session("marked.all", 0, 0, "See you"),
                    tagged};
                QVector<TreeNode*> nodes;
                for (QSessionInfo* made : sessions)
                    nodes.append(new TreeNode(SessionBaseCell::kRowNode, made->sessionID, made, nullptr));
                tree->replaceNodes(nodes, false);
                tree->setCurrentNode(QStringList{sessions[5]->sessionID});
            };
            deliver();
            host->show();
            QCursor::setPos(QPoint(5000, 5000));
            // The marks come with the customers' flags from the stand-in, and the avatars.
            testsupport::pumpFor(1500);
            testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; });
            // A fresh delivery just before the picture: the rows keep what their cells
            // bound, and the waits are those given.
            clock.made();
            deliver();
            tree->viewport()->repaint();
            return host;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(DpiLayout, SessionGoldensTest, ::testing::Combine(testsupport::goldenCases(),
                         ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<testsupport::GoldenCase, int>>& info) {
                             return testsupport::goldenCaseName({std::get<0>(info.param), info.index}) + "_"
                                    + std::to_string(std::get<1>(info.param));
                         });

class ConsultedGoldensTest : public testsupport::InEachLanguage, public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        uitest::forgetConsultedCustomers();
        // The to-do group counts none an earlier case left pending.
        cancelEarlierTodos();
        // The group's opening pulls the list the case gives the stand-in.
        pullTheBlacklistNext();
    }
    void TearDown() override
    {
        testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
        // The shop's blacklist empty again, as the case found it, for the later cases' counts.
        emptyTheBlacklist();
        WorkbenchTest::TearDown();
    }
    // The client's next asking for the blacklist pulls it, however lately an earlier pull
    // took it: it pulls again only a while after the last time.
    static void pullTheBlacklistNext()
    {
        const std::string store = uitest::storeFile(QStringLiteral("waiter.db"));
        ASSERT_FALSE(store.empty()) << "no waiter store";
        testsupport::sqlExecOnFile(store, R"(DELETE FROM "DBKeyValue" WHERE "key" = 'BLACK_LIST_SYNC_TIME')");
    }
    // The stand-in's blacklist emptied, and the client, which keeps the blacklisted customers
    // it pulled, told so by a pull of the emptied list.
    static void emptyTheBlacklist()
    {
        Json::Value script(Json::objectValue);
        script["clearBlackList"] = true;
        ASSERT_EQ(postToStandIn(standIn(), "/waiter/script", script), 200);
        ASSERT_NO_FATAL_FAILURE(pullTheBlacklistNext());
        auto emptied = std::make_shared<bool>(false);
        auto* observer = new QCustomerListObserver;
        observer->onCustomerListChanged = [emptied](const QVector<QCustomerInfo*>& customers) {
            *emptied = customers.isEmpty();
            qDeleteAll(customers);
        };
        const std::shared_ptr<WaiterService> waiter = VORQCore::shareInstance()->waiterService();
        const u64 token = waiter->addCustomerListObserver(1, observer);
        EXPECT_TRUE(testsupport::pumpUntil([emptied] { return *emptied; }, 10000)) << "the client kept the blacklist";
        waiter->removeCustomerListObserver(1, token);
    }

private:
    // The blocked customers' accounts.
    const testsupport::GivenTexts m_given{
        QStringList{QStringLiteral("black.one"), QStringLiteral("black.two"), QStringLiteral("black.three")}};
};

TEST_P(ConsultedGoldensTest, TheConsultedPageWithTheBlacklistOpen)
{
    Json::Value script(Json::objectValue);
    for (const char* pin : {"black.one", "black.two", "black.three"}) {
        Json::Value item(Json::objectValue);
        item["app1"] = "im.customer";
        item["pin1"] = pin;
        script["blackList"].append(item);
    }
    ASSERT_EQ(postToStandIn(standIn(), "/waiter/script", script), 200);
    const QString name = QStringLiteral("consulted_page_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kGoldens, name, GetParam().dpi, QStringLiteral("geekblue"), []() -> QWidget* {
            auto* page = new ConsultedWidget;
            page->init();
            page->setFixedSize(DpiTool::scaleDefault(300), DpiTool::scaleDefault(520));
            page->show();
            uitest::loadTheNoOrderCount(page);
            GroupTitleWidget* title = page->title(ConsultedWidget::Blacklist);
            QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, title->rect().center());
            testsupport::pumpUntil([&] { return page->tree(ConsultedWidget::Blacklist)->nodeCount() == 3; });
            QCursor::setPos(QPoint(5000, 5000));
            testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; });
            testsupport::pumpFor(800);
            page->repaint();
            return page;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, ConsultedGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace sessiongoldenstest
