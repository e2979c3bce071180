#pragma once

#include "vorq_cef_common_export.h"
#include "vorq_cef_core/IUrlFilter.h"

#include <QList>
#include <QMutex>
#include <QSharedPointer>

#include <atomic>

// The navigation filters of the browser process.
class VORQ_CEF_COMMON_EXPORT IUrlFilterManager
{
public:
    virtual ~IUrlFilterManager();
    virtual bool AddFilter(QSharedPointer<IUrlFilter> filter) = 0;
    virtual void RemoveFilter(QSharedPointer<IUrlFilter> filter) = 0;
    virtual void StartFilter() = 0;
    virtual void StopFilter() = 0;
    // True when a filter claims the navigation.
    virtual bool DoFilter(ICefWebView* view, bool flag, const QString& text, const QString& secondText,
                          const QString& url, bool secondFlag) = 0;
};

// Asks its filters lowest priority first; disabled until StartFilter. Filters may be
// added and removed from any thread.
class VORQ_CEF_COMMON_EXPORT UrlFilterManager : public IUrlFilterManager
{
public:
    // Always true; a filter may be added twice.
    bool AddFilter(QSharedPointer<IUrlFilter> filter) override;
    // The first entry of that filter.
    void RemoveFilter(QSharedPointer<IUrlFilter> filter) override;
    void StartFilter() override { m_enabled = true; }
    void StopFilter() override { m_enabled = false; }
    bool DoFilter(ICefWebView* view, bool flag, const QString& text, const QString& secondText,
                  const QString& url, bool secondFlag) override;

private:
    QList<QSharedPointer<IUrlFilter>> m_filters;
    QMutex m_mutex;
    std::atomic<bool> m_enabled{false};
};
