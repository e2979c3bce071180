#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <json/value.h>

#include <QPointer>

#include <memory>
#include <string>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class ICefWebWidget;
class LoadingWidget;

// How a common web dialog opens, read from the page's JSON object (or set by a native
// caller); missing keys keep these defaults.
struct VORQ_UI_EXPORT CommonWebDialogOptions
{
    QString url;
    int width = 1000;
    int height = 800;
    int minWidth = 100;
    int minHeight = 100;
    std::string title;
    bool showMode = false;
    bool passportLogin = false;
    bool hideClose = false;
    bool hideRefresh = false;
    bool hideInit = false;
    std::string pageName;
    bool singleInstance = false;
    bool saveCache = false;
    std::string updateParam;
    bool switchClose = false;
    bool showOverlay = false;
    bool fixedSize = false;
    int borderRadius = 0;

    static CommonWebDialogOptions fromJson(const QString& url, const Json::Value& options);
};

// One web page of the workbench or of a plug-in in a dialog, which the page drives
// through the web bridge: close, resize, retitle, load another address, show, hide, and
// parameters handed over. A single-instance dialog is registered under its page name; a
// second open brings it forward. Deletes itself when closed. GUI thread only.
class VORQ_UI_EXPORT CommonWebDialog : public OpaqueDialog
{
    Q_OBJECT
public:
    // The highest option version this build understands.
    static constexpr int kOptionsVersion = 3;
    // A save-cache page has this long to save before its dialog closes.
    static constexpr int kSaveCacheCloseMs = 500;

    static CommonWebDialog* openCommonWebDialog(QWidget* parent, const QString& url, const Json::Value& options);
    static CommonWebDialog* openCommonWebDialogByVersion(QWidget* parent, const QString& url,
                                                         const Json::Value& options);
    static CommonWebDialog* openCommonWebDialog(QWidget* parent, const QString& url, bool modal,
                                                const QString& title, int width, int height, bool passportLogin);
    static void closeAllDialogs(const std::string& pageName);
    // The registered dialog of the page name, or null.
    static CommonWebDialog* registeredDialog(const std::string& pageName);

    // Whether a page may be shown: https on the workbench's own or trusted hosts, plain
    // http only where the home domain allows it for tests and on this machine.
    static bool isAllowedUrl(const QString& url);

    // The hosting steps the web dialogs share: a vertical content layout (margins 0) of
    // the dialog holding the page's row, and in it the web widget made inside the dialog
    // and registered under the view name. Null, with only the layout, when none can be made.
    static ICefWebWidget* hostPage(OpaqueDialog* dialog, const QString& viewName, int spacing);
    // Unregisters the view name while it still names the widget (a newer dialog's stays).
    static void releasePage(const QString& viewName, ICefWebWidget* widget);
    // In place of a hosted page whose address is refused, the reason this dialog gives.
    static void refusePage(ICefWebWidget* page);
    // The label of that reason, for any page that shows it in its place.
    static QLabel* makeRefusal(QWidget* parent);

    CommonWebDialog(QWidget* parent, CommonWebDialogOptions options);
    ~CommonWebDialog() override;

    const std::string& pageName() const { return m_pageName; }
    QString url() const { return m_url; }
    ICefWebWidget* webWidget() const { return m_webWidget; }
    // The parameters the page was last handed.
    const std::string& lastUpdateParam() const { return m_lastUpdateParam; }

    void confirmAction() override;
    void cancelAction() override;
    void functionAction() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

protected slots:
    void slotCommonWebFrameClosed(const QString& pluginId, const QString& param);
    void slotCommonWebFrameAction(const QString& pluginId, const QString& param);
    void slotPluginReadCacheFinish();
    void slotCommonWebFrameUpdateParam(const QString& pluginId, const QString& param);

private:
    void slotLoadFinished();
    void initContent(const std::string& title);
    void initWebWidget();
    void loadUrl(const QString& url, bool passportAddress = false);
    // Without a page shown, the spinner gives way to the reason.
    void showRefusal();
    void setDialogTitle(const std::string& title);
    void resizeAndCenter(int width, int height);
    void setMinimum(int width, int height);
    void applyRoundedMask();
    void showOverlay();
    void removeOverlay();
    void deliverUpdateParam(const std::string& param);
    void showDialog(bool modal);

    std::shared_ptr<WeakFlag> m_alive;
    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_pageLayout = nullptr;
    QString m_url;
    ICefWebWidget* m_webWidget = nullptr;
    std::string m_pageName;
    bool m_passportLogin = false;
    LoadingWidget* m_loading = nullptr;
    QLabel* m_refusal = nullptr;
    bool m_pageShown = false;
    bool m_saveCache = false;
    std::string m_pendingUpdateParam;
    std::string m_lastUpdateParam;
    bool m_switchClose = false;
    QPointer<QWidget> m_overlay;
    bool m_showOverlay = false;
    bool m_fixedSize = false;
    int m_borderRadius = 0;
    bool m_showMode = false;
};

} // namespace vorq
