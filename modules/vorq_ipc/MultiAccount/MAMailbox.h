#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <string>

class QSocketNotifier;

// A process's inbox for the other account processes' messages: a local socket in
// the user's private runtime folder. Each connection of a peer of this user brings
// one frame {"code","value"}; anything else is logged and dropped. Messages are handed on
// in the order their connections were taken, so a peer's posts arrive in the order it
// sent them. Also the sending side: one non-blocking connect and one frame per message.
class MAMailbox : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(long code, long value)>;
    static constexpr int kMaxPayload = 128;
    // A peer that connects and sends nothing is dropped after this.
    static constexpr int kIdleMs = 5000;

    explicit MAMailbox(Handler handler);
    ~MAMailbox() override;

    // Listens on <runtime folder>/vorq-ma/<pid>; again answers the first result.
    bool listen();
    void close();
    QString path() const { return m_path; }

    // Sends one message to the mailbox at the path; false, with the system's error
    // code, when it is not there, belongs to another user or cannot take it now.
    static bool post(const QString& path, long code, long value, int& error);
    // Whether a mailbox listens at the path.
    static bool reachable(const QString& path);

private:
    // A taken connection's message, once its connection has ended.
    struct Arrival
    {
        bool ended = false;
        bool message = false;
        long code = 0;
        long value = 0;
    };

    void accept();
    void arrived(unsigned long long ticket, const Arrival& arrival);

    Handler m_handler;
    bool m_triedListening = false;
    // Taken by hand rather than through QLocalServer, which gives up listening and
    // deletes the socket file after one accept that found nothing.
    int m_listenFd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QString m_path;
    // One entry per connection taken and not yet handed on, the oldest first.
    std::deque<Arrival> m_arrivals;
    unsigned long long m_firstTicket = 0;
    bool m_handing = false;
};
