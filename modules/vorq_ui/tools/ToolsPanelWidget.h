#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <memory>

class QHBoxLayout;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class IBrowserWidget;
class ToolsClickProcess;

// The tools page of the main window's stack: the "tools_browser" window whose first tab
// is the plug-in list page ("default_tools_widget"), its tiles opened by a tools click
// process. The shared plug-in list configuration is applied once it is known.
class VORQ_UI_EXPORT ToolsPanelWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    static const char kBrowserName[];

    explicit ToolsPanelWidget(QWidget* parent = nullptr);
    ~ToolsPanelWidget() override;

    void init();
    IBrowserWidget* browser() const { return m_browser; }
    ToolsClickProcess* toolsProcess() const { return m_tools; }

    void adjustForDpi() override {}

signals:
    void sigToolsSwitchWidget(const QString& strWidgetName);

protected:
    void changeEvent(QEvent* event) override;

private:
    void initUi();
    void initConnectSignals();

    std::shared_ptr<WeakFlag> m_alive;
    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_pageLayout = nullptr;
    IBrowserWidget* m_browser = nullptr;
    ToolsClickProcess* m_tools = nullptr;
};

} // namespace vorq
