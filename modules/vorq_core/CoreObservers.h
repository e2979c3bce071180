/*
 * Carries news from the services to the pages as records of callbacks. A page fills the
 * std::function members it needs and registers a pointer to the record; the service then calls the
 * member that fits the event. The records hold no logic, so whatever a handler captures has to
 * stay valid for as long as the record is registered. Payloads come by value or by const
 * reference; a handler that defers its work should copy what came by reference, because the
 * reference need not outlive the call.
 */
#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <functional>
#include <string>
#include <vector>

// Observer records that pages register by pointer with a service. Members are called
// on the main thread; empty members are skipped.

class QAttachmentDownload;
// Declarations are enough here because the types appear only inside callback signatures. A file
// that reads such an argument needs the full class definition.
class QCustomerBizTag;
class QCustomerInfo;
class QQuickReplyPhrase;
class QReceptionData;
class QTeamInfo;
class QTodoTask;

class VORQ_CORE_EXPORT QLoginObserver
{
public:
    // A copied record has its own copies of the callables, but pointers captured in them still
    // lead to the same objects. After a move the source's callables are in an unspecified state,
    // so fill them again before registering that record.
    QLoginObserver();
    QLoginObserver(const QLoginObserver& other);
    QLoginObserver(QLoginObserver&& other) noexcept;
    QLoginObserver& operator=(const QLoginObserver& other);
    QLoginObserver& operator=(QLoginObserver&& other) noexcept;
    ~QLoginObserver();

    // The strings come by value, so a handler may move them into a queued task without a lifetime
    // concern.
    std::function<void(std::string pin, i64 code, std::string description)> onAuthFailure;
    std::function<void(std::string pin, int state, int presence, std::string account)> onLoginStateChanged;
    // Both arguments are plain ints, so a handler with the two swapped still compiles; keep the
    // order presence, value.
    std::function<void(int presence, int value)> onPresenceChanged;
    std::function<void(std::string text, i64 value)> onReserved;
    std::function<void(std::string notice)> onLoginNotice;
};

class VORQ_CORE_EXPORT QUnreadCountObserver
{
public:
    QUnreadCountObserver();
    QUnreadCountObserver(const QUnreadCountObserver& other);
    QUnreadCountObserver(QUnreadCountObserver&& other) noexcept;
    QUnreadCountObserver& operator=(const QUnreadCountObserver& other);
    QUnreadCountObserver& operator=(QUnreadCountObserver&& other) noexcept;
    ~QUnreadCountObserver();

    // Three ints in a fixed order: a handler that mixes them up is not caught by the compiler.
    std::function<void(int first, int second, int third)> onUnreadCountChanged;
};

class VORQ_CORE_EXPORT QCustomerObserver
{
public:
    QCustomerObserver();
    QCustomerObserver(const QCustomerObserver& other);
    QCustomerObserver(QCustomerObserver&& other) noexcept;
    QCustomerObserver& operator=(const QCustomerObserver& other);
    QCustomerObserver& operator=(QCustomerObserver&& other) noexcept;
    ~QCustomerObserver();

    // Plain data beside the callbacks: it is copied with the record and is a null string unless
    // someone sets it. The tag callback has a separate string, tagKey, so the two can differ.
    QString key;
    std::function<void(const QCustomerInfo& info)> onCustomerChanged;
    std::function<void(const QString&, const QString&, const QString&, int state)> onTodoStateChanged;
    QString tagKey;
    std::function<void(const QString&, const QString&, const QVector<QCustomerBizTag>& tags)> onTagsChanged;
};

class VORQ_CORE_EXPORT QCustomerListObserver
{
public:
    QCustomerListObserver();
    QCustomerListObserver(const QCustomerListObserver& other);
    QCustomerListObserver(QCustomerListObserver&& other) noexcept;
    QCustomerListObserver& operator=(const QCustomerListObserver& other);
    QCustomerListObserver& operator=(QCustomerListObserver&& other) noexcept;
    ~QCustomerListObserver();

    // The vector holds raw pointers: copying it copies the pointers, not the customers, and
    // destroying it deletes none of them.
    std::function<void(const QVector<QCustomerInfo*>& customers)> onCustomerListChanged;
};

// The waiter service holds one at a time and deletes the one a new registration
// replaces.
class VORQ_CORE_EXPORT ConsultParamObserver
{
public:
    // Since the service deletes a replaced record, it has to come from new, and a page must not
    // use its pointer after another registration.
    ConsultParamObserver();
    ConsultParamObserver(const ConsultParamObserver& other);
    ConsultParamObserver(ConsultParamObserver&& other) noexcept;
    ConsultParamObserver& operator=(const ConsultParamObserver& other);
    ConsultParamObserver& operator=(ConsultParamObserver&& other) noexcept;
    ~ConsultParamObserver();

    std::function<void(const QString& entryName, const QString& param)> onConsultEntrance;
    // Six strings in a row share one type, so their order is the whole contract. The tags are
    // std::string and need converting before they are used as Qt text.
    std::function<void(const QString&, const QString&, const QString&, const QString&,
                       const QString&, const QString&, const std::vector<std::string>& tags)>
        onProductInfo;
    std::function<void(const QString& venderId, const QString& venderName, const QString& third)>
        onVenderInfo;
    std::function<void(const QString& value)> onConsultValue;
    std::function<void(const QTodoTask& task)> onTodoTaskChanged;
    std::function<void(const QString& productId, const QString& entry, const QString& orderId,
                       const QString& info)>
        onConsultParams;
};

class VORQ_CORE_EXPORT VenderNameObserver
{
public:
    VenderNameObserver();
    VenderNameObserver(const VenderNameObserver& other);
    VenderNameObserver(VenderNameObserver&& other) noexcept;
    VenderNameObserver& operator=(const VenderNameObserver& other);
    VenderNameObserver& operator=(VenderNameObserver&& other) noexcept;
    ~VenderNameObserver();

    std::function<void(const QString& venderId, const QString& venderName)> onVenderNameChanged;
};

class VORQ_CORE_EXPORT WaiterReceptionDataObserver
{
public:
    WaiterReceptionDataObserver();
    WaiterReceptionDataObserver(const WaiterReceptionDataObserver& other);
    WaiterReceptionDataObserver(WaiterReceptionDataObserver&& other) noexcept;
    WaiterReceptionDataObserver& operator=(const WaiterReceptionDataObserver& other);
    WaiterReceptionDataObserver& operator=(WaiterReceptionDataObserver&& other) noexcept;
    ~WaiterReceptionDataObserver();

    // The items are values, not pointers, so copying the vector is enough to keep them after the
    // call.
    std::function<void(int roleType, const std::vector<QReceptionData>& items, bool flag)>
        onReceptionDataChanged;
};

// Told the agent's real type when it changes.
class VORQ_CORE_EXPORT WaiterTypeObserver
{
public:
    WaiterTypeObserver();
    WaiterTypeObserver(const WaiterTypeObserver& other);
    WaiterTypeObserver(WaiterTypeObserver&& other) noexcept;
    WaiterTypeObserver& operator=(const WaiterTypeObserver& other);
    WaiterTypeObserver& operator=(WaiterTypeObserver&& other) noexcept;
    ~WaiterTypeObserver();

    std::function<void(int realType)> onRealTypeChanged;
};

// Told the groups of one quick-reply type and their phrases by the group's decimal id;
// the receiver owns the records.
class VORQ_CORE_EXPORT QQuickReplyObserver
{
public:
    QQuickReplyObserver();
    QQuickReplyObserver(const QQuickReplyObserver& other);
    QQuickReplyObserver(QQuickReplyObserver&& other) noexcept;
    QQuickReplyObserver& operator=(const QQuickReplyObserver& other);
    QQuickReplyObserver& operator=(QQuickReplyObserver&& other) noexcept;
    ~QQuickReplyObserver();

    // The map sorts its keys as text: ids 9 and 10 become "9" and "10", and "10" comes first. Take
    // the display order from groups and look the phrases up by id; value() gives an empty vector
    // for a group without an entry. Deleting the records means going through both containers, as
    // neither deletes what it points to.
    std::function<void(const QVector<QTeamInfo*>& groups, const QMap<QString, QVector<QQuickReplyPhrase*>>& phrases,
                       bool showQuickCardReminder)>
        onQuickReplyChanged;
};

class VORQ_CORE_EXPORT QAttachmentDownloadObserver
{
public:
    QAttachmentDownloadObserver();
    QAttachmentDownloadObserver(const QAttachmentDownloadObserver& other);
    QAttachmentDownloadObserver(QAttachmentDownloadObserver&& other) noexcept;
    QAttachmentDownloadObserver& operator=(const QAttachmentDownloadObserver& other);
    QAttachmentDownloadObserver& operator=(QAttachmentDownloadObserver&& other) noexcept;
    ~QAttachmentDownloadObserver();

    std::function<void(const QAttachmentDownload& download)> onDownloadChanged;
};

class VORQ_CORE_EXPORT QAttachmentDownloadListObserver
{
public:
    QAttachmentDownloadListObserver();
    QAttachmentDownloadListObserver(const QAttachmentDownloadListObserver& other);
    QAttachmentDownloadListObserver(QAttachmentDownloadListObserver&& other) noexcept;
    QAttachmentDownloadListObserver& operator=(const QAttachmentDownloadListObserver& other);
    QAttachmentDownloadListObserver& operator=(QAttachmentDownloadListObserver&& other) noexcept;
    ~QAttachmentDownloadListObserver();

    // As with the customer list, the container does not manage the lifetime of the downloads it
    // points to.
    std::function<void(const QVector<QAttachmentDownload*>& downloads)> onDownloadListChanged;
};
