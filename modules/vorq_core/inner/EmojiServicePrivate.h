#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_emoji/IEmojiDelegate.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

class CoreContext;
class EmojiModule;
class QEmoji;
class QEmojiObserver;
class QTeamInfo;

// Objects made on the "emoji" thread for one delivery on the main thread: deleted with
// the holder unless the delivery handed them over (the receiver owns them then).
struct EmojiHandover
{
    QVector<QTeamInfo*> groups;
    QVector<QEmoji*> emojis;
    bool handed = false;
    ~EmojiHandover();
};

// The emoji service's private part: makes and owns the emoji module, joins it to the
// core, is its delegate and carries every report to each observer on the main
// thread. The observers are read and written on the "emoji" thread only; the built-in
// images' folder and meanings on the main thread only. Holds the context weakly (the
// context owns the service).
class VORQ_CORE_EXPORT EmojiServicePrivate : public IEmojiDelegate,
                                            public std::enable_shared_from_this<EmojiServicePrivate>
{
public:
    explicit EmojiServicePrivate(std::shared_ptr<CoreContext> context);
    // Stops the module: nothing queued reaches this object any more.
    ~EmojiServicePrivate() override;

    // Makes the module and joins it to the context; once, after a shared pointer owns
    // this object.
    void init();
    std::shared_ptr<EmojiModule> module() const { return m_module; }

    // The observer's token, 0 (and the observer deleted) without a module.
    u64 addEmojiObserver(QEmojiObserver* observer);
    void removeEmojiObserver(u64 token);
    // Main thread; the current table is heard at once.
    bool addSemanticsObserver(std::function<void(const QHash<QString, QString>&)> observer);
    void setQuickEmojiShown(bool shown) { m_quickEmojiShown.store(shown); }
    bool quickEmojiShown() const { return m_quickEmojiShown.load(); }
    std::string smallEmojiFolder() const { return m_smallEmojiFolder; }
    QString semantics(const QString& code) const;
    // The module's folder of the user's emojis; "" before a user.
    std::string userEmojiFolder() const;

    // IEmojiDelegate, on the "emoji" thread.
    void emojiFileReady(const std::string& folder, const std::map<std::string, std::string>& meanings) override;
    void smallEmojisChanged(const std::vector<emoji::EmojiGroup>& groups, const emoji::EmojiGroup& current,
                            const std::vector<emoji::EmojiModel>& emojis, int preview) override;
    void emojiGroupChanged(const emoji::EmojiGroup& group) override;
    void groupEmojisChanged(const emoji::EmojiGroup& group, const std::vector<emoji::EmojiModel>& emojis) override;
    void emojiChanged(const emoji::EmojiModel& emoji) override;

private:
    std::weak_ptr<CoreContext> m_context;
    std::shared_ptr<EmojiModule> m_module;
    // By token; each record owned here.
    std::map<u64, QEmojiObserver*> m_observers;
    std::atomic<u64> m_lastToken{0};
    std::atomic<bool> m_quickEmojiShown{true};
    std::string m_smallEmojiFolder;
    // Keyed as the user interface asks (a face text per message part): no conversion per call.
    QHash<QString, QString> m_semanticsTable;
    // Main thread only, like the table.
    std::vector<std::function<void(const QHash<QString, QString>&)>> m_semanticsObservers;
    // Set on the thread that changes the user, read on the main thread.
    mutable std::mutex m_folderMutex;
    std::string m_userEmojiFolder;
};
