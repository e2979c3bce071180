// The quick-reply changes: groups and phrases added, renamed, changed, deleted, moved
// and renumbered on the server first, then in waiter.db; the team edit right and the
// sending of a quick card.
#include "QRProcessor.h"

#include "QRHttp.h"
#include "WaiterNetwork.h"
#include "WaiterSerializer.h"
#include "WaiterStorage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"

namespace waiter {

namespace {

// The key under which teamQRAuth keeps the last edit right the server answered, so that a failed
// request can fall back on it.
const char kTeamEditFlag[] = "TEAM_QR_EDIT_FLAG";
// Says that the group name already exists; editQRGroup answers it with -1, without asking the
// server.
const char kDuplicateGroupName[] = "分组名已存在";

// Renumbers the items 1, 2, 3 … with the moved one right after the target when it
// moves down and right before it when it moves up. Both are in the list.
template <class T> std::vector<T> renumbered(const std::vector<T>& items, const T& moved, const T& target, u64 T::*id)
{
    // Items come in list order and leave with orderIDs counted from 1, so gaps in the stored
    // numbers close. With A1 B2 C3 D4, A moved onto C gives B1 C2 A3 D4, and D moved onto B gives
    // A1 D2 B3 C4.
    std::vector<T> out;
    out.reserve(items.size());
    u64 n = 0;
    for (const T& item : items) {
        // The moved item is skipped at its old place, because the target's turn below puts it back
        // in.
        if (item.*id == moved.*id)
            continue;
        if (item.*id != target.*id) {
            out.push_back(item);
            out.back().orderID = ++n;
            continue;
        }
        // The direction comes from the orderIDs the two items had before the move, not from their
        // places in the list; equal numbers count as a move up.
        const bool down = moved.orderID < target.orderID;
        out.push_back(down ? item : moved);
        out.back().orderID = ++n;
        out.push_back(down ? moved : item);
        out.back().orderID = ++n;
    }
    return out;
}

} // namespace

void QRProcessor::editQRGroup(const QRGroup& group, bool isNew, GroupCallback callback)
{
    // A taken name is refused from waiter.db alone, within the same qrType and for new groups; a
    // rename goes to the server without this check.
    if (isNew && m_storage && m_storage->groupWithName(group.qrType, group.groupName))
        return respond(callback, -1, std::string(kDuplicateGroupName), group);
    // The answer may come after the processor is gone. The weak pointer doesn't keep it alive, and
    // a late answer is then dropped without calling the callback.
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    m_http->editQRGroup(group, isNew, [weak, callback](int code, const std::string& message, const QRGroup& answered) {
        auto self = weak.lock();
        if (!self)
            return;
        if (code == 1) {
            // What waiter.db holds decides between update and insert, not isNew: a new group that
            // a refresh has stored meanwhile gets no second row, and a renamed group whose row has
            // gone is put back.
            if (self->m_storage->groupWithID(answered.qrType, answered.groupID))
                self->m_storage->updateQRGroupName(answered);
            else
                self->m_storage->insertQRGroup(answered);
            // Called after the write, since it reports the type and the report has to find the new
            // rows.
            self->editStored(answered.qrType);
        } else {
            LOG_ERROR("modify quick reply group failed, " << code);
        }
        respond(callback, code, message, answered);
    });
}

void QRProcessor::deleteQRGroup(const QRGroup& group, GroupCallback callback)
{
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    m_http->deleteQRGroup(group, [weak, callback](int code, const std::string& message, const QRGroup& answered) {
        auto self = weak.lock();
        if (!self)
            return;
        // The row goes once the server has confirmed with code 1; on any other code the group
        // stays in waiter.db and the callback gets that code.
        if (code == 1) {
            self->m_storage->deleteQRGroup(answered.qrType, answered.groupID);
            self->editStored(answered.qrType);
        } else {
            LOG_ERROR("delete quick reply group failed, " << code);
        }
        respond(callback, code, message, answered);
    });
}

void QRProcessor::editQRPhrase(QRPhraseEditParam* param)
{
    if (!param)
        return;
    // Owned from here on, and freed once, whichever way the edit ends.
    std::shared_ptr<QRPhraseEditParam> edit(param);
    // A reference into the edit, which the shared pointer keeps alive; the request callbacks hold
    // copies of that pointer.
    const QRPhrase& phrase = edit->phrase;
    // The picked image must be on the file service before the phrase names it.
    if (phrase.url.empty() && !phrase.localName.empty() && FileUtils::fileExists(phrase.localName))
        return uploadPhraseImage(edit);
    // Sent as it stands when the phrase already has a URL, has no picked image, or names a file
    // that no longer exists.
    submitQRPhrase(edit);
}

// Reached straight from editQRPhrase, or from uploadComplete once it has put the uploaded image's
// URL into the phrase. The answer's callback holds the edit, so localName can still be read when
// the server replies.
void QRProcessor::submitQRPhrase(const std::shared_ptr<QRPhraseEditParam>& edit)
{
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    m_http->editQRPhrase(edit->phrase, edit->isNew != 0,
                         [weak, edit](int code, const std::string& message, const QRPhrase& answered) {
                             auto self = weak.lock();
                             if (!self)
                                 return;
                             if (code == 1) {
                                 // The next load finds the image without a download.
                                 self->copyQRImage(edit->phrase.localName, answered.url);
                                 // Must follow the image copy: storing also reports the type, and
                                 // a load that ran before the copy would take the image for
                                 // missing.
                                 self->storeEditedPhrase(answered);
                             } else {
                                 LOG_ERROR("modify quick reply phrase failed, " << code);
                             }
                             respond(edit->callback, code, message);
                         });
}

// Takes the phrase by value because groupOrder may be filled in before the insert. As with groups,
// the stored row decides between update and insert.
void QRProcessor::storeEditedPhrase(QRPhrase phrase)
{
    if (m_storage->phraseWithID(phrase.qrType, phrase.groupID, phrase.phraseID)) {
        m_storage->updateQRPhrase(phrase);
    } else {
        // A phrase row carries its group's order as well as its own. When the group isn't in
        // waiter.db, the groupOrder that came with the phrase stands.
        if (auto group = m_storage->groupWithID(phrase.qrType, phrase.groupID))
            phrase.groupOrder = group->orderID;
        m_storage->insertQRPhrase(phrase);
    }
    editStored(phrase.qrType);
}

void QRProcessor::deleteQRPhrase(const QRPhrase& phrase, PhraseCallback callback)
{
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    m_http->deleteQRPhrase(phrase, [weak, callback](int code, const std::string& message, const QRPhrase& answered) {
        auto self = weak.lock();
        if (!self)
            return;
        if (code == 1) {
            // The row is found by type, group and phrase id together, all taken from the server's
            // answer.
            self->m_storage->deleteQRPhrase(answered.qrType, answered.groupID, answered.phraseID);
            self->editStored(answered.qrType);
        } else {
            LOG_ERROR("delete quick reply phrase failed, " << code);
        }
        respond(callback, code, message, answered);
    });
}

void QRProcessor::sortQRGroup(int qrType, u64 groupID, u64 targetGroupID, CodeTextCallback callback)
{
    // Without storage both pointers stay null, and the check below stops at them before it would
    // reach m_storage->groups.
    std::shared_ptr<QRGroup> moved = m_storage ? m_storage->groupWithID(qrType, groupID) : nullptr;
    std::shared_ptr<QRGroup> target = m_storage ? m_storage->groupWithID(qrType, targetGroupID) : nullptr;
    std::vector<QRGroup> groups;
    // A group moved onto itself would leave the list without it.
    if (!moved || !target || groupID == targetGroupID || !m_storage->groups(qrType, groups) || groups.empty())
        return respond(callback, -1, std::string());
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    // The server gets the type's whole renumbered list, not just the two groups. waiter.db then
    // takes the order from the answer, so a refused sort changes nothing locally.
    m_http->sortQRGroup(qrType, renumbered(groups, *moved, *target, &QRGroup::groupID),
                        [weak, qrType, callback](const QuickReplyResponse& response) {
                            auto self = weak.lock();
                            if (!self)
                                return;
                            if (response.code == 1) {
                                self->m_storage->updateQRGroupOrder(response.groups);
                                self->editStored(qrType);
                            } else {
                                LOG_ERROR("sort quick reply group failed, " << response.code);
                            }
                            respond(callback, response.code, response.errMsg);
                        });
}

void QRProcessor::moveQRPhrase(int qrType, u64 fromGroupID, u64 phraseID, u64 toGroupID, u64 targetPhraseID,
                               CodeTextCallback callback)
{
    // Checked once for the three move helpers, which use m_storage without testing it.
    if (!m_storage)
        return respond(callback, -1, std::string());
    // Tested before the type, so a personal or team phrase that stays in its group is renumbered
    // by a sort request instead of a move.
    if (fromGroupID == toGroupID)
        return movePhraseInGroup(qrType, fromGroupID, phraseID, targetPhraseID, std::move(callback));
    if (qrType == 1)
        return movePersonalPhrase(fromGroupID, phraseID, toGroupID, targetPhraseID, std::move(callback));
    // The target phrase isn't passed on, because a team phrase goes to the end of its new group.
    if (qrType == 2)
        return moveTeamPhrase(fromGroupID, phraseID, toGroupID, std::move(callback));
    // Quick cards are never edited here.
    respond(callback, -1, std::string());
}

void QRProcessor::movePhraseInGroup(int qrType, u64 groupID, u64 phraseID, u64 targetPhraseID,
                                    CodeTextCallback callback)
{
    // Both phrases are looked up in the same group. A target id from elsewhere answers -1 here,
    // while movePersonalPhrase would put the phrase last.
    std::shared_ptr<QRPhrase> moved = m_storage->phraseWithID(qrType, groupID, phraseID);
    std::shared_ptr<QRPhrase> target = m_storage->phraseWithID(qrType, groupID, targetPhraseID);
    std::vector<QRPhrase> phrases;
    // A phrase moved onto itself would leave the list without it.
    if (!moved || !target || phraseID == targetPhraseID || !m_storage->phrases(qrType, groupID, phrases)
        || phrases.empty())
        return respond(callback, -1, std::string());
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    m_http->sortQRPhrase(qrType, groupID, renumbered(phrases, *moved, *target, &QRPhrase::phraseID),
                         [weak, qrType, callback](const QuickReplyResponse& response) {
                             auto self = weak.lock();
                             if (!self)
                                 return;
                             if (response.code == 1) {
                                 self->m_storage->updateQRPhrasesOrder(response.phrases);
                                 self->editStored(qrType);
                             } else {
                                 LOG_ERROR("sort quick reply phrase failed, " << response.code);
                             }
                             respond(callback, response.code, response.errMsg);
                         });
}

void QRProcessor::movePersonalPhrase(u64 fromGroupID, u64 phraseID, u64 toGroupID, u64 targetPhraseID,
                                     CodeTextCallback callback)
{
    // Both lists are read before the request. An empty target group is fine, but the source must
    // hold the phrase.
    std::vector<QRPhrase> source;
    std::vector<QRPhrase> target;
    m_storage->phrases(1, fromGroupID, source);
    m_storage->phrases(1, toGroupID, target);
    if (!m_storage->phraseWithID(1, fromGroupID, phraseID) || source.empty())
        return respond(callback, -1, std::string());
    // The moved phrase goes before the target phrase, or last when the target is not
    // in the group, so that the server always learns where it goes.
    const std::string moved = "#" + std::to_string(phraseID);
    // The target group's ids with the moved one marked by "#". For a group of 11, 12, 13 and
    // phrase 7, target 12 gives "11,#7,12,13", an unknown target gives "11,12,13,#7", and an empty
    // group gives "#7".
    std::string targetOrder;
    bool placed = false;
    for (const QRPhrase& phrase : target) {
        if (!placed && phrase.phraseID == targetPhraseID) {
            targetOrder += (targetOrder.empty() ? "" : ",") + moved;
            placed = true;
        }
        targetOrder += (targetOrder.empty() ? "" : ",") + std::to_string(phrase.phraseID);
    }
    if (!placed)
        targetOrder += (targetOrder.empty() ? "" : ",") + moved;
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    // The source list is passed whole, with the moved phrase still in it.
    m_http->movePersonalQRPhrase(
        fromGroupID, phraseID, WaiterSerializer::phraseIdsString(source), toGroupID, targetOrder,
        [weak, fromGroupID, phraseID, callback](int code, u64, u64, const QRPhrase& answered) {
            auto self = weak.lock();
            if (!self)
                return;
            if (code == 1) {
                // Looked up again under the old ids, as the row may have changed while the request
                // ran. Its content is kept and the answer supplies the new ids and order; if the
                // row has gone, the answer stands in for it.
                std::shared_ptr<QRPhrase> stored = self->m_storage->phraseWithID(1, fromGroupID, phraseID);
                QRPhrase placed = stored ? *stored : answered;
                placed.qrType = 1;
                placed.groupID = answered.groupID;
                placed.phraseID = answered.phraseID;
                placed.orderID = answered.orderID;
                if (auto group = self->m_storage->groupWithID(1, answered.groupID))
                    placed.groupOrder = group->orderID;
                // The old ids find the row and placed holds the new ones. The type is reported
                // when the move in waiter.db succeeded; the callback gets the server's code either
                // way.
                if (self->m_storage->movePhrase(1, fromGroupID, phraseID, placed))
                    self->editStored(1);
            }
            respond(callback, code, std::string());
        });
}

void QRProcessor::moveTeamPhrase(u64 fromGroupID, u64 phraseID, u64 toGroupID, CodeTextCallback callback)
{
    std::shared_ptr<QRPhrase> phrase = m_storage->phraseWithID(2, fromGroupID, phraseID);
    if (!phrase)
        return respond(callback, -1, std::string());
    // A copy that differs in its group alone; it is both what the server is sent and the base of
    // the row stored later.
    QRPhrase moved = *phrase;
    moved.groupID = toGroupID;
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    m_http->moveVenderQR({moved}, [weak, fromGroupID, phraseID, moved, callback](const QuickReplyResponse& response) {
        auto self = weak.lock();
        if (!self)
            return;
        if (response.code == 1) {
            QRPhrase placed = moved;
            placed.qrType = 2;
            // Read when the answer arrives, so phrases added to the group meanwhile are counted:
            // after a last order of 4 the moved phrase gets 5.
            placed.orderID = u64(self->m_storage->lastPhraseOrder(2, moved.groupID)) + 1;
            if (auto group = self->m_storage->groupWithID(2, moved.groupID))
                placed.groupOrder = group->orderID;
            self->m_storage->movePhrase(2, fromGroupID, phraseID, placed);
            self->editStored(2);
        } else {
            LOG_ERROR("move quick reply phrase failed, " << response.code);
        }
        respond(callback, response.code, response.errMsg);
    });
}

void QRProcessor::teamQRAuth(std::function<void(int flag)> callback)
{
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    m_http->hasAuthQR([weak, callback](const QuickReplyResponse& response) {
        auto self = weak.lock();
        if (!self || !self->m_storage)
            return;
        // Read first, as it is both the fallback and the value to compare with. With 1 stored, an
        // answer of 0 under code 1 is written and reported; a failed request reports 1 and writes
        // nothing.
        const int stored = int(self->m_storage->int64ValueWithKey(kTeamEditFlag));
        if (response.code == 1 && response.hasAuth != stored)
            self->m_storage->updateValueWithKey(kTeamEditFlag, i64(response.hasAuth));
        const int flag = response.code == 1 ? response.hasAuth : stored;
        // The callback runs on the main queue, with the flag copied into the task.
        if (callback)
            MainQueue::asyncDispatch([callback, flag] { callback(flag); });
    });
}

void QRProcessor::sendQuickReply(const std::string& toVenderId, const std::string& toAppId, const std::string& toPin,
                                 int qrType, u64 groupID, u64 phraseID, CodeTextCallback callback)
{
    // The card may be null, when there is no storage or no such phrase. It is handed on as it is,
    // together with the callback, and nothing is answered here.
    std::shared_ptr<QRPhrase> card = m_storage ? m_storage->phraseWithID(qrType, groupID, phraseID) : nullptr;
    m_http->sendQCForPC(toVenderId, toAppId, toPin, card, std::move(callback));
}

} // namespace waiter
