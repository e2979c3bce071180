/*
 * Turns calls that may come from any thread into tasks on one serial queue, where the network,
 * storage and processor objects are used. An operation captures its arguments by value, passes
 * through run and runOnQueue, and ends in calls on the objects held by EmojiModulePrivate.
 * Callbacks mostly travel with the task to the processor, which answers them. didChangeUser opens
 * the database that later tasks work with; didQuit finishes the queue and closes it.
 */
#include "EmojiModule.h"

#include "inner/EmojiNetwork.h"
#include "inner/EmojiProcessor.h"
#include "inner/EmojiStorage.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_emoji/EmojiModel.h"

namespace emoji {

// Owns the four objects behind the module and ties them together: the processor works through the
// other three, and the network posts its replies back to the same queue.
class EmojiModulePrivate
{
public:
    EmojiModulePrivate(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
                       IEmojiDelegate* delegate)
        : queue(std::make_shared<SerialQueue>("emoji"))
        , network(std::make_shared<EmojiNetwork>(queue, std::move(tcpClient)))
        , storage(std::make_shared<EmojiStorage>())
        , processor(std::make_shared<EmojiProcessor>(queue, network, storage, std::move(cloudStorage), delegate))
    {
        // The storage is constructed without the queue and gets it here, before the module's d is
        // set and so before a task can be posted.
        storage->setWriteQueue(queue);
    }

    ~EmojiModulePrivate()
    {
        // The processor goes first because it was given the other three, and the queue last
        // because the others were handed it. These are shared pointers, so a reset drops this
        // reference and the object lives on while someone else holds it.
        processor.reset();
        network.reset();
        storage.reset();
        queue.reset();
    }

    // Members are initialised in the order declared here, whatever the constructor's list says:
    // queue must stay ahead of network and processor, and network and storage ahead of processor.
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<EmojiNetwork> network;
    std::shared_ptr<EmojiStorage> storage;
    std::shared_ptr<EmojiProcessor> processor;
};

} // namespace emoji

using namespace emoji;

// No operation may be called from in here: weak_from_this stays empty until a std::shared_ptr owns
// the module, so a task would have no live owner.
EmojiModule::EmojiModule(std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<CloudStorageService> cloudStorage,
                         IEmojiDelegate* delegate)
    : d(std::make_shared<EmojiModulePrivate>(std::move(tcpClient), std::move(cloudStorage), delegate))
{
}

EmojiModule::~EmojiModule()
{
    d.reset();
}

// An empty task, or a module without its private object, is dropped silently, so a callback inside
// such a task is not answered. The weak reference ties the task to the module's life without
// prolonging it.
void EmojiModule::runOnQueue(std::function<void()> task)
{
    if (!d || !task)
        return;
    d->queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

void EmojiModule::run(std::function<void(EmojiModulePrivate&)> task)
{
    // A raw pointer is enough because runOnQueue already guards the task with a weak reference. A
    // shared one would keep the module alive for as long as its tasks are queued.
    EmojiModule* module = this;
    runOnQueue([module, task = std::move(task)] {
        if (module->d)
            task(*module->d);
    });
}

// --- Life cycle ------------------------------------------------------------------------------

void EmojiModule::authSucceed() {}

void EmojiModule::didChangeUser(const std::string& appId, const std::string& pin, const std::string& userFolder)
{
    // Both steps share one task, so no queued operation can run between them and meet the new
    // user's database with the processor still on the previous user.
    run([appId, pin, userFolder](EmojiModulePrivate& p) {
        p.storage->openDatabaseWithPath(userFolder, pin);
        p.processor->didChangeUser(appId, pin, userFolder);
    });
}

void EmojiModule::didQuit()
{
    if (!d)
        return;
    // The raw pointer holds because finish returns only after the closing task has run, and the
    // module keeps d throughout. Closing comes last, as tasks queued earlier may still use the
    // database.
    EmojiModulePrivate* p = d.get();
    d->queue->finish([p] {
        p->storage->closeDatabase();
    });
}

void EmojiModule::refreshSmallEmojis(bool fromCache, const std::string& venderId)
{
    // The vender id is stored first because the network reads it while building requests. With
    // fromCache true only the id is stored; with false the refresh follows and already uses the
    // new id.
    run([fromCache, venderId](EmojiModulePrivate& p) {
        p.network->setVenderId(venderId);
        if (!fromCache)
            p.processor->refreshEmojis();
    });
}

void EmojiModule::syncSmallEmojis(bool enable)
{
    run([enable](EmojiModulePrivate& p) { p.processor->syncSmallEmojis(enable); });
}

// --- The panel ---------------------------------------------------------------------------------

void EmojiModule::refreshEmojiGroups()
{
    run([](EmojiModulePrivate& p) { p.processor->reportCurrentGroup(); });
}

void EmojiModule::smallEmojis(PanelCallback callback)
{
    run([callback](EmojiModulePrivate& p) { p.processor->smallEmojis(callback); });
}

void EmojiModule::quickEmojis(QuickEmojisCallback callback)
{
    run([callback](EmojiModulePrivate& p) { p.processor->quickEmojis(callback); });
}

void EmojiModule::settingQuickEmoji(bool show, CodeCallback callback)
{
    run([show, callback](EmojiModulePrivate& p) {
        // The setting is written before the refresh so that a refresh reading it back finds the
        // new value. A failed write skips the refresh and leaves just the -1 answer.
        const bool stored = p.storage->setSetting(EmojiSetting::ShowQuickEmoji, show ? 1 : 0);
        if (stored)
            p.processor->refreshQuickEmojis();
        // The posted lambda holds copies of the callback and the result and not p, which is a
        // reference that this task was lent and may be gone when the main thread gets there.
        if (callback)
            MainQueue::asyncDispatch([callback, stored] { callback(stored ? 1 : -1); });
    });
}

void EmojiModule::previewSettings(int value)
{
    // This task sends no report itself; the panel's next smallEmojisChanged carries the stored
    // preview value.
    run([value](EmojiModulePrivate& p) { p.storage->setSetting(EmojiSetting::CustomEmojiPreview, i64(value)); });
}

void EmojiModule::switchEmojiGroup(const EmojiGroup& group)
{
    run([group](EmojiModulePrivate& p) { p.processor->switchEmojiGroup(group); });
}

// A pointer to a group converts to bool and would select this overload without an error, so pass
// the group itself to show a particular one.
void EmojiModule::switchEmojiGroup(bool forward)
{
    run([forward](EmojiModulePrivate& p) { p.processor->switchEmojiGroup(forward); });
}

void EmojiModule::recentEmojis(RecentEmojisCallback callback)
{
    run([callback](EmojiModulePrivate& p) { p.processor->recentEmojis(callback); });
}

void EmojiModule::chooseEmoji(const RecentEmoji& recent)
{
    run([recent](EmojiModulePrivate& p) { p.processor->chooseEmoji(recent); });
}

void EmojiModule::searchCustomEmojis(const std::string& keyword, EmojisCallback callback)
{
    run([keyword, callback](EmojiModulePrivate& p) { p.processor->searchCustomEmojis(keyword, callback); });
}

// --- Custom groups and emojis ------------------------------------------------------------------------

void EmojiModule::addEmojiGroup(const EmojiGroup& group, GroupResultCallback callback)
{
    run([group, callback](EmojiModulePrivate& p) { p.processor->addEmojiGroup(group, callback); });
}

void EmojiModule::deleteEmojiGroup(const EmojiGroup& group, ResultCallback callback)
{
    run([group, callback](EmojiModulePrivate& p) { p.processor->deleteEmojiGroup(group, callback); });
}

void EmojiModule::updateEmojiGroupName(const EmojiGroup& group, ResultCallback callback)
{
    run([group, callback](EmojiModulePrivate& p) { p.processor->updateEmojiGroupName(group, callback); });
}

void EmojiModule::updateEmojiGroupOrder(const std::vector<EmojiGroup>& groups, ResultCallback callback)
{
    run([groups, callback](EmojiModulePrivate& p) { p.processor->updateEmojiGroupOrder(groups, callback); });
}

void EmojiModule::addEmoji(u64 groupID, const std::string& imagePath, ResultCallback callback)
{
    // Nothing here reads the image. Only its path is queued, so the file has to stay in place
    // after this call returns.
    run([groupID, imagePath, callback](EmojiModulePrivate& p) { p.processor->addEmoji(groupID, imagePath, callback); });
}

void EmojiModule::addEmojis(const EmojiGroup& group, const std::vector<EmojiModel>& emojis, ResultCallback callback)
{
    run([group, emojis, callback](EmojiModulePrivate& p) { p.processor->addEmojis(group, emojis, callback); });
}

void EmojiModule::deleteEmojiList(u64 groupID, const std::vector<EmojiModel>& emojis, ResultCallback callback)
{
    run([groupID, emojis, callback](EmojiModulePrivate& p) {
        p.processor->deleteEmojiList(groupID, emojis, callback);
    });
}

void EmojiModule::moveEmoji(u64 groupID, u64 emojiID, u64 targetID, CodeCallback callback)
{
    run([groupID, emojiID, targetID, callback](EmojiModulePrivate& p) {
        p.processor->moveEmoji(groupID, emojiID, targetID, callback);
    });
}

void EmojiModule::moveEmojis(const std::vector<EmojiModel>& emojis, u64 targetGroupID, ResultCallback callback)
{
    run([emojis, targetGroupID, callback](EmojiModulePrivate& p) {
        p.processor->moveEmojis(emojis, targetGroupID, callback);
    });
}

void EmojiModule::updateEmojiCode(const EmojiModel& emoji, ResultCallback callback)
{
    run([emoji, callback](EmojiModulePrivate& p) { p.processor->updateEmojiCode(emoji, callback); });
}

void EmojiModule::uploadEmoji(const EmojiModel& emoji, UploadCallback callback)
{
    run([emoji, callback](EmojiModulePrivate& p) { p.processor->uploadEmoji(emoji, callback); });
}

// --- Package files -----------------------------------------------------------------------------------

void EmojiModule::exportEmojis(u64 groupID, const std::string& packagePath, ResultCallback callback)
{
    // The callback is handed on unwrapped: the move to the main thread is left to the processor,
    // unlike in settingQuickEmoji, which does it here.
    run([groupID, packagePath, callback](EmojiModulePrivate& p) {
        p.processor->exportEmojis(groupID, packagePath, callback);
    });
}

void EmojiModule::unzipEmojis(const std::string& packagePath, ImportCallback callback)
{
    run([packagePath, callback](EmojiModulePrivate& p) { p.processor->unzipEmojis(packagePath, callback); });
}
