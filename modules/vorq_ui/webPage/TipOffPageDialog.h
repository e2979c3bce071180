#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <QString>

#include <memory>

class WaiterService;
class WeakFlag;
struct CoreConfig;

namespace vorq {

class ICefWebWidget;

// The risk reports (tip-offs) or the blacklist records of the store in a page, which
// lists them, reads one and files a report through the waiter service. One at a time,
// window-modal; deletes itself when closed.
class VORQ_UI_EXPORT TipOffPageDialog : public OpaqueDialog
{
    Q_OBJECT
public:
    // Rows of the one page the list asks for, whatever the page's own values.
    static constexpr int kPageSize = 100;

    // Closes the open one, then opens a new one at the page of the type.
    static TipOffPageDialog* showDialog(QWidget* parent, const QString& type);
    static TipOffPageDialog* current();
    // The production host, or the test host while the pre-release address is set; with
    // "?type=" only for a type. Empty when that is not a page the workbench may show.
    static QString pageUrl(const CoreConfig& config, const QString& type);

    TipOffPageDialog(QWidget* parent, const QString& type);
    ~TipOffPageDialog() override;

    ICefWebWidget* webWidget() const { return m_webWidget; }

    void confirmAction() override;

protected slots:
    // Each acts only for this dialog's page (pluginId, the calling view's name).
    void slotQueryTipOffPage(const QString& pluginId, const QString& param);
    void slotQueryTipOffDetail(const QString& pluginId, const QString& param);
    void slotForceTipOffUser(const QString& pluginId, const QString& param);

private:
    bool fromOwnPage(const QString& pluginId, const char* request) const;
    void failed(const QString& text);

    std::shared_ptr<WaiterService> m_waiter;
    std::shared_ptr<WeakFlag> m_alive;
    QString m_type;
    ICefWebWidget* m_webWidget = nullptr;
};

} // namespace vorq
