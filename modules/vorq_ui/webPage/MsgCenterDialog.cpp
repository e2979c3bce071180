#include "MsgCenterDialog.h"

#include "CommonWebDialog.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/NoticeResponse.h"
#include "vorq_cef_business/reception/ReceptMessage.h"
#include "vorq_cef_business/reception/ReceptionChat.h"
#include "vorq_core/NoticeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/UiUtils.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vorq {

namespace {

// The name the bridge's notice sender addresses, and the one the page's requests carry:
// the page is loaded under it too, so that its mount asks for the first page.
const char kNoticeView[] = "notice_frame_webview";

using OpenMsgCenter = SingleDialog<MsgCenterDialog>;

NoticeResponse* noticeSender()
{
    return VORQCefBusiness::Instance()->GetNoticeResponse();
}

} // namespace

MsgCenterDialog* MsgCenterDialog::showDialog(QWidget* parent)
{
    if (MsgCenterDialog* open = OpenMsgCenter::current())
        open->close();
    auto* dialog = new MsgCenterDialog(parent);
    OpenMsgCenter::hold(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

MsgCenterDialog* MsgCenterDialog::current()
{
    return OpenMsgCenter::current();
}

MsgCenterDialog::MsgCenterDialog(QWidget* parent)
    : OpaqueDialog(false, parent, true)
    , m_alive(std::make_shared<WeakFlag>())
{
    m_noticeService = fromCore<&VORQCore::noticeService>();
    if (m_noticeService) {
        const std::weak_ptr<WeakFlag> alive = m_alive;
        auto forward = [alive](void (NoticeResponse::*send)(const Json::Value&)) {
            return [alive, send](const Json::Value& notices, const std::string&) {
                if (alive.lock())
                    (noticeSender()->*send)(notices);
            };
        };
        m_listenerId = m_noticeService->addListener(
            forward(&NoticeResponse::FirstPageMsgToNotice), forward(&NoticeResponse::PutNoticePullMsg),
            forward(&NoticeResponse::AddMsgToNotice), forward(&NoticeResponse::UpdateMsgInNotice));
    }
    setTitleName(tr("msg center"), 14);
    m_mainLayout = new QVBoxLayout;
    m_mainLayout->setSpacing(DpiTool::scaleDefault(1));
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    addContentLayout(m_mainLayout);
    m_pageLayout = new QHBoxLayout;
    m_webWidget = VORQBrowser::Instance()->CreateBrowserInside(this, PluginPage);
    if (m_webWidget) {
        m_pageLayout->addWidget(m_webWidget->GetWidget());
        VORQBrowser::Instance()->SetCefViewMap(QLatin1String(kNoticeView), m_webWidget);
        // The reception package's checked folder, admitted as a packaged page.
        const QFileInfo page(UiUtils::getMsgCenterHtmlPath());
        ReceptionChat::loadPackagedPage(m_webWidget, QLatin1String(kNoticeView), "receptionHtml",
                                        page.absolutePath().toStdString(), page.fileName(), [](bool loaded) {
                                            if (!loaded)
                                                LOG_ERROR("message centre page has no intact package");
                                        });
    } else {
        LOG_ERROR("message centre has no web widget");
    }
    m_mainLayout->addLayout(m_pageLayout);
    setFixedSize(DpiTool::scaleDefault(QSize(1000, 750)));
    VORQCefBusiness* bridge = VORQCefBusiness::Instance();
    connect(bridge, &VORQCefBusiness::SigReceptPullDownRefresh, this, &MsgCenterDialog::slotReceptPullDownRefresh);
    connect(bridge, &VORQCefBusiness::SigNoticeMsgRead, this, &MsgCenterDialog::slotNoticeMsgRead);
    connect(bridge, &VORQCefBusiness::SigPlugDidMount, this, &MsgCenterDialog::slotPlugDidMount);
}

MsgCenterDialog::~MsgCenterDialog()
{
    if (m_noticeService && !m_listenerId.empty())
        m_noticeService->removeListener(m_listenerId);
    // A newer dialog keeps the name; it registered after this one.
    if (OpenMsgCenter::leave(this))
        CommonWebDialog::releasePage(QLatin1String(kNoticeView), m_webWidget);
}

void MsgCenterDialog::confirmAction() {}

void MsgCenterDialog::slotPlugDidMount(const QString& page)
{
    if (page != QLatin1String(kNoticeView) || m_listenerId.empty())
        return;
    noticeSender()->NoticeFrameCleanMsg();
    if (m_noticeService)
        m_noticeService->loadFirstPage(m_listenerId);
}

void MsgCenterDialog::slotReceptPullDownRefresh(FrameRecordPtr param)
{
    const auto* pull = dynamic_cast<const ReceptPullMsg*>(param.get());
    // Pulls of the other frames belong to their own receivers.
    if (!pull || pull->page != kNoticeView)
        return;
    noticeSender()->SetNoticePullMsgParam(pull);
    if (m_noticeService)
        m_noticeService->pullDownRefresh(m_listenerId);
}

void MsgCenterDialog::slotNoticeMsgRead(int noticeType, const QString& messageId)
{
    if (m_noticeService)
        m_noticeService->readMessage(m_listenerId, noticeType, messageId.toStdString());
}

} // namespace vorq
