/*
 * Takes the program through two start-up stages and, at the end, down again. The first stage
 * settles the configuration and the data root, then opens the log and starts the core from them;
 * it returns nothing, and an empty m_cacheRoot is how the second stage learns that no folder was
 * found. The second sets scale, skin and language, then starts the engine, whose settings read
 * that scale, and installs the crash handler last. m_coreConfig and m_cacheRoot carry results from
 * step to step, so the steps cannot be reordered freely.
 */
#include "VORQApplication.h"

#include "breakpad/BreakpadHandler.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/OSUtils.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_core/CefCore.h"
#include "vorq_cef_core/CefSetting.h"
#include "vorq_cef_module/CefModulePlugin.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_network/HttpClient.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DesktopBrowser.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_base/LogMask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QStandardPaths>

#include <cstdio>
#include <mutex>

#include <unistd.h>

namespace {

// In bytes: 10 * 1024 * 1024 is 10485760.
const int kEngineLogLimit = 10 * 1024 * 1024;
const int kDpiReferenceWidth = 1275;

QString applicationFolder()
{
    return QString::fromStdString(FileUtils::applicationDirPath());
}

// Takes the first folder Qt lists for the location, creates it when it is missing, and answers its
// absolute path. The answer is empty when Qt lists none, or when the path is not a directory this
// user can write to.
QString writableFolder(QStandardPaths::StandardLocation location)
{
    const QStringList found = QStandardPaths::standardLocations(location);
    if (found.isEmpty())
        return QString();
    const QFileInfo folder(found.first());
    if (!folder.exists())
        QDir().mkpath(folder.absoluteFilePath());
    // QFileInfo caches what it learned about the file, so fresh objects are built here: the one
    // above may still remember the folder as missing after mkpath() has made it.
    return QFileInfo(folder.absoluteFilePath()).isDir() && QFileInfo(folder.absoluteFilePath()).isWritable()
               ? folder.absoluteFilePath()
               : QString();
}

// Splits a comma-separated setting into trimmed names: "a, b, ,c" gives "a", "b" and "c".
// SkipEmptyParts drops pieces of no length, while the trim test drops those made of blanks alone.
// An empty setting gives an empty list.
QStringList listOf(const std::string& commaSeparated)
{
    QStringList items;
    for (const QString& item : QString::fromStdString(commaSeparated).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            items.append(item.trimmed());
    return items;
}

// The deployment's web settings, by which the engine judges what a page may ask and hear:
// without the home domain no page of it is trusted.
void copyWebSettings(const CoreConfig& config, CefSetting& setting)
{
    // The home domain is trimmed and also lowered, so " ABC " is stored as "abc"; the other texts
    // here keep their case.
    setting.SetHomeDomain(QString::fromStdString(config.homeDomain).trimmed().toLower());
    setting.SetHomeDomainPlainHttp(config.homeDomainPlainHttp);
    setting.SetGatewayHosts(listOf(config.gatewayHosts));
    setting.SetGatewayOrigin(QString::fromStdString(config.gatewayOrigin).trimmed());
    setting.SetTargetCookieHost(QString::fromStdString(config.targetCookieHost).trimmed());
    setting.SetLoginCookieNames(listOf(config.loginCookieNames));
}

} // namespace

// call_once lets one thread build the object while others wait for it. It has to be owned by a
// shared_ptr, because the second stage calls shared_from_this(), which needs such an owner.
std::shared_ptr<VORQApplication> VORQApplication::instance()
{
    static std::once_flag once;
    static std::shared_ptr<VORQApplication> made;
    std::call_once(once, [] { made = std::make_shared<VORQApplication>(); });
    return made;
}

bool VORQApplication::initialize(const QString& appType, int argc, char** argv)
{
    initialize();
    // The empty skin name and resource path are passed on as they are; initBrowser() logs a
    // resource path only when there is one.
    if (initialize(appType, QString(), QString(), argc, argv))
        return true;
    // m_startRefusal is filled by the root check alone, so the other failures, such as a missing
    // data root or an engine that does not start, show the general text.
    QMessageBox::warning(nullptr, QStringLiteral("Tallo启动错误"),
                         m_startRefusal.isEmpty() ? QStringLiteral("Tallo启动失败，请重新安装后再使用！") : m_startRefusal,
                         QMessageBox::Ok);
    return false;
}

void VORQApplication::initialize()
{
    MainQueue::startQueue();
    // The override file comes first: the log level and the version used by the steps below may
    // come from it. The data root must follow before initLogging(), which puts its folder under
    // that root.
    readTesterConfig(m_coreConfig);
    m_cacheRoot = cacheRootPath();
    FileUtils::appCachePath(m_cacheRoot);
    initLogging();
    LOG_WARN("app init " << applicationFolder().toStdString());
    for (const QString& path : QCoreApplication::libraryPaths())
        LOG_DEBUG("library path " << path.toStdString());
    initCore();
}

bool VORQApplication::initialize(const QString& appType, const QString& skinName, const QString& resourcePath,
                                 int argc, char** argv)
{
    // Without a data root the engine's cache and log would land in "/cef" and "/logs".
    if (m_cacheRoot.isEmpty()) {
        LOG_ERROR("no data root, the start stops");
        return false;
    }
    auto core = VORQCore::shareInstance();
    if (auto settings = core ? core->settingService() : nullptr) {
        const int stored = settings->getScaleValue();
        // A stored scale outside 0 to 100 counts as 0: 100 is kept, while 150 and -1 both become
        // 0.
        const int scale = stored >= 0 && stored <= 100 ? stored : 0;
        LOG_WARN("app init dpi, scale " << scale << " reference " << kDpiReferenceWidth);
        // Has to run before initBrowser(), which asks this manager for the engine's scale.
        vorq::DpiAdapterManager::Instance()->init(true, vorq::DpiType(scale), kDpiReferenceWidth);
    }
    LOG_WARN("app init skin");
    vorq::GlobalSkinManager::Instance()->init(skinName);
    // The login window speaks the language last chosen on this machine; Chinese until one is.
    const int chosen = core && core->settingService() ? core->settingService()->startLanguage() : 0;
    // Any stored number other than the English one gives Chinese, so an unknown value cannot
    // select a missing language.
    const vorq::LANGUAGE language = chosen == vorq::LANGUAGE_ENGLISH ? vorq::LANGUAGE_ENGLISH : vorq::LANGUAGE_CHINESE;
    LOG_WARN("app init language " << int(language));
    vorq::LanguageManager::Instance()->init(language);
    vorq::Accessibility::install();
    // The web engine refuses its sandbox to root; the program never turns it off itself.
    if (::geteuid() == 0 && CefModulePlugin::Sandboxed()) {
        m_startRefusal = QCoreApplication::translate(
            "VORQApplication", "The workbench does not start as root: its web engine cannot keep its sandbox there. "
                               "Start it as its user, or set QTWEBENGINE_DISABLE_SANDBOX=1 to run it without the "
                               "sandbox.");
        LOG_ERROR("run as root with the web engine's sandbox on, which the engine refuses: the start stops");
        std::fprintf(stderr, "%s\n", m_startRefusal.toLocal8Bit().constData());
        return false;
    }
    // A failed engine start returns before the crash handler exists, so m_breakpad stays null and
    // hasCrashHandler() answers false.
    if (!initBrowser(argc, argv, resourcePath))
        return false;

    m_breakpad = std::make_shared<BreakpadHandler>();
    m_breakpad->setDumpPath(m_cacheRoot, appType);
    if (core && core->loginService()) {
        // The crash report names the agent, so it is prepared anew at each change of login.
        std::weak_ptr<VORQApplication> weak = shared_from_this();
        auto* observer = new QLoginObserver;
        observer->onLoginStateChanged = [weak](std::string, int, int, std::string) {
            if (auto self = weak.lock())
                if (self->m_breakpad)
                    self->m_breakpad->refreshReport();
        };
        core->loginService()->addLoginObserver(observer);
    }

    OSUtils::changeWindowMessageFilter(0x233, 1);
    OSUtils::changeWindowMessageFilter(0x4A, 1);
    OSUtils::changeWindowMessageFilter(0x49, 1);
    LOG_WARN("app init completed");
    return true;
}

void VORQApplication::readTesterConfig(CoreConfig& config)
{
    std::string version = QCoreApplication::applicationVersion().toStdString();
    // apply() gets the current version and may replace it. Storing the result in QCoreApplication
    // is what carries it to initCore() and to the crash report, which both read the version from
    // there.
    if (TesterConfig::apply(FileUtils::applicationDirPath(), config, version))
        QCoreApplication::setApplicationVersion(QString::fromStdString(version));
}

// Tries the stored root first and the desktop's data folder second, and answers the first one in
// which makeAppCacheDir() succeeds. The stored setting is rewritten only in the second case.
QString VORQApplication::cacheRootPath()
{
    const QString userFile = FileUtils::cacheRootFile();
    const QString leftover = applicationFolder() + QStringLiteral("/config/user.ini");
    // A user file left beside the program is moved to its present place before the stored root is
    // looked up, so that a root named in it still counts.
    if (!userFile.isEmpty() && QFileInfo::exists(leftover))
        FileUtils::moveFile(leftover.toStdString(), userFile.toStdString());

    QString base = FileUtils::storedCacheRoot();
    if (FileUtils::makeAppCacheDir(base))
        return base;

    // The desktop's data folder; remembered, so that the choice survives a change of it.
    QString fallback = writableFolder(QStandardPaths::GenericDataLocation);
    // The copy is taken before makeAppCacheDir() gets hold of fallback: the folder as chosen is
    // stored, and the path as that call leaves it is returned.
    const QString chosen = fallback;
    if (!FileUtils::makeAppCacheDir(fallback))
        return QString();
    FileUtils::storeCacheRoot(chosen);
    return fallback;
}

bool VORQApplication::initLogging()
{
    // Without a root neither the log nor the Qt message handler is set up.
    if (m_cacheRoot.isEmpty())
        return false;
    const QString folder = m_cacheRoot + QStringLiteral("/logs");
    QDir().mkpath(folder);
    // The log starts at warning level; a level from the override file replaces it below.
    const bool started = Logger::initLogger(folder.toStdString(), "log.log", log4cplus::WARN_LOG_LEVEL);
    // Qt's messages, the pages' and the web bridge's among them, go into the log at their
    // level, never onto the terminal the program was started from.
    qInstallMessageHandler(qt_Logger);
    if (!m_coreConfig.logLevel.empty()) {
        Logger::setLogLevel(m_coreConfig.logLevel);
        QLoggingCategory::setFilterRules(QStringLiteral("default.warning=true\ndefault.critical=true"));
    }
    return started;
}

// Completes m_coreConfig with the version and the data root, prepares what the core relies on, and
// starts the core with it. The answer is true in every case.
bool VORQApplication::initCore()
{
    m_coreConfig.appVersion = QCoreApplication::applicationVersion().toStdString();
    LOG_WARN("starting the application " << m_coreConfig.appVersion);
    m_coreConfig.dataRoot = m_cacheRoot.toStdString();
    // libcurl's global set-up should be done before other threads use the library, so it precedes
    // the start of the core.
    HttpClient::curlGlobalInit();
    // An outside link no browser takes is told to the agent, with the link to copy.
    vorq::DesktopBrowser::install();
    // FullyEncoded keeps the percent-encoding of the link, so a blank reaches the browser as %20
    // and does not split the address.
    PluginService::setBrowserOpener([](const QUrl& url) { vorq::UiUtils::openUrl(url.toString(QUrl::FullyEncoded)); });
    VORQCore::shareInstance()->initCore(m_coreConfig);
    return true;
}

// Collects the engine's settings, hands them to CefCore and only then starts the engine. It needs
// the data root and an initialized DPI manager, and answers false when the cache folder cannot be
// made or the engine does not start.
bool VORQApplication::initBrowser(int argc, char** argv, const QString& resourcePath)
{
    LOG_WARN("app init cef");
    CefSetting setting;
    setting.SetCefVersion(CefModuleVersion(0));
    setting.SetTypeSubProcess(CefSubProcessType(0));
    setting.SetWebSecurity(true);
    setting.SetSupportGPU(false);
    setting.SetLogLevel(QStringLiteral("error"));
    // The severity from the override file replaces "error". The same text also decides about the
    // remote-debugging port further down.
    if (!m_coreConfig.cefLogSeverity.empty())
        setting.SetLogLevel(QString::fromStdString(m_coreConfig.cefLogSeverity));
    setting.SetScaleValue(vorq::DpiAdapterManager::Instance()->calculateCefScale());
    setting.SetLogPath(cefLogFile(m_cacheRoot));
    copyWebSettings(m_coreConfig, setting);

    const QString cache = m_cacheRoot + QStringLiteral("/cef");
    // The folder has to exist before the engine is told to keep its cache there; a failure ends
    // the start before CefCore has been touched.
    if (!FileUtils::makeDirectory(cache)) {
        LOG_ERROR("create cef cache path failed, " << cache.toStdString());
        return false;
    }
    setting.SetCachePath(cache);
    const int port = remoteDebuggingPort(m_coreConfig.cefLogSeverity);
    if (port > 0)
        LOG_WARN("THE BROWSER ENGINE'S REMOTE DEBUGGING IS OPEN on 127.0.0.1:" << port
                                                                               << ": every local process can read "
                                                                                  "the agent's pages and cookies");
    setting.SetRemoteDebuggingPort(port);
    CefCore::Instance()->SetCefSetting(setting);
    if (!resourcePath.isEmpty())
        LOG_WARN("cef resource path " << resourcePath.toStdString());

    // The engine module lives as long as the process.
    static auto* module = new CefModulePlugin;
    const bool started = CefCore::Instance()->InitBrowser(module, resourcePath, argc, argv);
    if (started)
        LOG_WARN("cef init success");
    else
        LOG_ERROR("cef init failed, need stop and exit!");
    vorq::VORQCefBusiness::Instance();
    return started;
}

void VORQApplication::onApplicationStateChanged(int state)
{
    // Of Qt's application states only ApplicationActive counts as active; inactive, hidden and
    // suspended are all passed on as false. Without a chat service the change is dropped.
    if (auto chat = fromCore<&VORQCore::chatService>())
        chat->changeApplicationActive(state == Qt::ApplicationActive);
}

void VORQApplication::shutdown()
{
    // Destroying the handler puts the former signal actions back, so a crash while the engine or
    // the core is stopping writes no dump.
    m_breakpad.reset();
    CefCore::Instance()->ShutdownCef();
    // The core's threads must be stopped before the process's statics go, also when the
    // agent never logged in or the start failed.
    if (auto core = VORQCore::shareInstance())
        core->quitApp();
}

// Answers 6799 when the port is to be opened and -1 when it is to stay closed. With "info" it is
// -1 in any build. With "debug" a debug build opens it at once, while a build with NDEBUG also
// wants the environment variable to be exactly "1".
int VORQApplication::remoteDebuggingPort(const std::string& cefLogSeverity)
{
    if (cefLogSeverity != "debug")
        return -1;
#ifdef NDEBUG
    if (qEnvironmentVariable("VORQ_CEF_REMOTE_DEBUGGING") != QLatin1String("1"))
        return -1;
#endif
    return 6799;
}

QString VORQApplication::cefLogFile(const QString& root)
{
    const QString path = root + QStringLiteral("/logs/cef_log.log");
    // A file of exactly 10485760 bytes is kept and one byte more deletes it. initBrowser() calls
    // this before the engine starts, so the old file goes before the new run writes to it.
    if (FileUtils::fileSize(path.toStdString()) > u64(kEngineLogLimit))
        FileUtils::removeFile(path.toStdString());
    return path;
}

// Warnings, critical and fatal messages are all logged as warnings, the rest as debug lines, which
// the default level leaves out. The text goes through LogMask::text() on both paths. After a fatal
// message Qt ends the process itself once this returns.
void qt_Logger(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        LOG_WARN("qt log " << LogMask::text(message.toStdString()));
    else
        LOG_DEBUG("qt log " << LogMask::text(message.toStdString()));
}
