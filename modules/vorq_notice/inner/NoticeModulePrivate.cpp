/*
 * Collects received notices in one list per kind, stores them in batches and pages the store out
 * to the listeners. A notice enters through recvNotice, waits for the timer or a full list, and
 * goes through flushNotices to the processor; the newest listener is then served from the store.
 * Each listener carries its own paging position, which deliver moves and a first page or user
 * change resets. Nothing here locks, so apart from construction and destruction the methods belong
 * on the queue.
 */
#include "NoticeModulePrivate.h"
#include "vorq_notice/inner/NoticeStorage.h"

#include "NoticeProcessor.h"
#include "NoticeStorage.h"

#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_notice/INoticeDelegate.h"

#include <algorithm>

namespace notice {

namespace {

// Notices of one kind collected before they are stored: a full batch is stored at once
// while the store is open; while it is closed the server keeps those beyond it.
const std::size_t kPendingLimit = 500;

// Without rows the result is still an array, so a callback gets [] and not null.
Json::Value noticesToJson(const std::vector<NoticeMessage>& rows)
{
    Json::Value array(Json::arrayValue);
    for (const NoticeMessage& row : rows) {
        Json::Value object(Json::objectValue);
        if (NoticeMessage::toJSON(row, object))
            array.append(object);
    }
    return array;
}

} // namespace

NoticeModulePrivate::NoticeModulePrivate(std::shared_ptr<TCPClient> tcpClient, INoticeDelegate* delegate,
                                         u64 flushDelayMs)
    : queue(std::make_shared<SerialQueue>("waiter"))
    , storage(std::make_shared<NoticeStorage>())
    , network(std::make_shared<NoticeNetwork>(queue, std::move(tcpClient), this))
    , processor(std::make_shared<NoticeProcessor>(queue, network, storage, delegate))
    , m_delegate(delegate)
    , m_flushDelayMs(flushDelayMs)
{
    // The server hands the waiting notices over right after the login's answer,
    // before the user's store opens: they are held until it does.
    network->registerBroadcast();
}

NoticeModulePrivate::~NoticeModulePrivate()
{
    // No task of the queue may reach this listener while it ends.
    queue->quitQueue();
    network.reset();
    processor.reset();
    storage.reset();
}

void NoticeModulePrivate::addChatContext(const std::shared_ptr<NoticeContext>& context)
{
    if (!context)
        return;
    LOG_DEBUG("addChatContext " << context->id);
    // The front is the listener flushNotices serves. Null is refused above because the searches
    // dereference each entry without a check. Two listeners with the same id are both kept; lookup
    // and removal then take the newer one first.
    m_listeners.insert(m_listeners.begin(), context);
}

void NoticeModulePrivate::removeChatContext(const std::string& id)
{
    LOG_DEBUG("removeChatContext " << id);
    auto found = std::find_if(m_listeners.begin(), m_listeners.end(),
                              [&id](const std::shared_ptr<NoticeContext>& context) { return context->id == id; });
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

std::shared_ptr<NoticeContext> NoticeModulePrivate::chatContext(const std::string& id) const
{
    if (id.empty())
        return nullptr;
    for (const auto& context : m_listeners) {
        if (context->id == id)
            return context;
    }
    return nullptr;
}

void NoticeModulePrivate::loadFirstPage(const std::string& id)
{
    std::shared_ptr<NoticeContext> context = chatContext(id);
    if (!context || !context->firstPageCallback)
        return;
    // A first page starts the paging again, or the next pull would skip the pages
    // between the old position and this page.
    context->oldestTimestamp = 0;
    context->oldestMid = 0;
    std::vector<NoticeMessage> rows;
    storage->queryNoticesBefore(0, 0, kNoticePageSize, rows);
    deliver(*context, rows, context->firstPageCallback);
}

void NoticeModulePrivate::pullDownRefresh(const std::string& id)
{
    std::shared_ptr<NoticeContext> context = chatContext(id);
    if (!context || !context->pullCallback)
        return;
    std::vector<NoticeMessage> rows;
    // Before any page was delivered the position is (0, 0), the same query as loadFirstPage, so an
    // early pull yields the newest page. An empty result is delivered too, which tells the
    // listener that nothing older exists.
    storage->queryNoticesBefore(context->oldestTimestamp, context->oldestMid, kNoticePageSize, rows);
    deliver(*context, rows, context->pullCallback);
}

void NoticeModulePrivate::didChangeUser(const std::string& pin, const std::string& userFolder)
{
    // Read before the open below, which may change the folder; empty means that no store was open.
    const std::string previous = storage->isOpen() ? storage->folder() : std::string();
    for (const auto& context : m_listeners) {
        context->oldestTimestamp = 0;
        context->oldestMid = 0;
    }
    storage->openDatabaseWithPath(userFolder, pin);
    // Notices held for another user's store never land in this one; those that came
    // before the first store opened, or for the same user again, are this user's.
    const bool sameStore = previous.empty() || (storage->isOpen() && storage->folder() == previous);
    // With store A open and three notices held, a change to B drops all three. They are dropped as
    // well when A was open and the new store did not open.
    if (!sameStore && (!m_pendingSingle.empty() || !m_pendingUnified.empty())) {
        LOG_INFO("user change drops " << m_pendingSingle.size() + m_pendingUnified.size()
                                      << " unacknowledged notices");
        m_pendingSingle.clear();
        m_pendingUnified.clear();
    }
    // The id must be 0 again, or scheduleFlush would return early; notices kept from before thus
    // get a full new window.
    queue->stopTimer(m_flushTimerId);
    m_flushTimerId = 0;
    processor->refreshUnreadCount();
    if (!m_pendingSingle.empty() || !m_pendingUnified.empty())
        scheduleFlush();
}

void NoticeModulePrivate::recvNotice(const NoticeMessage& notice)
{
    std::vector<NoticeMessage>* pending = nullptr;
    if (notice.pType == 1)
        pending = &m_pendingSingle;
    else if (notice.pType == 2)
        pending = &m_pendingUnified;
    else
        return;
    // Looks only at the notices still held in the same list; one already stored passes here and
    // reaches the processor.
    const bool queued = std::any_of(pending->begin(), pending->end(),
                                    [&notice](const NoticeMessage& held) { return held.msgID == notice.msgID; });
    if (queued)
        return;
    // The limit counts per list. With the store closed and 500 held, the next one is left out;
    // with it open and 499 held, the next one makes 500 and flushes both lists at once.
    const bool open = storage->isOpen();
    if (!open && pending->size() >= kPendingLimit) {
        LOG_WARN("notice " << LogMask::text(notice.msgID) << " left unacknowledged, " << pending->size()
                           << " wait already");
        return;
    }
    pending->push_back(notice);
    // A burst is stored as it comes, not held back by the timer.
    if (open && pending->size() >= kPendingLimit)
        flushNotices();
    else
        scheduleFlush();
}

void NoticeModulePrivate::recvOrderStatusNotice(const std::string& json)
{
    // Neither held nor stored, so it can overtake notices that wait for a flush.
    if (m_delegate)
        m_delegate->recvOrderStatusNotice(json);
}

void NoticeModulePrivate::scheduleFlush()
{
    // A running window is not extended: with a delay of 2000 ms, notices arriving at 0 and 1500 ms
    // are both flushed at about 2000 ms.
    if (m_flushTimerId != 0)
        return;
    std::weak_ptr<NoticeModulePrivate> weak = weak_from_this();
    m_flushTimerId = queue->startTimer(m_flushDelayMs, [weak](u64 timerId) {
        auto self = weak.lock();
        // A tick of a timer that was stopped or replaced meanwhile carries another id and is
        // ignored.
        if (self && timerId == self->m_flushTimerId)
            self->flushNotices();
    });
    if (m_flushTimerId == 0)
        LOG_ERROR("notice flush timer not started, the notices wait for the next one");
}

void NoticeModulePrivate::flushNotices()
{
    // A full list also leads here while the window still runs; stopping the timer prevents a
    // second flush and lets the next notice open a new window.
    queue->stopTimer(m_flushTimerId);
    m_flushTimerId = 0;
    if (!storage->isOpen()) {
        LOG_WARN("notice store closed, " << m_pendingSingle.size() + m_pendingUnified.size()
                                         << " notices wait unacknowledged");
        return;
    }
    std::shared_ptr<NoticeContext> newest = m_listeners.empty() ? nullptr : m_listeners.front();
    for (std::vector<NoticeMessage>* pending : {&m_pendingSingle, &m_pendingUnified}) {
        if (pending->empty())
            continue;
        std::vector<NoticeMessage> batch;
        // The list is emptied before the processor works, so anything added during that call waits
        // for the next flush.
        batch.swap(*pending);
        processor->receiveNotices(batch);
    }
    if (!newest || !newest->addCallback)
        return;
    std::vector<NoticeMessage> rows;
    // Rows are read back from the store and not taken from the batches, starting at the listener's
    // oldest position.
    storage->queryNoticesAfter(newest->oldestTimestamp, newest->oldestMid, kNoticePageSize, rows);
    deliver(*newest, rows, newest->addCallback);
}

void NoticeModulePrivate::deliver(NoticeContext& context, const std::vector<NoticeMessage>& rows,
                                  const NoticeContext::PageCallback& callback)
{
    for (const NoticeMessage& row : rows) {
        if (row.timestamp == 0)
            continue;
        // The position only moves towards older notices, with mid deciding between equal times.
        // From 0, rows (500, 7), (400, 9) and (400, 3) end at (400, 3); a later flush with (600,
        // 8) leaves it there, so the next pull goes on below it.
        const bool older = context.oldestTimestamp == 0 || row.timestamp < context.oldestTimestamp
                           || (row.timestamp == context.oldestTimestamp && row.mid < context.oldestMid);
        if (older) {
            context.oldestTimestamp = row.timestamp;
            context.oldestMid = row.mid;
        }
    }
    Json::Value json = noticesToJson(rows);
    // Callback and id are copied because the listener may be removed before the main thread runs
    // this. The position has moved already, so two quick pulls fetch successive pages.
    NoticeContext::PageCallback call = callback;
    std::string id = context.id;
    MainQueue::asyncDispatch([call, json = std::move(json), id] { call(json, id); });
}

} // namespace notice
