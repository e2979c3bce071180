#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/TabBars.h"

#include <QPixmap>
#include <QPointer>

#include <list>
#include <memory>
#include <string>

class MAAccountInfo;
class MASelectedAccount;
class MAObserver;
class QHBoxLayout;
class QTimer;

namespace vorq {

class InfoAlertDot;
class MainWindow;
class MATabItem;
class NewUIInnerShadowWidget;
class PushButton;

// The strip across the top of the main window: a tab per account of the machine's merged
// window, arrows when they do not fit, the add-account button, the settings menu and the
// window buttons. It is the user interface of the multi-account manager: its messages
// become tab updates and the hand-over of the one visible window between the account
// processes, and the window's state goes back to the manager.
class VORQ_UI_EXPORT MultiAccountTabBar : public HTabBar, public IDpiAdapter
{
    Q_OBJECT
public:
    // The window is the bar's parent; the bar joins the manager's observer at once.
    explicit MultiAccountTabBar(MainWindow* mainWindow);
    ~MultiAccountTabBar() override;

    // False: the classic layout; true: the web layout.
    void setNewUIMode(bool newUI);
    bool isNewUIMode() const { return m_newUI; }
    void setSettingVisable(bool visible);
    // The window's state changed: reported to the manager, the window buttons follow.
    void windowStateChanged(Qt::WindowStates states);
    void adjustForDpi() override;

    // The account tab at the position; null out of range.
    MATabItem* accountTab(int index) const;
    int firstVisibleIndex() const { return m_firstShownIndex; }
    // The manager's message, as its observer hands it on (also how tests drive the bar).
    void multiAccountEvent(int code, const MASelectedAccount& selected, const std::list<MAAccountInfo>& accounts);
    // The local path of the current atmosphere icon, from any thread; the bar, if still
    // there, shows it once read off the main thread at its height. Empty clears it.
    static void showAtmosphereIcon(const QPointer<MultiAccountTabBar>& bar, const std::string& path);

public slots:
    void resetItems() override;

    void slotChangeClicked(const QString& pin);
    void slotDealWithTabSort();
    // Ctrl+D: the next tab with unread messages, else the one after this account's.
    void slotSwitchTab();
    // -1 as Ctrl+D; a position of a tab, else nothing.
    void slotSwitchAccountIndex(int index);
    void slotLeftMove();
    void slotRightMove();
    void slotAddAccountClicked();
    void slotSettingClicked();
    void slotMinClicked();
    void slotMaxClicked();
    void slotCloseClicked();
    void slotFeedBackDialog(const QString& param);
    void slotAboutDialog();
    void slotOpenCommonWebDialog(const QString& param);

signals:
    void sigCloseWindow();
    void sigQuitApp();
    void sigSettings();
    void sigSwitchOldUI();
    void sigSwitchNewUI();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initUi();
    void adjustForLanguage();
    void initForDpi();
    void initConnectSignals();
    void initMultiAccount();
    void switchLoginStatus(int code);
    void replaceMAItems(const std::list<MAAccountInfo>& accounts, const MASelectedAccount& selected);
    void addAccount(const MAAccountInfo& account, const MASelectedAccount& selected);
    void updateAccount(MATabItem* item, const MAAccountInfo& account, const MASelectedAccount& selected);
    void maSwitchShow(const MASelectedAccount& selected);
    void computeStartShow();
    int visibleItemsRightX() const;
    bool hasUnreadItem(bool before) const;
    void refreshItemsLayout();
    void switchAccountIndex(int index);
    void changeTitleBarState(int state);
    void onHideTimer();
    void showMaxButtons(bool maximized);
    void setAtmospherePath(const QString& path);
    void requestAtmosphereIcon();
    QString tabToolTip(const QString& pin) const;

    QString m_currentPin;
    QPointer<MainWindow> m_mainWindow;
    QTimer* m_hideTimer = nullptr;
    PushButton* m_leftArrow = nullptr;
    InfoAlertDot* m_leftDot = nullptr;
    PushButton* m_rightArrow = nullptr;
    InfoAlertDot* m_rightDot = nullptr;
    PushButton* m_addAccount = nullptr;
    NewUIInnerShadowWidget* m_innerShadow = nullptr;
    PushButton* m_setting = nullptr;
    PushButton* m_minButton = nullptr;
    PushButton* m_maxButton = nullptr;
    PushButton* m_restoreButton = nullptr;
    PushButton* m_closeButton = nullptr;
    QHBoxLayout* m_buttonLayout = nullptr;
    QString m_atmospherePath;
    QPixmap m_atmosphereIcon; // at the bar's height
    bool m_newUI = false;
    // The observer the manager holds for this bar, removed with the bar.
    MAObserver* m_observer = nullptr;
};

} // namespace vorq
