#pragma once

#include "vorq_cef_business/FrameRecords.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui/reception/AskedChat.h"
#include "vorq_ui/reception/tipOff/TipOffDialog.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCustomerBizTag;
class QFrame;
class WeakFlag;

namespace vorq {

class Label;
class PhoneHandle;
class PushButton;
class ReceptionChatUserWidget;
class RobotSwitchWidget;
class SmsAccountChecker;
class UserHeadWidget;

// What the chat head asks of the main window and of the web-page dialogs it opens.
// Empty members do nothing.
struct ChatHeadViewDelegate
{
    std::function<void()> showMainWindow;
    // The red-packet page: (opened by the agent's own click, message id, customer pin,
    // customer app, avatar address, customer name, chat key).
    std::function<void(bool, const QString&, const QString&, const QString&, const QString&, const QString&,
                       const std::string&)>
        openRedPacket;
    // The report management page over the open report form.
    std::function<void(QWidget* parent, const QString& text)> openTipOffPage;
};

// The strip above a reception chat: the customer's avatar and card, how often the customer
// consulted, a warning tag, and the session's actions (transfer, call, text message, group
// members and mute, trusteeship, robot switch, to-do, tip-off and blacklist).
class VORQ_UI_EXPORT ReceptionChatAreaHeadWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ReceptionChatAreaHeadWidget(ChatHeadViewDelegate viewDelegate = ChatHeadViewDelegate(),
                                         QWidget* parent = nullptr);
    ~ReceptionChatAreaHeadWidget() override;

    void switchSession(const std::string& chatKey, const QSessionInfo& session);
    void setVenderIdInfo(const QString& venderId, const QString& storeName, const QString& sid);
    // The customer report: the name also becomes the name the red packet and the next
    // sessionNameChanged see.
    void updateSessionName(const QString& app, const QString& name, const QString& avatarUrl,
                           const QString& maskedPin, int status, const QString& userName,
                           const QString& shopName, const QString& appIcon);
    // False when both equal what the last customer report gave.
    bool sessionNameChanged(const QString& name, const QString& maskedPin) const;
    void updateSession(u64 marks);
    void updateCustomerInfo(int blackState);
    void showSessionTags(const QVector<QSessionTag>& tags);
    void showIncomingCtn(const QString& count);
    // The to-do card's answer: 0 and 1 blue, 2 red, anything else grey.
    void changeTodoStatus(int value);
    void setEntryInfo(const QString& entrance, const QString& searchTerm);
    void setBizTagSkuId(const QString& skuId);
    void setCustomerBizTags(const QVector<QCustomerBizTag>& tags);
    void setSessionExpired(bool ended);
    void showTrusteeshipMode(const std::string& chatKey, bool on, int state);
    void showRedPacketDialog(const QString& text, bool flag);
    void showTip(const QString& text);
    void adjustForDpi() override;

    // The report's chosen messages, as the report form gets them.
    const std::vector<ReportedMsg>& chosenRecords() const { return m_chosen; }
    // 1 after the waiter service warned about the customer, else 0.
    int tipOffCheckState() const { return m_tipOffCheckState; }
    QString customerName() const { return m_customerName; }

signals:
    void sigShowGroupDetail();
    void sigCreateTodo();

public slots:
    // Asks the waiter service whether the customer may be reported, then opens the form.
    void checkTipOffFunction();

protected slots:
    void slotPhoneClicked();
    void slotSendMsgClicked();
    void slotShowSmsDialog(int type);
    void slotAddMemberClicked();
    void slotGroupMuteClicked();
    void slotGroupDetailClicked();
    void slotShowTipOffResult(QString reportId);
    void slotShowTipOffManageFromReport();
    void slotShowTipOffManageFromResult();
    void slotTipOffSelectMsg(QString msgs);
    void slotReceptSelectMore(vorq::SelectMsgList msgList, int type);
    void slotReceptMenuTipOff(vorq::FrameRecordPtr param);
    void slotReceptOpenRedPacket(QString messageId);
    void slotPluginFrameCallOrSms(int type, QString param);
    void slotRobotStatusChanged(int status);
    void slotSwitchRobotStatus(int status);
    void slotOffline();

protected:
    void changeEvent(QEvent* event) override;

private:
    void init();
    void initUi();
    void initConnectSignals();
    void initForDpi();
    void adjustForLanguage();
    void showCustomerTools(bool show);
    void getAccountInfo(int type, bool flag);
    bool checkCustomerUseEnApp();
    bool blockedCustomer();
    void slotShowKeyTyping();
    void slotSwitchTodo();
    void slotSwitchTrusteeshipState();
    void slotTransferClicked();
    void showTipOffCheckFailed(const QString& text, bool mayForce);
    void slotTipOffClicked();
    void slotTipOffRequire();
    void slotAddBlackMenuClicked();
    void chooseRecords(const SelectMsgList& msgList);
    void showOffline(const QString& text);
    void setHandedOver(bool handedOver);
    bool refusedHandedOver();

    std::shared_ptr<WeakFlag> m_alive;
    ChatHeadViewDelegate m_viewDelegate;
    UserHeadWidget* m_avatar = nullptr;
    ReceptionChatUserWidget* m_userCard = nullptr;
    Label* m_incomingCtnLabel = nullptr;
    Label* m_badReviewLabel = nullptr;
    PushButton* m_relayButton = nullptr;
    PushButton* m_callButton = nullptr;
    PushButton* m_sendMsgButton = nullptr;
    PushButton* m_addMemberButton = nullptr;
    PushButton* m_muteButton = nullptr;
    PushButton* m_todoButton = nullptr;
    PushButton* m_trusteeshipButton = nullptr;
    PushButton* m_tipOffButton = nullptr;
    PushButton* m_groupDetailButton = nullptr;
    QFrame* m_splitLine = nullptr;
    RobotSwitchWidget* m_robotSwitch = nullptr;
    SmsAccountChecker* m_smsChecker = nullptr;
    // The customer whose text message the running account check is for.
    QString m_smsCustomerApp;
    QString m_smsCustomerPin;
    AskedChat m_smsAsked;
    PhoneHandle* m_phoneHandle = nullptr;

    std::string m_chatKey;
    int m_sessionType = 0;
    QString m_ownerApp;
    int m_ownerType = 0;
    QString m_ownerPin;
    QString m_venderId;
    QString m_sid;
    QString m_avatarUrl;
    QString m_maskedPin;
    QString m_customerName;
    int m_blackState = 0;
    int m_tipOffCheckState = 0;
    std::vector<ReportedMsg> m_chosen;
    int m_robotFlag = 0;
    bool m_ended = false;
    // The chat was transferred: its customer's actions are disabled until the next chat.
    bool m_handedOver = false;
};

} // namespace vorq
