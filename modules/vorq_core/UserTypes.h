#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QString>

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
