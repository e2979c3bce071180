#pragma once

#include "vorq_cef_module_export.h"

#include <QString>
#include <QUrl>

namespace client_binding {

// Whether the URL's host is the home domain or one of its subdomains, over https (or
// plain http where the settings allow it for test configurations).
VORQ_CEF_MODULE_EXPORT bool IsHomeDomainUrl(const QUrl& url);
// Whether the page's main frame and the calling frame (its URL or origin) both are.
VORQ_CEF_MODULE_EXPORT bool IsHomeDomainCall(const QUrl& mainFrameUrl, const QUrl& callingFrame);
// The script every frame of a page gets, with the page's own token.
VORQ_CEF_MODULE_EXPORT QString BridgeScript(const QString& token);

} // namespace client_binding
