#pragma once

#include <QObject>
#include <QString>

class NamedPipeEnd;
class QThread;

// The client end of one pipe of the host workbench (a local socket the host listens
// on): it opens, reads or writes on a thread of its own. The reader delivers each
// frame's text in order with sigReadyRead and ends with sigExitPipe once the host
// closes, a read fails or a frame is too large. Used from its owner's thread; a pipe
// is never reopened.
class NamedPipe : public QObject
{
    Q_OBJECT

public:
    enum Kind { Reader = 1, Writer = 2 };
    // Payload caps: the reader takes frames up to 2048 bytes, the writer sends up to
    // 2047.
    static constexpr int kMaxReadPayload = 2044;
    static constexpr int kMaxWritePayload = 2043;
    // How long a host whose pipe is busy (its backlog full) is waited for.
    static constexpr int kBusyWaitMs = 20000;

    explicit NamedPipe(int kind);
    ~NamedPipe() override;

    void startReader(const QString& name);
    void startWriter(const QString& name);
    // Written on the pipe's thread in the order of the calls; a refused text is logged.
    void sendData(const QString& text);
    // Aborts the socket and stops the thread, returning once it has ended; again does
    // nothing.
    void closePipe();

signals:
    void sigReadyRead(QString newValue);
    void sigExitPipe();

private:
    void start(const QString& name);

    const int m_kind;
    QThread* m_thread = nullptr;
    NamedPipeEnd* m_end = nullptr; // lives on m_thread, deleted as it finishes
};
