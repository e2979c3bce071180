#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QString>
#include <QVector>

// One tag of a session.
class VORQ_CORE_EXPORT QSessionTag
{
public:
    QSessionTag();
    QSessionTag(const QSessionTag& other);
    QSessionTag(QSessionTag&& other) noexcept;
    QSessionTag& operator=(const QSessionTag& other);
    QSessionTag& operator=(QSessionTag&& other) noexcept;
    ~QSessionTag();
    bool operator==(const QSessionTag& other) const;

    int type = 0;
    QString name;
};

// One session of a session list or of the local chat store.
class VORQ_CORE_EXPORT QSessionInfo
{
public:
    // The session type of a customer consultation.
    static constexpr int TypeConsultation = 4;
    // Bits of `mark`.
    static constexpr u64 MarkShield = 2;
    static constexpr u64 MarkTop = 4;

    QSessionInfo();
    QSessionInfo(const QSessionInfo& other);
    QSessionInfo(QSessionInfo&& other) noexcept;
    QSessionInfo& operator=(const QSessionInfo& other);
    QSessionInfo& operator=(QSessionInfo&& other) noexcept;
    ~QSessionInfo();
    // Every member equal: a list row showing other holds nothing new.
    bool operator==(const QSessionInfo& other) const;
    bool operator!=(const QSessionInfo& other) const { return !(*this == other); }

    int sessionType = 0;
    QString sessionID;
    QString sid;               // the server's session id
    QString venderID;
    int ownerType = 0;
    QString appID;             // the peer (customer)
    QString pin;
    QString maskedPin;         // the peer's name as the lists show it: a customer's masked pin, a page's display name
    int unreadCount = 0;
    u64 mark = 0;              // MarkShield | MarkTop
    QString lastMsg;
    u64 lastTimestamp = 0;     // milliseconds
    int msgSourceFlag = 0;
    QString riskTips;
    u64 consultMask = 0;
    int consultFlag = 0;
    int replyType = 0;         // 1 while noReplyTime is pending
    u64 noReplyTime = 0;
    QVector<QSessionTag> tags;
    bool extraFlag = false;
    int consultingStatus = 0;
    int robot = 0;             // 1 when the robot may serve the session
};

// The flags of one customer; the waiter service shares one instance per customer
// as std::shared_ptr<QCustomerInfo>.
class VORQ_CORE_EXPORT QCustomerInfo
{
public:
    QCustomerInfo();
    QCustomerInfo(const QCustomerInfo& other);
    QCustomerInfo(QCustomerInfo&& other) noexcept;
    QCustomerInfo& operator=(const QCustomerInfo& other);
    QCustomerInfo& operator=(QCustomerInfo&& other) noexcept;
    ~QCustomerInfo();

    QString key;               // "pin:appid", lower case
    QString appID;
    QString pin;
    int blacklist = 0;
    int starredFlag = 0;
    int orderStatus = 0;
};

// An incoming consultation that no agent took.
class VORQ_CORE_EXPORT QIncomingNoAgentInfo
{
public:
    QIncomingNoAgentInfo();
    QIncomingNoAgentInfo(const QIncomingNoAgentInfo& other);
    QIncomingNoAgentInfo(QIncomingNoAgentInfo&& other) noexcept;
    QIncomingNoAgentInfo& operator=(const QIncomingNoAgentInfo& other);
    QIncomingNoAgentInfo& operator=(QIncomingNoAgentInfo&& other) noexcept;
    ~QIncomingNoAgentInfo();

    i64 reserved1 = 0;
    QString customerPin;
    QString storeId;
    QString storeName;
    QString alertMsg;
    QString storeSid;
    i64 reserved2 = 0;
};

// An account for outbound calls and text messages to customers.
class VORQ_CORE_EXPORT QAccountBalance
{
public:
    QAccountBalance();
    QAccountBalance(const QAccountBalance& other);
    QAccountBalance(QAccountBalance&& other) noexcept;
    QAccountBalance& operator=(const QAccountBalance& other);
    QAccountBalance& operator=(QAccountBalance&& other) noexcept;
    ~QAccountBalance();

    int type = 0;
    QString accountId;
    QString name;
    int balance = 0;
    QString num;
    int callType = 1;
    QString bizType;
    QString bizKey;
};

// A contact (friend) application.
class VORQ_CORE_EXPORT QApplyRoster
{
public:
    QApplyRoster();
    QApplyRoster(const QApplyRoster& other);
    QApplyRoster(QApplyRoster&& other) noexcept;
    QApplyRoster& operator=(const QApplyRoster& other);
    QApplyRoster& operator=(QApplyRoster&& other) noexcept;
    ~QApplyRoster();

    int applyType = 0;
    i64 applyID = 0;
    QString appPin;
    QString app;
    QString pin;
    QString showName;
    QString avatar;
    QString intro;
    int status = 0;
    u64 timestamp = 0;         // milliseconds
};

// An organisation group or a transfer group.
class VORQ_CORE_EXPORT QAdvisoryGroup
{
public:
    QAdvisoryGroup();
    QAdvisoryGroup(const QAdvisoryGroup& other);
    QAdvisoryGroup(QAdvisoryGroup&& other) noexcept;
    QAdvisoryGroup& operator=(const QAdvisoryGroup& other);
    QAdvisoryGroup& operator=(QAdvisoryGroup&& other) noexcept;
    ~QAdvisoryGroup();

    QString appID;
    QString venderID;
    QString name;
    QString orgPin;            // a transfer group's id as decimal text
    i64 groupID = 0;
    int memberCount = 0;
    int onlineCount = 0;       // members with status 1 or 3
};
