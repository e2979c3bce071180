#include "NoticeProcessor.h"

#include "NoticeNetwork.h"
#include "NoticeStorage.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_notice/INoticeDelegate.h"

namespace notice {

NoticeProcessor::NoticeProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<NoticeNetwork> network,
                                 std::shared_ptr<NoticeStorage> storage, INoticeDelegate* delegate)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_delegate(delegate)
{
    if (m_storage)
        m_storage->setWriteQueue(m_queue);
}

void NoticeProcessor::receiveNotices(const std::vector<NoticeMessage>& notices)
{
    if (notices.empty())
        return;
    if (!m_storage || !m_storage->isOpen()) {
        LOG_WARN("notice store closed, " << notices.size() << " notices left unacknowledged");
        return;
    }
    struct Batch
    {
        std::vector<NoticeMessage> fresh;
        std::vector<NoticeMessage> kept;
    };
    auto batch = std::make_shared<Batch>();
    std::weak_ptr<NoticeProcessor> weak = weak_from_this();
    m_storage->writeInOrder(
        [weak, notices, batch](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            batch->fresh.clear();
            batch->kept.clear();
            for (const NoticeMessage& notice : notices) {
                if (self->m_storage->queryNoticeByMsgID(notice.msgID))
                    batch->kept.push_back(notice);
                else
                    batch->fresh.push_back(notice);
            }
            return batch->fresh.empty() || self->m_storage->insertNotices(batch->fresh);
        },
        [weak, batch](bool stored) {
            if (auto self = weak.lock())
                self->noticesStored(batch->fresh, batch->kept, stored);
        });
}

void NoticeProcessor::noticesStored(const std::vector<NoticeMessage>& fresh, std::vector<NoticeMessage> kept,
                                    bool stored)
{
    if (!fresh.empty() && !stored)
        LOG_WARN("notice insert failed, " << fresh.size() << " notices left unacknowledged");
    if (stored)
        kept.insert(kept.end(), fresh.begin(), fresh.end());
    if (m_network)
        m_network->sendReceiveAck(kept);
    if (!stored || fresh.empty())
        return;
    refreshUnreadCount();
    if (m_delegate) {
        for (const NoticeMessage& notice : fresh)
            m_delegate->recvNotice(notice);
    }
}

void NoticeProcessor::readNotice(int pType, const std::string& msgID)
{
    if (!m_storage)
        return;
    auto unread = m_storage->queryUnreadNotice(pType, msgID);
    if (!m_storage->readNotice(pType, msgID))
        return;
    if (unread && m_network)
        m_network->sendReadAck(unread->noticeId);
    refreshUnreadCount();
}

void NoticeProcessor::readNoticesOfType(int pType)
{
    if (m_storage && m_storage->readNoticesOfType(pType))
        refreshUnreadCount();
}

void NoticeProcessor::setUnreadObserver(UnreadObserver observer)
{
    m_unreadObserver = std::move(observer);
    // A new observer (a new window) knows no count yet.
    m_lastCount = -1;
    refreshUnreadCount();
}

void NoticeProcessor::removeUnreadObserver()
{
    m_unreadObserver = nullptr;
}

void NoticeProcessor::refreshUnreadCount()
{
    if (!m_unreadObserver || !m_storage)
        return;
    const int count = m_storage->unreadCount();
    if (count == m_lastCount)
        return;
    m_lastCount = count;
    UnreadObserver observer = m_unreadObserver;
    MainQueue::asyncDispatch([observer, count] { observer(count); });
}

} // namespace notice
