#pragma once

#include "vorq_ui_export.h"

#include <QObject>
#include <QString>

namespace vorq {

// The one hub through which widgets built far apart tell each other about events: an
// emitter emits on the instance, a listener connects to it. Lives until the process ends.
class VORQ_UI_EXPORT SignalCenter : public QObject
{
    Q_OBJECT
public:
    // Created on the first call, from any thread.
    static SignalCenter* instance();

signals:
    void sigMainWindowMoved();
    void sigShowNewFeatures();
    void sigSwitchLeftBar(QString name);
    void sigShowBadgeAnimation(QString name);
    void sigSelectLeftbar(QString itemID, QString url);
    void sigLeftbarOpen(QString name, QString pluginID, QString url);
    void sigOpenRightPlugin(int type, QString pluginID);
    void sigResend(QString msgID);
    void sigEdit(QString content);
    void sigNegativeServiceResend(QString msgID);
    void sigNegativeServiceEdit(QString msgID, QString content);
    void sigGlobalRobotStatus(int status);
    void sigOffline();
    // A transfer of the chat to a colleague or a group succeeded: `to` is whom it went to
    // as the transfer list shows them (empty when not known).
    void sigSessionHandedOver(QString chatKey, QString to);

private:
    SignalCenter() = default;
};

} // namespace vorq
