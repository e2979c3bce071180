#pragma once

#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include <memory>
#include <string>
#include <vector>

namespace chat {

// One session's part of a received batch; never touched by the receive queue once
// handed over.
struct ReceiveCache
{
    // As made from the first packet of the batch, read marks raised to the batch's highest.
    std::shared_ptr<LocalSessionModel> session;
    std::vector<ChatMessageModel> messages; // in arrival order
    std::vector<ChatMessageModel> revokes;
    std::vector<ChatMessageModel> magicianUpdates;
};

// The read acknowledgements of one session in a batch, merged.
struct ReadAckEntry
{
    u64 readMid = 0;
    u64 peerReadMid = 0;
    std::vector<std::string> msgIDs; // in arrival order, duplicates kept
};

} // namespace chat
