#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_emoji/EmojiCallbacks.h"
#include "vorq_emoji/EmojiModel.h"

#include <memory>
#include <string>
#include <vector>

class CloudStorageRequest;
class CloudStorageService;
class IEmojiDelegate;
class SerialQueue;

namespace emoji {

class EmojiNetwork;
class EmojiStorage;
class SmallProcessor;

// The processor's own failure codes; the gateway's pass through unchanged.
enum EmojiCode {
    EmojiOk = 1,
    EmojiNameTaken = 8,          // a custom group of that name is stored
    EmojiNotFound = -1,          // a move without both emojis, an export without a group or an image
    EmojiCopyFailed = -12,       // the image could not be copied into the temp folder
    EmojiNotAnImage = -20,       // no bmp, jpeg, png or gif
    EmojiTooLarge = -21,         // over 512000 bytes
    EmojiNoDigest = -22,         // the file's MD5 could not be computed
    EmojiStored = -23,           // an emoji of that image is stored already
    EmojiUploadFailed = -25,     // the upload ended without success or without an address
    EmojiGroupMissing = -26,     // the group is not stored
    EmojiNotSaved = -27,         // the gateway took the change, emojis.db did not
};

// The emoji panel's working part: the user's emoji folders and custom images
// (downloads and uploads through the cloud storage), the custom groups kept in step
// with the gateway and edited there first, the shown group and its reports to the
// delegate, recent emojis, search and package files. Owns the small-emoji processor.
// Used on the "emoji" queue only: gateway replies arrive there, transfer completions
// are handed there; nothing runs once the processor is gone.
class VORQ_CORE_EXPORT EmojiProcessor : public std::enable_shared_from_this<EmojiProcessor>
{
public:
    EmojiProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<EmojiNetwork> network,
                   std::shared_ptr<EmojiStorage> storage, std::shared_ptr<CloudStorageService> cloudStorage,
                   IEmojiDelegate* delegate);
    ~EmojiProcessor();

    // --- The panel -------------------------------------------------------------------------
    // The user's folders under userFolder/"emojis" ("temps" emptied); when they cannot
    // be had no folder is used at all.
    void didChangeUser(const std::string& appId, const std::string& pin, const std::string& userFolder);
    // Every group, the shown one, its emojis and the preview setting to the delegate.
    void reportCurrentGroup();
    void switchEmojiGroup(const EmojiGroup& group);
    // The next group, or the previous one; the ends hold.
    void switchEmojiGroup(bool forward);
    void smallEmojis(PanelCallback callback);
    void quickEmojis(QuickEmojisCallback callback);
    void refreshQuickEmojis();
    void syncSmallEmojis(bool on);

    // --- Custom groups and emojis: the gateway first, then emojis.db and the folders -------
    // The groups and each group's emojis from the gateway, and the small-emoji state.
    void refreshEmojis();
    // A stored group of that name answers 1 and is shown, without a request; code 8
    // answers the gateway's group of that name, stored and shown.
    void addEmojiGroup(EmojiGroup group, GroupResultCallback callback);
    // Code 4 (gone already) counts as 1.
    void deleteEmojiGroup(const EmojiGroup& group, ResultCallback callback);
    // 8 without a request when a stored group has the name.
    void updateEmojiGroupName(const EmojiGroup& group, ResultCallback callback);
    void updateEmojiGroupOrder(const std::vector<EmojiGroup>& groups, ResultCallback callback);
    // A copy of the image in the temp folder is uploaded, then added.
    void addEmoji(u64 groupID, const std::string& imagePath, ResultCallback callback);
    // Uploaded emojis (url and md5 set) into the stored group.
    void addEmojis(const EmojiGroup& group, const std::vector<EmojiModel>& emojis, ResultCallback callback);
    void deleteEmojiList(u64 groupID, const std::vector<EmojiModel>& emojis, ResultCallback callback);
    // The emoji takes the target's place: after it when it came from before, else before.
    void moveEmoji(u64 groupID, u64 emojiID, u64 targetID, CodeCallback callback);
    // Added to the target group first, then taken from their own.
    void moveEmojis(const std::vector<EmojiModel>& emojis, u64 targetGroupID, ResultCallback callback);
    void updateEmojiCode(const EmojiModel& emoji, ResultCallback callback);
    // Checks the image (kind, at most 512000 bytes, MD5 not stored yet) and uploads it.
    void uploadEmoji(const EmojiModel& emoji, UploadCallback callback);

    // --- Recent emojis, search, packages -----------------------------------------------------
    // Records the use; the 16 used last are kept.
    void chooseEmoji(RecentEmoji recent);
    void recentEmojis(RecentEmojisCallback callback);
    // At most 50 whose association word holds the keyword, with a local image only.
    void searchCustomEmojis(const std::string& keyword, EmojisCallback callback);
    // Group 0 exports every custom group. Answered on the main thread.
    void exportEmojis(u64 groupID, const std::string& packagePath, ResultCallback callback);
    // The package's groups and emojis, unpacked into the temp folder; nothing stored.
    void unzipEmojis(const std::string& packagePath, ImportCallback callback);

    // --- Files ---------------------------------------------------------------------------------
    // The emoji's image file name: the address's last component, else its MD5 when that
    // is 32 hexadecimal digits, else the address's hash; "" without an address.
    static std::string emojiFileName(const EmojiModel& emoji);
    // In the group's folder (made when missing); "" when it cannot be had.
    std::string emojiFilePath(const EmojiModel& emoji);
    std::string recentFilePath(const RecentEmoji& emoji);
    std::string customGroupPath(u64 groupID);

    static std::vector<EmojiModel> mirtGroupEmojis();
    static EmojiGroup mirtGroup();

private:
    std::vector<EmojiGroup> allEmojiGroups();
    void notifyGroupEmojis(u64 groupID);
    void notifyEmojiChanged(EmojiModel emoji);
    void showGroup(int emojiType, u64 groupID);
    bool createEmojiCachePath(const std::string& userFolder);
    std::string recentPath();
    // Sets the local path when the image is in the group's folder; otherwise queues its
    // download.
    void downloadEmoji(EmojiModel& emoji, const std::string& folder);
    void downloadEmojis(std::vector<EmojiModel>& emojis);
    void downloadFinished(const std::shared_ptr<CloudStorageRequest>& request, const std::string& md5,
                          const std::string& target);
    void uploadFile(const EmojiModel& emoji, const std::string& md5, UploadCallback callback);
    void addEmojiList(u64 groupID, const std::vector<EmojiModel>& emojis, ResultCallback callback);
    void saveEmojiGroups(const std::vector<EmojiGroup>& groups);
    void fetchGroupEmojis(u64 groupID);
    void saveGroupEmojis(u64 groupID, std::vector<EmojiModel>& emojis);
    // The group stored (added or updated), kept in order while another process holds
    // the file; done hears whether it was, after the pages.
    void saveEmojiGroup(const EmojiGroup& group, std::function<void(bool stored)> done);
    void removeEmojiGroup(EmojiGroup group, std::function<void(bool stored)> done);
    bool saveAddedEmojis(u64 groupID, const std::vector<EmojiModel>& sent, std::vector<EmojiModel>& made);
    void runOnQueue(std::function<void()> task);
    static void dispatchResult(int code, const std::string& message, ResultCallback callback);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<EmojiNetwork> m_network;
    std::shared_ptr<EmojiStorage> m_storage;
    std::shared_ptr<CloudStorageService> m_cloudStorage;
    IEmojiDelegate* m_delegate;
    std::shared_ptr<SmallProcessor> m_smallProcessor;
    std::string m_emojiDir;
    std::string m_tempDir;
    int m_currentGroupType = SmallEmojiKind;
    u64 m_currentGroupId = 0;
};

} // namespace emoji
