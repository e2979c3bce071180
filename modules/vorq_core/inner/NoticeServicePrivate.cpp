#include "NoticeServicePrivate.h"

#include "CoreContext.h"

#include "vorq_base/MainQueue.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_notice/NoticeMessage.h"
#include "vorq_waiter/WaiterModule.h"

#include <algorithm>

NoticeServicePrivate::NoticeServicePrivate(std::shared_ptr<CoreContext> context, u64 flushDelayMs)
    : m_context(context)
{
    if (!context)
        return;
    m_module = std::make_shared<notice::NoticeModule>(context->tcpClient(), this, flushDelayMs);
    std::weak_ptr<notice::NoticeModule> weakModule = m_module;
    CoreModuleHooks hooks;
    hooks.changeUser = [weakModule](const std::string& appId, const std::string& pin, bool flag,
                                    const std::string& folder, const CoreModuleHooks::DatabaseCallback&) {
        if (auto module = weakModule.lock())
            module->didChangeUser(appId, pin, flag, folder);
    };
    hooks.quit = [weakModule] {
        if (auto module = weakModule.lock())
            module->quitNotice();
    };
    context->attachModule(CoreModule::Notice, std::move(hooks));
    context->onAuthSucceed(CoreModule::Notice, [weakModule](const std::string&) {
        if (auto module = weakModule.lock())
            module->authSucceed();
    });
}

NoticeServicePrivate::~NoticeServicePrivate()
{
    if (m_module)
        m_module->quitNotice();
    for (QNewNoticeObserver* observer : m_observers)
        delete observer;
}

bool NoticeServicePrivate::addNewMessageObserver(QNewNoticeObserver* observer)
{
    if (!m_module || !observer)
        return false;
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
    return true;
}

void NoticeServicePrivate::removeNewMessageObserver(QNewNoticeObserver* observer)
{
    if (!m_module || !observer)
        return;
    auto found = std::find(m_observers.begin(), m_observers.end(), observer);
    if (found == m_observers.end())
        return;
    m_observers.erase(found);
    delete observer;
}

void NoticeServicePrivate::recvNotice(const notice::NoticeMessage& notice)
{
    QNoticeMessage message;
    message.pType = notice.pType;
    message.title = QString::fromStdString(notice.title);
    message.content = QString::fromStdString(notice.content);
    message.msgID = QString::fromStdString(notice.msgID);
    message.mid = notice.mid;
    std::weak_ptr<NoticeServicePrivate> weak = weak_from_this();
    MainQueue::asyncDispatch([weak, message] {
        std::shared_ptr<NoticeServicePrivate> self = weak.lock();
        if (!self)
            return;
        // A copy: an observer may remove itself, or another one, while it is told.
        const std::vector<QNewNoticeObserver*> observers = self->m_observers;
        for (QNewNoticeObserver* observer : observers) {
            const auto& current = self->m_observers;
            if (std::find(current.begin(), current.end(), observer) == current.end())
                continue;
            if (observer->newNoticeCallback)
                observer->newNoticeCallback(message);
        }
    });
}

void NoticeServicePrivate::recvOrderStatusNotice(const std::string& json)
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    if (auto waiter = context ? context->waiterModule() : nullptr)
        waiter->recvOrderStatusNotice(json);
}
