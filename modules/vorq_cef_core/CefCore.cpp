/*
 * Holds the engine's settings, module and account key, and drives the module through its life.
 * Settings have to be stored before InitBrowser, which passes them on just once. After ShutdownCef
 * the module is forgotten, while the settings and the account key remain.
 */
#include "CefCore.h"

#include "IPluginCefModule.h"
#include "vorq_base/OSUtils.h"

#include <QCoreApplication>
#include <QDir>

IPluginCefModule::~IPluginCefModule() = default;

QString CefModuleUtils::GetVersion(CefModuleVersion)
{
    return QStringLiteral("108.4.13.2704");
}

QString CefModuleUtils::GetCefSuffix(CefModuleVersion)
{
    return QString();
}

QString CefModuleUtils::GetCefDir(CefModuleVersion version)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/CEF") + GetCefSuffix(version)
           + QDir::separator();
}

CefCore* CefCore::Instance()
{
    static CefCore* const core = new CefCore;
    return core;
}

void CefCore::SetCefSetting(const CefSetting& setting)
{
    m_setting = setting;
}

CefSetting CefCore::GetCefSetting() const
{
    return m_setting;
}

QString CefCore::DefaultUserAgent(CefModuleVersion version)
{
    // One substitution pass, so that a value holding "%2" is never substituted again.
    // No "; WOW64": that names a 32-bit program on 64-bit Windows.
    return QStringLiteral("Mozilla/5.0 (%1 %2%3) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/%4 "
                          "Safari/537.36 TALLO_PC/%5")
        .arg(QString::fromStdString(OSUtils::GetOsAgentName()), QString::fromStdString(OSUtils::GetOsVersion()),
             QString(), CefModuleUtils::GetVersion(version), QString::fromStdString(OSUtils::appVersion()));
}

bool CefCore::InitBrowser(IPluginCefModule* module, const QString& resourceFolder, int argc, char** argv)
{
    // Stored before the start is tried, so after a failed start GetCefModule still returns it and
    // ShutdownCef still calls its Shutdown.
    m_module = module;
    if (!module)
        return false;
    // The default is written into the stored settings, so GetCefSetting returns it from here on.
    if (m_setting.GetUserAgent().isEmpty())
        m_setting.SetUserAgent(DefaultUserAgent(m_setting.GetCefVersion()));
    module->SetCefSetting(m_setting);
    // A negative result from Init is what counts as started in this process; zero or more gives
    // false.
    return module->Init(true, argc, argv, resourceFolder) < 0;
}

bool CefCore::InitSubProcess(IPluginCefModule*, int, char**)
{
    return false;
}

void CefCore::ShutdownCef()
{
    if (!m_module)
        return;
    // The member is cleared before Shutdown runs, so a nested call returns at once and
    // GetCefModule gives null meanwhile.
    IPluginCefModule* const module = m_module;
    m_module = nullptr;
    module->Shutdown();
}

void CefCore::SetCurrentAccount(const QString& first, const QString& second)
{
    if (first.isEmpty() || second.isEmpty()) {
        m_accountKey.clear();
        return;
    }
    const QByteArray head = first.toUtf8();
    // The length in front keeps different pairs apart: "ab" and "c" give "2:abc", while "a" and
    // "bc" give "1:abc". It counts UTF-8 bytes, not characters.
    m_accountKey = std::to_string(head.size()) + ":" + head.toStdString() + second.toStdString();
}

void CefCore::zorvanLoginCookies(ICookieManager::LoginCookiesCallback callback)
{
    if (!callback)
        return;
    // Also null after ShutdownCef, so a late request gets the empty answer.
    ICookieManager* const cookies = m_module ? m_module->GetCookieManager() : nullptr;
    if (!cookies) {
        callback({}, std::string(), std::string());
        return;
    }
    cookies->GetLoginCookies(callback);
}
