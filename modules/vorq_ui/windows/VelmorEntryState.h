#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QObject;
class QWidget;
class WeakFlag;
struct CoreConfig;

namespace vorq {

// A page on a host below the deployment's home domain.
QString homeHostUrl(const CoreConfig& config, const char* host, const char* path);

// What the left bar's column knows of the AI assistant's entry: after every login it asks
// the waiter service for the assistant's state and whether the agent may act for the
// store, keeps the outcome, and carries out a click on the entry. Answers of an earlier
// login state, and answers that come once the state is gone, change nothing. On the main
// thread.
class VelmorEntryState
{
public:
    struct Observer
    {
        // The offer changed: the column is rebuilt, with the entry while offered().
        std::function<void()> offerChanged;
        // The status could not be had: the entry goes at once, without a rebuild.
        std::function<void()> entryHidden;
        // The assistant runs, or was just switched on: the web layout takes over. The
        // receiver may release the column; nothing of the state is touched after it.
        std::function<void()> switchToWebLayout;
    };

    // The retries' timers are bound to the context.
    VelmorEntryState(QObject* context, Observer observer);
    ~VelmorEntryState();

    VelmorEntryState(const VelmorEntryState&) = delete;
    VelmorEntryState& operator=(const VelmorEntryState&) = delete;

    // The login state (1 or 3 logged in, 6 logged out): the status is asked again, or
    // forgotten.
    void onUserStatusChanged(int state);
    // Where the vender id is read while the status is asked; the core's when empty.
    void setVenderIdReader(std::function<std::string()> reader);
    // The entry is shown: the assistant may be opened, switched on or switched to.
    bool offered() const { return m_offerOpen || m_velmorOpen || m_offerSwitchOn; }
    // A click on the entry; a page it opens in a dialog opens over the parent.
    void click(QWidget* parent);

private:
    void clear();
    std::string venderId() const;
    void queryStatus();
    void doQueryVelmor6OpenStatus(const std::string& venderId, const std::string& vendorType);
    void checkPermission(const std::string& venderId, const std::string& vendorType, bool velmor6Open,
                         bool talloOpen, const std::string& serviceCode, bool isGray);
    void applyVelmor6StatusResult(bool velmor6Open, bool talloOpen, const std::string& serviceCode, bool isGray);
    // True for a callback of this round of status queries while the state lives.
    std::function<bool()> currentRound() const;

    QObject* m_context;
    Observer m_observer;
    bool m_offerOpen = false;
    bool m_velmorOpen = false;
    bool m_offerSwitchOn = false;
    bool m_statusQueryAllowed = false;
    int m_vendorRetries = 0;
    QString m_velmorUrl;
    bool m_velmorUrlIsHome = false;
    // Counts login states: retries and answers of an earlier one are dropped.
    int m_statusRound = 0;
    std::function<std::string()> m_readVenderId;
    std::shared_ptr<WeakFlag> m_alive;
};

} // namespace vorq
