#pragma once

#include "vorq_cef_core_export.h"

#include <QList>
#include <QString>

class ICefWebView;

// A script the web views run in their pages when a load starts.
class VORQ_CEF_CORE_EXPORT CefInjectCode
{
public:
    CefInjectCode() = default;
    CefInjectCode(const QString& code, bool onlyMain);

    QString GetCode() const { return m_code; }
    void SetCode(const QString& code) { m_code = code; }
    // Otherwise in every frame.
    bool GetOnlyMain() const { return m_onlyMain; }
    void SetOnlyMain(bool onlyMain) { m_onlyMain = onlyMain; }

private:
    QString m_code;
    bool m_onlyMain = true;
};

// Gives the scripts for one view's load.
class VORQ_CEF_CORE_EXPORT ICefInjectCodeDelegate
{
public:
    virtual ~ICefInjectCodeDelegate();
    virtual QList<CefInjectCode> GetInjectCodes(ICefWebView* view) = 0;
};

// The script providers in the order they were added, duplicates kept; not owned.
class VORQ_CEF_CORE_EXPORT CefInjectCodeManager
{
public:
    void Add(ICefInjectCodeDelegate* delegate) { m_delegates.append(delegate); }
    void Clear() { m_delegates.clear(); }
    int GetCount() const { return m_delegates.size(); }
    // The caller keeps the index in range.
    ICefInjectCodeDelegate* GetInjectCode(int index) const { return m_delegates.at(index); }

private:
    QList<ICefInjectCodeDelegate*> m_delegates;
};

// Only stored and handed back.
class VORQ_CEF_CORE_EXPORT ICefJavaScriptDelegate
{
public:
    virtual ~ICefJavaScriptDelegate();
};

// The script side of the engine module: inject-code providers and events to every view.
class VORQ_CEF_CORE_EXPORT ICefJavaScriptManager
{
public:
    virtual ~ICefJavaScriptManager();
    virtual void AddInjectCode(ICefInjectCodeDelegate* delegate) = 0;
    virtual void Broadcast(const QString& eventName, const QString& eventData) = 0;
    // A null delegate keeps the one set before.
    virtual void SetJavaScriptDelegate(ICefJavaScriptDelegate* delegate) = 0;
    virtual ICefJavaScriptDelegate* GetJavaScriptDelegate() = 0;
};
