#pragma once

#include "vorq_core_export.h"
#include "vorq_network/INetworkBuryingPoint.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

// The tracking service as the network layer's events reach it.
class ICoreTracking
{
public:
    virtual ~ICoreTracking() = default;
    virtual void performance(const std::string& level, const std::string& kind, const std::string& text,
                             const std::string& extra) = 0;
    virtual void sendTcpConnect(const std::string& traceId, u64 attempt, int result, int tls, u64 startMs,
                                u64 endMs, const std::string& detail) = 0;
    virtual void sendZpqInterfaceException(int kind, const QString& name, const QString& detail,
                                           const QString& extra) = 0;
};

// The core's side of the network layer's tracking events: each goes to the context's
// tracking service when there is one, and is dropped otherwise. Called on the layer's
// delivery thread.
class VORQ_CORE_EXPORT CoreDelegate : public INetworkBuryingPoint
{
public:
    // The context's tracking service at the time of the event (null without one).
    using TrackingSource = std::function<std::shared_ptr<ICoreTracking>()>;

    explicit CoreDelegate(TrackingSource tracking);

    void performanceLog(int level, const std::string& kind, const std::string& text) override;
    void tcpConnectPoint(const std::string& traceId, u64 attempt, int result, int tls, u64 startMs, u64 endMs,
                         const std::string& detail) override;
    void interfaceException(int kind, const std::string& name, const std::string& detail,
                            const std::string& extra) override;

private:
    std::shared_ptr<ICoreTracking> tracking() const;

    TrackingSource m_tracking;
};
