#pragma once

#include "vorq_ui_export.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class QGroupInfo;
class QWidget;
class WeakFlag;
class ZpqReportObserver;

namespace Json {
class Value;
}

namespace vorq {

class CommonTipDialog;
class MainWindow;

// The main window's part in the host workbench's channel: the host's commands (open a
// chat, a web page or a group, hot keys, skins, settings, the unread list, quit on a
// closed pipe) and the exceptions passed back to the host. Every callback given away
// holds a weak reference to the token and does nothing once the window is gone.
class VORQ_UI_EXPORT MainWindowPrivate : public QObject
{
    Q_OBJECT
public:
    MainWindowPrivate();
    ~MainWindowPrivate() override;

    // Takes the built window and, when the host workbench started this process, hands
    // the channel its observer; true then.
    bool bind(MainWindow* window);
    void addParvuChannelObserver();

    // Whether this account is the one the merged window shows.
    bool isSelectedAccount() const;
    // Not opened; deleted on close.
    CommonTipDialog* createOfflineTipDialog(QWidget* parent);

    // The host's commands.
    void openWindowCommand(int type, const std::string& app, const std::string& pin, const std::string& extra);
    void jsOpenTALLOWorkbench(const std::string& json);
    void jewelryDesigner1v1(const Json::Value& params);
    void openOfficialP2P(const Json::Value& params);
    void openGroupCommand(const std::string& groupType, const std::string& groupId);
    void p2pJumpVerification(const std::string& app, const std::string& pin, const std::string& verifyData);
    void queryGroup(int kind, const std::string& groupId, const QString& source);
    void handleGroupInfo(int code, const QGroupInfo& group, const QString& source);
    void switchGroupSession(int kind, const std::string& groupId);
    void openDesignerChat(const std::string& app, const std::string& pin, const std::string& vendorId);
    void openP2PSession(const std::string& app, const std::string& pin);
    void openSessionWindow(int type, const std::string& app, const std::string& pin);

    // The page of a pin holding "new_web_ui/": everything after that prefix; empty when
    // the pin does not hold it.
    static std::string webPageOfPin(const std::string& pin);

private:
    void toast(int level, const QString& text) const;

    std::shared_ptr<WeakFlag> m_alive;
    MainWindow* m_owner = nullptr;
    bool m_channelBound = false;
    ZpqReportObserver* m_reportObserver = nullptr; // owned by the tracking service
};

} // namespace vorq
