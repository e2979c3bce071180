#include "PhoneCallDialog.h"

#include "CommonWebDialog.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SingleDialog.h"

#include <QPointer>
#include <QUrl>

namespace vorq {

namespace {

const char kPhoneView[] = "telephone_page";

using OpenPhoneCall = SingleDialog<PhoneCallDialog>;

void callPhonePage(const Json::Value& argument, const char* function)
{
    VORQCefBusiness::Instance()->GetPluginResponse()->SendResponseToPlugin(
        QLatin1String(kPhoneView), {QString::fromStdString(JSONUtils::stringFromJSON(argument))},
        QLatin1String(function));
}

} // namespace

PhoneCallDialog* PhoneCallDialog::showDialog(QWidget* parent, const QString& bizType, const QString& bizKey,
                                             const QString& customerApp, const QString& customerPin,
                                             const QString& orderId)
{
    closeDialog();
    auto* dialog = new PhoneCallDialog(parent, bizType, bizKey, customerApp, customerPin, orderId);
    OpenPhoneCall::hold(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

void PhoneCallDialog::closeDialog()
{
    QPointer<PhoneCallDialog> open = OpenPhoneCall::take();
    if (!open)
        return;
    CommonWebDialog::releasePage(QLatin1String(kPhoneView), open->m_webWidget);
    open->close();
}

PhoneCallDialog* PhoneCallDialog::current()
{
    return OpenPhoneCall::current();
}

QString PhoneCallDialog::pageUrl(const CoreConfig& config)
{
    const std::string& chosen = config.ukMkPhoneUrl.empty() ? config.phonePageUrl : config.ukMkPhoneUrl;
    QUrl url(QString::fromStdString(chosen), QUrl::StrictMode);
    if (config.ukMkPhoneUrl.empty() && url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    return PageTrust::IsHomeUrl(url) ? url.toString(QUrl::FullyEncoded) : QString();
}

PhoneCallDialog::PhoneCallDialog(QWidget* parent, const QString& bizType, const QString& bizKey,
                                 const QString& customerApp, const QString& customerPin, const QString& orderId)
    : OpaqueDialog(false, parent, true)
    , m_callId(TextUtils::UUID_String())
    , m_bizType(bizType)
    , m_bizKey(bizKey)
    , m_customerPin(customerPin)
    , m_customerApp(customerApp)
    , m_orderId(orderId)
{
    connect(VORQCefBusiness::Instance(), &VORQCefBusiness::SigTelephonePageRequest, this,
            &PhoneCallDialog::slotPhonePageRequest);
    m_webWidget = CommonWebDialog::hostPage(this, QLatin1String(kPhoneView), 0);
    if (m_webWidget) {
        auto core = VORQCore::shareInstance();
        const QString url = core ? pageUrl(core->getCoreConfig()) : QString();
        if (url.isEmpty()) {
            LOG_WARN("phone page refused: only an HTTPS page of the workbench's domain gets the call");
            CommonWebDialog::refusePage(m_webWidget);
        } else {
            LOG_INFO("phone page loads " << LogMask::url(url).toStdString());
            m_webWidget->LoadUrl(url, QLatin1String(kPhoneView), false);
        }
    }
    setTitleName(tr("Make a phone call"), 14);
    setMinimumSize(DpiTool::scaleDefault(QSize(460, 240)));
    setAutoFillBackground(true);
}

PhoneCallDialog::~PhoneCallDialog()
{
    if (OpenPhoneCall::leave(this))
        CommonWebDialog::releasePage(QLatin1String(kPhoneView), m_webWidget);
}

void PhoneCallDialog::slotPhonePageRequest(const QString& fun, const QString& data)
{
    if (fun != QLatin1String(kPhoneView) || data.isEmpty() || OpenPhoneCall::current() != this)
        return;
    Json::Value request;
    if (!JSONUtils::parseJSON(data.toStdString(), request) || !request.isObject()) {
        LOG_WARN("phone page request dropped: not a JSON object");
        return;
    }
    const std::string function = JSONUtils::optString("function", request);
    if (function == "closeTelephoneDialog")
        closeDialog();
    else if (function == "telephonePageOnload")
        loadFinished();
}

void PhoneCallDialog::loadFinished()
{
    Json::Value call(Json::objectValue);
    call["appCode"] = "tallo";
    call["uuid"] = m_callId;
    call["bizType"] = m_bizType.toStdString();
    call["bizKey"] = m_bizKey.toStdString();
    call["cPin"] = m_customerPin.toStdString();
    call["cAppId"] = m_customerApp.toStdString();
    call["orderId"] = m_orderId.toStdString();
    if (auto core = VORQCore::shareInstance()) {
        const QUserInfo user = core->currentUser();
        call["venderId"] = core->getVenderId();
        call["clientType"] = "pc";
        call["bAppId"] = user.app.toStdString();
        call["bPin"] = user.pin.toStdString();
        call["aid"] = core->getAid();
    }
    callPhonePage(call, "startTelephoneCalling");
}

void PhoneCallDialog::confirmAction()
{
    cancelAction();
}

void PhoneCallDialog::cancelAction()
{
    Json::Value closing(Json::objectValue);
    closing["uuid"] = m_callId;
    callPhonePage(closing, "closeTelephonePage");
    closeDialog();
}

} // namespace vorq
