// A file the message page downloads from a server that stops sending halfway: the transfer
// ends once it went without progress for the core's idle time, shortened here through the
// core's settings (the case starts the core, in a process of its own).
#include "ReceptionChatPanelTest.h"

#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "common/SharedAgent.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/chat/AttachmentDownloader.h"
#include "vorq_ui/reception/chat/DownloaderDelegate.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

using namespace vorq;

namespace chatdownloadidletest {

const int kIdleMs = 1500;
const int kWaitMs = 20000;

class ChatDownloadIdleTest : public ReceptionChatPanelTest
{
protected:
    static void SetUpTestSuite()
    {
        agent::CoreTimings timings;
        timings.transferIdleTimeoutMs = kIdleMs;
        testsupport::setSharedAgentTimings(timings);
    }
    void SetUp() override
    {
        ReceptionChatPanelTest::SetUp();
        if (HasFatalFailure())
            return;
        if (VORQCore::shareInstance()->getCoreConfig().transferIdleTimeoutMs != kIdleMs)
            GTEST_SKIP() << "the core was started before this case: run it in a process of its own";
    }
    void TearDown() override
    {
        if (AttachmentDownloader* window = AttachmentDownloader::instance())
            window->close();
        AttachmentDownloader::setFolderChooser({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        standIn().release(m_file);
        ReceptionChatPanelTest::TearDown();
    }
    // The consultation of the customer, open in the panel, with the file message m_file
    // whose download sends half the file and then holds the rest.
    void openWithHeldFile(const std::string& pin)
    {
        m_file = pin + "-file";
        ReceptionChatPanelWidget* panel = makePanel();
        panel->doSwitchSession(agent::consultationInfo(pin), QString(), 0, QString());
        standIn().putFile("idle.bin", std::string(256 * 1024, 'x'));
        const std::string url = standIn().httpBase() + "/file/download?name=idle.bin&hold=" + m_file;
        standIn().push(agent::customerMessage(pin, m_file, "file", m_file + ".pdf", 0, url));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !progressTold(m_file).empty(); }, kWaitMs));
    }
    // The progress the message page was told for the message, each time it was told the
    // message: null where it told none (no transfer under way).
    std::vector<Json::Value> progressTold(const std::string& id) const
    {
        std::vector<Json::Value> told;
        for (const Json::Value& push : m_receptionPage.pushes())
            for (const Json::Value& message : push["body"]["messages"])
                if (message["id"].asString() == id)
                    told.push_back(message.isMember("b_progress") ? message["b_progress"] : Json::Value());
        return told;
    }
    // Whether the page was told the transfer under way and, when `ended`, after that told
    // the message with no transfer.
    bool toldUnderWay(const std::string& id, bool ended) const
    {
        const std::vector<Json::Value> told = progressTold(id);
        const auto underWay = std::find_if(told.begin(), told.end(), [](const Json::Value& p) { return p.isInt(); });
        return underWay != told.end() && (!ended || told.back().isNull());
    }
    void askForTheFile() const
    {
        emit VORQCefBusiness::Instance()->SigReceptDownloadFile(QString::fromStdString(m_file));
    }

    std::string m_file;
};

TEST_F(ChatDownloadIdleTest, ATransferThatStopsHalfwayEndsAfterTheIdleTimeAndLeavesNoFile)
{
    openWithHeldFile("idlecur");
    const std::size_t before = standIn().httpRequestsTo("/file/download");
    askForTheFile();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toldUnderWay(m_file, false); }, kWaitMs))
        << "the page shows the transfer under way";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return standIn().httpRequestsTo("/file/download") == before + 1; },
                                       kWaitMs));

    // Nothing more comes: the transfer ends, and the page no longer shows it under way.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toldUnderWay(m_file, true); }, kWaitMs));
    const QString files = QDir(QString::fromStdString(VORQCore::shareInstance()->loginUserPath()))
                              .filePath(QStringLiteral("chat/chat_4/files"));
    EXPECT_TRUE(QDir(files).entryList(QDir::Files).filter(QString::fromStdString(m_file)).isEmpty())
        << QDir(files).entryList(QDir::Files).join('|').toStdString();
    // Ended, not still waiting: the page's next ask is a transfer of its own.
    EXPECT_EQ(standIn().httpRequestsTo("/file/download"), before + 1);
    askForTheFile();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return standIn().httpRequestsTo("/file/download") == before + 2; },
                                       kWaitMs));
}

// The same transfer through the download manager: its row ends as failed, and nothing
// lands in the folder the agent chose.
TEST_F(ChatDownloadIdleTest, AManagedDownloadThatStopsHalfwayEndsFailedWithNothingInTheChosenFolder)
{
    openWithHeldFile("idlelist");
    QTemporaryDir chosen;
    ASSERT_TRUE(chosen.isValid());
    const QString folder = chosen.path();
    AttachmentDownloader::setFolderChooser([folder](QWidget*, const QString&) { return folder; });
    const QString file = QString::fromStdString(m_file);
    AttachmentDownloader::downloadMessages(4, {file}, nullptr);
    const auto state = [file] {
        AttachmentDownloader* window = AttachmentDownloader::instance();
        for (int row = 0; window && row < window->tree()->nodeCount(); ++row) {
            const QAttachmentDownload* one = DownloaderDelegate::recordOf(window->tree()->node(row));
            if (one && one->msgID == file)
                return one->state;
        }
        return -1000;
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return state() == 1; }, kWaitMs)) << "under way: " << state();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return state() == -70; }, kWaitMs)) << "failed: " << state();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(folder).entryList(QDir::Files | QDir::Hidden).join('|').toStdString();
}

} // namespace chatdownloadidletest
