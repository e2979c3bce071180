#include "Engine.h"

#include "common/TestSupport.h"
#include "vorq_cef_common/JavaScriptManager.h"
#include "vorq_cef_module/QCefWebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace cefengine;
using testsupport::pumpFor;
using testsupport::pumpUntil;

namespace {

std::vector<Call> callsNamed(const std::vector<Call>& calls, const QString& name)
{
    std::vector<Call> named;
    for (const Call& call : calls) {
        if (call.name == name)
            named.push_back(call);
    }
    return named;
}

QUrl framing(const char* mainHost, const QStringList& children)
{
    QUrl url(pageUrl(mainHost, QStringLiteral("/web/frame.html")));
    QUrlQuery query;
    const char* names[] = {"src", "src2"};
    for (int i = 0; i < children.size(); ++i)
        query.addQueryItem(QString::fromLatin1(names[i]), children.at(i));
    url.setQuery(query);
    return url;
}

QString calls(const char* host)
{
    return pageUrl(host, QStringLiteral("/web/calls.html"));
}

// Counts the timer events of the objects it watches.
class TimerTicks : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Timer;
        return false;
    }
    int count = 0;
};

} // namespace

TEST(BridgeTest, EveryPageFunctionArrivesWithTheKindsOfItsArguments)
{
    auto record = recordCalls();
    ViewUnderTest page(PanelPage);
    ASSERT_TRUE(page.load(QUrl(calls(subHost))));
    ASSERT_TRUE(pumpUntil([&] { return record->size() >= 8; }, 20000));
    pumpFor(200);
    ASSERT_EQ(record->size(), 8u);
    const QStringList order{QStringLiteral("RequestDataByType"), QStringLiteral("RequestDataByType"),
                            QStringLiteral("sendToMaster"),      QStringLiteral("httpRequest"),
                            QStringLiteral("tcpRequest"),        QStringLiteral("tcpSubscribe"),
                            QStringLiteral("tcpUnsubscribe"),    QStringLiteral("RequestDataByTypeEx")};
    for (int i = 0; i < order.size(); ++i) {
        EXPECT_EQ(record->at(i).name, order.at(i));
        EXPECT_EQ(record->at(i).viewId, QStringLiteral("test_view"));
        EXPECT_NE(record->at(i).frameId, 0);
        EXPECT_LT(record->at(i).frameId, qint64(1) << 53);
    }
    // A trailing undefined leaves no element.
    EXPECT_EQ(record->at(0).args, (QVariantList{QStringLiteral("pin"), QStringLiteral("app"), QStringLiteral("message")}));
    const QVariantList numbers = record->at(1).args;
    ASSERT_EQ(numbers.size(), 4);
    EXPECT_EQ(numbers.at(0).type(), QVariant::Double);
    EXPECT_EQ(numbers.at(0).toDouble(), 3000000000.0);
    EXPECT_EQ(numbers.at(1).type(), QVariant::Int);
    EXPECT_EQ(numbers.at(1).toInt(), -5);
    EXPECT_EQ(numbers.at(2).type(), QVariant::Double);
    // A trailing array goes as the JSON of its scalar elements, keyed by index.
    EXPECT_EQ(numbers.at(3).toString(), QStringLiteral("{\"0\":1.0}"));
    EXPECT_EQ(record->at(3).args, QVariantList{QStringLiteral("{\"reqId\":\"h1\"}")});
    EXPECT_EQ(record->at(7).args.value(2).toString(), QStringLiteral("{\"n\":5.0,\"text\":\"x\",\"yes\":true}"));
}

// Qt's channel looks for changed properties to send while its client is idle, and the
// bridge has none: an idle page's channel ticks once and no more, and a new document in
// the same page still reaches the bridge and leaves the channel quiet.
TEST(BridgeTest, AnIdlePagesChannelStopsTickingAndANewDocumentStillCalls)
{
    auto record = recordCalls();
    ViewUnderTest page(PanelPage);
    TimerTicks ticks;
    QObject::connect(page.view.get(), &ICefWebView::SigAfterCreated, &ticks, [&] {
        for (QObject* child : page.view->findChildren<QObject*>()) {
            if (child->inherits("QMetaObjectPublisher"))
                child->installEventFilter(&ticks);
        }
    });
    ASSERT_TRUE(page.load(QUrl(calls(subHost))));
    ASSERT_TRUE(pumpUntil([&] { return record->size() >= 8; }, 20000));
    ASSERT_TRUE(pumpUntil([&] { return ticks.count > 0; }, 10000)) << "the channel's client never went idle";
    const int first = ticks.count;
    pumpFor(500);
    EXPECT_EQ(ticks.count, first);
    ASSERT_TRUE(page.load(QUrl(calls(subHost))));
    ASSERT_TRUE(pumpUntil([&] { return record->size() >= 16; }, 20000));
    pumpFor(500);
    EXPECT_EQ(ticks.count, first);
}

TEST(BridgeTest, OnlyPagesOfTheHomeDomainInBothFramesAreHeard)
{
    auto record = recordCalls();
    {
        // A foreign child and a home child of a home page: only the home frames call.
        ViewUnderTest page(PanelPage);
        ASSERT_TRUE(page.load(framing(homeHost, {calls(foreignHost), calls(subHost)})));
        ASSERT_TRUE(pumpUntil([&] { return record->size() >= 9; }, 20000));
        pumpFor(1000);
        ASSERT_EQ(record->size(), 9u);
        const qint64 top = callsNamed(*record, QStringLiteral("sendToMaster")).front().frameId;
        int fromChild = 0;
        for (const Call& call : *record) {
            fromChild += call.frameId != top ? 1 : 0;
            // The child's calls carry its origin; the top frame's carry none.
            EXPECT_EQ(call.frameOrigin, call.frameId == top ? QString() : QStringLiteral("http://shop.zorvan.test"))
                << call.name.toStdString();
        }
        EXPECT_EQ(fromChild, 8) << "all but the top's own call come from the home child";
    }
    record->clear();
    for (const char* mainHost : {foreignHost, lookalikeHost}) {
        ViewUnderTest page(PanelPage);
        ASSERT_TRUE(page.load(framing(mainHost, {calls(homeHost)})));
        pumpFor(1500);
        EXPECT_TRUE(record->empty()) << mainHost;
    }
}

TEST(BridgeTest, AnswersRunInTheFrameTheyAreAimedAt)
{
    auto record = recordCalls();
    ViewUnderTest page(PanelPage);
    ASSERT_TRUE(page.load(framing(homeHost, {calls(subHost)})));
    ASSERT_TRUE(pumpUntil([&] { return record->size() >= 8; }, 20000));
    const qint64 top = callsNamed(*record, QStringLiteral("sendToMaster")).front().frameId;
    qint64 child = 0;
    for (const Call& call : *record) {
        if (call.frameId != top)
            child = call.frameId;
    }
    ASSERT_NE(child, 0);
    record->clear();
    EXPECT_FALSE(page.view->ExecuteJavaScriptInFrame(QString(), child));
    ASSERT_TRUE(page.view->ExecuteJavaScriptInFrame(
        QStringLiteral("ZorvanOnlineClientApp.sendToMaster('child:' + location.host)"), child));
    ASSERT_TRUE(page.view->ExecuteJavaScriptInFrame(
        QStringLiteral("ZorvanOnlineClientApp.sendToMaster('top:' + location.host)"), top));
    ASSERT_TRUE(pumpUntil([&] { return record->size() >= 2; }, 10000));
    pumpFor(200);
    ASSERT_EQ(record->size(), 2u);
    for (const Call& call : *record) {
        const QString text = call.args.value(0).toString();
        if (call.frameId == child)
            EXPECT_EQ(text, QStringLiteral("child:shop.zorvan.test"));
        else
            EXPECT_EQ(text, QStringLiteral("top:www.zorvan.test"));
    }
}

TEST(BridgeTest, AMessageRunsTheCallbackItsIntegerNamesOnceAndComesBackAsAPluginCall)
{
    auto record = recordCalls();
    ViewUnderTest page(PanelPage);
    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/callback.html")))));
    ASSERT_TRUE(pumpUntil([&] { return !record->empty(); }, 20000));
    const Call first = record->front();
    ASSERT_EQ(first.args.size(), 4);
    ASSERT_EQ(first.args.at(3).type(), QVariant::Int) << "the callback travels as its id";
    const int id = first.args.at(3).toInt();
    EXPECT_EQ(id, 0);
    record->clear();

    const QString message = QStringLiteral("process_message_javascript");
    // A text that reads as the id selects nothing; the page still echoes the message.
    page.view->SendProcessMessage(-1, message, {QStringLiteral("y"), QString::number(id)});
    ASSERT_TRUE(pumpUntil([&] { return !record->empty(); }, 10000));
    page.view->SendProcessMessage(-1, message, {QStringLiteral("x"), 7, id});
    page.view->SendProcessMessage(-1, message, {QStringLiteral("z"), 8, id});
    ASSERT_TRUE(pumpUntil([&] { return record->size() >= 4; }, 10000));
    pumpFor(300);
    const std::vector<Call> echoes = callsNamed(*record, QStringLiteral("RequestDataByTypeEx"));
    const std::vector<Call> answers = callsNamed(*record, QStringLiteral("sendToMaster"));
    ASSERT_EQ(echoes.size(), 3u);
    EXPECT_EQ(echoes.at(0).args, (QVariantList{QStringLiteral("y"), QString::number(id)}));
    EXPECT_EQ(echoes.at(1).args, (QVariantList{QStringLiteral("x"), 7, id}));
    EXPECT_EQ(echoes.at(0).frameId, first.frameId);
    ASSERT_EQ(answers.size(), 1u) << "the callback runs once";
    EXPECT_EQ(answers.front().args.value(0).toString(), QStringLiteral("callback:[\"x\",7]"));
}

TEST(BridgeTest, BroadcastEventsReachThePageUnchanged)
{
    auto record = recordCalls();
    ViewUnderTest page(PanelPage);
    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
    page.view->ExecuteJavaScript(QStringLiteral(
        "window.parvuapp = {dispatchEvent: function (name, data) {"
        " ZorvanOnlineClientApp.sendToMaster(JSON.stringify([name, data])); }};"));
    const QString name = QStringLiteral("it's \\ an \"event\"");
    const QString data = QStringLiteral("line\nbreak\u2028and ');alert(1);//");
    JavaScriptManager::Instance()->Broadcast(name, data);
    ASSERT_TRUE(pumpUntil([&] { return !record->empty(); }, 10000));
    const QJsonArray got = QJsonDocument::fromJson(record->front().args.value(0).toString().toUtf8()).array();
    EXPECT_EQ(got.at(0).toString(), name);
    EXPECT_EQ(got.at(1).toString(), data);
}

TEST(BridgeTest, AFrameOfAnotherHostNeverSeesTheTokenAndRunsInEveryFrameStillReachTheTop)
{
    auto record = recordCalls();
    ViewUnderTest page(PanelPage);
    QUrl url(pageUrl(homeHost, QStringLiteral("/web/host.html")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("src"), pageUrl(foreignHost, QStringLiteral("/web/listen.html")));
    url.setQuery(query);
    ASSERT_TRUE(page.load(url));
    const QString listening = QStringLiteral("listening www.elsewhere.test");
    ASSERT_TRUE(pumpUntil([&] { return page.view->GetTextSync().contains(listening); }, 10000));
    page.view->ExecuteJavaScript(QStringLiteral(
        "window.__Gesture = {setEnable: function (on) {"
        " ZorvanOnlineClientApp.sendToMaster('gesture ' + on + ' ' + location.host); }};"));
    page.view->SetEnableGesture(true);
    // Twice: a frame that had claimed the id 0 with the token would make the second run
    // recurse without end.
    for (int round = 1; round <= 2; ++round) {
        page.view->UpdateMouseGesture();
        ASSERT_TRUE(pumpUntil([&] { return callsNamed(*record, QStringLiteral("sendToMaster")).size() >= std::size_t(round); },
                              10000))
            << "round " << round;
        pumpFor(300);
    }
    QStringList toMaster;
    for (const Call& call : callsNamed(*record, QStringLiteral("sendToMaster")))
        toMaster.append(call.args.value(0).toString());
    // The gesture ran in the top frame once a round.
    EXPECT_EQ(toMaster.count(QStringLiteral("gesture 1 www.zorvan.test")), 2) << toMaster.join('|').toStdString();
    EXPECT_FALSE(toMaster.contains(QStringLiteral("claimed")));
    EXPECT_FALSE(page.view->GetTextSync().contains(QStringLiteral("token "))) << page.view->GetTextSync().toStdString();
}
