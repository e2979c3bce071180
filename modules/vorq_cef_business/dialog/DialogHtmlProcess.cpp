#include "DialogHtmlProcess.h"

namespace vorq {

DialogHtmlProcess::DialogHtmlProcess()
{
    ProcessRequestFromJS::Instance()->RegisterCefRequestChatFunc(QStringLiteral("sendToMaster"), this);
}

DialogHtmlProcess::~DialogHtmlProcess() = default;

void DialogHtmlProcess::CefRequestFunc(const CEF_REQUEST_INFO&)
{
}

} // namespace vorq
