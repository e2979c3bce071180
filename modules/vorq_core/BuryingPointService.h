#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/inner/CoreDelegate.h"
#include "vorq_core_export.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <string>

class BuryingPointLogic;
class CoreContext;
class ZpqReportObserver;

// Event tracking: performance, quick-reply and central-assistant records posted to
// the gateway at once on the caller's thread (replies only logged), and interface and
// browser-engine failures handed to the report observer. Callable from any thread.
class VORQ_CORE_EXPORT BuryingPointService : public ICoreTracking
{
public:
    BuryingPointService(std::shared_ptr<CoreContext> context, const std::string& appVersion,
                        const std::string& deviceId);
    ~BuryingPointService() override;
    BuryingPointService(const BuryingPointService&) = delete;
    BuryingPointService& operator=(const BuryingPointService&) = delete;

    void didChangeUser(std::string pin);
    void setPublicIP(const std::string& address);
    // The customer of the conversation the agent is in.
    void setSessionInfo(const std::string& customerPin, const std::string& customerAppId);

    void performance(const std::string& level, const std::string& kind, const std::string& detail,
                     const std::string& extra) override;
    void performanceError(const std::string& kind, const std::string& detail);
    void performanceInfo(const std::string& kind, const std::string& detail);
    // The extra text names the current conversation's customer.
    void performanceOwnPin(const std::string& level, const std::string& kind, const std::string& detail);
    void performancePin(const std::string& sender, const std::string& level, const std::string& kind,
                        const std::string& detail, const std::string& extra);
    void performanceSessionId(const std::string& level, const std::string& kind, const std::string& detail,
                              const std::string& sessionId, const std::string& failedType);
    // Logged whenever end - start reaches the threshold (an end before the start is 0);
    // recorded at most once per 30 s for one name.
    void sendConsumeTooLongFunction(u64 start, u64 end, u64 threshold, const std::string& name);
    // type 1 team, 2 personal; nothing without content.
    void quickReplyBuryingPoint(const std::string& sessionId, const std::string& usage, int type,
                                const std::string& content, const std::string& group, const std::string& code);
    void centralAssistantBuryingPoint(const std::string& json);

    // The report observer, owned from here on; another replaces (and frees) it.
    void addZpqReportObserver(ZpqReportObserver* observer);
    void removeZpqReportObserver(ZpqReportObserver* observer);
    // Dropped when the text is longer than 2000 characters.
    void sendZpqInterfaceException(int kind, const QString& name, const QString& text, const QString& extra) override;
    void sendZpqCefException(int kind, const QString& t1, const QString& t2, const QString& t3, const QString& t4,
                             const QString& t5);

    // Points nobody records.
    void chatSessionLogPointer(int, int, const std::string&, u64, const std::string&) {}
    void recvMessagePointer(const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, bool)
    {
    }
    void roamingMessagePointer(const std::string&, u64, u64, int, int, const std::string&) {}
    void sendAuthResult(const std::string&, u64, const std::string&, int, int, u64, u64, const std::string&) {}
    void sendCefLoadError(int, int, const std::string&) {}
    void sendMessageAck(const std::string&, int, int, const std::string&) {}
    void sendMessagePointer(const std::string&, const std::string&, const std::string&) {}
    void sendOutResult(const std::string&, int, int, u64, u64, const std::string&) {}
    void sendTcpConnect(const std::string&, u64, int, int, u64, u64, const std::string&) override {}
    void showMessagePointer(const std::string&, const std::string&, const std::string&) {}

private:
    std::shared_ptr<ZpqReportObserver> reportObserver() const;

    std::weak_ptr<CoreContext> m_context;
    std::shared_ptr<BuryingPointLogic> m_logic;
    mutable std::mutex m_mutex; // guards every member below
    std::shared_ptr<ZpqReportObserver> m_reportObserver;
    std::map<std::string, u64> m_consumeLongTimes;
    std::string m_userPin;
    std::string m_publicIP = "127.0.0.1";
    std::string m_sessionPin;
    std::string m_sessionAppId;
};
