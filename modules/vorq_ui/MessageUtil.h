#pragma once

#include "vorq_ui_export.h"

#include <QObject>
#include <QString>

#include <string>

class QWidget;

namespace Json {
class Value;
}

namespace vorq {

// One-line texts of chat messages and the checks of actions some customers cannot use.
// A body is the JSON text (UTF-8) of a message as the core delivers it; what does not
// parse, a missing key or a missing service gives an empty text or false. Main thread.
class VORQ_UI_EXPORT MessageUtil : public QObject
{
    Q_OBJECT
public:
    // The summary of the session lists, search results and reminders: the texts of a
    // text message (whole parts, until 100 characters are reached), else the kind.
    static QString messageSummary(const std::string& body);
    // The words of a tip the program writes into a chat itself (chat::LocalTip), in the
    // program's language; empty for a tip it does not know.
    static QString localTipText(int tip);
    // The plain text of a "texts" array, emojis as their face texts.
    static QString joinTexts(const Json::Value& texts);
    // The plain text of a text message as typed in the input box.
    static QString contentText(const QString& content);
    // "[@ ME]" for a text message that mentions the agent.
    static QString atMeTag(const std::string& body);
    // "[red packet]" for a red-packet card.
    static QString redPacketSummary(const std::string& body);
    // The designer-store icon for the designer store's vendor, else empty.
    static QString designerChatIcon(const QString& venderId);
    // True, with a toast over the parent, for the designer store's vendor.
    static bool checkDesignerChat(const QString& venderId, QWidget* parent);
    // Customers of the enterprise-procurement channel (exact, case-sensitive).
    static bool isOstraCustomer(const QString& appId);
    // True, with a toast over the parent, for those customers.
    static bool checkOstraCustomer(const QString& appId, QWidget* parent);
};

} // namespace vorq
