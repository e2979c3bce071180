#pragma once

#include "vorq_cef_core_export.h"

#include <QString>
#include <QStringList>

// The engine builds the module knows; one.
enum CefModuleVersion : int
{
    CefVersion108 = 0
};

// The renderer process model.
enum CefSubProcessType : int
{
    CefProcessPerTab = 0,
    CefProcessPerSite = 1
};

// Every engine setting the starter chooses, as one value.
class VORQ_CEF_CORE_EXPORT CefSetting
{
public:
    CefSetting();
    CefSetting(const CefSetting& other);
    CefSetting& operator=(const CefSetting& other);
    ~CefSetting();

    bool GetRpa() const { return m_rpa; }
    void SetRpa(bool rpa) { m_rpa = rpa; }
    bool GetSupportGPU() const { return m_supportGPU; }
    void SetSupportGPU(bool support) { m_supportGPU = support; }
    bool GetInternalId() const { return m_internalId; }
    void SetInternalId(bool internalId) { m_internalId = internalId; }
    bool GetWebSecurity() const { return m_webSecurity; }
    void SetWebSecurity(bool webSecurity) { m_webSecurity = webSecurity; }
    bool GetDirectWrite() const { return m_directWrite; }
    void SetDirectWrite(bool directWrite) { m_directWrite = directWrite; }
    // Passed to the engine only when greater than 0.
    int GetRemoteDebuggingPort() const { return m_remoteDebuggingPort; }
    void SetRemoteDebuggingPort(int port) { m_remoteDebuggingPort = port; }
    CefModuleVersion GetCefVersion() const { return m_cefVersion; }
    void SetCefVersion(CefModuleVersion version) { m_cefVersion = version; }
    CefSubProcessType GetTypeSubProcess() const { return m_typeSubProcess; }
    void SetTypeSubProcess(CefSubProcessType type) { m_typeSubProcess = type; }
    QString GetLocale() const { return m_locale; }
    void SetLocale(const QString& locale) { m_locale = locale; }
    QString GetAccpetLanguage() const { return m_accpetLanguage; }
    void SetAccpetLanguage(const QString& languages) { m_accpetLanguage = languages; }
    // Empty at start-up: the core fills in the default.
    QString GetUserAgent() const { return m_userAgent; }
    void SetUserAgent(const QString& userAgent) { m_userAgent = userAgent; }
    QString GetCachePath() const { return m_cachePath; }
    void SetCachePath(const QString& path) { m_cachePath = path; }
    QString GetLocalDnsConfigPath() const { return m_localDnsConfigPath; }
    void SetLocalDnsConfigPath(const QString& path) { m_localDnsConfigPath = path; }
    QString GetHttpDnsConfigPath() const { return m_httpDnsConfigPath; }
    void SetHttpDnsConfigPath(const QString& path) { m_httpDnsConfigPath = path; }
    QString GetDnsIpcKey() const { return m_dnsIpcKey; }
    void SetDnsIpcKey(const QString& key) { m_dnsIpcKey = key; }
    // Hosts on which mouse gestures stay off.
    QStringList GetMouseGestureBlackList() const { return m_mouseGestureBlackList; }
    void SetMouseGestureBlackList(const QStringList& hosts) { m_mouseGestureBlackList = hosts; }
    QStringList GetDownloadWhiteList() const { return m_downloadWhiteList; }
    void SetDownloadWhiteList(const QStringList& list) { m_downloadWhiteList = list; }
    // "debug", "info", "warn" or "error".
    QString GetLogLevel() const { return m_logLevel; }
    void SetLogLevel(const QString& level) { m_logLevel = level; }
    QString GetLogPath() const { return m_logPath; }
    void SetLogPath(const QString& path) { m_logPath = path; }
    double GetScaleValue() const { return m_scaleValue; }
    void SetScaleValue(double scale) { m_scaleValue = scale; }

    // The deployment's web settings. The home domain is the maker's registered domain,
    // lower case, without a leading dot: it and its subdomains may call the network
    // functions.
    QString GetHomeDomain() const { return m_homeDomain; }
    void SetHomeDomain(const QString& domain) { m_homeDomain = domain; }
    // The production and test hosts of the maker's HTTP gateway.
    QStringList GetGatewayHosts() const { return m_gatewayHosts; }
    void SetGatewayHosts(const QStringList& hosts) { m_gatewayHosts = hosts; }
    // The origin that gateway requests of chat panels carry.
    QString GetGatewayOrigin() const { return m_gatewayOrigin; }
    void SetGatewayOrigin(const QString& origin) { m_gatewayOrigin = origin; }
    // The workbench's own host, where the marker cookie is written.
    QString GetTargetCookieHost() const { return m_targetCookieHost; }
    void SetTargetCookieHost(const QString& host) { m_targetCookieHost = host; }
    // The two cookie names of the maker's web login.
    QStringList GetLoginCookieNames() const { return m_loginCookieNames; }
    void SetLoginCookieNames(const QStringList& names) { m_loginCookieNames = names; }
    // Whether plain http pages of the home domain count as home pages; only test
    // configurations, whose stand-in speaks plain http, turn it on.
    bool GetHomeDomainPlainHttp() const { return m_homeDomainPlainHttp; }
    void SetHomeDomainPlainHttp(bool allow) { m_homeDomainPlainHttp = allow; }

private:
    bool m_rpa = false;
    bool m_supportGPU = true;
    bool m_internalId = false;
    bool m_webSecurity = true;
    bool m_directWrite = true;
    // Off unless the starter asks: an open debugging port lets any local program drive
    // the pages of the logged-in agent.
    int m_remoteDebuggingPort = 0;
    CefModuleVersion m_cefVersion = CefVersion108;
    CefSubProcessType m_typeSubProcess = CefProcessPerTab;
    QString m_locale;
    QString m_accpetLanguage;
    QString m_userAgent;
    QString m_cachePath;
    QString m_localDnsConfigPath;
    QString m_httpDnsConfigPath;
    QString m_dnsIpcKey;
    QStringList m_mouseGestureBlackList;
    QStringList m_downloadWhiteList;
    QString m_logLevel;
    QString m_logPath;
    double m_scaleValue = 1.0;
    QString m_homeDomain;
    QStringList m_gatewayHosts;
    QString m_gatewayOrigin;
    QString m_targetCookieHost;
    QStringList m_loginCookieNames;
    bool m_homeDomainPlainHttp = false;
};
