#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_notice/INoticeDelegate.h"
#include "vorq_notice/NoticeModule.h"

#include <memory>
#include <string>
#include <vector>

class CoreContext;
class QNewNoticeObserver;

// The notice service's private part: makes and owns the notice module, joins it to
// the core and is its delegate. The observers are read and written on the main thread
// only. Holds the context weakly (the context owns the service).
class VORQ_CORE_EXPORT NoticeServicePrivate : public notice::INoticeDelegate,
                                             public std::enable_shared_from_this<NoticeServicePrivate>
{
public:
    explicit NoticeServicePrivate(std::shared_ptr<CoreContext> context,
                                  u64 flushDelayMs = notice::NoticeModule::kFlushDelayMs);
    // Quits the module first: nothing queued reaches this object any more.
    ~NoticeServicePrivate() override;

    std::shared_ptr<notice::NoticeModule> module() const { return m_module; }

    bool addNewMessageObserver(QNewNoticeObserver* observer);
    void removeNewMessageObserver(QNewNoticeObserver* observer);

    // INoticeDelegate, on the notice queue.
    void recvNotice(const notice::NoticeMessage& notice) override;
    void recvOrderStatusNotice(const std::string& json) override;

private:
    std::weak_ptr<CoreContext> m_context;
    std::shared_ptr<notice::NoticeModule> m_module;
    std::vector<QNewNoticeObserver*> m_observers; // owned, in registration order
};
