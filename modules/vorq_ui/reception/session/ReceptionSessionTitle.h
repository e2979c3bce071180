#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QString>

#include <memory>

class QUserInfo;

namespace vorq {

class InfoAlertDot;
class Label;
class PushButton;
class RobotSwitchWidget;
class StateSwitchWidget;
class UserHeadWidget;
class UserStateSwitchWidget;

// The strip over the reception screen's session lists: the agent's avatar and name, the
// shop's status badge, the presence indicator with its popup, the global assistance
// switch, the encouragement button and the message centre with its unread dot. It follows
// the login, waiter, user and notice services; presence changes go to the login service,
// and the indicator shows only what the service then reports.
class VORQ_UI_EXPORT ReceptionSessionTitle : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ReceptionSessionTitle(QWidget* parent = nullptr);
    ~ReceptionSessionTitle() override;

    // Builds the strip and registers its observers; a second call does nothing.
    void init();
    void adjustForDpi() override;

    // The pieces the session column and the tests look at.
    UserHeadWidget* avatar() const;
    PushButton* mallStatusButton() const;
    Label* accountLabel() const;
    StateSwitchWidget* presenceIndicator() const;
    // The open presence popup, or null.
    UserStateSwitchWidget* presencePopup() const;
    RobotSwitchWidget* robotSwitch() const;
    PushButton* encourageButton() const;
    Label* encourageLabel() const;
    PushButton* messageCentreButton() const;
    InfoAlertDot* unreadDot() const;

public slots:
    void ShowNoticeUnreadCount(int count);

protected:
    void changeEvent(QEvent* event) override;

protected slots:
    void slotModifyPersonalData();
    void slotTagCnt();
    void slotExpandStateSwitchWidget();
    void slotStateSwitchWidgetHide();
    void slotSwitchUserState(int iMainStateValue, int iSubStateValue);
    void slotLoginSetting();
    void slotModifyMsgBoxHotKey(QString hotKey);
    void slotOpenMsgBox();
    void moveNoticeUnreadCount();
    void slotShowMallStatusTips();
    void slotShowBadge();

private:
    struct Private;
    void initUi();
    void initForDpi();
    void adjustForLanguage();
    void initConnectSignals();
    void initObservers();
    void changeBackgroundStyle(bool radius, int count);
    void changeMallStatus(int status, const QString& text);
    void loginStateChanged(const QString& account, int state, int presence);
    void mobileStateChanged(int flag, int presence);
    void updateBadgeInfo(const QString& tip, const QString& iconPath, const QString& badgePath);
    void updateUserPin(const QUserInfo& user, const QString& avatarUrl);
    void refreshParvuAvatar();
    void showEncourageGifLabel(int count);
    void openPersonalData(const char* clickId);

    std::unique_ptr<Private> d;
};

} // namespace vorq
