#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/FramelessWindow.h"
#include "vorq_ui_export.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QSharedPointer>
#include <QWeakPointer>

#include <memory>
#include <string>
#include <vector>

class IWidgetViewDelegate;
class QAction;
class QCoreObserver;
class QGroupInfo;
class QLoginObserver;
class QSessionInfo;
class QSessionSwitchObserver;
class QTimer;
class WeakFlag;

namespace vorq {

class MainLeftBar;
class MainRightStack;
class MainWebContainer;
class MainWindowPrivate;
class MultiAccountTabBar;
struct SelectMsg;
class SystemTrayIcon;

// The one top-level window of a logged-in agent: frameless, in the classic layout (left
// bar beside the page stack) or the web layout (one web container), both under the tab
// bar of the machine's accounts. Layout switches are queued, so a request may come from
// inside the layout that goes away. Quitting logs the agent out and ends the event loop
// once, also when the logout never answers.
class VORQ_UI_EXPORT MainWindow : public FramelessWindow<QMainWindow>, public IDpiAdapter
{
    Q_OBJECT
public:
    // With deleteOnClose the window deletes itself once the final quit closes it.
    explicit MainWindow(bool deleteOnClose, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Joins the multi-account group; empty texts stand for the logged-in user's app and pin.
    void initMAManager(std::string app, std::string pin);
    // First placement: the merged window's recorded place, else centred on the rectangle.
    void centerShow(const QRect& screen);

    // The pages' ways into the window (through the view delegate) and the tray's.
    QWeakPointer<IWidgetViewDelegate> GetWidgetViewDelegate() const;
    void showMainWindow();
    void hideMainWindow(bool flag);
    void minimizeMainWindow();
    void showMinimizeWindow();
    void popupMainWindow(bool show);
    void foregroundMainWindow();
    // Hides the active window, or lets the tray bring a hidden or inactive one up.
    void switchWindowShowState();
    void multiAccountBarVisible(bool visible);
    void showTrayMessageList(bool show, const QRect& near);
    // A splitter of a page moves: nothing to do for the window.
    void PanelSplitterDrag(int sessionWidth, int chatWidth);
    // Selects that page in the left bar (classic layout only).
    void changePanelWidget(const QString& name);
    // Stores the size shown (the last normal one while maximised) with the reception layout.
    void saveWindowSize();
    // With replace the record becomes the window's; then the geometry is set from it.
    void changeWindowSize(bool replace, const QWindowSize& size);
    // The place an account's window recorded (the merged window handed over); it stays when
    // the stored size read at the first show answers after it.
    void takeRecordedPlace(const QRect& place);

    void initNewUI();
    // Shows a named page of the main web page (web layout) or asks the bridge for it.
    void switchWebPage(const std::string& page);
    void initForDpi();
    void adjustForDpi() override;
    void initGlobalHotKey();

    // What the login service reports while the agent works.
    void loginFailure(std::string pin, i64 code, std::string description);
    void loginStateChanged(std::string name, int value, int state, std::string account);
    void showLoginPrompt(const std::string& text);
    void synchronizeOffline(std::string account, i64 timestamp);
    void dismissMainWindowForAuthCode();

    // The host workbench's message for the main web page; false in the classic layout.
    bool forwardDremMessageToWeb(const std::string& message);
    // Follows a switch of the current session (kinds of QSessionSwitchObserver).
    void changePanelWidget(int kind, const QSessionInfo& session);
    // The core's prompt of an overloaded cache.
    void popupCleanCache(int kind);

    MultiAccountTabBar* tabBar() const { return m_tabBar; }
    MainLeftBar* leftBar() const { return m_leftBar; }
    MainRightStack* rightStack() const { return m_rightStack; }
    MainWebContainer* webContainer() const { return m_webContainer; }
    SystemTrayIcon* trayIcon() const { return m_trayIcon; }
    bool isNewUI() const { return m_newUI; }
    // The record the window saves on quitting.
    const QWindowSize& windowSize() const { return m_windowSize; }

    // The wait for the logout's answer before the window quits anyway.
    static int quitTimeoutMs();
    // From the final quit step to the window's close and the end of the event loop.
    static int quitCloseDelayMs();
    // Sizes at 96 DPI.
    static QSize minimumWindowSize();
    static QSize defaultWindowSize();

public slots:
    // Logs out, then ends the event loop; a second call does nothing.
    void quitApp();
    // Both queue the switch: it runs once the current event is handled.
    void switchNewUI();
    void switchOldUI();

    void slotCloseMainWindow();
    void slotCloseConfirm(int opt);
    void slotChangePanel(QString strWidgetName);
    void slotSwitchMainWindowState();
    void slotSwitchWaitLongestTime();
    void slotSwitchLatestUser();
    void slotModifyLongestTimeHotKey(QString hotKey);
    void slotModifyLatestUserHotKey(QString hotKey);
    void slotUpdateReceptionLayoutConfig(QReceptionWindowLayout layout);
    void slotUpdateReceptionChatLayoutConfig(QReceptionChatLayout layout);
    void slotWindowStateChanged();
    void slotSwitchOffline(int code);
    void slotSettingInitialized();
    void slotShowBadge(QString name);
    void slotJoinGroup(QGroupInfo* info);
    void slotExpandConsultNoOrder();
    void slotExpandOrderNoPay();
    void slotReceptSelectMore(std::vector<std::shared_ptr<const vorq::SelectMsg>> msgList, int type);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;
    void changeEvent(QEvent* event) override;

private:
    void init();
    void initUi();
    void beginLayout();
    void createTabBar();
    void buildClassicLayout();
    void connectClassic();
    void connectSettingsToStack();
    void disconnectClassic();
    void buildWebContainer(QLayout* layout);
    void initShortcuts();
    void initConnectSignals();
    void addLoginObserver();
    void applyLayoutRequest();
    void doSwitchNewUI();
    void doSwitchOldUI();
    void stateTimerFired();
    void checkWindowState();
    void readWindowSize();

    void setDefaultSize();
    void quitResult(int code);
    void doQuitApp();
    void checkOpenDialog();
    void openTipDialog(const QString& text, const QString& title = QString(), bool fixedSize = false);
    void setDockIconVisible(bool visible);
    // The core's prompts (risk, inspection, negative service, training exam, badges) and
    // the current-session switch.
    void addObserbers();
    void removeObservers();
    void popupRisk(const QString& tip, const QString& content, const QString& ruleUrl, const QString& examData,
                   const QString& sid, int code, const QString& customerPin);
    void popupInspection(const QString& msgId, const QString& content, const QString& tip, const QString& ruleText,
                         const QString& ruleUrl, const QString& examData, const QString& sid,
                         const QString& customerPin);
    void popupNegativeService(const QString& msgId, const QString& defaultTip, const QString& defaultText,
                              const QString& editText, const QString& title, const QString& content);
    void popupTrainingExam(const std::string& json);
    void showGuideWidget();
    void addHostUpgradeObserver();

    std::shared_ptr<WeakFlag> m_weakFlag;
    QSharedPointer<IWidgetViewDelegate> m_viewDelegate;
    std::unique_ptr<MainWindowPrivate> m_private;
    // Children of the window; the left bar, the page stack and the web container only
    // while their layout is shown.
    MultiAccountTabBar* m_tabBar = nullptr;
    MainLeftBar* m_leftBar = nullptr;
    MainRightStack* m_rightStack = nullptr;
    SystemTrayIcon* m_trayIcon = nullptr;
    QLoginObserver* m_loginObserver = nullptr; // owned by the login service
    QWindowSize m_windowSize;
    // Counts recorded places taken: the stored size's late answer leaves a newer one alone.
    int m_recordedPlaces = 0;
    QAction* m_waitLongestAction = nullptr;
    QAction* m_latestUserAction = nullptr;
    QAction* m_customerMarkAction = nullptr;
    QAction* m_inputFocusAction = nullptr;
    QAction* m_trayMenuAction = nullptr;
    // One state check for every burst of moves and resizes: 50 ms after the last one.
    QTimer* m_stateTimer = nullptr;
    QElapsedTimer m_sinceStateChange;
    MainWebContainer* m_webContainer = nullptr;
    // The layout asked for last (0 classic, 1 web) while a switch is queued, else -1.
    int m_layoutRequest = -1;
    bool m_newUI = false;
    bool m_quitStarted = false;
    bool m_quitDone = false;
    // Set by the final quit step: from then on a close is accepted.
    bool m_quitting = false;
    bool m_stateSwitchPending = false;
    QCoreObserver* m_coreObserver = nullptr;           // owned by the core
    QSessionSwitchObserver* m_switchObserver = nullptr; // owned by the session service
};

} // namespace vorq
