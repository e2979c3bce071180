// The quick replies kept in waiter.db: loading, refreshing from the servers, the
// report of a reloaded type and the searches.
#include "QRProcessor.h"

#include "QRHttp.h"
#include "WaiterStorage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_waiter/IWaiterDelegate.h"

#include <algorithm>

namespace waiter {

namespace {

const char kQuickCardReminder[] = "QUICK_CARD_FEATURE_REMINDER";
const char kSearchModeTips[] = "QR_SEARCH_MODE_SET_TIPS";
const char kSearchCardTips[] = "QR_SEARCH_CARD_TIPS";
const char kImageFolder[] = "waiter/quick_reply";

} // namespace

QRProcessor::QRProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloudStorage,
                         std::shared_ptr<TCPClient> tcpClient, std::shared_ptr<WaiterStorage> storage,
                         DelegateLink delegate)
    : m_queue(queue)
    , m_cloudStorage(std::move(cloudStorage))
    , m_tcpClient(tcpClient)
    , m_storage(std::move(storage))
    , m_delegate(delegate)
    , m_http(std::make_shared<QRHttp>(std::move(queue), std::move(tcpClient)))
{
}

void QRProcessor::changeUser(const std::string& venderId)
{
    if (!venderId.empty())
        m_http->setVenderId(venderId);
}

std::string QRProcessor::imageFolderIn(const std::string& userPath)
{
    return FileUtils::appendComponent(userPath, kImageFolder);
}

void QRProcessor::createQRPath(const std::string& userPath)
{
    const std::string folder = imageFolderIn(userPath);
    m_imageFolder = !userPath.empty() && FileUtils::makeDirectory(folder) ? folder : std::string();
    if (m_imageFolder.empty())
        LOG_WARN("quick reply image folder not made");
}

std::string QRProcessor::qrImagePath(const std::string& url) const
{
    return m_imageFolder.empty() || url.empty() ? std::string() : FileUtils::cachePathForUrl(m_imageFolder, url);
}

bool QRProcessor::showQuickCardReminder()
{
    return !m_storage || m_storage->int64ValueWithKey(kQuickCardReminder) != 1;
}

void QRProcessor::loadQR(int qrType, std::vector<QRGroup>& groups, std::map<u64, std::vector<QRPhrase>>& phrases)
{
    if (!m_storage)
        return;
    m_storage->groups(qrType, groups);
    // One query for the type's phrases, not one per group.
    std::vector<QRPhrase> all;
    m_storage->phrases(qrType, all);
    for (const QRGroup& group : groups)
        phrases[group.groupID];
    findCachedImages(all, true);
    for (QRPhrase& phrase : all) {
        const auto found = phrases.find(phrase.groupID);
        if (found != phrases.end())
            found->second.push_back(std::move(phrase));
    }
}

void QRProcessor::queryQR(int qrType, GroupsAndPhrases callback)
{
    if (!callback)
        return;
    std::vector<QRGroup> groups;
    std::map<u64, std::vector<QRPhrase>> phrases;
    loadQR(qrType, groups, phrases);
    if (groups.empty())
        refreshQR(qrType, nullptr);
    callback(groups, phrases, showQuickCardReminder());
}

void QRProcessor::queryQRTeams(int qrType, std::function<void(std::vector<QRGroup>& groups)> callback)
{
    if (!callback)
        return;
    std::vector<QRGroup> groups;
    if (m_storage)
        m_storage->groups(qrType, groups);
    if (groups.empty())
        refreshQR(qrType, nullptr);
    callback(groups);
}

void QRProcessor::refreshQR(int qrType, std::function<void(int code)> callback)
{
    std::weak_ptr<QRProcessor> weak = weak_from_this();
    const u64 edits = m_editsStored[qrType];
    m_http->queryQR(qrType, [weak, qrType, callback, edits](const QuickReplyResponse& response) {
        auto self = weak.lock();
        if (!self)
            return;
        // The server may have read the list before an edit stored since: it would undo it.
        if (response.code == 1 && self->m_editsStored[qrType] != edits)
            return self->refreshQR(qrType, callback);
        if (callback)
            callback(response.code);
        self->saveQuickReply(qrType, response);
    });
}

void QRProcessor::saveQuickReply(int qrType, const QuickReplyResponse& response)
{
    if (response.code != 1) {
        LOG_ERROR("query quick reply failed, " << qrType << ", " << response.msg.size() << " bytes of message");
        return;
    }
    if (!m_storage || !m_storage->saveQuickReply(qrType, response.groups, response.phrases)) {
        LOG_WARN("quick replies of type " << qrType << " not stored");
        return;
    }
    // A list fresh from the server asks again for the images whose download failed.
    m_downloads[qrType].failed.clear();
    refreshQRList(qrType);
}

void QRProcessor::editStored(int qrType)
{
    ++m_editsStored[qrType];
    refreshQRList(qrType);
}

void QRProcessor::refreshQRList(int qrType)
{
    if (!m_delegate)
        return;
    LOG_INFO("waiter::QRProcessor::refreshQRList enter");
    std::vector<QRGroup> groups;
    std::map<u64, std::vector<QRPhrase>> phrases;
    loadQR(qrType, groups, phrases);
    m_delegate->quickReplyChanged(qrType, groups, phrases, showQuickCardReminder());
}

void QRProcessor::refreshByMallType(int mallType)
{
    refreshQR(2, nullptr);
    refreshQR(1, nullptr);
    if (mallType == 22 || mallType == 33 || mallType == 44)
        refreshQR(3, nullptr);
}

void QRProcessor::searchQR(const std::string& keyword,
                           std::function<void(std::vector<QRPhrase>& phrases, int modeTips, bool cardTips)> callback)
{
    if (!callback || !m_storage)
        return;
    std::vector<QRPhrase> found;
    for (int qrType : {1, 2, 3})
        m_storage->searchPhrases(qrType, keyword, found);
    findCachedImages(found, false);
    const int modeTips = int(m_storage->int64ValueWithKey(kSearchModeTips));
    callback(found, modeTips, m_storage->int64ValueWithKey(kSearchCardTips) != 1);
}

void QRProcessor::searchQR(int qrType, const std::string& keyword, GroupsAndPhrases callback)
{
    if (!callback || !m_storage)
        return;
    std::vector<QRPhrase> found;
    m_storage->searchGroupPhrases(qrType, keyword, found);
    findCachedImages(found, false);
    std::map<u64, std::vector<QRPhrase>> phrases;
    for (QRPhrase& phrase : found)
        phrases[phrase.groupID].push_back(std::move(phrase));
    std::vector<QRGroup> groups;
    m_storage->groups(qrType, groups);
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [&phrases](const QRGroup& group) { return !phrases.count(group.groupID); }),
                 groups.end());
    callback(groups, phrases, showQuickCardReminder());
}

} // namespace waiter
