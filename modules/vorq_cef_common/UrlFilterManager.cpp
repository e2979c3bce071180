/*
 * Keeps the navigation filters sorted by priority and offers each navigation to them until one
 * claims it. The mutex guards the list alone; the enabled flag is atomic and is read once per
 * navigation, so StopFilter does not interrupt a pass already running.
 */
#include "UrlFilterManager.h"

#include <QMutexLocker>

#include <algorithm>

IUrlFilterManager::~IUrlFilterManager() = default;

bool UrlFilterManager::AddFilter(QSharedPointer<IUrlFilter> filter)
{
    QMutexLocker lock(&m_mutex);
    m_filters.append(filter);
    // Stable, so filters of equal priority are asked in the order they were added.
    // GetPriorityLevel runs under the non-recursive mutex and must not call back into this
    // manager.
    std::stable_sort(m_filters.begin(), m_filters.end(),
                     [](const QSharedPointer<IUrlFilter>& a, const QSharedPointer<IUrlFilter>& b) {
                         // A null filter sorts as priority 0; DoFilter skips it.
                         const int left = a ? a->GetPriorityLevel() : 0;
                         const int right = b ? b->GetPriorityLevel() : 0;
                         return left < right;
                     });
    return true;
}

void UrlFilterManager::RemoveFilter(QSharedPointer<IUrlFilter> filter)
{
    QMutexLocker lock(&m_mutex);
    m_filters.removeOne(filter);
}

bool UrlFilterManager::DoFilter(ICefWebView* view, bool flag, const QString& text, const QString& secondText,
                                const QString& url, bool secondFlag)
{
    if (!m_enabled)
        return false;
    QList<QSharedPointer<IUrlFilter>> filters;
    {
        // A copy: filters run without the lock, so that one may add or remove filters.
        QMutexLocker lock(&m_mutex);
        filters = m_filters;
    }
    for (const QSharedPointer<IUrlFilter>& filter : filters) {
        if (filter && filter->DoFilter(view, flag, text, secondText, url, secondFlag))
            return true;
    }
    return false;
}
