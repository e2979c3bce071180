#pragma once

#include "vorq_cef_common_export.h"
#include "vorq_cef_core/CefInjectCode.h"

#include <QObject>

// The process's inject-code providers and the broadcast of named events to every web
// view, which connects to SigBroadcastEvent when it is made. Broadcast may be called
// from any thread.
class VORQ_CEF_COMMON_EXPORT JavaScriptManager : public QObject, public ICefJavaScriptManager
{
    Q_OBJECT
public:
    static JavaScriptManager* Instance();

    CefInjectCodeManager& GetInjectCodeManager() { return m_injectCodes; }

    void AddInjectCode(ICefInjectCodeDelegate* delegate) override;
    void Broadcast(const QString& eventName, const QString& eventData) override;
    void SetJavaScriptDelegate(ICefJavaScriptDelegate* delegate) override;
    ICefJavaScriptDelegate* GetJavaScriptDelegate() override { return m_delegate; }

signals:
    void SigBroadcastEvent(const QString& eventName, const QString& eventData);

private:
    JavaScriptManager() = default;

    CefInjectCodeManager m_injectCodes;
    ICefJavaScriptDelegate* m_delegate = nullptr;
};
