#include "CefSetting.h"

#include <QUrl>

CefSetting::CefSetting() = default;
CefSetting::CefSetting(const CefSetting& other) = default;
CefSetting& CefSetting::operator=(const CefSetting& other) = default;
CefSetting::~CefSetting() = default;

bool CefSetting::IsHomeDomainUrl(const QUrl& url) const
{
    if (m_homeDomain.isEmpty() || !url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(m_homeDomainPlainHttp && scheme == QLatin1String("http")))
        return false;
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    const QString domain = m_homeDomain.toLower();
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}
