#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QString>

// One media or file message of a session, as the media browser lists them.
class VORQ_CORE_EXPORT QAttachment
{
public:
    QAttachment();
    QAttachment(const QAttachment& other);
    QAttachment(QAttachment&& other) noexcept;
    QAttachment& operator=(const QAttachment& other);
    QAttachment& operator=(QAttachment&& other) noexcept;
    ~QAttachment();

    int contentType = 0;
    QString msgID;
    u64 timestamp = 0;         // milliseconds
    QString extraStr0;
    QString localName;
};

// One entry of the attachment download list.
class VORQ_CORE_EXPORT QAttachmentDownload
{
public:
    QAttachmentDownload();
    QAttachmentDownload(const QAttachmentDownload& other);
    QAttachmentDownload(QAttachmentDownload&& other) noexcept;
    QAttachmentDownload& operator=(const QAttachmentDownload& other);
    QAttachmentDownload& operator=(QAttachmentDownload&& other) noexcept;
    ~QAttachmentDownload();

    u64 downloadID = 0;
    int sessionType = 0;
    QString pin;
    int contentType = 0;
    QString msgID;
    QString msgTime;           // "yyyy-MM-dd hh:mm:ss"
    QString dir;               // folder the file is saved in
    QString fileName;          // with "." and the suffix when there is one
    QString suffix;
    QString fileSize;          // display text, finished downloads only
    QString thumb;
    QString sourceUrl;
    int state = 0;             // 2 finished, -60 finished but the file is gone
    int progress = 0;
};
