#pragma once

#include "vorq_cef_core/ZorvanCookie.h"
#include "vorq_cef_module_export.h"

#include <QList>
#include <QNetworkCookie>
#include <QObject>

class QWebEngineProfile;

// A profile's cookies as the engine reports them, so that every question is answered
// from memory at once.
class VORQ_CEF_MODULE_EXPORT CookieMirror : public QObject
{
    Q_OBJECT
public:
    // Once per profile; the mirror goes with the profile.
    static CookieMirror* Attach(QWebEngineProfile* profile);
    static CookieMirror* Of(QWebEngineProfile* profile);

    QList<QNetworkCookie> Cookies() const { return m_cookies; }
    QWebEngineProfile* Profile() const { return m_profile; }
    // Taken out of the mirror at once, out of the store as the engine gets to it.
    void Delete(const QNetworkCookie& cookie);

private:
    explicit CookieMirror(QWebEngineProfile* profile);
    void Added(const QNetworkCookie& cookie);
    void Removed(const QNetworkCookie& cookie);

    QWebEngineProfile* m_profile;
    QList<QNetworkCookie> m_cookies;
};

// The cookies of the current account's profile (the default profile without one). The
// marker cookie is written at start and after every deletion. Main thread only.
class VORQ_CEF_MODULE_EXPORT VORQCefCookieManager : public QObject, public ICookieManager
{
    Q_OBJECT
public:
    static VORQCefCookieManager* Instance();

    // Answered on the next turn of the event loop.
    void CheckCookies(const QStringList& names, ExistCallback callback) override;
    void CheckDomainCookies(const QString& domain, const QStringList& names, ExistCallback callback) override;
    void SetCookie(const ZorvanCookie& cookie) override;
    bool DeleteDomainCookies(const QString& domain) override;
    bool DeleteAllCookies() override;
    // The home domain's ("." and the domain) login cookies and its other HttpOnly
    // cookies as "name=value"; answered on the next turn of the event loop.
    void GetLoginCookies(LoginCookiesCallback callback) override;

private:
    VORQCefCookieManager();
    void WriteTargetCookie();
    void CheckIn(const QString& domain, const QStringList& names, ExistCallback callback);
};
