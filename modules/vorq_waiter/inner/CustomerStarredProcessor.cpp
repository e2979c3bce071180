/*
 * Takes the starred customers from storage, sends them to the server in batches with their flag
 * set to 0, and tells one observer of the start and the outcome. clearCustomerStarred fills the
 * pending list, sendBatches and onBatchReply then hand control to each other until it is used up,
 * and finish works out the result. The members have no lock and rely on the calls coming on the
 * module's queue.
 */
#include "CustomerStarredProcessor.h"

#include "MainThreadCall.h"
#include "WaiterNetwork.h"
#include "WaiterStorage.h"

#include "vorq_base/Logger.h"

#include <algorithm>
#include <iterator>

namespace waiter {

namespace {

const std::size_t kBatchSize = 50;
const int kIdle = 0;
const int kRunning = 1;
const int kStarted = 0;
const int kAllConfirmed = 1;
const int kSomeConfirmed = 2;
const int kNoneConfirmed = 3;

} // namespace

void CustomerStarredProcessor::addBatchSetStarredObserver(Observer observer)
{
    m_observer = std::move(observer);
    if (m_observer && m_state == kRunning)
        notifyObserver(kStarted);
}

void CustomerStarredProcessor::clearCustomerStarred(int flag)
{
    if (m_state == kRunning) {
        LOG_WARN("repeat cleaning " << flag);
        return;
    }
    m_pending.clear();
    m_nextPending = 0;
    if (m_storage)
        m_storage->starredCustomers(flag, m_pending);
    m_total = static_cast<int>(m_pending.size());
    m_cleared = 0;
    if (m_total == 0) {
        LOG_WARN("the cleaning list is empty " << flag);
        m_state = kIdle;
        notifyObserver(kAllConfirmed);
        return;
    }
    // Set before notifyObserver, which passes on m_state as it stands at the call.
    m_state = kRunning;
    ++m_clearing;
    notifyObserver(kStarted);
    sendBatches();
}

void CustomerStarredProcessor::changeUser()
{
    if (m_state != kRunning)
        return;
    LOG_WARN("starred clearing ended by a change of user, " << m_cleared << " of " << m_total << " confirmed");
    m_pending.clear();
    m_nextPending = 0;
    finish();
}

void CustomerStarredProcessor::sendBatches()
{
    // A batch answered before its request returns (no client) only marks the next one
    // due; this loop sends it, so the batches never nest.
    if (m_sending)
        return;
    m_sending = true;
    while (m_state == kRunning && !m_awaitingReply && m_nextPending < m_pending.size())
        sendNextBatch();
    m_sending = false;
}

void CustomerStarredProcessor::sendNextBatch()
{
    // With 120 customers the batches cover the indexes 0-49, 50-99 and 100-119.
    const std::size_t end = std::min(m_pending.size(), m_nextPending + kBatchSize);
    std::vector<CustomerModel> batch(std::make_move_iterator(m_pending.begin() + m_nextPending),
                                     std::make_move_iterator(m_pending.begin() + end));
    // The customers before this index have been moved from, so the list must not be read there
    // again.
    m_nextPending = end;
    for (CustomerModel& customer : batch)
        customer.starredFlag = 0;
    const int size = static_cast<int>(batch.size());
    // Set before the request goes out: an answer given inside the call clears it, and setting it
    // afterwards would leave it on and stop the remaining batches.
    m_awaitingReply = true;
    if (!m_network) {
        onBatchReply(m_clearing, -1, size);
        return;
    }
    std::weak_ptr<CustomerStarredProcessor> weak = weak_from_this();
    const unsigned clearing = m_clearing;
    m_network->batchSetCustomerStarred(batch, [weak, clearing, size](int code) {
        if (auto self = weak.lock())
            self->onBatchReply(clearing, code, size);
    });
}

void CustomerStarredProcessor::onBatchReply(unsigned clearing, int code, int size)
{
    if (clearing != m_clearing || m_state != kRunning)
        return;
    m_awaitingReply = false;
    // A failed batch is not sent again; it is only missing from the count, and the next batch
    // still goes out.
    if (code == 1)
        m_cleared += size;
    if (m_nextPending >= m_pending.size())
        finish();
    else
        sendBatches();
}

void CustomerStarredProcessor::finish()
{
    m_state = kIdle;
    m_awaitingReply = false;
    // Makes answers still on their way stale: if run 1 ends here the number becomes 2 and the next
    // run uses 3, so an answer carrying 1 is dropped even while that run is going.
    ++m_clearing;
    // Must be worked out before the counters are reset. If one batch of 50 fails out of 120
    // customers, 70 are confirmed and the result is 2.
    const int result = m_cleared == 0 ? kNoneConfirmed : m_cleared < m_total ? kSomeConfirmed : kAllConfirmed;
    m_cleared = 0;
    m_pending.clear();
    m_nextPending = 0;
    notifyObserver(result);
}

void CustomerStarredProcessor::notifyObserver(int result)
{
    deliver(m_observer, m_state, result);
}

} // namespace waiter
