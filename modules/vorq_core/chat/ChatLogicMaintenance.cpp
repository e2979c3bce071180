// The chat logic front: receive entry points and storage maintenance.
#include "vorq_core/chat/ChatLogic.h"

#include "vorq_business/chat/ChatLogicPrivate.h"
#include "vorq_business/chat/ChatSendQueue.h"
#include "vorq_business/chat/ReceiveCache.h"
#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_business/chat/inner/AiRecommendProcessor.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_business/chat/inner/ChatProcessor.h"
#include "vorq_business/chat/inner/ChatRoaming.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_business/chat/inner/RecommendModel.h"
#include "vorq_business/chat/inner/TranslateProcessor.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/IChatListener.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/chat/TranslateModel.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"

#include <algorithm>
#include <utility>

namespace chat {

namespace {

// Moves incoming chat events and the upkeep of chat.db onto the queue of one chat kind, so a
// caller returns before its work is done. Arguments are captured by copy because the task outlives
// the call, and d is reached only from inside queued tasks, which keeps the order in which events
// came in. The clean-up answers on the main thread, whereas the size check and the session removal
// call back straight from the queue. Closures given to writeInOrder can run later than the task
// that made them, so they hold their state through shared or weak pointers.
const char* const kProbeMsgID = "8FA51200-7C4C-4EB5-8526-241DECB44FB9";
// Limit for the probe write: 2000 ms still counts as quick, 2001 ms as slow.
const u64 kSlowMaintenanceMs = 2000;
const u64 kMessageAgeMs = 2592000000ULL; // 30 days
// Affects only the log: a clean-up that takes longer leaves a warning, and its result stays the
// same.
const u64 kSlowCleanMs = 1000;

} // namespace

// --- Receive entry points ---------------------------------------------------------------

void ChatLogic::receiveMessages(const std::vector<std::shared_ptr<ReceiveCache>>& caches)
{
    // Copying the vector copies shared pointers, so the caches themselves stay shared with the
    // caller while the task waits.
    runOnQueue([this, caches]() mutable { d->receiveMessages(std::move(caches)); });
}

void ChatLogic::receiveRiskMessages(const std::vector<ChatMessageModel>& messages)
{
    runOnQueue([this, messages] { d->receiveRiskMessages(messages); });
}

void ChatLogic::receiveReadAcks(const std::map<std::string, ReadAckEntry>& acks)
{
    runOnQueue([this, acks] { d->receiveReadAcks(acks); });
}

void ChatLogic::receiveNoticeAssistant(const RecommendModel& recommend)
{
    runOnQueue([this, recommend] { d->receiveNoticeAssistant(recommend); });
}

void ChatLogic::receiveTranslateResult(const std::vector<TranslateModel>& results)
{
    runOnQueue([this, results] {
        // The captured list is const inside this task, so the processor is handed a local copy
        // that it can change.
        std::vector<TranslateModel> copy = results;
        if (d->translateProcessor())
            d->translateProcessor()->receiveTranslateResult(copy);
    });
}

void ChatLogic::receiveAiRecommends(const std::map<std::string, std::vector<AiRecommendModel>>& recommends)
{
    runOnQueue([this, recommends] {
        if (!d->aiRecommendProcessor())
            return;
        // The session id goes along beside the looked-up context, since a session with
        // recommendations need not have an open chat.
        for (const auto& entry : recommends)
            d->aiRecommendProcessor()->receiveAiRecommends(d->chatContextWithSessionID(entry.first), entry.first,
                                                           entry.second);
    });
}

void ChatLogic::receiveTrusteeshipState(const std::string& sessionID, int state, u64 time)
{
    runOnQueue([this, sessionID, state, time] {
        if (d->aiRecommendProcessor())
            d->aiRecommendProcessor()->receiveTrusteeshipState(d->chatContextWithSessionID(sessionID), sessionID,
                                                               state, time);
    });
}

void ChatLogic::receiveKeyTyping(const std::string& sessionID)
{
    runOnQueue([this, sessionID] {
        // Looked up when the task runs, not when the notice came in: a chat closed in between
        // yields no context, and the notice is dropped.
        ChatContext* chat = d->chatContextWithSessionID(sessionID);
        if (chat && chat->owner)
            chat->owner->keytypingMessage(chat->chatId);
    });
}

void ChatLogic::saveEnterpriseMessage(const std::shared_ptr<LocalSessionModel>& session,
                                      const ChatMessageModel& message)
{
    // The message is copied but the session is only shared, so a change the caller makes to the
    // session after this call is visible to the task.
    runOnQueue([this, session, message] { d->saveEnterpriseMessage(session, message); });
}

// --- Maintenance ------------------------------------------------------------------------

void ChatLogic::cleanCaches(u64 before, bool sessionAndMessage, bool attachment, IntCallback callback)
{
    runOnQueue([this, before, sessionAndMessage, attachment, callback] {
        const u64 start = TimeCorrector::tickCount();
        bool ok = true;
        if (sessionAndMessage) {
            // The call stands left of "&& ok" so that it runs whatever happened before; written
            // the other way round, one failed step would skip those after it while ok still ended
            // up false.
            ok = d->storage()->deleteMessagesBefore(before) && ok;
            // The open chats are asked for here, on the queue where that list is kept, so a chat
            // opened by an earlier task is already spared.
            ok = d->storage()->deleteOrphanLocalSessions(openSessionIDs()) && ok;
        }
        // This step leaves ok alone, so the code reported below speaks for the storage steps only.
        if (attachment)
            d->cacheDirectory()->cleanCache(before);
        // Compacting comes after the deletes so that it can give back the space they freed.
        if (callback)
            ok = d->storage()->execVacuum() && ok;
        const u64 elapsed = TimeCorrector::tickCount() - start;
        if (elapsed > kSlowCleanMs)
            LOG_WARN("cleaning cache time " << elapsed);
        if (!callback)
            return;
        if (!ok)
            LOG_ERROR("cleaning cache failed, kind " << d->sessionType());
        const int code = ok ? 1 : -1;
        // The code travels by value and the closure does not capture this object, so the answer
        // can still be delivered after the object is gone.
        MainQueue::asyncDispatch([callback, code] { callback(code); });
    });
}

void ChatLogic::checkMessageCacheSize(int probe, CacheSizeCallback callback)
{
    // The counts and the flag have no other receiver, so without a callback not even the probe is
    // written.
    if (!callback)
        return;
    runOnQueue([this, probe, callback] {
        int flag = 0;
        if (probe != 0) {
            // The probe goes in order with every other write of chat.db, so a file another
            // program holds is found in one try of the writer, not after the busy wait.
            // Kept back for that file, its later tries write nothing.
            const u64 start = TimeCorrector::tickCount();
            // Shared rather than local because the writer may keep the closure and run it again
            // after this task has returned.
            auto tried = std::make_shared<bool>(false);
            const bool stored = d->storage()->writeInOrder([tried](Database& store) {
                // The first run finds false and goes on to write; each later run finds true and
                // reports success at once, which lets the writer let go of it.
                if (std::exchange(*tried, true))
                    return true;
                // Relies on writeInOrder handing back the very storage it was called on.
                auto& chatStore = static_cast<ChatStorage&>(store);
                ChatMessageModel message;
                message.msgID = kProbeMsgID;
                // The row is removed in the same step that adds it, so a probe that succeeds
                // leaves the message counts below unchanged. If the insert fails, the delete is
                // not tried.
                return chatStore.insertProbeMessage(message) && chatStore.deleteMessage(0, kProbeMsgID);
            });
            // The time includes any waiting inside writeInOrder, not just the two statements.
            if (stored)
                flag = TimeCorrector::tickCount() - start > kSlowMaintenanceMs ? 1 : 0;
            else
                flag = d->storage()->waitingWrites() > 0 ? 3 : 2;
        }
        const u64 now = TimeCorrector::currentTimestamp();
        // The times are unsigned, so a clock reading below 30 days would wrap round to a huge
        // split. With now at 2592000005 the split is 5; with now at 1000 it is 0 and no message
        // counts as older.
        const u64 split = now > kMessageAgeMs ? now - kMessageAgeMs : 0;
        const int older = d->storage()->messageCountBefore(split);
        const int newer = d->storage()->messageCountSince(split);
        // A negative count is reported as 0; cast directly, -1 would turn into the largest u64.
        callback(flag, static_cast<u64>(std::max(older, 0)), static_cast<u64>(std::max(newer, 0)));
    });
}

void ChatLogic::checkForDamage(std::function<void(bool)> callback)
{
    runOnQueue([this, callback] { d->storage()->checkForDamage(callback); });
}

void ChatLogic::closeSession(const std::vector<LocalSessionModel>& sessions)
{
    runOnQueue([this, sessions] {
        // In order with the other writes of chat.db; the lists hear of it once stored.
        auto changed = std::make_shared<std::vector<u64>>();
        // The write may wait in the storage beyond this task, where runOnQueue no longer guards
        // it. A weak pointer lets the logic go away meanwhile, and each closure then checks for
        // itself.
        std::weak_ptr<ChatLogicPrivate> weak = d;
        d->storage()->writeInOrder(
            [weak, sessions, changed](Database&) {
                auto logic = weak.lock();
                // Reporting failure here also keeps the second closure from refreshing anything.
                if (!logic)
                    return false;
                // The closure may run more than once; without this, a second try would list
                // session 7 as 7, 7 and refresh it twice.
                changed->clear();
                for (const LocalSessionModel& record : sessions) {
                    // The caller's record supplies only the id and the read position; everything
                    // else comes from the stored session. Sessions that are not stored are passed
                    // over.
                    std::shared_ptr<LocalSessionModel> stored = logic->storage()->sessionWithID(record.sessionID);
                    if (stored && logic->chatProcessor()->readMessagesUpTo(*stored, record.readMid))
                        changed->push_back(stored->sessionNumber);
                }
                return true;
            },
            [weak, changed](bool stored) {
                auto logic = weak.lock();
                if (!logic || !stored)
                    return;
                // Only sessions whose read position was really moved are refreshed, and only after
                // the write went through, so the lists never show a state that chat.db lacks.
                for (u64 sessionNumber : *changed)
                    logic->chatProcessor()->refreshRecentSession(sessionNumber, std::string(), true);
            });
    });
}

void ChatLogic::pullLastMessages(const std::vector<LocalSessionModel>& sessions)
{
    runOnQueue([this, sessions] {
        for (const LocalSessionModel& record : sessions) {
            // The session is made from the record first, because both the lookup of its last
            // message and the pull need the local session.
            std::shared_ptr<LocalSessionModel> session =
                d->chatProcessor()->makeLocalSession(record.venderID, record.sessionType, record.sessionID,
                                                     record.ownerType, record.ownerAppID, record.ownerPin);
            if (!session || !d->roaming())
                continue;
            std::shared_ptr<ChatMessageModel> last = d->storage()->lastVisibleMessage(session->sessionNumber);
            // With maxMid 120, a newest message of 118 or none at all leads to a pull, while 120
            // or more means the store is already up to date.
            if (!last || last->mid < record.maxMid)
                d->roaming()->pullLatest(*session);
        }
    });
}

void ChatLogic::removeSession(const std::string& sessionID, IntCallback callback)
{
    runOnQueue([this, sessionID, callback] {
        // The removal happens with or without a callback; the callback only learns the result.
        const int result = d->chatProcessor()->removeSessionData(sessionID);
        if (callback)
            callback(result);
    });
}

void ChatLogic::revokeUpdateMessage(const std::string& sessionID, const std::string& msgId,
                                    const std::string& revokePin)
{
    runOnQueue([this, sessionID, msgId, revokePin] { d->revokeUpdateMessage(sessionID, msgId, revokePin); });
}

void ChatLogic::groupTipMessage(const std::string& groupId, const std::string& text)
{
    runOnQueue([this, groupId, text] { d->groupTipMessage(groupId, text); });
}

void ChatLogic::changeDesignerVenderID(const std::string& venderId)
{
    runOnQueue([this, venderId] { d->sendQueue()->setDesignerVenderID(venderId); });
}

void ChatLogic::changeRobotAssistanceStatus(bool on)
{
    runOnQueue([this, on] {
        // The setting is not kept for later: with no processor at this moment, the change is
        // dropped.
        if (d->aiRecommendProcessor())
            d->aiRecommendProcessor()->setRobotAssistanceOn(on);
    });
}

} // namespace chat
