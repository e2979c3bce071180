#include "AccountProfiles.h"

#include "ClientHandler.h"
#include "VORQCefCookieManager.h"
#include "inner/QCefWebPage.h"
#include "vorq_cef_common/CefCommon.h"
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

} // namespace

QWebEngineProfile* GetAccountRequestContext()
{
    static std::map<std::string, QWebEngineProfile*> profiles;
    const std::string key = CefCore::Instance()->GetCurrentAccountKey();
    if (key.empty()) {
        QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
        if (!CookieMirror::Of(profile))
            setUp(profile);
        return profile;
    }
    const auto known = profiles.find(key);
    if (known != profiles.end())
        return known->second;
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256).toHex());
    auto* profile = new QWebEngineProfile(QStringLiteral("account-") + hash, qApp);
    const QString cache = CefCommon::Instance()->GetCefSetting().GetCachePath();
    if (!cache.isEmpty()) {
        const QString folder = cache + QStringLiteral("/accounts/") + hash;
        if (QDir().mkpath(folder)) {
            profile->setPersistentStoragePath(folder);
            profile->setCachePath(folder);
        } else {
            qWarning().noquote() << "the account's browser folder cannot be made:" << folder;
        }
    }
    setUp(profile);
    profiles.emplace(key, profile);
    return profile;
}
