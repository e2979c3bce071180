#include "CoreContext.h"

#include "vorq_base/CipherUtils.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/storage/SharedStorage.h"
#include "vorq_waiter/WaiterModule.h"
#include "vorq_base/LogMask.h"

#include <cstdio>

namespace {

const char kMergeKey[] = "MA_MERGE_SETTING";
const char kUpgradeInfoKey[] = "UPGRADE_VERSION_INFO";
const char kScaleKey[] = "SCALE_MULTIPLE";
const char kLanguageKey[] = "INTERFACE_LANGUAGE";
const char kGuideKey[] = "WORKBENCH_KIV";
const char kBadgeNameKey[] = "BADGE_NAME";
const char kBadgeWearKey[] = "BADGE_WEAR_FLAG";

// Stored merge values: 1 off, 2 on; never written counts as on.
const int kMergeOff = 1;
const int kMergeOn = 2;

void postResult(const std::function<void(int)>& callback, int result)
{
    if (callback)
        MainQueue::asyncDispatch([callback, result] { callback(result); });
}

bool sameContent(const std::string& a, const std::string& b)
{
    return FileUtils::fileSize(a) == FileUtils::fileSize(b) && CipherUtils::fileMD5(a) == CipherUtils::fileMD5(b);
}

// Puts a copy of source at target, replacing what is there only once the copy is whole.
bool copyReplacing(const std::string& source, const std::string& target)
{
    const std::string part = target + ".part";
    FileUtils::removeFile(part);
    if (!FileUtils::copyFile(source, part))
        return false;
    if (std::rename(part.c_str(), target.c_str()) == 0)
        return true;
    FileUtils::removeFile(part);
    return false;
}

} // namespace

void CoreContext::lastLoginUsers(std::function<void(std::vector<LoginAccount>, int, std::string)> callback)
{
    if (!callback)
        return;
    dispatch([this, callback] {
        std::vector<LoginAccount> accounts;
        m_sharedStorage->queryLoginAccounts(accounts);
        for (LoginAccount& account : accounts) {
            const std::string path = avatarFilePath(account.avatarName);
            account.avatarName = !path.empty() && FileUtils::fileExists(path) ? path : std::string();
        }
        const int merge = m_sharedStorage->intValue(kMergeKey) != kMergeOff ? 1 : 0;
        callback(std::move(accounts), merge, m_sharedStorage->stringValue(kUpgradeInfoKey));
    });
}

void CoreContext::saveLoginAccount(const LoginAccount& account)
{
    dispatch([this, account] {
        if (m_sharedStorage->queryLoginAccount(account.lowerPin))
            m_sharedStorage->updateLoginColumns(account);
        else
            m_sharedStorage->insertLoginAccount(account);
    });
}

void CoreContext::removeLoginUser(const std::string& lowerPin, std::function<void(std::vector<LoginAccount>)> callback)
{
    dispatch([this, lowerPin, callback] {
        m_sharedStorage->deleteLoginAccount(lowerPin);
        std::vector<LoginAccount> accounts;
        m_sharedStorage->queryLoginAccounts(accounts);
        if (callback)
            callback(std::move(accounts));
    });
}

void CoreContext::queryLoginAccount(const std::string& lowerPin, std::function<void(LoginAccount)> callback)
{
    if (!callback)
        return;
    dispatch([this, lowerPin, callback] {
        if (auto row = m_sharedStorage->queryLoginAccount(lowerPin)) {
            callback(*row);
            return;
        }
        LoginAccount fresh;
        fresh.lowerPin = lowerPin;
        callback(fresh);
    });
}

void CoreContext::updateLoginAccount(const std::string& lowerPin, int autoLogin, int remember, int presence,
                                     std::function<void(int)> callback)
{
    if (lowerPin.empty())
        return;
    dispatch([this, lowerPin, autoLogin, remember, presence, callback] {
        int result = -1;
        if (auto row = m_sharedStorage->queryLoginAccount(lowerPin)) {
            if (autoLogin != -1)
                row->autoLogin = autoLogin;
            if (remember != -1)
                row->remember = remember;
            if (presence != -1)
                row->presence = presence;
            if (row->remember != 1)
                row->pwd.clear(); // a password not to be remembered is not kept either
            result = m_sharedStorage->updateLoginAccount(*row) ? 1 : -1;
        }
        postResult(callback, result);
    });
}

void CoreContext::updateLoginAccountAvatar(const std::string& lowerPin, const std::string& avatarPath)
{
    if (lowerPin.empty())
        return;
    dispatch([this, lowerPin, avatarPath] {
        std::string source = avatarPath;
        if (source.empty()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            source = m_avatarPath;
        }
        const std::string fileName = FileUtils::fileName(source);
        const std::string target = avatarFilePath(fileName);
        if (target.empty())
            return;
        // A changed avatar under the same name replaces the older copy.
        if (!target.empty() && FileUtils::fileExists(source) &&
            (!FileUtils::fileExists(target) || !sameContent(source, target)) && !copyReplacing(source, target))
            LOG_WARN("avatar copy failed, " << LogMask::text(target, 260));
        auto row = m_sharedStorage->queryLoginAccount(lowerPin);
        if (row && row->avatarName != fileName) {
            row->avatarName = fileName;
            m_sharedStorage->updateAvatarName(*row);
        }
    });
}

void CoreContext::setAvatarPath(const std::string& path)
{
    dispatch([this, path] {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_avatarPath = path;
    });
}

std::string CoreContext::avatarFilePath(const std::string& fileName) const
{
    // The name comes from a stored account row: it never climbs out of the folder.
    if (!FileUtils::isPathComponent(fileName)) {
        if (!fileName.empty())
            LOG_WARN("avatar name refused, " << LogMask::text(fileName));
        return std::string();
    }
    const std::string allUsers = allUserPath();
    if (allUsers.empty())
        return std::string();
    const std::string folder = FileUtils::appendComponent(allUsers, "Avatars");
    if (!FileUtils::makeDirectory(folder))
        return std::string();
    return FileUtils::pathInside(folder, fileName);
}

void CoreContext::saveUpgradeVersionInfo(const std::string& info)
{
    dispatch([this, info] { m_sharedStorage->setStringValue(kUpgradeInfoKey, info); });
}

std::string CoreContext::badgeName()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_badgeName.empty())
            return m_badgeName;
    }
    // Read outside the lock every identity getter takes: the all-users file may be
    // busy with another account process for seconds.
    const std::string stored = m_sharedStorage->stringValue(kBadgeNameKey);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_badgeName.empty())
        m_badgeName = stored;
    return m_badgeName;
}

void CoreContext::setBadgeName(const std::string& name)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_badgeName == name)
            return;
        m_badgeName = name;
    }
    m_sharedStorage->setStringValue(kBadgeNameKey, name);
}

int CoreContext::badgeWearFlag(const std::string& name)
{
    if (name.empty())
        return -1;
    const std::string text = m_sharedStorage->stringValue(kBadgeWearKey);
    Json::Value stored;
    if (text.empty() || !JSONUtils::parseJSON(text, stored))
        return -1;
    if (JSONUtils::optString("name", stored, "") != name)
        return -1;
    return JSONUtils::optInt("flag", stored, 0);
}

void CoreContext::saveBadgeWearFlag(const QString& name, int flag, bool notify)
{
    Json::Value record;
    JSONUtils::put("name", name.toStdString(), record);
    JSONUtils::put("flag", flag, record);
    m_sharedStorage->setStringValue(kBadgeWearKey, JSONUtils::stringFromJSON(record));
    if (notify) {
        if (std::shared_ptr<waiter::WaiterModule> waiter = waiterModule())
            waiter->refreshWaiterBadge();
    }
}

int CoreContext::guideVersion()
{
    return int(m_sharedStorage->intValue(kGuideKey));
}

void CoreContext::setGuideVersion(int version)
{
    dispatch([this, version] { m_sharedStorage->setIntValue(kGuideKey, version); });
}

int CoreContext::scaleValue()
{
    return int(m_sharedStorage->intValue(kScaleKey));
}

void CoreContext::getScaleValue(std::function<void(int)> callback)
{
    if (!callback)
        return;
    dispatch([this, callback] { postResult(callback, int(m_sharedStorage->intValue(kScaleKey))); });
}

void CoreContext::setScaleValue(int value, std::function<void(int)> callback)
{
    dispatch([this, value, callback] { postResult(callback, m_sharedStorage->setIntValue(kScaleKey, value) ? 2 : -1); });
}

int CoreContext::startLanguage()
{
    return int(m_sharedStorage->intValue(kLanguageKey));
}

void CoreContext::setStartLanguage(int language)
{
    dispatch([this, language] { m_sharedStorage->setIntValue(kLanguageKey, language); });
}

void CoreContext::multiAccountMerge(std::function<void(int)> callback)
{
    if (!callback)
        return;
    dispatch([this, callback] { postResult(callback, m_sharedStorage->intValue(kMergeKey) != kMergeOff ? 1 : 0); });
}

void CoreContext::setMultiAccountMerge(int on, std::function<void(int)> callback)
{
    dispatch([this, on, callback] {
        const bool stored = m_sharedStorage->setIntValue(kMergeKey, on == 1 ? kMergeOn : kMergeOff);
        postResult(callback, stored ? 1 : -1);
    });
}
