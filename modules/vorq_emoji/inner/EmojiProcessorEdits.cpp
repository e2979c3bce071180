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
    m_smallProcessor->applySyncState();
}

void EmojiProcessor::saveEmojiGroups(const std::vector<EmojiGroup>& groups)
{
    std::vector<u64> removed;
    if (!m_storage->replaceGroups(groups, removed)) {
        LOG_ERROR("save emoji groups failed");
        return;
    }
    for (u64 groupID : removed) {
        if (!m_emojiDir.empty())
            FileUtils::removeDirectory(FileUtils::appendComponent(m_emojiDir, std::to_string(groupID)));
    }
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
    downloadEmojis(emojis);
    notifyGroupEmojis(groupID);
}

// --- Groups -------------------------------------------------------------------------------------

void EmojiProcessor::addEmojiGroup(EmojiGroup group, GroupResultCallback callback)
{
    if (const std::shared_ptr<EmojiGroup> existing = m_storage->groupWithName(group.groupName)) {
        showGroup(existing->emojiType, existing->groupID);
        reportCurrentGroup();
        if (callback)
            callback(EmojiOk, std::string(), *existing);
        return;
    }
    group.md5 = group.groupName;
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    m_network->addGroup(group, [weak, callback](int code, std::string message, EmojiGroup& made) {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (!self)
            return;
        if (code == EmojiOk) {
            code = self->saveEmojiGroup(made);
            if (code == EmojiOk)
                message = made.groupName;
        } else if (code == EmojiNameTaken && made.groupID != 0) {
            // The gateway's group of that name, missing here: kept, shown and filled.
            if (self->saveEmojiGroup(made) == EmojiOk)
                self->fetchGroupEmojis(made.groupID);
        }
        if (callback)
            callback(code, message, made);
    });
}

int EmojiProcessor::saveEmojiGroup(const EmojiGroup& group)
{
    if (m_storage->groupExists(group.groupID)) {
        if (!m_storage->updateGroup(group))
            return EmojiNotSaved;
        if (m_delegate)
            m_delegate->emojiGroupChanged(group);
        return EmojiOk;
    }
    if (!m_storage->insertGroup(group))
        return EmojiNotSaved;
    showGroup(group.emojiType, group.groupID);
    reportCurrentGroup();
    return EmojiOk;
}

void EmojiProcessor::deleteEmojiGroup(const EmojiGroup& group, ResultCallback callback)
{
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    m_network->delGroup(group, [weak, callback](int code, std::string message, const EmojiGroup& given) {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (!self)
            return;
        if (code == kGroupGone) {
            code = EmojiOk;
            message.clear();
        }
        if (code == EmojiOk && !self->removeEmojiGroup(given))
            code = EmojiNotSaved;
        if (callback)
            callback(code, message);
    });
}

bool EmojiProcessor::removeEmojiGroup(EmojiGroup group)
{
    // Only custom groups are stored.
    group.emojiType = CustomEmojiKind;
    if (m_currentGroupType == CustomEmojiKind && m_currentGroupId == group.groupID)
        showGroup(SmallEmojiKind, 1);
    if (!m_storage->deleteGroup(group))
        return false;
    if (!m_emojiDir.empty())
        FileUtils::removeDirectory(FileUtils::appendComponent(m_emojiDir, std::to_string(group.groupID)));
    reportCurrentGroup();
    return true;
}

void EmojiProcessor::updateEmojiGroupName(const EmojiGroup& group, ResultCallback callback)
{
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
        if (code == EmojiOk) {
            if (!self->m_storage->updateGroupName(given))
                code = EmojiNotSaved;
            else if (self->m_delegate)
                self->m_delegate->emojiGroupChanged(given);
        }
        if (callback)
            callback(code, message);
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
        if (code == EmojiOk) {
            if (self->m_storage->updateGroupOrders(given))
                self->reportCurrentGroup();
            else
                code = EmojiNotSaved;
        }
        if (callback)
            callback(code, message);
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
    if (m_tempDir.empty() || !FileUtils::copyFile(imagePath, copy)) {
        if (callback)
            callback(EmojiCopyFailed, std::string());
        return;
    }
    EmojiModel emoji;
    emoji.groupID = groupID;
    emoji.localName = copy;
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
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
    if (!made.empty() && !m_storage->insertEmojis(made))
        return false;
    const std::string folder = customGroupPath(groupID);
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
    if (emojiID == targetID) {
        if (callback)
            callback(EmojiOk);
        return;
    }
    // Renumbered from 1 in the stored order, the moved emoji beside its target.
    std::vector<EmojiModel> ordered;
    int n = 0;
    for (EmojiModel emoji : stored) {
        if (emoji.emojiID == emojiID)
            continue;
        if (emoji.emojiID == targetID) {
            EmojiModel moved = *moving;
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
    std::weak_ptr<EmojiProcessor> weak = weak_from_this();
    addEmojiList(targetGroupID, emojis, [weak, source, emojis, callback](int code, const std::string& message) {
        std::shared_ptr<EmojiProcessor> self = weak.lock();
        if (!self)
            return;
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
