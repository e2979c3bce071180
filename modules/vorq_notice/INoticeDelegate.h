#pragma once

#include <string>

namespace notice {

struct NoticeMessage;

// How the notice module tells the notice service; called on the module's queue.
class INoticeDelegate
{
public:
    virtual ~INoticeDelegate() = default;
    // One newly stored notice.
    virtual void recvNotice(const NoticeMessage& notice) = 0;
    // The extension JSON of an order-state notice.
    virtual void recvOrderStatusNotice(const std::string& json) = 0;
};

} // namespace notice
