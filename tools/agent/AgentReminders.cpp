#include "AgentReminders.h"

#include "AgentKit.h"

#include "vorq_base/Logger.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>

namespace agent {

namespace {

// A refresh id is a decimal number; a peer that writes more is no tray of ours.
const qint64 kMaxRefreshBytes = 24;
const int kConnectTimeoutMs = 2000;

bool userOnly(const std::string& path, mode_t type)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type && info.st_uid == ::getuid() &&
           (type != S_IFDIR || (info.st_mode & 0777) == 0700);
}

} // namespace

ReminderTray::ReminderTray(std::shared_ptr<VORQCore> core, EventLog& events)
    : m_core(std::move(core))
    , m_events(&events)
{
}

ReminderTray::~ReminderTray()
{
    *m_alive = nullptr;
    if (m_core && m_reminders) {
        m_core->removeObserver(m_reminders);
        if (m_messages)
            m_core->chatService()->removeNewMessageObserver(m_messages);
    }
}

bool ReminderTray::listen(const std::string& folder, const std::string& name)
{
    const QString path = QString::fromStdString(folder);
    if (!QDir().mkpath(path) || ::chmod(folder.c_str(), 0700) != 0 || !userOnly(folder, S_IFDIR)) {
        LOG_ERROR("tray folder is not the user's own, " << folder);
        return false;
    }
    m_folder = QDir(path).absolutePath().toStdString();
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString socket = QDir(path).absoluteFilePath(QString::fromStdString(name));
    QLocalServer::removeServer(socket);
    if (!m_server->listen(socket)) {
        LOG_ERROR("tray socket does not listen, " << m_server->errorString().toStdString());
        m_server.reset();
        return false;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, [this] { readRefresh(); });
    return true;
}

std::string ReminderTray::socketName() const
{
    return m_server ? m_server->fullServerName().toStdString() : std::string();
}

void ReminderTray::join(const std::string& title)
{
    if (!m_core || !m_server)
        return;
    if (!m_reminders) {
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
        m_reminders->remindersChanged = [events](int accounts, int customers, int own,
                                                 const QVector<QMergeReminder*>& rows, u64 refreshId) {
            std::string line = "reminders " + std::to_string(accounts) + " " + std::to_string(customers) + " " +
                               std::to_string(own) + " " + std::to_string(refreshId);
            for (const QMergeReminder* row : rows)
                line += " " + row->loginPin.toStdString() + "/" + row->pin.toStdString();
            qDeleteAll(rows);
            events->add(line);
        };
        // The logic may still tell a wake-up posted before the tray ended.
        m_reminders->selectedAccountNotify = [alive](int, const MRAccountInfo& selected, u64 refreshId) {
            if (*alive)
                (*alive)->wake(selected, refreshId);
        };
        m_core->addObserver(m_reminders);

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
        if (!m_core->chatService()->addNewMessageObserver(m_messages)) {
            delete m_messages;
            m_messages = nullptr;
        }
    }
    m_title = title;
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
    QLocalSocket socket;
    bool woke = false;
    if (isTraySocket(selected.className)) {
        socket.connectToServer(QString::fromStdString(selected.className));
        const QByteArray id = QByteArray::number(refreshId) + '\n';
        woke = socket.waitForConnected(kConnectTimeoutMs) && socket.write(id) == id.size() &&
               socket.waitForBytesWritten(kConnectTimeoutMs);
        socket.disconnectFromServer();
    } else {
        LOG_WARN("the selected account's window is no tray socket, " << selected.pin);
    }
    if (woke) {
        m_events->add("woke " + selected.pin);
        return;
    }
    // Its window is gone: the core lets this account show the reminders.
    m_events->add("unreachable " + selected.pin);
    m_core->switchReminderAccount(selected);
}

void ReminderTray::readRefresh()
{
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
            if (!peer->canReadLine()) {
                if (peer->bytesAvailable() > kMaxRefreshBytes)
                    peer->abort();
                return;
            }
            const QByteArray line = peer->readLine(kMaxRefreshBytes + 1).trimmed();
            bool number = false;
            const qulonglong refreshId = line.toULongLong(&number);
            peer->abort();
            if (!number) {
                LOG_WARN("tray socket got no refresh id");
                return;
            }
            m_events->add("refresh " + std::to_string(refreshId));
            m_core->refreshMergeReminders();
        });
    }
}

bool ReminderTray::isTraySocket(const std::string& name) const
{
    const QFileInfo socket(QString::fromStdString(name));
    return !name.empty() && socket.isAbsolute() && socket.absolutePath().toStdString() == m_folder &&
           userOnly(name, S_IFSOCK);
}

} // namespace agent
