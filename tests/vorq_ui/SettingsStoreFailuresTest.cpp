// The settings page and its clean-up dialog when the agent's store refuses to write: the
// store made to abort every write of its key-value table from a connection of the test's
// own.
#include "../vorq_cef_business/FrameFixture.h"
#include "RefusedWrites.h"
#include "SettingsPanelFixture.h"

#include "agent/AgentChat.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/setting/CacheCleanupDialog.h"
#include "vorq_ui_base/PushButton.h"

#include "Questions.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::dropToasts;
using testsupport::toastTexts;
using uitest::RefusedWrites;

namespace settingsstorefailurestest {

const char kCleanupKey[] = "CACHE_CLEANUP_SETTINGS";


class SettingsStoreFailuresTest : public SettingsPanelTest
{
protected:
    void SetUp() override
    {
        SettingsPanelTest::SetUp();
        if (HasFatalFailure())
            return;
        // The agent's own store, which holds the settings' key-value rows.
        m_store = uitest::storeFile(QStringLiteral("workbench.db"),
                                    QString::fromStdString(VORQCore::shareInstance()->loginUserPath()));
        ASSERT_NE(m_store.find("/datas/"), std::string::npos) << m_store;
    }
    void TearDown() override
    {
        dropToasts();
        SettingsPanelTest::TearDown();
    }

    // The value as the store holds it, past the service's cache.
    std::string storedText(const std::string& key)
    {
        auto text = std::make_shared<std::string>("<unread>");
        m_settings->querySetting(key, [text](const std::string& value) { *text = value; });
        EXPECT_TRUE(testsupport::pumpUntil([text] { return *text != "<unread>"; }));
        return *text;
    }
    int storedInt(const std::string& key)
    {
        auto value = std::make_shared<int>(-99);
        m_settings->querySetting(key, [value](int v) { *value = v; });
        EXPECT_TRUE(testsupport::pumpUntil([value] { return *value != -99; }));
        return *value;
    }

    // Whether the consultations' chat store holds the message.
    bool stored(const std::string& msgID)
    {
        std::vector<agent::StoredMessage> messages;
        const std::string path = agent::chatDbPath(VORQCore::shareInstance()->loginUserPath(), 4);
        if (!agent::readStoredMessages(path, messages, m_chatError))
            return false;
        for (const agent::StoredMessage& message : messages)
            if (message.msgID == msgID)
                return true;
        return false;
    }

    std::string m_store;
    std::string m_chatError;
};

// A switch and a hot key of the page, each changed once while the store refuses (the
// failure toast, nothing stored) and once more after (the success toast, the store holding
// what the page shows).
TEST_F(SettingsStoreFailuresTest, ASettingTheStoreRefusesSaysSetupFailedAndStoresNothing)
{
    auto panel = openPanel();
    QCheckBox* player = box(panel.get(), "Built-in player");
    vorq::HotkeyLineEdit* msgBox = hotkeyField(panel.get(), 3);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(msgBox, nullptr);
    struct Case
    {
        const char* name;
        std::function<void()> change;
        std::function<std::string()> stored;
        std::function<std::string()> shown;
    };
    int typed = 0;
    const Case cases[] = {
        {"built-in player", [player] { QTest::mouseClick(player, Qt::LeftButton); },
         [this] { return std::to_string(storedInt("VideoPlayerKey")); },
         [player] { return std::string(player->isChecked() ? "1" : "0"); }},
        {"message-box key",
         [msgBox, &typed] {
             msgBox->setFocus();
             QTest::keyClick(msgBox, typed++ % 2 ? Qt::Key_F7 : Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier);
         },
         [this] { return storedText("OpenMsgBoxKey"); }, [msgBox] { return msgBox->keyInfo().toJsonString(); }},
    };
    const std::string keyBefore = storedText("OpenMsgBoxKey");
    for (const Case& c : cases) {
        const std::string before = c.stored();
        dropToasts(panel.get());
        {
            RefusedWrites refused(m_store, "DBKeyValue");
            c.change();
            ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(panel.get()).contains("Setting failed"); }))
                << c.name << ": " << toastTexts(panel.get()).join('|').toStdString();
            EXPECT_FALSE(toastTexts(panel.get()).contains("Setting saved")) << c.name;
            EXPECT_EQ(c.stored(), before) << c.name << ": nothing stored";
        }
        dropToasts(panel.get());
        c.change();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(panel.get()).contains("Setting saved"); }))
            << c.name << ": " << toastTexts(panel.get()).join('|').toStdString();
        EXPECT_EQ(c.stored(), c.shown()) << c.name;
    }
    store([&](SettingService::ResultCallback cb) { m_settings->setOpenMsgBoxKey(keyBefore, cb); });
}

// The reception pages hear of the image-check choice only once it is stored.
TEST_F(SettingsStoreFailuresTest, TheImageCheckReachesThePagesOnlyOnceStored)
{
    frametest::Pages pages;
    frametest::RecordingWidget& reception = pages.add("reception_frame_webview");
    auto panel = openPanel();
    panel->scrollToNavID(5);
    testsupport::pumpFor(300);
    QCheckBox* tools = box(panel.get(), "Show the picture check tool");
    ASSERT_NE(tools, nullptr);
    const std::size_t before = reception.pushes().size();
    {
        RefusedWrites refused(m_store, "DBKeyValue");
        QTest::mouseClick(tools, Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(panel.get()).contains("Setting failed"); }));
        testsupport::pumpFor(300);
        EXPECT_EQ(reception.pushes().size(), before) << "a refused choice reached the page";
    }
    dropToasts(panel.get());
    QTest::mouseClick(tools, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return reception.pushes().size() > before; }));
    const Json::Value push = reception.pushes().back();
    EXPECT_EQ(push["body"]["settingCode"].asString(), "FakeImageKey");
    EXPECT_EQ(push["body"]["settingIntValue"].asInt(), storedInt("FakeImageKey"));
}

// The clean-up starts from the record the agent confirmed, once it is stored: a record the
// store refuses cleans nothing, so the older record on file never decides what goes.
TEST_F(SettingsStoreFailuresTest, ACleanupRecordTheStoreRefusesCleansNothing)
{
    const std::string older = R"({"Automatic":0,"SessionAndMessage":1,"Attachment":0,"Temporary":0,"Days":30})";
    store([&](SettingService::ResultCallback cb) { m_settings->updateSetting(kCleanupKey, older, cb); });
    // A customer's message well past the record's days: the older record would remove it.
    const u64 longAgo = TimeCorrector::currentTimestamp() - 200ULL * 24 * 3600 * 1000;
    standIn().push(agent::customerMessage("cleanupcur", "cleanup-old", "text", "from long ago", longAgo));
    ASSERT_TRUE(testsupport::pumpUntil([this] { return stored("cleanup-old"); }, 15000)) << m_chatError;

    QWidget host;
    QPointer<vorq::CacheCleanupDialog> dialog(new vorq::CacheCleanupDialog(0, &host));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    testsupport::pumpFor(100);
    auto content = [&](const char* start) -> QCheckBox* {
        for (QCheckBox* b : dialog->findChildren<QCheckBox*>())
            if (b->text().startsWith(QLatin1String(start)))
                return b;
        return nullptr;
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return content("Conversations")->isChecked(); })) << "the older record shows";
    // The agent keeps the chat history this time.
    QTest::mouseClick(content("Conversations"), Qt::LeftButton);
    QTest::mouseClick(content("Pictures"), Qt::LeftButton);
    auto* ok = dialog->findChild<vorq::PushButton*>(QStringLiteral("confirmBtn"));
    ASSERT_NE(ok, nullptr);
    {
        RefusedWrites refused(m_store, "DBKeyValue");
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([] { return toastTexts().contains("Clearing failed"); }))
            << toastTexts().join('|').toStdString();
        testsupport::pumpFor(300);
        EXPECT_TRUE(dialog && dialog->isVisible()) << "a failed clean-up keeps the dialog";
        EXPECT_TRUE(stored("cleanup-old")) << "the older record cleaned";
        EXPECT_EQ(storedText(kCleanupKey), older);
    }
    ASSERT_TRUE(dialog);
    // The store writing again: the agent's record is stored and cleans what it names.
    dropToasts();
    QTest::mouseClick(content("Conversations"), Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([] { return toastTexts().contains("Cache cleared"); }))
        << toastTexts().join('|').toStdString();
    EXPECT_TRUE(testsupport::pumpUntil([this] { return !stored("cleanup-old"); }, 5000)) << m_chatError;
    Json::Value record;
    ASSERT_TRUE(JSONUtils::parseJSON(storedText(kCleanupKey), record));
    EXPECT_EQ(record["SessionAndMessage"].asInt(), 1);
    EXPECT_EQ(record["Attachment"].asInt(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace settingsstorefailurestest
