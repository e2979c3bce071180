#include "MaterialSpaceDialog.h"

#include "CommonWebDialog.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_cef_business/reception/ReceptionChat.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/UiUtils.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrlQuery>

namespace vorq {

namespace {

const char kMaterialView[] = "material_space_browser";

using OpenMaterialSpace = SingleDialog<MaterialSpaceDialog>;

} // namespace

MaterialSpaceDialog* MaterialSpaceDialog::showDialog(QWidget* parent, const std::string& chatId,
                                                     const QString& category)
{
    closeDialog();
    auto* dialog = new MaterialSpaceDialog(category, parent);
    OpenMaterialSpace::hold(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->m_chatId = chatId;
    dialog->show();
    return dialog;
}

void MaterialSpaceDialog::closeDialog()
{
    QPointer<MaterialSpaceDialog> open = OpenMaterialSpace::take();
    if (!open)
        return;
    CommonWebDialog::releasePage(QLatin1String(kMaterialView), open->m_webWidget);
    open->close();
}

void MaterialSpaceDialog::updateChatId(const std::string& chatId)
{
    MaterialSpaceDialog* open = OpenMaterialSpace::current();
    if (!open)
        return;
    if (chatId.empty())
        closeDialog();
    else
        open->m_chatId = chatId;
}

MaterialSpaceDialog* MaterialSpaceDialog::current()
{
    return OpenMaterialSpace::current();
}

MaterialSpaceDialog::MaterialSpaceDialog(const QString& category, QWidget* parent)
    : OpaqueDialog(false, parent, true)
    , m_alive(std::make_shared<WeakFlag>())
{
    m_webWidget = CommonWebDialog::hostPage(this, QLatin1String(kMaterialView), 0);
    if (m_webWidget) {
        const QFileInfo page(UiUtils::getReceptionHtmlPath());
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("function"), QStringLiteral("materialSpace"));
        query.addQueryItem(QStringLiteral("category"), category);
        ReceptionChat::loadPackagedPage(
            m_webWidget, QLatin1String(kMaterialView), "receptionHtml", page.absolutePath().toStdString(),
            page.fileName(),
            [](bool loaded) {
                if (!loaded)
                    LOG_ERROR("material space page has no intact package");
            },
            query);
        if (ICefWebView* view = m_webWidget->GetCefWebView())
            connect(view, &ICefWebView::SigLoadFinished, this, &MaterialSpaceDialog::slotLoadFinished);
    }
    setTitleName(tr("Material Space"), 14);
    setMinimumSize(DpiTool::scaleDefault(QSize(860, 522)));
    setAutoFillBackground(true);
    connect(VORQCefBusiness::Instance(), &VORQCefBusiness::sigMaterialSpaceRequest, this,
            &MaterialSpaceDialog::slotMaterialSpaceRequest);
    connect(this, &MaterialSpaceDialog::sigCloseDialog, this, &MaterialSpaceDialog::closeDialog);
}

MaterialSpaceDialog::~MaterialSpaceDialog()
{
    if (OpenMaterialSpace::leave(this))
        CommonWebDialog::releasePage(QLatin1String(kMaterialView), m_webWidget);
}

void MaterialSpaceDialog::confirmAction()
{
    closeDialog();
}

void MaterialSpaceDialog::cancelAction()
{
    closeDialog();
}

void MaterialSpaceDialog::slotLoadFinished()
{
    LOG_DEBUG("material space html load finish");
}

void MaterialSpaceDialog::slotMaterialSpaceRequest(const QString& fun, const QString& data, const QString& viewName)
{
    // Another reception page (the chat's own, a history page) sends nothing into this
    // dialog's chat and closes nothing.
    if (viewName != QLatin1String(kMaterialView) || OpenMaterialSpace::current() != this) {
        LOG_WARN("material space request refused from view " << LogMask::text(viewName.toStdString()));
        return;
    }
    if (fun == QLatin1String("material_space_close")) {
        closeDialog();
        return;
    }
    const bool query = fun == QLatin1String("material_space_query");
    if (!query && fun != QLatin1String("material_space_send"))
        return;
    Json::Value body;
    if (!JSONUtils::parseJSON(data.toStdString(), body) || !body.isObject()) {
        LOG_WARN("material space request dropped: not a JSON object, " << fun.toStdString());
        return;
    }
    auto core = VORQCore::shareInstance();
    if (!core)
        return;
    if (query) {
        auto waiter = core->waiterService();
        if (!waiter)
            return;
        const std::weak_ptr<WeakFlag> alive = m_alive;
        MaterialSpaceDialog* self = this;
        waiter->materialSpaceQuery(data.toStdString(), [alive, self](const Json::Value& answer) {
            if (alive.lock())
                self->materialSpaceResponce(answer);
        });
        return;
    }
    if (auto chat = core->chatService())
        chat->sendMessages(m_chatId, data, [](int) {});
}

void MaterialSpaceDialog::materialSpaceResponce(const Json::Value& body)
{
    VORQCefBusiness::Instance()->GetReceptResponse()->materialSpaceResponce(body);
}

} // namespace vorq
