#include "CoreDelegate.h"

CoreDelegate::CoreDelegate(TrackingSource tracking)
    : m_tracking(std::move(tracking))
{
}

std::shared_ptr<ICoreTracking> CoreDelegate::tracking() const
{
    return m_tracking ? m_tracking() : nullptr;
}

void CoreDelegate::performanceLog(int level, const std::string& kind, const std::string& text)
{
    if (auto t = tracking())
        t->performance(level == 0 ? "INFO" : "ERROR", kind, text, std::string());
}

void CoreDelegate::tcpConnectPoint(const std::string& traceId, u64 attempt, int result, int tls, u64 startMs,
                                   u64 endMs, const std::string& detail)
{
    if (auto t = tracking())
        t->sendTcpConnect(traceId, attempt, result, tls, startMs, endMs, detail);
}

void CoreDelegate::interfaceException(int kind, const std::string& name, const std::string& detail,
                                      const std::string& extra)
{
    if (auto t = tracking())
        t->sendZpqInterfaceException(kind, QString::fromStdString(name), QString::fromStdString(detail),
                                     QString::fromStdString(extra));
}
