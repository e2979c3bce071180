#include "MainQueuePrivate.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"

#include <QCoreApplication>
#include <QThread>

#include <unistd.h>

namespace {
const u64 kLongJobMs = 200;

u64 systemThreadId()
{
    return static_cast<u64>(::gettid());
}
} // namespace

MainAsyncFunction::MainAsyncFunction(u64 threadId, std::function<void()> job)
    : m_threadId(threadId)
    , m_job(std::move(job))
{
}

MainQueuePrivate::MainQueuePrivate()
    : m_mainThread(QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr)
{
    qRegisterMetaType<MainAsyncFunction*>("MainAsyncFunction*");
    connect(this, &MainQueuePrivate::sigDispatch, this, &MainQueuePrivate::slotExecFunction,
            Qt::QueuedConnection);
    connect(this, &MainQueuePrivate::sigSyncDispatch, this, &MainQueuePrivate::slotExecFunction,
            Qt::BlockingQueuedConnection);
}

void MainQueuePrivate::asyncDispatch(std::function<void()> job)
{
    if (!job)
        return;
    LOG_INFO("MainQueuePrivate::asyncDispatch" << " enter");
    if (QThread::currentThread() == m_mainThread)
        job();
    else
        emit sigDispatch(new MainAsyncFunction(systemThreadId(), std::move(job)));
    LOG_INFO("MainQueuePrivate::asyncDispatch" << " leave");
}

void MainQueuePrivate::syncDispatch(std::function<void()> job)
{
    if (!job)
        return;
    if (QThread::currentThread() == m_mainThread)
        job();
    else
        emit sigSyncDispatch(new MainAsyncFunction(0, std::move(job)));
}

// On the main thread.
void MainQueuePrivate::slotExecFunction(MainAsyncFunction* function)
{
    if (!function)
        return;
    LOG_INFO("slotExecFunction enter");
    const u64 begin = TimeCorrector::tickCount();
    if (function->m_job)
        function->m_job();
    const u64 elapsed = TimeCorrector::tickCount() - begin;
    if (elapsed > kLongJobMs)
        LOG_WARN("long time " << elapsed << ", " << function->m_threadId);
    delete function;
    LOG_INFO("slotExecFunction leave");
}
