#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <functional>

class QApplyRoster;
class QTeamInfo;

// One user: the logged-in agent, a colleague, an organisation member or a customer.
// Lists hand out separately allocated values that the receiver deletes; cached users
// are shared as std::shared_ptr<QUserInfo>.
class VORQ_CORE_EXPORT QUserInfo
{
public:
    QUserInfo();
    QUserInfo(const QUserInfo& other);
    QUserInfo(QUserInfo&& other) noexcept;
    QUserInfo& operator=(const QUserInfo& other);
    QUserInfo& operator=(QUserInfo&& other) noexcept;
    ~QUserInfo();

    int userType = 0;          // 4 customer, 1 everybody else
    QString appPin;
    QString app;
    QString pin;
    QString maskedPin;         // empty unless the record asks for masking
    QString rawPin;
    QString talloId;
    QString talloAccount;
    QString nickname;
    QString namecard;          // shown in preference to the nickname
    QString avatar;            // local file, set only when it exists
    QString showName;
    QString teamID;
    QString userName;
    QString shopName;
    QString appIcon;           // local icon file of the customer's application
    int status = 6;            // 6: no current presence; 1 and 3 count as online
    i64 encourage = 0;         // the stored value, bit for bit
    int extraFlag = 0;
};

// Told of one user; registered with UserService::addUserObserver, which owns it from
// then on. Runs on the main thread; an empty member is skipped.
class VORQ_CORE_EXPORT QUserObserver
{
public:
    QUserObserver();
    QUserObserver(const QUserObserver& other);
    QUserObserver(QUserObserver&& other) noexcept;
    QUserObserver& operator=(const QUserObserver& other);
    QUserObserver& operator=(QUserObserver&& other) noexcept;
    ~QUserObserver();

    std::function<void(const QUserInfo& user)> userInfoChanged;
};

// Told of the contacts, their labels and the friend applications; registered with
// UserService::addRosterObserver, which owns it from then on. Members run on the main
// thread; empty ones are skipped. The receiver owns every object it is handed.
class VORQ_CORE_EXPORT QRosterListObserver
{
public:
    QRosterListObserver();
    QRosterListObserver(const QRosterListObserver& other);
    QRosterListObserver(QRosterListObserver&& other) noexcept;
    QRosterListObserver& operator=(const QRosterListObserver& other);
    QRosterListObserver& operator=(QRosterListObserver&& other) noexcept;
    ~QRosterListObserver();

    std::function<void(const QVector<QTeamInfo*>& teams)> teamsChanged;
    // The contacts of each label by teamID.
    std::function<void(const QVector<QTeamInfo*>& teams, const QMap<QString, QVector<QUserInfo*>>& users)>
        contactsChanged;
    std::function<void(const QVector<QApplyRoster*>& applies, int unreadCount)> applyRostersChanged;
    std::function<void(int unreadCount)> unreadCountChanged;
};
