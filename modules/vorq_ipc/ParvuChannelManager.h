#pragma once

#include "ParvuChannelTypes.h"
#include "vorq_base/Types.h"
#include "vorq_ipc_export.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class ParvuChannelManagerPrivate;

// The channel to the host merchant workbench that started this process: two pipes
// named by the command-line item "pipe?param=<read pipe>&<write pipe>". It turns the
// host's commands into calls of the core and of the user interface's observer, holds
// what arrives before the main interface exists, and carries the notifications and
// requests of the rest of the system to the host. Until startUp succeeds every
// notification is dropped and every request answers false. On the main thread.
class VORQ_IPC_EXPORT ParvuChannelManager : public QObject
{
    Q_OBJECT

public:
    // The process's one manager, made on the first call and never destroyed.
    static ParvuChannelManager* sharedInstance();

    bool isSupported() const;
    // Whether the host workbench started this process and its channel is in use: the one
    // test of the rest of the program for its guest branches.
    static bool inUse();
    // Opens the two pipes named in the item; the callbacks wait in the start-up context
    // for the host's login. False, with the callbacks dropped, without both names.
    bool startUp(const QString& item, std::function<void(int, std::string, std::string)> startUpCallback,
                 std::function<void(std::string, std::string)> accountCallback);
    // Once the main window exists: tells the host (the window handle cut to 32 bits),
    // takes the observer over and replays what arrived before.
    void enterMainUI(unsigned int code, ParvuChannelObserver* observer);

    // Notifications; nothing is sent while the channel is not open.
    void unreadMsgChanged(int count);
    void baseInfoChanged(const std::string& avatarAddress);
    void changeSkinCallback(int skinIndex);
    void changeLoginInitStatus(int presence);
    void activePlatform();
    void trayIconAction(bool flashing, const std::string& text, int kind);
    void openSetting(const std::string& text);
    void openPlugin(const std::string& text, bool flag);
    void openUrl(const std::string& url, bool flag);
    void upgradeNewVersion();
    void loginNewAccount();
    void UploadInterfaceException(int kind, const QString& a, const QString& b, const QString& c);
    virtual void UploadCefException(int kind, const QString& a, const QString& b, const QString& c,
                                    const QString& d, const QString& e);

    // Requests; false, with the callback never called, when the channel is not open.
    // Otherwise the callback runs once, on the main thread: with the host's answer, or
    // with a failure after the time-out or when the channel closes.
    bool checkAppInstalled(const std::string& params,
                           std::function<void(bool ok, bool installed, const std::string& reason)> callback);
    bool getMeAuthCode(std::function<void(bool ok, const std::string& authCode, const std::string& message)> callback);

private:
    ParvuChannelManager();
    ~ParvuChannelManager() override;

    std::unique_ptr<ParvuChannelManagerPrivate> d;
    friend class ParvuChannelManagerPrivate;
};
