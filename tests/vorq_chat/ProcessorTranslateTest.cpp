// Translations of consultation texts.
#include "ProcessorTestSupport.h"

#include "vorq_business/chat/inner/TranslateProcessor.h"
#include "vorq_core/chat/TranslateModel.h"

#include "vorq_base/SerialQueue.h"

namespace proctest {
namespace {

using chat::ChatMessageModel;
using chat::TranslateModel;

class TranslateTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        if (HasFatalFailure())
            return;
        translator = std::make_shared<chat::TranslateProcessor>(logicQueue, network, storage, &logic);
        session = storeSession();
    }
    void TearDown() override
    {
        drainQueue();
        translator.reset();
        ProcessorTest::TearDown();
    }

    ChatMessageModel customerText(const std::string& msgID, const std::string& lang, const std::string& text)
    {
        ChatMessageModel m = incoming(msgID, 0, now());
        m.extraStr1 = lang;
        m.content = text;
        return m;
    }

    std::shared_ptr<TranslateModel> check(const ChatMessageModel& message)
    {
        std::shared_ptr<TranslateModel> row;
        onQueue([&] { row = translator->checkTranslate(*session, message); });
        return row;
    }

    std::shared_ptr<TranslateModel> row(const std::string& msgID, const std::string& lang = "zh_CN")
    {
        std::shared_ptr<TranslateModel> found;
        onQueue([&] { found = storage->translateModel(session->sessionID, msgID, lang); });
        return found;
    }

    void storeRow(const std::string& msgID, int state, u64 timestamp, const std::string& lang = "zh_CN")
    {
        TranslateModel t;
        t.sessionID = session->sessionID;
        t.msgID = msgID;
        t.lang = lang;
        t.state = state;
        t.timestamp = timestamp;
        t.content = state == 2 ? "stored text" : "";
        t.translateSysName = state == 2 ? "stored system" : "";
        bool inserted = false;
        onQueue([&] { inserted = storage->insertTranslate(t); });
        ASSERT_TRUE(inserted);
    }

    bool waitForState(const std::string& msgID, int state, const std::string& lang = "zh_CN")
    {
        return testsupport::pumpUntil(
            [&] {
                std::shared_ptr<TranslateModel> found = row(msgID, lang);
                return found && found->state == state;
            },
            15000);
    }

    std::shared_ptr<chat::TranslateProcessor> translator;
    std::shared_ptr<chat::LocalSessionModel> session;
};

TEST_F(TranslateTest, OnlyForeignCustomerTextsOfConsultationsAreTranslated)
{
    struct Case
    {
        const char* name;
        const char* lang;
        const char* text;
        int contentType;
        int extraVal1;
        bool translated;
    };
    const Case cases[] = {
        {"english text", "en_US", "where is my parcel", chat::ContentText, 0, true},
        {"english marked, chinese written", "en_US", "我的包裹", chat::ContentText, 0, false},
        {"hong kong marked, ascii written", "zh_HK", "parcel", chat::ContentText, 0, false},
        {"hong kong text", "zh_HK", "我的包裹", chat::ContentText, 0, true},
        {"another language", "fr_FR", "mon colis", chat::ContentText, 0, false},
        {"never translated", "en_US", "parcel", chat::ContentText, 1, false},
        {"a picture", "en_US", "parcel", chat::ContentImage, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatMessageModel m = customerText("c" + std::to_string(++n), c.lang, c.text);
        m.contentType = c.contentType;
        m.extraVal1 = c.extraVal1;
        const auto answer = check(m);
        EXPECT_EQ(c.translated, answer != nullptr);
        EXPECT_EQ(c.translated, row(m.msgID) != nullptr);
        if (answer) {
            EXPECT_EQ(1, answer->state);
        }
    }
    ASSERT_TRUE(testsupport::pumpUntil([&] { return server->gatewayCalls("talloInterNalTranslation") == 2; }, 15000));

    // Other chat kinds never translate.
    session->sessionType = 1;
    EXPECT_FALSE(check(customerText("kind1", "en_US", "parcel")));
}

TEST_F(TranslateTest, ARequestedTranslationArrivesOrFailsAfterTwentySeconds)
{
    ChatMessageModel m = customerText("q1", "en_US", "hello");
    store({m});
    check(m);
    ASSERT_TRUE(waitForState("q1", 2));
    EXPECT_EQ("zh_CN: hello", row("q1")->content);
    EXPECT_EQ("devserver", row("q1")->translateSysName);
    drainQueue();
    EXPECT_EQ((std::vector<std::string>{"q1"}), logic.callsOf("refreshChangedMessage"));

    storeRow("young", 1, now() - 15000);
    storeRow("stale", 1, now() - 21000);
    EXPECT_EQ(1, check(customerText("young", "en_US", "x"))->state);
    EXPECT_EQ(3, check(customerText("stale", "en_US", "x"))->state);
    EXPECT_EQ(3, row("stale")->state);
    EXPECT_EQ(1, row("young")->state);
    testsupport::pumpFor(200);
    EXPECT_EQ(1, server->gatewayCalls("talloInterNalTranslation"));
}

TEST_F(TranslateTest, TranslatingAgainKeepsTheSystemNameOfTheAnswer)
{
    ChatMessageModel failed = customerText("f1", "en_US", "refund");
    ChatMessageModel done = customerText("d1", "en_US", "thanks");
    store({failed, done});
    storeRow("f1", 3, now() - 60000);
    storeRow("d1", 2, now() - 60000);

    std::shared_ptr<TranslateModel> answer;
    onQueue([&] { answer = translator->retranslateMessage(*session, failed); });
    ASSERT_TRUE(answer);
    EXPECT_EQ(1, answer->state);
    ASSERT_TRUE(waitForState("f1", 2));
    EXPECT_EQ("zh_CN: refund", row("f1")->content);
    EXPECT_EQ("devserver", row("f1")->translateSysName);

    onQueue([&] { answer = translator->retranslateMessage(*session, done); });
    EXPECT_EQ(2, answer->state);
    onQueue([&] { answer = translator->retranslateMessage(*session, customerText("none", "en_US", "x")); });
    EXPECT_FALSE(answer);
    testsupport::pumpFor(200);
    EXPECT_EQ(1, server->gatewayCalls("talloInterNalTranslation"));
    EXPECT_EQ("stored system", row("d1")->translateSysName);
}

TEST_F(TranslateTest, TheAgentsMessagesAreReadBackAtMostEveryTwentySeconds)
{
    ChatMessageModel mine = outgoing("a1", 0, now());
    mine.extraStr1 = "en_US";
    store({mine});
    EXPECT_FALSE(check(mine));
    ASSERT_TRUE(waitForState("a1", 2, "en_US"));
    EXPECT_EQ("translated a1", row("a1", "en_US")->content);
    const auto translated = check(mine);
    ASSERT_TRUE(translated);
    EXPECT_EQ(2, translated->state);

    ChatMessageModel waiting = outgoing("a2", 0, now());
    waiting.extraStr1 = "en_US";
    storeRow("a2", 3, now() - 5000, "en_US");
    EXPECT_EQ(3, check(waiting)->state); // asked less than 20 s ago
    EXPECT_EQ(1, server->gatewayCalls("batchGetTranslateRes"));
}

TEST_F(TranslateTest, APushedResultFillsOnlyRowsNotYetTranslated)
{
    ChatMessageModel unmarked = outgoing("p1", 0, now());
    ChatMessageModel pending = outgoing("p2", 0, now());
    pending.extraStr1 = "en_US";
    ChatMessageModel translated = outgoing("p3", 0, now());
    translated.extraStr1 = "en_US";
    store({unmarked, pending, translated});
    storeRow("p2", 1, now(), "en_US");
    storeRow("p3", 2, now(), "en_US");

    auto pushed = [&](const std::string& msgID, const std::string& lang) {
        TranslateModel t;
        t.sessionID = session->sessionID;
        t.msgID = msgID;
        t.lang = lang;
        t.state = 2;
        t.content = "pushed " + msgID;
        t.translateSysName = "push system";
        return t;
    };
    std::vector<TranslateModel> results{pushed("p1", "en_US"), pushed("p2", "en_US"), pushed("p3", "en_US"),
                                        pushed("unknown", "en_US"), pushed("p1", "zh_CN")};
    onQueue([&] { translator->receiveTranslateResult(results); });
    EXPECT_TRUE(results.empty());
    EXPECT_EQ("en_US", stored("p1")->extraStr1);
    EXPECT_EQ("pushed p1", row("p1", "en_US")->content);
    EXPECT_EQ(2, row("p2", "en_US")->state);
    EXPECT_EQ("pushed p2", row("p2", "en_US")->content);
    EXPECT_EQ("push system", row("p2", "en_US")->translateSysName);
    EXPECT_EQ("stored text", row("p3", "en_US")->content);
    EXPECT_FALSE(row("p1", "zh_CN"));
    EXPECT_EQ((std::vector<std::string>{"p1", "p2"}), logic.callsOf("refreshChangedMessage"));
}

} // namespace
} // namespace proctest
