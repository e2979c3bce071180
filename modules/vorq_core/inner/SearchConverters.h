#pragma once

#include "ModelConverters.h"

#include "vorq_base/TextUtils.h"
#include "vorq_core/SearchTypes.h"

#include <string>

// The search entries of the stored records, one rule per source. Templates over the
// records of the modules that serve the sources (customer sessions, stored users,
// organisation members, groups, local chat sessions with their messages), read by
// their field names. The refusing rules answer false and leave the entry alone.
namespace search {

inline QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// A customer session: refused without pin and for enterprise-IM customers.
template <class SessionRecord>
bool entryOfSession(const SessionRecord& session, const std::string& keyword, QSearchInfo& entry)
{
    if (session.pin.empty() || isEimCustomerApp(text(session.appID)))
        return false;
    entry.keyword = text(keyword);
    entry.sessionType = session.sessionType;
    entry.appPin = text(TextUtils::mergeString(session.pin, session.appID, ":"));
    entry.app = text(session.appID);
    entry.pin = text(session.pin);
    entry.showName = maskCustomerName(entry.app, entry.pin);
    entry.venderId = text(session.venderID);
    entry.sessionId = text(session.sessionID);
    return true;
}

// A stored customer: refused without pin and for enterprise-IM customers. A pin shown
// as the name is masked as in every customer list (the record's own mask first).
template <class UserRecord>
bool entryOfCustomer(const UserRecord& user, const std::string& keyword, QSearchInfo& entry)
{
    if (user.pin.empty() || isEimCustomerApp(text(user.app)))
        return false;
    entry.keyword = text(keyword);
    entry.sessionType = userTypeOfApp(user.app);
    entry.appPin = text(user.appPin);
    entry.app = text(user.app);
    entry.pin = text(user.pin);
    entry.talloId = text(user.talloId);
    entry.talloAccount = text(user.talloAccount);
    entry.nickname = text(user.nickname);
    entry.namecard = text(user.namecard);
    if (!entry.namecard.isEmpty())
        entry.showName = entry.namecard;
    else if (entry.sessionType != 4)
        entry.showName = entry.nickname;
    if (entry.showName.isEmpty()) {
        const QString masked = maskedPinOf(user);
        entry.showName = masked.isEmpty() ? maskCustomerName(entry.app, entry.pin) : masked;
    }
    if (avatarFileExists(user.avatar))
        entry.avatar = text(user.avatar);
    return true;
}

template <class OrgRecord>
void entryOfColleague(const OrgRecord& member, const std::string& keyword, QSearchInfo& entry)
{
    entry.keyword = text(keyword);
    entry.sessionType = 1;
    entry.appPin = text(TextUtils::mergeString(member.orgPin, "vi.ridiru", ":"));
    entry.app = QStringLiteral("vi.ridiru");
    entry.pin = text(member.orgPin);
    entry.nickname = text(member.orgName);
    entry.showName = member.orgName.empty() ? entry.pin : entry.nickname;
}

template <class GroupRecord>
void entryOfGroup(const GroupRecord& group, const std::string& keyword, QSearchInfo& entry)
{
    entry.keyword = text(keyword);
    entry.sessionType = 2;
    entry.ownerType = group.groupType;
    entry.pin = text(group.pin);
    entry.nickname = text(group.nickname);
    entry.showName = group.nickname.empty() ? entry.pin : entry.nickname;
    entry.avatar = text(group.avatar);
    entry.groupFlag = group.flag;
}

// A found message with the local session it belongs to (empty fields when that is not
// stored).
template <class LocalSession, class Message>
void entryOfMessage(const LocalSession& session, const Message& message, const std::string& keyword,
                    QSearchInfo& entry)
{
    entry.keyword = text(keyword);
    entry.sessionType = session.sessionType;
    entry.ownerType = session.ownerType;
    entry.app = text(session.ownerAppID);
    entry.pin = text(session.ownerPin);
    entry.showName = maskCustomerName(entry.app, entry.pin);
    entry.venderId = text(session.venderID);
    entry.sessionId = text(session.sessionID);
    entry.msgSummary = text(messageSummaryText(session, message, false));
    entry.msgID = text(message.msgID);
    entry.timestamp = static_cast<u64>(message.timestamp);
}

} // namespace search
