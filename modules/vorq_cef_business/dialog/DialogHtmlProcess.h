#pragma once

#include "vorq_cef_business/FrameRecords.h"
#include "vorq_cef_business_export.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

namespace vorq {

class DialogResponse;

// The requests of the chat-dialog page ("sendToMaster" of its page table).
class VORQ_CEF_BUSINESS_EXPORT DialogHtmlProcess : public QObject, public ICefRequest
{
    Q_OBJECT
public:
    DialogHtmlProcess();
    ~DialogHtmlProcess() override;

    // Not owned.
    void setDialogResponse(DialogResponse* response) { m_response = response; }

signals:
    void SigDialogFrameUnRead(int unreadCounts);
    void SigDialogFrameShotScreen(int mode);
    void SigDialogFrameSysNotify(vorq::FrameRecordPtr param);
    void SigDialogPullDownRefresh(vorq::FrameRecordPtr param);
    void SigDialogFilePath(std::vector<std::string> msgIdList);
    void SigDialogRevokeMsg(std::vector<std::string> msgIdList, std::string pin);
    void SigDialogChangeSession(vorq::FrameRecordPtr param);
    void SigDialogDownloadFile(vorq::FrameRecordPtr param);
    void SigDialogOpenAttachFile(const QString& messageId, const QString& serverUrl, int type);

protected:
    void CefRequestFunc(const CEF_REQUEST_INFO& request) override;

private:
    DialogResponse* m_response = nullptr;
};

} // namespace vorq
