#pragma once

#include "vorq_base/Types.h"
#include "vorq_business/user/UserCallbacks.h"
#include "vorq_business/user/UserTimings.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class SerialQueue;
class TCPClient;
class HttpResponse;
class TCPPacket;
struct AppInfoModel;
struct ApplyRosterModel;
struct ContactsTeam;
struct OrgModel;
struct UserModel;
struct UserStatus;

namespace user {

class IUserNetworkListener;

// The user protocol: sixteen requests and thirteen observed pushes. Codes: 1 success,
// -1 failure (with the server's text where the callback takes one). Answers and
// pushes are read on the "contacts" queue and answered there, each callback once.
// A request that cannot be made into a packet (no login yet, a reconnect under way)
// answers -1; without a TCP client the request is dropped unanswered. Must be owned
// by a std::shared_ptr: an answer or push that arrives after it is gone is dropped
// without calling anyone.
class VORQ_CORE_EXPORT UserNetwork : public std::enable_shared_from_this<UserNetwork>
{
public:
    // The fields of the own card that modifyUserInfo sends, as mask bits.
    enum ProfileField { ProfileNickname = 1, ProfileAvatar = 2 };

    using ResultCallback = user::ResultCallback;
    using LabelCallback = user::LabelCallback;
    using LabelsCallback = std::function<void(int code, u64 version, const std::vector<ContactsTeam>& labels)>;
    using RosterCallback = user::RosterCallback;
    using ApplyRostersCallback =
        std::function<void(int code, u64 version, const std::vector<ApplyRosterModel>& applies)>;
    using OrgsCallback = user::OrgsCallback;
    using UserCallback = std::function<void(int code, const UserModel& user)>;
    using UsersCallback = std::function<void(int code, const std::vector<UserModel>& users)>;
    using StatusesCallback = std::function<void(int code, const std::vector<UserStatus>& statuses)>;
    using AppInfosCallback =
        std::function<void(int code, std::string message, const std::vector<AppInfoModel>& infos)>;

    UserNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                IUserNetworkListener* listener, int requestTimeoutSec = UserTimings().requestTimeoutSec);
    ~UserNetwork();

    UserNetwork(const UserNetwork&) = delete;
    UserNetwork& operator=(const UserNetwork&) = delete;

    // Observes the thirteen pushes; registering again replaces the earlier observers.
    void registerBroadcast();

    // --- Labels (kind 0: contact labels); sent only with a callback --------------------
    void addLabel(const std::string& name, LabelCallback callback);
    void renameLabel(const std::string& labelId, const std::string& name, LabelCallback callback);
    void removeLabel(const std::string& labelId, ResultCallback callback);
    void requestRosterLabels(u64 version, LabelsCallback callback);

    // --- Contacts --------------------------------------------------------------------
    // The rosters of the labels, one "get_rosters" push per label; nothing for none.
    void queryRosters(const std::vector<ContactsTeam>& labels);
    void setRoster(const std::string& labelId, const std::string& app, const std::string& pin,
                   RosterCallback callback);
    void removeRoster(const std::string& labelId, const std::string& app, const std::string& pin,
                      RosterCallback callback);
    void modifyNote(const std::string& app, const std::string& pin, const std::string& note,
                    RosterCallback callback);

    // The own card's nickname and avatar as the mask of ProfileField asks; a mask
    // naming neither answers -1 at once.
    void modifyUserInfo(int mask, const UserModel& user, ResultCallback callback);

    // --- Friend applications ---------------------------------------------------------
    // Accepts (status 2) or refuses the application.
    void confirmApplyRoster(const ApplyRosterModel& apply, ResultCallback callback);
    void queryApplyRosters(u64 version, ApplyRostersCallback callback);
    // Marks the applications read; those without an id are left out. Nothing for an
    // empty list.
    void readApplyRoster(const std::vector<ApplyRosterModel>& applies, ResultCallback callback);

    // --- Organisation, cards, presence -------------------------------------------------
    void queryOrgs(OrgsCallback callback);
    // One card: the first the answer holds.
    void queryUserCard(const std::string& app, const std::string& pin, UserCallback callback);
    void queryCurrentUser(UserCallback callback);
    // An empty list, or none made into a packet, answers -1 at once.
    void pullUserInfos(const std::vector<UserModel>& users, UsersCallback callback);
    // An empty list, or no TCP client, answers -1 at once.
    void subscribeStatus(const std::vector<UserStatus>& statuses, StatusesCallback callback);

    bool isLoginPin(const std::string& app, const std::string& pin) const;

    // --- Gateway ----------------------------------------------------------------------------
    // The business information of the merchant's customer applications; answered on the
    // queue, or at once with -1 when nothing can be sent (not logged in).
    void queryVenderBizInfo(const std::string& venderId, AppInfosCallback callback);
    // Whether a jump into a chat with the account may go ahead, answered on the main
    // thread: 1 yes; -1 not logged in, or data (a JSON object) without "source", nothing
    // sent; -3 no readable answer; -4 refused, with the gateway's text; 0 an answer
    // without its verdict. Only 1 lets the jump go ahead.
    void p2pJumpVerification(const std::string& venderId, const std::string& toApp, const std::string& toPin,
                             const std::string& data, ResultCallback callback);

    // Runs the task on the "contacts" queue while this network exists; without a
    // queue it never runs.
    void runOnQueue(std::function<void()> task);

private:
    using PacketTask = std::function<void(UserNetwork&, const std::shared_ptr<TCPPacket>&)>;

    std::shared_ptr<TCPPacket> makePacket(const std::string& type, const char* version = kVersion) const;
    // Sends the packet and reads its answer on the queue; a packet that could not be
    // made is answered like a missing reply.
    void send(const std::shared_ptr<TCPPacket>& packet, PacketTask read);
    void observe(const std::string& type, PacketTask read);
    // The observed push types in their order, each with its reading.
    static const std::vector<std::pair<std::string, PacketTask>>& pushReaders();
    // "set_label": a new label without an id, a rename with one.
    void setLabel(const std::string* labelId, const std::string& name, LabelCallback callback);

    // Answers.
    void processLabelResult(const std::shared_ptr<TCPPacket>& packet, const LabelCallback& callback);
    void processRosterResult(const std::shared_ptr<TCPPacket>& packet, const RosterCallback& callback);
    void processResult(const std::shared_ptr<TCPPacket>& packet, const ResultCallback& callback);
    void processConfirmRoster(const std::shared_ptr<TCPPacket>& packet, const ResultCallback& callback);
    void processApplyRosters(const std::shared_ptr<TCPPacket>& packet, const ApplyRostersCallback& callback);
    void processOrgs(const std::shared_ptr<TCPPacket>& packet, const OrgsCallback& callback);
    void processLabels(const std::shared_ptr<TCPPacket>& packet, const LabelsCallback& callback);
    void processUserCard(const std::shared_ptr<TCPPacket>& packet, const UserCallback& callback);
    void processUserInfos(const std::shared_ptr<TCPPacket>& packet, const UsersCallback& callback);
    void processStatusResult(const std::shared_ptr<TCPPacket>& packet, const StatusesCallback& callback);

    // Gateway answers.
    void parseBizInfoResponse(const std::shared_ptr<HttpResponse>& response, const AppInfosCallback& callback);
    void parseP2pJumpVerificationResponse(const std::shared_ptr<HttpResponse>& response,
                                          const ResultCallback& callback);

    // Pushes.
    void processRosters(const std::shared_ptr<TCPPacket>& packet);
    void processUserInfosPush(const std::shared_ptr<TCPPacket>& packet);
    void processUserStatus(bool subscribed, const std::shared_ptr<TCPPacket>& packet);
    void processLabelChanged(int kind, const std::shared_ptr<TCPPacket>& packet);
    void processRosterChanged(int kind, const std::shared_ptr<TCPPacket>& packet);
    void processApplyRosterPush(const std::shared_ptr<TCPPacket>& packet);
    void processApplyRead(const std::shared_ptr<TCPPacket>& packet);

    static constexpr const char* kVersion = "4.4";

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
    IUserNetworkListener* m_listener;
    const int m_requestTimeoutSec;
};

} // namespace user
