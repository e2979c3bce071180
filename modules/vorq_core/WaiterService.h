#pragma once

#include "vorq_core_export.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class CoreContext;
class WaiterServicePrivate;
class WaiterTypeObserver;

// The logged-in agent's own workbench data for the user interface and the web
// bridge. Called on the main thread; every operation returns at once and every
// callback and observer runs on the main thread. A callback whose work is dropped
// (no module, the module quit) is released without a call; an empty callback is never
// called. Copies share one private part.
class VORQ_CORE_EXPORT WaiterService
{
public:
    explicit WaiterService(std::shared_ptr<CoreContext> context);
    // Over a private part made and initialised elsewhere.
    explicit WaiterService(std::shared_ptr<WaiterServicePrivate> d);
    WaiterService(const WaiterService& other);
    WaiterService& operator=(const WaiterService& other);
    ~WaiterService();

    // --- Agent and shop state -----------------------------------------------------------------
    using TextCallback = std::function<void(const std::string&)>;
    using CodeTextCallback = std::function<void(int, const std::string&)>;
    using BadgeTexts = std::function<void(const QString&, const QString&, const QString&, const QString&,
                                          const QString&)>;
    // The local atmosphere icon (or empty) at once and at each change.
    void addAtmosphereIconObserver(TextCallback observer);
    // (badgeName, title, animation path, body, desc) of a badge not yet shown.
    void addBadgeAnimationObserver(BadgeTexts observer);
    // (badgeName, badge path, avatar-frame path) of the worn badge; three empty texts
    // for a badge not worn or whose wear state is unknown (the next refresh asks again).
    void addBadgeInfoObserver(std::function<void(const std::string&, const std::string&, const std::string&)> observer);
    void addCheckPaymentObserver(CodeTextCallback observer);
    void addCloseInviteEvaluateObserver(std::function<void(int)> observer);
    void addEncourageObserver(std::function<void(int)> observer);
    void addIncomingObserver(TextCallback observer);
    void addMallStatusObserver(CodeTextCallback observer);
    void addReceptionBannerObserver(std::function<void(int, int, const std::string&, const std::string&)> observer);
    void addRobotAssistanceObserver(std::function<void(bool, bool, bool, int, const std::string&, const std::string&,
                                                       const std::string&)> observer);
    void addSessionRobotObserver(std::function<void(int)> observer);
    // (url, path): at once on the caller's thread, then at each change.
    void addVenderAvatarObserver(std::function<void(const std::string&, const std::string&)> observer);
    // The service owns the observer from then on; one already held is kept once.
    void addWaiterRealTypeObserver(WaiterTypeObserver* observer);
    std::string designerVenderID() const;
    QString inviteMessage() const;
    bool isCloseInviteEvaluate() const;
    int mallType() const;
    int overShopType() const;
    // (title, animation path, badgeName, body, desc) of the stored badge, once.
    void queryBadgeInfo(BadgeTexts callback);
    void removeEncourageObserver();
    void removeIncomingObserver();
    void removeReceptionBannerObserver();
    // Deletes the observer when it is held; another pointer is left alone.
    void removeWaiterRealTypeObserver(WaiterTypeObserver* observer);
    std::string venderAvatarPath() const;
    std::string venderAvatarUrl() const;

    // --- Business-tag white list ----------------------------------------------------------
    // Whether the vendor may tag customers, fetched once per vendor: the callback gets
    // the answer, the known result, or -1 (another fetch running, a vendor replaced,
    // no vendor id).
    void fetchBizTagWhiteList(const std::string& venderId,
                              std::function<void(int code, const std::string& message, bool inWhiteList)> callback);
    // False without a module or before a successful fetch.
    bool isVenderInBizTagWhiteList() const;
    // Replaces the one white-list observer (the service's own one included).
    void addBizTagWhiteListObserver(std::function<void(bool inWhiteList)> observer);
    void removeBizTagWhiteListObserver();

private:
    std::shared_ptr<WaiterServicePrivate> d;
};
