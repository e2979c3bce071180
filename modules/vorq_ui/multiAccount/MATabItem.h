#pragma once

#include "vorq_ui_export.h"

#include "vorq_ipc/MultiAccount/MARecords.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/TabBars.h"

class QHBoxLayout;
class QLabel;

namespace vorq {

class BaseWidget;
class BubbleNumWidget;
class Label;

// One account of the account tab bar: its presence dot, its pin and its unread count.
// The skin colours it by the "state" property ("press", "enter", "remind",
// "black-normal", "normal"); in the classic layout arcs and separators set the checked
// tab apart. A click asks the multi-account manager to switch to the account;
// sigChangeClicked (of TabItem) carries the pin when the checked tab was clicked.
class VORQ_UI_EXPORT MATabItem : public TabItem, public IDpiAdapter
{
    Q_OBJECT
public:
    MATabItem(const MAAccountInfo& account, QWidget* parent = nullptr);
    ~MATabItem() override;

    void setNewUIMode(bool newUI);
    void setItemChecked(bool checked);
    void setAccountInfo(const MAAccountInfo& account, bool checked);
    // As a click on the tab, without the position test.
    void switchToAccount();
    // c: the checked tab's index, e: this tab's, last: the last tab's.
    void updateSeparators(int checkedIndex, int index, int lastIndex);
    QString pin() const;
    bool hasUnread() const;
    // The "state" the skin sees.
    QString itemState() const;
    void adjustForDpi() override;

    // The dot picture of a login state.
    static QString userStateIcon(int loginState);

protected:
    bool event(QEvent* event) override;

private:
    void initUi();
    void setUserState(const QString& pin, int loginState, int unread);
    void refreshState();
    void setItemState(const QString& state);
    // Asks the manager; false when it refused, the tab's look restored.
    bool requestSwitch();

    MAAccountInfo m_account;
    QHBoxLayout* m_contentLayout = nullptr;
    BaseWidget* m_leftArc = nullptr;
    BaseWidget* m_rightArc = nullptr;
    BaseWidget* m_leftPadding = nullptr;
    BaseWidget* m_rightPadding = nullptr;
    BaseWidget* m_content = nullptr;
    BaseWidget* m_bottom = nullptr;
    QLabel* m_userState = nullptr;
    Label* m_pinLabel = nullptr;
    BubbleNumWidget* m_bubble = nullptr;
    QString m_state;
    // The layout m_state was applied in.
    bool m_stateInNewUI = false;
    bool m_newUI = false;
};

} // namespace vorq
