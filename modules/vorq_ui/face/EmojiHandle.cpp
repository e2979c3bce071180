/*
 * Keeps the emoji picker's copy of the groups, the current group and its emojis, and passes the
 * picker's actions to the emoji service. Data comes in through service callbacks, which replace or
 * patch the copy and then emit a signal for the widgets. Actions go out with a callback that
 * reports the result, mostly as an error signal. The callbacks may outlive the handle, so they
 * hold a weak flag and check it before touching any member. Pointers handed out belong to this
 * copy and die when it is replaced.
 */
#include "EmojiHandle.h"

#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/QtText.h"
#include "vorq_core/EmojiService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/UiUtils.h"

#include <QFileInfo>

using vorq::qttext::utf8;

namespace vorq {

namespace {

// The service's result code for success; callbacks that judge the result treat every other code as
// failure.
const int kHandleSucceed = 1;
const int kHandleNameTaken = 8;
const int kHandleGroupCustom = 3;
// The quick code of a picture the cache does not hold.
const int kHandleEmojiNotFound = -1;

} // namespace

// Owns the group and emoji objects behind the raw pointers; whatever is passed to takePanel or
// takeEmojis is deleted here later.
struct EmojiHandle::Private
{
    std::shared_ptr<EmojiService> service;
    // Callbacks keep only weak references to this flag, so resetting it in the destructor makes
    // them see the handle as gone.
    std::shared_ptr<WeakFlag> alive = std::make_shared<WeakFlag>();
    EmojiService::ObserverToken observer = 0;
    QVector<QTeamInfo*> groups;
    // A copy and not a pointer into groups, so a rename has to be applied to both.
    QTeamInfo current;
    QVector<QEmoji*> emojis;
    int preview = 0;

    ~Private()
    {
        qDeleteAll(groups);
        qDeleteAll(emojis);
    }

    // Deletes the previous groups and emojis, so pointers obtained earlier from groups() or
    // emojiModel() must not be kept across a panel load.
    void takePanel(const QVector<QTeamInfo*>& newGroups, const QTeamInfo& shown, const QVector<QEmoji*>& newEmojis)
    {
        qDeleteAll(groups);
        groups = newGroups;
        current = shown;
        takeEmojis(newEmojis);
    }

    void takeEmojis(const QVector<QEmoji*>& newEmojis)
    {
        qDeleteAll(emojis);
        emojis = newEmojis;
    }

    // Answers null for an index outside the list: with 3 groups, -1 and 3 both give null, which
    // callers treat as nothing to do.
    QTeamInfo* groupAt(int index) const { return index >= 0 && index < groups.size() ? groups[index] : nullptr; }

    QEmoji* emojiOf(u64 id) const
    {
        for (QEmoji* emoji : emojis)
            if (emoji->emojiID == id)
                return emoji;
        return nullptr;
    }

    // The group's failure in the handle's own words, with what the server said.
    static QString groupFailure(int code, const QString& message, const QString& otherwise)
    {
        // Only the name-taken code, 8, replaces the caller's general text.
        const QString general = code == kHandleNameTaken ? EmojiHandle::tr("The group name already exists") : otherwise;
        return UiUtils::refusalText(general, message);
    }
};

// Fetches the small emojis once, or registers an observer that keeps the copy current. Without a
// service the handle stays empty, and actions that need the service do nothing.
EmojiHandle::EmojiHandle(bool smallEmojisOnly)
    : d(std::make_unique<Private>())
{
    d->service = fromCore<&VORQCore::emojiService>();
    if (!d->service)
        return;
    const std::weak_ptr<WeakFlag> alive = d->alive;
    if (smallEmojisOnly) {
        d->service->smallEmojis([this, alive](const QVector<QTeamInfo*>& groups, const QTeamInfo& current,
                                              const QVector<QEmoji*>& emojis) {
            // The callback receives ownership of the lists, so a handle that is gone must still
            // have them freed; no member may be used on this path.
            if (alive.expired()) {
                qDeleteAll(groups);
                qDeleteAll(emojis);
                return;
            }
            d->takePanel(groups, current, emojis);
            emit sigLoadTeams();
        });
        return;
    }
    auto* observer = new QEmojiObserver;
    observer->didLoadEmojis = [this, alive](const QVector<QTeamInfo*>& groups, const QTeamInfo& current,
                                            const QVector<QEmoji*>& emojis, int preview) {
        if (alive.expired()) {
            qDeleteAll(groups);
            qDeleteAll(emojis);
            return;
        }
        d->takePanel(groups, current, emojis);
        // Set before the signal, so a slot that asks for previewSetting gets the new value.
        d->preview = preview;
        emit sigLoadTeams();
    };
    observer->didUpdateGroup = [this, alive](const QTeamInfo& group) {
        if (alive.expired())
            return;
        // Patches the name in place, so pointers to the cached groups stay valid.
        for (QTeamInfo* cached : d->groups)
            if (cached->numericID == group.numericID)
                cached->teamName = group.teamName;
        if (d->current.numericID == group.numericID)
            d->current.teamName = group.teamName;
        emit sigLoadTeams();
    };
    observer->didUpdateGroupEmojis = [this, alive](const QTeamInfo& group, const QVector<QEmoji*>& emojis) {
        // Emojis of a group that isn't the current one are freed at once, since the copy holds
        // just one group's emojis.
        if (alive.expired() || group.numericID != d->current.numericID) {
            qDeleteAll(emojis);
            return;
        }
        d->takeEmojis(emojis);
        emit sigUpdateCurrentEmojs();
    };
    observer->didUpdateEmoji = [this, alive](const QEmoji& emoji) {
        if (!alive.expired())
            emit sigUpdateEmoji(emoji);
    };
    d->observer = d->service->addEmojiObserver(observer);
}

EmojiHandle::~EmojiHandle()
{
    // Expired before the observer is removed, so a callback arriving during or after the removal
    // finds the flag gone.
    d->alive.reset();
    if (d->service)
        d->service->removeEmojiObserver(d->observer);
}

// --- Lookups ---------------------------------------------------------------------------------

QEmoji* EmojiHandle::emojiModel(u64 emojiId) const
{
    // The result stays owned by the handle and is valid until the emoji list is next replaced.
    if (QEmoji* emoji = d->emojiOf(emojiId))
        return emoji;
    LOG_WARN("not found emoji " << emojiId);
    return nullptr;
}

QEmoji* EmojiHandle::getEmoji(const QString& path) const
{
    // Falls back to comparing file names, so "x/1.png" finds an emoji stored as "1.png"; the first
    // match in list order wins.
    const QString name = QFileInfo(path).fileName();
    for (QEmoji* emoji : d->emojis) {
        if (emoji->localName.isEmpty())
            continue;
        // A name is never found inside a longer one ("1.png" in "11.png").
        if (emoji->localName == path || (!name.isEmpty() && QFileInfo(emoji->localName).fileName() == name))
            return emoji;
    }
    LOG_WARN("not found emoji " << LogMask::text(utf8(path), 260));
    return nullptr;
}

QTeamInfo EmojiHandle::currentGroup() const
{
    return d->current;
}

void EmojiHandle::currentGroupAndEmojis(QTeamInfo& group, QVector<QEmoji*>& emojis) const
{
    group = d->current;
    // Copies the vector but not the emojis: the caller gets the handle's pointers and must not
    // delete them.
    emojis = d->emojis;
}

u64 EmojiHandle::currentGroupId() const
{
    return d->current.numericID;
}

// Compares type and id together. It answers 0 when nothing matches, also for an empty list, so the
// result alone doesn't prove that a group exists.
int EmojiHandle::currentGroupIndex() const
{
    for (int i = 0; i < d->groups.size(); ++i)
        if (d->groups[i]->teamType == d->current.teamType && d->groups[i]->numericID == d->current.numericID)
            return i;
    return 0;
}

const QVector<QTeamInfo*>& EmojiHandle::groups() const
{
    return d->groups;
}

QString EmojiHandle::groupNameAt(int index) const
{
    const QTeamInfo* group = d->groupAt(index);
    return group ? group->teamName : QString();
}

QStringList EmojiHandle::customGroupNameList() const
{
    QStringList names;
    for (const QTeamInfo* group : d->groups)
        if (group->teamType == kHandleGroupCustom)
            names << group->teamName;
    return names;
}

// Sorted by group id, as a QMap is, and not in panel order; customGroupNameList keeps the panel
// order.
QMap<u64, QString> EmojiHandle::customGroupNames() const
{
    QMap<u64, QString> names;
    for (const QTeamInfo* group : d->groups)
        if (group->teamType == kHandleGroupCustom)
            names.insert(group->numericID, group->teamName);
    return names;
}

// Empty unless the current group is a custom one, which is how the context menu knows to leave out
// its move entry. Groups named like the current one are left out.
QMap<u64, QString> EmojiHandle::moveTargetGroups() const
{
    QMap<u64, QString> names;
    if (d->current.teamType != kHandleGroupCustom)
        return names;
    for (const QTeamInfo* group : d->groups)
        if (group->teamType == kHandleGroupCustom && group->teamName != d->current.teamName)
            names.insert(group->numericID, group->teamName);
    return names;
}

QStringList EmojiHandle::builtinGroupTitles() const
{
    QStringList titles;
    for (const QTeamInfo* group : d->groups) {
        if (group->teamType == 1)
            titles << QObject::tr("classic");
        else if (group->teamType == 2)
            titles << QObject::tr("MIRT");
    }
    return titles;
}

int EmojiHandle::previewSetting() const
{
    return d->preview;
}

bool EmojiHandle::showQuickEmoji() const
{
    return d->service && d->service->showQuickEmoji();
}

// Static, so a page can call it without a handle. An empty result means there is nothing to send;
// a warning is logged only if a name was given.
QString EmojiHandle::sendablePicture(const QString& localName)
{
    const std::shared_ptr<EmojiService> service = fromCore<&VORQCore::emojiService>();
    const QString path = service ? service->emojiFile(localName) : QString();
    if (path.isEmpty() && !localName.isEmpty())
        LOG_WARN("emoji picture outside the emoji folders refused " << LogMask::text(utf8(localName)));
    return path;
}

// --- Actions ---------------------------------------------------------------------------------

void EmojiHandle::addEmoji(u64 groupId, const QString& path)
{
    if (!d->service)
        return;
    const std::weak_ptr<WeakFlag> alive = d->alive;
    // The result is passed on unjudged, success and failure alike, so the receiver has to check
    // the code.
    d->service->addEmoji(groupId, path, [this, alive](int code, const QString& message) {
        if (!alive.expired())
            emit sigEmojiAdded(code, message);
    });
}

void EmojiHandle::createGroup(const QString& name)
{
    if (!d->service)
        return;
    QTeamInfo group;
    group.teamName = name;
    const std::weak_ptr<WeakFlag> alive = d->alive;
    d->service->addEmojiGroup(group, [this, alive](int code, const QString& message, const QTeamInfo& made) {
        if (alive.expired())
            return;
        // A failure emits one error and stops; a success emits the message first and then the id
        // and name the service returned for the new group.
        if (code != kHandleSucceed) {
            emit sigErrorMsg(Private::groupFailure(code, message, tr("Failed to create group")));
            return;
        }
        emit sigSuccMsg(message);
        emit sigGroupCreated(made.numericID, made.teamName);
    });
}

void EmojiHandle::renameGroup(int index, const QString& name)
{
    const QTeamInfo* cached = d->groupAt(index);
    if (!d->service || !cached)
        return;
    // Copied before the request, since the cached group may be deleted by a panel load before the
    // answer comes.
    QTeamInfo group = *cached;
    group.teamName = name;
    const std::weak_ptr<WeakFlag> alive = d->alive;
    d->service->updateEmojiGroupName(group, [this, alive, group](int code, const QString& message) {
        if (alive.expired())
            return;
        if (code != kHandleSucceed) {
            emit sigErrorMsg(Private::groupFailure(code, message, tr("Failed to modify the group name")));
            return;
        }
        // The list may have been replaced meanwhile: the group is found by its id.
        for (QTeamInfo* g : d->groups)
            if (g->numericID == group.numericID)
                g->teamName = group.teamName;
        if (d->current.numericID == group.numericID)
            d->current.teamName = group.teamName;
    });
}

// Reports failures only; the cached list isn't changed here, so the group stays in it until a new
// panel is taken.
void EmojiHandle::deleteGroup(int index)
{
    const QTeamInfo* group = d->groupAt(index);
    if (!d->service || !group)
        return;
    const std::weak_ptr<WeakFlag> alive = d->alive;
    d->service->deleteEmojiGroup(*group, [this, alive](int code, const QString& message) {
        if (!alive.expired() && code != kHandleSucceed)
            emit sigErrorMsg(UiUtils::refusalText(tr("The group could not be deleted"), message));
    });
}

void EmojiHandle::deleteEmoji(u64 groupId, u64 emojiId)
{
    // Only an emoji in the current copy can be deleted; an unknown id is logged by emojiModel and
    // the request is not sent.
    QEmoji* emoji = emojiModel(emojiId);
    if (!d->service || !emoji)
        return;
    const std::weak_ptr<WeakFlag> alive = d->alive;
    d->service->deleteEmojiList(groupId, {emoji}, [this, alive](int code, const QString& message) {
        if (!alive.expired() && code != kHandleSucceed)
            emit sigErrorMsg(UiUtils::refusalText(tr("The emoji could not be deleted"), message));
    });
}

// Like deleteEmoji, it needs the emoji in the current copy and speaks up only on failure.
void EmojiHandle::moveEmojiToGroup(u64 emojiId, u64 targetGroupId)
{
    QEmoji* emoji = emojiModel(emojiId);
    if (!d->service || !emoji)
        return;
    const std::weak_ptr<WeakFlag> alive = d->alive;
    d->service->moveEmojis({emoji}, targetGroupId, [this, alive](int code, const QString& message) {
        if (!alive.expired() && code != kHandleSucceed)
            emit sigErrorMsg(UiUtils::refusalText(tr("Move emoticon failed"), message));
    });
}

void EmojiHandle::moveEmoji(u64 groupId, u64 emojiId, u64 targetId)
{
    // Moving an emoji onto itself would change nothing, so no request is made.
    if (!d->service || emojiId == targetId)
        return;
    const std::weak_ptr<WeakFlag> alive = d->alive;
    d->service->moveEmoji(groupId, emojiId, targetId, [this, alive](int code) {
        if (!alive.expired() && code != kHandleSucceed)
            emit sigErrorMsg(tr("Move emoticon failed"));
    });
}

// With a service present, an unknown picture is answered at once with -1, and otherwise the
// service's result is passed on.
void EmojiHandle::setQuickCode(const QString& path, const QString& code)
{
    if (!d->service)
        return;
    const QEmoji* found = getEmoji(path);
    if (!found) {
        emit sigUpdateQuickCode(kHandleEmojiNotFound, tr("The emoji is not found"));
        return;
    }
    // A copy carries the new code, so the cached emoji keeps its old code if the service refuses.
    QEmoji emoji = *found;
    emoji.emojiCode = code;
    const std::weak_ptr<WeakFlag> alive = d->alive;
    d->service->updateEmojiCode(emoji, [this, alive, emoji](int result, const QString& message) {
        if (alive.expired())
            return;
        if (result == kHandleSucceed) {
            // Looked up again by id, because the list may have been replaced while the request
            // ran; if the emoji is gone, only the signal follows.
            if (QEmoji* cached = d->emojiOf(emoji.emojiID))
                cached->emojiCode = emoji.emojiCode;
        }
        emit sigUpdateQuickCode(result, message);
    });
}

void EmojiHandle::chooseEmoji(const QString& path)
{
    const QEmoji* emoji = getEmoji(path);
    // A path that matches no emoji of the current copy is dropped after getEmoji's warning.
    if (d->service && emoji)
        d->service->chooseEmoji(*emoji);
}

void EmojiHandle::exportEmojis(u64 groupId, const QString& path)
{
    if (!d->service)
        return;
    const std::weak_ptr<WeakFlag> alive = d->alive;
    d->service->exportEmojis(groupId, path, [this, alive](int code, const QString& message) {
        if (!alive.expired())
            emit sigExported(code, message);
    });
}

void EmojiHandle::settingQuickEmoji(bool show)
{
    if (!d->service)
        return;
    const std::weak_ptr<WeakFlag> alive = d->alive;
    d->service->settingQuickEmoji(show, [this, alive, show](int code) {
        // Carries the opposite of the requested value: a request to show, true, is answered with
        // the code and false.
        if (!alive.expired())
            emit sigSettingQuickEmoji(code, !show);
    });
}

void EmojiHandle::setPreviewSetting(int setting)
{
    // Stored even without a service, so previewSetting answers the new value at once.
    d->preview = setting;
    if (d->service)
        d->service->previewSettings(setting);
}

void EmojiHandle::switchEmojiGroup(bool forward)
{
    if (d->service)
        d->service->switchEmojiGroup(forward);
}

// An index outside the list is ignored. The current group isn't changed here; it is replaced when
// a panel is taken.
void EmojiHandle::selectGroupAt(int index)
{
    const QTeamInfo* group = d->groupAt(index);
    if (d->service && group)
        d->service->switchEmojiGroup(*group);
}

} // namespace vorq
