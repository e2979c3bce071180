#pragma once

#include "vorq_ui_base/CommonDialogs.h"

#include <QPointer>
#include <QUrl>

class QHBoxLayout;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace vorq {

class ICefWebWidget;

// The account verification the login service demands: its page in a web view. The page's
// "AuthFinished" call ends it with the trace id; the jump to the system browser (offered
// after 30 seconds) and a confirmed close end it without one.
class VNVerifyDialog : public OpaqueDialog
{
    Q_OBJECT
public:
    // The name the verification page is loaded under; only its calls count.
    static const char* const kViewName;

    VNVerifyDialog(const QString& url, const QString& traceId, QWidget* parent = nullptr);
    ~VNVerifyDialog() override;

    QPushButton* jumpButton() const { return m_jumpButton; }
    CommonTipDialog* closeQuestion() const { return m_closeQuestion; }
    ICefWebWidget* webView() const { return m_webView; }
    void confirmAction() override;
    void cancelAction() override;

signals:
    void sigVerifyResult(const QString& traceId);

public slots:
    void slotVennowAuthFinished(const QString& viewName, const QUrl& pageUrl);
    void slotShowBtn();
    void slotOpenUrl();

private:
    void stopButtonTimer();
    // Only web addresses are loaded or opened outside.
    bool isWebUrl() const;

    QVBoxLayout* m_contentLayout = nullptr;
    QHBoxLayout* m_pageLayout = nullptr;
    QPointer<CommonTipDialog> m_closeQuestion;
    QPointer<QTimer> m_buttonTimer;
    QPushButton* m_jumpButton = nullptr;
    ICefWebWidget* m_webView = nullptr;
    QString m_url;
    QString m_traceId;
    bool m_finished = false;
};

} // namespace vorq
