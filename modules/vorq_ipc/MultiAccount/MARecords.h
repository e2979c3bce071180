#pragma once

#include "vorq_ipc_export.h"

#include <QRect>

#include <functional>
#include <list>
#include <string>

// One account of the multi-account list: one joined workbench process.
class VORQ_IPC_EXPORT MAAccountInfo
{
public:
    MAAccountInfo();
    MAAccountInfo(const MAAccountInfo& other);
    MAAccountInfo(MAAccountInfo&& other) noexcept;
    MAAccountInfo& operator=(const MAAccountInfo& other);
    MAAccountInfo& operator=(MAAccountInfo&& other) noexcept;
    ~MAAccountInfo();

    void setAccount(const std::string& appID, const std::string& pin, const std::string& className,
                    const std::string& title, int skin, int unread);
    void setAccount(const std::string& appID, const std::string& pin, int skin, int unread);
    bool equalAccount(const std::string& appID, const std::string& pin) const;
    static bool compareByIndex(const MAAccountInfo& first, const MAAccountInfo& second);
    // Appends one entry per element of a JSON array (defaults for an element that is no
    // object); false, the list untouched, for anything else.
    static bool parseJSON(const char* data, int length, std::list<MAAccountInfo>& list);
    // "" for an empty list.
    static std::string toJSON(const std::list<MAAccountInfo>& list);

    std::string appID;
    std::string pin;
    // The process's socket, by which the others reach this account's window.
    std::string className;
    std::string title;
    int idx = 0;
    int unread = 0;
    int unreadMark = 0; // 1: messages came while another account was shown
    int skin = 0;
    int loginState = 0;
    std::string aid;
    // The joined process; 0 for an entry that names none, which is never pruned.
    long long pid = 0;
};

// The selection of the merged window: the shown account, a pending switch request and
// the shared window placement.
class VORQ_IPC_EXPORT MASelectedAccount
{
public:
    MASelectedAccount();
    MASelectedAccount(const MASelectedAccount& other);
    MASelectedAccount(MASelectedAccount&& other) noexcept;
    MASelectedAccount& operator=(const MASelectedAccount& other);
    MASelectedAccount& operator=(MASelectedAccount&& other) noexcept;
    ~MASelectedAccount();

    void setAccount(const std::string& appID, const std::string& pin, const std::string& className,
                    const std::string& title);
    void setSwitchRequest(const std::string& appID, const std::string& pin, int sequence);
    void clearSwitchRequest();
    bool matchesSwitchRequest(const std::string& appID, const std::string& pin, int sequence) const;
    bool hasSwitchRequest() const { return !switchAppID.empty() || !switchPin.empty(); }
    bool equalAccount(const std::string& appID, const std::string& pin) const;
    bool mergeWindow() const { return mode == 1; }
    // The geometry is taken only in the normal state (1).
    void setWindowRect(const QRect& rect, int state);
    // False, the record untouched, for a text that does not parse.
    bool parseJSON(const char* data, int length);
    std::string toJSON() const;

    int mode = 1; // 1 merged, 0 separate windows
    std::string appID;
    std::string pin;
    std::string className;
    std::string title;
    int switchSequence = 0;
    std::string switchAppID;
    std::string switchPin;
    int windowState = 0; // 1 normal, 2 minimized, 3 maximized, 4 hidden
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// A selection with its account list, as one record.
struct VORQ_IPC_EXPORT MAMessageParam
{
    MAMessageParam();
    MAMessageParam(const MAMessageParam& other);
    MAMessageParam(MAMessageParam&& other) noexcept;
    MAMessageParam& operator=(const MAMessageParam& other);
    MAMessageParam& operator=(MAMessageParam&& other) noexcept;
    ~MAMessageParam();

    MASelectedAccount selected;
    std::list<MAAccountInfo> accounts;
    bool firstFlag = false;
    bool secondFlag = false;
};

// The multi-account manager's callbacks into the user interface, on the main thread.
class VORQ_IPC_EXPORT MAObserver
{
public:
    MAObserver();
    MAObserver(const MAObserver& other);
    MAObserver(MAObserver&& other) noexcept;
    MAObserver& operator=(const MAObserver& other);
    MAObserver& operator=(MAObserver&& other) noexcept;
    ~MAObserver();

    // Local events: 1 show, 2 hide, 3 list or selection changed, 4 alert, 6 bring
    // forward, 7 restore and flash, 8 toggle.
    std::function<void(int, MASelectedAccount&, std::list<MAAccountInfo>&)> accountEventCallback;
    std::function<void(int)> loginStateCallback;
    // (9 reception reminder mode or 10 chat reminder mode, value)
    std::function<void(int, int)> settingSyncCallback;
};
