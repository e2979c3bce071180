#pragma once

#include "vorq_ui/webPage/LeftbarCommonPanel.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

class CoreConfig;

namespace vorq {

// The "Data" page of the main window's stack: the shop's data-centre page in one bare
// browser page, "data_frame_browser", after the passport's free login when asked.
class VORQ_UI_EXPORT DataPanelWidget : public LeftbarCommonPanel, public IDpiAdapter
{
    Q_OBJECT
public:
    static const char kViewName[];

    explicit DataPanelWidget(QWidget* parent = nullptr);

    void init(bool passportLogin);

    // The configured data-centre address, else the merchant-tools site's data page.
    static QString pageUrl(const CoreConfig& config);
    // "scheme://host[:port]" of the merchant-tools site; the deployment's unless set.
    static void setMerchantToolsUrl(const QString& origin);

    void adjustForDpi() override {}

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace vorq
