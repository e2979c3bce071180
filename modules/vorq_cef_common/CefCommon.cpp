/*
 * Holds the per-process engine state and builds the scripts that give pages their callable
 * objects. One of the three Initialize methods records the process kind; the browser variant also
 * creates the clipboard helper and the URL filters. Each script is put together from a table of
 * function names and parameter lists, and those names are the ones JavaScriptChannel registers by
 * default, so a call made through a wrapper finds its handler there.
 */
#include "CefCommon.h"

#include "CefHandler.h"
#include "UrlFilterManager.h"

#include <QDebug>

namespace {

// Both texts are pasted into the script unescaped, so they have to be valid JavaScript: a function
// name and a comma-separated parameter list.
struct ExtensionFunction
{
    const char* name;
    const char* parameters;
};

// The object's header, then one wrapper per function that calls the native function of
// the same name and returns its result.
QString extensionSource(const QString& object, std::initializer_list<ExtensionFunction> functions)
{
    // The one argument fills every %1: for object A this gives "var A;if (!A){A = {};}", which
    // keeps an A that already exists.
    QString source = QStringLiteral("var %1;if (!%1){%1 = {};}").arg(object);
    for (const ExtensionFunction& function : functions) {
        const QString name = QString::fromLatin1(function.name);
        const QString parameters = QString::fromLatin1(function.parameters);
        // For object A, name f and parameters "x" this adds "(function() {A.f = function(x)
        // {native function f(x);return f(x);};})();". The native declaration stays local to its
        // wrapper.
        source += QStringLiteral("(function() {") + object + QLatin1Char('.') + name + QStringLiteral(" = function(")
                  + parameters + QStringLiteral(") {native function ") + name + QLatin1Char('(') + parameters
                  + QStringLiteral(");return ") + name + QLatin1Char('(') + parameters + QStringLiteral(");};})();");
    }
    return source;
}

} // namespace

ICefRequestHandler::~ICefRequestHandler() = default;

CefCommon* CefCommon::Instance()
{
    // Allocated once and not deleted, so no destructor runs for it at process exit.
    static CefCommon* const common = new CefCommon;
    return common;
}

QString CefCommon::GetProcessType() const
{
    return m_setting.GetTypeSubProcess() == CefProcessPerSite ? QStringLiteral("process-per-site")
                                                              : QStringLiteral("process-per-tab");
}

QString CefCommon::GetExtensionSdk() const
{
    // A name added here also needs a handler in JavaScriptChannel, or HandleCallback returns false
    // for it.
    const QString source = extensionSource(QStringLiteral("ZorvanOnlineClientApp"),
                                           {{"RequestDataByType", "pin, appId, message, param"},
                                            {"sendToMaster", "message"},
                                            {"httpRequest", "message"},
                                            {"tcpRequest", "message"},
                                            {"tcpSubscribe", "message"},
                                            {"tcpUnsubscribe", "message"}});
    qDebug().noquote() << "strExtension: " + source;
    return source;
}

QString CefCommon::GetPluginExtensionSdk() const
{
    const QString source = extensionSource(QStringLiteral("ZorvanOnlineClientPluginApp"),
                                           {{"RequestDataByTypeEx", "pluginid, message, param"}});
    qDebug().noquote() << "strPluginExtension: " + source;
    return source;
}

void CefCommon::InitializeForBrowser()
{
    CefHandler::Instance();
    m_urlFilters.reset(new UrlFilterManager);
    m_processKind = BrowserProcess;
    qDebug() << "cef process browser inited";
}

void CefCommon::InitializeForRenderer()
{
    m_processKind = RendererProcess;
    qDebug() << "cef process render inited";
}

void CefCommon::InitializeForOther(bool)
{
    // The flag is ignored.
    m_processKind = OtherProcess;
    qDebug() << "cef process other inited";
}
