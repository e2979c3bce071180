#include "VNVerifyDialog.h"

#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vorq {

namespace {

constexpr int kJumpButtonMs = 30000;

} // namespace

const char* const VNVerifyDialog::kViewName = "vennow_frame_browser";

VNVerifyDialog::VNVerifyDialog(const QString& url, const QString& traceId, QWidget* parent)
    : OpaqueDialog(false, parent, true)
    , m_url(url)
    , m_traceId(traceId)
{
    setTitleName(tr("vennow auth"), 14);
    m_contentLayout = new QVBoxLayout();
    m_contentLayout->setSpacing(1);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    addContentLayout(m_contentLayout);

    m_jumpButton = new QPushButton(tr("Click here to jump to the browser for account authentication"), this);
    m_jumpButton->setFixedHeight(22);
    connect(m_jumpButton, &QPushButton::clicked, this, &VNVerifyDialog::slotOpenUrl);
    m_jumpButton->hide();
    m_jumpButton->setStyleSheet(
        QStringLiteral("border:none; color: rgb(132,86,16); background-color: rgb(255,242,204);"));
    m_contentLayout->addWidget(m_jumpButton);

    m_buttonTimer = new QTimer(this);
    m_buttonTimer->setSingleShot(true);
    connect(m_buttonTimer, &QTimer::timeout, this, &VNVerifyDialog::slotShowBtn);
    m_buttonTimer->start(kJumpButtonMs);

    m_pageLayout = new QHBoxLayout();
    m_webView = VORQBrowser::Instance()->CreateBrowserInside(this, PluginPage);
    if (m_webView) {
        if (isWebUrl())
            m_webView->LoadUrl(m_url, QLatin1String(kViewName), false);
        else
            LOG_WARN("verification page refused, scheme " << QUrl(m_url).scheme().toStdString());
        m_pageLayout->addWidget(m_webView->GetWidget());
    }
    m_contentLayout->addLayout(m_pageLayout);
    setFixedSize(DpiTool::scaleDefault(QSize(1000, 750)));
    connect(VORQCefBusiness::Instance(), &VORQCefBusiness::SigPluginFrameAuthFinished, this,
            &VNVerifyDialog::slotVennowAuthFinished);
}

VNVerifyDialog::~VNVerifyDialog() = default;

bool VNVerifyDialog::isWebUrl() const
{
    return UiUtils::isWebAddress(m_url);
}

void VNVerifyDialog::stopButtonTimer()
{
    if (m_buttonTimer) {
        m_buttonTimer->stop();
        m_buttonTimer->deleteLater();
        m_buttonTimer = nullptr;
    }
}

void VNVerifyDialog::slotShowBtn()
{
    stopButtonTimer();
    m_jumpButton->setVisible(isWebUrl());
}

void VNVerifyDialog::slotOpenUrl()
{
    if (!isWebUrl()) {
        LOG_WARN("verification address not opened outside, scheme " << QUrl(m_url).scheme().toStdString());
        return;
    }
    UiUtils::openUrl(m_url);
    m_finished = true;
    emit sigVerifyResult(QString());
    close();
}

void VNVerifyDialog::slotVennowAuthFinished(const QString& viewName, const QUrl& pageUrl)
{
    // The bridge reports the call of every plug-in page: only this dialog's own page, on
    // the maker's domain, ends the verification.
    if (m_finished || viewName != QLatin1String(kViewName) || !PageTrust::IsHomeUrl(pageUrl)) {
        LOG_WARN("verification end refused from view " << LogMask::text(viewName.toStdString()));
        return;
    }
    m_finished = true;
    stopButtonTimer();
    m_jumpButton->hide();
    if (m_webView)
        m_webView->CloseBrowser(true);
    if (m_closeQuestion)
        m_closeQuestion->close();
    emit sigVerifyResult(m_traceId);
    close();
}

void VNVerifyDialog::confirmAction() {}

void VNVerifyDialog::cancelAction()
{
    if (m_closeQuestion)
        return;
    auto* question = new CommonTipDialog(ConfirmCancelButtons, this);
    m_closeQuestion = question;
    question->setTipInfo(tr("Closing the window will cancel the login. Are you sure you want to close?"),
                         Qt::PlainText);
    question->setBottomBtnTxt(tr("No"), tr("Yes"));
    connect(question, &CommonTipDialog::sigConfirm, this, [this] {
        if (m_finished)
            return;
        m_finished = true;
        stopButtonTimer();
        if (m_webView)
            m_webView->CloseBrowser(true);
        emit sigVerifyResult(QString());
        close();
    });
    NestedLoop loop(this);
    question->exec();
    question->deleteLater();
    m_closeQuestion = nullptr;
}

} // namespace vorq
