/*
 * Forwards the module's calls as tasks to the private object's serial queue, so that listeners,
 * held notices and the store are worked on in one order without locks. Most calls pass through
 * run(), which hands the task the private object; quitNotice() ends the queue instead, and
 * authSucceed() does nothing.
 */
#include "NoticeModule.h"

#include "inner/NoticeModulePrivate.h"
#include "inner/NoticeProcessor.h"
#include "inner/NoticeStorage.h"
#include "vorq_base/SerialQueue.h"

namespace notice {

NoticeModule::NoticeModule(std::shared_ptr<TCPClient> tcpClient, INoticeDelegate* delegate, u64 flushDelayMs)
    : d(std::make_shared<NoticeModulePrivate>(std::move(tcpClient), delegate, flushDelayMs))
{
}

NoticeModule::~NoticeModule()
{
    d.reset();
}

void NoticeModule::runOnQueue(std::function<void()> task)
{
    if (!d || !task)
        return;
    // The weak pointer is empty until a shared_ptr owns the module, so no operation belongs in the
    // constructor.
    d->queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

void NoticeModule::run(std::function<void(NoticeModulePrivate&)> task)
{
    // A bare pointer is enough because runOnQueue ties the task to the module's life; a shared_ptr
    // here would let queued work prolong it.
    NoticeModule* module = this;
    runOnQueue([module, task = std::move(task)] {
        if (module->d)
            task(*module->d);
    });
}

void NoticeModule::addChatContext(std::shared_ptr<NoticeContext> context)
{
    run([context](NoticeModulePrivate& p) { p.addChatContext(context); });
}

void NoticeModule::removeChatContext(const std::string& id)
{
    run([id](NoticeModulePrivate& p) { p.removeChatContext(id); });
}

void NoticeModule::loadFirstPage(const std::string& id)
{
    run([id](NoticeModulePrivate& p) { p.loadFirstPage(id); });
}

void NoticeModule::pullDownRefresh(const std::string& id)
{
    run([id](NoticeModulePrivate& p) { p.pullDownRefresh(id); });
}

void NoticeModule::readMessage(int pType, const std::string& msgID)
{
    run([pType, msgID](NoticeModulePrivate& p) { p.processor->readNotice(pType, msgID); });
}

void NoticeModule::addUnreadObserver(std::function<void(int)> observer)
{
    run([observer](NoticeModulePrivate& p) { p.processor->setUnreadObserver(observer); });
}

void NoticeModule::removeUnreadObserver()
{
    run([](NoticeModulePrivate& p) { p.processor->removeUnreadObserver(); });
}

void NoticeModule::didChangeUser(const std::string&, const std::string& pin, bool registerBroadcast,
                                 const std::string& userFolder)
{
    // Registers on the caller's thread, without waiting behind tasks already queued.
    if (d && registerBroadcast)
        d->network->registerBroadcast();
    run([pin, userFolder](NoticeModulePrivate& p) { p.didChangeUser(pin, userFolder); });
}

void NoticeModule::quitNotice()
{
    if (!d)
        return;
    NoticeModulePrivate* p = d.get();
    // The bare pointer stays valid: this call waits for the closing task, and d is released only
    // in the destructor.
    d->queue->finish([p] {
        p->storage->closeDatabase();
    });
}

void NoticeModule::authSucceed() {}

} // namespace notice
