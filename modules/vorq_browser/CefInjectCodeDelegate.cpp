#include "CefInjectCodeDelegate.h"

#include "vorq_base/Logger.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_base/LogMask.h"

#include <QFile>

void CefInjectCodeDelegate::LoadScripts(const QString& cefLogSeverity)
{
    QFile file(vorq::UiUtils::getMonitorJSPath(cefLogSeverity == QLatin1String("debugJsMonitor")));
    if (file.open(QIODevice::ReadOnly)) {
        if (file.size() > MaxMonitorBytes) {
            LOG_WARN("page monitor script " << LogMask::text(file.fileName().toStdString()) << " is over "
                                            << MaxMonitorBytes << " bytes, not injected");
        } else {
            const QString text = QString::fromUtf8(file.readAll());
            if (!text.isEmpty())
                m_monitorScript = text;
        }
    }
    m_performanceScript = QStringLiteral(
        "(function () {\n"
        "    console.log('window.queryPerformance running start collect');\n"
        "    var memory = performance.memory || {};\n"
        "    var figures = {\n"
        "        jsHeapSizeLimit: memory.jsHeapSizeLimit,\n"
        "        totalJSHeapSize: memory.totalJSHeapSize,\n"
        "        usedJSHeapSize: memory.usedJSHeapSize\n"
        "    };\n"
        "    ZorvanOnlineClientPluginApp.RequestDataByTypeEx('', 'recordWebPerformance', figures);\n"
        "})();\n");
}

QList<CefInjectCode> CefInjectCodeDelegate::GetInjectCodes(ICefWebView*)
{
    QList<CefInjectCode> codes;
    if (m_monitorScript.isEmpty())
        return codes;
    codes.append(CefInjectCode(m_monitorScript, true));
    if (!m_performanceScript.isEmpty())
        codes.append(CefInjectCode(m_performanceScript, true));
    return codes;
}
