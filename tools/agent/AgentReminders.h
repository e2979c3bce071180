#pragma once

#include <memory>
#include <string>

class MRAccountInfo;
class QMergeReminderObserver;
struct QNewMessageObserver;
class VORQCore;

// The merged reminders of one account process, played as the workbench's tray plays
// them, through the workbench's own reminder messenger: its socket (in a user-only
// folder) names the account's window, the core's merged-reminder observer is reported as
// lines, the selected account is woken through its socket with the refresh id, a socket
// that cannot be reached is reported back to the core, and a view request opens the
// reminder's session.
namespace vorq {
class ReminderMessenger;
}

namespace agent {

class EventLog;

class ReminderTray
{
public:
    // Lines: "merged on|off", "reminders <accounts> <customers> <own> <refresh id>
    // <login pin>/<pin>/<reminder id> ...", "wake <pin> <refresh id>", "woke <pin>",
    // "unreachable <pin>", "refresh <id>", "stale <id>", "view <session id>".
    ReminderTray(std::shared_ptr<VORQCore> core, EventLog& events);
    ~ReminderTray();
    ReminderTray(const ReminderTray&) = delete;
    ReminderTray& operator=(const ReminderTray&) = delete;

    // Listens as <folder>/<name>; the folder is made and kept user-only (0700). False
    // when it cannot be.
    bool listen(const std::string& folder, const std::string& name);
    std::string socketName() const;
    // Both reminder modes merged and the chat's new, read and answered messages handed
    // to the merged reminders; the account joins under the socket's name once merged
    // mode is on (at once when it is).
    void join(const std::string& title);
    void leave();

private:
    void wake(const MRAccountInfo& selected, unsigned long long refreshId);
    void woken(unsigned long long wParam, long long lParam);

    std::shared_ptr<VORQCore> m_core;
    EventLog* m_events;
    std::unique_ptr<vorq::ReminderMessenger> m_messenger;
    std::string m_folder;
    unsigned long long m_lastRefreshId = 0;
    std::string m_title;
    bool m_merged = false;
    // Owned by the core once registered; removed when the tray ends.
    QMergeReminderObserver* m_reminders = nullptr;
    QNewMessageObserver* m_messages = nullptr;
    std::shared_ptr<ReminderTray*> m_alive = std::make_shared<ReminderTray*>(this);
};

} // namespace agent
