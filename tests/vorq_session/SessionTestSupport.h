#pragma once

#include "vorq_business/session/ISessionDelegate.h"
#include "vorq_business/session/SessionModel.h"

#include <json/value.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SerialQueue;

namespace session {
class SessionObserver;
class SessionProcessor;
class SessionStorage;
} // namespace session

namespace sessiontest {

// The tests' clock reading, in milliseconds.
const u64 kNow = 1700000000000ull;

// A JSON fixture of the fixtures folder.
Json::Value fixture(const std::string& name);

// A consultation of customer pin (app "im.customer", vender "v1") as it would be stored.
SessionModel consultation(const std::string& pin);

// The delegate's reports, recorded from any thread.
class FakeDelegate : public session::ISessionDelegate
{
public:
    struct Report
    {
        std::string name;
        std::vector<SessionModel> sessions;
        std::vector<std::string> texts;
        std::vector<int> values;
    };

    void sessionSettingChanged(int sort, int layoutMode, int showAutoReplyList) override;
    void unreadCountChanged(int consulting, int consulted, int groups) override;
    void removeLocalSession(int sessionType, const std::string& sessionID, std::function<void(int)> callback) override;
    void queryLocalGroup(const std::string& groupId,
                         std::function<void(const std::string&, int)> callback) override;
    void sessionChanged(const SessionModel& session) override;
    void currentSessionChanged(const SessionModel& session) override;
    void closeSession(int sessionType, const std::vector<SessionModel>& sessions) override;
    void pullLastMessages(int sessionType, const std::vector<SessionModel>& sessions) override;
    void updateCustomerStatus(const std::vector<SessionModel>& sessions) override;
    void performanceInfo(const std::string& kind, const std::string& text) override;
    void chatSessionLogPointer(const std::string& packetId, u64 sendTime, int failed, int kind,
                               const std::string& text) override;
    void reportSlowReply(const std::string& sid, const std::string& venderID, const std::string& pin) override;
    void sessionClosed(const SessionModel& session) override;
    int querySlowReplyTime() override;
    std::string querySlowReplyStartTime() override;
    std::string querySlowReplyEndTime() override;

    std::vector<Report> reports(const std::string& name) const;
    std::size_t count(const std::string& name) const;
    void clear();

    // The slow-reply settings answered.
    int slowReplySeconds = 180;
    std::string windowStart = "9:00";
    std::string windowEnd = "23:00";
    // The owner type answered for groups (0: no answer).
    int groupOwnerType = 0;
    // Called with each report's name once it is recorded, on the caller's thread; set
    // while no module runs.
    std::function<void(const std::string& name)> onReport;

private:
    void add(Report report);

    mutable std::mutex m_mutex;
    std::vector<Report> m_reports;
};

// A storage opened in a temporary folder, with the observer and processor of a
// module (no network) on a "session module" queue; `run` executes on that queue.
class Harness
{
public:
    Harness();
    ~Harness();

    void run(const std::function<void()>& work);
    std::string root() const;

    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<session::SessionStorage> storage;
    std::shared_ptr<session::SessionObserver> observer;
    std::shared_ptr<session::SessionProcessor> processor;
    FakeDelegate delegate;

private:
    QTemporaryDir m_dir;
};

} // namespace sessiontest
