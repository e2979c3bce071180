/*
 * Runs a chain of asynchronous checks that ends in at most one of three flags being set: assistant
 * running, offered for switching on, or offered through a page. A login starts the chain with the
 * vender id, retried by timer while it is empty; the open status comes next, then a permission
 * check that depends on the kind of store, and applyVelmor6StatusResult() records the outcome and
 * tells the observer. Each asynchronous step carries a currentRound() check, so a later login or
 * logout cuts the chain. click() then acts on whichever flag is set.
 */
#include "VelmorEntryState.h"

#include "vorq_base/Logger.h"
#include "vorq_base/WhileAlive.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui/webPage/CommonWebDialog.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_base/LogMask.h"

#include <QTimer>

#include <json/json.h>

namespace vorq {

namespace {

// Waiting for the vender id after a login: this many tries, this far apart.
const int kVendorRetries = 5;
// The first read happens at once and is not counted, so the id is read up to six times, the last
// about five seconds after the login.
const int kVendorRetryMs = 1000;

// The waiter service's name of the agent's kind of store.
std::string vendorTypeOf(int realType)
{
    // The name chooses the permission check later: 22, 2 and 3 lead to the check of the agent's
    // own permission, any other type to the comparison with the master account.
    if (realType == 22)
        return "SUPPLIER";
    if (realType == 2 || realType == 3)
        return "SHOP";
    return "KIV_VENDER";
}

} // namespace

// The dot between host and home domain is added here, while the path must bring its own leading
// slash.
QString homeHostUrl(const CoreConfig& config, const char* host, const char* path)
{
    return QStringLiteral("https://") + QLatin1String(host) + QLatin1Char('.') +
           QString::fromStdString(config.homeDomain) + QLatin1String(path);
}

VelmorEntryState::VelmorEntryState(QObject* context, Observer observer)
    : m_context(context)
    , m_observer(std::move(observer))
    , m_alive(std::make_shared<WeakFlag>())
{
}

VelmorEntryState::~VelmorEntryState()
{
    // Dropped before the members go, so that a late answer finds the token gone and leaves this
    // object alone.
    m_alive.reset();
}

void VelmorEntryState::onUserStatusChanged(int state)
{
    // The new round comes first, so answers still under way are void before the flags are cleared
    // and a fresh query starts. Other states than 1, 3 and 6 change nothing.
    if (state == 1 || state == 3) {
        ++m_statusRound;
        m_statusQueryAllowed = true;
        m_vendorRetries = 0;
        m_observer.entryHidden();
        clear();
        queryStatus();
    } else if (state == 6) {
        ++m_statusRound;
        m_statusQueryAllowed = false;
        m_vendorRetries = 0;
        // Read before clear(), which resets the flags offered() looks at; without an entry on show
        // the column needs no rebuild.
        const bool wasOffered = offered();
        clear();
        if (wasOffered)
            m_observer.offerChanged();
    }
}

void VelmorEntryState::setVenderIdReader(std::function<std::string()> reader)
{
    m_readVenderId = std::move(reader);
}

// Resets the outcome only and tells nobody: each caller decides whether and how the observer hears
// of it.
void VelmorEntryState::clear()
{
    m_offerOpen = false;
    m_velmorOpen = false;
    m_offerSwitchOn = false;
    m_velmorUrl.clear();
    m_velmorUrlIsHome = false;
}

std::string VelmorEntryState::venderId() const
{
    if (m_readVenderId)
        return m_readVenderId();
    return fromCore<&VORQCore::getVenderId>();
}

// The round number is copied now and compared when the callback runs: a query begun in round 3 is
// dropped once a logout has made it 4.
std::function<bool()> VelmorEntryState::currentRound() const
{
    const int round = m_statusRound;
    return whileAlive(m_alive, [this, round] { return m_statusRound == round; });
}

void VelmorEntryState::queryStatus()
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return;
    const std::string id = venderId();
    if (!id.empty()) {
        m_vendorRetries = 0;
        doQueryVelmor6OpenStatus(id, vendorTypeOf(core->getRealType()));
        return;
    }
    // Once the retries are used up the query ends silently; the entry stays hidden until the next
    // login state.
    if (!m_statusQueryAllowed || m_vendorRetries >= kVendorRetries)
        return;
    ++m_vendorRetries;
    std::function<bool()> current = currentRound();
    // The context cancels the timer when it is destroyed first; the round check covers the state
    // being destroyed or the login changing meanwhile.
    QTimer::singleShot(kVendorRetryMs, m_context, [this, current] {
        if (current() && m_statusQueryAllowed)
            queryStatus();
    });
}

void VelmorEntryState::doQueryVelmor6OpenStatus(const std::string& venderId, const std::string& vendorType)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    std::shared_ptr<WaiterService> waiter = core ? core->waiterService() : nullptr;
    if (!waiter)
        return;
    const std::string pin = core->currentUser().pin.toStdString();
    if (venderId.empty() || pin.empty())
        return;
    std::function<bool()> current = currentRound();
    waiter->checkVelmor6OpenStatus(
        venderId, "velmor6OpenStatusConfig", pin,
        [this, current, venderId, vendorType](int code, bool talloOpen, const std::string& serviceCode, bool isGray,
                                              bool velmor6Open, bool velmor6OpenStatus) {
            // Must stay the first thing done: before it passes, this object may already be gone.
            if (!current())
                return;
            if (code != 0) {
                LOG_WARN("checkVelmor6OpenStatus code = " << code);
                clear();
                m_observer.entryHidden();
                return;
            }
            // Already running for this store, so no permission is asked. Open without the status
            // set goes on to the permission check and may end as an offer to switch it on.
            if (velmor6Open && velmor6OpenStatus) {
                if (!m_velmorOpen) {
                    m_velmorOpen = true;
                    m_offerOpen = false;
                    m_offerSwitchOn = false;
                    m_observer.offerChanged();
                }
                return;
            }
            checkPermission(venderId, vendorType, velmor6Open, talloOpen, serviceCode, isGray);
        });
}

void VelmorEntryState::checkPermission(const std::string& venderId, const std::string& vendorType, bool velmor6Open,
                                       bool talloOpen, const std::string& serviceCode, bool isGray)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    std::shared_ptr<WaiterService> waiter = core ? core->waiterService() : nullptr;
    if (!waiter || venderId.empty())
        return;
    const std::string pin = core->currentUser().pin.toStdString();
    std::function<bool()> current = currentRound();
    // In both branches a failed call or a refused permission changes nothing, so the entry stays
    // as the login left it, hidden.
    if (vendorType != "KIV_VENDER") {
        waiter->checkWaiterTalloopen(pin, [this, current, velmor6Open, talloOpen, serviceCode, isGray](
                                              int code, bool hasPermission, const std::string& hitCode) {
            if (current() && code == 0 && hasPermission && (hitCode == "zy_talloopen" || hitCode == "vender_talloopen"))
                applyVelmor6StatusResult(velmor6Open, talloOpen, serviceCode, isGray);
        });
        return;
    }
    // At a vendor's own store only its master account may open the assistant.
    waiter->queryMasterAccount(venderId, [this, current, pin, velmor6Open, talloOpen, serviceCode,
                                          isGray](int code, const std::string& masterPin) {
        if (current() && code == 0 && !pin.empty() && masterPin == pin)
            applyVelmor6StatusResult(velmor6Open, talloOpen, serviceCode, isGray);
    });
}

void VelmorEntryState::applyVelmor6StatusResult(bool velmor6Open, bool talloOpen, const std::string& serviceCode,
                                                bool isGray)
{
    // A reference, so the reset below also clears the flag this result is about, and the test
    // further down then sees it as unset.
    bool& flag = velmor6Open ? m_offerSwitchOn : m_offerOpen;
    const bool other = velmor6Open ? m_offerOpen : m_offerSwitchOn;
    // Keeps the three flags exclusive. If the page offer was set and the result is now for
    // switching on, all are cleared and announced first, then the new one is set and announced
    // again.
    if (m_velmorOpen || other) {
        m_offerOpen = false;
        m_velmorOpen = false;
        m_offerSwitchOn = false;
        m_observer.offerChanged();
    }
    if (talloOpen && isGray) {
        if (!flag) {
            flag = true;
            m_observer.offerChanged();
        }
        const CoreConfig config = fromCore<&VORQCore::getCoreConfig>();
        // An empty service code selects the home page, which click() opens outside the client;
        // with a code the merchant page opens in a dialog.
        m_velmorUrlIsHome = serviceCode.empty();
        m_velmorUrl = homeHostUrl(config, "velmor",
                                  m_velmorUrlIsHome ? "/#/velmorOpenPage/home" : "/#/velmorOpenPage/merchantHome");
        return;
    }
    if (!talloOpen)
        LOG_WARN("applyVelmor6StatusResult talloOpen false, closed = " << (velmor6Open ? 1 : 0));
    // The offer is withdrawn, and the observer hears of it only if there was one.
    if (flag) {
        flag = false;
        m_observer.offerChanged();
    }
    m_velmorUrl.clear();
    m_velmorUrlIsHome = false;
}

void VelmorEntryState::click(QWidget* parent)
{
    // The order matters: a running assistant is only switched to, one to be switched on is
    // requested first, and the page is opened when neither holds.
    if (m_velmorOpen) {
        m_observer.switchToWebLayout();
        return;
    }
    if (m_offerSwitchOn) {
        std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
        std::shared_ptr<WaiterService> waiter = core ? core->waiterService() : nullptr;
        const std::string id = venderId();
        const std::string pin = core ? core->currentUser().pin.toStdString() : std::string();
        if (waiter && !id.empty() && !pin.empty()) {
            // The callback captures nothing, so it may arrive after the layout switch has released
            // this object.
            waiter->updateVelmor6OpenStatus(id, pin, 1, [](int code, const std::string& message) {
                LOG_WARN("updateVelmor6OpenStatus result, code=" << code << ", msg=" << LogMask::text(message));
            });
        }
        m_observer.switchToWebLayout();
        return;
    }
    if (m_velmorUrl.isEmpty())
        return;
    if (!m_velmorUrlIsHome) {
        Json::Value options(Json::objectValue);
        options["width"] = 756;
        options["height"] = 460;
        options["hideClose"] = "true";
        options["showOverlay"] = "true";
        options["borderRadius"] = 8;
        options["fixedSize"] = "true";
        options["pageName"] = "velmorSmartOpen";
        options["hideTitleWind"] = "true";
        CommonWebDialog::openCommonWebDialog(parent, m_velmorUrl, options);
        return;
    }
    // The first available way wins: the channel when in use, then the plugin service, then the
    // system helper.
    if (ParvuChannelManager::inUse()) {
        ParvuChannelManager::sharedInstance()->openUrl(m_velmorUrl.toStdString(), true);
    } else if (std::shared_ptr<PluginService> plugins = fromCore<&VORQCore::pluginService>()) {
        plugins->OpenOutSideUrl(m_velmorUrl);
    } else {
        UiUtils::openUrl(m_velmorUrl);
    }
}

} // namespace vorq
