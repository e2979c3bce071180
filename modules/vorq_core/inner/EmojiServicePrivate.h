#pragma once

#include "vorq_core_export.h"
#include "vorq_emoji/IEmojiDelegate.h"

#include <QVector>

#include <atomic>
#include <map>
#include <memory>
#include <string>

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
// core, is its delegate and carries every report to the one observer on the main
// thread. The observer is read and written on the "emoji" thread only; the built-in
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

    void addEmojiObserver(QEmojiObserver* observer);
    void removeEmojiObserver(QEmojiObserver* observer);
    void setQuickEmojiShown(bool shown) { m_quickEmojiShown.store(shown); }
    bool quickEmojiShown() const { return m_quickEmojiShown.load(); }
    std::string smallEmojiFolder() const { return m_smallEmojiFolder; }
    std::string semantics(const std::string& code) const;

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
    QEmojiObserver* m_observer = nullptr;
    std::atomic<bool> m_quickEmojiShown{true};
    std::string m_smallEmojiFolder;
    std::map<std::string, std::string> m_semanticsTable;
};
