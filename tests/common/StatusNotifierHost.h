#pragma once

#include "common/TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <memory>
#include <vector>

// The watcher of a desktop panel's D-Bus tray, with a host registered: what makes Qt serve
// its tray icons over D-Bus, as on most current panels. It answers from a thread of its
// own, as Qt asks it with blocking calls from the main thread.
class StatusNotifierWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
public:
    bool isStatusNotifierHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const
    {
        QMutexLocker lock(&m_mutex);
        return m_items;
    }

public slots:
    void RegisterStatusNotifierItem(const QString& service)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_items.contains(service))
            m_items << service;
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    mutable QMutex m_mutex;
    QStringList m_items;
};

// A panel on the test's session bus: the watcher, and the calls a panel makes into the
// items that register with it (clicks, and the menu the item exports).
class StatusNotifierHost
{
public:
    static constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";

    StatusNotifierHost()
    {
        m_thread.start();
        m_watcher->moveToThread(&m_thread);
        QDBusConnection watcherBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_watcherBusName);
        m_started = watcherBus.isConnected() &&
                    watcherBus.registerObject(QStringLiteral("/StatusNotifierWatcher"), m_watcher.get(),
                                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) &&
                    watcherBus.registerService(QString::fromLatin1(kWatcherService)) &&
                    QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_hostBusName).isConnected();
    }
    ~StatusNotifierHost()
    {
        {
            QDBusConnection watcherBus(m_watcherBusName);
            watcherBus.unregisterService(QString::fromLatin1(kWatcherService));
            watcherBus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        }
        QDBusConnection::disconnectFromBus(m_watcherBusName);
        QDBusConnection::disconnectFromBus(m_hostBusName);
        m_thread.quit();
        m_thread.wait();
    }

    // Whether the watcher took its name on a session bus.
    bool started() const { return m_started; }
    // The first item that registered, once one has.
    QString waitForItem(int timeoutMs = 10000) const
    {
        testsupport::pumpUntil([this] { return !m_watcher->registeredItems().isEmpty(); }, timeoutMs);
        const QStringList items = m_watcher->registeredItems();
        return items.isEmpty() ? QString() : items.first();
    }

    // A click of the item as the panel sends it: "Activate", "ContextMenu" or
    // "SecondaryActivate"; the item hears it once the main thread reads its events.
    void click(const QString& item, const char* method) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.kde.StatusNotifierItem"),
                                                           QString::fromLatin1(method));
        call << 10 << 10;
        QDBusConnection(m_hostBusName).call(call, QDBus::NoBlock);
    }

    // A property of the item; invalid when it does not answer.
    QVariant itemProperty(const QString& item, const char* name) const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QString::fromLatin1(name);
        const QDBusMessage reply = answer(get);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QVariant();
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    struct Entry
    {
        int id = 0;
        QString label;
    };
    // The entries of the menu the item exports at that path, in order, as a panel reads
    // them before it shows the menu; empty when none answers.
    std::vector<Entry> menuEntries(const QString& item, const QString& path) const
    {
        QDBusMessage aboutToShow = QDBusMessage::createMethodCall(item, path, QStringLiteral("com.canonical.dbusmenu"),
                                                                  QStringLiteral("AboutToShow"));
        aboutToShow << 0;
        answer(aboutToShow);
        QDBusMessage layout = QDBusMessage::createMethodCall(item, path, QStringLiteral("com.canonical.dbusmenu"),
                                                             QStringLiteral("GetLayout"));
        layout << 0 << -1 << QStringList();
        const QDBusMessage reply = answer(layout);
        std::vector<Entry> entries;
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
            readLayout(reply.arguments().at(1).value<QDBusArgument>(), entries);
        return entries;
    }

    // The panel's click on an entry of the exported menu.
    void chooseEntry(const QString& item, const QString& path, int id) const
    {
        QDBusMessage event = QDBusMessage::createMethodCall(item, path, QStringLiteral("com.canonical.dbusmenu"),
                                                            QStringLiteral("Event"));
        event << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QVariant(0))) << 0u;
        answer(event);
    }

private:
    // The reply to the call, waited for while the main thread reads its events (the item
    // answers on it).
    QDBusMessage answer(const QDBusMessage& call) const
    {
        QDBusPendingCall pending = QDBusConnection(m_hostBusName).asyncCall(call, 10000);
        testsupport::pumpUntil([&pending] { return pending.isFinished(); }, 15000);
        return pending.isFinished() ? pending.reply() : QDBusMessage();
    }

    // One node of the layout, (id, properties, children), its children after it.
    static void readLayout(const QDBusArgument& node, std::vector<Entry>& entries)
    {
        int id = 0;
        QVariantMap properties;
        node.beginStructure();
        node >> id >> properties;
        if (properties.contains(QStringLiteral("label")))
            entries.push_back({id, properties.value(QStringLiteral("label")).toString()});
        node.beginArray();
        while (!node.atEnd()) {
            QDBusVariant child;
            node >> child;
            readLayout(child.variant().value<QDBusArgument>(), entries);
        }
        node.endArray();
        node.endStructure();
    }

    const QString m_watcherBusName = QStringLiteral("status-notifier-watcher");
    const QString m_hostBusName = QStringLiteral("status-notifier-host");
    QThread m_thread;
    std::unique_ptr<StatusNotifierWatcher> m_watcher = std::make_unique<StatusNotifierWatcher>();
    bool m_started = false;
};
