#pragma once

#include "vorq_cef_business/FrameRecords.h"
#include "vorq_cef_business_export.h"

#include <QObject>

namespace vorq {

// What the desktop side sends the chat-dialog page.
class VORQ_CEF_BUSINESS_EXPORT DialogResponse : public QObject
{
    Q_OBJECT
public:
    DialogResponse();
    ~DialogResponse() override;

signals:
    void SigDialogChangeSession(vorq::FrameRecordPtr param);
};

} // namespace vorq
