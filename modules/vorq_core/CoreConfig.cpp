#include "CoreConfig.h"

#include "inner/ValueMembers.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TesterSettings.h"

#include <QSettings>
#include <QStringList>

VORQ_DEFAULT_VALUE_MEMBERS(CoreConfig)

namespace {

// INI text values; an unquoted comma makes QSettings answer a list, joined back here.
std::string text(const QSettings& settings, const char* key)
{
    const QVariant value = settings.value(QString::fromLatin1(key));
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

int integer(const QSettings& settings, const char* key, int missing)
{
    const QVariant value = settings.value(QString::fromLatin1(key));
    return value.isValid() ? value.toInt() : missing;
}

// Keys that point at a server or hold a key: a missing or empty one keeps the setting.
void keep(const QSettings& settings, const char* key, std::string& field)
{
    const std::string value = text(settings, key);
    if (!value.empty())
        field = value;
}

// A positive whole number replaces the setting; anything else keeps it.
void keep(const QSettings& settings, const char* key, int& field)
{
    bool ok = false;
    const int value = settings.value(QString::fromLatin1(key)).toInt(&ok);
    if (ok && value > 0)
        field = value;
}

} // namespace

std::string TesterConfig::filePath(const std::string& applicationFolder)
{
    return TesterSettings::filePath(applicationFolder);
}

bool TesterConfig::apply(const std::string& applicationFolder, CoreConfig& config, std::string& version)
{
    const std::string path = filePath(applicationFolder);
    if (path.empty() || !FileUtils::fileExists(path))
        return false;
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    if (settings.status() != QSettings::NoError) {
        LOG_WARN("tester config unreadable, " << path);
        return false;
    }

    // The connection fields change together, and only for a usable server.
    const std::string tcpServer = text(settings, "Login/TcpServer");
    const int tcpPort = integer(settings, "Login/TcpPort", 0);
    if (!tcpServer.empty() && tcpPort > 0) {
        config.trackerEnable = integer(settings, "Login/TrackerEnable", 1) == 1;
        config.tcpServer = tcpServer;
        config.tcpPort = tcpPort;
        // TLS is turned off only by the file saying so.
        config.sslEnable = integer(settings, "Login/SslEnable", 1) == 1;
        config.tokenKey = text(settings, "Login/TokenKey");
    }
    config.useRandomDevice = text(settings, "Login/UseRandomDevice") == "random eid";
    config.vennowSwitchClose = integer(settings, "Login/vennowSwitchClose", 0) == 1;
    const std::string fileVersion = text(settings, "Login/Version");
    if (!fileVersion.empty())
        version = fileVersion;

    config.receptionHtmlUrl = text(settings, "Reception/ReceptionHtmlUrl");
    config.historyHtmlUrl = text(settings, "Reception/HistoryHtmlUrl");
    config.pluginCustomerAssistantPreUrl = text(settings, "CustomerAssistant/pluginCustomerAssistantPreUrl");
    config.logLevel = text(settings, "LogCfg/LogLevel");
    config.cefLogSeverity = text(settings, "CefCommonCfg/cefLogSeverity");
    config.testEnvEnable = text(settings, "TestUrlCfg/testEnvEnable") == "true";
    // The gateway's key is named as the network names the address; files written under
    // the older name are still read.
    config.kalorGateWayUrl = text(settings, "TestUrlCfg/zavedGateWayUrl");
    if (config.kalorGateWayUrl.empty())
        config.kalorGateWayUrl = text(settings, "TestUrlCfg/kalorGateWayUrl");
    config.shortCutTALLOUrl = text(settings, "TestUrlCfg/shortCutTALLOUrl");
    config.talloGateWayUrl = text(settings, "TestUrlCfg/talloGateWayUrl");
    config.mainWebUrl = text(settings, "TestUrlCfg/mainWebUrl");
    config.dataCenterUrl = text(settings, "TestUrlCfg/dataCenterUrl");
    config.todoUrl = text(settings, "TestUrlCfg/todoUrl");
    config.talloCallSmsUrl = text(settings, "TestUrlCfg/talloCallSmsUrl");
    const std::string caFile = text(settings, "TestUrlCfg/caCertificatesFile");
    if (!caFile.empty())
        config.testCaCertificates = FileUtils::readFileText(caFile);
    config.talloPluginUrl = text(settings, "TestUrlCfg/talloPluginUrl");
    config.ukMkPhoneUrl = text(settings, "TestUrlCfg/ukMkPhoneUrl");
    config.debugPluginSwitch = text(settings, "DebugPlugin/DebugPluginSwitch");
    config.debugPluginId = text(settings, "DebugPlugin/DebugPluginId");
    config.debugPluginUrl = text(settings, "DebugPlugin/DebugPluginUrl");

    keep(settings, "TestUrlCfg/locateUrl", config.locateUrl);
    keep(settings, "TestUrlCfg/fileServiceUrl", config.fileServiceUrl);
    keep(settings, "TestUrlCfg/analyticsUrl", config.analyticsUrl);
    keep(settings, "TestUrlCfg/analyticsPolicyUrl", config.analyticsPolicyUrl);
    keep(settings, "TestUrlCfg/upgradeUrl", config.upgradeUrl);
    keep(settings, "TestUrlCfg/defaultVenderAvatarUrl", config.defaultVenderAvatarUrl);
    keep(settings, "TestUrlCfg/publicAddressUrl", config.publicAddressUrl);
    keep(settings, "TestUrlCfg/pluginHostUrl", config.pluginHostUrl);
    keep(settings, "TestUrlCfg/pluginLogUrl", config.pluginLogUrl);
    keep(settings, "TestUrlCfg/passportUrl", config.passportUrl);
    keep(settings, "TestUrlCfg/assistantUrl", config.assistantUrl);
    keep(settings, "TestUrlCfg/summaryUrl", config.summaryUrl);
    keep(settings, "TestUrlCfg/apiGatewayUrl", config.apiGatewayUrl);
    keep(settings, "TestUrlCfg/consultEntryUrl", config.consultEntryUrl);
    keep(settings, "TestUrlCfg/soaUrl", config.soaUrl);
    keep(settings, "TestUrlCfg/callServiceUrl", config.callServiceUrl);
    keep(settings, "TestUrlCfg/customerDataUrl", config.customerDataUrl);
    keep(settings, "TestUrlCfg/analyticsAppKey", config.analyticsAppKey);
    keep(settings, "TestUrlCfg/eidUrl", config.eidUrl);
    keep(settings, "TestUrlCfg/eidTestUrl", config.eidTestUrl);
    keep(settings, "TestUrlCfg/feedbackUrl", config.feedbackUrl);
    keep(settings, "TestUrlCfg/phonePageUrl", config.phonePageUrl);
    keep(settings, "TestUrlCfg/tipOffPageUrl", config.tipOffPageUrl);
    keep(settings, "TestUrlCfg/tipOffTestUrl", config.tipOffTestUrl);
    keep(settings, "TestUrlCfg/vobPageUrl", config.vobPageUrl);
    keep(settings, "TestUrlCfg/vobTestUrl", config.vobTestUrl);
    keep(settings, "PluginCfg/FeedbackCode", config.feedbackCode);

    keep(settings, "CipherCfg/CipherKey", config.cipherKey);
    keep(settings, "CipherCfg/DefaultConnectKey", config.defaultConnectKey);
    keep(settings, "CipherCfg/DefaultPasswordKey", config.defaultPasswordKey);
    keep(settings, "CipherCfg/PassportSignKey", config.passportSignKey);
    keep(settings, "CipherCfg/ClickLogSignKey", config.clickLogSignKey);
    keep(settings, "CipherCfg/GatewaySecret", config.gatewaySecret);
    keep(settings, "CipherCfg/PinKey", config.pinKey);
    keep(settings, "CipherCfg/AccessTextKey", config.accessTextKey);
    keep(settings, "CipherCfg/SecondTextKey", config.secondTextKey);
    keep(settings, "CipherCfg/TextChainingValue", config.textChainingValue);
    keep(settings, "CipherCfg/FileChainingValue", config.fileChainingValue);
    keep(settings, "CipherCfg/EidKey", config.eidKey);
    keep(settings, "CipherCfg/EidChainingValue", config.eidChainingValue);

    keep(settings, "LoginTimingCfg/FirstHeartbeatMs", config.firstHeartbeatMs);
    keep(settings, "LoginTimingCfg/HeartbeatIntervalMs", config.heartbeatIntervalMs);
    keep(settings, "LoginTimingCfg/HeartbeatTimeoutSec", config.heartbeatTimeoutSec);
    keep(settings, "LoginTimingCfg/RequestTimeoutSec", config.loginRequestTimeoutSec);
    keep(settings, "LoginTimingCfg/ReloginShortMs", config.reloginShortMs);
    keep(settings, "LoginTimingCfg/ReloginMediumMs", config.reloginMediumMs);
    keep(settings, "LoginTimingCfg/ReloginLongMs", config.reloginLongMs);
    keep(settings, "WaiterTimingCfg/DelayPullMs", config.waiterDelayPullMs);
    keep(settings, "WaiterTimingCfg/EncourageIntervalMs", config.waiterEncourageIntervalMs);
    keep(settings, "UserTimingCfg/RequestTimeoutSec", config.userRequestTimeoutSec);
    keep(settings, "AnalyticsCfg/IntervalUnitMs", config.analyticsIntervalUnitMs);

    keep(settings, "ChatCfg/MessageTimeoutMs", config.chatMessageTimeoutMs);
    keep(settings, "ChatCfg/TimeoutResends", config.chatTimeoutResends);
    keep(settings, "ChatCfg/PluginMessageFunctions", config.pluginMessageFunctions);
    keep(settings, "PluginCfg/TrustedLinkDomains", config.trustedLinkDomains);
    keep(settings, "PluginCfg/ServiceMallUrl", config.serviceMallUrl);
    keep(settings, "PluginCfg/FreeLoginExcludedHost", config.freeLoginExcludedHost);
    keep(settings, "PluginCfg/WebPackageMaxMiB", config.webPackageMaxMiB);
    keep(settings, "PluginCfg/WebPackageHosts", config.webPackageHosts);
    keep(settings, "DownloadCfg/UpgradePackageMaxKiB", config.upgradePackageMaxKiB);
    keep(settings, "DownloadCfg/EmojiPackageMaxKiB", config.emojiPackageMaxKiB);
    keep(settings, "DownloadCfg/EmojiImageMaxKiB", config.emojiImageMaxKiB);
    keep(settings, "DownloadCfg/PluginLogoMaxKiB", config.pluginLogoMaxKiB);
    keep(settings, "DownloadCfg/LeftbarIconMaxKiB", config.leftbarIconMaxKiB);
    keep(settings, "DownloadCfg/UserImageMaxKiB", config.userImageMaxKiB);
    keep(settings, "DownloadCfg/WaiterImageMaxKiB", config.waiterImageMaxKiB);
    keep(settings, "DownloadCfg/ChatPictureMaxKiB", config.chatPictureMaxKiB);
    keep(settings, "DownloadCfg/ChatFileMaxKiB", config.chatFileMaxKiB);
    keep(settings, "ParvuCfg/RequestTimeoutMs", config.parvuRequestTimeoutMs);
    keep(settings, "NetworkCfg/HttpTimeoutMs", config.httpTimeoutMs);
    keep(settings, "NetworkCfg/TransferIdleTimeoutMs", config.transferIdleTimeoutMs);
    keep(settings, "StoreCfg/BusyTimeoutMs", config.storeBusyTimeoutMs);
    keep(settings, "StoreCfg/RetryMs", config.storeRetryMs);
    keep(settings, "NoticeCfg/FlushDelayMs", config.noticeFlushDelayMs);

    keep(settings, "WebCfg/HomeDomain", config.homeDomain);
    keep(settings, "WebCfg/MainWebDefaultUrl", config.mainWebDefaultUrl);
    keep(settings, "ToolsCfg/Calculator", config.calculatorProgram);
    keep(settings, "WebCfg/GatewayHosts", config.gatewayHosts);
    keep(settings, "WebCfg/GatewayOrigin", config.gatewayOrigin);
    keep(settings, "WebCfg/TargetCookieHost", config.targetCookieHost);
    keep(settings, "WebCfg/LoginCookieNames", config.loginCookieNames);
    config.homeDomainPlainHttp = text(settings, "WebCfg/HomeDomainPlainHttp") == "true";

    LOG_INFO("tester config applied, " << path);
    return true;
}
