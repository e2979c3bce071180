#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QString>

#include <functional>
#include <string>

// One notice handed to the new-notice observers.
class VORQ_CORE_EXPORT QNoticeMessage
{
public:
    QNoticeMessage();
    QNoticeMessage(const QNoticeMessage& other);
    QNoticeMessage(QNoticeMessage&& other) noexcept;
    QNoticeMessage& operator=(const QNoticeMessage& other);
    QNoticeMessage& operator=(QNoticeMessage&& other) noexcept;
    ~QNoticeMessage();

    int pType = 0;
    QString title;
    QString content;
    QString msgID;
    u64 mid = 0;
};

// Observes new notices: registered with NoticeService::addNewMessageObserver, which
// takes it over. Called on the main thread.
class VORQ_CORE_EXPORT QNewNoticeObserver
{
public:
    QNewNoticeObserver();
    QNewNoticeObserver(const QNewNoticeObserver& other);
    QNewNoticeObserver(QNewNoticeObserver&& other) noexcept;
    QNewNoticeObserver& operator=(const QNewNoticeObserver& other);
    QNewNoticeObserver& operator=(QNewNoticeObserver&& other) noexcept;
    ~QNewNoticeObserver();

    std::function<void(const QNoticeMessage& notice)> newNoticeCallback;
};

// Observes one setting key: registered with the settings service, which takes it over.
// Called on the main thread with the value stored.
class VORQ_CORE_EXPORT QSettingValueObserver
{
public:
    QSettingValueObserver();
    QSettingValueObserver(const QSettingValueObserver& other);
    QSettingValueObserver(QSettingValueObserver&& other) noexcept;
    QSettingValueObserver& operator=(const QSettingValueObserver& other);
    QSettingValueObserver& operator=(QSettingValueObserver&& other) noexcept;
    ~QSettingValueObserver();

    std::function<void(const std::string& value)> stringChanged;
    std::function<void(int value)> intChanged;
};

// Why an upgrade is not installed, as the agent is told.
enum class UpgradeRefusal {
    None = 0,
    // The application folder is kept by the system's packages or cannot be changed.
    FolderLocked,
    // No publisher key to check a downloaded package with.
    NoPublisherKey,
    NotSigned,
    Damaged,
    // Another workbench of the folder still ran when the wait was over.
    OthersRunning,
    // Another program of the folder (one of its tools) still ran when the wait was over.
    ProgramRunning,
    // The disk of the folder had no room for the new version.
    NoSpace,
    // The installer was ended before it had finished.
    Interrupted,
    // The package carries no signature at all (the server has none): no retry can help.
    Unsigned,
    // Not a refusal: the system's package manager replaced the folder's program while this
    // one ran (an apt upgrade); a restart starts the new version.
    ReplacedUnder,
    Failed,
};

// The upgrade service takes a registered record over: allocate a new one for every
// registration and never touch it afterwards.
class VORQ_CORE_EXPORT QUpgradeObserver
{
public:
    QUpgradeObserver();
    QUpgradeObserver(const QUpgradeObserver& other);
    QUpgradeObserver(QUpgradeObserver&& other) noexcept;
    QUpgradeObserver& operator=(const QUpgradeObserver& other);
    QUpgradeObserver& operator=(QUpgradeObserver&& other) noexcept;
    ~QUpgradeObserver();

    std::function<void(int kind, const QString& text1, const QString& text2, const QString& text3,
                       unsigned long long value)>
        showUpgradeInfo;
    std::function<void(const QString& text1, const QString& text2, unsigned long long value)>
        showDownloadComplete;
    std::function<void(const QString& package)> startInstall;
    // Why this installation could not install a downloaded package (None when it can):
    // an offer it cannot install is only told of, never downloaded. Called on the core
    // queue.
    std::function<UpgradeRefusal()> installRefusal;
    // The offer of a version this installation cannot install, told of once.
    std::function<void(const QString& version, UpgradeRefusal why)> showManualUpgrade;
    // A package handed to the installer was refused.
    std::function<void(UpgradeRefusal why)> installRefused;
};

// Taken over by the upgrade service like QUpgradeObserver.
class VORQ_CORE_EXPORT QDremUpgradeObserver
{
public:
    QDremUpgradeObserver();
    QDremUpgradeObserver(const QDremUpgradeObserver& other);
    QDremUpgradeObserver(QDremUpgradeObserver&& other) noexcept;
    QDremUpgradeObserver& operator=(const QDremUpgradeObserver& other);
    QDremUpgradeObserver& operator=(QDremUpgradeObserver&& other) noexcept;
    ~QDremUpgradeObserver();

    // Both texts empty with value -1 carries nothing.
    std::function<void(const QString& text1, const QString& text2, int value)> showNewVersion;
};

// Proportions of the reception screen's four panes.
class VORQ_CORE_EXPORT QReceptionWindowLayout
{
public:
    QReceptionWindowLayout() = default;
    QReceptionWindowLayout(const QReceptionWindowLayout& other) = default;
    QReceptionWindowLayout& operator=(const QReceptionWindowLayout& other);
    QReceptionWindowLayout& operator=(QReceptionWindowLayout&& other) noexcept;

    int session = 0;
    int chat = 0;
    int quickReplay = 0;
    int plugin = 0;
};

// Heights inside the chat pane.
class VORQ_CORE_EXPORT QReceptionChatLayout
{
public:
    QReceptionChatLayout() = default;
    QReceptionChatLayout(const QReceptionChatLayout& other) = default;
    QReceptionChatLayout& operator=(const QReceptionChatLayout& other);
    QReceptionChatLayout& operator=(QReceptionChatLayout&& other) noexcept;

    int chatTitle = 0;
    int chatMsg = 0;
    int chatInput = 0;
};

class VORQ_CORE_EXPORT QWindowLayout
{
public:
    QWindowLayout() = default;
    QWindowLayout(const QWindowLayout& other) = default;
    QWindowLayout& operator=(const QWindowLayout& other);
    QWindowLayout& operator=(QWindowLayout&& other) noexcept;

    QReceptionWindowLayout receptionWindowLayout;
    QReceptionChatLayout receptionChatLayout;
};

// The main window's size and the reception proportions, as the settings keep them.
class VORQ_CORE_EXPORT QWindowSize
{
public:
    QWindowSize();
    QWindowSize(const QWindowSize& other) = default;
    QWindowSize& operator=(const QWindowSize& other);
    QWindowSize& operator=(QWindowSize&& other) noexcept;

    void SetReceptionWindowLayout(const QReceptionWindowLayout& layout);
    void SetReceptionChatLayout(const QReceptionChatLayout& layout);

    int windowHeight = 0;
    int windowWidth = 0;
    QReceptionWindowLayout receptionWindowLayout;
    QReceptionChatLayout receptionChatLayout;
};
