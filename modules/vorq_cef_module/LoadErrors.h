#pragma once

#include "vorq_cef_core/ICefWebView.h"
#include "vorq_cef_module_export.h"

#include <QString>

// The engine's network error codes as names and texts, and renderer ends as names.
// 1 for no connection (-106), 4 for a failed proxy (-130), 5 for a certificate out of
// date (-201), 7 for every other code.
VORQ_CEF_MODULE_EXPORT CefLoadError LoadErrorKind(int code);
// "Failed to open webpage, error code: <text or the code's name>." or, with neither,
// the unknown-error text.
VORQ_CEF_MODULE_EXPORT QString LoadErrorText(const QString& errorText, int code);
// Empty for a code outside the table.
VORQ_CEF_MODULE_EXPORT QString NetErrorName(int code);
// The code of a name of the table (or of the failed proxy); 0 when unknown.
VORQ_CEF_MODULE_EXPORT int NetErrorCode(const QString& name);
// The code whose name an engine error page shows; 0 when the text shows none.
VORQ_CEF_MODULE_EXPORT int NetErrorInPageText(const QString& text);
VORQ_CEF_MODULE_EXPORT QString TerminationStatusName(int status);
