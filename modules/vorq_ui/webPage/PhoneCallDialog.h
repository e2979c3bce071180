#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <QString>

#include <string>

struct CoreConfig;

namespace vorq {

class ICefWebWidget;

// The outbound-call page, through which the agent phones a customer: it gets the call's
// business and customer data once it reports its load, and is told when the agent closes
// the window. One at a time, modeless; deletes itself when closed.
class VORQ_UI_EXPORT PhoneCallDialog : public OpaqueDialog
{
    Q_OBJECT
public:
    // Closes the open one (its page is not told), then shows a new one.
    static PhoneCallDialog* showDialog(QWidget* parent, const QString& bizType, const QString& bizKey,
                                       const QString& customerApp, const QString& customerPin, const QString& orderId);
    static void closeDialog();
    static PhoneCallDialog* current();
    // The configured override ("ukMkPhoneUrl") or the built-in page; empty when that is
    // not an HTTPS page of the home domain, as the page is handed the agent's aid.
    static QString pageUrl(const CoreConfig& config);

    PhoneCallDialog(QWidget* parent, const QString& bizType, const QString& bizKey, const QString& customerApp,
                    const QString& customerPin, const QString& orderId);
    ~PhoneCallDialog() override;

    const std::string& callId() const { return m_callId; }
    ICefWebWidget* webWidget() const { return m_webWidget; }

    void loadFinished();
    void confirmAction() override;
    void cancelAction() override;

public slots:
    void slotPhonePageRequest(const QString& fun, const QString& data);

private:
    std::string m_callId;
    QString m_bizType;
    QString m_bizKey;
    QString m_customerPin;
    QString m_customerApp;
    QString m_orderId;
    ICefWebWidget* m_webWidget = nullptr;
};

} // namespace vorq
