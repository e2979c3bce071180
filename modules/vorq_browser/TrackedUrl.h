#pragma once

#include "vorq_browser_export.h"

class QString;
class QUrl;

namespace vorq {

// Scheme, host, port and path only: what logs and event tracking may keep of an
// address, whose query and fragment can carry a login.
VORQ_BROWSER_EXPORT QString TrackedUrl(const QUrl& url);
VORQ_BROWSER_EXPORT QString TrackedUrl(const QString& url);

} // namespace vorq
