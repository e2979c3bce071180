#pragma once

#include "vorq_cef_core/ICefWebView.h"

#include <QObject>
#include <QSharedPointer>
#include <QUrl>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <set>
#include <vector>

namespace devserver {
class DevServer;
}
class QCefWebView;
class QWidget;

namespace cefengine {

// The hosts the stand-in serves through the proxy: the home domain, one of its
// subdomains, a host that only ends in the home domain's letters, a foreign host and
// the gateway.
// The widget of a view that takes its input (keys, drops).
QWidget* renderWidget(QCefWebView& view);

extern const char homeHost[];
extern const char subHost[];
extern const char lookalikeHost[];
extern const char foreignHost[];
extern const char gatewayHost[];
extern const char gatewayOrigin[];

// The engine started once for the program, with the stand-in as the proxy of every
// page; the home domain is "zorvan.test", over plain http.
devserver::DevServer& standIn();
QString pageUrl(const char* host, const QString& path);

// One page call as a handler of the page-call channel got it.
struct Call
{
    QString name;
    qint64 frameId;
    QString viewId;
    QVariantList args;
    QString frameOrigin; // empty for the main frame
};

// Takes the seven default names of the channel over for the program and keeps what
// arrives; the handlers hold the record, not the test.
std::shared_ptr<std::vector<Call>> recordCalls();
// Hands the seven names back to the request dispatcher, as a new channel has them.
void restoreDefaultCalls();

class Delegate : public ICefWebViewDelegate
{
public:
    QSize GetDefaultSize() override { return QSize(400, 300); }
    bool IsShortcut(uint keyCode, uint modifier) override { return shortcuts.count({keyCode, modifier}) != 0; }
    void HandleShortcut(ICefWebView*, uint keyCode, uint modifier) override { handled.append({keyCode, modifier}); }
    void AttachPopupWindow(ICefWebView*, ICefWebView* popupView, const QString& url, bool) override
    {
        popups.append(popupView);
        popupUrls.append(url);
    }
    void CreatePopupWindow(ICefWebView*, const QString&, bool) override {}

    std::set<std::pair<uint, uint>> shortcuts;
    QList<QPair<uint, uint>> handled;
    QList<ICefWebView*> popups;
    QStringList popupUrls;
};

// Takes the addresses the system would open for a scheme.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// A shown view of the type with a delegate, loading the URL; waits for its first load
// to end and answers whether it ended well (false after the time-out).
struct ViewUnderTest
{
    explicit ViewUnderTest(BrowserType type);
    ~ViewUnderTest();
    bool load(const QUrl& url, int timeoutMs = 20000);

    QSharedPointer<Delegate> delegate;
    std::unique_ptr<QCefWebView> view;
    int finished = 0;
    QList<bool> finishes;
};

} // namespace cefengine
