#include "VobDialog.h"

#include "CommonWebDialog.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SingleDialog.h"

#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace vorq {

namespace {

const char kVobView[] = "vob_frame_webview";

using OpenVob = SingleDialog<VobDialog>;

} // namespace

int VobDialog::closeLaterMs = 1000;

VobDialog* VobDialog::showDialog(QWidget* parent, const QString& entryKind)
{
    auto core = VORQCore::shareInstance();
    if (!core)
        return nullptr;
    int mallType = 0;
    if (entryKind == QLatin1String(kReceptionEntry)) {
        auto waiter = core->waiterService();
        mallType = waiter ? waiter->mallType() : 0;
        if (!receptionOpensFor(mallType))
            return nullptr;
    } else if (entryKind == QLatin1String(kChatEntry)) {
        mallType = kChatMallType;
    } else {
        LOG_WARN("value-added service: no page for the entry " << entryKind.toStdString());
        return nullptr;
    }
    // The page of an earlier entry goes: one dialog hears the page's statuses.
    if (VobDialog* open = OpenVob::current())
        open->closeDialog();
    auto* dialog = new VobDialog(mallType, parent);
    OpenVob::hold(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

VobDialog* VobDialog::current()
{
    return OpenVob::current();
}

bool VobDialog::receptionOpensFor(int mallType)
{
    return mallType == 22 || mallType == 33 || mallType == 44;
}

QString VobDialog::pageUrl(const CoreConfig& config, int mallType)
{
    const bool test = !config.pluginCustomerAssistantPreUrl.empty();
    QUrl url(QString::fromStdString(test ? config.vobTestUrl : config.vobPageUrl), QUrl::StrictMode);
    url.setPath(QStringLiteral("/pages/vob.html"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("mallType"), QString::number(mallType));
    url.setQuery(query);
    return PageTrust::IsHomeUrl(url) ? url.toString(QUrl::FullyEncoded) : QString();
}

VobDialog::VobDialog(int mallType, QWidget* parent)
    : OpaqueDialog(false, parent, false)
{
    initUi(mallType);
    setMinimumSize(DpiTool::scaleDefault(QSize(512, 500)));
    resize(DpiTool::scaleDefault(QSize(550, 500)));
    connect(VORQCefBusiness::Instance(), &VORQCefBusiness::SigVobStatus, this, &VobDialog::slotVobStatusUpdate);
}

VobDialog::~VobDialog()
{
    OpenVob::leave(this);
    CommonWebDialog::releasePage(QLatin1String(kVobView), m_webWidget);
}

void VobDialog::initUi(int mallType)
{
    setTitleName(tr("vob"), 14);
    setSizeGripEnabled(true);
    m_webWidget = CommonWebDialog::hostPage(this, QLatin1String(kVobView), 1);
    if (!m_webWidget)
        return;
    auto core = VORQCore::shareInstance();
    m_url = core ? pageUrl(core->getCoreConfig(), mallType) : QString();
    if (m_url.isEmpty()) {
        LOG_WARN("value-added service page refused: only an HTTPS page of the workbench's domain");
        CommonWebDialog::refusePage(m_webWidget);
        return;
    }
    m_webWidget->LoadUrl(m_url, QLatin1String(kVobView), false);
    LOG_INFO("vob url : " << LogMask::url(m_url).toStdString());
}

void VobDialog::slotVobStatusUpdate(const QString& pluginId, int show)
{
    // Only the current dialog obeys, and only its own page; one being replaced is already
    // closing.
    if (OpenVob::current() != this || pluginId != QLatin1String(kVobView))
        return;
    LOG_INFO("vob update value : " << show);
    if (show == 1)
        this->show();
    else if (show == 2)
        QTimer::singleShot(closeLaterMs, this, [this] { closeDialog(); });
    else
        closeDialog();
}

void VobDialog::closeDialog()
{
    OpenVob::leave(this);
    if (m_webWidget) {
        CommonWebDialog::releasePage(QLatin1String(kVobView), m_webWidget);
        m_webWidget->CloseBrowser(true);
        m_webWidget = nullptr;
    }
    close();
}

void VobDialog::confirmAction()
{
    closeDialog();
}

void VobDialog::cancelAction()
{
    closeDialog();
}

void VobDialog::functionAction()
{
    if (m_webWidget)
        m_webWidget->Reload();
}

} // namespace vorq
