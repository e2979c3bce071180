#pragma once

#include "vorq_base/QtText.h"
#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QString>

#include <json/value.h>

#include <functional>
#include <string>

// Stored records -> exported values, and the display texts of customers and messages.
// Free of state apart from the two process-wide settings below; callable from any
// thread. The record-taking forms are templates over the stored records (user record,
// local chat session, chat message), read by the field names those records share.

// 4 for customer applications, 1 for everybody else.
VORQ_CORE_EXPORT int userTypeOfApp(const std::string& app);

// The enterprise-IM masking switch: on at start; the settings service turns it off
// when the workbench configuration lists "EimDesensitize".
VORQ_CORE_EXPORT void setEimMasking(bool on);
VORQ_CORE_EXPORT bool eimMasking();
// Where the masking of the marketplace's own customers reads the merchant's mall
// type (the waiter service registers it); without one the type is 0.
VORQ_CORE_EXPORT void setMallTypeSource(std::function<int()> source);

VORQ_CORE_EXPORT bool isEimCustomerApp(const QString& app);
// The pin as a customer list shows it: masked for the enterprise-IM customers (while
// the switch is on) and for the marketplace's own customers of mall types 22 and 44.
VORQ_CORE_EXPORT QString maskCustomerName(const QString& app, const QString& pin);
// A record flagged for masking (maskFlag 1) shows first character, "***", last one.
VORQ_CORE_EXPORT QString maskedPinOf(const std::string& pin, int maskFlag);

// The compact JSON summary of a message that session lists show.
VORQ_CORE_EXPORT std::string messageSummaryText(int sessionType, int contentType, int status, int direction,
                                                int extraVal1, const std::string& content,
                                                const std::string& nativeID, const std::string& extraStr4,
                                                bool atMe);

// Splits a message text into {"type": 1, "content": text} and {"type": 2, "content":
// "#E-a01"} items appended to items. With limit > 0 it stops once the items count that
// much (text items by their bytes, emoji codes as 2). Always true.
VORQ_CORE_EXPORT bool parseTextContentToJson(const std::string& text, int limit, Json::Value& items);

VORQ_CORE_EXPORT bool avatarFileExists(const std::string& path);

template <class UserRecord>
QString maskedPinOf(const UserRecord& record)
{
    return maskedPinOf(record.pin, record.maskFlag);
}

template <class LocalSession, class Message>
std::string messageSummaryText(const LocalSession& session, const Message& message, bool atMe)
{
    return messageSummaryText(session.sessionType, message.contentType, message.status, message.direction,
                              message.extraVal1, message.content, message.nativeID, message.extraStr4, atMe);
}

// Fills a QUserInfo, the avatar only when avatarExists(path) says its file is there;
// false (info untouched) for a record without pin.
template <class UserRecord, class UserInfo, class AvatarExists>
bool userModelToUserInfo(const UserRecord& record, UserInfo& info, const AvatarExists& avatarExists)
{
    if (record.pin.empty())
        return false;
    using vorq::qttext::qs;
    info.userType = userTypeOfApp(record.app);
    info.appPin = qs(record.appPin);
    info.app = qs(record.app);
    info.pin = qs(record.pin);
    info.rawPin = info.pin;
    info.talloId = qs(record.talloId);
    info.talloAccount = qs(record.talloAccount);
    if (avatarExists(record.avatar))
        info.avatar = qs(record.avatar);
    info.nickname = qs(record.nickname);
    info.namecard = qs(record.namecard);
    info.teamID = qs(record.teamID);
    info.encourage = static_cast<i64>(record.encourage);
    info.userName = qs(record.userName);
    info.shopName = qs(record.shopName);
    if (!info.namecard.isEmpty())
        info.showName = info.namecard;
    else if (info.userType != 4 || record.app == "orrin.customer")
        info.showName = info.nickname;
    info.maskedPin = maskedPinOf(record);
    if (info.showName.isEmpty())
        info.showName = info.maskedPin.isEmpty() ? maskCustomerName(info.app, info.pin) : info.maskedPin;
    return true;
}

template <class UserRecord, class UserInfo>
bool userModelToUserInfo(const UserRecord& record, UserInfo& info)
{
    return userModelToUserInfo(record, info, avatarFileExists);
}

// Fills a QSessionInfo from a local chat session and its last message.
template <class LocalSession, class Message, class SessionInfo>
void sessionModelToSessionInfo(const LocalSession& session, const Message& last, SessionInfo& info)
{
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    info.sessionType = session.sessionType;
    info.sessionID = text(session.sessionID);
    info.sid = text(session.sid);
    info.venderID = text(session.venderID);
    info.ownerType = session.ownerType;
    info.appID = text(session.ownerAppID);
    info.pin = text(session.ownerPin);
    info.unreadCount = session.unreadCount;
    info.lastTimestamp = static_cast<u64>(last.timestamp);
    info.lastMsg = text(messageSummaryText(session, last, false));
}
