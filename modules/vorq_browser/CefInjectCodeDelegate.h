#pragma once

#include "vorq_browser_export.h"
#include "vorq_cef_core/CefInjectCode.h"

// The scripts every page runs in its main frame as it starts: the page monitor of the
// application folder, then the report of the page's script memory.
class VORQ_BROWSER_EXPORT CefInjectCodeDelegate : public ICefInjectCodeDelegate
{
public:
    // A larger monitor file is not read.
    static constexpr qint64 MaxMonitorBytes = 4 * 1024 * 1024;

    // The beta monitor when the engine log severity is exactly "debugJsMonitor".
    void LoadScripts(const QString& cefLogSeverity);
    // Nothing without a monitor script.
    QList<CefInjectCode> GetInjectCodes(ICefWebView* view) override;

private:
    QString m_monitorScript;
    QString m_performanceScript;
};
