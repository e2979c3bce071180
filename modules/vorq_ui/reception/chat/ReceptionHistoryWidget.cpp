/*
 * Builds a popup with a title row above an embedded browser view, and keeps that view registered
 * by name with the browser layer until the popup is destroyed. Construction creates the widgets
 * first, then sizes them, sets their texts and connects them; a DPI or language change later
 * repeats only its own step. Choosing a session just stores it: history is requested by a separate
 * call that uses the stored chat id, so the session must be set before that. The close button only
 * emits a signal, and the code here leaves the popup open.
 */
#include "ReceptionHistoryWidget.h"

#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vorq {

namespace {

const QString kHistoryPopupView = QStringLiteral("history_frame_webview");

} // namespace

ReceptionHistoryWidget::ReceptionHistoryWidget(int width, int height, QWidget* parent)
    : PopupWidget(parent, true, true, false)
    , m_width(width)
    , m_height(height)
{
    init();
}

ReceptionHistoryWidget::~ReceptionHistoryWidget()
{
    // The plug-in panel's history view may stand under the same name: only ours goes.
    VORQBrowser* browsers = VORQBrowser::Instance();
    // Without a web widget nothing was registered, and a lookup that finds nothing would compare
    // equal to the null member, so the pointer is tested first.
    if (m_webWidget && browsers->GetCefViewFromMap(kHistoryPopupView) == m_webWidget)
        browsers->SetCefViewMap(kHistoryPopupView, nullptr);
}

void ReceptionHistoryWidget::init()
{
    // Has to come first: the three steps after it dereference the title, the close button and the
    // layouts without a null check.
    initUi();
    initForDpi();
    adjustForLanguage();
    initConnectSignals();
}

void ReceptionHistoryWidget::initUi()
{
    m_headerLayout = new QHBoxLayout;
    m_title = new Label(this);
    m_title->setObjectName(QStringLiteral("HistoryRecordTitle"));
    m_close = new PushButton(this);
    m_close->setObjectName(QStringLiteral("HistoryRecordClose"));
    m_headerLayout->addWidget(m_title);
    m_headerLayout->addStretch();
    m_headerLayout->addWidget(m_close);
    m_pageLayout = new QHBoxLayout;
    m_webWidget = VORQBrowser::Instance()->CreateBrowserInside(this, BrowserType::ChatPage);
    if (m_webWidget) {
        // A browser without a widget adds nothing to the layout, yet its page is still loaded and
        // registered below.
        if (QWidget* view = m_webWidget->GetWidget())
            m_pageLayout->addWidget(view);
        const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
        // The configured address wins; a missing core or an empty setting both leave this empty
        // and lead to the path from UiUtils.
        QString address = core ? QString::fromStdString(core->getCoreConfig().historyHtmlUrl) : QString();
        if (address.isEmpty())
            address = UiUtils::getHistoryHtmlPath();
        // The view is loaded under the same name it is registered with, and the destructor looks
        // it up by that name too, so the three uses must stay in step.
        m_webWidget->LoadUrl(address, kHistoryPopupView, true);
        VORQBrowser::Instance()->SetCefViewMap(kHistoryPopupView, m_webWidget);
    } else {
        LOG_ERROR("history record popup has no web widget");
    }
    innerLayout()->addLayout(m_headerLayout);
    innerLayout()->addLayout(m_pageLayout);
}

void ReceptionHistoryWidget::initForDpi()
{
    // Only the 20 is scaled. With a width of 420, a height of 600 and 20 scaled to 30, the popup
    // becomes 390 by 600.
    resize(m_width - DpiTool::scaleDefault(20), m_height);
    m_title->setFont(UiUtils::getDefaultFont(16, 50));
    m_close->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    m_headerLayout->setContentsMargins(DpiTool::scaleDefault(12), DpiTool::scaleDefault(6), DpiTool::scaleDefault(13),
                                       DpiTool::scaleDefault(8));
    const int margin = DpiTool::scaleDefault(1);
    innerLayout()->setContentsMargins(margin, margin, margin, margin);
    update();
}

void ReceptionHistoryWidget::initConnectSignals()
{
    connect(m_close, &PushButton::clicked, this, &ReceptionHistoryWidget::slotClosePanel);
    connect(this, &PopupWidget::sigHide, this, &ReceptionHistoryWidget::slotOutFocus);
}

void ReceptionHistoryWidget::adjustForLanguage()
{
    m_title->setText(tr("history record"));
}

void ReceptionHistoryWidget::changeEvent(QEvent* event)
{
    // A language change is handled here alone and does not reach the base class; other events do.
    if (event->type() == QEvent::LanguageChange)
        adjustForLanguage();
    else
        PopupWidget::changeEvent(event);
}

void ReceptionHistoryWidget::adjustForDpi()
{
    initForDpi();
}

void ReceptionHistoryWidget::switchSession(const std::string& chatId, const QSessionInfo& session)
{
    m_chatId = chatId;
    m_session = session;
}

void ReceptionHistoryWidget::loadFirstPage()
{
    // Without a chat service, or before a session has set the chat id, the call quietly does
    // nothing.
    const std::shared_ptr<ChatService> chats = fromCore<&VORQCore::chatService>();
    if (chats && !m_chatId.empty())
        chats->loadFirstPage(m_chatId, std::string(), 0, std::string());
}

void ReceptionHistoryWidget::reSize(int width, int height)
{
    // The sizes are kept as given, before the 20 is taken off, so repeated DPI changes start from
    // the same numbers and the popup does not shrink each time.
    m_width = width;
    m_height = height;
    initForDpi();
}

void ReceptionHistoryWidget::slotClosePanel()
{
    emit sigCloseHistoryRecord();
}

void ReceptionHistoryWidget::slotOutFocus() {}

} // namespace vorq
