#pragma once

#include "vorq_base/Types.h"

// What the session module's files share: store keys, session types and the bits of
// a consultation's mask.
namespace session {

// Key-value rows of Session.db.
const char kRestoreKey[] = "RESTORE_RECENT_CONSULTATION_DURATION";
const char kJoinOnlineKey[] = "JOIN_ONLINE_LIST_SYNC_MSG";

// The session type of a customer consultation.
const int kConsultation = 4;
// The owner type of a group of customers; the agent's own groups have another.
const int kCustomerGroupOwner = 2;
// The session list of the agent's own chats (one-to-one and the groups not of customers).
const int kChatList = 5;

// Bits of a consultation's mask.
const u64 kMaskNew = 0x1;
const u64 kMaskFlagged = 0x2;
const u64 kMaskSpecialA = 0x8;
const u64 kMaskReplied = 0x10;
const u64 kMaskUnopened = 0x20;
const u64 kMaskExtInfo = 0x40;
const u64 kMaskSpecialB = 0x80;
const u64 kMaskCarried = 0x100;

} // namespace session
