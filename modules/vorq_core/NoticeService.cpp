/*
 * Passes the notice page's calls on to the notice module, which is looked up through the private
 * part at each call, so a call made while there is no module does nothing. The id returned by
 * addListener names the listener in the later page calls and in removeListener. New-message
 * observers go to the private part itself, without asking for the module here.
 */
#include "NoticeService.h"

#include "inner/CoreContext.h"
#include "inner/NoticeServicePrivate.h"
#include "inner/ServiceHandle.h"

#include "vorq_base/TextUtils.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_notice/NoticeContext.h"
#include "vorq_notice/NoticeModule.h"

namespace {
u64 flushDelayOf(const std::shared_ptr<CoreContext>& context)
{
    // Zero, a negative value or a null context selects the module's default. The sign is tested
    // before the cast, since -1 as u64 would become an enormous delay.
    const int configured = context ? context->coreConfig().noticeFlushDelayMs : 0;
    return configured > 0 ? u64(configured) : notice::NoticeModule::kFlushDelayMs;
}
} // namespace

NoticeService::NoticeService(std::shared_ptr<CoreContext> context)
    : d(std::make_shared<NoticeServicePrivate>(context, flushDelayOf(context)))
{
}

NoticeService::NoticeService(std::shared_ptr<NoticeServicePrivate> d)
    : d(std::move(d))
{
}

VORQ_SERVICE_HANDLE_MEMBERS(NoticeService)

std::string NoticeService::addListener(PageCallback firstPage, PageCallback olderPage, PageCallback addedNotices,
                                       PageCallback changedNotices)
{
    auto module = d ? d->module() : nullptr;
    if (!module)
        return std::string();
    auto context = std::make_shared<notice::NoticeContext>();
    // A fresh id keeps two listeners apart even when their callbacks are the same.
    context->id = TextUtils::UUID_String();
    context->firstPageCallback = std::move(firstPage);
    context->pullCallback = std::move(olderPage);
    context->addCallback = std::move(addedNotices);
    context->updateCallback = std::move(changedNotices);
    // Handed over last, when the id and all four callbacks are in place.
    module->addChatContext(context);
    return context->id;
}

void NoticeService::removeListener(const std::string& listenerId)
{
    if (auto module = d ? d->module() : nullptr)
        module->removeChatContext(listenerId);
}

void NoticeService::loadFirstPage(const std::string& listenerId)
{
    if (auto module = d ? d->module() : nullptr)
        module->loadFirstPage(listenerId);
}

void NoticeService::pullDownRefresh(const std::string& listenerId)
{
    if (auto module = d ? d->module() : nullptr)
        module->pullDownRefresh(listenerId);
}

void NoticeService::readMessage(const std::string&, int pType, const std::string& msgID)
{
    if (auto module = d ? d->module() : nullptr)
        module->readMessage(pType, msgID);
}

void NoticeService::addUnreadObserver(std::function<void(int)> callback)
{
    auto module = d ? d->module() : nullptr;
    if (module && callback)
        module->addUnreadObserver(std::move(callback));
}

void NoticeService::removeUnreadObserver()
{
    if (auto module = d ? d->module() : nullptr)
        module->removeUnreadObserver();
}

bool NoticeService::addNewMessageObserver(QNewNoticeObserver* observer)
{
    // Without a private part the answer is false and the observer still belongs to the caller.
    return d && d->addNewMessageObserver(observer);
}

void NoticeService::removeNewMessageObserver(QNewNoticeObserver* observer)
{
    if (d)
        d->removeNewMessageObserver(observer);
}
