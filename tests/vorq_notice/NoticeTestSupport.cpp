/*
 * Drives a notice module over a client connected to a dev server and reads back what both did.
 * Pushes enter through the server's HTTP handler, the module reports to the delegate and to the
 * listeners' inboxes, and acknowledgements are picked out of the packets the server received.
 * Stored notices are read straight from the SQLite file, past the module. Work posted to the
 * module's queue is waited for with drain; acknowledgements come after a flush delay and need
 * settleAcks.
 */
#include "NoticeTestSupport.h"

#include "common/SqlRows.h"
#include "common/StandIn.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_network/TCPClient.h"
#include "vorq_notice/NoticeMessage.h"
#include "vorq_notice/NoticeModule.h"

#include <QDir>

#include <sqlite3.h>

#include <atomic>

namespace noticetest {

namespace {

// The sender is fixed here; a test that needs another one overwrites push["from"]["pin"] on the
// result.
Json::Value pushOf(const char* type, const std::string& id, u64 mid, Json::Value body)
{
    Json::Value push(Json::objectValue);
    push["type"] = type;
    push["id"] = id;
    push["mid"] = Json::UInt64(mid);
    push["from"]["app"] = "notice";
    push["from"]["pin"] = "platform";
    push["body"] = body;
    return push;
}

std::string joined(const Json::Value& notices)
{
    std::string ids;
    for (const Json::Value& notice : notices)
        ids += (ids.empty() ? "" : ",") + notice["id"].asString();
    return ids;
}

notice::NoticeContext::PageCallback reportInto(const std::shared_ptr<Pages>& pages, const std::string& kind)
{
    // Holding pages by value keeps the inbox alive for a callback that runs late. An empty page is
    // recorded too, as "pull|".
    return [pages, kind](const Json::Value& notices, const std::string&) { pages->seen.add(kind + "|" + joined(notices)); };
}

} // namespace

Json::Value unifiedPush(const std::string& id, u64 mid, u64 time, u64 noticeId)
{
    Json::Value body(Json::objectValue);
    body["title"] = "title " + id;
    body["content"] = "content " + id;
    body["time"] = Json::UInt64(time);
    body["noticeId"] = Json::UInt64(noticeId);
    return pushOf("unified_notice_message", id, mid, body);
}

Json::Value singlePush(const std::string& id, u64 mid, u64 time)
{
    Json::Value body(Json::objectValue);
    body["title"] = "title " + id;
    body["summary"] = "summary " + id;
    body["createdTime"] = Json::UInt64(time);
    return pushOf("single_notice", id, mid, body);
}

void Delegate::recvNotice(const notice::NoticeMessage& notice)
{
    notices.add(notice.msgID);
}

void NoticeModuleTest::SetUp()
{
    MainQueue::startQueue();
    server = std::make_unique<devserver::DevServer>();
    ASSERT_TRUE(server->start());
    client = testsupport::agentClient(*server);
    ASSERT_TRUE(client);
    userFolder = folder.path("waiter");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(userFolder)));
    startModule(kFlushMs);
}

void NoticeModuleTest::TearDown()
{
    // SetUp may stop at a failed assertion before module or client exists, and TearDown still runs
    // then.
    if (module)
        module->quitNotice();
    module.reset();
    if (client)
        client->closeConnect();
}

void NoticeModuleTest::startModule(u64 flushMs)
{
    // Both modules would share the client, the delegate and the user folder, so the old one quits
    // first.
    if (module)
        module->quitNotice();
    module = std::make_shared<notice::NoticeModule>(client, &delegate, flushMs);
    module->didChangeUser("vi.ridiru", "waiter", true, userFolder);
    // Puts the user change behind us before a test sends its first push.
    drain();
}

void NoticeModuleTest::push(const Json::Value& pushes)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(pushes);
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(200, server->answerAs("/notice/push", exchange).status);
}

void NoticeModuleTest::redeliver()
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    ASSERT_EQ(200, server->answerAs("/notice/redeliver", exchange).status);
}

void NoticeModuleTest::drain()
{
    // Shared with the posted task, which may still run after the wait here has timed out.
    auto done = std::make_shared<std::atomic<bool>>(false);
    module->runOnQueue([done] { done->store(true); });
    ASSERT_TRUE(testsupport::pumpUntil([done] { return done->load(); }));
}

std::string NoticeModuleTest::addListener(const std::shared_ptr<Pages>& pages)
{
    auto context = std::make_shared<notice::NoticeContext>();
    // Static, so ids stay unique across the tests of one process.
    static std::atomic<int> next{0};
    context->id = "listener-" + std::to_string(++next);
    context->firstPageCallback = reportInto(pages, "first");
    context->pullCallback = reportInto(pages, "pull");
    context->addCallback = reportInto(pages, "add");
    module->addChatContext(context);
    return context->id;
}

std::vector<std::vector<std::string>> NoticeModuleTest::ackPackets() const
{
    std::vector<std::vector<std::string>> packets;
    for (const Json::Value& packet : server->received()) {
        if (packet["type"] != "msg_receive_ack")
            continue;
        // One list per packet, so tests can check how the ids were batched.
        std::vector<std::string> ids;
        for (const Json::Value& item : packet["body"])
            ids.push_back(item["id"].asString());
        packets.push_back(ids);
    }
    return packets;
}

bool NoticeModuleTest::settleAcks(std::size_t ids)
{
    // Counts repeats: an id acknowledged twice counts as two.
    const auto acked = [this] {
        std::size_t count = 0;
        for (const auto& packet : ackPackets())
            count += packet.size();
        return count;
    };
    // With >= an excess ends the wait at once and fails the comparison below. For 0 ids this holds
    // at the first check, so the result rests on the extra wait.
    if (!testsupport::pumpUntil([&] { return acked() >= ids; }, 15000))
        return false;
    // 2 * 150 = 300 ms, whatever flush time startModule was given.
    testsupport::pumpFor(int(kFlushMs) * 2);
    return acked() == ids;
}

std::vector<u64> NoticeModuleTest::readAcks() const
{
    std::vector<u64> ids;
    for (const Json::Value& packet : server->received()) {
        if (packet["type"] == "event_message" && packet["body"]["subType"] == "notice_read_ack") {
            for (const Json::Value& id : packet["body"]["data"]["noticeId"])
                ids.push_back(id.asUInt64());
        }
    }
    return ids;
}

std::string NoticeModuleTest::messageDb(const std::string& folderPath) const
{
    return folderPath + "/notice/database/message.db";
}

std::vector<std::string> NoticeModuleTest::storedIds(const std::string& folderPath) const
{
    sqlite3* db = nullptr;
    // Read-only, so a database that does not exist is an error and not created; the result is then
    // empty, as for an empty table. SQLite can hand out a handle even when opening fails, hence
    // the close.
    if (sqlite3_open_v2(messageDb(folderPath).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    std::vector<std::string> ids =
        testsupport::sqlColumn(db, "select msgID from NoticeMessage order by timestamp desc, mid desc");
    sqlite3_close(db);
    return ids;
}

} // namespace noticetest
