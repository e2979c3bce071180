#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CoreContext;
class EmojiServicePrivate;
class QEmoji;
class QEmojiObserver;
class QTeamInfo;

// The emoji panel for the user interface: the built-in, image and custom groups, the
// agent's custom groups and emojis (edited on the gateway first), recent and quick
// emojis, search and package files, and the emoji observers. Called on the main
// thread; every operation returns at once and every callback and observer member runs
// later on the main thread. Codes are the emoji module's (1 success). Objects handed
// to a callback or an observer in vectors of pointers belong to the receiver. Copies
// share one private part; a service without one answers nothing.
class VORQ_CORE_EXPORT EmojiService
{
public:
    using ResultCallback = std::function<void(int code, const QString& message)>;
    using GroupResultCallback = std::function<void(int code, const QString& message, const QTeamInfo& group)>;
    using CodeCallback = std::function<void(int code)>;
    using EmojisCallback = std::function<void(const QVector<QEmoji*>& emojis)>;
    using PanelCallback = std::function<void(const QVector<QTeamInfo*>& groups, const QTeamInfo& current,
                                             const QVector<QEmoji*>& emojis)>;
    using ImportCallback =
        std::function<void(int code, const QVector<QTeamInfo*>& groups, const QVector<QEmoji*>& emojis)>;
    // The image's MD5 and its uploaded address; both empty on failure.
    using UploadCallback = std::function<void(int code, const QString& md5, const QString& url)>;

    explicit EmojiService(std::shared_ptr<CoreContext> context);
    // A facade over a private part that is already set up.
    explicit EmojiService(std::shared_ptr<EmojiServicePrivate> d);
    EmojiService(const EmojiService& other);
    EmojiService& operator=(const EmojiService& other);
    ~EmojiService();

    // --- The panel --------------------------------------------------------------------------
    // Every group, the shown one and its emojis; nothing is asked without a callback.
    void smallEmojis(PanelCallback callback);
    // Answered again whenever the quick emojis change.
    void quickEmojis(EmojisCallback callback);
    // 1 when stored, -1 when not.
    void settingQuickEmoji(bool show, CodeCallback callback);
    void previewSettings(int value);
    void switchEmojiGroup(const QTeamInfo& group);
    // The next group, or the previous one.
    void switchEmojiGroup(bool forward);
    void recentEmojis(EmojisCallback callback);
    void chooseEmoji(const QEmoji& emoji);
    // Nothing is asked without a callback.
    void searchCustomEmojis(const QString& keyword, EmojisCallback callback);

    // --- Custom groups and emojis -------------------------------------------------------------
    void addEmojiGroup(const QTeamInfo& group, GroupResultCallback callback);
    void deleteEmojiGroup(const QTeamInfo& group, ResultCallback callback);
    void updateEmojiGroupName(const QTeamInfo& group, ResultCallback callback);
    // Numbered 1, 2, ... in the order given.
    void updateEmojiGroupOrder(const std::vector<QTeamInfo>& groups, ResultCallback callback);
    void addEmoji(u64 groupID, const QString& imagePath, ResultCallback callback);
    // The emojis stay the caller's.
    void addEmojis(const QTeamInfo& group, const QVector<QEmoji*>& emojis, ResultCallback callback);
    void deleteEmojiList(u64 groupID, const QVector<QEmoji*>& emojis, ResultCallback callback);
    void moveEmoji(u64 groupID, u64 emojiID, u64 targetID, CodeCallback callback);
    void moveEmojis(const QVector<QEmoji*>& emojis, u64 targetGroupID, ResultCallback callback);
    // The emoji's emojiCode is its new association word.
    void updateEmojiCode(const QEmoji& emoji, ResultCallback callback);
    // The emoji's localName is the image file.
    void uploadEmoji(const QEmoji& emoji, UploadCallback callback);

    // --- Package files --------------------------------------------------------------------------
    // Group 0 exports every custom group.
    void exportEmojis(u64 groupID, const QString& packagePath, ResultCallback callback);
    void unzipEmojis(const QString& packagePath, ImportCallback callback);

    // --- The observers -----------------------------------------------------------------------------
    // A registration's key: each window removes only its own; 0 is none.
    using ObserverToken = u64;
    // Takes the observer over (it must come from new) beside those registered already and
    // reports the panel to them; 0 (and the observer deleted) without a module.
    ObserverToken addEmojiObserver(QEmojiObserver* observer);
    // Deletes the token's observer; other registrations stay.
    void removeEmojiObserver(ObserverToken token);
    // The meanings of the built-in codes (code to text) change only when a package is
    // installed: the observer hears the current table at once, then each new one, on the
    // main thread, as long as the service lives. False (nothing heard) without a module.
    using SemanticsObserver = std::function<void(const QHash<QString, QString>& meanings)>;
    bool addSemanticsObserver(SemanticsObserver observer);

    // --- At once, from what the service keeps (main thread) ---------------------------------------------
    // True until the first quick-emoji answer, then its flag.
    bool showQuickEmoji() const;
    // The built-in images' folder for a scale: "1x" and "2x" the "2x" folder, "3x" the
    // "3x" folder; "" for other scales, before a package is ready or when it is missing.
    QString emojiPath(const QString& scale) const;
    // The meaning of a built-in code; "" when the package has none.
    QString emojiSemantics(const QString& code) const;
    // The picture's canonical path when it is a regular file inside the user's emoji
    // folders (links resolved); "" otherwise, so that no name from a server or a package
    // sends a file from elsewhere.
    QString emojiFile(const QString& path) const;
    // The picture's canonical path when it is a regular file, not a link, inside the
    // folder where packages are unpacked; "" otherwise: what a package names is uploaded
    // only from there.
    QString unpackedFile(const QString& path) const;

private:
    std::shared_ptr<EmojiServicePrivate> d;
};
