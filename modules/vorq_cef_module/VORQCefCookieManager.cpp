#include "VORQCefCookieManager.h"

#include "AccountProfiles.h"
#include "vorq_cef_common/CefCommon.h"

#include <QDebug>
#include <QTimer>
#include <QUuid>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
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

const char kCookieProbeName[] = "vorq-cookie-probe";
const char kCookieProbeAddress[] = "http://cookie-probe.invalid/";

} // namespace

CookieMirror::CookieMirror(QWebEngineProfile* profile)
    : QObject(profile)
    , m_profile(profile)
    , m_probeValue(QUuid::createUuid().toByteArray(QUuid::Id128))
{
    setObjectName(QStringLiteral("vorq-cookie-mirror"));
    QWebEngineCookieStore* store = profile->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &CookieMirror::Added);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, &CookieMirror::Removed);
    store->loadAllCookies();
    // The store works through its requests in order: the probe's report follows the
    // stored cookies'.
    store->setCookie(QNetworkCookie(kCookieProbeName, m_probeValue), QUrl(QString::fromLatin1(kCookieProbeAddress)));
    m_opener = new QWebEnginePage(profile, this);
    m_opener->load(QUrl(QStringLiteral("about:blank")));
    QTimer::singleShot(LoadWaitMs, this, [this] {
        if (m_loaded)
            return;
        qWarning() << "the cookie store did not report its cookies in time; answering from what came";
        FinishLoad();
    });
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
    if (cookie.name() == kCookieProbeName) {
        m_profile->cookieStore()->deleteCookie(cookie, QUrl(QString::fromLatin1(kCookieProbeAddress)));
        if (cookie.value() == m_probeValue && !m_loaded)
            FinishLoad();
        return;
    }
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

void CookieMirror::FinishLoad()
{
    m_loaded = true;
    if (m_opener)
        m_opener->deleteLater();
    for (const QNetworkCookie& cookie : Cookies()) {
        if (cookie.name() == "language")
            Delete(cookie);
    }
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_waiting);
    for (std::function<void()>& work : waiting)
        work();
}

void CookieMirror::WhenLoaded(std::function<void()> work)
{
    if (m_loaded)
        QTimer::singleShot(0, this, std::move(work));
    else
        m_waiting.push_back(std::move(work));
}

VORQCefCookieManager* VORQCefCookieManager::Instance()
{
    static VORQCefCookieManager* const manager = new VORQCefCookieManager;
    return manager;
}

VORQCefCookieManager::VORQCefCookieManager()
{
    WriteTargetCookie();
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
    CookieMirror* mirror = currentMirror();
    if (!mirror) {
        QTimer::singleShot(0, this, [callback = std::move(callback)] {
            if (callback)
                callback(false);
        });
        return;
    }
    mirror->WhenLoaded([mirror, domain, names, callback = std::move(callback)] {
        QStringList wanted = names;
        for (const QNetworkCookie& cookie : mirror->Cookies()) {
            if (cookie.name().isEmpty() || cookie.domain().isEmpty())
                continue;
            if (domain.isEmpty() || cookie.domain() == domain)
                wanted.removeOne(QString::fromUtf8(cookie.name()));
        }
        if (callback)
            callback(wanted.isEmpty());
    });
}

void VORQCefCookieManager::SetCookie(const ZorvanCookie& cookie)
{
    CookieMirror* mirror = currentMirror();
    if (!mirror)
        return;
    QNetworkCookie engineCookie(cookie.name.toUtf8(), cookie.value.toUtf8());
    engineCookie.setDomain(cookie.domain);
    engineCookie.setPath(cookie.path);
    engineCookie.setSecure(cookie.secure);
    engineCookie.setHttpOnly(cookie.httpOnly);
    if (cookie.hasExpires && cookie.expires.isValid())
        engineCookie.setExpirationDate(cookie.expires);
    mirror->Profile()->cookieStore()->setCookie(engineCookie, cookieUrl(cookie.domain, cookie.secure));
}

bool VORQCefCookieManager::DeleteDomainCookies(const QString& domain)
{
    if (domain.isEmpty())
        return DeleteAllCookies();
    CookieMirror* mirror = currentMirror();
    if (!mirror)
        return true;
    mirror->WhenLoaded([this, mirror, domain] {
        for (const QNetworkCookie& cookie : mirror->Cookies()) {
            if (!cookie.domain().isEmpty() && cookie.domain() == domain)
                mirror->Delete(cookie);
        }
        WriteTargetCookie();
    });
    return true;
}

bool VORQCefCookieManager::DeleteAllCookies()
{
    CookieMirror* mirror = currentMirror();
    if (!mirror)
        return true;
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
    CookieMirror* mirror = currentMirror();
    if (!mirror) {
        QTimer::singleShot(0, this, [callback = std::move(callback)] { callback({}, std::string(), std::string()); });
        return;
    }
    mirror->WhenLoaded([mirror, callback = std::move(callback)] {
        const CefSetting setting = CefCommon::Instance()->GetCefSetting();
        const QString domain = QLatin1Char('.') + setting.GetHomeDomain();
        const QStringList loginNames = setting.GetLoginCookieNames();
        std::vector<std::string> others;
        std::string first;
        std::string second;
        for (const QNetworkCookie& cookie : mirror->Cookies()) {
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
        callback(others, first, second);
    });
}
