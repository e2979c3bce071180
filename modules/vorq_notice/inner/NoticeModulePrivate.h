#pragma once

#include "NoticeNetwork.h"

#include "vorq_base/Types.h"
#include "vorq_notice/NoticeContext.h"
#include "vorq_notice/NoticeMessage.h"

#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;

namespace notice {

class INoticeDelegate;
class NoticeProcessor;
class NoticeStorage;

// The notice module's parts and its state, on the module's queue only.
class NoticeModulePrivate : public INoticeNetworkListener, public std::enable_shared_from_this<NoticeModulePrivate>
{
public:
    NoticeModulePrivate(std::shared_ptr<TCPClient> tcpClient, INoticeDelegate* delegate, u64 flushDelayMs);
    ~NoticeModulePrivate();

    void addChatContext(const std::shared_ptr<NoticeContext>& context);
    void removeChatContext(const std::string& id);
    void loadFirstPage(const std::string& id);
    void pullDownRefresh(const std::string& id);
    void didChangeUser(const std::string& pin, const std::string& userFolder);

    void recvNotice(const NoticeMessage& notice) override;
    void recvOrderStatusNotice(const std::string& json) override;

    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<NoticeStorage> storage;
    std::shared_ptr<NoticeNetwork> network;
    std::shared_ptr<NoticeProcessor> processor;

private:
    std::shared_ptr<NoticeContext> chatContext(const std::string& id) const;
    void scheduleFlush();
    // Stores and acknowledges what waits, and hands the newest listener its new rows.
    void flushNotices();
    // Moves the listener's position to the oldest row and posts the rows to the callback.
    static void deliver(NoticeContext& context, const std::vector<NoticeMessage>& rows,
                        const NoticeContext::PageCallback& callback);

    INoticeDelegate* m_delegate;
    u64 m_flushDelayMs;
    std::vector<NoticeMessage> m_pendingSingle;
    std::vector<NoticeMessage> m_pendingUnified;
    u64 m_flushTimerId = 0;
    std::vector<std::shared_ptr<NoticeContext>> m_listeners; // newest first
};

} // namespace notice
