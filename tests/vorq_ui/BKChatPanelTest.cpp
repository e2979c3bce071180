// The "Chat" page as the agent uses it: the panel with the workbench's own packaged
// chat-dialog page in a real engine view, over the core logged in on the stand-in. The
// page's requests come from the page itself; what it shows is read back from its DOM.
#include "WorkbenchTest.h"

#include "UiHarness.h"
#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "common/SaveDialogs.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "devserver/DevServer.h"
#include "vorq_base/LogCapture.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/dialog/DialogMessage.h"
#include "vorq_cef_business/dialog/DialogResponse.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_media/MediaFile.h"
#include "vorq_media/MediaViewer.h"
#include "vorq_ui/bkChat/BKChatPanelWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <json/value.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testsupport::toastTexts;

// Named: the cases share unity batches with the other tests of the program.
namespace bkchatpaneltest {

const u64 kMorning = u64(QDateTime(QDate(2026, 3, 2), QTime(9, 30)).toMSecsSinceEpoch());

class BKChatPanelTest : public EngineWorkbenchTest
{
protected:
    void SetUp() override
    {
        // Logged in again when an earlier case of the process logged the agent out: the
        // stand-in's pushes reach only a client that is logged in.
        EngineWorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        panel = new vorq::BKChatPanelWidget;
        panel->init();
        panel->resize(560, 640);
        panel->show();
        ASSERT_TRUE(testsupport::pumpUntil(
            [this] { return uiharness::scriptsRan(page()); },
            90000))
            << "the chat page did not load";
        // The test counts the pushes by type, with their ids, as they pass into the page.
        uiharness::evaluate(page(), R"(window.__pushes = []; (() => { const real = window.onMasterMessage;
            window.onMasterMessage = (e) => { const m = typeof e === 'string' ? JSON.parse(e) : e;
                window.__pushes.push({type: m.type, ids: ((m.body || {}).messages || []).map(x => String(x.id))});
                real(e); }; })(); true)");
    }
    void TearDown() override
    {
        if (media::MediaViewer::viewer())
            media::MediaViewer::closeViewer();
        delete panel;
        panel = nullptr;
    }

    QWebEnginePage* page() const { return uiharness::pageOf(panel->webWidget()); }

    static void push(const std::vector<Json::Value>& messages)
    {
        const Json::Value script = testsupport::chatMessagesScript(messages, true);
        EXPECT_EQ(int(messages.size()), testsupport::scriptChat(standIn(), script)["kept"].asInt());
    }
    // Waits until the chat store holds every one of the ids.
    bool stored(const std::vector<std::string>& ids)
    {
        const std::string db = agent::chatDbPath(workbenchAgent().userFolder(), 2);
        return testsupport::pumpUntil(
            [&] {
                std::vector<agent::StoredMessage> rows;
                std::string error;
                agent::readStoredMessages(db, rows, error);
                std::size_t found = 0;
                for (const agent::StoredMessage& row : rows)
                    found += std::count(ids.begin(), ids.end(), row.msgID);
                return found == ids.size();
            },
            30000);
    }

    // The desktop shows the group: the page asks for it ("check_session") and then for its
    // newest page ("pull_msg").
    void openGroup(const std::string& gid)
    {
        const int before = pushesOf("pull_msg");
        vorq::VORQCefBusiness::Instance()->GetDialogResponse()->SelectSession(gid, "", "", "", "", "");
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return panel->kind() == 2 && pushesOf("pull_msg") > before; }, 30000))
            << "the page did not open " << gid;
    }
    int pushesOf(const char* type) const
    {
        return uiharness::evaluate(page(), QStringLiteral("(window.__pushes || []).filter(p => p.type === '%1')"
                                                          ".length")
                                               .arg(QLatin1String(type)))
            .toInt();
    }
    // The ids every push of the type carried, in order.
    std::string idsPushed(const char* type) const
    {
        return uiharness::evaluate(page(), QStringLiteral("(window.__pushes || []).filter(p => p.type === '%1')"
                                                          ".map(p => p.ids.join(',')).join('|')")
                                               .arg(QLatin1String(type)))
            .toString()
            .toStdString();
    }
    std::vector<uiharness::ListRow> rows() const { return uiharness::listRows(page()); }
    uiharness::ListRow awaitRow(const std::string& id) const
    {
        return uiharness::awaitListRow(page(), id, [](const uiharness::ListRow&) { return true; });
    }
    bool click(const QString& selector) const { return uiharness::clickElement(panel->webWidget(), selector); }
    static QString rowSelector(const std::string& id, const char* inside)
    {
        return QStringLiteral(".row[data-id=\"%1\"] %2").arg(QString::fromStdString(id), QString::fromLatin1(inside));
    }

    vorq::BKChatPanelWidget* panel = nullptr;
};

TEST_F(BKChatPanelTest, ThePageIsTheDialogFrameAndItsConversationRequestsReachTheChatService)
{
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QStringLiteral("dialog_frame_webview")),
              panel->webWidget());
    const std::string stamp = std::to_string(QDateTime::currentMSecsSinceEpoch());
    const std::string gid = "bk1-" + stamp;
    std::vector<Json::Value> messages;
    std::vector<std::string> ids;
    for (int i = 0; i < 25; ++i) {
        ids.push_back(gid + "-" + std::to_string(i));
        messages.push_back(agent::colleagueMessage(gid, ids.back(), "text",
                                                   (i % 10 == 4 ? "Stocktaking " : "Note ") + std::to_string(i),
                                                   kMorning + u64(i) * 60000));
    }
    push(messages);
    ASSERT_TRUE(stored(ids));

    // "check_session" opens a group (type 2), "pull_msg" of type 1 brings the newest 20.
    openGroup(gid);
    EXPECT_FALSE(panel->chatId().empty());
    ASSERT_EQ(awaitRow(ids.back()).id, ids.back());
    EXPECT_EQ(rows().size(), 20u);
    // Scrolled to the top: the older page, up to the oldest shown second (in milliseconds
    // at the store).
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            if (rows().size() == 25u)
                return true;
            uiharness::evaluate(page(), "document.getElementById('list').scrollTop = 0; true");
            testsupport::pumpFor(100);
            return false;
        },
        30000)) << rows().size() << " " << idsPushed("pull_msg");
    EXPECT_EQ(rows().front().id, ids.front());

    // A keyword: a search of at most 100, answered into the page's found list.
    ASSERT_TRUE(click(QStringLiteral("#keyword")));
    QTest::keyClicks(uiharness::inputOf(panel->webWidget()), QStringLiteral("Stocktaking"));
    QTest::keyClick(uiharness::inputOf(panel->webWidget()), Qt::Key_Return);
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            return uiharness::evaluate(page(), "Array.from(document.querySelectorAll('#found .hit'))"
                                               ".map(h => h.dataset.id).sort().join(',')")
                       .toString()
                       .toStdString()
                   == ids[14] + "," + ids[24] + "," + ids[4];
        },
        20000))
        << uiharness::evaluate(page(), "document.getElementById('found').textContent").toString().toStdString();

    QTest::keyClick(uiharness::inputOf(panel->webWidget()), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return uiharness::evaluate(page(), "document.getElementById('found').hidden").toBool(); }, 10000));

    // "revoke_msg" from the menu of the agent's own text: the server is asked.
    ASSERT_TRUE(click(QStringLiteral("#editor")));
    QTest::keyClicks(uiharness::inputOf(panel->webWidget()), QStringLiteral("Counted by noon"));
    QTest::keyClick(uiharness::inputOf(panel->webWidget()), Qt::Key_Return);
    const std::string sent = uiharness::awaitOwnRow(page(), "Counted by noon");
    ASSERT_FALSE(sent.empty());
    ASSERT_EQ(uiharness::awaitListRow(page(), sent, [](const uiharness::ListRow& r) { return r.state == "sent"; })
                  .state,
              "sent");
    const std::size_t revokes = uiharness::receivedOf("revoke_message").size();
    // The page's own menu (the view's native one is not the page's).
    uiharness::evaluate(page(), QStringLiteral("document.querySelector(%1).dispatchEvent(new MouseEvent('contextmenu', "
                                               "{bubbles: true, cancelable: true, clientX: 40, clientY: 40})); true")
                                    .arg(uiharness::jsText(rowSelector(sent, ".bubble"))));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return uiharness::evaluate(page(), "!!document.querySelector('.menu-item[data-menu=\"revoke\"]')")
                  .toBool(); },
        10000));
    ASSERT_TRUE(click(QStringLiteral(".menu-item[data-menu=\"revoke\"]")));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return uiharness::receivedOf("revoke_message").size() > revokes; }, 20000));
    EXPECT_EQ(uiharness::receivedOf("revoke_message").back()["body"]["uuid"].asString(), sent);
    // The page shows the outcome: the list stands still again before the next click.
    EXPECT_EQ(uiharness::awaitListRow(page(), sent, [](const uiharness::ListRow& r) { return r.kind == "revoked"; })
                  .kind,
              "revoked");

    // "check_session" from the page: a colleague's name opens the one-to-one chat (type 1).
    ASSERT_TRUE(click(rowSelector(ids.back(), ".name")));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return panel->kind() == 1; }, 20000));
}

TEST_F(BKChatPanelTest, AFileIsSavedUnderItsLastNameInTheChosenFolderWhateverThePageNamesIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The agent's last save was into the folder: the dialog suggests it again.
    {
        auto seed = testsupport::answerSaveDialogs(folder.path());
        const QString first = vorq::UiUtils::saveFilePath(QStringLiteral("first.txt"), panel);
        seed->stop = true;
        ASSERT_EQ(first, folder.path() + "/first.txt");
    }

    const std::string stamp = std::to_string(QDateTime::currentMSecsSinceEpoch());
    const std::string gid = "bk2-" + stamp;
    const std::string files = standIn().httpBase() + "/files/";
    standIn().putFile("bk/report.pdf", "%PDF report");
    struct Case
    {
        const char* name;
        // "open" asks where the file lies first ("file_path"), then saves it as it was
        // never saved; "download" saves at once.
        const char* action;
        // The file the save lands in, inside the folder; empty: a new name of its own.
        const char* savedAs;
    };
    const std::vector<Case> cases = {
        {"report.pdf", "open", "report.pdf"},
        {"../../escape.pdf", "download", "escape.pdf"},
        {"/etc/absolute.pdf", "download", "absolute.pdf"},
        {".", "download", ""},
        {"..", "open", ""},
    };
    std::vector<Json::Value> messages;
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ids.push_back(gid + "-" + std::to_string(i));
        messages.push_back(agent::colleagueMessage(gid, ids.back(), "file", cases[i].name, kMorning + i * 1000,
                                                   files + "bk/report.pdf"));
    }
    push(messages);
    ASSERT_TRUE(stored(ids));
    openGroup(gid);
    ASSERT_EQ(awaitRow(ids.back()).id, ids.back());

    auto dialogs = testsupport::answerSaveDialogs();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::size_t asked = dialogs->suggested.size();
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);
        ASSERT_TRUE(click(rowSelector(ids[i], ".action[data-action=\"%1\"]").arg(QLatin1String(cases[i].action))));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return dialogs->suggested.size() > asked; }, 20000));
        const QFileInfo suggested(dialogs->suggested.back());
        EXPECT_EQ(suggested.absolutePath(), QFileInfo(folder.path()).absoluteFilePath()) << "inside the folder";
        if (*cases[i].savedAs) {
            EXPECT_EQ(suggested.fileName(), QLatin1String(cases[i].savedAs));
        } else {
            EXPECT_FALSE(suggested.fileName().startsWith('.')) << suggested.fileName().toStdString();
        }
        // The file arrives there, and nowhere else.
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                QFile file(suggested.absoluteFilePath());
                return file.open(QIODevice::ReadOnly) && file.readAll() == "%PDF report";
            },
            30000));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), before.size() + 1);
    }
    dialogs->stop = true;
    EXPECT_FALSE(QFile::exists(QFileInfo(folder.path()).absolutePath() + "/escape.pdf"));
}

TEST_F(BKChatPanelTest, AClickedPictureOpensTheViewerAtItsPlaceInTheReversedList)
{
    const std::string stamp = std::to_string(QDateTime::currentMSecsSinceEpoch());
    const std::string gid = "bk3-" + stamp;
    const std::string files = standIn().httpBase() + "/files/";
    std::vector<Json::Value> messages;
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(gid + "-img" + std::to_string(i));
        messages.push_back(agent::colleagueMessage(gid, ids.back(), "image", "", kMorning + u64(i) * 60000,
                                                   files + "bk/pic" + std::to_string(i) + ".png"));
    }
    push(messages);
    ASSERT_TRUE(stored(ids));
    openGroup(gid);
    ASSERT_EQ(awaitRow(ids.back()).id, ids.back());

    // The store lists the newest first: the oldest picture is the first of the reversed list.
    ASSERT_TRUE(click(rowSelector(ids[0], ".thumb")));
    ASSERT_TRUE(testsupport::pumpUntil([] { return media::MediaViewer::viewer() != nullptr; }, 20000));
    // A viewer that closes during the wait fails the case rather than crashing it.
    ASSERT_TRUE(testsupport::pumpUntil(
        [] { return media::MediaViewer::viewer() && media::MediaViewer::viewer()->files().size() == 3u; }, 20000));
    const std::vector<media::MediaFile> shown = media::MediaViewer::viewer()->files();
    EXPECT_EQ(shown[0].id.toStdString(), ids[0]);
    EXPECT_EQ(shown[2].id.toStdString(), ids[2]);
    EXPECT_EQ(media::MediaViewer::viewer()->currentIndex(), 0);
}

TEST(BKChatPanelMediaList, TheClickedAttachmentIsFoundInTheReversedList)
{
    QVector<QAttachment> attachments(3);
    for (int i = 0; i < 3; ++i) {
        attachments[i].msgID = QStringLiteral("m%1").arg(i);
        attachments[i].contentType = i == 1 ? media::MediaFile::TypeVideo : media::MediaFile::TypePicture;
        attachments[i].extraStr0 = QStringLiteral("http://files.example.test/%1").arg(i);
        attachments[i].localName = QStringLiteral("/tmp/%1").arg(i);
    }
    struct Case
    {
        const char* clicked;
        int index;
    };
    for (const Case& c : std::vector<Case>{{"m0", 2}, {"m1", 1}, {"m2", 0}, {"other", -1}, {"", -1}}) {
        SCOPED_TRACE(c.clicked);
        int index = 7;
        const std::vector<media::MediaFile> files =
            vorq::BKChatPanelWidget::mediaList(attachments, QLatin1String(c.clicked), index);
        EXPECT_EQ(index, c.index);
        ASSERT_EQ(files.size(), 3u);
        EXPECT_EQ(files[0].id, QStringLiteral("m2"));
        EXPECT_EQ(files[1].type, media::MediaFile::TypeVideo);
        EXPECT_EQ(files[2].url, QStringLiteral("http://files.example.test/0"));
        EXPECT_EQ(files[2].localPath, QStringLiteral("/tmp/0"));
    }
}

TEST_F(BKChatPanelTest, AHistoryAnswerForAConversationNoLongerOpenNeverReachesThePage)
{
    const std::string stamp = std::to_string(QDateTime::currentMSecsSinceEpoch());
    const std::string first = "bk4a-" + stamp;
    const std::string second = "bk4b-" + stamp;
    std::vector<Json::Value> messages;
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(first + "-" + std::to_string(i));
        messages.push_back(agent::colleagueMessage(first, ids.back(), "text", "Shift " + std::to_string(i),
                                                   kMorning + u64(i) * 60000));
    }
    const std::string other = second + "-0";
    messages.push_back(agent::colleagueMessage(second, other, "text", "Other group", kMorning));
    push(messages);
    ASSERT_TRUE(stored({ids[0], ids[1], ids[2], other}));
    openGroup(first);
    ASSERT_EQ(awaitRow(ids.back()).id, ids.back());
    const int pullsBefore = pushesOf("pull_msg");

    // The first group's page is asked, and before its answer is back the conversation
    // changes: the answer belongs to a chat no longer open.
    auto pull = std::make_shared<vorq::DialogPullMsg>();
    pull->id = "late-pull";
    pull->gid = first;
    pull->type = 1;
    pull->count = 20;
    pull->desc = 1;
    auto change = std::make_shared<vorq::DialogSessionMsg>();
    change->gid = second;
    emit vorq::VORQCefBusiness::Instance()->SigDialogPullDownRefresh(pull);
    emit vorq::VORQCefBusiness::Instance()->SigDialogChangeSession(change);
    // The page follows to the second group and asks its newest page: that answer comes
    // after the late one would have.
    vorq::VORQCefBusiness::Instance()->GetDialogResponse()->SelectSession(second, "", "", "", "", "");
    ASSERT_EQ(awaitRow(other).id, other);
    testsupport::pumpFor(300);
    // The second group's pages come (the one it opened with, the one the page asked); no
    // page of the first group's after the change.
    const QString late = QStringLiteral("(window.__pushes || []).filter(p => p.type === 'pull_msg').slice(%1)"
                                        ".some(p => p.ids.some(id => id.startsWith('%2')))")
                             .arg(pullsBefore)
                             .arg(QString::fromStdString(first));
    const bool lateShown = uiharness::evaluate(page(), late).toBool();
    EXPECT_FALSE(lateShown) << idsPushed("pull_msg");
    EXPECT_GT(pushesOf("pull_msg"), pullsBefore) << idsPushed("pull_msg");
    std::vector<std::string> shown;
    for (const uiharness::ListRow& row : rows())
        shown.push_back(row.id);
    EXPECT_EQ(shown, std::vector<std::string>{other});
}

// The agent's own revoke goes to the server, and a refusal is told over the panel with
// the server's reason; a revoke the page reports for another account only marks the
// stored message revoked, and the server is not asked.
TEST_F(BKChatPanelTest, ARefusedRevokeIsToldAndAnotherAccountsRevokeOnlyMarksTheStore)
{
    const std::string gid = "bk-revoke-" + std::to_string(QDateTime::currentMSecsSinceEpoch());
    openGroup(gid);
    const std::string theirs = gid + "-theirs";
    const std::string elsewhere = gid + "-elsewhere";
    push({agent::colleagueMessage(gid, theirs, "text", "not the agent's", kMorning),
          agent::colleagueMessage(gid, elsewhere, "text", "revoked on another device", kMorning + 1000)});
    ASSERT_TRUE(stored({theirs, elsewhere}));
    const auto revokesAsked = [] {
        std::size_t asked = 0;
        for (const Json::Value& packet : standIn().received())
            asked += packet["type"].asString() == "revoke_message";
        return asked;
    };

    const std::size_t before = revokesAsked();
    emit vorq::VORQCefBusiness::Instance()->SigDialogRevokeMsg({theirs}, std::string());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return revokesAsked() == before + 1; }, 20000));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return toastTexts(panel).contains("not the sender"); }, 20000))
        << toastTexts(panel).join('|').toStdString();

    emit vorq::VORQCefBusiness::Instance()->SigDialogRevokeMsg({elsewhere}, std::string("colleague01"));
    const std::string db = agent::chatDbPath(workbenchAgent().userFolder(), 2);
    const auto revokedHere = [&] {
        std::vector<agent::StoredMessage> rows;
        std::string error;
        agent::readStoredMessages(db, rows, error);
        for (const agent::StoredMessage& row : rows)
            if (row.msgID == elsewhere)
                return row.contentType == 256 && row.extraVal1 == 1;
        return false;
    };
    EXPECT_TRUE(testsupport::pumpUntil(revokedHere, 20000));
    testsupport::pumpFor(300);
    EXPECT_EQ(revokesAsked(), before + 1) << "the server was not asked for another account's revoke";
}

// A send the chat refuses (here a picture that cannot be read) is told as the input box
// tells it, not left for the page to show as sent.
TEST_F(BKChatPanelTest, ARefusedSendIsTold)
{
    openGroup("bk-refused-" + std::to_string(QDateTime::currentMSecsSinceEpoch()));
    QTemporaryDir folder;
    auto message = std::make_shared<vorq::DialogSendMsg>();
    message->parts = Json::Value(Json::arrayValue);
    message->parts[0]["type"] = "image";
    message->parts[0]["path"] = folder.filePath(QStringLiteral("missing.png")).toStdString();
    emit vorq::VORQCefBusiness::Instance()->SigDialogSendMsg(message);
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return toastTexts(panel).join('|').startsWith(QStringLiteral("Message not sent")); }, 20000))
        << toastTexts(panel).join('|').toStdString();
}

TEST_F(BKChatPanelTest, TheTipLineTellsOfALostConnectionAndGoesOnceItIsBack)
{
    ASSERT_FALSE(panel->offlineTip()->isVisible());
    auto texts = [this] {
        QStringList shown;
        for (QPushButton* button : panel->offlineTip()->findChildren<QPushButton*>())
            if (button->isVisible() && !button->text().isEmpty())
                shown << button->text();
        return shown.join('|');
    };
    {
        OfflineClient offline(standIn());
        ASSERT_TRUE(offline.offline());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return panel->offlineTip()->isVisible(); }, 20000));
        EXPECT_EQ(texts(), QStringLiteral("This account is offline. Check the network."));
        EXPECT_EQ(panel->offlineTip()->height(), vorq::DpiTool::scaleDefault(38));
    }
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !panel->offlineTip()->isVisible(); }, 30000)) << texts().toStdString();
}

} // namespace bkchatpaneltest
