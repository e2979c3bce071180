#pragma once

#include "vorq_browser_export.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"

class QSpacerItem;
class QVBoxLayout;

namespace vorq {

class Label;
class PushButton;

// The page laid over a web widget whose main frame failed to load: the failure text,
// the address, a help link and a refresh button. Every error code shows the same page.
class VORQ_BROWSER_EXPORT WebErrorPageWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    // The address is elided to this width (scaled) in the page's font.
    static constexpr int AddressWidth = 400;

    explicit WebErrorPageWidget(QWidget* parent = nullptr);

    // The full "URL: " text becomes the address's tool tip.
    void SetErrorInfo(CefLoadError error, const QString& errorText, const QString& failedUrl);
    void adjustForDpi() override;

signals:
    void SigRefresh();

private slots:
    void SlotRefresh();

private:
    QVBoxLayout* m_mainLayout;
    Label* m_errorTextLabel;
    Label* m_addressLabel;
    Label* m_helpLinkLabel;
    Label* m_iconLabel;
    PushButton* m_refreshButton;
    QList<QSpacerItem*> m_gaps;
};

} // namespace vorq
