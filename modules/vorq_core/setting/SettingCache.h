#pragma once

#include <string>

// Every setting of the agent, as the per-user store holds it; copied by value.
struct SettingCache
{
    int showCloseConfirm = 0;
    int mainCloseAction = 0;
    int screenshotHideMain = 0;
    int sendShortcutKey = 0;
    int qrAutoMatching = 0;
    int currentSessionReminded = 1;
    int reminderModeRecept = 0;
    int reminderRingtoneRecept = 0;
    int reminderModeChat = 0;
    int reminderRingtoneChat = 0;
    int reminderTodo = 0;
    int reminderRingtoneTodo = 0;
    int reminderIncoming = 0;
    int reminderRingIncoming = 0;
    std::string pluginOpenInfo;
    std::string fontInfo;
    std::string screenHotKey;
    std::string openTalloHotKey;
    std::string openMsgBoxKey;
    std::string switchLongestTimeHotKey;
    std::string switchLatestUserHotKey;
    int skinType = 4;
    // The interface language the agent chose: 1 Chinese, 2 English, 0 none yet.
    int language = 0;
    int videoPlayer = 0;
    int repeatMarkSwitch = 0;
    int rememberPosSwitch = 1;
    std::string windowSize;
    std::string dialogVersion;
    std::string receptionVersion;
    int caBakupUrlEnable = 0;
    int caFreeLogin = 1;
    int outSideUrlFree = 0;
    std::string pluginCAABConfigUrl;
    int fakeImage = 0;
    int uiMode = 0;
    // The chat setting information, loaded with the others so that no read of the
    // store leaves the core queue.
    std::string chatSettingInfo;
};

// How the setting module reports to the settings service; called on the core queue.
class ISettingDelegate
{
public:
    virtual ~ISettingDelegate() = default;
    virtual void loaded(const SettingCache& cache) = 0;
    virtual void refreshStringValue(const std::string& key, const std::string& value) = 0;
    virtual void refreshIntValue(const std::string& key, int value) = 0;
};
