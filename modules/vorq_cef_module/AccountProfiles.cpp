#include "AccountProfiles.h"

#include "ClientHandler.h"
#include "QCefWebView.h"
#include "VORQCefCookieManager.h"
#include "inner/QCefWebPage.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_base/FileUtils.h"
#include "vorq_cef_core/CefCore.h"
#include "vorq_ui_base/LanguageManager.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QWebEngineDownloadItem>
#include <QWebEngineProfile>

#include <map>
#include <string>

namespace {

// The program's language once it has one, the settings' languages before.
QString pageLanguages()
{
    const QString program = vorq::LanguageManager::Instance()->acceptLanguages();
    return program.isEmpty() ? CefCommon::Instance()->GetCefSetting().GetAccpetLanguage() : program;
}

void setUp(QWebEngineProfile* profile)
{
    const CefSetting setting = CefCommon::Instance()->GetCefSetting();
    if (!setting.GetUserAgent().isEmpty())
        profile->setHttpUserAgent(setting.GetUserAgent());
    const QString languages = pageLanguages();
    if (!languages.isEmpty())
        profile->setHttpAcceptLanguage(languages);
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

// Every translator the language manager swaps tells the application; the profiles made
// so far take the language then, for the pages they load next.
class LanguageFollower : public QObject
{
public:
    explicit LanguageFollower(QObject* parent)
        : QObject(parent)
        , m_applied(pageLanguages())
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != qApp || event->type() != QEvent::LanguageChange)
            return false;
        const QString languages = pageLanguages();
        if (languages.isEmpty())
            return false;
        QWebEngineProfile* fallback = QWebEngineProfile::defaultProfile();
        if (CookieMirror::Of(fallback))
            fallback->setHttpAcceptLanguage(languages);
        for (const auto& known : accountProfiles().byKey)
            known.second->setHttpAcceptLanguage(languages);
        // After the profiles, so that the pages load again in the new language.
        if (languages != m_applied) {
            m_applied = languages;
            QCefWebView::ReloadOwnPages();
        }
        return false;
    }

private:
    // The language the pages were last told, so that only a switch loads them again (Qt
    // sends a language change for each translator swapped).
    QString m_applied;
};

} // namespace

void FollowProgramLanguage()
{
    static LanguageFollower* follower = nullptr;
    if (follower)
        return;
    follower = new LanguageFollower(qApp);
    qApp->installEventFilter(follower);
}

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
