#include "ReceptHtmlProcess.h"

namespace vorq {

ReceptHtmlProcess::ReceptHtmlProcess()
{
    ProcessRequestFromJS::Instance()->RegisterCefRequestMasterFunc(QStringLiteral("sendToMaster"), this);
}

ReceptHtmlProcess::~ReceptHtmlProcess() = default;

void ReceptHtmlProcess::CefRequestFunc(const CEF_REQUEST_INFO&)
{
}

} // namespace vorq
