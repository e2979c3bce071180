#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TCPClient;
namespace Json {
class Value;
}

namespace chat {

class ChatLogic;
class ChatModulePrivate;
class IChatDelegate;
struct ChatLogicSettings;
struct ChatMessageModel;
struct ChatNetworkSettings;
struct LocalSessionModel;

// The chat module: its "chat module" queue, the chat network, the receive queue, the
// serializer, its own cloud-storage service and one chat logic per session kind.
// Operations post their work onto the queue and return at once (addChatLogic makes the
// chat logic on the caller's thread); work posted after quit never runs. The rest of
// the core reaches it through CoreContext::chatModule. Owned by a shared pointer.
class VORQ_CORE_EXPORT ChatModule : public std::enable_shared_from_this<ChatModule>
{
public:
    using IntCallback = std::function<void(int)>;
    using JsonCallback = std::function<void(const Json::Value&)>;
    using Observer = std::function<void(const std::string&)>;
    using SearchCallback = std::function<void(std::map<u64, LocalSessionModel>, std::vector<ChatMessageModel>)>;

    // fileServiceUrl: the file service of the module's transfers; empty keeps the
    // library's own.
    ChatModule(std::shared_ptr<TCPClient> tcpClient, IChatDelegate* delegate);
    ChatModule(std::shared_ptr<TCPClient> tcpClient, IChatDelegate* delegate, const ChatNetworkSettings& settings,
               const std::string& fileServiceUrl);
    ~ChatModule();
    ChatModule(const ChatModule&) = delete;
    ChatModule& operator=(const ChatModule&) = delete;

    // Makes the chat logic of a kind (empty for kind 0); the first one of a kind is the
    // one the module routes to.
    std::shared_ptr<ChatLogic> addChatLogic(int kind);
    std::shared_ptr<ChatLogic> addChatLogic(int kind, const ChatLogicSettings& settings);

    void authSucceed(const std::string& aid);
    // authTime: the time of the authentication answer, 0 without one (then the
    // broadcasts are not registered). done: the consultation database's error reports;
    // it is handed to one chat logic only.
    void changeCurrentUser(const std::string& pin, const std::string& app, u64 authTime,
                           const std::string& userPath, IntCallback done);
    void changeRobotAssistanceStatus(int status);
    void changeRemindSetting(int value);
    void checkForDamage(std::function<void(bool damaged)> done);
    // Nothing (and no answer) unless before is set and a flag is true; done: 1 when the
    // clean-up succeeded, -1 when not, on the main thread, once.
    void cleanCaches(u64 before, bool sessionAndMessage, bool attachment, IntCallback done);
    void checkMessageCacheSize(int probe, std::function<void(int, u64, u64)> done);
    void closeSession(int kind, const std::vector<LocalSessionModel>& sessions);
    // Fetches the last message (the sessions' maxMid) of those the chat side lacks.
    void pullLastMessages(int kind, const std::vector<LocalSessionModel>& sessions);
    void changeDesignerVenderID(const std::string& venderId);
    void quit();
    // An empty JSON array on the main thread when the kind has no chat logic.
    void queryMessages(const std::string& chatId, int kind, const std::string& sessionID, int contentType,
                       u64 timestamp, int pageSize, bool older, JsonCallback done);
    void searchMessage(int kind, const std::string& keyword, int count, SearchCallback done);
    // done: 1 removed, 0 nothing stored, -1 a delete failed.
    void removeSession(int kind, const std::string& sessionID, IntCallback done);
    void revokeUpdateMessage(int kind, const std::string& sessionID, const std::string& msgID,
                             const std::string& revokePin);
    void groupTipMessage(const std::string& groupId, const std::string& text);
    // A chat message of the agent's own enterprise dialog, as packet JSON.
    void saveEnterpriseMessage(const std::string& json);
    void setGrayFlag(bool value);
    void setWorkbenchConfigFlag(bool value);
    void addAfterSaleOutOfWarrantyObserver(Observer observer);
    void addCustomerMessageObserver(Observer observer);
    void addRedPacketObserver(Observer observer);
    void removeAfterSaleOutOfWarrantyObserver();
    void removeCustomerMessageObserver();
    void removeRedPacketObserver();

    // The one way work reaches the queue.
    void runOnQueue(std::function<void()> task);

private:
    std::shared_ptr<ChatModulePrivate> d;
};

} // namespace chat
