#pragma once

#include "MARecords.h"
#include "vorq_ipc_export.h"

#include <json/value.h>

#include <QRect>

#include <functional>
#include <map>
#include <memory>
#include <string>

class MAManagerPrivate;
class WaiterService;

// This process's part in the group of account processes of the machine's user: after
// login it joins with its account; it keeps the account's entry of the shared list
// current, switches the merged window between the accounts, and exchanges numbered
// messages with the other processes, each listening on a local socket of its own.
// What arrives, and what changes here, reaches the user interface through the
// MAObserver. On the main thread only.
class VORQ_IPC_EXPORT MAManager
{
public:
    // Runs a job after a delay on the main thread; the switch retries use it.
    using Scheduler = std::function<void(int delayMs, std::function<void()> job)>;

    // The process's one manager, made on the first call.
    static std::shared_ptr<MAManager> Instance();
    ~MAManager();
    MAManager(const MAManager&) = delete;
    MAManager& operator=(const MAManager&) = delete;

    // Joins the group. The window class of other systems has no meaning here: the
    // account's entry names this process's socket instead.
    bool initManager(const std::string& appID, const std::string& pin, const std::string& className,
                     const std::string& title, int skin);
    // Opens this process's socket, then attaches or makes the block; the result is the
    // socket's.
    bool createShareMemory();
    bool isInit() const;
    std::string currentPin() const;
    // Taken over; one registered before is deleted.
    void addObserver(MAObserver* observer);
    void removeObserver();
    // Only when it is the one registered: a later observer stays.
    void removeObserver(const MAObserver* observer);
    // True, the message consumed, for this group's message id.
    bool handleNativeEvent(unsigned int message, long wParam, long lParam);

    void changeCurrentUnread(int count);
    void changeCurrentUnreadMark(int mark);
    void changeCurrentSkin(int skin);
    void changeLoginState(int state, const std::string& aid);
    // Tells every other account's process to take the presence; false when the list does not read.
    bool switchLoginState(int state);
    // (1 all sent, 2 some failed, 3 all failed; the accounts that failed, by appId and pin)
    void broadcastOtherAccounts(long code, long value, std::function<void(int, Json::Value&)> callback);
    // The other accounts: appId, pin, aid and clientType "pc" each. Both leave out the
    // accounts whose process is gone.
    void loginAccounts(Json::Value& out);
    int loginAccountCount();
    // The offline-sync choice for every other account, sent as one request of this account
    // that carries their aids (the server checks each against that account's login).
    // False, and nothing sent, without another account.
    bool applyOfflineSyncToOthers(WaiterService& waiter, bool isOpen,
                                  std::function<void(int code, const Json::Value& failures)> callback);
    bool selectedAccount(MASelectedAccount& selected);
    // Positions by pin; accounts not named go after them in their order.
    bool sortAllAccount(const std::map<std::string, int>& order);
    // Leaves the group, handing the merged window to a neighbour; -1 when it cannot.
    int quitCurrentAccount();

    bool switchToAccount(MAAccountInfo account);
    // A position in the tab order, or -1 for the next account that needs attention.
    bool switchToAccountIndex(int index);
    bool switchToCurrentPin();
    void changeMergeMode(int mode, bool localEvent);
    bool popupMainWindow(bool show);
    void switchShowState();
    void switchedHide();
    void windowStateChanged(int state, QRect& rect);
    bool isSelectedAccount();
    bool checkWindowVisible();

    // The default runs on the application object's timers.
    void setScheduler(Scheduler scheduler);

private:
    MAManager();

    std::unique_ptr<MAManagerPrivate> d;
    friend class MAManagerPrivate;
};
