// The quick-reply processor over waiter.db on a real file and the stand-in on
// 127.0.0.1: a type loaded, refreshed and reported once through the delegate, the
// refresh of every type after a login, and the two searches with cached images.
#include "FileStorage.h"
#include "NetworkTestSupport.h"
#include "WaiterTestSupport.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_waiter/inner/QRHttp.h"
#include "vorq_waiter/inner/QRProcessor.h"

#include <QTemporaryDir>

#include <fstream>

using waiter::QRGroup;
using waiter::QRHttp;
using waiter::QRPhrase;
using waiter::QRProcessor;
using waiter::QuickReplyResponse;
using waitertest::Texts;
using waitertest::WaiterNetworkTest;

namespace {

using Phrases = std::map<u64, std::vector<QRPhrase>>;

// "<type>: <group>[<phrase> ...] ...", a phrase as "<id>:<content>" and its local file
// when it has one.
std::string listed(int qrType, const std::vector<QRGroup>& groups, const Phrases& phrases)
{
    std::string text = std::to_string(qrType) + ":";
    for (const QRGroup& group : groups) {
        text += " " + group.groupName + "[";
        const auto found = phrases.find(group.groupID);
        for (const QRPhrase& p : found == phrases.end() ? std::vector<QRPhrase>() : found->second)
            text += std::to_string(p.phraseID) + ":" + p.content + (p.localName.empty() ? "" : "+file") + " ";
        text += "]";
    }
    return text;
}

// Slot 20, as the lists it was told and the reminder flag.
class QuickReplyDelegate : public waitertest::RecordingDelegate
{
public:
    QuickReplyDelegate() : RecordingDelegate(std::make_shared<waitertest::Calls>()) {}
    void quickReplyChanged(int qrType, const std::vector<QRGroup>& groups, const Phrases& phrases,
                           bool reminder) override
    {
        reports->add(listed(qrType, groups, phrases) + (reminder ? " reminder" : ""));
    }

    std::shared_ptr<Texts> reports = std::make_shared<Texts>();
};

class QRProcessorTest : public WaiterNetworkTest
{
protected:
    void SetUp() override
    {
        WaiterNetworkTest::SetUp();
        scriptGateway();
        ASSERT_TRUE(user.isValid());
        ASSERT_TRUE(storage->openIn(user.path().toStdString()));
        processor = std::make_shared<QRProcessor>(queue, nullptr, client, storage, &delegate);
        processor->createQRPath(user.path().toStdString());
        processor->changeUser("10001");
        editor = std::make_shared<QRHttp>(queue, client);
        editor->setVenderId("10001");
    }
    void TearDown() override
    {
        processor.reset();
        WaiterNetworkTest::TearDown();
        storage->closeDatabase();
    }

    // Team replies on the stand-in, added as another agent would.
    void seedTeam()
    {
        auto done = std::make_shared<Texts>();
        QRGroup group;
        group.qrType = 2;
        group.groupName = "Shipping";
        editor->editQRGroup(group, true, [done](int code, const std::string&, const QRGroup&) {
            done->add(std::to_string(code));
        });
        ASSERT_TRUE(done->waitFor(1));
        QRPhrase first;
        first.qrType = 2;
        first.groupID = 1001;
        first.content = "On its way";
        first.url = "https://img.standin/way.png";
        QRPhrase second = first;
        second.content = "Delayed";
        second.url.clear();
        editor->editVenderQR({first, second}, true, [done](const QuickReplyResponse& r) {
            done->add(std::to_string(r.code));
        });
        ASSERT_TRUE(done->waitFor(2));
        EXPECT_EQ(done->all(), (std::vector<std::string>{"1", "1"}));
    }

    // Runs the work on the queue and waits for it.
    void onQueue(std::function<void()> work) { queue->sync(std::move(work)); }

    QTemporaryDir user;
    std::shared_ptr<waitertest::FileStorage> storage = std::make_shared<waitertest::FileStorage>();
    QuickReplyDelegate delegate;
    std::shared_ptr<QRProcessor> processor;
    std::shared_ptr<QRHttp> editor;
};

} // namespace

TEST_F(QRProcessorTest, AnEmptyTypeAnswersAtOnceAndIsRefreshedAndReportedOnce)
{
    seedTeam();
    auto answers = std::make_shared<Texts>();
    onQueue([&] {
        processor->queryQR(2, [answers](std::vector<QRGroup>& groups, Phrases& phrases, bool reminder) {
            answers->add(listed(2, groups, phrases) + (reminder ? " reminder" : ""));
        });
    });
    EXPECT_EQ(answers->all(), std::vector<std::string>{"2: reminder"});
    ASSERT_TRUE(delegate.reports->waitFor(1));
    EXPECT_EQ(delegate.reports->at(0), "2: Shipping[1002:On its way 1003:Delayed ] reminder");
    EXPECT_EQ(gatewayBodies("queryVenderQR").size(), 1u);

    // Stored now: answered from waiter.db, nothing asked; the reminder is off once the
    // cards were asked for.
    storage->updateValueWithKey("QUICK_CARD_FEATURE_REMINDER", i64(1));
    onQueue([&] {
        processor->queryQR(2, [answers](std::vector<QRGroup>& groups, Phrases& phrases, bool reminder) {
            answers->add(listed(2, groups, phrases) + (reminder ? " reminder" : ""));
        });
    });
    EXPECT_EQ(answers->at(1), "2: Shipping[1002:On its way 1003:Delayed ]");
    testsupport::pumpFor(100);
    flushQueue();
    EXPECT_EQ(gatewayBodies("queryVenderQR").size(), 1u);
    EXPECT_EQ(delegate.reports->size(), 1u) << "told once";
}

TEST_F(QRProcessorTest, ARefreshAnswersItsCodeBeforeStoringAndAFailureKeepsTheRows)
{
    seedTeam();
    auto codes = std::make_shared<Texts>();
    const auto refresh = [&] {
        onQueue([&] {
            processor->refreshQR(2, [this, codes](int code) {
                // Called before the answer is stored.
                codes->add(std::to_string(code) + " " + std::to_string(storage->groupCount(2)));
            });
        });
    };
    refresh();
    ASSERT_TRUE(codes->waitFor(1));
    ASSERT_TRUE(delegate.reports->waitFor(1));
    EXPECT_EQ(codes->at(0), "1 0");
    EXPECT_EQ(storage->groupCount(2), 1);

    Json::Value answers(Json::objectValue);
    answers["queryVenderQR"] = waitertest::answerOf(waitertest::json(R"({"code":"1","subCode":"1","msg":"down"})"));
    scriptGateway(answers);
    refresh();
    ASSERT_TRUE(codes->waitFor(2));
    flushQueue();
    EXPECT_EQ(codes->at(1), "-1 1");
    EXPECT_EQ(storage->groupCount(2), 1) << "the stored rows stay";
    EXPECT_EQ(delegate.reports->size(), 1u) << "a failure is not reported";
}

// The server read the list before the agent's new group came, and its answer arrives
// after the group was stored: that list would take the group away again.
TEST_F(QRProcessorTest, AListReadBeforeAnEditStoredIsAskedForAgainAndNeverUndoesTheEdit)
{
    Json::Value answers(Json::objectValue);
    answers["queryVenderQR"]["json"] = waitertest::envelope("body", Json::Value(Json::arrayValue));
    answers["queryVenderQR"]["hold"] = "old list";
    scriptGateway(answers);
    auto codes = std::make_shared<Texts>();
    onQueue([&] { processor->refreshQR(2, [codes](int code) { codes->add(std::to_string(code)); }); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return server->heldAnswers("old list") == 1; }));
    scriptGateway();

    auto added = std::make_shared<Texts>();
    QRGroup returns;
    returns.qrType = 2;
    returns.groupName = "Returns";
    onQueue([&] {
        processor->editQRGroup(returns, true, [added](int code, const std::string&, const QRGroup& group) {
            added->add(std::to_string(code) + " " + std::to_string(group.groupID));
        });
    });
    ASSERT_TRUE(added->waitFor(1));
    ASSERT_TRUE(delegate.reports->waitFor(1));
    EXPECT_EQ(delegate.reports->at(0), "2: Returns[] reminder");

    server->release("old list");
    ASSERT_TRUE(codes->waitFor(1));
    ASSERT_TRUE(delegate.reports->waitFor(2));
    testsupport::pumpFor(100);
    flushQueue();
    EXPECT_EQ(codes->all(), std::vector<std::string>{"1"}) << "the caller hears the last answer, once";
    EXPECT_EQ(gatewayBodies("queryVenderQR").size(), 2u) << "asked again";
    EXPECT_EQ(storage->groupCount(2), 1) << "the new group stays";
    EXPECT_EQ(delegate.reports->all().back(), "2: Returns[] reminder");
}

TEST_F(QRProcessorTest, EveryTypeIsRefreshedAfterALoginAndCardsOnlyForTheirMallTypes)
{
    for (const int mallType : {0, 33}) {
        SCOPED_TRACE(mallType);
        scriptGateway();
        delegate.reports->clear();
        onQueue([&] { processor->refreshByMallType(mallType); });
        const std::size_t expected = mallType == 33 ? 3 : 2;
        ASSERT_TRUE(delegate.reports->waitFor(expected));
        testsupport::pumpFor(100);
        flushQueue();
        std::vector<std::string> reports = delegate.reports->all();
        std::sort(reports.begin(), reports.end());
        std::vector<std::string> told = {"1: reminder", "2: reminder"};
        if (mallType == 33)
            told.insert(told.begin() + 2, "3: Cards 1[5011:Card content of 10001 5012:Card content of 10001 ] "
                                          "Cards 2[5021:Card content of 10001 5022:Card content of 10001 ] reminder");
        EXPECT_EQ(reports, told);
    }
    EXPECT_EQ(gatewayBodies("selectVenderQCForPC").size(), 1u);
}

TEST_F(QRProcessorTest, SearchesFindEveryTypeOrOneTypesGroupsWithTheirCachedImages)
{
    seedTeam();
    onQueue([&] { processor->refreshQR(2, nullptr); });
    ASSERT_TRUE(delegate.reports->waitFor(1));
    QRGroup mine;
    mine.qrType = 1;
    mine.groupID = 7;
    mine.groupName = "Mine";
    QRGroup empty = mine;
    empty.groupID = 8;
    empty.orderID = 1;
    empty.groupName = "Empty";
    QRPhrase way;
    way.qrType = 1;
    way.groupID = 7;
    way.phraseID = 70;
    way.content = "my way";
    ASSERT_TRUE(storage->saveQuickReply(1, {mine, empty}, {way}));
    // The team phrase's image is in the cache.
    const std::string image =
        FileUtils::cachePathForUrl(user.path().toStdString() + "/waiter/quick_reply", "https://img.standin/way.png");
    std::ofstream(image) << "png";
    storage->updateValueWithKey("QR_SEARCH_MODE_SET_TIPS", i64(4));
    storage->updateValueWithKey("QR_SEARCH_CARD_TIPS", i64(1));

    auto answers = std::make_shared<Texts>();
    onQueue([&] {
        processor->searchQR("WAY", [answers](std::vector<QRPhrase>& phrases, int modeTips, bool cardTips) {
            std::string text = std::to_string(modeTips) + (cardTips ? " tips" : "");
            for (const QRPhrase& p : phrases)
                text += " " + std::to_string(p.qrType) + "/" + std::to_string(p.phraseID) + ":" + p.content
                    + (p.localName.empty() ? "" : "+file");
            answers->add(text);
        });
        processor->searchQR(1, "way", [answers](std::vector<QRGroup>& groups, Phrases& phrases, bool) {
            answers->add(listed(1, groups, phrases));
        });
        processor->searchQR(2, "nothing", [answers](std::vector<QRGroup>& groups, Phrases& phrases, bool) {
            answers->add(listed(2, groups, phrases) + " " + std::to_string(phrases.size()));
        });
    });
    EXPECT_EQ(answers->all(), (std::vector<std::string>{"4 1/70:my way 2/1002:On its way+file", "1: Mine[70:my way ]",
                                                        "2: 0"}));
}
