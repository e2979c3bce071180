#pragma once

#include "DelegateLink.h"
#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct HttpResponse;
class SerialQueue;
class TCPClient;
class TCPPacket;
struct SessionModel;
struct SessionStatus;

namespace session {

class ISessionNetworkListener;

// The session protocol: four TCP requests, one gateway request and four pushes. Every
// answer is read on the "session module" queue and answered there; a callback is
// called at most once. Codes: 1 success, the reply's failure code (-1002 time-out,
// -1001 not authenticated, -1000 not sent), -1 for no reply or an unreadable body.
// Must be owned by a std::shared_ptr; answers that arrive after it is gone are dropped.
class VORQ_CORE_EXPORT SessionNetwork : public std::enable_shared_from_this<SessionNetwork>
{
public:
    using LogCallback = std::function<void(int code, int end, bool objectForm, std::vector<SessionModel> sessions)>;
    using StatusCallback = std::function<void(int code)>;
    using StatusListCallback = std::function<void(int code, std::vector<SessionStatus> statuses, u64 version)>;
    using ListCallback = std::function<void(int code, bool more, std::vector<SessionModel> sessions)>;
    using TagsCallback = std::function<void(int code, std::vector<SessionModel> sessions)>;

    SessionNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                   DelegateLink delegate, ISessionNetworkListener* listener);
    ~SessionNetwork();

    SessionNetwork(const SessionNetwork&) = delete;
    SessionNetwork& operator=(const SessionNetwork&) = delete;

    // Observes the four pushes; registering again replaces the earlier observers.
    void registerBroadcast();

    // One page of the consultation log, backwards from the start time (0 for the newest).
    void queryChatSessionLog(u64 startTime, LogCallback callback);
    // Kind 1 top, 2 shield, 4 show member names. An unusable kind or status answers -1
    // at once, on the caller's thread.
    void setSessionStatus(int kind, const SessionStatus& status, StatusCallback callback);
    void syncSessionStatus(u64 version, StatusListCallback callback);
    // One page of the list of kinds 1 and 2 newer than the version; more while the
    // server has further pages.
    void syncSessionList(u64 version, ListCallback callback);
    // The negative-review tags of the sessions; nothing (and no answer) while not
    // authenticated.
    void batchQueryNegativeReview(const std::vector<SessionModel>& sessions, TagsCallback callback);

    // The code of a reply packet: 1 unless it is a failure; -1 without one.
    static int failureCode(const std::shared_ptr<TCPPacket>& packet);

private:
    void dispatch(std::function<void()> task);
    // Sends a made packet, or answers a failure on the queue when none could be made.
    void send(const std::shared_ptr<TCPPacket>& packet, const std::string& type,
              std::function<void(std::shared_ptr<TCPPacket>)> reply);

    void processChatSessionLog(const std::shared_ptr<TCPPacket>& packet, u64 sendTime, const LogCallback& callback);
    void processSetSessionStatus(const std::shared_ptr<TCPPacket>& packet, const StatusCallback& callback);
    void processSessionStatus(const std::shared_ptr<TCPPacket>& packet, const StatusListCallback& callback);
    void processSyncSessionList(const std::shared_ptr<TCPPacket>& packet, const ListCallback& callback);
    void parseSessionTagsResponse(const std::shared_ptr<HttpResponse>& response, const TagsCallback& callback);

    void receiveChatSessionOpen(const std::shared_ptr<TCPPacket>& packet);
    void receiveChatSessionClose(const std::shared_ptr<TCPPacket>& packet);
    void receiveSessionStatusChange(const std::shared_ptr<TCPPacket>& packet);
    void receiveEventMessage(const std::shared_ptr<TCPPacket>& packet);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
    DelegateLink m_delegate;
    ISessionNetworkListener* m_listener;
};

} // namespace session
