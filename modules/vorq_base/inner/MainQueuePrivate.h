#pragma once

#include "vorq_base/Types.h"

#include <QObject>

#include <functional>

class QThread;

// One job on its way to the main thread; deleted there once it ran.
class MainAsyncFunction : public QObject
{
    Q_OBJECT
public:
    // threadId: the posting thread's system id, 0 for a blocking post.
    MainAsyncFunction(u64 threadId, std::function<void()> job);

    u64 m_threadId;
    std::function<void()> m_job;
};

// Lives on the main thread for the rest of the process.
class MainQueuePrivate : public QObject
{
    Q_OBJECT
public:
    MainQueuePrivate();

    QThread* mainThread() const { return m_mainThread; }
    void asyncDispatch(std::function<void()> job);
    void syncDispatch(std::function<void()> job);

signals:
    void sigDispatch(MainAsyncFunction* function);
    void sigSyncDispatch(MainAsyncFunction* function);

private slots:
    void slotExecFunction(MainAsyncFunction* function);

private:
    QThread* m_mainThread;
};

Q_DECLARE_METATYPE(MainAsyncFunction*)
