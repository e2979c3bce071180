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
    // Compared without case and without copies: every page call and answer asks.
    const QString scheme = url.scheme();
    if (scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        && !(m_homeDomainPlainHttp && scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0))
        return false;
    const QString host = url.host(QUrl::FullyDecoded);
    const int prefix = host.size() - m_homeDomain.size();
    return prefix >= 0 && host.endsWith(m_homeDomain, Qt::CaseInsensitive)
           && (prefix == 0 || host.at(prefix - 1) == QLatin1Char('.'));
}
