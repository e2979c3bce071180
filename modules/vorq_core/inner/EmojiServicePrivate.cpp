#include "EmojiServicePrivate.h"

#include "CoreContext.h"
#include "EmojiConverters.h"

#include "vorq_base/FileUtils.h"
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
    for (const auto& entry : m_observers)
        delete entry.second;
}

void EmojiServicePrivate::init()
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    if (!context || m_module)
        return;
    m_module = std::make_shared<EmojiModule>(context->tcpClient(), context->cloudStorage(), this);
    context->setEmojiModule(m_module);
    std::weak_ptr<EmojiModule> weakModule = m_module;
    std::weak_ptr<EmojiServicePrivate> weakSelf = weak_from_this();
    CoreModuleHooks hooks;
    hooks.changeUser = [weakModule, weakSelf](const std::string& appId, const std::string& pin, bool,
                                              const std::string& folder, const CoreModuleHooks::DatabaseCallback&) {
        if (auto self = weakSelf.lock()) {
            std::lock_guard<std::mutex> lock(self->m_folderMutex);
            // The module keeps the user's emojis in this folder (see EmojiProcessor).
            self->m_userEmojiFolder = folder.empty() ? std::string() : FileUtils::appendComponent(folder, "emojis");
        }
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

u64 EmojiServicePrivate::addEmojiObserver(QEmojiObserver* observer)
{
    if (!observer)
        return 0;
    if (!m_module) {
        delete observer;
        return 0;
    }
    const u64 token = ++m_lastToken;
    std::weak_ptr<EmojiServicePrivate> weak = weak_from_this();
    m_module->runOnQueue([weak, observer, token] {
        std::shared_ptr<EmojiServicePrivate> self = weak.lock();
        if (!self) {
            delete observer; // handed over, with nobody left to keep it
            return;
        }
        self->m_observers[token] = observer;
    });
    // After the registration on the same queue: the new observer gets the panel.
    m_module->refreshEmojiGroups();
    return token;
}

void EmojiServicePrivate::removeEmojiObserver(u64 token)
{
    if (!m_module || token == 0)
        return;
    std::weak_ptr<EmojiServicePrivate> weak = weak_from_this();
    m_module->runOnQueue([weak, token] {
        std::shared_ptr<EmojiServicePrivate> self = weak.lock();
        if (!self)
            return;
        const auto it = self->m_observers.find(token);
        if (it == self->m_observers.end())
            return;
        delete it->second;
        self->m_observers.erase(it);
    });
}

bool EmojiServicePrivate::addSemanticsObserver(std::function<void(const QHash<QString, QString>&)> observer)
{
    if (!observer || !m_module)
        return false;
    m_semanticsObservers.push_back(observer);
    observer(m_semanticsTable);
    return true;
}

std::string EmojiServicePrivate::userEmojiFolder() const
{
    std::lock_guard<std::mutex> lock(m_folderMutex);
    return m_userEmojiFolder;
}

QString EmojiServicePrivate::semantics(const QString& code) const
{
    return m_semanticsTable.value(code);
}

// --- Reports -------------------------------------------------------------------------------------

void EmojiServicePrivate::emojiFileReady(const std::string& folder, const std::map<std::string, std::string>& meanings)
{
    std::weak_ptr<EmojiServicePrivate> weak = weak_from_this();
    MainQueue::asyncDispatch([weak, folder, meanings] {
        if (std::shared_ptr<EmojiServicePrivate> self = weak.lock()) {
            self->m_smallEmojiFolder = folder;
            QHash<QString, QString> table;
            for (const auto& meaning : meanings)
                table.insert(QString::fromStdString(meaning.first), QString::fromStdString(meaning.second));
            self->m_semanticsTable = table;
            // A copy: an observer may register another one.
            const auto observers = self->m_semanticsObservers;
            for (const auto& observer : observers)
                observer(table);
        }
    });
}

void EmojiServicePrivate::smallEmojisChanged(const std::vector<emoji::EmojiGroup>& groups,
                                             const emoji::EmojiGroup& current,
                                             const std::vector<emoji::EmojiModel>& emojis, int preview)
{
    QTeamInfo team;
    emojiGroupToTeamInfo(current, team);
    const int shownPreview = preview == 0 ? kDefaultPreview : preview;
    for (const auto& entry : m_observers) {
        auto deliver = entry.second->didLoadEmojis;
        if (!deliver)
            continue;
        // Each receiver owns its own records.
        auto made = std::make_shared<EmojiHandover>();
        emojiGroupsToTeamInfos(groups, made->groups);
        emojiModelsToQEmojis(emojis, made->emojis);
        MainQueue::asyncDispatch([deliver, made, team, shownPreview] {
            made->handed = true;
            deliver(made->groups, team, made->emojis, shownPreview);
        });
    }
}

void EmojiServicePrivate::emojiGroupChanged(const emoji::EmojiGroup& group)
{
    QTeamInfo team;
    emojiGroupToTeamInfo(group, team);
    for (const auto& entry : m_observers) {
        auto deliver = entry.second->didUpdateGroup;
        if (deliver)
            MainQueue::asyncDispatch([deliver, team] { deliver(team); });
    }
}

void EmojiServicePrivate::groupEmojisChanged(const emoji::EmojiGroup& group,
                                             const std::vector<emoji::EmojiModel>& emojis)
{
    QTeamInfo team;
    emojiGroupToTeamInfo(group, team);
    for (const auto& entry : m_observers) {
        auto deliver = entry.second->didUpdateGroupEmojis;
        if (!deliver)
            continue;
        auto made = std::make_shared<EmojiHandover>();
        emojiModelsToQEmojis(emojis, made->emojis);
        MainQueue::asyncDispatch([deliver, made, team] {
            made->handed = true;
            deliver(team, made->emojis);
        });
    }
}

void EmojiServicePrivate::emojiChanged(const emoji::EmojiModel& emoji)
{
    QEmoji value;
    emojiModelToQEmoji(emoji, value);
    for (const auto& entry : m_observers) {
        auto deliver = entry.second->didUpdateEmoji;
        if (deliver)
            MainQueue::asyncDispatch([deliver, value] { deliver(value); });
    }
}
