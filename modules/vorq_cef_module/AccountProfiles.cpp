#include "AccountProfiles.h"

#include "ClientHandler.h"
#include "VORQCefCookieManager.h"
#include "inner/QCefWebPage.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_base/FileUtils.h"
#include "vorq_cef_core/CefCore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QWebEngineDownloadItem>
#include <QWebEngineProfile>

#include <map>
#include <string>

namespace {

void setUp(QWebEngineProfile* profile)
{
    const CefSetting setting = CefCommon::Instance()->GetCefSetting();
    if (!setting.GetUserAgent().isEmpty())
        profile->setHttpUserAgent(setting.GetUserAgent());
    if (!setting.GetAccpetLanguage().isEmpty())
        profile->setHttpAcceptLanguage(setting.GetAccpetLanguage());
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, [](QWebEngineDownloadItem* download) {
        auto* page = qobject_cast<QCefWebPage*>(download->page());
        if (!page) {
            download->cancel();
            return;
        }
        page->OnDownloadRequested(download);
    });
    CookieMirror::Attach(profile);
}

// The account profiles by key; none is made once they ended.
struct AccountProfileRegistry
{
    std::map<std::string, QWebEngineProfile*> byKey;
    bool ended = false;
};

AccountProfileRegistry& accountProfiles()
{
    static AccountProfileRegistry registry;
    return registry;
}

QWebEngineProfile* makeAccountProfile(const std::string& key)
{
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256).toHex());
    const QString cache = CefCommon::Instance()->GetCefSetting().GetCachePath();
    if (cache.isEmpty())
        return new QWebEngineProfile(QStringLiteral("account-") + hash, qApp);
    // The account's cookies and storage: another local user may not even list them.
    const QString accounts = cache + QStringLiteral("/accounts");
    const QString folder = accounts + QLatin1Char('/') + hash;
    if (!QDir().mkpath(cache) || !FileUtils::makePrivateFolder(accounts) || !FileUtils::makePrivateFolder(folder)) {
        qWarning().noquote() << "the account's browser folder is not private; its cookies stay in memory:" << folder;
        return new QWebEngineProfile(qApp);
    }
    auto* profile = new QWebEngineProfile(QStringLiteral("account-") + hash, qApp);
    profile->setPersistentStoragePath(folder);
    profile->setCachePath(folder);
    return profile;
}

} // namespace

QWebEngineProfile* GetAccountRequestContext()
{
    AccountProfileRegistry& registry = accountProfiles();
    if (registry.ended)
        return nullptr;
    const std::string key = CefCore::Instance()->GetCurrentAccountKey();
    if (key.empty()) {
        QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
        if (!CookieMirror::Of(profile))
            setUp(profile);
        return profile;
    }
    const auto known = registry.byKey.find(key);
    if (known != registry.byKey.end())
        return known->second;
    QWebEngineProfile* profile = makeAccountProfile(key);
    setUp(profile);
    registry.byKey.emplace(key, profile);
    return profile;
}

void EndAccountProfiles()
{
    AccountProfileRegistry& registry = accountProfiles();
    registry.ended = true;
    for (const auto& known : registry.byKey)
        delete known.second;
    registry.byKey.clear();
    delete CookieMirror::Of(QWebEngineProfile::defaultProfile());
}
