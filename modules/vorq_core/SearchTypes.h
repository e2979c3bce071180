#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QString>
#include <QVector>

#include <functional>

// One search result. Result lists hold separately allocated entries; the observer
// member that receives a list deletes them.
class VORQ_CORE_EXPORT QSearchInfo
{
public:
    QSearchInfo();
    QSearchInfo(const QSearchInfo& other);
    QSearchInfo(QSearchInfo&& other) noexcept;
    QSearchInfo& operator=(const QSearchInfo& other);
    QSearchInfo& operator=(QSearchInfo&& other) noexcept;
    ~QSearchInfo();

    QString keyword;
    int sessionType = 0;       // 1 colleague, 2 group, 4 customer
    int ownerType = 0;
    QString appPin;            // "pin:app", lower case
    QString app;
    QString pin;               // a group's id for group entries
    QString maskedPin;         // filled by the user interface
    QString talloId;
    QString talloAccount;
    QString nickname;
    QString namecard;
    QString showName;
    QString avatar;
    QString appIcon;           // filled by the user interface
    QString userName;          // filled by the user interface
    QString shopName;          // filled by the user interface
    int groupFlag = 0;
    int status = 6;            // 6: no current presence; the user interface copies it in
    QString sCode;
    QString venderId;
    QString venderName;        // filled by the user interface
    QString sessionId;
    QString msgSummary;
    QString msgID;
    u64 timestamp = 0;         // milliseconds, found messages only
};

// Receivers of the result lists of a search, one member per kind of result.
class VORQ_CORE_EXPORT QSearchObserver
{
public:
    using Results = std::function<void(const QVector<QSearchInfo*>& results)>;

    QSearchObserver();
    QSearchObserver(const QSearchObserver& other);
    QSearchObserver(QSearchObserver&& other) noexcept;
    QSearchObserver& operator=(const QSearchObserver& other);
    QSearchObserver& operator=(QSearchObserver&& other) noexcept;
    ~QSearchObserver();

    Results messageResult;
    Results customerResult;
    Results orderResult;       // customers found by order
    Results groupResult;
    Results mateResult;        // colleagues
    Results preciseResult;     // customers, colleagues and groups of a precise search
};
