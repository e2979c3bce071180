#pragma once

#include "vorq_cef_business/network/NetworkProcess.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_cef_business_export.h"

#include <json/value.h>

#include <QString>

#include <string>

#include <functional>

class CoreConfig;
class ICefWebView;
class QNetworkEnvelope;

// What the handlers of the network bridge share.
namespace vorq::bridge {

// One "tcpRequest" as its handlers get it.
struct Request
{
    int reqId = 0;
    std::string msgType;
    Json::Value body;
    ReplyTarget target;
    PageSpeaker caller;
};

// The request's "page", "main_web_frame_webview" when it names none.
std::string pageOf(const Json::Value& root);
ReplyTarget targetOf(const CEF_REQUEST_INFO& info, const std::string& page);

// {"reqId", "code", "msgType", "msgID", "body", "errMsg"} of an envelope; its empty
// type reads as the request's.
void replyEnvelope(int reqId, const std::string& msgType, const ReplyTarget& target,
                   const QNetworkEnvelope& envelope);
// {"reqId", "code", "msgType", "body": {}}, with "errMsg" when there is one.
void replyPlain(const Request& request, int code, const std::string& errMsg = std::string());
// As replyPlain with "body" {"code": code}.
void replyEcho(const Request& request, int code);

// The cache root the agent chose, else the data root.
QString cacheRoot(const CoreConfig& config);

// What the attachment actions ask of the desktop; tests put their own.
struct AttachmentUi
{
    // The chosen file, "" when cancelled.
    std::function<QString(const QString& suggestedPath)> chooseSaveFile;
    std::function<bool(const QString& path)> openFile;
};
VORQ_CEF_BUSINESS_EXPORT AttachmentUi& attachmentUi();
// A program, a script or a desktop entry: by its mode, its suffix or its content.
bool isExecutableFile(const QString& path);
// The existing file lies inside the folder, links resolved.
bool isUnderFolder(const QString& path, const QString& folder);
// The existing file lies inside the data root or the cache root.
bool isWorkbenchFile(const QString& path, const CoreConfig& config);

} // namespace vorq::bridge
