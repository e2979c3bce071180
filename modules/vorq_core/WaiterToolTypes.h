#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QString>

#include <vector>

// One to-do task of a customer.
class VORQ_CORE_EXPORT QTodoTask
{
public:
    QTodoTask();
    QTodoTask(const QTodoTask& other);
    QTodoTask(QTodoTask&& other) noexcept;
    QTodoTask& operator=(const QTodoTask& other);
    QTodoTask& operator=(QTodoTask&& other) noexcept;
    ~QTodoTask();

    u64 todoID = 0;
    QString todoType;          // name of the to-do type
    QString todoTypeCode;
    QString processTemplate;
    u64 deadlineTime = 0;
    QString orderIds;
    QString assigneePin;
    QString assigneeApp;
    QString venderId;
    QString cPin;              // the customer
    QString cApp;
    QString remark;
    QString todoItemStatus;
    int overdueStatus = 0;
    int createdStatus = 0;
    QString createTip;
    int countdown = 0;
    bool isAutoCreate = false; // stored as 1 or 0
};

// One node of the to-do type tree; copies are deep.
class VORQ_CORE_EXPORT QTodoType
{
public:
    QTodoType();
    QTodoType(const QTodoType& other);
    QTodoType(QTodoType&& other) noexcept;
    QTodoType& operator=(const QTodoType& other);
    QTodoType& operator=(QTodoType&& other) noexcept;
    ~QTodoType();

    QString name;
    QString typeCode;
    QString processTemplate;
    std::vector<QTodoType> children;
};

// One quick-reply phrase; its group is the QTeamInfo whose numericID is groupID.
class VORQ_CORE_EXPORT QQuickReplyPhrase
{
public:
    QQuickReplyPhrase();
    QQuickReplyPhrase(const QQuickReplyPhrase& other);
    QQuickReplyPhrase(QQuickReplyPhrase&& other) noexcept;
    QQuickReplyPhrase& operator=(const QQuickReplyPhrase& other);
    QQuickReplyPhrase& operator=(QQuickReplyPhrase&& other) noexcept;
    ~QQuickReplyPhrase();

    int qrType = 0;
    u64 groupID = 0;
    u64 phraseID = 0;
    QString content;
    QString quickCode;         // short code typed to find the phrase
    QString url;               // phrase image
    QString localName;         // local file of the phrase image
    int importCheck = 0;       // negative on a phrase the import rejects
    // Where the image of url stands while localName is not there: its download runs, or
    // it failed (or none runs).
    enum ImageState
    {
        ImageCached = 0,
        ImageDownloading = 1,
        ImageFailed = 2
    };
    int imageState = ImageCached;
};

// One product line of an order.
class VORQ_CORE_EXPORT QOrderProduct
{
public:
    QOrderProduct();
    QOrderProduct(const QOrderProduct& other);
    QOrderProduct(QOrderProduct&& other) noexcept;
    QOrderProduct& operator=(const QOrderProduct& other);
    QOrderProduct& operator=(QOrderProduct&& other) noexcept;
    ~QOrderProduct();

    QString productId;
    QString imgPath;           // product image address
    int productNum = 0;
};

// One order of a customer.
class VORQ_CORE_EXPORT QOrderInfo
{
public:
    QOrderInfo();
    QOrderInfo(const QOrderInfo& other);
    QOrderInfo(QOrderInfo&& other) noexcept;
    QOrderInfo& operator=(const QOrderInfo& other);
    QOrderInfo& operator=(QOrderInfo&& other) noexcept;
    ~QOrderInfo();

    QString orderId;
    QString time;
    double shouldPay = 0;
    QString status;
    int totalCount = 0;        // pieces over all product lines
    std::vector<QOrderProduct> products;
};

// One entry of the robot menu.
class VORQ_CORE_EXPORT QRobotMenuItem
{
public:
    QRobotMenuItem();
    QRobotMenuItem(const QRobotMenuItem& other);
    QRobotMenuItem(QRobotMenuItem&& other) noexcept;
    QRobotMenuItem& operator=(const QRobotMenuItem& other);
    QRobotMenuItem& operator=(QRobotMenuItem&& other) noexcept;
    ~QRobotMenuItem();

    QString itemCode;
    QString titleName;
    QString desc;
    int statusCode = 0;
    QString leftbarId;
    QString settingJumpUrl;
    QString urlText;
    bool isMessagingItem = false;  // itemCode is "tallo"
};

// One business tag of the merchant; every value is text as the server sends it.
class VORQ_CORE_EXPORT QBizTagInfo
{
public:
    QBizTagInfo();
    QBizTagInfo(const QBizTagInfo& other);
    QBizTagInfo(QBizTagInfo&& other) noexcept;
    QBizTagInfo& operator=(const QBizTagInfo& other);
    QBizTagInfo& operator=(QBizTagInfo&& other) noexcept;
    ~QBizTagInfo();

    QString venderId;
    QString tagId;
    QString tagName;
    QString tagType;
    QString tagDescription;
    QString tagLevel;
    QString keywords;
    QString status;
    QString editable;
    QString createdTime;
    QString updatedTime;
};

// One business tag already set on a customer.
class VORQ_CORE_EXPORT QCustomerBizTag
{
public:
    QCustomerBizTag();
    QCustomerBizTag(const QCustomerBizTag& other);
    QCustomerBizTag(QCustomerBizTag&& other) noexcept;
    QCustomerBizTag& operator=(const QCustomerBizTag& other);
    QCustomerBizTag& operator=(QCustomerBizTag&& other) noexcept;
    ~QCustomerBizTag();

    QString tagId;
    QString tagName;
    QString tagLevel;
};

// One reception statistic as shown: its key, display value and tip.
class VORQ_CORE_EXPORT QReceptionData
{
public:
    QReceptionData();
    QReceptionData(const QReceptionData& other);
    QReceptionData(QReceptionData&& other) noexcept;
    QReceptionData& operator=(const QReceptionData& other);
    QReceptionData& operator=(QReceptionData&& other) noexcept;
    ~QReceptionData();

    QString key;
    QString value;
    QString tip;
};

// One new-feature announcement.
class VORQ_CORE_EXPORT QNewFeatureInfo
{
public:
    QNewFeatureInfo();
    QNewFeatureInfo(const QNewFeatureInfo& other);
    QNewFeatureInfo(QNewFeatureInfo&& other) noexcept;
    QNewFeatureInfo& operator=(const QNewFeatureInfo& other);
    QNewFeatureInfo& operator=(QNewFeatureInfo&& other) noexcept;
    ~QNewFeatureInfo();

    QString title;
    QString content;
    QString url;
    QString localPath;         // local file of the announcement image
};

// One reason the agent can give in a message feedback.
class VORQ_CORE_EXPORT QFeedbackReason
{
public:
    QFeedbackReason();
    QFeedbackReason(const QFeedbackReason& other);
    QFeedbackReason(QFeedbackReason&& other) noexcept;
    QFeedbackReason& operator=(const QFeedbackReason& other);
    QFeedbackReason& operator=(QFeedbackReason&& other) noexcept;
    ~QFeedbackReason();

    int code = 0;
    QString msg;
    QString specificReason;    // the agent's own words
};
