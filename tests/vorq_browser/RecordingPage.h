#pragma once

#include "common/RecordingWebView.h"
#include "vorq_browser/IBrowserWidget.h"

#include <QStringList>

namespace browsertest {

// An engine view without an engine that counts what the web widget asks of it.
class RecordingPage : public testsupport::RecordingWebView
{
public:
    using RecordingWebView::RecordingWebView;

    QList<QUrl> loads;
    QStringList loadNames;
    int reloads = 0;
    int reloadsIgnoringCache = 0;
    int selectAlls = 0;
    int closes = 0;
    int zoomIns = 0;
    int zoomOuts = 0;
    // The times the page was given the keyboard.
    int focuses = 0;
    QList<QPair<bool, QString>> dialogAnswers;

    void LoadUrl(const QUrl& url, const QString& name) override
    {
        loads.append(url);
        loadNames.append(name);
    }
    void Reload() override { ++reloads; }
    void ReloadIgnoreCache() override { ++reloadsIgnoringCache; }
    void SelectAll() override { ++selectAlls; }
    void CloseBrowser(bool) override { ++closes; }
    void ZoomIn() override { ++zoomIns; }
    void ZoomOut() override { ++zoomOuts; }
    void SetBrowserFocus() override { ++focuses; }
    void ContinueJsDialog(bool success, const QString& input) override { dialogAnswers.append({success, input}); }
};

// Keeps the refreshes a tools processor is asked for.
struct RecordingTools : vorq::IToolsRequest
{
    struct Refresh
    {
        QString pluginId;
        bool renew;
        int index;
    };
    void ToolsRequestFunc(const GalleryPhotoData*) override {}
    void RefreshPluginUrl(const QString& pluginId, bool renew, int index) override
    {
        refreshes.append({pluginId, renew, index});
    }
    QList<Refresh> refreshes;
};

} // namespace browsertest
