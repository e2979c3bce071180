#include "TipOffPageDialog.h"

#include "CommonWebDialog.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QUrl>
#include <QUrlQuery>

#include <vector>

namespace vorq {

namespace {

const char kTipOffView[] = "tipoff_show_page";
const int kTipOffToastMs = 2000;
const int kTipOffAnswered = 200;

using OpenTipOff = SingleDialog<TipOffPageDialog>;

void answerTipOffPage(const char* function, const QString& text)
{
    VORQCefBusiness::Instance()->GetPluginResponse()->NoticeTipOffPageData(QLatin1String(kTipOffView),
                                                                           QLatin1String(function), text);
}

bool parseTipOffRequest(const QString& param, Json::Value& object, const char* request)
{
    if (JSONUtils::parseJSON(param.toStdString(), object) && object.isObject())
        return true;
    LOG_WARN(request << " dropped: not a JSON object");
    return false;
}

QString tipOffText(const char* key, const Json::Value& object)
{
    return QString::fromStdString(JSONUtils::optString(key, object));
}

} // namespace

TipOffPageDialog* TipOffPageDialog::showDialog(QWidget* parent, const QString& type)
{
    if (TipOffPageDialog* open = OpenTipOff::current())
        open->close();
    auto* dialog = new TipOffPageDialog(parent, type);
    OpenTipOff::hold(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

TipOffPageDialog* TipOffPageDialog::current()
{
    return OpenTipOff::current();
}

QString TipOffPageDialog::pageUrl(const CoreConfig& config, const QString& type)
{
    const bool test = !config.pluginCustomerAssistantPreUrl.empty();
    QUrl url(QString::fromStdString(test ? config.tipOffTestUrl : config.tipOffPageUrl), QUrl::StrictMode);
    if (test)
        url.setPath(QStringLiteral("/"));
    if (!type.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("type"), type);
        url.setQuery(query);
    }
    const QString address = url.toString(QUrl::FullyEncoded);
    return CommonWebDialog::isAllowedUrl(address) ? address : QString();
}

TipOffPageDialog::TipOffPageDialog(QWidget* parent, const QString& type)
    : OpaqueDialog(false, parent, true)
    , m_alive(std::make_shared<WeakFlag>())
    , m_type(type)
{
    auto core = VORQCore::shareInstance();
    if (core)
        m_waiter = core->waiterService();
    setTitleName(tr("report and blacklist"), 14);
    setSizeGripEnabled(true);
    m_webWidget = CommonWebDialog::hostPage(this, QLatin1String(kTipOffView), 1);
    if (m_webWidget) {
        const QString url = core ? pageUrl(core->getCoreConfig(), type) : QString();
        if (url.isEmpty()) {
            LOG_WARN("tip-off page refused: the configured host is not a workbench page");
            CommonWebDialog::refusePage(m_webWidget);
        } else {
            m_webWidget->LoadUrl(url, QLatin1String(kTipOffView), false);
        }
    }
    setMinimumSize(DpiTool::scaleDefault(QSize(700, 500)));
    resize(DpiTool::scaleDefault(QSize(735, 730)));
    VORQCefBusiness* bridge = VORQCefBusiness::Instance();
    connect(bridge, &VORQCefBusiness::SigRequestQueryTipOffPage, this, &TipOffPageDialog::slotQueryTipOffPage);
    connect(bridge, &VORQCefBusiness::SigRequestQueryTipOffDetail, this, &TipOffPageDialog::slotQueryTipOffDetail);
    connect(bridge, &VORQCefBusiness::SigRequestForceTipOffUser, this, &TipOffPageDialog::slotForceTipOffUser);
}

TipOffPageDialog::~TipOffPageDialog()
{
    if (OpenTipOff::leave(this))
        CommonWebDialog::releasePage(QLatin1String(kTipOffView), m_webWidget);
}

void TipOffPageDialog::confirmAction() {}

bool TipOffPageDialog::fromOwnPage(const QString& pluginId, const char* request) const
{
    // Any other page asking for the reports, or filing one against a customer, is refused.
    if (pluginId == QLatin1String(kTipOffView) && OpenTipOff::current() == this)
        return true;
    LOG_WARN(request << " refused from view " << pluginId.toStdString());
    return false;
}

void TipOffPageDialog::failed(const QString& text)
{
    Toast::show(Toast::Error, text, this, true, kTipOffToastMs);
}

void TipOffPageDialog::slotQueryTipOffPage(const QString& pluginId, const QString& param)
{
    Json::Value request;
    if (!fromOwnPage(pluginId, "tip-off list") || !parseTipOffRequest(param, request, "tip-off list") || !m_waiter)
        return;
    const int businessType = JSONUtils::optInt("businessType", request, 0);
    const std::string requestId = JSONUtils::optString("requestId", request);
    const std::weak_ptr<WeakFlag> alive = m_alive;
    TipOffPageDialog* self = this;
    m_waiter->tipoffPageQuery(1, kPageSize, businessType,
                              [alive, self, businessType, requestId](int code, const QString& answer) {
                                  if (!alive.lock())
                                      return;
                                  if (code != kTipOffAnswered) {
                                      self->failed(tr("querying the report list failed, please try again later"));
                                      return;
                                  }
                                  Json::Value result;
                                  if (JSONUtils::parseJSON(answer.toStdString(), result) && result.isObject()) {
                                      result["businessType"] = businessType;
                                      result["requestId"] = requestId;
                                  } else {
                                      result = Json::Value();
                                  }
                                  answerTipOffPage("ReceiveTipOffPageData",
                                             QString::fromStdString(JSONUtils::stringFromJSON(result)));
                              });
}

void TipOffPageDialog::slotQueryTipOffDetail(const QString& pluginId, const QString& param)
{
    Json::Value request;
    if (!fromOwnPage(pluginId, "tip-off detail") || !parseTipOffRequest(param, request, "tip-off detail") || !m_waiter)
        return;
    const std::weak_ptr<WeakFlag> alive = m_alive;
    TipOffPageDialog* self = this;
    m_waiter->tipoffDetailQuery(tipOffText("traceId", request), [alive, self](int code, const QString& answer) {
        if (!alive.lock())
            return;
        if (code != kTipOffAnswered) {
            self->failed(tr("querying the report result failed, please try again later"));
            return;
        }
        answerTipOffPage("ReceiveTipOffDetailResult", answer);
    });
}

void TipOffPageDialog::slotForceTipOffUser(const QString& pluginId, const QString& param)
{
    Json::Value request;
    if (!fromOwnPage(pluginId, "tip-off report") || !parseTipOffRequest(param, request, "tip-off report") || !m_waiter)
        return;
    const std::string traceId = JSONUtils::optString("traceId", request);
    const std::weak_ptr<WeakFlag> alive = m_alive;
    m_waiter->tipoffMessage(tipOffText("customer", request), std::vector<std::string>(), tipOffText("businessCode", request),
                            QString(), QString(), 1, QString::fromStdString(traceId),
                            [alive, traceId](int code, const QString& answer) {
                                if (!alive.lock())
                                    return;
                                const QString msg = code == kTipOffAnswered
                                    ? tr("report succeeded, please wait for the review")
                                    : UiUtils::refusalText(tr("report failed, please try again later"), answer);
                                Json::Value result(Json::objectValue);
                                result["traceId"] = traceId;
                                result["code"] = code;
                                result["msg"] = msg.toStdString();
                                answerTipOffPage("ReceiveForceTipOffUserResult",
                                           QString::fromStdString(JSONUtils::stringFromJSON(result)));
                            });
}

} // namespace vorq
