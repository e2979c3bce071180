#include "TrackedUrl.h"

#include <QUrl>

namespace vorq {

QString TrackedUrl(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString TrackedUrl(const QString& url)
{
    return TrackedUrl(QUrl(url, QUrl::TolerantMode));
}

} // namespace vorq
