#pragma once

#include "vorq_cef_core/ICefWebView.h"

#include <QStringList>

#include <vector>

namespace testsupport {

// A web view without an engine: it records the hook calls of the page-call channel and
// the scripts it is asked to run, and answers every question with nothing.
class RecordingWebView : public ICefWebView
{
public:
    struct Hook
    {
        QString name;
        qint64 frameId;
        QVariantList args;
    };

    using ICefWebView::ICefWebView;

    std::vector<Hook> hooks;
    QStringList scripts;

    QWeakPointer<ICefWebViewDelegate> GetDelegate() override { return {}; }
    void LoadUrl(const QUrl&, const QString&) override {}
    QUrl GetUrl() override { return {}; }
    QUrl GetOriginalUrl() override { return {}; }
    bool CanGoBack() override { return false; }
    void GoBack() override {}
    bool CanGoForward() override { return false; }
    void GoForward() override {}
    void Navigate(const QString&) override {}
    void Reload() override {}
    void ReloadIgnoreCache() override {}
    void StopLoad() override {}
    void LoadHtml(const QString&) override {}
    void GetSource() override {}
    QString GetSourceSync() override { return {}; }
    QString GetTextSync() override { return {}; }
    int GetBrowserId() override { return 0; }
    QString GetInternalId() override { return {}; }
    void AttachDevTools(ICefWebView*) override {}
    void CloseDevTools() override {}
    void ShowDevTools(ICefWebView*) override {}
    void CloseBrowser(bool) override {}
    void SetBrowserVisible(bool) override {}
    void SetPopup(bool) override {}
    bool IsPopup() override { return false; }
    void SetEnableFlag(bool) override {}
    bool GetEnableFlag() override { return false; }
    void SetEnableGesture(bool) override {}
    void UpdateMouseGesture() override {}
    void Find(int, const QString&, bool, bool, bool) override {}
    void StopFinding(bool) override {}
    bool ExecuteJavaScript(const QString& code) override
    {
        scripts.append(code);
        return !code.isEmpty();
    }
    bool ExecuteJavaScriptInFrame(const QString& code, qint64) override { return ExecuteJavaScript(code); }
    void ContinueJsDialog(bool, const QString&) override {}
    void ContinueFileDialog(bool, int, const QStringList&) override {}
    void SendProcessMessage(qint64, const QString&, const QVariantList&) override {}
    void HandleInvoke(ICefWebView*, const QVariantList&) override {}
    void JSRequestProcess(const QString& name, qint64 frameId, const QVariantList& args) override
    {
        hooks.push_back({name, frameId, args});
    }
    void SetBrowserFocus() override {}
    void SetCallback(Callback callback) override { m_callback = std::move(callback); }
    Callback GetCallback() override { return m_callback; }
    WId GetBrowserWindow() override { return 0; }
    void GetZoomPercent() override {}
    void ZoomOut() override {}
    void ZoomIn() override {}
    void ZoomReset() override {}
    void Paste() override {}
    void Copy() override {}
    void SelectAll() override {}

private:
    Callback m_callback;
};

} // namespace testsupport
