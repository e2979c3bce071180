// A consultation the agent hands to a colleague or a group leaves the page of current
// sessions; one whose transfer is refused stays. Over the core logged in on the stand-in.
#include "ConsultingPageTest.h"
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "common/Languages.h"
#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui/reception/session/ConsultingWidget.h"
#include "vorq_ui/reception/session/tree/SessionDelegate.h"
#include "vorq_ui_base/GroupTitleWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace vorq;

namespace transferleaveslisttest {


// Whether a string anywhere in the value holds the text (the written form escapes it).
bool holdsText(const Json::Value& value, const std::string& text)
{
    if (value.isString())
        return value.asString().find(text) != std::string::npos;
    if (value.isArray() || value.isObject())
        for (const Json::Value& member : value)
            if (holdsText(member, text))
                return true;
    return false;
}

// Whether a message in the value is the transfer's tip, which the page reads by what it means.
bool holdsTransferTip(const Json::Value& value)
{
    if (value.isObject() && value.isMember("localTip"))
        return value["localTip"] == chat::LocalTip::kTransferredName;
    if (value.isArray() || value.isObject())
        for (const Json::Value& member : value)
            if (holdsTransferTip(member))
                return true;
    return false;
}

// Whether an event of the slot after the first `since` told a message with the text.
bool toldSince(const agent::ChatPage& page, std::size_t since, const std::string& slot, const std::string& text)
{
    const std::vector<agent::PageEvent>& events = page.events();
    for (std::size_t i = since; i < events.size(); ++i)
        if (events[i].slot == slot && holdsText(events[i].messages, text))
            return true;
    return false;
}

class TransferLeavesListTest : public ConsultingPageTest
{
protected:
    void TearDown() override
    {
        for (const std::string& chatId : chatIds)
            VORQCore::shareInstance()->chatService()->removeChatListener(chatId);
        ConsultingPageTest::TearDown();
    }

    // Whether the session's last line, as its row shows it, comes to be the text.
    static bool lastLineIs(const QString& sessionID, const QString& text)
    {
        auto last = std::make_shared<std::string>();
        auto* observer = new QSessionObserver;
        observer->onSessionChanged = [last](const QSessionInfo& info) { *last = info.lastMsg.toStdString(); };
        const auto sessions = fromCore<&VORQCore::sessionService>();
        sessions->addSessionObserver(4, sessionID, observer);
        const bool shown = testsupport::pumpUntil([&] { return MessageUtil::messageSummary(*last) == text; }, 10000);
        if (!shown)
            ADD_FAILURE() << "last line: " << MessageUtil::messageSummary(*last).toStdString();
        sessions->removeSessionObserver(4, sessionID, observer);
        return shown;
    }

    QString titleText() const
    {
        auto* label = page->onlineTitle()->findChild<Label*>(QStringLiteral("GroupTitleName"));
        return label ? label->text() : QString();
    }
    bool listed(const std::string& pin) const
    {
        return page->onlineTree()->node(QStringList{agent::consultationInfo(pin).sessionID}) != nullptr;
    }
    // The row of the consultation, clicked as the agent opens it. A list delivered between
    // finding the row and the click may have moved it: the agent clicks it again.
    bool open(const std::string& pin)
    {
        TreeWidget* tree = page->onlineTree();
        const QString key = agent::consultationInfo(pin).sessionID;
        auto sessions = fromCore<&VORQCore::sessionService>();
        for (int attempt = 0; attempt < 5; ++attempt) {
            for (int row = 0; row < tree->nodeCount(); ++row) {
                if (tree->node(row)->nodeKey() != key)
                    continue;
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  tree->visualRect(tree->model()->index(row, 0)).center());
                break;
            }
            if (testsupport::pumpUntil([&] { return sessions->receptionSessionID() == key; }, 3000))
                return true;
        }
        return false;
    }

    // The chat's first page, loaded as the open chat loads it, tells the message.
    bool firstPageHolds(const std::shared_ptr<ChatService>& chat, const std::string& chatId, const std::string& msgId)
    {
        const std::size_t since = chatPage.events().size();
        chat->loadFirstPage(chatId, std::string(), 0, std::string());
        return testsupport::pumpUntil([&] { return toldSince(chatPage, since, "first", msgId); }, 10000);
    }

    agent::ChatPage chatPage;
    std::vector<std::string> chatIds;
};


TEST_F(TransferLeavesListTest, AHandedOverConsultationLeavesTheListAndARefusedOneStays)
{
    struct Case
    {
        const char* pin;
        bool toGroup;
        bool refused;
    };
    // The stand-in refuses a transfer to no colleague; a group's refusal is scripted. The
    // refusals come first: whatever they did to the list is done when a later row goes.
    const Case cases[] = {{"refusedperson", false, true},
                          {"refusedgroup", true, true},
                          {"handedperson", false, false},
                          {"handedgroup", true, false}};
    devserver::PacketHandler groupTransfer = standIn().handlerOf("chat_transfer_group");
    ASSERT_TRUE(groupTransfer);
    standIn().handle("chat_transfer_group", [](const Json::Value&) {
        return devserver::Reply::body(testsupport::parsed(R"({"code": 2, "msg": "The group is closed"})"));
    });
    std::vector<Json::Value> openings;
    for (const Case& c : cases)
        openings.push_back(agent::customerMessage(c.pin, std::string("hello-") + c.pin, "text", "hello", 0));
    standIn().pushAll(openings);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->onlineTree()->nodeCount() == 4; }, 10000));
    EXPECT_EQ(titleText().toStdString(), "Current consultations [4]");

    auto chat = VORQCore::shareInstance()->chatService();
    int rows = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin);
        if (!c.refused && c.toGroup)
            standIn().handle("chat_transfer_group", groupTransfer);
        ASSERT_TRUE(open(c.pin));
        const std::string chatId =
            chat->switchSession(std::string(), agent::consultationInfo(c.pin), false, &chatPage, nullptr);
        ASSERT_FALSE(chatId.empty());
        chatIds.push_back(chatId);
        const std::string opening = std::string("hello-") + c.pin;
        ASSERT_TRUE(firstPageHolds(chat, chatId, opening));
        const std::size_t told = chatPage.events().size();
        auto code = std::make_shared<int>(0);
        auto answered = [code](int answer, std::string) { *code = answer; };
        if (c.toGroup)
            chat->transferGroup(chatId, "vi.ridiru", "v1", 12, std::string(), std::string(), std::string(), answered);
        else
            chat->transferPartern(chatId, c.refused ? std::string() : std::string("alice"), std::string(),
                                  std::string(), std::string(), answered);
        ASSERT_TRUE(testsupport::pumpUntil([code] { return *code != 0; }, 10000));
        if (c.refused) {
            EXPECT_EQ(*code, 2);
            continue;
        }
        EXPECT_EQ(*code, 1);
        --rows;
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !listed(c.pin); }, 10000)) << "still listed";
        EXPECT_EQ(page->onlineTree()->nodeCount(), rows);
        EXPECT_EQ(titleText().toStdString(), "Current consultations [" + std::to_string(rows) + "]");
        // The transfer's tip reaches the chat, which stays open, and brings no row back.
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] {
                const std::vector<agent::PageEvent>& events = chatPage.events();
                for (std::size_t i = told; i < events.size(); ++i)
                    if (events[i].slot == "append" && holdsTransferTip(events[i].messages))
                        return true;
                return false;
            },
            10000));
        // The session's last line is the tip, in the screen's language.
        EXPECT_TRUE(lastLineIs(agent::consultationInfo(c.pin).sessionID,
                               QStringLiteral("You transferred the customer to a colleague")));
        {
            testsupport::InChinese chinese;
            EXPECT_TRUE(lastLineIs(agent::consultationInfo(c.pin).sessionID,
                                   QString::fromUtf8("你已将客户成功转给其他同事！")));
        }
        EXPECT_EQ(fromCore<&VORQCore::sessionService>()->receptionSessionID().toStdString(),
                  agent::consultationID(c.pin));
        // The customer's messages stay with the session.
        EXPECT_TRUE(firstPageHolds(chat, chatId, opening));
        EXPECT_FALSE(listed(c.pin));
    }
    EXPECT_TRUE(listed("refusedperson"));
    EXPECT_TRUE(listed("refusedgroup"));
    EXPECT_EQ(page->onlineTree()->nodeCount(), 2);
}

} // namespace transferleaveslisttest
