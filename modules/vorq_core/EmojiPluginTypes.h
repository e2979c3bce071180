#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QString>
#include <QVector>

#include <functional>

class QTeamInfo;

// One emoji; its group is the QTeamInfo whose numericID is groupID.
class VORQ_CORE_EXPORT QEmoji
{
public:
    QEmoji();
    QEmoji(const QEmoji& other);
    QEmoji(QEmoji&& other) noexcept;
    QEmoji& operator=(const QEmoji& other);
    QEmoji& operator=(QEmoji&& other) noexcept;
    ~QEmoji();

    int emojiType = 0;
    u64 groupID = 0;
    u64 emojiID = 0;
    QString emojiName;
    QString emojiCode;
    QString md5;               // digest of the image file
    QString url;
    QString localName;         // local image file
    int orderID = 0;
};

// The emoji service takes each registered record over and deletes it when its token
// is removed.
class VORQ_CORE_EXPORT QEmojiObserver
{
public:
    QEmojiObserver();
    QEmojiObserver(const QEmojiObserver& other);
    QEmojiObserver(QEmojiObserver&& other) noexcept;
    QEmojiObserver& operator=(const QEmojiObserver& other);
    QEmojiObserver& operator=(QEmojiObserver&& other) noexcept;
    ~QEmojiObserver();

    std::function<void(const QVector<QTeamInfo*>& groups, const QTeamInfo& group,
                       const QVector<QEmoji*>& emojis, int kind)>
        didLoadEmojis;
    std::function<void(const QTeamInfo& group)> didUpdateGroup;
    std::function<void(const QTeamInfo& group, const QVector<QEmoji*>& emojis)> didUpdateGroupEmojis;
    std::function<void(const QEmoji& emoji)> didUpdateEmoji;
};

// One plug-in of the tool area.
class VORQ_CORE_EXPORT QPluginInfo
{
public:
    QPluginInfo();
    QPluginInfo(const QPluginInfo& other);
    QPluginInfo(QPluginInfo&& other) noexcept;
    QPluginInfo& operator=(const QPluginInfo& other);
    QPluginInfo& operator=(QPluginInfo&& other) noexcept;
    ~QPluginInfo();

    int pluginType = 0;
    QString pluginID;
    QString name;
    QString url;
    QString logo;              // local logo file, set only when it exists
    int position = 0;
};

// Hears the plug-in list of the tool area on the main thread; the list's objects
// belong to the receiver. The plug-in service takes the registered record over and
// deletes it when it is removed.
class VORQ_CORE_EXPORT QPluginListObserver
{
public:
    QPluginListObserver();
    QPluginListObserver(const QPluginListObserver& other);
    QPluginListObserver(QPluginListObserver&& other) noexcept;
    QPluginListObserver& operator=(const QPluginListObserver& other);
    QPluginListObserver& operator=(QPluginListObserver&& other) noexcept;
    ~QPluginListObserver();

    std::function<void(const QVector<QPluginInfo*>& plugins)> pluginListChanged;
};

// One value that a plug-in page keeps per session.
class VORQ_CORE_EXPORT QPluginCache
{
public:
    QPluginCache();
    QPluginCache(const QPluginCache& other);
    QPluginCache(QPluginCache&& other) noexcept;
    QPluginCache& operator=(const QPluginCache& other);
    QPluginCache& operator=(QPluginCache&& other) noexcept;
    ~QPluginCache();

    int cacheType = 0;
    QString sessionID;
    QString pluginID;
    QString content;
    QString exInfo1;
    QString exInfo2;
    QString exInfo3;
    u64 expirTime = 0;         // never read back from the store
};

// One entry of the left bar.
class VORQ_CORE_EXPORT QLeftbarItem
{
public:
    QLeftbarItem();
    QLeftbarItem(const QLeftbarItem& other);
    QLeftbarItem(QLeftbarItem&& other) noexcept;
    QLeftbarItem& operator=(const QLeftbarItem& other);
    QLeftbarItem& operator=(QLeftbarItem&& other) noexcept;
    ~QLeftbarItem();

    QString itemID;
    QString itemName;
    int jumpType = 0;
    QString url;
    QString normalIcon;
    QString checkedIcon;
    QString clickEventID;      // tracking event of a click
};

// Hears the left bar of a theme on the main thread: its items of type 1, then of type
// 2 (objects belonging to the receiver), or one changed item. The plug-in service
// takes the registered record over and deletes it when it is replaced or removed.
class VORQ_CORE_EXPORT QLeftbarObserver
{
public:
    QLeftbarObserver();
    QLeftbarObserver(const QLeftbarObserver& other);
    QLeftbarObserver(QLeftbarObserver&& other) noexcept;
    QLeftbarObserver& operator=(const QLeftbarObserver& other);
    QLeftbarObserver& operator=(QLeftbarObserver&& other) noexcept;
    ~QLeftbarObserver();

    std::function<void(const QString& theme, const QVector<QLeftbarItem*>& firstItems,
                       const QVector<QLeftbarItem*>& secondItems)>
        leftbarListChanged;
    std::function<void(const QString& theme, const QLeftbarItem& item)> leftbarItemChanged;
};

// One robot known to the plug-in module.
class VORQ_CORE_EXPORT QRobotInfo
{
public:
    QRobotInfo();
    QRobotInfo(const QRobotInfo& other);
    QRobotInfo(QRobotInfo&& other) noexcept;
    QRobotInfo& operator=(const QRobotInfo& other);
    QRobotInfo& operator=(QRobotInfo&& other) noexcept;
    ~QRobotInfo();

    int robotType = 0;
    QString robotCode;
    QString name;
    QString url;
};
