#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <memory>

class CoreConfig;
class QHBoxLayout;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class IBrowserWidget;

// The "Data" page of the main window's stack: the shop's data-centre page in one bare
// browser page, "data_frame_browser", after the passport's free login when asked.
class VORQ_UI_EXPORT DataPanelWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    static const char kViewName[];

    explicit DataPanelWidget(QWidget* parent = nullptr);
    ~DataPanelWidget() override;

    void init(bool passportLogin);
    IBrowserWidget* browser() const { return m_browser; }

    // The configured data-centre address, else the merchant-tools site's data page.
    static QString pageUrl(const CoreConfig& config);
    // "scheme://host[:port]" of the merchant-tools site; the deployment's unless set.
    static void setMerchantToolsUrl(const QString& origin);

    void adjustForDpi() override {}

protected:
    void changeEvent(QEvent* event) override;

private:
    void initUi(bool passportLogin);

    std::shared_ptr<WeakFlag> m_alive;
    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_pageLayout = nullptr;
    IBrowserWidget* m_browser = nullptr;
};

} // namespace vorq
