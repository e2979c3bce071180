#pragma once

#include "DelegateLink.h"

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_waiter/WaiterModels.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CloudStorageRequest;
class CloudStorageService;
class SerialQueue;
class TCPClient;

namespace waiter {

class QRHttp;
class WaiterStorage;
struct QuickReplyResponse;

// A phrase edit on its way: the phrase, whether it is new, and the result callback.
// Made by the waiter-queue task, owned by the quick-reply processor until the request
// ends.
struct QRPhraseEditParam
{
    QRPhrase phrase;
    int isNew = 0;
    std::function<void(int code, const std::string& message)> callback;
};

// Quick replies: personal (qrType 1), team (2) and quick cards (3), kept in waiter.db
// and refreshed from the servers, on the "waiter" queue. Without login a request
// answers -100, an unknown type -1. The operations that the module front calls are
// virtual, so that a test stands in a recording processor for them.
class VORQ_CORE_EXPORT QRProcessor : public std::enable_shared_from_this<QRProcessor>
{
public:
    using GroupsAndPhrases =
        std::function<void(std::vector<QRGroup>& groups, std::map<u64, std::vector<QRPhrase>>& phrases,
                           bool showQuickCardReminder)>;
    using GroupCallback = std::function<void(int code, std::string message, const QRGroup& group)>;
    using PhraseCallback = std::function<void(int code, std::string message, const QRPhrase& phrase)>;
    using CodeTextCallback = std::function<void(int code, const std::string& message)>;

    // Makes the requests object over the queue and the client.
    QRProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloudStorage,
                std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<WaiterStorage> storage,
                DelegateLink delegate);
    virtual ~QRProcessor() = default;

    // Keeps a vendor id that is not empty.
    virtual void changeUser(const std::string& venderId);
    // The phrase-image folder under the user folder.
    virtual void createQRPath(const std::string& userPath);
    // That folder's path, made or not; "" for an empty user folder.
    static std::string imageFolderIn(const std::string& userPath);
    // Asks the server for the type; the callback (may be empty) gets the answer's
    // code first, then a code-1 answer replaces the type's rows and reloads it.
    virtual void refreshQR(int qrType, std::function<void(int code)> callback);

    // Team and personal replies, and the quick cards for mall types 22, 33 and 44.
    void refreshByMallType(int mallType);
    // The type from waiter.db to the delegate's quickReplyChanged.
    void refreshQRList(int qrType);
    // Answered synchronously on the queue; an empty callback does nothing.
    void queryQR(int qrType, GroupsAndPhrases callback);
    void queryQRTeams(int qrType, std::function<void(std::vector<QRGroup>& groups)> callback);
    // (phrases of the three types, search-mode tips value, card tips flag)
    void searchQR(const std::string& keyword,
                  std::function<void(std::vector<QRPhrase>& phrases, int modeTips, bool cardTips)> callback);
    void searchQR(int qrType, const std::string& keyword, GroupsAndPhrases callback);
    void editQRGroup(const QRGroup& group, bool isNew, GroupCallback callback);
    void deleteQRGroup(const QRGroup& group, GroupCallback callback);
    void sortQRGroup(int qrType, u64 groupID, u64 targetGroupID, CodeTextCallback callback);
    // Takes the param over. A phrase whose picked image (localName) is not on the file
    // service yet uploads it first: -101 when that fails, -100 without login.
    void editQRPhrase(QRPhraseEditParam* param);
    void deleteQRPhrase(const QRPhrase& phrase, PhraseCallback callback);
    void moveQRPhrase(int qrType, u64 fromGroupID, u64 phraseID, u64 toGroupID, u64 targetPhraseID,
                      CodeTextCallback callback);
    // Downloads the phrase's image unless it is cached.
    void downloadPhraseImage(int qrType, u64 groupID, u64 phraseID);
    void imoprtPreprocess(int qrType, bool clearFirst, std::function<void(int code)> callback);
    void importQuickReply(int qrType, const QRGroup& group, const std::vector<QRPhrase>& phrases,
                          CodeTextCallback callback);
    // A GBK comma-separated file with a title row; cells that would run as formulas
    // start with an apostrophe. Answers 1 written, 2 written with lost characters the
    // file cannot hold (each as the codec's substitute), -1 not written.
    void exportQuickReply(int qrType, const std::string& path, std::function<void(int code, int lost)> callback);
    void sendQuickReply(const std::string& toVenderId, const std::string& toAppId, const std::string& toPin,
                        int qrType, u64 groupID, u64 phraseID, CodeTextCallback callback);
    void teamQRAuth(std::function<void(int flag)> callback);

    // A type from waiter.db: its groups in order and each group's phrases, a phrase's
    // cached image as its localName; the missing images are downloaded, and the type
    // is reported again once they are in.
    void loadQR(int qrType, std::vector<QRGroup>& groups, std::map<u64, std::vector<QRPhrase>>& phrases);
    // A successful answer replaces the type's rows and is reported; a failure keeps them.
    void saveQuickReply(int qrType, const QuickReplyResponse& response);
    // While a type's images are still downloading, it is reported at most once a delay.
    void setImageReloadDelay(u64 milliseconds);

protected:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<CloudStorageService> m_cloudStorage;
    std::shared_ptr<TCPClient> m_tcpClient;
    std::shared_ptr<WaiterStorage> m_storage;
    DelegateLink m_delegate; // not owned

private:
    // Counts an edit stored in waiter.db and reports the type.
    void editStored(int qrType);
    void storeEditedPhrase(QRPhrase phrase);
    // Renumbers the group's phrases with the phrase before or after the target.
    void movePhraseInGroup(int qrType, u64 groupID, u64 phraseID, u64 targetPhraseID, CodeTextCallback callback);
    void movePersonalPhrase(u64 fromGroupID, u64 phraseID, u64 toGroupID, u64 targetPhraseID,
                            CodeTextCallback callback);
    // The phrase comes last in its new group.
    void moveTeamPhrase(u64 fromGroupID, u64 phraseID, u64 toGroupID, CodeTextCallback callback);
    // Where the phrase image of the URL is kept; empty without the image folder.
    std::string qrImagePath(const std::string& url) const;
    // The cached image of each phrase that has one, as its localName; the others'
    // downloads start when asked, and each phrase says whether its image is on its way.
    void findCachedImages(std::vector<QRPhrase>& phrases, bool downloadMissing);
    void downloadImage(const QRPhrase& phrase, const std::string& path);
    void downloadEnded(const CloudStorageRequest& request);
    void reloadAfterDownloads(int qrType);
    void uploadPhraseImage(const std::shared_ptr<QRPhraseEditParam>& edit);
    // Sends the phrase with the uploaded image's URL, or answers the failure.
    void uploadComplete(const std::shared_ptr<QRPhraseEditParam>& edit, const std::string& url);
    void submitQRPhrase(const std::shared_ptr<QRPhraseEditParam>& edit);
    // The picked image, under the URL the server took, so that no download is needed.
    void copyQRImage(const std::string& localFile, const std::string& url);
    bool showQuickCardReminder();
    static void postResult(int code, const std::string& message, const CodeTextCallback& callback);
    // Sends the phrases that the group does not hold yet, within its limit.
    void importPhrases(const QRGroup& group, const std::vector<QRPhrase>& phrases, const CodeTextCallback& callback);
    // Stores the answered phrases that carry an id.
    void saveImportedPhrases(const QRGroup& group, const std::vector<QRPhrase>& answered);

    // A type's downloads under way (by request id), whether one brought an image since
    // the type was last reported, and the timer of the next report.
    struct ImageDownloads
    {
        std::set<std::string> running;
        // Asked for no second time by a reload, only by a refresh from the server or a
        // download asked for by name.
        std::set<std::string> failed;
        bool changed = false;
        u64 timerId = 0;
    };

    std::shared_ptr<QRHttp> m_http;
    std::string m_imageFolder;
    std::map<int, ImageDownloads> m_downloads;
    // Edits stored per type: a list asked for before the count moved is read again.
    std::map<int, u64> m_editsStored;
    u64 m_imageReloadDelayMs = 1000;
};

} // namespace waiter
