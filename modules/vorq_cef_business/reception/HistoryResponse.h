#pragma once

#include "vorq_cef_business/reception/ReceptMessage.h"
#include "vorq_cef_business_export.h"
#include "vorq_core/chat/IChatUIListener.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace vorq {

// Where the agent last was in the history page of one session.
struct HistoryPageContext
{
    std::string sessionId;
    std::string tab; // never empty while stored
    std::string msgId;
    uint64_t msgTime = 0;
    uint64_t restoreTime = 0; // monotonic tick of the last restore push; 0 when none is pending
};

// What the desktop side sends the history page: the history chat's listener, its pushes,
// and the page's position per session (at most 499, the oldest dropped). Main thread only.
class VORQ_CEF_BUSINESS_EXPORT HistoryResponse : public IChatUIListener
{
public:
    // A millisecond tick that never goes back.
    using Clock = std::function<uint64_t()>;
    static constexpr std::size_t MaxContexts = 499;
    // An empty-tab store this soon after a restore keeps the context.
    static constexpr uint64_t RestoreGraceMs = 2000;

    HistoryResponse();
    ~HistoryResponse();
    HistoryResponse(const HistoryResponse&) = delete;
    HistoryResponse& operator=(const HistoryResponse&) = delete;

    void setClock(Clock clock) { m_clock = std::move(clock); }

    void firstPageMessages(const Json::Value& messages, const Json::Value& atUser, bool flag) override;
    void scrollToMessage(const std::string& msgID, unsigned long long timeStamp, const std::string& searchKey) override;
    void pullDownMessages(const Json::Value& messages, bool flag) override;
    void appendNewMessages(const chat::PageMessages& messages, int flag) override;
    void statusChangeWithMessages(const Json::Value& messages) override;
    void revokedMessage(const Json::Value& messages) override;
    void keytypingMessage() override;
    void showRecommendAnswer(const Json::Value&, const Json::Value&, const Json::Value&) override {}
    void showRecommendPanel(const Json::Value&) override {}
    void showMessagesByMsgId(const Json::Value&) override {}
    void sendersAvatarPath(const Json::Value& paths) override;

    void AddMsgToHistory(const chat::PageMessages& messages, int flag);
    void FirstPageMsgToRecept(const Json::Value& messages, const Json::Value& atUser, int flag);
    void GoToMsgToHistory(const std::string& msgID, unsigned long long timeStamp, const std::string& searchKey);
    void HistoryChangeSession(const std::string& sessionId, const std::string& pin, const std::string& app,
                              const std::string& gid);
    void HistoryFrameCleanMsg();
    void HistoryFrameUpdateCommonParam(const std::string& localEmojiPath, const std::string& imageMulti, int dpiValue);
    void HistoryFrameUpdateFontParam(int fontSize, bool fontBold, const std::string& fontZaved,
                                     const std::string& fontCustomerZaved, const std::string& fontWaiterZaved);
    // "mallType" only for the key "waiter".
    void HistoryFrameUpdateUser(const std::string& key, int mallType, const std::string& pin, const std::string& app,
                                const std::string& name, const std::string& maskPin);
    // Under the stored paging request's id, with its type.
    void PutHistoryPullMsg(const Json::Value& messages);
    // Each text a JSON message; nothing for null.
    void PutHistoryPullMsg(const ReceptPullMsg* pull, const std::vector<std::string>& messages);
    void SendSearchMsgToHistory(const Json::Value& messages);
    void UpdateMsgInHistory(const Json::Value& messages);
    void UpdateMsgInHistory(const std::string& message, const std::string& localUrl, const std::string& progress);

    void HistoryFrameUpdateSessionType(int type) { m_sessionType = type; }
    void SetHistoryPullMsgParam(const ReceptPullMsg* msg);
    void SetHistoryDownloadFileParam(const DownloadFileMsg& msg) { m_downloadMsg = msg; }

    void historyStoreContext(const std::string& sessionId, const std::string& tab, const std::string& msgId,
                             uint64_t msgTime);
    void requestHistoryContext(const std::string& sessionId);
    // False, nothing sent, without a stored position.
    bool restoreHistoryContext(const std::string& sessionId);
    void clearHistoryContext();
    // Oldest first.
    const std::list<std::shared_ptr<HistoryPageContext>>& contexts() const { return m_contexts; }

private:
    void send(CReceptMsg& msg);
    Json::Value withSessionType(Json::Value body) const;

    ReceptPullMsg m_pullMsg;
    DownloadFileMsg m_downloadMsg;
    int m_sessionType = 0;
    std::list<std::shared_ptr<HistoryPageContext>> m_contexts;
    Clock m_clock;
};

} // namespace vorq
