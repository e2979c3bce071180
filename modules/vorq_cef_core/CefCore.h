#pragma once

#include "CefSetting.h"
#include "ZorvanCookie.h"
#include "vorq_cef_core_export.h"

#include <QObject>

#include <string>

class IPluginCefModule;

// The engine build's version text and folder.
class VORQ_CEF_CORE_EXPORT CefModuleUtils
{
public:
    static QString GetVersion(CefModuleVersion version);
    static QString GetCefSuffix(CefModuleVersion version);
    // The application folder, "/CEF", the suffix and the native separator.
    static QString GetCefDir(CefModuleVersion version);
};

// Keeps the engine settings, the engine module and the current account, and starts and
// stops the engine through the module. Main thread only.
class VORQ_CEF_CORE_EXPORT CefCore : public QObject
{
    Q_OBJECT
public:
    static CefCore* Instance();

    void SetCefSetting(const CefSetting& setting);
    CefSetting GetCefSetting() const;

    // Fills in the default user agent when none is set, hands the settings to the module
    // and starts the engine; true when it started in this process. A null module is
    // stored and gives false.
    bool InitBrowser(IPluginCefModule* module, const QString& resourceFolder, int argc, char** argv);
    // The engine starts its own child processes, which never run the workbench's code, so
    // there is no sub-process entry to run: always false, and nothing is stored.
    bool InitSubProcess(IPluginCefModule* module, int argc, char** argv);
    IPluginCefModule* GetCefModule() const { return m_module; }
    // Stops the engine once; the module is not deleted.
    void ShutdownCef();

    // The key is the byte length of the first text's UTF-8, ":", then both texts' UTF-8;
    // empty when either text is.
    void SetCurrentAccount(const QString& first, const QString& second);
    std::string GetCurrentAccountKey() const { return m_accountKey; }

    // Asks the engine for the maker's login cookies. Without a module or cookie manager
    // the callback answers at once with nothing, so that no caller waits for ever.
    void zorvanLoginCookies(ICookieManager::LoginCookiesCallback callback);

private:
    CefCore() = default;
    // Linux, the kernel release, the engine version and the application version.
    static QString DefaultUserAgent(CefModuleVersion version);

    IPluginCefModule* m_module = nullptr;
    CefSetting m_setting;
    std::string m_accountKey;
};
