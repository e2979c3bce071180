#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <QString>

struct CoreConfig;

namespace vorq {

class ICefWebWidget;

// The feedback service's page for the workbench in a fixed-size dialog. One open at a
// time: opening it again replaces the open one. Deletes itself when closed.
class VORQ_UI_EXPORT FeedBackDialog : public OpaqueDialog
{
    Q_OBJECT
public:
    // Closes the open one, then opens a new one window-modal. The parameter is the context a
    // page asks the feedback for; it reaches the service's page as "param".
    static FeedBackDialog* showDialog(QWidget* parent, const QString& param = QString());
    static FeedBackDialog* current();
    // The service's page with the workbench's code, client name and version; empty when
    // the configured service is not a page the workbench may show.
    static QString pageUrl(const CoreConfig& config, const QString& param = QString());

    explicit FeedBackDialog(QWidget* parent, const QString& param = QString());
    ~FeedBackDialog() override;

    ICefWebWidget* webWidget() const { return m_webWidget; }
    QString url() const { return m_url; }

    void confirmAction() override;
    void functionAction() override;

private:
    QString m_url;
    ICefWebWidget* m_webWidget = nullptr;
};

} // namespace vorq
