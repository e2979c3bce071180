/*
 * Passes the user interface's emoji requests to the emoji module, converting Qt types to the
 * module's records on the way in and back on the way out. Copies of the service share one
 * EmojiServicePrivate, through which they reach the module, the quick-emoji flag, the observers
 * and the folders. Without that part or its module a request does nothing and its callback is not
 * called. Most answers are converted as soon as the module gives them and then posted to the main
 * thread, with objects for the receiver travelling in an EmojiHandover. The lookups at the end
 * answer directly from the private part and the disk.
 */
#include "EmojiService.h"
#include "vorq_core/inner/MainThreadResult.h"
#include "vorq_base/QtText.h"

#include "inner/EmojiConverters.h"
#include "inner/EmojiServicePrivate.h"
#include "inner/ServiceHandle.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_emoji/EmojiModel.h"
#include "vorq_emoji/EmojiModule.h"

#include <QFileInfo>

using vorq::qttext::qsUpToNul;
using vorq::qttext::utf8;

namespace {

// The made objects reach the main thread by sharing; the delivery hands them over.
void deliverEmojis(const EmojiService::EmojisCallback& callback, std::shared_ptr<EmojiHandover> made)
{
    // The closure is copyable because it holds a shared_ptr; copies of it refer to the same
    // objects instead of duplicating them.
    MainQueue::asyncDispatch([callback, made] {
        // Set before the call, because the receiver owns the objects from here on and may delete
        // them inside the callback.
        made->handed = true;
        callback(made->emojis);
    });
}

emoji::EmojisCallback postEmojis(EmojiService::EmojisCallback callback)
{
    // The module lends the vector by reference, so the objects are made before posting; the queued
    // task then depends on nothing of the module's.
    return [callback = std::move(callback)](std::vector<emoji::EmojiModel>& emojis) {
        if (!callback)
            return;
        auto made = std::make_shared<EmojiHandover>();
        emojiModelsToQEmojis(emojis, made->emojis);
        deliverEmojis(callback, made);
    };
}

// Copies the emojis into value records, so the caller may delete its own objects as soon as the
// service call returns.
std::vector<emoji::EmojiModel> records(const QVector<QEmoji*>& emojis)
{
    std::vector<emoji::EmojiModel> out;
    qEmojisToEmojiModels(emojis, out);
    return out;
}

} // namespace

EmojiService::EmojiService(std::shared_ptr<CoreContext> context)
    : d(std::make_shared<EmojiServicePrivate>(std::move(context)))
{
    // Runs after the shared_ptr has taken the part, so code reached from init() works on a fully
    // constructed object.
    d->init();
}

// Does not call init(), so the part has to have been through it already. A null part is accepted:
// the methods test d before using it.
EmojiService::EmojiService(std::shared_ptr<EmojiServicePrivate> d)
    : d(std::move(d))
{
}

VORQ_SERVICE_HANDLE_MEMBERS(EmojiService)

// --- The panel -----------------------------------------------------------------------------

void EmojiService::smallEmojis(PanelCallback callback)
{
    if (!d || !d->module() || !callback)
        return;
    d->module()->smallEmojis([callback](const std::vector<emoji::EmojiGroup>& groups, const emoji::EmojiGroup& current,
                                        const std::vector<emoji::EmojiModel>& emojis) {
        auto made = std::make_shared<EmojiHandover>();
        emojiGroupsToTeamInfos(groups, made->groups);
        emojiModelsToQEmojis(emojis, made->emojis);
        // The current group goes as a value captured by the task, outside the handover: the
        // receiver gets it by const reference and must copy it to keep it, while the vectors'
        // objects become its own.
        QTeamInfo team;
        emojiGroupToTeamInfo(current, team);
        MainQueue::asyncDispatch([callback, made, team] {
            made->handed = true;
            callback(made->groups, team, made->emojis);
        });
    });
}

void EmojiService::quickEmojis(EmojisCallback callback)
{
    if (!d || !d->module())
        return;
    // The answer can come again long after this call. A strong reference inside it could keep the
    // private part alive after the last service copy is gone.
    std::weak_ptr<EmojiServicePrivate> weak = d;
    d->module()->quickEmojis([weak, callback](std::vector<emoji::EmojiModel>& emojis, bool shown) {
        // Every answer, asked for or not, refreshes the flag.
        if (std::shared_ptr<EmojiServicePrivate> self = weak.lock())
            self->setQuickEmojiShown(shown);
        // Tested after the flag is stored, so a call without a callback is still useful: it
        // refreshes what showQuickEmoji returns.
        if (!callback)
            return;
        auto made = std::make_shared<EmojiHandover>();
        emojiModelsToQEmojis(emojis, made->emojis);
        deliverEmojis(callback, made);
    });
}

void EmojiService::settingQuickEmoji(bool show, CodeCallback callback)
{
    if (d && d->module())
        d->module()->settingQuickEmoji(show, std::move(callback));
}

void EmojiService::previewSettings(int value)
{
    if (d && d->module())
        d->module()->previewSettings(value);
}

void EmojiService::switchEmojiGroup(const QTeamInfo& group)
{
    if (d && d->module())
        d->module()->switchEmojiGroup(teamInfoToEmojiGroup(group));
}

// The panel hands out QTeamInfo pointers, and a pointer converts to bool. Dereference it to reach
// the overload that takes a group.
void EmojiService::switchEmojiGroup(bool forward)
{
    if (d && d->module())
        d->module()->switchEmojiGroup(forward);
}

void EmojiService::recentEmojis(EmojisCallback callback)
{
    if (!d || !d->module())
        return;
    // Recent emojis have their own record type and so need another converter than postEmojis uses;
    // the delivery is the same.
    d->module()->recentEmojis([callback](std::vector<emoji::RecentEmoji>& emojis) {
        if (!callback)
            return;
        auto made = std::make_shared<EmojiHandover>();
        recentEmojisToQEmojis(emojis, made->emojis);
        deliverEmojis(callback, made);
    });
}

void EmojiService::chooseEmoji(const QEmoji& emoji)
{
    if (d && d->module())
        d->module()->chooseEmoji(qEmojiToRecentEmoji(emoji));
}

void EmojiService::searchCustomEmojis(const QString& keyword, EmojisCallback callback)
{
    // The callback is tested before it is moved into the adapter, so the test sees the caller's
    // function and not an emptied one.
    if (d && d->module() && callback)
        d->module()->searchCustomEmojis(utf8(keyword), postEmojis(std::move(callback)));
}

// --- Custom groups and emojis ----------------------------------------------------------------------

void EmojiService::addEmojiGroup(const QTeamInfo& group, GroupResultCallback callback)
{
    if (!d || !d->module())
        return;
    d->module()->addEmojiGroup(teamInfoToEmojiGroup(group), [callback](int code, const std::string& message,
                                                                       const emoji::EmojiGroup& made) {
        if (!callback)
            return;
        // The module's group is a reference valid for this answer, so it becomes a value before
        // posting; the message is likewise copied into the task.
        QTeamInfo team;
        emojiGroupToTeamInfo(made, team);
        MainQueue::asyncDispatch([callback, code, message, team] { callback(code, qsUpToNul(message), team); });
    });
}

void EmojiService::deleteEmojiGroup(const QTeamInfo& group, ResultCallback callback)
{
    if (d && d->module())
        d->module()->deleteEmojiGroup(teamInfoToEmojiGroup(group), postResult(std::move(callback)));
}

void EmojiService::updateEmojiGroupName(const QTeamInfo& group, ResultCallback callback)
{
    if (d && d->module())
        d->module()->updateEmojiGroupName(teamInfoToEmojiGroup(group), postResult(std::move(callback)));
}

void EmojiService::updateEmojiGroupOrder(const std::vector<QTeamInfo>& groups, ResultCallback callback)
{
    if (!d || !d->module())
        return;
    std::vector<emoji::EmojiGroup> ordered;
    // Position in the vector decides the number: groups 7, 3 and 9 get 1, 2 and 3. A partial list
    // is numbered from 1 too, so pass the whole sequence.
    teamInfosToOrderedGroups(groups, ordered);
    d->module()->updateEmojiGroupOrder(ordered, postResult(std::move(callback)));
}

void EmojiService::addEmoji(u64 groupID, const QString& imagePath, ResultCallback callback)
{
    if (d && d->module())
        d->module()->addEmoji(groupID, utf8(imagePath), postResult(std::move(callback)));
}

void EmojiService::addEmojis(const QTeamInfo& group, const QVector<QEmoji*>& emojis, ResultCallback callback)
{
    // The callback is moved without a test here; an empty one does not stop the request.
    if (d && d->module())
        d->module()->addEmojis(teamInfoToEmojiGroup(group), records(emojis), postResult(std::move(callback)));
}

void EmojiService::deleteEmojiList(u64 groupID, const QVector<QEmoji*>& emojis, ResultCallback callback)
{
    if (d && d->module())
        d->module()->deleteEmojiList(groupID, records(emojis), postResult(std::move(callback)));
}

void EmojiService::moveEmoji(u64 groupID, u64 emojiID, u64 targetID, CodeCallback callback)
{
    if (!d || !d->module())
        return;
    // The answer is a bare code without a message, so it does not fit postResult and is posted by
    // hand. The move goes ahead even without a callback.
    d->module()->moveEmoji(groupID, emojiID, targetID, [callback](int code) {
        if (callback)
            MainQueue::asyncDispatch([callback, code] { callback(code); });
    });
}

void EmojiService::moveEmojis(const QVector<QEmoji*>& emojis, u64 targetGroupID, ResultCallback callback)
{
    if (d && d->module())
        d->module()->moveEmojis(records(emojis), targetGroupID, postResult(std::move(callback)));
}

void EmojiService::updateEmojiCode(const QEmoji& emoji, ResultCallback callback)
{
    if (d && d->module())
        d->module()->updateEmojiCode(qEmojiToEmojiModel(emoji), postResult(std::move(callback)));
}

void EmojiService::uploadEmoji(const QEmoji& emoji, UploadCallback callback)
{
    if (!d || !d->module())
        return;
    d->module()->uploadEmoji(qEmojiToEmojiModel(emoji), [callback](int code, const std::string& md5,
                                                                   const std::string& url) {
        // Both strings are captured by value, since the references may be gone when the main
        // thread runs the task.
        if (callback)
            MainQueue::asyncDispatch([callback, code, md5, url] { callback(code, qsUpToNul(md5), qsUpToNul(url)); });
    });
}

// --- Package files ---------------------------------------------------------------------------------

void EmojiService::exportEmojis(u64 groupID, const QString& packagePath, ResultCallback callback)
{
    if (!d || !d->module())
        return;
    // The processor answers on the main thread itself.
    d->module()->exportEmojis(groupID, utf8(packagePath), [callback](int code, const std::string& message) {
        // Called directly, so the message is used while its reference is still valid and needs no
        // copy.
        if (callback)
            callback(code, qsUpToNul(message));
    });
}

void EmojiService::unzipEmojis(const QString& packagePath, ImportCallback callback)
{
    if (!d || !d->module())
        return;
    d->module()->unzipEmojis(utf8(packagePath), [callback](int code, const std::vector<emoji::EmojiGroup>& groups,
                                                            const std::vector<emoji::EmojiModel>& emojis) {
        if (!callback)
            return;
        // One handover carries groups and emojis, so ownership of both passes in a single step.
        // The callback runs for failure codes as well, and whatever the vectors then hold is still
        // the receiver's to delete.
        auto made = std::make_shared<EmojiHandover>();
        emojiGroupsToTeamInfos(groups, made->groups);
        emojiModelsToQEmojis(emojis, made->emojis);
        MainQueue::asyncDispatch([callback, code, made] {
            made->handed = true;
            callback(code, made->groups, made->emojis);
        });
    });
}

// --- The observers ------------------------------------------------------------------------------------

EmojiService::ObserverToken EmojiService::addEmojiObserver(QEmojiObserver* observer)
{
    if (d)
        return d->addEmojiObserver(observer);
    // Ownership passed with the call, so the observer is deleted even though nothing was
    // registered; the caller must not touch it after getting 0. Deleting a null pointer has no
    // effect.
    delete observer;
    return 0;
}

void EmojiService::removeEmojiObserver(ObserverToken token)
{
    if (d)
        d->removeEmojiObserver(token);
}

bool EmojiService::addSemanticsObserver(SemanticsObserver observer)
{
    return d && d->addSemanticsObserver(std::move(observer));
}

// --- At once ----------------------------------------------------------------------------------------------

bool EmojiService::showQuickEmoji() const
{
    // A service without a private part answers false, unlike one that is still waiting for its
    // first answer.
    return d && d->quickEmojiShown();
}

QString EmojiService::emojiPath(const QString& scale) const
{
    if (!d || d->smallEmojiFolder().empty())
        return QString();
    std::string folder;
    // Scale "1x" shares the "2x" images. A scale such as "4x" matches neither branch and leaves
    // folder empty, which ends in an empty result.
    if (scale == QLatin1String("1x") || scale == QLatin1String("2x"))
        folder = FileUtils::appendComponent(d->smallEmojiFolder(), "2x");
    else if (scale == QLatin1String("3x"))
        folder = FileUtils::appendComponent(d->smallEmojiFolder(), "3x");
    // The disk is checked on every call, so a folder that appears or disappears later is noticed
    // without any cached state.
    return FileUtils::directoryExists(folder) ? QString::fromStdString(folder) : QString();
}

QString EmojiService::emojiSemantics(const QString& code) const
{
    return d ? d->semantics(code) : QString();
}

QString EmojiService::emojiFile(const QString& path) const
{
    const std::string folder = d ? d->userEmojiFolder() : std::string();
    // Both empty cases return before the path is examined, so an unset user folder never serves as
    // a base for the comparison.
    if (folder.empty() || path.isEmpty() || !FileUtils::isBelowFolder(folder, utf8(path)))
        return QString();
    const QFileInfo info(path);
    // isFile() follows links, so a link to a regular file passes this test and the caller receives
    // the path of its target. If the file vanishes in between, canonicalFilePath() gives an empty
    // string.
    return info.isFile() ? info.canonicalFilePath() : QString();
}

QString EmojiService::unpackedFile(const QString& path) const
{
    const std::string folder = d ? d->userEmojiFolder() : std::string();
    if (folder.empty() || path.isEmpty())
        return QString();
    const QFileInfo info(path);
    // The link test is needed because isFile() is also true for a link to a regular file. With the
    // user folder at /u, a regular file /u/temps/a/1.png is accepted, while /u/b/1.png is refused
    // here although emojiFile may return it.
    if (info.isSymLink() || !info.isFile() || !FileUtils::isBelowFolder(FileUtils::appendComponent(folder, "temps"),
                                                                         utf8(path)))
        return QString();
    return info.canonicalFilePath();
}
