#include "BKChatPanelWidget.h"

#include "DialogChat.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/ReceptionChat.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_media/MediaFile.h"
#include "vorq_media/MediaViewer.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vorq {

namespace {

const char kDialogView[] = "dialog_frame_webview";
const char kChatPackage[] = "chathtml";
const char kGotoOnline[] = "vorq://goto_online";
const int kTipHeight = 38;
const int kTipFontSize = 14;
const int kLoginLost = 0;
const int kLoginNotConnected = 3;
const int kPresenceOnline = 1;
const int kRefusalToastMs = 3000;

} // namespace

BKChatPanelWidget::BKChatPanelWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
    if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance())
        m_chatService = core->chatService();
}

BKChatPanelWidget::~BKChatPanelWidget()
{
    VORQBrowser::Instance()->SetCefViewMap(QLatin1String(kDialogView), nullptr);
    if (m_loginObserver) {
        if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance(); core && core->loginService())
            core->loginService()->removeLoginObserver(m_loginObserver);
        m_loginObserver = nullptr;
    }
    m_alive.reset();
}

void BKChatPanelWidget::init()
{
    LOG_INFO("vorq::BKChatPanelWidget::init" << " enter");
    initUi();
    initForDpi();
    initConnectSignals();
    addObservers();
    LOG_INFO("vorq::BKChatPanelWidget::init" << " leave");
}

void BKChatPanelWidget::initUi()
{
    m_pageLayout = new QVBoxLayout(this);
    m_pageLayout->setSpacing(0);
    m_pageLayout->setContentsMargins(DpiTool::scaleDefault(1), 0, DpiTool::scaleDefault(2), DpiTool::scaleDefault(2));

    m_offlineTip = new InfoTipWidget(this);
    m_offlineTip->needDisplay(false);
    m_offlineTip->setCloseVisible(true);
    m_offlineTip->setVisible(false);
    connect(m_offlineTip, &InfoTipWidget::linkActivated, this, &BKChatPanelWidget::slotOpenOutSideUrl);
    m_pageLayout->addWidget(m_offlineTip);

    m_webRow = new QHBoxLayout;
    m_webRow->setContentsMargins(0, 0, 0, 0);
    m_webRow->setSpacing(0);
    m_webWidget = VORQBrowser::Instance()->CreateBrowserInside(this, DialogPage);
    if (m_webWidget) {
        const QString folder = UiUtils::getResourcesPath() + QStringLiteral("/jsfile/") + QLatin1String(kChatPackage);
        qDebug().noquote() << "bkchat url:" << folder + QStringLiteral("/index.html");
        // Only a package whose files the plug-in service verified loads.
        ReceptionChat::loadPackagedPage(m_webWidget, QLatin1String(kDialogView), kChatPackage, folder.toStdString(),
                                        QStringLiteral("index.html"), nullptr);
        m_webRow->addWidget(m_webWidget->GetWidget());
        VORQBrowser::Instance()->SetCefViewMap(QLatin1String(kDialogView), m_webWidget);
    }
    m_pageLayout->addLayout(m_webRow, 1);
}

void BKChatPanelWidget::initForDpi()
{
    m_offlineTip->setFixedHeight(DpiTool::scaleDefault(kTipHeight));
}

void BKChatPanelWidget::adjustForDpi()
{
    initForDpi();
}

void BKChatPanelWidget::changeEvent(QEvent* event)
{
    // The tip is translated at the next change of the login state.
    if (event->type() == QEvent::LanguageChange)
        return;
    BaseWidget::changeEvent(event);
}

void BKChatPanelWidget::initConnectSignals()
{
    // History pulls and searches, messages by id, revokes, conversation changes and
    // downloads: the dialog chat's; the media viewer: the panel's.
    m_dialogChat = new DialogChat([this](const std::string& name) { return askSavePath(name); },
                                  [this](int, const std::string& text) { showRevokeRefused(text); }, this);
    connect(VORQCefBusiness::Instance(), &VORQCefBusiness::SigDialogOpenAttachFile, this,
            &BKChatPanelWidget::slotDialogOpenAttachFile);
}

void BKChatPanelWidget::addObservers()
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core || !core->loginService())
        return;
    auto* observer = new QLoginObserver;
    const std::weak_ptr<WeakFlag> alive = m_alive;
    observer->onLoginStateChanged = [this, alive](std::string pin, int state, int, std::string) {
        if (!alive.expired())
            loginStateChanged(pin, state);
    };
    m_loginObserver = observer;
    core->loginService()->addLoginObserver(observer);
}

void BKChatPanelWidget::loginStateChanged(const std::string& /*pin*/, int state)
{
    if (!m_offlineTip)
        return;
    QString text;
    QString link;
    QString linkText;
    if (state == kLoginLost) {
        text = tr("The current account is offline. Please check the network.");
    } else if (state == kLoginNotConnected) {
        text = tr("Unable to send and receive messages, May leave a message");
        link = QLatin1String(kGotoOnline);
        linkText = tr("Online");
    }
    m_offlineTip->setTextFontSize(kTipFontSize);
    m_offlineTip->setInfo(text, QStringLiteral("yellow"));
    m_offlineTip->setLinkUrl(link, linkText);
    m_offlineTip->needDisplay(!text.isEmpty());
    m_offlineTip->setVisible(!text.isEmpty());
}

void BKChatPanelWidget::slotOpenOutSideUrl(const QString& url)
{
    if (url == QLatin1String(kGotoOnline)) {
        if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance(); core && core->loginService())
            core->loginService()->switchPresence(kPresenceOnline, 0, nullptr);
        return;
    }
    VORQBrowser::Instance()->OpenOutSideUrl(url, true);
}

void BKChatPanelWidget::showRevokeRefused(const std::string& serverText)
{
    // The server's reason when it gives one (too old, not the agent's), shown as text.
    const QString text = serverText.empty() ? tr("revoke msg failed ") : QString::fromStdString(serverText);
    Toast::show(Toast::Error, text, this, false, kRefusalToastMs);
}

std::string BKChatPanelWidget::askSavePath(const std::string& suggestedName)
{
    // The page's name is the sender's: its last component only, "." and ".." replaced.
    const std::string name = FileUtils::safeFileName(FileUtils::fileName(suggestedName));
    return UiUtils::saveFilePath(QString::fromStdString(name), this).toStdString();
}

std::vector<media::MediaFile> BKChatPanelWidget::mediaList(const QVector<QAttachment>& attachments,
                                                           const QString& clickedId, int& clickedIndex)
{
    std::vector<media::MediaFile> files;
    clickedIndex = -1;
    for (auto it = attachments.crbegin(); it != attachments.crend(); ++it) {
        media::MediaFile file;
        file.type = it->contentType;
        file.id = it->msgID;
        file.url = it->extraStr0;
        file.localPath = it->localName;
        if (clickedIndex < 0 && it->msgID == clickedId)
            clickedIndex = int(files.size());
        files.push_back(std::move(file));
    }
    return files;
}

void BKChatPanelWidget::slotDialogOpenAttachFile(const QString& messageId, const QString& serverUrl, int /*type*/)
{
    if (messageId.isEmpty()) {
        media::MediaViewer::createViewer()->showViewer(serverUrl.toStdString());
        return;
    }
    if (!m_chatService || !m_dialogChat || m_dialogChat->chatId().empty())
        return;
    const std::weak_ptr<WeakFlag> alive = m_alive;
    m_chatService->mediaMessages(
        m_dialogChat->chatId(), messageId.toStdString(), false,
        [alive, messageId, serverUrl](int, QString, QVector<QAttachment> attachments) {
            if (alive.expired())
                return;
            int index = -1;
            const std::vector<media::MediaFile> files = mediaList(attachments, messageId, index);
            if (index >= 0) {
                media::MediaViewer::createViewer()->showViewer(files, index);
            } else if (!serverUrl.isEmpty()) {
                LOG_WARN("image message not found " << messageId.toStdString());
                media::MediaViewer::createViewer()->showViewer(serverUrl.toStdString());
            } else if (!files.empty()) {
                media::MediaViewer::createViewer()->showViewer(files, 0);
            }
        });
}

} // namespace vorq
