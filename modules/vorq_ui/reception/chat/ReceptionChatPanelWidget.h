#pragma once

#include "vorq_core/NoticeTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaHeadWidget.h"
#include "vorq_ui/reception/chat/ReceptionEditBoxWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QSplitter>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QGroupInfo;
class QTodoTask;
class QUserInfo;

namespace vorq {

class ReceptionChatAreaWidget;
struct FrameRecord;
using FrameRecordPtr = std::shared_ptr<const FrameRecord>;

// What the chat head and the input box ask of the main window.
struct ChatPanelViewDelegate
{
    ChatHeadViewDelegate head;
    EditBoxViewDelegate editBox;
};

// The reception screen's chat column: a vertical splitter of the chat head, the message
// page and the input box. It follows the session the session service switches to: binds
// the message and history pages to the chat service, keeps one core observer per kind of
// data the session shows (session, customer, user, group, consult parameters), and
// answers the requests of the message, history and plug-in pages. Main thread only.
class VORQ_UI_EXPORT ReceptionChatPanelWidget : public QSplitter, public IDpiAdapter
{
    Q_OBJECT
public:
    // Milliseconds of a clock that never goes back; the quick-switch rule reads it.
    using Clock = std::function<uint64_t()>;

    // Requests this close to the previous one are folded: only the last one of a run runs.
    static constexpr uint64_t QuickSwitchMs = 300;
    static constexpr int QuickSwitchDelayMs = 200;
    // A switch request slower than this is reported.
    static constexpr uint64_t SlowSwitchMs = 500;
    // An image at least this large goes to the emoji dialog from its smaller copy.
    static constexpr uint64_t EmojiImageLimit = 512000;
    static constexpr int RobotDialogDelayMs = 100;

    explicit ReceptionChatPanelWidget(ChatPanelViewDelegate viewDelegate = ChatPanelViewDelegate(),
                                      QWidget* parent = nullptr);
    ~ReceptionChatPanelWidget() override;

    // The session service's switch observer calls it; public so the container may too.
    void doSwitchSession(const QSessionInfo& session, const QString& messageId, uint64_t timeStamp,
                         const QString& searchKey);
    void setClock(Clock clock);

    // Sizes from the stored window size (when the core has one).
    void InitLayout();
    void changePanelSizes(bool found, const QWindowSize& size);

    void addHistoryObserver();
    void removeHistoryObserver();
    void updateHistorySession();
    // A plug-in tab became the visible one.
    void setPluginTabActive(const QString& name);

    // A quick reply chosen in the quick-reply panel (kind 1 personal, 2 team, 3 card).
    void addQuickReply(int kind, uint64_t group, uint64_t phrase, const QString& content, const QString& url,
                       const QString& path);

    void adjustForDpi() override;

    ReceptionChatAreaHeadWidget* head() const;
    ReceptionChatAreaWidget* area() const;
    ReceptionEditBoxWidget* editBox() const;
    const std::string& chatId() const;
    const std::string& historyChatId() const;
    const QSessionInfo& currentSession() const;
    const QString& sid() const;

signals:
    void sigChangeQuickReplyShow();
    void sigChangeHistoryRecordShow();
    void sigResize(const QSize& newSize, const QSize& oldSize);
    void sigUpdateReceptionChatLayoutConfig(const QReceptionChatLayout& layout);

public slots:
    // Requests of the message and history pages.
    void SlotReceptSendMsg(const QString& content, const QString& type, const QString& chatInfo);
    void slotReceptReSendMsg(const QString& messageId);
    void slotReceptReSendRiskMsg(const QString& messageId);
    void slotReceptReSendNegativeServiceMsg(const QString& messageId);
    void slotNegativeServiceEdit(const QString& messageId, const QString& content);
    void slotReceptRevokeMsg(const QString& messageId);
    void slotReceptDownloadFile(const QString& fileMessageId);
    void slotRetranslateMsg(const QString& messageId);
    void slotReceptScroll(const QString& messageId, uint64_t timeStamp);
    void slotReceptSaveFile(const QString& messageId, const QString& name);
    void slotReceptUpdateLocalData(const QString& messageId, const QString& content);
    void slotReceptPullDownRefresh(vorq::FrameRecordPtr record);
    void slotReceptHistoryQueryRange(int flag, qulonglong mintime, qulonglong maxtime);
    void slotReceptOpenAttachFile(const QString& messageId, int type);
    void slotReceptInsertEmoji(const QString& imagePath, const QString& messageId);
    void slotReceptSendRecommendMsg(vorq::FrameRecordPtr record);
    void slotRecommendOperate(const QString& fun, const QString& sessionID, const QString& data);
    void slotRobotMsgOperation(const QString& messageId, int type, const QString& url);
    void slotReceptUrgeOrder(vorq::FrameRecordPtr record);
    void slotReceptUrgeAction(const QString& cbData);
    void slotReceptUrgeSetting();
    void slotReceptMsgReport(const QString& level, const QString& key, const QString& msg);
    void slotReceptQVLBurypoint(const QString& chatInfo);
    void slotUserSettings(const QString& settingCode);
    void slotHistorySearchGoto(const QString& messageId, uint64_t timeStamp, const QString& searchKey);
    void slotSendRedPackDialog();
    // The input box asks for the material space of one kind ("image", "video"): a new
    // dialog on the panel's chat, closing an open one.
    void slotOpenMaterialSpace(const QString& category);
    // The message page asks the agent why a feature disappointed: the reasons dialog.
    void slotOpenFeedback(const QString& type, const QString& data);
    void slotShowGroupDetail();
    void slotShowGroupNotice();
    // Requests of the plug-in pages.
    void slotPluginFrameSendTextMsg(const QString& pluginId, const QString& param);
    void slotPluginFrameSendRawMsg(const QString& pluginId, const QString& param);
    void slotPluginFrameShowDialog(const QString& pluginId, const QString& param);
    void slotPluginFrameVELMORAnswerData(const QString& pluginId, const QString& param);
    void slotPluginShowImage(const QString& param);
    void slotPlugDidMount(const QString& page);
    void slotOverShopTransfer(const QString& pluginId, const QString& param);
    void slotMagicianSubmit(const QString& msgID, const QString& capp, const QString& cpin, const QString& data);
    void slotCreateTodo(const QString& app, const QString& pin, const QString& msgID, const QString& type,
                        const QString& content);
    void slotCreateTodoFun();
    void slotDeleteNoticeAssistant(const QString& param);
    void slotReceptCallServerSendMsg(const QString& api, const QString& data);
    // The page's context menu and its two actions.
    void slotMenuClick(const QString& pluginId, const QString& param);
    void slotMenuClear();
    void slotMenuRefresh();
    void slotWebKeyEvent(uint keyCode, uint modifier);
    void slotSplitterMoved(int pos, int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace vorq

Q_DECLARE_METATYPE(QReceptionChatLayout)
