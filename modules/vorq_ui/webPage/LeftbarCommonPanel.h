#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <memory>

class QHBoxLayout;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class IBrowserWidget;

// The page of a configurable left-bar entry: one bare browser page under the entry's
// name, opened through the passport's free login when the entry asks for it. The data
// and to-do panels are such pages under their own names.
class VORQ_UI_EXPORT LeftbarCommonPanel : public BaseWidget
{
    Q_OBJECT
public:
    LeftbarCommonPanel(const QString& name, QWidget* parent);
    ~LeftbarCommonPanel() override;

    void init(bool passportLogin, const QString& url);
    const QString& name() const { return m_name; }
    // Null until init, and when the engine gave no browser.
    IBrowserWidget* browser() const { return m_browser; }

    // A browser widget stripped to one page: no top bar, no tab buttons, no new tab.
    // Null when the engine gives none.
    static IBrowserWidget* createBarePage(QWidget* parent);
    // Opens the address under the view name, first through the passport's free login
    // when asked (the plain address when no login address can be had). Nothing opens once
    // the owner's flag has expired or the browser has gone. False when nothing opens: no
    // browser, or an address the page policy refuses.
    static bool openBarePage(IBrowserWidget* browser, const QString& url, const QString& viewName, bool passportLogin,
                             const std::weak_ptr<WeakFlag>& owner);
    // Drops the view name's registration while one of the browser's tabs still holds it.
    static void releaseViewName(IBrowserWidget* browser, const QString& viewName);

protected:
    // Expires with the panel: callbacks that may outlive it check it first.
    const std::shared_ptr<WeakFlag>& aliveFlag() const { return m_alive; }

private:
    std::shared_ptr<WeakFlag> m_alive;
    QString m_name;
    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_pageLayout = nullptr;
    IBrowserWidget* m_browser = nullptr;
};

} // namespace vorq
