#pragma once

#include "Engine.h"

#include "common/TestSupport.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_browser/VORQWebCefWidget.h"
#include "vorq_cef_module/QCefWebView.h"

#include <QWebEngineView>

#include <memory>

namespace cefengine {

// A stand-alone page of the kind from the factory, shown, with its loads counted.
struct WebPage
{
    explicit WebPage(BrowserType type)
    {
        standIn();
        widget.reset(dynamic_cast<vorq::VORQWebCefWidget*>(vorq::VORQBrowser::Instance()->CreateBrowserInside(nullptr, type)));
        widget->SetLoadFinishedCallback([this](bool ok) { finishes.append(ok); });
        widget->resize(400, 300);
        widget->show();
    }
    // Loads the address as the page of that name; answers whether the load ended well.
    bool load(const QString& url, const QString& name = QStringLiteral("test_page"), int timeoutMs = 20000)
    {
        const int before = finishes.size();
        widget->LoadUrl(url, name, false);
        return waitForLoad(before, timeoutMs);
    }
    bool waitForLoad(int finishedBefore, int timeoutMs = 20000)
    {
        return testsupport::pumpUntil([&] { return finishes.size() > finishedBefore; }, timeoutMs) && finishes.last();
    }
    QCefWebView* view() const { return static_cast<QCefWebView*>(widget->GetCefWebView()); }
    QWidget* renderWidget() const
    {
        auto* browser = widget->findChild<QWebEngineView*>();
        return browser ? browser->focusProxy() : nullptr;
    }

    std::unique_ptr<vorq::VORQWebCefWidget> widget;
    QList<bool> finishes;
};

} // namespace cefengine
