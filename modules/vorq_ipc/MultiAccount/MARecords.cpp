/*
 * Converts the account list and the window selection to JSON text and back, and keeps the rules
 * for changing them. Each parseJSON reads the same keys that its toJSON writes, so a field added
 * on one side must be added on the other or it is lost on the way. An account is identified by
 * appID and pin together. A switch request lives in the selection as a number with the target's
 * appID and pin, and counts as pending while one of those names is filled.
 */
#include "MARecords.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_core/inner/ValueMembers.h"

VORQ_DEFAULT_VALUE_MEMBERS(MAAccountInfo)
VORQ_DEFAULT_VALUE_MEMBERS(MASelectedAccount)
VORQ_DEFAULT_VALUE_MEMBERS(MAMessageParam)
VORQ_DEFAULT_VALUE_MEMBERS(MAObserver)

void MAAccountInfo::setAccount(const std::string& newAppID, const std::string& newPin, const std::string& newClassName,
                               const std::string& newTitle, int newSkin, int newUnread)
{
    // Both forms leave idx, unreadMark, loginState, aid and pid alone, so refreshing an entry
    // keeps its tab position and its process.
    setAccount(newAppID, newPin, newSkin, newUnread);
    className = newClassName;
    title = newTitle;
}

// Also keeps className and title, for a change that does not concern the window.
void MAAccountInfo::setAccount(const std::string& newAppID, const std::string& newPin, int newSkin, int newUnread)
{
    appID = newAppID;
    pin = newPin;
    skin = newSkin;
    unread = newUnread;
}

// The same pin under two appIDs makes two different accounts.
bool MAAccountInfo::equalAccount(const std::string& otherAppID, const std::string& otherPin) const
{
    return appID == otherAppID && pin == otherPin;
}

// Strictly less, as list sorting requires. Entries with the same idx keep their order, because
// std::list sorts stably.
bool MAAccountInfo::compareByIndex(const MAAccountInfo& first, const MAAccountInfo& second)
{
    return first.idx < second.idx;
}

bool MAAccountInfo::parseJSON(const char* data, int length, std::list<MAAccountInfo>& list)
{
    Json::Value root;
    // Checked before the first entry is added, so a failure never leaves half a list behind.
    if (!JSONUtils::parseJSON(data, length, root) || !root.isArray())
        return false;
    for (const Json::Value& element : root) {
        // Entries are added behind those already in the list; a caller that wants only the parsed
        // ones passes an empty list.
        MAAccountInfo account;
        account.appID = JSONUtils::optString("appID", element);
        account.pin = JSONUtils::optString("pin", element);
        account.className = JSONUtils::optString("className", element);
        account.title = JSONUtils::optString("title", element);
        account.idx = JSONUtils::optInt("idx", element);
        account.unread = JSONUtils::optInt("unread", element);
        account.unreadMark = JSONUtils::optInt("unreadMark", element);
        account.skin = JSONUtils::optInt("skin", element);
        account.loginState = JSONUtils::optInt("loginState", element);
        account.aid = JSONUtils::optString("aid", element);
        // Read as 64 bits to match the field, as toJSON writes it.
        account.pid = JSONUtils::optInt64("pid", element);
        list.push_back(std::move(account));
    }
    return true;
}

std::string MAAccountInfo::toJSON(const std::list<MAAccountInfo>& list)
{
    if (list.empty())
        return std::string();
    Json::Value root(Json::arrayValue);
    for (const MAAccountInfo& account : list) {
        Json::Value entry(Json::objectValue);
        JSONUtils::put("appID", account.appID, entry);
        JSONUtils::put("pin", account.pin, entry);
        JSONUtils::put("className", account.className, entry);
        JSONUtils::put("title", account.title, entry);
        JSONUtils::put("idx", account.idx, entry);
        JSONUtils::put("unread", account.unread, entry);
        JSONUtils::put("unreadMark", account.unreadMark, entry);
        JSONUtils::put("skin", account.skin, entry);
        JSONUtils::put("loginState", account.loginState, entry);
        JSONUtils::put("aid", account.aid, entry);
        JSONUtils::put("pid", static_cast<i64>(account.pid), entry);
        root.append(entry);
    }
    return JSONUtils::stringFromJSON(root);
}

void MASelectedAccount::setAccount(const std::string& newAppID, const std::string& newPin,
                                   const std::string& newClassName, const std::string& newTitle)
{
    appID = newAppID;
    pin = newPin;
    className = newClassName;
    title = newTitle;
}

// Replaces whatever request was pending; the record has room for one.
void MASelectedAccount::setSwitchRequest(const std::string& newAppID, const std::string& newPin, int sequence)
{
    switchAppID = newAppID;
    switchPin = newPin;
    switchSequence = sequence;
}

// The number stays, because the next request counts on from it. After request 4 is cleared the
// next one is 5, so a late message with 4 cannot match it.
void MASelectedAccount::clearSwitchRequest()
{
    switchAppID.clear();
    switchPin.clear();
}

bool MASelectedAccount::matchesSwitchRequest(const std::string& otherAppID, const std::string& otherPin,
                                             int sequence) const
{
    // The number alone is not enough: it outlives clearSwitchRequest, while the names are then
    // empty and match no real account.
    return sequence == switchSequence && otherAppID == switchAppID && otherPin == switchPin;
}

bool MASelectedAccount::equalAccount(const std::string& otherAppID, const std::string& otherPin) const
{
    return appID == otherAppID && pin == otherPin;
}

void MASelectedAccount::setWindowRect(const QRect& rect, int state)
{
    windowState = state;
    // The state is stored in any case, the rectangle only for a normal window. A window at 100,50
    // with 1200x800 that is then maximized has state 3 and still these four values, so its normal
    // size is not lost.
    if (state != 1)
        return;
    x = rect.left();
    y = rect.top();
    w = rect.width();
    h = rect.height();
}

bool MASelectedAccount::parseJSON(const char* data, int length)
{
    Json::Value root;
    if (!JSONUtils::parseJSON(data, length, root))
        return false;
    // A text without a mode means merged, the same default as in a new record.
    mode = JSONUtils::optInt("mode", root, 1);
    appID = JSONUtils::optString("appID", root);
    pin = JSONUtils::optString("pin", root);
    className = JSONUtils::optString("className", root);
    title = JSONUtils::optString("title", root);
    switchSequence = JSONUtils::optInt("switchSequence", root);
    switchAppID = JSONUtils::optString("switchAppID", root);
    switchPin = JSONUtils::optString("switchPin", root);
    windowState = JSONUtils::optInt("windowState", root);
    x = JSONUtils::optInt("x", root);
    y = JSONUtils::optInt("y", root);
    w = JSONUtils::optInt("w", root);
    h = JSONUtils::optInt("h", root);
    return true;
}

std::string MASelectedAccount::toJSON() const
{
    // Fields are written even at their default values, so a reader need not tell a missing key
    // from a zero.
    Json::Value root(Json::objectValue);
    JSONUtils::put("mode", mode, root);
    JSONUtils::put("appID", appID, root);
    JSONUtils::put("pin", pin, root);
    JSONUtils::put("className", className, root);
    JSONUtils::put("title", title, root);
    JSONUtils::put("switchSequence", switchSequence, root);
    JSONUtils::put("switchAppID", switchAppID, root);
    JSONUtils::put("switchPin", switchPin, root);
    JSONUtils::put("windowState", windowState, root);
    JSONUtils::put("x", x, root);
    JSONUtils::put("y", y, root);
    JSONUtils::put("w", w, root);
    JSONUtils::put("h", h, root);
    return JSONUtils::stringFromJSON(root);
}
