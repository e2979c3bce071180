#pragma once

#include "vorq_cef_business_export.h"

#include <QMetaType>
#include <QString>

#include <functional>

#include <memory>
#include <string>
#include <vector>

namespace vorq {

// A record a page frame builds for one request and hands its receivers by signal;
// each receiver casts it to the frame's own record type. Shared, so that whoever
// holds it last frees it.
struct VORQ_CEF_BUSINESS_EXPORT FrameRecord
{
    virtual ~FrameRecord();
};
using FrameRecordPtr = std::shared_ptr<const FrameRecord>;

// One chat record chosen in the reception page.
struct VORQ_CEF_BUSINESS_EXPORT SelectMsg : FrameRecord
{
    QString msgId;
    QString data;
    QString pin;
    QString app;
    QString sid;
    qint64 time = 0; // milliseconds since the epoch
    QString url;
    QString name;
    QString fileType;
    int contentType = 0;
};
using SelectMsgList = std::vector<std::shared_ptr<const SelectMsg>>;

} // namespace vorq

Q_DECLARE_METATYPE(vorq::FrameRecordPtr)
Q_DECLARE_METATYPE(vorq::SelectMsgList)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(std::function<void(QString)>)

namespace vorq {
// The types of the bridge's signal arguments, for queued connections and spies.
VORQ_CEF_BUSINESS_EXPORT void registerFrameRecordTypes();
} // namespace vorq
