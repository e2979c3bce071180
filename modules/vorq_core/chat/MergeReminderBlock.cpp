/*
 * Turns reminder accounts into JSON text and back, and moves that text in and out of the two areas
 * of the shared block. A read parses the text that readArea returns; a write builds the complete
 * text first and passes it to writeArea in one call. Lists keep their order in both directions,
 * which matters because position tells how old an entry is.
 */
#include "MergeReminderBlock.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"

namespace {

Json::Value accountValue(const MRAccountInfo& account)
{
    Json::Value value(Json::objectValue);
    JSONUtils::put("appID", account.appID, value);
    JSONUtils::put("pin", account.pin, value);
    JSONUtils::put("className", account.className, value);
    JSONUtils::put("title", account.title, value);
    JSONUtils::put("key", account.key, value);
    return value;
}

MRAccountInfo accountOf(const Json::Value& value)
{
    MRAccountInfo account;
    account.appID = JSONUtils::optString("appID", value);
    account.pin = JSONUtils::optString("pin", value);
    account.className = JSONUtils::optString("className", value);
    account.title = JSONUtils::optString("title", value);
    // A missing key reads as 0, below the keys given out by joins, which start at 1.
    account.key = JSONUtils::optInt("key", value, 0);
    return account;
}

} // namespace

bool MergeReminderBlock::readSelectedAccount(MRAccountInfo& out)
{
    const char* text = readArea(0, kSelectedSize);
    if (text)
        parseAccount(text, kSelectedSize, out);
    return text != nullptr;
}

bool MergeReminderBlock::readAllAccount(std::list<MRAccountInfo>& out)
{
    const char* text = readArea(kListOffset, kListSize);
    if (text)
        parseAccountList(text, kListSize, out);
    return text != nullptr;
}

bool MergeReminderBlock::writeSelectedAccount(const MRAccountInfo& account)
{
    // Both must be empty to clear; an account with only one of them is still written.
    const bool clear = account.appID.empty() && account.pin.empty();
    return writeArea(0, kSelectedSize, clear ? std::string() : accountToJson(account), "selected account");
}

bool MergeReminderBlock::writeAllAccount(std::list<MRAccountInfo>& list)
{
    if (!isAttached())
        return false;
    std::string text = accountListToJson(list);
    // The text is built again after each removal, so the size compared is the real one. The loop
    // ends at the latest with an empty list, whose text has size 0.
    while (text.size() > size_t(kListSize)) {
        LOG_WARN("account list too long, oldest left out: " << LogMask::text(list.front().pin));
        list.pop_front();
        text = accountListToJson(list);
    }
    return writeArea(kListOffset, kListSize, text, "account list");
}

bool MergeReminderBlock::parseAccount(const char* text, int length, MRAccountInfo& account)
{
    Json::Value value;
    if (!text || length < 1 || !JSONUtils::parseJSON(text, length, value))
        return false;
    // Replaced only after a successful parse, so a failure leaves the caller's values as they
    // were.
    account = accountOf(value);
    return true;
}

bool MergeReminderBlock::parseAccountList(const char* text, int length, std::list<MRAccountInfo>& list)
{
    Json::Value value;
    if (!text || length < 1 || !JSONUtils::parseJSON(text, length, value) || !JSONUtils::isJSONArray(value))
        return false;
    // Entries are added behind what the list already holds; pass an empty list to get only the
    // stored ones.
    for (const Json::Value& item : value)
        list.push_back(accountOf(item));
    return true;
}

std::string MergeReminderBlock::accountToJson(const MRAccountInfo& account)
{
    return JSONUtils::stringFromJSON(accountValue(account));
}

std::string MergeReminderBlock::accountListToJson(const std::list<MRAccountInfo>& list)
{
    if (list.empty())
        return std::string();
    Json::Value array(Json::arrayValue);
    for (const MRAccountInfo& account : list)
        array.append(accountValue(account));
    return JSONUtils::stringFromJSON(array);
}
