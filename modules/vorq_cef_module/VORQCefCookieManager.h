#pragma once

#include "vorq_cef_core/ZorvanCookie.h"
#include "vorq_cef_module_export.h"

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QWebEnginePage;
class QWebEngineProfile;

// A profile's cookies as the engine reports them, so that every question is answered
// from memory. The engine opens a profile's store with its first page, so the mirror
// loads a blank page of its own, and the store reports its stored cookies some time
// after; until then questions wait (at most LoadWaitMs). Once they are in, the cookies
// named "language" are deleted: the languages a page gets are the settings'.
class VORQ_CEF_MODULE_EXPORT CookieMirror : public QObject
{
    Q_OBJECT
public:
    // Once per profile; the mirror goes with the profile.
    static CookieMirror* Attach(QWebEngineProfile* profile);
    static CookieMirror* Of(QWebEngineProfile* profile);
    static constexpr int LoadWaitMs = 5000;

    QList<QNetworkCookie> Cookies() const { return m_cookies; }
    QWebEngineProfile* Profile() const { return m_profile; }
    bool IsLoaded() const { return m_loaded; }
    // Runs the work on a later turn of the event loop, once the stored cookies are in;
    // dropped with the mirror.
    void WhenLoaded(std::function<void()> work);
    // Taken out of the mirror at once, out of the store as the engine gets to it.
    void Delete(const QNetworkCookie& cookie);

private:
    explicit CookieMirror(QWebEngineProfile* profile);
    void Added(const QNetworkCookie& cookie);
    void Removed(const QNetworkCookie& cookie);
    void FinishLoad();

    QWebEngineProfile* m_profile;
    QPointer<QWebEnginePage> m_opener;
    QList<QNetworkCookie> m_cookies;
    // A cookie set after asking for the stored ones, which the store reports after them.
    QByteArray m_probeValue;
    bool m_loaded = false;
    std::vector<std::function<void()>> m_waiting;
};

// The cookies of the current account's profile (the default profile without one). The
// marker cookie is written at start and after every deletion. Main thread only.
class VORQ_CEF_MODULE_EXPORT VORQCefCookieManager : public QObject, public ICookieManager
{
    Q_OBJECT
public:
    static VORQCefCookieManager* Instance();

    // Answered on a later turn of the event loop, once the store's cookies are in.
    void CheckCookies(const QStringList& names, ExistCallback callback) override;
    void CheckDomainCookies(const QString& domain, const QStringList& names, ExistCallback callback) override;
    void SetCookie(const ZorvanCookie& cookie) override;
    // Done once the store's cookies are in; true.
    bool DeleteDomainCookies(const QString& domain) override;
    bool DeleteAllCookies() override;
    // The home domain's ("." and the domain) login cookies and its other HttpOnly
    // cookies as "name=value"; answered on a later turn of the event loop, once the
    // store's cookies are in.
    void GetLoginCookies(LoginCookiesCallback callback) override;

private:
    VORQCefCookieManager();
    void WriteTargetCookie();
    void CheckIn(const QString& domain, const QStringList& names, ExistCallback callback);
};
