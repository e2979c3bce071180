#pragma once

#include "vorq_cef_module_export.h"

class QWebEngineProfile;

// The profile of the current account, made on first use and kept until the profiles
// end: its cookies, cache and storage under the cache folder's "accounts/<SHA-256 of
// the key>", both folders 0700 (in memory only when they cannot be had so), the
// settings' user agent and the program's language (the settings' languages before it has
// one). Without an account: the default profile, set up alike. Null once the profiles
// ended. Main thread only.
VORQ_CEF_MODULE_EXPORT QWebEngineProfile* GetAccountRequestContext();
// From now on the profiles take the program's language whenever it changes. Once, at the
// engine's start.
void FollowProgramLanguage();
// Deletes the account profiles, their cookie mirrors with them, and the default
// profile's mirror; their pages must have ended before. The default profile is the
// engine's own and ends with it.
void EndAccountProfiles();
