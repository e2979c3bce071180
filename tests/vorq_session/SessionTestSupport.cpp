#include "SessionTestSupport.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_business/session/inner/SessionObserver.h"
#include "vorq_business/session/inner/SessionProcessor.h"
#include "vorq_business/session/inner/SessionStorage.h"

#include <gtest/gtest.h>

namespace sessiontest {

Json::Value fixture(const std::string& name)
{
    Json::Value value;
    const std::string text = testsupport::readFile(std::string(SESSION_FIXTURES) + "/" + name);
    EXPECT_TRUE(JSONUtils::parseJSON(text, value)) << name;
    return value;
}

SessionModel consultation(const std::string& pin)
{
    SessionModel session;
    session.sessionType = 4;
    session.venderID = "v1";
    session.appID = "im.customer";
    session.pin = pin;
    session.sessionID = pin + ":im.customer:v1";
    return session;
}

void FakeDelegate::add(Report report)
{
    const std::string name = report.name;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(std::move(report));
    }
    if (onReport)
        onReport(name);
}

std::vector<FakeDelegate::Report> FakeDelegate::reports(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Report> found;
    for (const Report& report : m_reports) {
        if (report.name == name)
            found.push_back(report);
    }
    return found;
}

std::size_t FakeDelegate::count(const std::string& name) const
{
    return reports(name).size();
}

void FakeDelegate::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reports.clear();
}

void FakeDelegate::sessionSettingChanged(int sort, int layoutMode, int showAutoReplyList)
{
    add({"sessionSettingChanged", {}, {}, {sort, layoutMode, showAutoReplyList}});
}

void FakeDelegate::unreadCountChanged(int consulting, int consulted, int groups)
{
    add({"unreadCountChanged", {}, {}, {consulting, consulted, groups}});
}

void FakeDelegate::removeLocalSession(int sessionType, const std::string& sessionID,
                                      std::function<void(int)> callback)
{
    add({"removeLocalSession", {}, {sessionID}, {sessionType}});
    if (callback)
        callback(1);
}

void FakeDelegate::queryLocalGroup(const std::string& groupId, std::function<void(const std::string&, int)> callback)
{
    add({"queryLocalGroup", {}, {groupId}, {}});
    if (callback && groupOwnerType > 0)
        callback(groupId, groupOwnerType);
}

void FakeDelegate::sessionChanged(const SessionModel& session)
{
    add({"sessionChanged", {session}, {}, {}});
}

void FakeDelegate::currentSessionChanged(const SessionModel& session)
{
    add({"currentSessionChanged", {session}, {}, {}});
}

void FakeDelegate::closeSession(int sessionType, const std::vector<SessionModel>& sessions)
{
    add({"closeSession", sessions, {}, {sessionType}});
}

void FakeDelegate::pullLastMessages(int sessionType, const std::vector<SessionModel>& sessions)
{
    add({"pullLastMessages", sessions, {}, {sessionType}});
}

void FakeDelegate::updateCustomerStatus(const std::vector<SessionModel>& sessions)
{
    add({"updateCustomerStatus", sessions, {}, {}});
}

void FakeDelegate::performanceInfo(const std::string& kind, const std::string& text)
{
    add({"performanceInfo", {}, {kind, text}, {}});
}

void FakeDelegate::chatSessionLogPointer(const std::string& packetId, u64, int failed, int kind,
                                         const std::string& text)
{
    add({"chatSessionLogPointer", {}, {packetId, text}, {failed, kind}});
}

void FakeDelegate::reportSlowReply(const std::string& sid, const std::string& venderID, const std::string& pin)
{
    add({"reportSlowReply", {}, {sid, venderID, pin}, {}});
}

void FakeDelegate::sessionClosed(const SessionModel& session)
{
    add({"sessionClosed", {session}, {}, {}});
}

int FakeDelegate::querySlowReplyTime()
{
    return slowReplySeconds;
}

std::string FakeDelegate::querySlowReplyStartTime()
{
    return windowStart;
}

std::string FakeDelegate::querySlowReplyEndTime()
{
    return windowEnd;
}

Harness::Harness()
    : queue(std::make_shared<SerialQueue>("session module"))
    , storage(std::make_shared<session::SessionStorage>())
    , observer(std::make_shared<session::SessionObserver>(queue, nullptr, storage, &delegate))
    , processor(std::make_shared<session::SessionProcessor>(queue, nullptr, storage, observer, &delegate))
{
    const std::string folder = root();
    run([this, folder] { EXPECT_TRUE(storage->openDatabaseWithPath(folder, "waiter", nullptr)); });
}

Harness::~Harness()
{
    run([this] {
        processor.reset();
        observer.reset();
        storage->closeDatabase();
    });
    queue->quitQueue();
}

void Harness::run(const std::function<void()>& work)
{
    queue->sync(work);
}

std::string Harness::root() const
{
    return m_dir.path().toStdString();
}

} // namespace sessiontest
