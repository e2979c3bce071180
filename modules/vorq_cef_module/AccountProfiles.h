#pragma once

#include "vorq_cef_module_export.h"

class QWebEngineProfile;

// The profile of the current account, made on first use and kept for the process:
// its cookies, cache and storage under the cache folder's "accounts/<SHA-256 of the
// key>", the settings' user agent and languages. Without an account: the default
// profile, set up alike. Main thread only.
VORQ_CEF_MODULE_EXPORT QWebEngineProfile* GetAccountRequestContext();
