/*
 * Builds the user processors on a real storage and network client and turns what they report into
 * strings that tests can compare. A server push goes from the network through the forwarder to a
 * processor, which updates the storage and calls the recording delegate. Storage and processor are
 * used on the serial queue, so the fixture offers helpers that run work there and wait for it.
 * SetUp wires the parts and logs in the user "waiter"; TearDown takes them apart again.
 */
#include "ProcessorTestSupport.h"

#include "common/StandIn.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_business/user/inner/ApplyRosterProcessor.h"
#include "vorq_business/user/inner/UserNetwork.h"
#include "vorq_business/user/inner/UserProcessor.h"
#include "vorq_business/user/inner/UserStorage.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_network/HttpClient.h"

namespace usertest {

// Hands the pushes to the processors on the queue, as the module does.
class PushForwarder : public user::IUserNetworkListener
{
public:
    // As in the other handlers, the processor is locked for the length of the call. A push that
    // arrives once the fixture has released it is dropped.
    void recvRosters(const std::string& labelId, u64 version, const std::vector<UserModel>& users) override
    {
        if (auto p = processor.lock())
            p->recvRosters(labelId, version, users);
    }
    void recvLabelChanged(int kind, const ContactsTeam& label) override
    {
        if (auto p = processor.lock())
            p->recvLabelChanged(kind, label);
    }
    void recvRosterChanged(int kind, const UserModel& user) override
    {
        if (auto p = processor.lock())
            p->recvRosterChanged(kind, user);
    }
    void recvApplyRoster(const ApplyRosterModel& apply) override
    {
        if (auto p = applies.lock())
            p->recvApplyRoster(apply);
    }
    void recvApplyRosterUpdate() override
    {
        if (auto p = applies.lock())
            p->recvApplyRosterUpdate();
    }
    void recvApplyRead(u64 applyId) override
    {
        if (auto p = applies.lock())
            p->recvApplyRead(applyId);
    }
    void recvUserInfos(const std::vector<UserModel>& users) override
    {
        if (auto p = processor.lock())
            p->recvUserInfos(users);
    }
    void recvStatusSubscribed(bool subscribed, const std::vector<UserStatus>& statuses) override
    {
        if (auto p = processor.lock())
            p->recvStatusSubscribed(subscribed, statuses);
    }

    // Weak, because the fixture owns the processors and they hold the network that reports here.
    // Both are empty until SetUp fills them in.
    std::weak_ptr<user::UserProcessor> processor;
    std::weak_ptr<user::ApplyRosterProcessor> applies;
};

namespace {

// Ends each id with a comma, as in "1,2,4,". No labels give an empty string.
std::string teamIds(const std::vector<ContactsTeam>& teams)
{
    std::string text;
    for (const ContactsTeam& team : teams)
        text += team.teamID + ",";
    return text;
}

} // namespace

void RecordingDelegate::currentUserChanged(const UserModel& user, const std::string& avatarUrl)
{
    calls.add("current:" + user.appPin + ":" + user.avatar + ":" + avatarUrl);
}

// The test adds observers on its own thread while the processor asks from the queue, hence the
// lock.
bool RecordingDelegate::hasUserObserver(const std::string& appPin)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_observed.count(appPin) > 0;
}

void RecordingDelegate::userInfoChanged(const UserModel& user, int status, const std::string& appIconPath)
{
    calls.add("user:" + user.appPin + ":" + std::to_string(status) + ":" + user.nickname + ":" + user.avatar + ":" +
              appIconPath);
}

void RecordingDelegate::userKeyChanged(const std::string& appId, const std::string& appIconPath)
{
    calls.add("key:" + appId + ":" + appIconPath);
}

void RecordingDelegate::usersChanged(const std::vector<ContactsTeam>& teams)
{
    calls.add("teams:" + teamIds(teams));
}

// Writes, for example, "contacts:1=;2=buyer2:im.customer ;". The order is that of the labels, and
// a label without an entry in the map still appears, with nothing after its "=".
void RecordingDelegate::teamUsersChanged(const std::vector<ContactsTeam>& teams,
                                         const std::map<std::string, std::vector<UserModel>>& users)
{
    std::string text = "contacts:";
    for (const ContactsTeam& team : teams) {
        text += team.teamID + "=";
        auto found = users.find(team.teamID);
        if (found != users.end()) {
            for (const UserModel& user : found->second)
                text += user.appPin + " ";
        }
        text += ";";
    }
    calls.add(text);
}

// Reports about contact applications are thus never held back for lack of an observer.
bool RecordingDelegate::hasRosterObserver()
{
    return true;
}

void RecordingDelegate::applyRostersChanged(const std::vector<ApplyRosterModel>& applies, int unreadCount)
{
    std::string text = "applies:";
    for (const ApplyRosterModel& apply : applies)
        text += std::to_string(apply.applyID) + ",";
    calls.add(text + ":" + std::to_string(unreadCount));
}

void RecordingDelegate::applyUnreadCountChanged(int unreadCount)
{
    calls.add("unread:" + std::to_string(unreadCount));
}

void RecordingDelegate::loginStateSwitching(int status)
{
    calls.add("login:" + std::to_string(status));
}

void RecordingDelegate::observe(const std::string& appPin)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_observed.insert(appPin);
}

// Returns the matching calls in the order they were made. Pass the prefix with its colon, so that
// it matches the whole kind of call.
std::vector<std::string> RecordingDelegate::callsOf(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& call : calls.all()) {
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call);
    }
    return found;
}

void UserProcessorTest::SetUp()
{
    UserNetworkTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString();
    HttpClient::curlGlobalInit();
    cloud = testsupport::standInCloudStorage(*server, folder);

    // Delays short enough for a test to wait out. Tests pick their waiting times from these
    // values, so changing one means checking the waits that depend on it.
    timings.reportDelayMs = 200;
    timings.applySyncDelayMs = 300;
    timings.consultingTickMs = 200;
    // Comes first because the network wants its listener when it is built, while the processors
    // need the network. The network gets a raw pointer, so the fixture keeps the forwarder.
    m_forwarder = std::make_shared<PushForwarder>();
    network = std::make_shared<user::UserNetwork>(queue, client, m_forwarder.get());
    network->registerBroadcast();
    storage = std::make_shared<user::UserStorage>();
    processor = user::UserProcessor::create(queue, cloud, network, storage, delegate.get(), timings);
    applies = std::make_shared<user::ApplyRosterProcessor>(queue, network, storage, delegate.get(), timings);
    m_forwarder->processor = processor;
    m_forwarder->applies = applies;
    bool opened = false;
    onQueue([&] {
        // The database has to be open before didChangeUser, which already works with the stored
        // user.
        opened = storage->openDatabaseWithPath(folder, "waiter");
        processor->didChangeUser("vi.ridiru", "waiter", folder);
    });
    ASSERT_TRUE(opened);
    // The change of user reported the own card; tests begin after it.
    delegate->calls.clear();
}

// The queue is quit before the processors are released, and the base class comes last. The checks
// cover a SetUp that stopped before these were created.
void UserProcessorTest::TearDown()
{
    if (queue)
        queue->quitQueue();
    processor.reset();
    applies.reset();
    if (cloud)
        cloud->cancelAllReqest();
    UserNetworkTest::TearDown();
}

// Blocks until the work is done, which is why callers may capture their locals by reference. Being
// a sync call, it must not be used from work already on the queue.
void UserProcessorTest::onQueue(const std::function<void()>& work)
{
    queue->sync(work);
}

// Null when no such user is stored.
std::shared_ptr<UserModel> UserProcessorTest::storedUser(const std::string& appPin)
{
    std::shared_ptr<UserModel> user;
    onQueue([&] { user = storage->fullUserModel(appPin); });
    return user;
}

std::shared_ptr<UserStatus> UserProcessorTest::storedStatus(const std::string& appPin)
{
    std::shared_ptr<UserStatus> status;
    onQueue([&] { status = storage->userStatus(appPin); });
    return status;
}

// Runs what is queued, lets timers and answers arrive for the given time, then runs what those
// have queued. To show that no further report comes, the time must exceed the report delay.
void UserProcessorTest::settle(int ms)
{
    flushQueue();
    testsupport::pumpFor(ms);
    flushQueue();
}

} // namespace usertest
