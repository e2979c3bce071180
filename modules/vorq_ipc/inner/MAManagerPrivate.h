#pragma once

#include "vorq_ipc/MultiAccount/MABlock.h"
#include "vorq_ipc/MultiAccount/MAMailbox.h"
#include "vorq_ipc/MultiAccount/MAManager.h"

#include <QRect>
#include <QSize>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <string>

class QSocketNotifier;

class MAManagerPrivate
{
public:
    static constexpr int kRetryMs = 200;
    static constexpr int kRetries = 3;
    // Long titles would crowd the shared list out of its area.
    static constexpr std::size_t kMaxTitleBytes = 256;

    explicit MAManagerPrivate(MAManager* owner);

    bool isCurrent(const MAAccountInfo& account) const { return account.equalAccount(current.appID, current.pin); }
    bool isCurrent(const MASelectedAccount& selected) const
    {
        return selected.equalAccount(current.appID, current.pin);
    }
    // This account's entry of the list; null when it has none.
    MAAccountInfo* ownEntry(std::list<MAAccountInfo>& list) const;
    void lockedDo(const std::function<void()>& work);

    bool readSelectedAccount(MASelectedAccount& selected);
    // The same, taking the block's lock around it.
    bool readSelectedLocked(MASelectedAccount& selected);
    // A message to the process of the selection.
    void postToSelected(unsigned long long wParam);
    bool writeSelectedAccount(const MASelectedAccount& selected);
    bool readAllAccount(std::list<MAAccountInfo>& list);
    bool writeAllAccount(const std::list<MAAccountInfo>& list);
    // This account's count and mark into its entry (no mark while its window is the
    // shown one); false when the selection could not be read.
    bool storeUnread(MASelectedAccount& selected, std::list<MAAccountInfo>& list);
    void modifyShareMemory(MASelectedAccount& selected, std::list<MAAccountInfo>& list,
                           const std::function<void(MASelectedAccount&)>& changeSelected,
                           const std::function<void(std::list<MAAccountInfo>&)>& changeList);

    bool registerWindowMessage(const QString& name);
    bool addCurrentAccount(MASelectedAccount& selected);
    // Entries of processes that are gone leave the list; true when one did.
    bool dropDeadAccounts(std::list<MAAccountInfo>& list);
    // The list without the entries of processes that are gone.
    std::list<MAAccountInfo> liveAccounts();
    void schedulePrune();
    void pruneDeadAccounts();
    // While another account's window is the shown one, the end of its process (a crash
    // too) has the group pruned, so that a window of the group shows again.
    void watchSelectedProcess(const MASelectedAccount& selected, const std::list<MAAccountInfo>& list);
    void stopWatchingSelected();
    bool postProcessMessage(const std::string& className, const std::string& title, unsigned long long wParam,
                            long long lParam);
    void postLocalMessage(int code, MASelectedAccount& selected, std::list<MAAccountInfo>& list);
    void uninitManager();
    // Before the application object goes: the group left and the socket closed, so
    // the last process to leave takes the segment away.
    static void releaseAtExit();

    bool showCurrentAccount(int sequence);
    void retrySwitchToAccount(const MAAccountInfo& account, int sequence, int retriesLeft);
    void cancelSwitchRequest(const MAAccountInfo& account, int sequence);
    void setWindowState(int state);
    bool updateWindowSize(int state, const QRect& rect);

    MAManager* const q;
    std::unique_ptr<MAObserver> observer;
    MAAccountInfo current;
    int windowState = 0;
    QRect normalGeometry;
    QSize maximumSize;
    MABlock block;
    QString blockKey; // the key block was attached under
    unsigned int messageId = 0;
    MAMailbox mailbox;
    int mergeMode = 1;
    std::atomic<bool> joined {false};
    bool prunePending = false;
    // Counts the times this process left the group; a switch retry runs only in the
    // membership that asked for it.
    int memberships = 0;
    QSocketNotifier* selectedWatch = nullptr;
    long long watchedPid = 0;
    // A process seen to end, gone even before it is reaped.
    long long endedPid = 0;
    MAManager::Scheduler scheduler;
};
