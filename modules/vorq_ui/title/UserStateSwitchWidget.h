#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/PopupWidget.h"

#include <QList>

#include <memory>

class QButtonGroup;
class QSize;
class WeakFlag;

namespace vorq {

class Label;
class SuspendItemWidget;
class UserStateItemWidget;

// The popup in which the agent picks a presence: online, suspend (with its reasons) or
// offline, and with several accounts on the machine the same for all of them. It changes
// no presence of this account itself: it reports the choice (sigUserStateChange), and the
// opener decides what it means.
class VORQ_UI_EXPORT UserStateSwitchWidget : public PopupWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    UserStateSwitchWidget(bool showAll, bool showOfflineTip, QWidget* parent = nullptr, bool expand = false);
    ~UserStateSwitchWidget() override;

    // Builds the content again on this object (the constructor has).
    void init(bool showOfflineTip);
    // The six state rows and the reasons; not the tip row.
    void setItemSize(const QSize& size);
    void setSizeConstraint(bool fixed);
    void showOfflineState(bool show);
    void showSuspendExpand(bool show);
    bool getSubStateExpandFlag() const { return m_expand; }
    // Checks the main row of the presence the opener shows (1 online, 3 suspend, 6
    // offline), reporting nothing; a new popup is on offline until told.
    void showPresence(int presence);
    void adjustForDpi() override;
    void adjustForLanguage() {}

signals:
    void sigUserStateChange(int iMainStateValue, int iSubStateValue);
    void sigLoginSetting();

public slots:
    void slotStateChange(int iStateValue);
    void slotSuspendExpand(bool bExpand);
    void slotJumpSetting(const QString& url);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildContent(bool showOfflineTip);
    void askOfflineSync();
    void changeOfflineTipText(int state);
    void finish(int mainState, int subState);

    std::shared_ptr<WeakFlag> m_life;
    bool m_showAll;
    bool m_expand;
    Label* m_tipLabel = nullptr;
    Label* m_linkLabel = nullptr;
    UserStateItemWidget* m_online = nullptr;
    UserStateItemWidget* m_offline = nullptr;
    UserStateItemWidget* m_suspend = nullptr;
    UserStateItemWidget* m_allOnline = nullptr;
    UserStateItemWidget* m_allOffline = nullptr;
    UserStateItemWidget* m_allSuspend = nullptr;
    QButtonGroup* m_mainGroup = nullptr;
    QButtonGroup* m_reasonGroup = nullptr;
    QList<SuspendItemWidget*> m_reasons;
};

} // namespace vorq
