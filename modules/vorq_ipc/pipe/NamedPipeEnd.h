#pragma once

#include "vorq_network/FrameCodec.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QLocalSocket;
class QTimer;

// The socket side of a NamedPipe, living on the pipe's thread.
class NamedPipeEnd : public QObject
{
    Q_OBJECT

public:
    explicit NamedPipeEnd(int kind);
    ~NamedPipeEnd() override;

    void open(const QString& name);
    bool write(const QString& text);
    // Aborts the socket and ends the thread's event loop.
    void shutdown();

signals:
    void readyRead(QString text);
    void exitPipe();

private:
    void tryConnect();
    void adopt(int fd);
    void readFrames();
    // The socket's one end, logged; the reader's is told with exitPipe.
    void end(int code);

    const int m_kind;
    QString m_name;
    QLocalSocket* m_socket = nullptr;
    QTimer* m_busyTimer = nullptr;
    QElapsedTimer m_busyClock;
    FrameCodec m_decoder;
    bool m_ended = false;
};
