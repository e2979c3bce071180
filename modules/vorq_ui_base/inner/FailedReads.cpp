#include "FailedReads.h"

#include "vorq_ui_base/UiTimings.h"

#include <QDeadlineTimer>

namespace vorq::inner {

namespace {

// Broken paths kept before the expired ones are dropped: a bound for a list of thousands.
const int kFailedReadsKept = 512;

qint64 failedReadsNow()
{
    return QDeadlineTimer::current().deadline();
}

} // namespace

bool FailedReads::skip(const QString& path)
{
    const auto found = m_failedAt.constFind(path);
    if (found == m_failedAt.constEnd())
        return false;
    if (failedReadsNow() - found.value() < UiTimings::current().failedReadRetry)
        return true;
    m_failedAt.erase(found);
    return false;
}

void FailedReads::remember(const QString& path)
{
    const qint64 now = failedReadsNow();
    if (m_failedAt.size() >= kFailedReadsKept) {
        const qint64 wait = UiTimings::current().failedReadRetry;
        for (auto it = m_failedAt.begin(); it != m_failedAt.end();) {
            if (now - it.value() >= wait)
                it = m_failedAt.erase(it);
            else
                ++it;
        }
        if (m_failedAt.size() >= kFailedReadsKept)
            m_failedAt.clear();
    }
    m_failedAt.insert(path, now);
}

void FailedReads::forget(const QString& path)
{
    m_failedAt.remove(path);
}

} // namespace vorq::inner
