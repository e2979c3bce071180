#include "MainWebContainer.h"

#include "WebBridgetPanel.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/network/NetworkProcess.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_cef_common/JavaScriptChannel.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/chat/AttachmentDownloader.h"
#include "vorq_ui/reception/phoneAndMsgs/phone/PhoneDialog.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui/utils/AudioPlayer.h"
#include "vorq_ui/webPage/PhoneCallDialog.h"
#include "vorq_ui/webPage/RedPacketDialog.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/inner/KeyboardHandOver.h"

#include <json/reader.h>
#include <json/value.h>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVector>

#include <memory>

namespace vorq {

namespace {

const QString kMainWebView = QStringLiteral("main_web_frame_webview");

// The ring-tone number that stands for no ring tone.
const int kNoRingtone = 99;

// Exactly one JSON value: text after it or comments make the whole text no JSON.
bool parseWhole(const std::string& text, Json::Value& value)
{
    if (text.empty())
        return false;
    Json::CharReaderBuilder builder;
    builder["allowComments"] = false;
    builder["failIfExtra"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

MainWebContainer::MainWebContainer(QWidget* parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("MainWebContainer"));
}

MainWebContainer::~MainWebContainer()
{
    if (VORQCefBusiness* business = VORQCefBusiness::Instance())
        if (NetworkProcess* network = business->GetNetworkProcess())
            network->removeAllLocalNotificationSubscriptions();
    // A newer container may already hold the name while this one goes later.
    if (m_webWidget && VORQBrowser::Instance()->GetCefViewFromMap(kMainWebView) == m_webWidget)
        VORQBrowser::Instance()->SetCefViewMap(kMainWebView, nullptr);
    m_pendingScripts.clear();
}

void MainWebContainer::init()
{
    initUi();
    initConnectSignals();
}

void MainWebContainer::initUi()
{
    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setHandleWidth(2);
    m_splitter->setChildrenCollapsible(false);
    m_mainLayout->addWidget(m_splitter);
    m_stack = new QStackedWidget(this);

    m_webWidget = VORQBrowser::Instance()->CreateBrowserInside(this, MainWebPage);
    if (m_webWidget) {
        m_stack->addWidget(m_webWidget->GetWidget());
        m_webWidget->SetLoadStartedCallback([this] {
            m_pageReady = false;
            ++m_loadsStarted;
        });
        m_webWidget->SetLoadFinishedCallback([this](bool ok) {
            if (!ok)
                return;
            // The page's own scripts run first; a container gone by then drops the call,
            // and a load started meanwhile holds the scripts for itself.
            const int load = m_loadsStarted;
            QTimer::singleShot(0, this, [this, load] {
                if (load == m_loadsStarted)
                    releasePendingScripts();
            });
        });
    }
    m_splitter->addWidget(m_stack);
    if (m_webWidget) {
        VORQBrowser::Instance()->SetCefViewMap(kMainWebView, m_webWidget);
        std::string address;
        if (auto core = VORQCore::shareInstance()) {
            const CoreConfig config = core->getCoreConfig();
            address = config.mainWebUrl.empty() ? config.mainWebDefaultUrl : config.mainWebUrl;
        }
        m_webWidget->LoadUrl(QString::fromStdString(address), kMainWebView, false);
    }
    m_splitter->setStretchFactor(0, 1);

    m_bridgePanel = new WebBridgetPanel(this);
    m_bridgePanel->hide();
}

void MainWebContainer::initConnectSignals()
{
    VORQCefBusiness* business = VORQCefBusiness::Instance();
    if (!business)
        return;
    connect(business, &VORQCefBusiness::SigChooseSettingDirectory, this, [this](std::function<void(QString)> callback) {
        NestedLoop loop(this);
        const QString path = QFileDialog::getExistingDirectory(
            this, tr("Please select the default directory for transferring files"), QString(),
            QFileDialog::ShowDirsOnly);
        if (callback)
            callback(path);
    });
    connect(business, &VORQCefBusiness::SigPlaySettingRingtone, this, [](int tone) {
        if (tone == kNoRingtone)
            return;
        AudioPlayer::playWav(UiUtils::soundFilePath(tone), true);
    });
    connect(business, &VORQCefBusiness::SigOpenRedPacketDialog, this,
            [this](bool isSend, const QString& messageId, const QString& customerPin, const QString& customerApp,
                   const QString& avatar, const QString& customerName, const QString& chatId) {
                RedPacketDialog::showDialog(this, isSend, messageId, customerPin, customerApp, avatar, customerName,
                                            chatId.toStdString());
            });
    connect(business, &VORQCefBusiness::SigOpenPhoneCallDialog, this,
            [this](const QString& accountId, int type, const QString& name, int balance, const QString& balanceDesc,
                   int callType, const QString& bizType, const QString& bizKey, const QString& cApp,
                   const QString& cPin) {
                QAccountBalance account;
                account.type = type;
                account.accountId = accountId;
                account.name = name;
                account.balance = balance;
                account.num = balanceDesc;
                account.callType = callType;
                account.bizType = bizType;
                account.bizKey = bizKey;
                QPointer<MainWebContainer> self(this);
                PhoneDialog::showDialog(cApp, cPin, QVector<QAccountBalance>{account}, this,
                                        [self](const QAccountBalance& chosen, const QString& first,
                                               const QString& second, const QString& third) {
                                            if (self)
                                                PhoneCallDialog::showDialog(self, chosen.bizType, chosen.bizKey,
                                                                            first, second, third);
                                        });
            });
    connect(business, &VORQCefBusiness::SigOpenDownloadManager, this,
            [] { AttachmentDownloader::showDownloader(4); });
}

void MainWebContainer::LoadUrl(const QString& path)
{
    if (m_webWidget)
        m_webWidget->LoadUrl(path, kMainWebView, true);
}

void MainWebContainer::executeJavaScriptWhenReady(const QString& script)
{
    if (m_pageReady && m_webWidget) {
        m_webWidget->ExecuteJavaScript(script);
        return;
    }
    if (m_pendingScripts.size() >= MaxPendingScripts) {
        m_pendingScripts.removeFirst();
        LOG_WARN("main web page script dropped, " << MaxPendingScripts << " scripts already wait for the page");
    }
    m_pendingScripts.append(script);
}

void MainWebContainer::takeKeyboardOnceLoaded()
{
    m_keyboardDue = true;
    if (m_pageReady)
        giveKeyboardIfDue();
}

void MainWebContainer::giveKeyboardIfDue()
{
    if (!m_keyboardDue || !m_webWidget)
        return;
    m_keyboardDue = false;
    // A window's own button has it only as activation found no other control.
    QWidget* focused = window()->focusWidget();
    if (!focused || !focused->isVisible() || inner::KeyboardHandOver::windowButton(focused, window()))
        m_webWidget->SetBrowserFocus();
}

void MainWebContainer::releasePendingScripts()
{
    m_pageReady = true;
    giveKeyboardIfDue();
    const QStringList scripts = std::move(m_pendingScripts);
    m_pendingScripts.clear();
    for (const QString& script : scripts) {
        if (m_webWidget)
            m_webWidget->ExecuteJavaScript(script);
    }
}

bool MainWebContainer::forwardDremMessage(const QString& message)
{
    // The host's text reaches the page only as the JSON value it reads as, so that no
    // writer to the channel can run script in the page.
    Json::Value value;
    if (!parseWhole(message.toStdString(), value)) {
        LOG_WARN("host message for the main web page dropped, not JSON, size " << message.size());
        return false;
    }
    // The compact writer takes whole documents only: a lone value goes inside an array.
    Json::Value holder(Json::arrayValue);
    holder.append(std::move(value));
    const std::string array = JSONUtils::stringFromJSON(holder);
    executeJavaScriptWhenReady(
        FormatJsMsg::BuildJsMsgForUtf8("onDremMessage", array.substr(1, array.size() - 2)));
    return true;
}

void MainWebContainer::switchMainWebPageWhenReady(const QString& page)
{
    if (!m_webWidget) {
        LOG_WARN("switch main web page ignored, cef widget is null");
        return;
    }
    VORQCefBusiness* business = VORQCefBusiness::Instance();
    ReceptResponse* recept = business ? business->GetReceptResponse() : nullptr;
    if (!recept) {
        LOG_WARN("switch main web page ignored, recept response is null");
        return;
    }
    executeJavaScriptWhenReady(QString::fromStdString(recept->BuildSwitchMainWebPageJs(page.toStdString())));
}

void MainWebContainer::closeSettingsPanel()
{
    if (!m_settingsPanel)
        return;
    m_stack->removeWidget(m_settingsPanel);
    m_settingsPanel->deleteLater();
    m_settingsPanel = nullptr;
}

void MainWebContainer::slotSwitchSettingWidget()
{
    if (!m_stack)
        return;
    closeSettingsPanel();
    m_settingsPanel = new SettingsPanel(this);
    m_stack->addWidget(m_settingsPanel);
    m_settingsPanel->init();
    m_stack->setCurrentWidget(m_settingsPanel);
}

void MainWebContainer::slotSwitchWaiterSetting(int)
{
    slotSwitchSettingWidget();
    if (m_settingsPanel)
        m_settingsPanel->scrollToNavID(SettingsPanel::kWaiterNavID);
}

void MainWebContainer::slotSwitchUI() {}

void MainWebContainer::switchMainWebFrame()
{
    closeSettingsPanel();
    if (m_webWidget && m_webWidget->GetWidget())
        m_stack->setCurrentWidget(m_webWidget->GetWidget());
}

} // namespace vorq
