/*
 * Builds the user module's request packets, sends them, and brings replies and pushes onto the
 * queue, where the process methods read them. A request method makes a packet, fills its body and
 * passes it to send together with a task that holds the caller's callback. A packet that could not
 * be made usually takes the same way with a null answer, so the reader settles that case as well.
 * Pushes come in through observe, from the table in pushReaders, once registerBroadcast has been
 * called; the destructor withdraws them.
 */
#include "UserNetwork.h"

#include "IUserNetworkListener.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

namespace user {

namespace {

// The sender's routing text of the friend-application packets.
const char kApplyRoute[] = "vevo";
// The kind sent with the label requests: setting, removing and listing.
const int kContactLabels = 0;

// The entry form shared by card requests and read applications; callers add ver or id where they
// need it. Presence entries are built apart, because they carry the pin as uid.
Json::Value userEntry(const std::string& app, const std::string& pin)
{
    Json::Value entry(Json::objectValue);
    entry["app"] = app;
    entry["pin"] = pin;
    return entry;
}

} // namespace

// No push is observed here: observe takes weak_from_this, which is empty until a shared_ptr owns
// the object. registerBroadcast does it afterwards.
UserNetwork::UserNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                         IUserNetworkListener* listener, int requestTimeoutSec)
    : m_queue(std::move(queue))
    , m_tcpClient(std::move(tcpClient))
    , m_listener(listener)
    , m_requestTimeoutSec(requestTimeoutSec)
{
}

UserNetwork::~UserNetwork()
{
    if (!m_tcpClient)
        return;
    // Walks the same table as registerBroadcast, so a type added there is released too; this is
    // the token the observers were registered with.
    for (const auto& push : pushReaders())
        m_tcpClient->unobserve(push.first, this);
}

void UserNetwork::runOnQueue(std::function<void()> task)
{
    // Without a queue the task is dropped. Tasks hold a plain pointer to the network and lean on
    // the weak one passed here to be skipped once it is gone.
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

std::shared_ptr<TCPPacket> UserNetwork::makePacket(const std::string& type, const char* version) const
{
    // Null without a client or when the client makes none. Most request methods then skip filling
    // the body and pass the null on to send.
    auto packet = m_tcpClient ? m_tcpClient->makePacket(type, version) : nullptr;
    if (!packet)
        LOG_WARN("user request " << type << " not made: no logged-in client");
    return packet;
}

// A packet that is not null implies a client, since makePacket needs one to make it, so
// m_tcpClient is not checked again. In both cases read goes through the queue, and it must accept
// a null answer.
void UserNetwork::send(const std::shared_ptr<TCPPacket>& packet, PacketTask read)
{
    if (!packet) {
        // Answered like a request that got no reply.
        runOnQueue([this, read = std::move(read)] { read(*this, nullptr); });
        return;
    }
    std::weak_ptr<UserNetwork> weak = weak_from_this();
    m_tcpClient->sendRequest(packet, m_requestTimeoutSec, [weak, read = std::move(read)](std::shared_ptr<TCPPacket> answer) {
        // On a network thread: nothing here but the hand-over.
        if (auto self = weak.lock()) {
            // The queued job takes the plain pointer so that it does not keep the network alive;
            // the answer is shared and stays valid until read has run.
            UserNetwork* network = self.get();
            network->runOnQueue([network, read, answer] { read(*network, answer); });
        }
    });
}

// Needs a client, which registerBroadcast checks, and an owning shared_ptr: otherwise the weak
// pointer is empty and each push is dropped.
void UserNetwork::observe(const std::string& type, PacketTask read)
{
    std::weak_ptr<UserNetwork> weak = weak_from_this();
    m_tcpClient->observe(
        type,
        [weak, read = std::move(read)](std::shared_ptr<TCPPacket> packet) {
            if (auto self = weak.lock()) {
                UserNetwork* network = self.get();
                // Here read is copied into the job, not moved, because the same observer serves
                // later pushes too.
                network->runOnQueue([network, read, packet] { read(*network, packet); });
            }
        },
        this);
}

// One table serves observing and unobserving, so the two cannot drift apart. The numbers tell the
// reader what changed: for labels 1 is set or moved and 2 removed; for contacts 1 is set, 2
// modified and 3 removed. The flag of processUserStatus separates a status_sub push (true) from a
// broadcast (false).
const std::vector<std::pair<std::string, UserNetwork::PacketTask>>& UserNetwork::pushReaders()
{
    using Packet = std::shared_ptr<TCPPacket>;
    // Never destroyed: a network freed by the process's shared core at exit, after the
    // function statics, still unobserves these types.
    static const auto& readers = *new std::vector<std::pair<std::string, PacketTask>>{
        {"get_rosters", [](UserNetwork& self, const Packet& packet) { self.processRosters(packet); }},
        {"get_card", [](UserNetwork& self, const Packet& packet) { self.processUserInfosPush(packet); }},
        {"status_sub", [](UserNetwork& self, const Packet& packet) { self.processUserStatus(true, packet); }},
        {"broadcast", [](UserNetwork& self, const Packet& packet) { self.processUserStatus(false, packet); }},
        {"set_label", [](UserNetwork& self, const Packet& packet) { self.processLabelChanged(1, packet); }},
        {"move_label", [](UserNetwork& self, const Packet& packet) { self.processLabelChanged(1, packet); }},
        {"remove_roster_label", [](UserNetwork& self, const Packet& packet) { self.processLabelChanged(2, packet); }},
        {"set_roster", [](UserNetwork& self, const Packet& packet) { self.processRosterChanged(1, packet); }},
        {"modify_roster", [](UserNetwork& self, const Packet& packet) { self.processRosterChanged(2, packet); }},
        {"remove_roster", [](UserNetwork& self, const Packet& packet) { self.processRosterChanged(3, packet); }},
        {"apply_roster", [](UserNetwork& self, const Packet& packet) { self.processApplyRosterPush(packet); }},
        {"confirm_roster", [](UserNetwork& self, const Packet& packet) { self.processApplyRosterPush(packet); }},
        {"read_roster_apply", [](UserNetwork& self, const Packet& packet) { self.processApplyRead(packet); }},
    };
    return readers;
}

void UserNetwork::registerBroadcast()
{
    if (!m_tcpClient)
        return;
    for (const auto& push : pushReaders())
        observe(push.first, push.second);
}

// --- Labels ------------------------------------------------------------------------------

void UserNetwork::addLabel(const std::string& name, LabelCallback callback)
{
    setLabel(nullptr, name, std::move(callback));
}

void UserNetwork::renameLabel(const std::string& labelId, const std::string& name, LabelCallback callback)
{
    setLabel(&labelId, name, std::move(callback));
}

// One packet type both adds and renames: labelId is present for a rename alone. The pointer is
// read before the method returns and is not kept in the reply task, so the caller's string need
// not outlive the call. Without a callback nothing is sent.
void UserNetwork::setLabel(const std::string* labelId, const std::string& name, LabelCallback callback)
{
    if (!m_tcpClient || !callback)
        return;
    auto packet = makePacket("set_label");
    if (packet) {
        packet->putBodyValue("kind", kContactLabels);
        if (labelId)
            packet->putBodyValue("labelId", *labelId);
        packet->putBodyValue("name", name);
    }
    send(packet, [callback = std::move(callback)](UserNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
        self.processLabelResult(answer, callback);
    });
}

void UserNetwork::removeLabel(const std::string& labelId, ResultCallback callback)
{
    if (!m_tcpClient || !callback)
        return;
    auto packet = makePacket("remove_roster_label");
    if (packet) {
        packet->putBodyValue("kind", kContactLabels);
        packet->putBodyValue("labelId", labelId);
    }
    send(packet, [callback = std::move(callback)](UserNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
        self.processResult(answer, callback);
    });
}

void UserNetwork::requestRosterLabels(u64 version, LabelsCallback callback)
{
    if (!m_tcpClient || !callback)
        return;
    auto packet = makePacket("get_labels");
    if (packet) {
        packet->putBodyValue("kind", kContactLabels);
        packet->putBodyValue("ver", version);
    }
    send(packet, [callback = std::move(callback)](UserNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
        self.processLabels(answer, callback);
    });
}

// --- Contacts --------------------------------------------------------------------------

void UserNetwork::queryRosters(const std::vector<ContactsTeam>& labels)
{
    if (!m_tcpClient || labels.empty())
        return;
    // There is no callback to answer, so a packet that cannot be made ends the request here with
    // just the warning from makePacket.
    auto packet = makePacket("get_rosters");
    if (!packet)
        return;
    Json::Value list(Json::arrayValue);
    for (const ContactsTeam& label : labels) {
        Json::Value entry(Json::objectValue);
        entry["labelId"] = label.teamID;
        // Each label carries its own version. The cast names JsonCpp's 64-bit type, so the choice
        // of constructor is clear and a large version is not narrowed.
        entry["ver"] = Json::UInt64(label.teamVer);
        list.append(std::move(entry));
    }
    packet->putBodyValue("labels", list);
    // The rosters come back as pushes, one per label.
    m_tcpClient->sendRequest(packet);
}

void UserNetwork::setRoster(const std::string& labelId, const std::string& app, const std::string& pin,
                            RosterCallback callback)
{
    if (!m_tcpClient || !callback)
        return;
    auto packet = makePacket("set_roster");
    if (packet) {
        packet->putBodyValue("app", app);
        packet->putBodyValue("pin", pin);
        packet->putBodyValue("labelId", labelId);
    }
    // The reply to this request is read by processRosterResult; a set_roster push goes through
    // pushReaders to processRosterChanged instead.
    send(packet, [callback = std::move(callback)](UserNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
        self.processRosterResult(answer, callback);
    });
}

void UserNetwork::removeRoster(const std::string& labelId, const std::string& app, const std::string& pin,
                               RosterCallback callback)
{
    if (!m_tcpClient || !callback)
        return;
    auto packet = makePacket("remove_roster");
    if (packet) {
        packet->putBodyValue("labelId", labelId);
        packet->putBodyValue("app", app);
        packet->putBodyValue("pin", pin);
    }
    send(packet, [callback = std::move(callback)](UserNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
        self.processRosterResult(answer, callback);
    });
}

void UserNetwork::modifyNote(const std::string& app, const std::string& pin, const std::string& note,
                             RosterCallback callback)
{
    if (!m_tcpClient || !callback)
        return;
    auto packet = makePacket("modify_roster");
    if (packet) {
        packet->putBodyValue("app", app);
        packet->putBodyValue("pin", pin);
        packet->putBodyValue("note", note);
    }
    send(packet, [callback = std::move(callback)](UserNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
        self.processRosterResult(answer, callback);
    });
}

void UserNetwork::modifyUserInfo(int mask, const UserModel& user, ResultCallback callback)
{
    // With neither bit set the callback gets -1 at once, in the caller's own call, not through the
    // queue.
    if (!(mask & (ProfileNickname | ProfileAvatar))) {
        if (callback)
            callback(-1, std::string());
        return;
    }
    auto packet = makePacket("set_user_info", "4.1");
    if (packet) {
        Json::Value profile(Json::objectValue);
        // Only the chosen fields enter the packet: a mask with the nickname alone leaves avatar
        // out instead of sending whatever the model holds.
        if (mask & ProfileAvatar)
            profile["avatar"] = user.avatar;
        if (mask & ProfileNickname)
            profile["nickname"] = user.nickname;
        packet->putBodyValue("profile", profile);
    }
    send(packet, [callback = std::move(callback)](UserNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
        self.processResult(answer, callback);
    });
}

// --- Friend applications -----------------------------------------------------------------

void UserNetwork::confirmApplyRoster(const ApplyRosterModel& apply, ResultCallback callback)
{
    if (!m_tcpClient)
        return;
    auto packet = makePacket("confirm_roster");
    if (packet) {
        packet->putBodyValue("app", apply.app);
        packet->putBodyValue("pin", apply.pin);
        // The packet numbers the answer otherwise than the model: status 2 goes out as 1, and any
        // other value, 0 or 3 alike, as 2.
        packet->putBodyValue("status", apply.status == 2 ? 1 : 2);
        // Accepted contacts go to the first label.
        packet->putBodyValue("labelId", "1");
        packet->from.tag = kApplyRoute;
        // The packet is also addressed to the user the application names, besides carrying that
        // user in its body.
        packet->to.app = apply.app;
        packet->to.pin = apply.pin;
    }
    send(packet, [callback = std::move(callback)](UserNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
        self.processConfirmRoster(answer, callback);
    });
}

void UserNetwork::queryApplyRosters(u64 version, ApplyRostersCallback callback)
{
    if (!m_tcpClient)
        return;
    auto packet = makePacket("get_apply_rosters");
    if (packet) {
        packet->putBodyValue("ver", version);
        packet->from.tag = kApplyRoute;
    }
    send(packet, [callback = std::move(callback)](UserNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
        self.processApplyRosters(answer, callback);
    });
}

void UserNetwork::readApplyRoster(const std::vector<ApplyRosterModel>& applies, ResultCallback callback)
{
    if (!m_tcpClient || applies.empty())
        return;
    auto packet = makePacket("read_roster_apply");
    if (packet) {
        Json::Value list(Json::arrayValue);
        for (const ApplyRosterModel& apply : applies) {
            // An application without an id is left out: ids 5, 0 and 7 give two entries.
            if (apply.applyID == 0)
                continue;
            Json::Value entry = userEntry(apply.app, apply.pin);
            entry["id"] = Json::UInt64(apply.applyID);
            list.append(std::move(entry));
        }
        packet->putBodyValue("applys", list);
        packet->from.tag = kApplyRoute;
    }
    send(packet, [callback = std::move(callback)](UserNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
        self.processResult(answer, callback);
    });
}

// --- Organisation, cards, presence ---------------------------------------------------------

void UserNetwork::queryOrgs(OrgsCallback callback)
{
    if (!m_tcpClient || !callback)
        return;
    auto packet = makePacket("org_new", "4.0");
    send(packet, [callback = std::move(callback)](UserNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
        self.processOrgs(answer, callback);
    });
}

void UserNetwork::queryUserCard(const std::string& app, const std::string& pin, UserCallback callback)
{
    if (!m_tcpClient)
        return;
    // The body itself is the array of entries, one here, so putBodyValue must not be mixed in:
    // JsonCpp appends to an array or a null value, not to an object.
    auto packet = makePacket("get_card");
    if (packet)
        packet->body.append(userEntry(app, pin));
    send(packet, [callback = std::move(callback)](UserNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
        self.processUserCard(answer, callback);
    });
}

void UserNetwork::queryCurrentUser(UserCallback callback)
{
    if (!m_tcpClient)
        return;
    // App and pin are read from the client at the time of the call, so a later login does not
    // alter this request.
    queryUserCard(m_tcpClient->appID(), m_tcpClient->loginPin(), std::move(callback));
}

void UserNetwork::pullUserInfos(const std::vector<UserModel>& users, UsersCallback callback)
{
    // A packet that cannot be made is answered before this method returns, with -1 and no cards,
    // instead of through send. The loop in UserBatchProcessor copes with that: the batch is
    // finished at once and the next one taken.
    auto packet = users.empty() ? nullptr : makePacket("get_card");
    if (!packet) {
        if (callback)
            callback(-1, std::vector<UserModel>());
        return;
    }
    for (const UserModel& user : users) {
        Json::Value entry = userEntry(user.app, user.pin);
        entry["ver"] = Json::UInt64(user.ver);
        packet->body.append(std::move(entry));
    }
    send(packet, [callback = std::move(callback)](UserNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
        self.processUserInfos(answer, callback);
    });
}

void UserNetwork::subscribeStatus(const std::vector<UserStatus>& statuses, StatusesCallback callback)
{
    // No client or an empty list is answered on the spot; a client that makes no packet is
    // answered through send with a null answer, so callers must cope with both.
    if (!m_tcpClient || statuses.empty()) {
        if (callback)
            callback(-1, std::vector<UserStatus>());
        return;
    }
    auto packet = makePacket("status_sub");
    if (packet) {
        for (const UserStatus& status : statuses) {
            Json::Value entry(Json::objectValue);
            entry["uid"] = status.pin;
            entry["app"] = status.app;
            packet->body.append(std::move(entry));
        }
    }
    send(packet, [callback = std::move(callback)](UserNetwork& self, const std::shared_ptr<TCPPacket>& answer) {
        self.processStatusResult(answer, callback);
    });
}

bool UserNetwork::isLoginPin(const std::string& app, const std::string& pin) const
{
    // Without a client no pin counts as the login's.
    return m_tcpClient && m_tcpClient->isLoginPin(app, pin);
}

} // namespace user
