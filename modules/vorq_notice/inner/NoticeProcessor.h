#pragma once

#include "vorq_core_export.h"
#include "vorq_notice/NoticeMessage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;

namespace notice {

class INoticeDelegate;
class NoticeNetwork;
class NoticeStorage;

// Stores received notices once and acknowledges them, tells the delegate of each new
// one, marks notices read with their acknowledgement and keeps the unread count. On
// the notice module's queue only.
class VORQ_CORE_EXPORT NoticeProcessor : public std::enable_shared_from_this<NoticeProcessor>
{
public:
    using UnreadObserver = std::function<void(int count)>;

    NoticeProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<NoticeNetwork> network,
                    std::shared_ptr<NoticeStorage> storage, INoticeDelegate* delegate);

    // One kind's batch: the new notices stored, then what is stored (new or held before)
    // acknowledged. Nothing is acknowledged while the store is closed, nor the new ones
    // when their insert fails: the server delivers them again. While another process
    // holds the file the batch waits, in order, and is acknowledged once stored.
    void receiveNotices(const std::vector<NoticeMessage>& notices);
    // The unread notice of that kind and id marked read; only a notice marked here is
    // acknowledged.
    void readNotice(int pType, const std::string& msgID);
    void readNoticesOfType(int pType);
    // The observer hears the count on the main thread at once, then whenever it differs
    // from the last one it was told.
    void setUnreadObserver(UnreadObserver observer);
    void removeUnreadObserver();
    void refreshUnreadCount();

private:
    // Acknowledges what is stored and tells of the new ones.
    void noticesStored(const std::vector<NoticeMessage>& fresh, std::vector<NoticeMessage> kept, bool stored);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<NoticeNetwork> m_network;
    std::shared_ptr<NoticeStorage> m_storage;
    INoticeDelegate* m_delegate;
    UnreadObserver m_unreadObserver;
    int m_lastCount = 0;
};

} // namespace notice
