#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_waiter/WaiterModels.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;
struct HttpResponse;

namespace Json {
class Value;
}

namespace waiter {

// The answer of a list-shaped quick-reply request. code 1 success, -1 a failure; a
// personal answer carries the server's code. errMsg is the server's refusal.
struct QuickReplyResponse
{
    int code = -1;
    std::string msg;
    std::string errMsg;
    std::vector<QRGroup> groups;
    std::vector<QRPhrase> phrases;
    int hasAuth = 0; // the team edit right
};

// The quick replies on the servers: personal ones (qrType 1) behind "shortcut_web_api",
// the vender's team replies (2) and quick cards (3) behind their gateway functions.
// Called on the "waiter" queue; answers are read and called back there, once, while
// this object lives. A single item without a logged-in client answers -100 at once.
class VORQ_CORE_EXPORT QRHttp : public std::enable_shared_from_this<QRHttp>
{
public:
    using ResponseCallback = std::function<void(const QuickReplyResponse& response)>;
    using GroupCallback = std::function<void(int code, const std::string& message, const QRGroup& group)>;
    using PhraseCallback = std::function<void(int code, const std::string& message, const QRPhrase& phrase)>;
    // (code, source group id, phrase id, the phrase with its new group and id)
    using MoveCallback = std::function<void(int code, u64 fromGroupID, u64 phraseID, const QRPhrase& phrase)>;
    using CodeTextCallback = std::function<void(int code, const std::string& message)>;

    QRHttp(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> client)
        : m_queue(std::move(queue))
        , m_client(std::move(client))
    {
    }

    bool isAuthenticated() const;
    void setVenderId(const std::string& venderId) { m_venderId = venderId; }

    // --- By type: 1 personal, 2 team (3 lists quick cards) ------------------------------
    void deleteQRGroup(const QRGroup& group, GroupCallback callback);
    void deleteQRPhrase(const QRPhrase& phrase, PhraseCallback callback);
    // A new item is answered with the ids the server gave it.
    void editQRGroup(const QRGroup& group, bool isNew, GroupCallback callback);
    void editQRPhrase(const QRPhrase& phrase, bool isNew, PhraseCallback callback);
    void sortQRGroup(int qrType, const std::vector<QRGroup>& groups, ResponseCallback callback);
    void sortQRPhrase(int qrType, u64 groupID, const std::vector<QRPhrase>& phrases, ResponseCallback callback);
    // The whole list of the type.
    void queryQR(int qrType, ResponseCallback callback);

    // --- Team ------------------------------------------------------------------------
    // false: nothing sent, nothing called.
    bool queryVenderQR(ResponseCallback callback);
    void editVenderQRGroup(const std::vector<QRGroup>& groups, bool isNew, ResponseCallback callback);
    void deleteVenderQRGroup(const std::vector<QRGroup>& groups, ResponseCallback callback);
    void updateVenderQRGroupOrder(const std::vector<QRGroup>& groups, ResponseCallback callback);
    void editVenderQR(const std::vector<QRPhrase>& phrases, bool isNew, ResponseCallback callback);
    void deleteVenderQR(const std::vector<QRPhrase>& phrases, ResponseCallback callback);
    // Each phrase's groupID is its target group.
    void moveVenderQR(const std::vector<QRPhrase>& phrases, ResponseCallback callback);
    void updateVenderQROrder(const std::vector<QRPhrase>& phrases, ResponseCallback callback);
    void hasAuthQR(ResponseCallback callback);

    // --- Personal --------------------------------------------------------------------
    bool queryPersonalQR(ResponseCallback callback);
    void editPersonalQRGroup(const QRGroup& group, bool isNew, GroupCallback callback);
    void deletePersonalQRGroup(const QRGroup& group, GroupCallback callback);
    void editPersonalQRPhrase(const QRPhrase& phrase, bool isNew, PhraseCallback callback);
    void deletePersonalQRPhrase(const QRPhrase& phrase, PhraseCallback callback);
    // Answered with the phrases as given: the server tells no ids for them.
    void addPersonalQRPhrases(u64 groupID, const std::vector<QRPhrase>& phrases, ResponseCallback callback);
    void sortPersonalQRGroup(const std::vector<QRGroup>& groups, ResponseCallback callback);
    void sortPersonalQRPhrase(u64 groupID, const std::vector<QRPhrase>& phrases, ResponseCallback callback);
    // The two orders are the groups' phrase ids after the move, joined by ",".
    void movePersonalQRPhrase(u64 fromGroupID, u64 phraseID, const std::string& fromOrder, u64 toGroupID,
                              const std::string& toOrder, MoveCallback callback);

    // --- Quick cards -----------------------------------------------------------------
    bool selectVenderQCForPC(ResponseCallback callback);
    // 1 sent, -1 refused or no card, -100 not connected.
    void sendQCForPC(const std::string& toVenderId, const std::string& toAppId, const std::string& toPin,
                     std::shared_ptr<QRPhrase> card, CodeTextCallback callback);

private:
    using Read = std::function<void(QRHttp& self, const std::shared_ptr<HttpResponse>& response)>;
    using Params = std::map<std::string, std::string>;

    bool venderQRParams(Json::Value& params) const;
    bool personalQRParams(Params& params, const std::string& method) const;
    // Posts the function; the reader runs on the queue while this object lives.
    void post(const std::string& functionId, const Json::Value& params, Read read);
    void postPersonalQR(const Params& params, Read read);
    // One team request with its list member; false when it could not start.
    bool postVender(const std::string& functionId, const char* listMember, const Json::Value& list, Read read);

    // The reply's envelope by type; body receives the parsed text.
    QuickReplyResponse parseQRResponse(int qrType, const std::shared_ptr<HttpResponse>& response,
                                       Json::Value& body) const;
    void processQRGroups(int qrType, const std::vector<QRGroup>& groups, bool readIds,
                         const std::shared_ptr<HttpResponse>& response, const ResponseCallback& callback) const;
    void processQRPhrases(int qrType, const std::vector<QRPhrase>& phrases, bool readIds,
                          const std::shared_ptr<HttpResponse>& response, const ResponseCallback& callback) const;
    void processQRGroup(int qrType, QRGroup group, bool isNew, const std::shared_ptr<HttpResponse>& response,
                        const GroupCallback& callback) const;
    void processQRPhrase(int qrType, QRPhrase phrase, bool isNew, const std::shared_ptr<HttpResponse>& response,
                         const PhraseCallback& callback) const;
    void processMoveQRPhrase(const std::shared_ptr<HttpResponse>& response, const MoveCallback& callback) const;
    void processQRList(int qrType, const std::shared_ptr<HttpResponse>& response,
                       const ResponseCallback& callback) const;
    void processTeamQRAuth(const std::shared_ptr<HttpResponse>& response, const ResponseCallback& callback) const;

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_client;
    std::string m_venderId;
};

} // namespace waiter
