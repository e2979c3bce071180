/*
 * Plays one account's part in the merged reminders that several account processes share. join
 * registers the observers with the core, and the account itself joins under its socket name once
 * the core tells that merged mode is on. When the core selects an account, wake posts the refresh
 * id to that account's socket; on the receiving side woken compares the id with the last one told
 * and asks the core for a refresh. listen has to succeed before join, which returns at once
 * without a messenger. Callbacks that touch the tray go through the shared m_alive pointer, which
 * the destructor sets to null.
 */
#include "AgentReminders.h"

#include "AgentKit.h"

#include "vorq_base/Logger.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"

#include "vorq_ui/tray/linux/ReminderMessenger.h"

#include <QDir>

namespace agent {


ReminderTray::ReminderTray(std::shared_ptr<VORQCore> core, EventLog& events)
    : m_core(std::move(core))
    , m_events(&events)
{
}

ReminderTray::~ReminderTray()
{
    *m_alive = nullptr;
    // m_reminders is null when join registered nothing; m_messages can be null by itself, when the
    // chat service refused the observer.
    if (m_core && m_reminders) {
        m_core->removeObserver(m_reminders);
        if (m_messages)
            m_core->chatService()->removeNewMessageObserver(m_messages);
    }
}

bool ReminderTray::listen(const std::string& folder, const std::string& name)
{
    m_messenger = std::make_unique<vorq::ReminderMessenger>(
        [this](unsigned long long wParam, long long lParam) { woken(wParam, lParam); });
    if (!m_messenger->listen(QString::fromStdString(folder), QString::fromStdString(name))) {
        // join and socketName take a non-null messenger to mean a listening one, so a failed one
        // is dropped.
        m_messenger.reset();
        return false;
    }
    // Kept absolute so that wake still finds the sockets after a change of working directory.
    m_folder = QDir(QString::fromStdString(folder)).absolutePath().toStdString();
    return true;
}

std::string ReminderTray::socketName() const
{
    return m_messenger ? m_messenger->className().toStdString() : std::string();
}

void ReminderTray::join(const std::string& title)
{
    if (!m_core || !m_messenger)
        return;
    // Registered once; a later join only brings a new title.
    if (!m_reminders) {
        // Captured without the tray, since lines are added even after it ended: the log has to
        // outlive these callbacks.
        EventLog* events = m_events;
        m_reminders = new QMergeReminderObserver;
        std::shared_ptr<ReminderTray*> alive = m_alive;
        // The account joins as soon as merged mode is on.
        m_reminders->settingChanged = [events, alive](bool merged) {
            events->add(merged ? "merged on" : "merged off");
            if (!*alive)
                return;
            (*alive)->m_merged = merged;
            if (merged)
                (*alive)->m_core->addCurrentAccount((*alive)->socketName(), (*alive)->m_title);
        };
        m_reminders->remindersChanged = [events, alive](int accounts, int customers, int own,
                                                 const QVector<QMergeReminder*>& rows, u64 refreshId) {
            // Two accounts, three customers, one own and refresh id 7 with one row give "reminders
            // 2 3 1 7 agent01/cust1/15".
            std::string line = "reminders " + std::to_string(accounts) + " " + std::to_string(customers) + " " +
                               std::to_string(own) + " " + std::to_string(refreshId);
            for (const QMergeReminder* row : rows)
                line += " " + row->loginPin.toStdString() + "/" + row->pin.toStdString() + "/" +
                        std::to_string(row->mrID);
            // The rows belong to this callback and are freed once the line is built.
            qDeleteAll(rows);
            if (*alive)
                (*alive)->m_lastRefreshId = refreshId;
            events->add(line);
        };
        // The logic may still tell a wake-up posted before the tray ended.
        m_reminders->selectedAccountNotify = [alive](int, const MRAccountInfo& selected, u64 refreshId) {
            if (*alive)
                (*alive)->wake(selected, refreshId);
        };
        m_core->addObserver(m_reminders);

        // The core owns the observer, so a strong pointer in its callbacks would keep the core
        // alive through itself.
        std::weak_ptr<VORQCore> weak = m_core;
        m_messages = new QNewMessageObserver;
        m_messages->receivedNewMessage = [weak](const QSessionInfo& session, const std::string&) {
            if (auto core = weak.lock())
                core->receivedNewMessage(session, session.lastMsg.toStdString());
        };
        m_messages->readSession = [weak](const QSessionInfo& session) {
            if (auto core = weak.lock())
                core->sessionRead(session.sessionType, session.sessionID.toStdString());
        };
        m_messages->replySession = [weak](const QSessionInfo& session) {
            if (auto core = weak.lock())
                core->sessionReply(session.sessionType, session.sessionID.toStdString());
        };
        // Refused, the observer stays ours to delete; null tells the destructor there is nothing
        // to remove.
        if (!m_core->chatService()->addNewMessageObserver(m_messages)) {
            delete m_messages;
            m_messages = nullptr;
        }
    }
    m_title = title;
    // With merged mode already on, no change need be told again, so the account joins here.
    if (m_merged)
        m_core->addCurrentAccount(socketName(), m_title);
    m_core->settingService()->setReminderMode(1, 2, nullptr);
    m_core->settingService()->setReminderMode(2, 2, nullptr);
}

void ReminderTray::leave()
{
    if (m_core)
        m_core->quitCurrentAccount();
}

void ReminderTray::wake(const MRAccountInfo& selected, unsigned long long refreshId)
{
    m_events->add("wake " + selected.pin + " " + std::to_string(refreshId));
    int error = 0;
    if (vorq::ReminderMessenger::post(QString::fromStdString(m_folder), QString::fromStdString(selected.className), 1,
                                      static_cast<long long>(refreshId), error)) {
        m_events->add("woke " + selected.pin);
        return;
    }
    // Its window is gone: the core lets this account show the reminders.
    m_events->add("unreachable " + selected.pin);
    m_core->switchReminderAccount(selected);
}

void ReminderTray::woken(unsigned long long wParam, long long lParam)
{
    const unsigned long long id = static_cast<unsigned long long>(lParam);
    if (wParam == 1) {
        // With 7 told last, a wake-up for 5 is stale, while 7 or 8 refreshes.
        if (m_lastRefreshId > id) {
            m_events->add("stale " + std::to_string(id));
            return;
        }
        m_events->add("refresh " + std::to_string(id));
        m_core->refreshMergeReminders();
    } else if (wParam == 2) {
        EventLog* events = m_events;
        std::shared_ptr<ReminderTray*> alive = m_alive;
        m_core->queryMergeReminder(id, [events, alive](const QMergeReminder& reminder) {
            if (*alive)
                events->add("view " + reminder.sessionID.toStdString());
        });
    }
}

} // namespace agent
