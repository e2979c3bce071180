#include "EmojiServicePrivate.h"

#include "CoreContext.h"
#include "EmojiConverters.h"

#include "vorq_base/MainQueue.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_emoji/EmojiModel.h"
#include "vorq_emoji/EmojiModule.h"

namespace {

// A preview setting never stored reads 0; the panel takes 3 for it.
const int kDefaultPreview = 3;

} // namespace

EmojiHandover::~EmojiHandover()
{
    if (handed)
        return;
    qDeleteAll(groups);
    qDeleteAll(emojis);
}

EmojiServicePrivate::EmojiServicePrivate(std::shared_ptr<CoreContext> context)
    : m_context(context)
{
}

EmojiServicePrivate::~EmojiServicePrivate()
{
    if (m_module)
        m_module->didQuit();
    delete m_observer;
}

void EmojiServicePrivate::init()
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    if (!context || m_module)
        return;
    m_module = std::make_shared<EmojiModule>(context->tcpClient(), context->cloudStorage(), this);
    context->setEmojiModule(m_module);
    std::weak_ptr<EmojiModule> weakModule = m_module;
    CoreModuleHooks hooks;
    hooks.changeUser = [weakModule](const std::string& appId, const std::string& pin, bool, const std::string& folder,
                                    const CoreModuleHooks::DatabaseCallback&) {
        if (auto module = weakModule.lock())
            module->didChangeUser(appId, pin, folder);
    };
    hooks.quit = [weakModule] {
        if (auto module = weakModule.lock())
            module->didQuit();
    };
    context->attachModule(CoreModule::Emoji, std::move(hooks));
    context->onAuthSucceed(CoreModule::Emoji, [weakModule](const std::string&) {
        if (auto module = weakModule.lock())
            module->authSucceed();
    });
}

// --- The observer ------------------------------------------------------------------------------

void EmojiServicePrivate::addEmojiObserver(QEmojiObserver* observer)
{
    if (!m_module || !observer)
        return;
    std::weak_ptr<EmojiServicePrivate> weak = weak_from_this();
    m_module->runOnQueue([weak, observer] {
        std::shared_ptr<EmojiServicePrivate> self = weak.lock();
        if (!self) {
            delete observer; // handed over, with nobody left to keep it
            return;
        }
        if (self->m_observer == observer)
            return;
        delete self->m_observer;
        self->m_observer = observer;
    });
    // After the registration on the same queue: the new observer gets the panel.
    m_module->refreshEmojiGroups();
}

void EmojiServicePrivate::removeEmojiObserver(QEmojiObserver* observer)
{
    if (!m_module || !observer)
        return;
    std::weak_ptr<EmojiServicePrivate> weak = weak_from_this();
    m_module->runOnQueue([weak, observer] {
        std::shared_ptr<EmojiServicePrivate> self = weak.lock();
        if (!self || self->m_observer != observer)
            return;
        delete observer;
        self->m_observer = nullptr;
    });
}

std::string EmojiServicePrivate::semantics(const std::string& code) const
{
    const auto it = m_semanticsTable.find(code);
    return it == m_semanticsTable.end() ? std::string() : it->second;
}

// --- Reports -------------------------------------------------------------------------------------

void EmojiServicePrivate::emojiFileReady(const std::string& folder, const std::map<std::string, std::string>& meanings)
{
    std::weak_ptr<EmojiServicePrivate> weak = weak_from_this();
    MainQueue::asyncDispatch([weak, folder, meanings] {
        if (std::shared_ptr<EmojiServicePrivate> self = weak.lock()) {
            self->m_smallEmojiFolder = folder;
            self->m_semanticsTable = meanings;
        }
    });
}

void EmojiServicePrivate::smallEmojisChanged(const std::vector<emoji::EmojiGroup>& groups,
                                             const emoji::EmojiGroup& current,
                                             const std::vector<emoji::EmojiModel>& emojis, int preview)
{
    if (!m_observer || !m_observer->didLoadEmojis)
        return;
    auto deliver = m_observer->didLoadEmojis;
    auto made = std::make_shared<EmojiHandover>();
    emojiGroupsToTeamInfos(groups, made->groups);
    emojiModelsToQEmojis(emojis, made->emojis);
    QTeamInfo team;
    emojiGroupToTeamInfo(current, team);
    const int shownPreview = preview == 0 ? kDefaultPreview : preview;
    MainQueue::asyncDispatch([deliver, made, team, shownPreview] {
        made->handed = true;
        deliver(made->groups, team, made->emojis, shownPreview);
    });
}

void EmojiServicePrivate::emojiGroupChanged(const emoji::EmojiGroup& group)
{
    if (!m_observer || !m_observer->didUpdateGroup)
        return;
    auto deliver = m_observer->didUpdateGroup;
    QTeamInfo team;
    emojiGroupToTeamInfo(group, team);
    MainQueue::asyncDispatch([deliver, team] { deliver(team); });
}

void EmojiServicePrivate::groupEmojisChanged(const emoji::EmojiGroup& group,
                                             const std::vector<emoji::EmojiModel>& emojis)
{
    if (!m_observer || !m_observer->didUpdateGroupEmojis)
        return;
    auto deliver = m_observer->didUpdateGroupEmojis;
    auto made = std::make_shared<EmojiHandover>();
    emojiModelsToQEmojis(emojis, made->emojis);
    QTeamInfo team;
    emojiGroupToTeamInfo(group, team);
    MainQueue::asyncDispatch([deliver, made, team] {
        made->handed = true;
        deliver(team, made->emojis);
    });
}

void EmojiServicePrivate::emojiChanged(const emoji::EmojiModel& emoji)
{
    if (!m_observer || !m_observer->didUpdateEmoji)
        return;
    auto deliver = m_observer->didUpdateEmoji;
    QEmoji value;
    emojiModelToQEmoji(emoji, value);
    MainQueue::asyncDispatch([deliver, value] { deliver(value); });
}
