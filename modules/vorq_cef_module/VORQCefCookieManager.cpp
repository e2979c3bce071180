#include "VORQCefCookieManager.h"

#include "AccountProfiles.h"
#include "vorq_cef_common/CefCommon.h"

#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace {

bool sameCookie(const QNetworkCookie& a, const QNetworkCookie& b)
{
    return a.name() == b.name() && a.domain() == b.domain() && a.path() == b.path();
}

CookieMirror* currentMirror()
{
    return CookieMirror::Of(GetAccountRequestContext());
}

QUrl cookieUrl(const QString& domain, bool secure)
{
    return QUrl((secure ? QStringLiteral("https://") : QStringLiteral("http://")) + domain);
}

} // namespace

CookieMirror::CookieMirror(QWebEngineProfile* profile)
    : QObject(profile)
    , m_profile(profile)
{
    setObjectName(QStringLiteral("vorq-cookie-mirror"));
    QWebEngineCookieStore* store = profile->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &CookieMirror::Added);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, &CookieMirror::Removed);
    store->loadAllCookies();
}

CookieMirror* CookieMirror::Attach(QWebEngineProfile* profile)
{
    if (CookieMirror* mirror = Of(profile))
        return mirror;
    return new CookieMirror(profile);
}

CookieMirror* CookieMirror::Of(QWebEngineProfile* profile)
{
    return profile ? profile->findChild<CookieMirror*>(QStringLiteral("vorq-cookie-mirror"), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

void CookieMirror::Added(const QNetworkCookie& cookie)
{
    for (QNetworkCookie& known : m_cookies) {
        if (sameCookie(known, cookie)) {
            known = cookie;
            return;
        }
    }
    m_cookies.append(cookie);
}

void CookieMirror::Removed(const QNetworkCookie& cookie)
{
    for (int i = 0; i < m_cookies.size(); ++i) {
        if (sameCookie(m_cookies.at(i), cookie)) {
            m_cookies.removeAt(i);
            return;
        }
    }
}

void CookieMirror::Delete(const QNetworkCookie& cookie)
{
    Removed(cookie);
    m_profile->cookieStore()->deleteCookie(cookie);
}

VORQCefCookieManager* VORQCefCookieManager::Instance()
{
    static VORQCefCookieManager* const manager = new VORQCefCookieManager;
    return manager;
}

VORQCefCookieManager::VORQCefCookieManager()
{
    WriteTargetCookie();
    CookieMirror* mirror = currentMirror();
    for (const QNetworkCookie& cookie : mirror->Cookies()) {
        if (cookie.name() == "language")
            mirror->Delete(cookie);
    }
}

void VORQCefCookieManager::WriteTargetCookie()
{
    ZorvanCookie marker;
    marker.name = QStringLiteral("vorqtarget");
    marker.value = QStringLiteral("1");
    marker.domain = CefCommon::Instance()->GetCefSetting().GetTargetCookieHost();
    marker.path = QStringLiteral("/");
    if (!marker.domain.isEmpty())
        SetCookie(marker);
}

void VORQCefCookieManager::CheckCookies(const QStringList& names, ExistCallback callback)
{
    CheckIn(QString(), names, std::move(callback));
}

void VORQCefCookieManager::CheckDomainCookies(const QString& domain, const QStringList& names, ExistCallback callback)
{
    CheckIn(domain, names, std::move(callback));
}

void VORQCefCookieManager::CheckIn(const QString& domain, const QStringList& names, ExistCallback callback)
{
    QStringList wanted = names;
    for (const QNetworkCookie& cookie : currentMirror()->Cookies()) {
        if (cookie.name().isEmpty() || cookie.domain().isEmpty())
            continue;
        if (domain.isEmpty() || cookie.domain() == domain)
            wanted.removeOne(QString::fromUtf8(cookie.name()));
    }
    const bool exist = wanted.isEmpty();
    QTimer::singleShot(0, this, [callback = std::move(callback), exist] {
        if (callback)
            callback(exist);
    });
}

void VORQCefCookieManager::SetCookie(const ZorvanCookie& cookie)
{
    QNetworkCookie engineCookie(cookie.name.toUtf8(), cookie.value.toUtf8());
    engineCookie.setDomain(cookie.domain);
    engineCookie.setPath(cookie.path);
    engineCookie.setSecure(cookie.secure);
    engineCookie.setHttpOnly(cookie.httpOnly);
    if (cookie.hasExpires && cookie.expires.isValid())
        engineCookie.setExpirationDate(cookie.expires);
    currentMirror()->Profile()->cookieStore()->setCookie(engineCookie, cookieUrl(cookie.domain, cookie.secure));
}

bool VORQCefCookieManager::DeleteDomainCookies(const QString& domain)
{
    if (domain.isEmpty())
        return DeleteAllCookies();
    CookieMirror* mirror = currentMirror();
    for (const QNetworkCookie& cookie : mirror->Cookies()) {
        if (!cookie.domain().isEmpty() && cookie.domain() == domain)
            mirror->Delete(cookie);
    }
    WriteTargetCookie();
    return true;
}

bool VORQCefCookieManager::DeleteAllCookies()
{
    CookieMirror* mirror = currentMirror();
    for (const QNetworkCookie& cookie : mirror->Cookies())
        mirror->Delete(cookie);
    mirror->Profile()->cookieStore()->deleteAllCookies();
    WriteTargetCookie();
    return true;
}

void VORQCefCookieManager::GetLoginCookies(LoginCookiesCallback callback)
{
    if (!callback)
        return;
    const CefSetting setting = CefCommon::Instance()->GetCefSetting();
    const QString domain = QLatin1Char('.') + setting.GetHomeDomain();
    const QStringList loginNames = setting.GetLoginCookieNames();
    std::vector<std::string> others;
    std::string first;
    std::string second;
    for (const QNetworkCookie& cookie : currentMirror()->Cookies()) {
        if (cookie.name().isEmpty() || cookie.value().isEmpty() || cookie.domain() != domain
            || setting.GetHomeDomain().isEmpty())
            continue;
        const QString name = QString::fromUtf8(cookie.name());
        if (name == loginNames.value(0))
            first = cookie.value().toStdString();
        else if (name == loginNames.value(1))
            second = cookie.value().toStdString();
        else if (cookie.isHttpOnly())
            others.push_back((cookie.name() + '=' + cookie.value()).toStdString());
    }
    QTimer::singleShot(0, this, [callback = std::move(callback), others, first, second] {
        callback(others, first, second);
    });
}
