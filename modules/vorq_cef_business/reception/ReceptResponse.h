#pragma once

#include "vorq_cef_business/reception/HistoryResponse.h"
#include "vorq_cef_business/reception/NoticeResponse.h"
#include "vorq_cef_business/reception/ReceptMessage.h"
#include "vorq_cef_business_export.h"
#include "vorq_core/chat/IChatUIListener.h"

#include <QObject>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace vorq {

// What the desktop side sends the reception page (and the main web and material-space
// pages): the reception chat's listener, and the pushes the user interface asks for.
// Main thread only.
class VORQ_CEF_BUSINESS_EXPORT ReceptResponse : public QObject, public IChatUIListener
{
    Q_OBJECT
public:
    ReceptResponse();
    ~ReceptResponse() override;

    void firstPageMessages(const Json::Value& messages, const Json::Value& atUser, bool flag) override;
    void scrollToMessage(const std::string& msgID, unsigned long long timeStamp, const std::string& searchKey) override;
    void pullDownMessages(const Json::Value& messages, bool flag) override;
    void appendNewMessages(const chat::PageMessages& messages, int flag) override;
    void statusChangeWithMessages(const Json::Value& messages) override;
    void revokedMessage(const Json::Value& messages) override;
    void keytypingMessage() override;
    void showRecommendAnswer(const Json::Value& first, const Json::Value& second, const Json::Value& third) override;
    void showRecommendPanel(const Json::Value& panel) override;
    void showMessagesByMsgId(const Json::Value& messages) override;
    void sendersAvatarPath(const Json::Value& paths) override;

    void AddMsgToRecept(const chat::PageMessages& messages, int flag);
    // Each text a JSON message.
    void DeleteMsgInRecept(const std::vector<std::string>& messages);
    void FirstPageMsgToRecept(const Json::Value& messages, const Json::Value& atUser, int flag);
    // A chat opened again (chat: who it is with, for which agent) whose session's last
    // message is the one it had (mark) when its first page was last shown shows that page at
    // once; the chat logic's page follows and is sent only where it differs. Whether a page
    // was shown.
    bool ShowKeptFirstPage(const std::string& chat, const std::string& mark);
    // Whether ShowKeptFirstPage would show one.
    bool KeepsFirstPage(const std::string& chat, const std::string& mark) const;
    void GoToMsgToRecept(const std::string& msgID, unsigned long long timeStamp, const std::string& searchKey);
    // Under the pull's id; nothing for null.
    void PutReceptPullMsg(const ReceptPullMsg* pull, const Json::Value& messages);
    void ReceptChangeSession(const std::string& pin, const std::string& app, const std::string& gid);
    void ReceptFrameCleanMsg();
    void ReceptFrameEmptyPin();
    void ReceptFrameKeyEvent(const std::string& key, int ctrl, int shift);
    void ReceptFrameUpdateCommonParam(const std::string& localEmojiPath, const std::string& imageMulti, int dpiValue,
                                      bool rememberPosition);
    // The two chat colours go only as a pair.
    void ReceptFrameUpdateFontParam(int fontSize, bool fontBold, const std::string& fontZaved,
                                    const std::string& fontCustomerZaved, const std::string& fontWaiterZaved);
    void ReceptFrameUpdateRedPacketState(const std::string& msgId, const std::string& redPacketId, int state);
    // key: "customer" or "group".
    void ReceptFrameUpdateUser(const std::string& key, const std::string& pin, const std::string& app,
                               const std::string& name, const std::string& maskPin, const std::string& sid,
                               const std::string& userName);
    void ReceptFrameUpdateWaiter(const std::string& pin, const std::string& app, const std::string& name,
                                 const std::string& aid, const std::string& venderId, int mallType,
                                 const std::string& badge);
    void ReceptSelectMoreMsg(const std::string& messageIdList);
    void ReceptUserSetting(const std::string& settingCode, int settingIntValue);
    void SetFreeLoginUrl(const std::string& url, const std::string& viewName);
    void SetReceptFrameServerTime();
    void SetScreenshotReady(const std::string& viewName);
    void ShowRecommendAnswerInRecept(int type, const Json::Value& answerObj);
    void UpdateMsgInRecept(const Json::Value& messages);
    // One message, with its local file and progress.
    void UpdateMsgInRecept(const std::string& message, const std::string& localUrl, const std::string& progress);
    void materialSpaceResponce(const Json::Value& answer);
    void SwitchMainWebPage(const std::string& path);
    // The script of SwitchMainWebPage, not run.
    std::string BuildSwitchMainWebPageJs(const std::string& path);
    void showAfterSaleOutOfWarranty(const Json::Value& event);

    void ReceptFrameUpdateSessionType(int type) { m_sessionType = type; }
    void SetReceptPullMsgParam(const ReceptPullMsg* msg);
    void SetHistoryDownloadFileParam(const DownloadFileMsg& msg) { m_downloadMsg = msg; }
    // The page mounted (again): it knows nothing of what it was told before.
    void onReceptFrameMounted();
    // Whether the reception's view is there but shows no page yet. Nothing is told it then:
    // its page, once mounted, asks for the open chat and its first page.
    static bool pageToCome();
    // The customer is typing: the signal, and the page's hint.
    void SendKeyTypingToRecept();
    // Focuses the page and pastes the clipboard into it.
    void PasteScreenshot(const std::string& viewName);

    const ReceptPullMsg& pullMsg() const { return m_pullMsg; }

signals:
    // The customer is typing.
    void SigReceptShowKeyTyping();
    // Messages of the page whose state changed (a JSON array of page objects): what a
    // screen reader is told of a refused send.
    void SigReceptMessagesChanged(const QString& messages);
    // Messages the program itself added to the page (the agent's own, its tips such as
    // the server's reason for a refused send), a JSON array of page objects.
    void SigReceptOwnMessagesAdded(const QString& messages);

private:
    void initAfterSaleObserver();
    void send(CReceptMsg& msg, const std::string& viewName);
    Json::Value withSessionType(Json::Value body) const;
    Json::Value firstPageBody(const Json::Value& messages, const Json::Value& atUser, int flag) const;
    struct KeptPage
    {
        std::string chat;
        std::string mark;
        Json::Value body;
    };
    // The chat's kept page while its mark is the kept one, else null.
    const KeptPage* keptPage(const std::string& chat, const std::string& mark) const;
    void dropKept(const std::string& chat);
    // The shown chat's messages changed: its kept page is not what it shows any more.
    void forgetShownPage();
    // Sends the push of the part (the agent, the font, the common settings) unless the page
    // was told just that since it mounted: each switch of chats tells them again.
    void tellOnce(const std::string& part, Json::Value body);

    ReceptPullMsg m_pullMsg;
    DownloadFileMsg m_downloadMsg;
    int m_sessionType = 0;
    bool m_mounted = false;
    // The first pages of the chats shown last, the latest first.
    std::deque<KeptPage> m_keptPages;
    // The chat shown (empty when it keeps no page), and whether its kept page was sent.
    KeptPage m_shown;
    bool m_keptSent = false;
    std::map<std::string, Json::Value> m_told;
};

} // namespace vorq
