#pragma once

#include "vorq_cef_business/FrameRecords.h"
#include "vorq_cef_business_export.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"

#include <json/value.h>

#include <QObject>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace vorq {

class DialogResponse;

// The requests of the chat-dialog page ("sendToMaster" of its page table).
class VORQ_CEF_BUSINESS_EXPORT DialogHtmlProcess : public QObject, public ICefRequest
{
    Q_OBJECT
public:
    // A page's log line is cut to this many bytes.
    static constexpr std::size_t MaxLogBytes = 4096;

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
    // The page sends what the agent wrote (a vorq::DialogSendMsg).
    void SigDialogSendMsg(vorq::FrameRecordPtr param);

protected:
    void CefRequestFunc(const CEF_REQUEST_INFO& request) override;

private:
    using Handler = void (DialogHtmlProcess::*)(const Json::Value& body);

    void registerRequests();
    void msgParseVersion(const Json::Value& body);
    void msgParseGetLogin(const Json::Value& body);
    void msgParseUnreads(const Json::Value& body);
    void msgParseSysNotify(const Json::Value& body);
    void msgParseSysNotifyClick(const Json::Value& body);
    void msgParseShotScreen(const Json::Value& body);
    void msgParsePlayMedia(const Json::Value& body);
    void msgParseDownload(const Json::Value& body);
    void msgParseChatMsg(const Json::Value& body);
    void msgParsePull(const Json::Value& body);
    void msgParseFilePath(const Json::Value& body);
    void msgParseRevoke(const Json::Value& body);
    void msgParseOpenFile(const Json::Value& body);
    void msgParseOpenUrl(const Json::Value& body);
    void msgParseCheckSession(const Json::Value& body);
    void msgParseSendMsg(const Json::Value& body);
    void msgParseWriteLog(const Json::Value& body);
    void msgCheckAppInstalled(const Json::Value& body);
    void msgGetMeAuthCode(const Json::Value& body);
    // Credentials, enterprise messages and log lines only from the dialog view itself.
    bool fromDialogView(const char* what) const;

    std::map<std::string, Handler> m_handlers;
    // Of the request being handled.
    std::string m_type;
    std::string m_id;
    QString m_viewId;
    // The request came from the dialog view's own top frame on a home page.
    bool m_fromDialogView = false;
    DialogResponse* m_response = nullptr;
};

} // namespace vorq
