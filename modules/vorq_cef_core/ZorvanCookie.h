#pragma once

#include "vorq_cef_core_export.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

// One browser cookie.
class VORQ_CEF_CORE_EXPORT ZorvanCookie
{
public:
    ZorvanCookie();
    ZorvanCookie(const ZorvanCookie& other);
    ZorvanCookie& operator=(const ZorvanCookie& other);
    ~ZorvanCookie();

    QString name;
    QString value;
    // Also gives the URL under which the cookie is written.
    QString domain;
    QString path;
    bool httpOnly = false;
    // Chooses "https://" or "http://" for the cookie's URL.
    bool secure = false;
    bool hasExpires = false;
    QDateTime expires;
};

// The engine's cookie store of the current account, as the engine module offers it.
class VORQ_CEF_CORE_EXPORT ICookieManager
{
public:
    using ExistCallback = std::function<void(bool)>;
    // The name-and-value texts of the maker's cookies, then the two login cookies' values.
    using LoginCookiesCallback = std::function<void(std::vector<std::string>, std::string, std::string)>;

    virtual ~ICookieManager();
    // Whether every named cookie exists; answered later.
    virtual void CheckCookies(const QStringList& names, ExistCallback callback) = 0;
    // The same, counting only cookies of exactly that domain.
    virtual void CheckDomainCookies(const QString& domain, const QStringList& names, ExistCallback callback) = 0;
    virtual void SetCookie(const ZorvanCookie& cookie) = 0;
    virtual bool DeleteDomainCookies(const QString& domain) = 0;
    virtual bool DeleteAllCookies() = 0;
    // Answers once, later.
    virtual void GetLoginCookies(LoginCookiesCallback callback) = 0;
};
