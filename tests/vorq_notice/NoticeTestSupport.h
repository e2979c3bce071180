#pragma once

#include "common/Inbox.h"
#include "vorq_base/Types.h"
#include "vorq_core/CoreTestSupport.h"
#include "vorq_notice/INoticeDelegate.h"
#include "vorq_notice/NoticeContext.h"

#include <gtest/gtest.h>

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

class TCPClient;

namespace devserver {
class DevServer;
}
namespace notice {
class NoticeModule;
}

namespace noticetest {

using testsupport::Inbox;

const u64 kFlushMs = 150;
const u64 kBaseTime = 1700000000000ULL;

// A push for the stand-in's notice server: a unified notice (body "time" and
// "noticeId") or a single one (body "createdTime").
Json::Value unifiedPush(const std::string& id, u64 mid, u64 time, u64 noticeId = 0);
Json::Value singlePush(const std::string& id, u64 mid, u64 time);

// The delegate's calls, on the notice queue: the msgIDs of the new notices, the
// order-state texts.
struct Delegate : notice::INoticeDelegate
{
    void recvNotice(const notice::NoticeMessage& notice) override;
    void recvOrderStatusNotice(const std::string& json) override { orders.add(json); }

    Inbox<std::string> notices;
    Inbox<std::string> orders;
};

// What a listener's page callbacks were handed, each "first|", "pull|" or "add|"
// followed by the ids joined by ",".
struct Pages
{
    Inbox<std::string> seen;
};

// The stand-in with an agent's client and a notice module over it, the user "waiter"
// changed to in a temporary folder.
class NoticeModuleTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A module in place of the one running (which quits first).
    void startModule(u64 flushMs);
    // POST /notice/push with one push or an array; POST /notice/redeliver.
    void push(const Json::Value& pushes);
    void redeliver();
    // The module's queue has run everything posted so far.
    void drain();
    // A listener of the module whose callbacks report into pages.
    std::string addListener(const std::shared_ptr<Pages>& pages);

    // The ids of each "msg_receive_ack" packet the stand-in took, in order.
    std::vector<std::vector<std::string>> ackPackets() const;
    // Waits until that many notices were acknowledged, then a flush window more, so
    // an acknowledgement too many would show.
    bool settleAcks(std::size_t ids);
    // The notice ids of "notice_read_ack" events, in order.
    std::vector<u64> readAcks() const;
    // The msgIDs stored in the user folder's message.db, newest first.
    std::vector<std::string> storedIds(const std::string& userFolder) const;
    std::string messageDb(const std::string& userFolder) const;

    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<TCPClient> client;
    coretest::TempFolder folder;
    std::string userFolder;
    Delegate delegate;
    std::shared_ptr<notice::NoticeModule> module;
};

} // namespace noticetest
