#pragma once

#include "common/RecordingWebView.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_browser/ICefWebWidget.h"

#include <json/value.h>

#include <QStringList>
#include <QUrl>

#include <vector>

namespace testsupport {

// A page widget without an engine: records the scripts of its main frame and of its
// frames, and the focus and paste calls.
class RecordingWebWidget : public vorq::ICefWebWidget
{
public:
    struct FrameScript
    {
        QString code;
        qint64 frameId;
    };
    class PasteView : public RecordingWebView
    {
    public:
        void Paste() override { ++pastes; }
        int pastes = 0;
    };

    QWidget* GetWidget() override { return nullptr; }
    ICefWebView* GetCefWebView() override { return &view; }
    void AttachWebView(ICefWebView*) override {}
    void LoadUrl(const QString&, const QString&, bool) override {}
    void LoadHtml(const QString&) override {}
    void GoForward() override {}
    void GoBack() override {}
    void StopLoad() override {}
    void Reload() override {}
    void ReloadIgnoreCache() override {}
    bool ExecuteJavaScript(const QString& code) override
    {
        scripts.append(code);
        return !code.isEmpty();
    }
    bool ExecuteJavaScriptInFrame(const QString& code, qint64 frameId) override
    {
        frameScripts.push_back({code, frameId});
        return frameAnswer;
    }
    QUrl GetUrl() override { return url; }
    QString GetPageSource() override { return {}; }
    bool CanGoForward() override { return false; }
    bool CanGoBack() override { return false; }
    bool IsLoading() override { return false; }
    void SetContentEditable(bool) override {}
    void SetMouseGestureEnabled(bool) override {}
    void UpdateMouseGesture() override {}
    void ToggleDevTools() override {}
    void ExitFullscreen() override {}
    void SetBrowserFocus() override { ++focuses; }
    void ZoomOut() override {}
    void ZoomIn() override {}
    void ZoomReset() override {}
    void RequestZoomPercent() override {}
    void CloseBrowser(bool) override {}

    // The argument of every onMasterMessage call of the main frame, in order.
    std::vector<Json::Value> pushes() const
    {
        std::vector<Json::Value> found;
        const QString prefix = QStringLiteral("onMasterMessage(");
        for (const QString& script : scripts) {
            if (!script.startsWith(prefix) || !script.endsWith(QLatin1String(");")))
                continue;
            Json::Value value;
            JSONUtils::parseJSON(script.mid(prefix.size(), script.size() - prefix.size() - 2).toStdString(), value);
            found.push_back(value);
        }
        return found;
    }

    QStringList scripts;
    std::vector<FrameScript> frameScripts;
    bool frameAnswer = true;
    QUrl url{QStringLiteral("https://im.zorvan.com/page.html")};
    int focuses = 0;
    PasteView view;
};

} // namespace testsupport
