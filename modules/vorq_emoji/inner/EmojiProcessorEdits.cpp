/*
 * Carries out edits of the custom groups and emojis by sending each change to the gateway first
 * and writing it to the local store once the gateway has accepted it. The panel is told after the
 * store has taken the change, and in the edits that wait for a write the caller's callback comes
 * last. Group writes go through the storage's ordered writer and may finish later, while emoji
 * writes run directly inside the gateway's reply. Callbacks hold the processor weakly: a gateway
 * reply that comes after it is gone is dropped without an answer to the caller. A gateway success
 * followed by a failed write is answered with EmojiNotSaved, so the caller can tell the two sides
 * differ.
 */
#include "EmojiNetwork.h"
#include "EmojiProcessor.h"
#include "EmojiStorage.h"
#include "SmallProcessor.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_emoji/IEmojiDelegate.h"

namespace emoji {

namespace {

// "delGroup": the group is gone from the gateway already.
const int kGroupGone = 4;

} // namespace

// --- Refresh ----------------------------------------------------------------------------------

void EmojiProcessor::refreshEmojis()
{
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    m_network->getEmojiGroupList([weak](int code, std::vector<EmojiGroup>& groups) {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (self && code == EmojiOk)
            self->saveEmojiGroups(groups);
    });
    // Runs at once, without waiting for the group list, so a failed list request does not hold
    // back the small-emoji state.
    m_smallProcessor->applySyncState();
}

// Replaces the stored groups with the gateway's list. The storage fills removed with the groups
// whose folders are to go. When the write fails, neither folders nor panel are touched and no
// emojis are requested.
void EmojiProcessor::saveEmojiGroups(const std::vector<EmojiGroup>& groups)
{
    std::vector<u64> removed;
    if (!m_storage->replaceGroups(groups, removed)) {
        LOG_ERROR("save emoji groups failed");
        return;
    }
    for (u64 groupID : removed) {
        // Without an emoji folder the path would be little more than the group's number, outside
        // the user's folders, so nothing is removed then.
        if (!m_emojiDir.empty())
            FileUtils::removeDirectory(FileUtils::appendComponent(m_emojiDir, std::to_string(groupID)));
    }
    // One request per group. The report below does not wait for the replies; a group's emojis are
    // announced by saveGroupEmojis when its own reply has been stored.
    for (const EmojiGroup& group : groups)
        fetchGroupEmojis(group.groupID);
    reportCurrentGroup();
}

void EmojiProcessor::fetchGroupEmojis(u64 groupID)
{
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    m_network->getEmojiDetailList(groupID, [weak](int code, u64 answered, std::vector<EmojiModel>& emojis) {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (self && code == EmojiOk)
            self->saveGroupEmojis(answered, emojis);
    });
}

void EmojiProcessor::saveGroupEmojis(u64 groupID, std::vector<EmojiModel>& emojis)
{
    // A group left out of a later list keeps no emojis.
    if (!m_storage->replaceGroupEmojis(groupID, emojis))
        return;
    // Queues downloads for images not yet in the group's folder. The panel is notified without
    // waiting for them.
    downloadEmojis(emojis);
    notifyGroupEmojis(groupID);
}

// --- Groups -------------------------------------------------------------------------------------

void EmojiProcessor::addEmojiGroup(EmojiGroup group, GroupResultCallback callback)
{
    // A stored name is answered before this method returns. The group becomes the shown one before
    // the report, because the report describes whatever group is shown.
    if (const std::shared_ptr<EmojiGroup> existing = m_storage->groupWithName(group.groupName)) {
        showGroup(existing->emojiType, existing->groupID);
        reportCurrentGroup();
        if (callback)
            callback(EmojiOk, std::string(), *existing);
        return;
    }
    // The request carries the group's name in the md5 field; no digest is computed here.
    group.md5 = group.groupName;
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    m_network->addGroup(group, [weak, callback](int code, std::string message, EmojiGroup& made) {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (!self)
            return;
        // The gateway's group of that name, missing here: kept, shown and filled.
        const bool taken = code == EmojiNameTaken && made.groupID != 0;
        // Code 8 counts as usable only with a group ID. With ID 0 there is no group to store, so
        // it goes back to the caller like other failures.
        if (code != EmojiOk && !taken) {
            if (callback)
                callback(code, message, made);
            return;
        }
        // The reply's group is handed over by reference, while the write may finish after this
        // reply has returned, so the callbacks keep a copy.
        const EmojiGroup group = made;
        self->saveEmojiGroup(group, [weak, callback, code, message, group, taken](bool stored) {
            std::shared_ptr<EmojiProcessor> self = weak.lock();
            if (taken && stored && self)
                self->fetchGroupEmojis(group.groupID);
            // A group the gateway already had is answered with 8 and the gateway's message. A new
            // group is answered with 1 and its own name in place of the message, or with -27 and
            // the gateway's message when it was not stored.
            if (callback)
                callback(taken ? code : stored ? EmojiOk : EmojiNotSaved, taken || !stored ? message : group.groupName,
                         group);
        });
    });
}

void EmojiProcessor::saveEmojiGroup(const EmojiGroup& group, std::function<void(bool stored)> done)
{
    // Set by the write step and read by the completion step. The two closures share it through the
    // pointer; a plain captured bool would be copied into each, and the completion would not see
    // the result.
    auto added = std::make_shared<bool>(false);
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    // Whether the group exists is checked inside the write, not before it is queued, so that
    // writes made in the meantime count when choosing between insert and update.
    m_storage->writeInOrder(
        [weak, group, added](Database&) {
            std::shared_ptr<EmojiProcessor> self = weak.lock();
            if (!self)
                return false;
            *added = !self->m_storage->groupExists(group.groupID);
            return *added ? self->m_storage->insertGroup(group) : self->m_storage->updateGroup(group);
        },
        [weak, group, added, done](bool stored) {
            std::shared_ptr<EmojiProcessor> self = weak.lock();
            if (self && stored) {
                // An updated group is only announced as changed and the shown group stays. An
                // inserted one becomes the shown group, followed by a full report.
                if (!*added) {
                    if (self->m_delegate)
                        self->m_delegate->emojiGroupChanged(group);
                } else {
                    self->showGroup(group.emojiType, group.groupID);
                    self->reportCurrentGroup();
                }
            }
            // Answered even when the processor is gone by now, unlike the gateway replies.
            if (done)
                done(stored);
        });
}

void EmojiProcessor::deleteEmojiGroup(const EmojiGroup& group, ResultCallback callback)
{
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    m_network->delGroup(group, [weak, callback](int code, std::string message, const EmojiGroup& given) {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (!self)
            return;
        // A group already gone from the gateway still has to leave the local store, so code 4 goes
        // on as success, with its error text dropped.
        if (code == kGroupGone) {
            code = EmojiOk;
            message.clear();
        }
        if (code != EmojiOk) {
            if (callback)
                callback(code, message);
            return;
        }
        self->removeEmojiGroup(given, [callback, message](bool stored) {
            if (callback)
                callback(stored ? EmojiOk : EmojiNotSaved, message);
        });
    });
}

// Takes the group by value because its type is overwritten before it is handed to the storage.
void EmojiProcessor::removeEmojiGroup(EmojiGroup group, std::function<void(bool stored)> done)
{
    // Only custom groups are stored.
    group.emojiType = CustomEmojiKind;
    // The shown group moves to small-emoji group 1 before the write, so the panel's state does not
    // point at a group being deleted. The delegate hears of it with the report after the write.
    if (m_currentGroupType == CustomEmojiKind && m_currentGroupId == group.groupID)
        showGroup(SmallEmojiKind, 1);
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    m_storage->writeInOrder(
        [weak, group](Database&) {
            std::shared_ptr<EmojiProcessor> self = weak.lock();
            return self && self->m_storage->deleteGroup(group);
        },
        [weak, group, done](bool stored) {
            std::shared_ptr<EmojiProcessor> self = weak.lock();
            if (self && stored) {
                // The folder goes only after the group has left the store; a failed write
                // therefore leaves the group with its images.
                if (!self->m_emojiDir.empty())
                    FileUtils::removeDirectory(
                        FileUtils::appendComponent(self->m_emojiDir, std::to_string(group.groupID)));
                self->reportCurrentGroup();
            }
            if (done)
                done(stored);
        });
}

void EmojiProcessor::updateEmojiGroupName(const EmojiGroup& group, ResultCallback callback)
{
    // The group's own ID is not compared: renaming a stored group to the name it already has is
    // answered with 8 as well.
    if (m_storage->groupWithName(group.groupName)) {
        if (callback)
            callback(EmojiNameTaken, std::string());
        return;
    }
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    m_network->updateGroupName(group, [weak, callback](int code, std::string message, const EmojiGroup& given) {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (!self)
            return;
        if (code != EmojiOk) {
            if (callback)
                callback(code, message);
            return;
        }
        // Kept in order while another process holds the file; answered once stored.
        const EmojiGroup renamed = given;
        self->m_storage->writeInOrder(
            [weak, renamed](Database&) {
                std::shared_ptr<EmojiProcessor> self = weak.lock();
                return self && self->m_storage->updateGroupName(renamed);
            },
            [weak, renamed, callback, message](bool stored) {
                // A rename touches one group, so only that group is announced, not the whole
                // panel.
                std::shared_ptr<EmojiProcessor> self = weak.lock();
                if (self && stored && self->m_delegate)
                    self->m_delegate->emojiGroupChanged(renamed);
                if (callback)
                    callback(stored ? EmojiOk : EmojiNotSaved, message);
            });
    });
}

void EmojiProcessor::updateEmojiGroupOrder(const std::vector<EmojiGroup>& groups, ResultCallback callback)
{
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    m_network->updateGroupOrder(groups, [weak, callback](int code, const std::string& message,
                                                         const std::vector<EmojiGroup>& given) {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (!self)
            return;
        if (code != EmojiOk) {
            if (callback)
                callback(code, message);
            return;
        }
        // Kept in order while another process holds the file; answered once stored.
        self->m_storage->writeInOrder(
            [weak, given](Database&) {
                std::shared_ptr<EmojiProcessor> self = weak.lock();
                return self && self->m_storage->updateGroupOrders(given);
            },
            [weak, callback, message](bool stored) {
                std::shared_ptr<EmojiProcessor> self = weak.lock();
                // The order affects the whole list, so the full report is sent instead of a change
                // per group.
                if (self && stored)
                    self->reportCurrentGroup();
                if (callback)
                    callback(stored ? EmojiOk : EmojiNotSaved, message);
            });
    });
}

// --- Emojis -------------------------------------------------------------------------------------

void EmojiProcessor::addEmoji(u64 groupID, const std::string& imagePath, ResultCallback callback)
{
    const std::shared_ptr<EmojiGroup> group = m_storage->groupWithID(groupID);
    if (!group) {
        LOG_ERROR("emoji group not exist");
        if (callback)
            callback(EmojiGroupMissing, std::string());
        return;
    }
    const std::string copy =
        FileUtils::appendComponent(m_tempDir, FileUtils::makeFileName(FileUtils::fileExtension(imagePath)));
    // The empty check comes first, so nothing is copied to a path outside the temp folder when the
    // user's folders could not be had.
    if (m_tempDir.empty() || !FileUtils::copyFile(imagePath, copy)) {
        if (callback)
            callback(EmojiCopyFailed, std::string());
        return;
    }
    // The local name points at the temp copy, not at the user's file. The upload reads it, and
    // saveAddedEmojis later copies it into the group's folder.
    EmojiModel emoji;
    emoji.groupID = groupID;
    emoji.localName = copy;
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    // The closure keeps its own copies of the group and the emoji, and is mutable so that the
    // upload's MD5 and address can be filled in.
    uploadEmoji(emoji, [weak, group = *group, emoji, callback](int code, const std::string& md5,
                                                                const std::string& url) mutable {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (!self)
            return;
        if (code != EmojiOk) {
            if (callback)
                callback(code, std::string());
            return;
        }
        emoji.md5 = md5;
        emoji.url = url;
        // addEmojis looks the group up again, since it may have been deleted while the upload ran.
        self->addEmojis(group, {emoji}, callback);
    });
}

void EmojiProcessor::addEmojis(const EmojiGroup& group, const std::vector<EmojiModel>& emojis,
                               ResultCallback callback)
{
    const std::shared_ptr<EmojiGroup> stored = m_storage->groupWithID(group.groupID);
    if (!stored) {
        LOG_ERROR("emoji group not exist");
        if (callback)
            callback(EmojiGroupMissing, std::string());
        return;
    }
    addEmojiList(stored->groupID, emojis, std::move(callback));
}

// The sent emojis are captured beside the reply's because both are needed: the reply's are stored,
// the sent ones hold the local image paths.
void EmojiProcessor::addEmojiList(u64 groupID, const std::vector<EmojiModel>& emojis, ResultCallback callback)
{
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    m_network->addEmojiList(groupID, emojis, [weak, groupID, emojis, callback](int code, std::string message,
                                                                               std::vector<EmojiModel>& made) {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (!self)
            return;
        if (code == EmojiOk && !self->saveAddedEmojis(groupID, emojis, made))
            code = EmojiNotSaved;
        if (callback)
            callback(code, message);
    });
}

bool EmojiProcessor::saveAddedEmojis(u64 groupID, const std::vector<EmojiModel>& sent, std::vector<EmojiModel>& made)
{
    // Stored in the group they were added to, whatever the reply names.
    for (EmojiModel& emoji : made)
        emoji.groupID = groupID;
    // An empty reply list skips the insert and is no failure; the images are still copied and the
    // group announced.
    if (!made.empty() && !m_storage->insertEmojis(made))
        return false;
    const std::string folder = customGroupPath(groupID);
    // The images go in under the names emojiFileName gives. A copy that fails does not undo the
    // add, since the emojis are stored by then.
    for (const EmojiModel& emoji : sent) {
        const std::string name = emojiFileName(emoji);
        if (!folder.empty() && !name.empty())
            FileUtils::copyFile(emoji.localName, FileUtils::appendComponent(folder, name));
    }
    notifyGroupEmojis(groupID);
    return true;
}

void EmojiProcessor::deleteEmojiList(u64 groupID, const std::vector<EmojiModel>& emojis, ResultCallback callback)
{
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    m_network->delEmojiList(groupID, emojis, [weak, groupID, emojis, callback](int code, std::string message) {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (!self)
            return;
        if (code == EmojiOk) {
            // An empty list has nothing to delete, so the storage is not asked and the group is
            // announced as it stands.
            if (emojis.empty() || self->m_storage->deleteEmojis(emojis))
                self->notifyGroupEmojis(groupID);
            else
                code = EmojiNotSaved;
        }
        if (callback)
            callback(code, message);
    });
}

void EmojiProcessor::moveEmoji(u64 groupID, u64 emojiID, u64 targetID, CodeCallback callback)
{
    const std::shared_ptr<EmojiModel> moving = m_storage->emojiWithID(groupID, emojiID);
    const std::shared_ptr<EmojiModel> target = m_storage->emojiWithID(groupID, targetID);
    std::vector<EmojiModel> stored;
    m_storage->groupEmojis(groupID, stored);
    if (!moving || !target || stored.empty()) {
        if (callback)
            callback(EmojiNotFound);
        return;
    }
    // Must be caught before the loop: there the moved emoji is skipped before the target is
    // tested, so with equal IDs it would drop out of the list.
    if (emojiID == targetID) {
        if (callback)
            callback(EmojiOk);
        return;
    }
    // Renumbered from 1 in the stored order, the moved emoji beside its target.
    std::vector<EmojiModel> ordered;
    // The last order number given out. With A, B, C, D stored as 1 to 4, moving B to D gives A 1,
    // C 2, D 3, B 4; moving D to B gives A 1, D 2, B 3, C 4.
    int n = 0;
    for (EmojiModel emoji : stored) {
        if (emoji.emojiID == emojiID)
            continue;
        if (emoji.emojiID == targetID) {
            EmojiModel moved = *moving;
            // Decided by the stored order numbers, not by the loop's position. Equal numbers count
            // as coming from behind, which puts the moved emoji before its target.
            const bool towardsTheEnd = moving->orderID < target->orderID;
            emoji.orderID = towardsTheEnd ? n + 1 : n + 2;
            moved.orderID = towardsTheEnd ? n + 2 : n + 1;
            ordered.push_back(towardsTheEnd ? emoji : moved);
            ordered.push_back(towardsTheEnd ? moved : emoji);
            n += 2;
            continue;
        }
        emoji.orderID = ++n;
        ordered.push_back(emoji);
    }
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    m_network->updateEmojiOrder(groupID, ordered, [weak, groupID, callback](int code, const std::string&,
                                                                            const std::vector<EmojiModel>& sent) {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (!self)
            return;
        // The order is stored from the list handed back with the reply, so the numbers saved are
        // those of this request.
        if (code == EmojiOk) {
            if (self->m_storage->updateEmojiOrders(sent))
                self->notifyGroupEmojis(groupID);
            else
                code = EmojiNotSaved;
        }
        if (callback)
            callback(code);
    });
}

void EmojiProcessor::moveEmojis(const std::vector<EmojiModel>& emojis, u64 targetGroupID, ResultCallback callback)
{
    if (emojis.empty()) {
        if (callback)
            callback(EmojiOk, std::string());
        return;
    }
    // Added first: a removal that fails then leaves the emojis in both groups, never in
    // neither.
    const u64 source = emojis.front().groupID;
    // The source group is read from the first emoji alone, so the list is expected to come from a
    // single group.
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    addEmojiList(targetGroupID, emojis, [weak, source, emojis, callback](int code, const std::string& message) {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (!self)
            return;
        // The removal runs only when the add was both accepted and stored; EmojiNotSaved also
        // stops here. After that the caller hears the removal's result, not the add's.
        if (code == EmojiOk)
            self->deleteEmojiList(source, emojis, callback);
        else if (callback)
            callback(code, message);
    });
}

void EmojiProcessor::updateEmojiCode(const EmojiModel& emoji, ResultCallback callback)
{
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    m_network->updateEmojiLenovo(emoji, [weak, callback](int code, const std::string& message,
                                                         const EmojiModel& given) {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (!self)
            return;
        if (code == EmojiOk) {
            // Only the one emoji is announced, and only once its new word is stored; otherwise the
            // panel would show a word the store lacks.
            if (self->m_storage->updateEmojiCode(given))
                self->notifyEmojiChanged(given);
            else
                code = EmojiNotSaved;
        }
        if (callback)
            callback(code, message);
    });
}

} // namespace emoji
