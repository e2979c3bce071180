#pragma once

#include "vorq_core_export.h"

#include <string>

// The core's start-up configuration, filled by the workbench program (and the test
// override file, TesterConfig) and handed to VORQCore::initCore. Texts are UTF-8; an
// empty text means "not set". Host names and keys are settings of the deployment.
class VORQ_CORE_EXPORT CoreConfig
{
public:
    CoreConfig();
    CoreConfig(const CoreConfig& other);
    CoreConfig(CoreConfig&& other) noexcept;
    CoreConfig& operator=(const CoreConfig& other);
    CoreConfig& operator=(CoreConfig&& other) noexcept;
    ~CoreConfig();

    std::string appVersion;
    std::string appId = "vi.ridiru";
    std::string deviceId;          // replaced by the machine's stored id at start-up
    std::string dataRoot;
    std::string allUserPath;       // filled by the core at start-up
    std::string cipherKey = "7C2E05B9D1F4836A0E5C9B27D4A1F368";
    std::string clientType = "KIV";
    std::string language = "zh_CN";
    bool trackerEnable = true;
    std::string locateUrl = "https://im.zorvan.com/locate";
    std::string tcpServer = "im.zorvan.com";
    int tcpPort = 443;
    bool sslEnable = true;
    std::string tokenKey;
    std::string protocolVersion = "4.3";
    std::string receptionHtmlUrl;
    std::string historyHtmlUrl;
    std::string pluginCustomerAssistantPreUrl;
    std::string logLevel;
    std::string cefLogSeverity;
    bool useRandomDevice = false;
    bool vennowSwitchClose = false;
    bool testEnvEnable = false;
    std::string kalorGateWayUrl;
    std::string shortCutTALLOUrl;
    std::string talloGateWayUrl;
    std::string mainWebUrl;
    std::string dataCenterUrl;
    std::string todoUrl;
    std::string talloCallSmsUrl;
    // Further certificate authorities (PEM) the HTTP requests trust, from the file a
    // test-override file names; empty otherwise.
    std::string testCaCertificates;
    std::string talloPluginUrl;
    std::string ukMkPhoneUrl;
    std::string debugPluginSwitch;
    std::string debugPluginId;
    std::string debugPluginUrl;
    // The fields above keep their published order; the settings below were added after.

    // Endpoints of the other servers, so that each can be pointed elsewhere. An empty
    // file-service or analytics endpoint keeps the library's own.
    std::string fileServiceUrl;     // "scheme://host[:port]" of the file service
    std::string analyticsUrl;       // the analytics collector
    std::string analyticsPolicyUrl; // the analytics policy service
    std::string upgradeUrl = "https://upgrade.zorvan.com";
    // The product's web site, where an agent can fetch an installer by hand.
    std::string websiteUrl = "https://tallo.zorvan.com";
    // The merchant avatar the host workbench shows when neither the user nor the shop has one.
    std::string defaultVenderAvatarUrl = "https://static.zorvan.com/vender/default_avatar.png";
    // The maker's account-security site, where an agent recovers a forgotten password.
    std::string accountSecurityUrl = "https://safe.zorvan.com";
    std::string publicAddressUrl = "https://ip.zorvan.com/";
    std::string pluginHostUrl = "https://plugin.zorvan.com";
    // The plug-in state log and the passport service; empty keeps the plug-in
    // network's own.
    std::string pluginLogUrl;
    std::string passportUrl;
    // The chat assistant and summary services; empty keeps the chat network's own.
    std::string assistantUrl;
    std::string summaryUrl;
    // The API gateway of the assistant's click logs and the consult-entrance service.
    std::string apiGatewayUrl = "https://api.zorvan.com/api";
    std::string consultEntryUrl = "https://entry.zorvan.com/entry/getinfo.do";
    // "scheme://host[:port]" of the SOA service, whose "/request.do" pages may call.
    std::string soaUrl = "https://soa.zorvan.com";
    // The outbound calls' services: the call service when talloCallSmsUrl names none,
    // and the customer-data service's origin. Both take the agent's aid: HTTPS only.
    std::string callServiceUrl = "https://call.zorvan.com/api.do";
    std::string customerDataUrl = "https://customer.zorvan.com";
    // Application key of the analytics service (13 characters).
    std::string analyticsAppKey = "KivWorkbench1";

    // The login layer's keys for an empty cipherKey (the connect account) and an empty
    // tokenKey (the password).
    std::string defaultConnectKey = "4F1A8C3E6B0D92F75E2C8A1D3B6F0E94";
    std::string defaultPasswordKey = "A63E1F9C0B5D7248E3C96A0F1D4B8E27C5093AF6E1B27D4C";
    // The passport's signing key of the web tokens; none is built in.
    std::string passportSignKey;
    // The signing key of the assistant's click logs; none is built in, and without it
    // none is sent.
    std::string clickLogSignKey;
    // The gateway's signing secret; empty keeps the network layer's deployment value.
    std::string gatewaySecret;
    // How long a gateway or other HTTP request may take as a whole; 0 keeps the
    // network layer's 30 s.
    int httpTimeoutMs = 0;
    // How long a download or upload may go without progress before it fails; 0 keeps
    // the network layer's 60 s.
    int transferIdleTimeoutMs = 0;
    // How long the stores wait on a file another process holds busy before a read or
    // write fails; 0 keeps the database layer's 5 s.
    int storeBusyTimeoutMs = 0;

    // Keys and chaining values of the base library's ciphers (CipherUtils), applied
    // at start-up. Empty keeps the built-in value, and so does a value of the wrong
    // form.
    std::string pinKey;
    std::string accessTextKey;
    std::string secondTextKey;
    std::string textChainingValue;
    std::string fileChainingValue;

    // Timings of the login module (heartbeat, the time-out of every login request,
    // relogin delays); 0 keeps the built-in value. Tests make them short.
    int firstHeartbeatMs = 0;
    int heartbeatIntervalMs = 0;
    int heartbeatTimeoutSec = 0;
    int loginRequestTimeoutSec = 0;
    int reloginShortMs = 0;
    int reloginMediumMs = 0;
    int reloginLongMs = 0;
    // Timings of the waiter module (the start-up pull after the agent's information, the
    // least time between two encouragements); 0 keeps the built-in 5000 ms.
    int waiterDelayPullMs = 0;
    int waiterEncourageIntervalMs = 0;
    // The time-out of the group requests, and how long the group lists' changes gather
    // before the lists are told; 0 keeps the built-in 15 s and 1000 ms.
    int groupRequestTimeoutSec = 0;
    int groupTeamsDelayMs = 0;
    // The time-out of the user module's requests (contacts, labels, cards); 0 keeps the
    // built-in 15 s.
    int userRequestTimeoutSec = 0;
    // The length in milliseconds of one second of the usage events' upload interval (the
    // policy's, and the 30 s before a policy came); 0 keeps 1000.
    int analyticsIntervalUnitMs = 0;

    // The chat's sends: how long one waits for the server's answer, and how many times
    // a send that got none goes out again before it fails; 0 keeps the built-in value.
    int chatMessageTimeoutMs = 0;
    int chatTimeoutResends = 0;
    // The gateway functions through which plug-in pages may send a message, separated
    // by commas; none unless the deployment names them.
    std::string pluginMessageFunctions;

    // The web pages' settings, which the program copies into the engine settings: the
    // maker's registered domain (lower case, no leading dot), the production and test
    // hosts of its HTTP gateway and the origin of gateway requests, the workbench's own
    // host for the marker cookie, and the two login cookie names; lists separated by
    // commas.
    std::string homeDomain = "zorvan.com";
    std::string gatewayHosts;
    std::string gatewayOrigin;
    std::string targetCookieHost;
    std::string loginCookieNames;
    // Plain http pages of the home domain count as its pages. Only the test override
    // file turns it on, for the stand-in, which speaks plain http.
    bool homeDomainPlainHttp = false;
    // Outside links: the marketplace's domains (separated by commas) whose pages open
    // in the browser signed in with the agent's login, and the host name that never
    // does, even below them.
    std::string trustedLinkDomains = "zorvan.com,zorvanmall.com";
    std::string freeLoginExcludedHost = "passport.zorvan.com";
    // The service-mall site whose pages open the phone and SMS services.
    std::string serviceMallUrl = "https://fw.zorvanmall.com";
    // The largest web package archive downloaded, in MiB; 0 or less takes 100.
    int webPackageMaxMiB = 100;
    // Where a web package archive offered without its digest may come from: origins
    // ("scheme://host[:port]") separated by commas, by default the file service's. An
    // archive from anywhere else needs the digest of its offer.
    std::string webPackageHosts = "https://file.zorvan.com";
    // The largest download of each kind whose offer names no size, in KiB; 0 or less
    // keeps the built-in value: the upgrade package 1 GiB, the small-emoji package
    // 50 MiB, emoji images, plug-in logos and left-bar icons 2 MiB, avatars,
    // application icons and the workbench's own pictures (badges, store and product
    // images, new-feature pictures) 5 MiB, chat pictures 50 MiB, chat files 1 GiB.
    int upgradePackageMaxKiB = 0;
    int emojiPackageMaxKiB = 0;
    int emojiImageMaxKiB = 0;
    int pluginLogoMaxKiB = 0;
    int leftbarIconMaxKiB = 0;
    int userImageMaxKiB = 0;
    int waiterImageMaxKiB = 0;
    int chatPictureMaxKiB = 0;
    int chatFileMaxKiB = 0;
    // How long a request to the host workbench waits for its answer; 0 keeps 10000 ms.
    int parvuRequestTimeoutMs = 0;
    // The device-identity service: its production (HTTPS) and test endpoints, and the
    // key (16 characters) and chaining value (16 digits) it shares with the client.
    std::string eidUrl = "https://eid.zorvan.com";
    std::string eidTestUrl = "http://eid-test.zorvan.com";
    std::string eidKey = "k3v!9q.x7m$2p@w5";
    std::string eidChainingValue = "5038172946013857";
    // The pause before the writes that wait for a store another process holds are
    // tried again; 0 keeps the database layer's 1000 ms.
    int storeRetryMs = 0;
    // How long the notices received in a burst gather before they are handed on and
    // acknowledged; 0 keeps the notice module's 2 s.
    int noticeFlushDelayMs = 0;
    // The web pages of the dialogs: the feedback service (its page at "/") and the
    // workbench's code there (40 hexadecimal digits); the phone page when "ukMkPhoneUrl"
    // names none; the tip-off records and the value-added-service page on their
    // production hosts, and on their test hosts while pluginCustomerAssistantPreUrl is
    // set. The phone and value-added pages are loaded only over HTTPS on the home domain.
    std::string feedbackUrl = "https://feedback.zorvan.com";
    std::string feedbackCode = "6A1F0C93E4B27D58A0C3F19E7B4D26A85C0E3F71";
    std::string phonePageUrl = "https://phone.zorvan.com";
    std::string tipOffPageUrl = "https://risk.zorvan.com";
    std::string tipOffTestUrl = "https://risk-test.zorvan.com";
    std::string vobPageUrl = "https://vob.zorvan.com";
    std::string vobTestUrl = "https://vob-test.zorvan.com";
    // The marketplace's help centre, whose rule pages the reception banners link to.
    std::string helpCenterUrl = "https://help.zorvan.com";
    // The main web page of the web layout when mainWebUrl names none: the merchant
    // workbench's web host, at its root.
    std::string mainWebDefaultUrl = "https://work.zorvan.com/";
    // The calculator the web layout's pages may open; empty takes the first of the
    // desktops' usual calculators found on PATH.
    std::string calculatorProgram;
};

// The optional test-override file "/config/vorq_tester.ini" under the application
// folder: read by the workbench program before initCore.
class VORQ_CORE_EXPORT TesterConfig
{
public:
    static std::string filePath(const std::string& applicationFolder);
    // Applies the file to config when the folder is known and the file exists; a
    // non-empty "Login/Version" goes to version. False when nothing was read.
    static bool apply(const std::string& applicationFolder, CoreConfig& config, std::string& version);
};
