// The rows of chat.db whose writes wait for the file, read as stored meanwhile.

#include "ChatStorage.h"

#include "AttachmentDownloadModel.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include <algorithm>
#include <unordered_set>

namespace chat {

namespace {
// Holds in memory the rows whose writes are still queued, so that reads see them before the file
// does. Each write goes through writeKeeping, which keeps its rows only if the write did not end
// at once, and forgets them when the write reports its result. The kept... and merge... methods
// then lay these rows over what a query returned. Nearly all of these reads skip the kept rows
// while writing() holds, so that code running inside a write sees the file's own state.
const int kVisible = 0;
} // namespace

// Named, not anonymous: KeptRows, a member of the class, holds these.
namespace keptrow {
// A row and the number of its writes that still wait: it is read as kept until the last
// of them ends.
template <class Row>
struct Kept
{
    // The row as the latest keep gave it, even when an earlier write of the same key is the next
    // to end.
    Row row;
    int writes = 0;
};

// Replaces the row and counts one more waiting write. A new key starts at writes 0, so two edits
// of one message leave writes at 2 and the second edit as the row. The first forget brings it to 1
// and the second edit is still read; the next forget erases it.
template <class Row>
void keep(std::map<std::string, Kept<Row>>& rows, const std::string& key, const Row& row)
{
    Kept<Row>& kept = rows[key];
    kept.row = row;
    ++kept.writes;
}

// Must run once for each keep of the key, or the row is read as kept for too long or too briefly.
// An unknown key is ignored.
template <class Row>
void forget(std::map<std::string, Kept<Row>>& rows, const std::string& key)
{
    auto it = rows.find(key);
    if (it != rows.end() && --it->second.writes <= 0)
        rows.erase(it);
}
} // namespace keptrow
using keptrow::Kept;
using keptrow::forget;
using keptrow::keep;

// Held through a shared_ptr, so that a write's done can watch it through a weak_ptr and find out
// whether the storage is gone.
struct ChatStorage::KeptRows
{
    // By msgID.
    std::map<std::string, Kept<ChatMessageModel>> messages;
    // By sessionID.
    std::map<std::string, Kept<LocalSessionModel>> sessions;
    // By the decimal text of the downloadID.
    std::map<std::string, Kept<AttachmentDownloadModel>> downloads;
};

ChatStorage::ChatStorage() : m_kept(std::make_shared<KeptRows>())
{
    setWritesInOrderOnly(true);
}

ChatStorage::~ChatStorage() = default;

namespace {
template <class Row>
using Keyed = std::vector<std::pair<std::string, Row>>;

// writeInOrder, keeping the rows under their keys in the map the member names while the
// write waits; the write's done forgets them.
template <class Row, class Rows>
bool writeKeeping(ChatStorage& store, const std::shared_ptr<Rows>& rows, std::map<std::string, Kept<Row>> Rows::*member,
                  Keyed<Row> keyed, StoreWrite write, StoreWriteDone done)
{
    // An empty key could not tell one row from another, so such rows are not kept. The write
    // itself still covers them.
    keyed.erase(std::remove_if(keyed.begin(), keyed.end(), [](const auto& entry) { return entry.first.empty(); }),
                keyed.end());
    // With nothing to keep, or inside a write where kept rows are not read, the write goes on as
    // it is.
    if (store.writing() || keyed.empty())
        return store.writeInOrder(std::move(write), std::move(done));
    std::vector<std::string> keys;
    keys.reserve(keyed.size());
    for (const auto& entry : keyed)
        keys.push_back(entry.first);
    // 0 while the write is asked, 1 once told, 2 once kept.
    auto state = std::make_shared<int>(0);
    // Weak, so that a write still queued does not prolong the life of the rows after the storage
    // is destroyed.
    std::weak_ptr<Rows> weak = rows;
    // A key that occurs twice in the list was kept twice and is forgotten twice, so the counts
    // stay even.
    auto told = [state, weak, keys = std::move(keys), member, done](StoreWriteResult result) {
        if (*state == 2)
            if (auto kept = weak.lock())
                for (const std::string& key : keys)
                    forget((*kept).*member, key);
        *state = 1;
        if (done)
            done(result);
    };
    const bool now = store.writeInOrder(std::move(write), std::move(told));
    // The result came before writeInOrder returned, so the rows never waited. Keeping them now
    // would leave them kept forever, as no later call would forget them.
    if (*state == 1)
        return now;
    *state = 2;
    for (const auto& entry : keyed)
        keep((*rows).*member, entry.first, entry.second);
    // True here means that the write is queued; its outcome reaches done only.
    return true;
}

template <class Row, class Rows>
bool writeKeeping(ChatStorage& store, const std::shared_ptr<Rows>& rows, std::map<std::string, Kept<Row>> Rows::*member,
                  const std::string& key, const Row& row, StoreWrite write, StoreWriteDone done)
{
    return writeKeeping(store, rows, member, Keyed<Row>{{key, row}}, std::move(write), std::move(done));
}

// Gives 0 an empty key, which writeKeeping drops; 42 becomes "42".
std::string downloadKey(u64 downloadID)
{
    return downloadID == 0 ? std::string() : std::to_string(downloadID);
}
} // namespace

bool ChatStorage::writeKeepingMessage(const ChatMessageModel& message, StoreWrite write, StoreWriteDone done)
{
    return writeKeeping(*this, m_kept, &KeptRows::messages, message.msgID, message, std::move(write),
                        std::move(done));
}

bool ChatStorage::writeKeepingSession(const LocalSessionModel& session, StoreWrite write, StoreWriteDone done)
{
    return writeKeeping(*this, m_kept, &KeptRows::sessions, session.sessionID, session, std::move(write),
                        std::move(done));
}

bool ChatStorage::writeKeepingDownloads(const std::vector<AttachmentDownloadModel>& downloads, StoreWrite write)
{
    Keyed<AttachmentDownloadModel> keyed;
    keyed.reserve(downloads.size());
    for (const AttachmentDownloadModel& download : downloads)
        keyed.emplace_back(downloadKey(download.downloadID), download);
    return writeKeeping(*this, m_kept, &KeptRows::downloads, std::move(keyed), std::move(write), StoreWriteDone());
}

// Lets an update method that takes one message run as a queued write. The message is copied into
// the write, since the caller's own may be gone by the time it runs.
bool ChatStorage::writeMessage(const ChatMessageModel& message, bool (ChatStorage::*write)(const ChatMessageModel&))
{
    return writeKeepingMessage(message, [row = message, write](Database& store) {
        return (static_cast<ChatStorage&>(store).*write)(row);
    });
}

// True if the write succeeded at once or was queued outside a write. False if its failure was
// already told, or if it gave false while writing() holds.
bool ChatStorage::writeOrKeep(StoreWrite write)
{
    // Shared, because the done may run long after this method has returned.
    auto told = std::make_shared<bool>(false);
    const bool now = writeInOrder(std::move(write), [told](StoreWriteResult) { *told = true; });
    return now || (!*told && !writing());
}

// Keeps rows without queuing a write, so the caller must pair it with forgetKeptMessages for the
// same msgIDs.
void ChatStorage::keepMessages(const std::vector<ChatMessageModel>& messages)
{
    for (const ChatMessageModel& message : messages)
        if (!message.msgID.empty())
            keep(m_kept->messages, message.msgID, message);
}

void ChatStorage::forgetKeptMessages(const std::vector<std::string>& msgIDs)
{
    for (const std::string& msgID : msgIDs)
        forget(m_kept->messages, msgID);
}

std::shared_ptr<ChatMessageModel> ChatStorage::keptMessage(const std::string& msgID) const
{
    if (m_kept->messages.empty() || writing())
        return nullptr;
    auto it = m_kept->messages.find(msgID);
    // A copy, so that changes by the caller do not reach the kept row.
    return it == m_kept->messages.end() ? nullptr : std::make_shared<ChatMessageModel>(it->second.row);
}

// A sessionID that is given decides alone: if it is not kept, the number is not tried. The number
// is searched row by row, as the map is ordered by sessionID.
std::shared_ptr<LocalSessionModel> ChatStorage::keptSession(const std::string& sessionID, u64 sessionNumber) const
{
    if (m_kept->sessions.empty() || writing())
        return nullptr;
    if (!sessionID.empty()) {
        auto it = m_kept->sessions.find(sessionID);
        return it == m_kept->sessions.end() ? nullptr : std::make_shared<LocalSessionModel>(it->second.row);
    }
    for (const auto& entry : m_kept->sessions)
        if (entry.second.row.sessionNumber == sessionNumber)
            return std::make_shared<LocalSessionModel>(entry.second.row);
    return nullptr;
}

// Looks at the kept rows whatever writing() says, and gives 0 when the session is not kept.
u64 ChatStorage::keptSessionNumber(const std::string& sessionID) const
{
    auto it = m_kept->sessions.find(sessionID);
    return it == m_kept->sessions.end() ? 0 : it->second.row.sessionNumber;
}

std::shared_ptr<AttachmentDownloadModel> ChatStorage::keptDownload(u64 downloadID) const
{
    if (m_kept->downloads.empty() || writing())
        return nullptr;
    auto it = m_kept->downloads.find(downloadKey(downloadID));
    return it == m_kept->downloads.end() ? nullptr : std::make_shared<AttachmentDownloadModel>(it->second.row);
}

// Goes through all rows because the keys are text, where "9" comes after "10".
u64 ChatStorage::highestKeptDownloadID() const
{
    u64 highest = 0;
    if (!writing())
        for (const auto& entry : m_kept->downloads)
            highest = std::max(highest, entry.second.row.downloadID);
    return highest;
}

// Sorts and cuts the whole of out, so it must hold nothing but this list. With IDs 9 and 7 stored,
// 8 kept and a limit of 2, the result is 9 and 8.
void ChatStorage::mergeKeptDownloads(std::vector<AttachmentDownloadModel>& out, std::size_t limit) const
{
    if (m_kept->downloads.empty() || writing())
        return;
    for (const auto& entry : m_kept->downloads) {
        const AttachmentDownloadModel& kept = entry.second.row;
        auto stored = std::find_if(out.begin(), out.end(), [&](const AttachmentDownloadModel& d) {
            return d.downloadID == kept.downloadID;
        });
        if (stored != out.end())
            *stored = kept;
        else
            out.push_back(kept);
    }
    std::sort(out.begin(), out.end(), [](const AttachmentDownloadModel& a, const AttachmentDownloadModel& b) {
        return a.downloadID > b.downloadID;
    });
    if (out.size() > limit)
        out.resize(limit);
}

// Overlays the kept messages on the page that starts at index before; earlier entries of out are
// left as they are. The range includes both from and to, and it, the filter and the limit must
// repeat those of the query, or a kept row would show up on a page where its stored form would
// not.
void ChatStorage::mergeKept(u64 sessionNumber, u64 from, u64 to, std::size_t limit, bool newestFirst,
                            const std::function<bool(const ChatMessageModel&)>& filter,
                            std::vector<ChatMessageModel>& out, std::size_t before) const
{
    if (m_kept->messages.empty() || sessionNumber == 0 || writing())
        return;
    bool added = false;
    for (const auto& entry : m_kept->messages) {
        const ChatMessageModel& kept = entry.second.row;
        if (kept.sessionNumber != sessionNumber || kept.isRemoved != kVisible || kept.timestamp < from ||
            kept.timestamp > to || (filter && !filter(kept)))
            continue;
        auto stored = std::find_if(out.begin() + before, out.end(),
                                   [&](const ChatMessageModel& m) { return m.msgID == kept.msgID; });
        // Replaced in place, or the page would show the message in both its old and its new form.
        if (stored != out.end())
            *stored = kept;
        else
            out.push_back(kept);
        added = true;
    }
    if (!added)
        return;
    // A kept row may carry another timestamp than its stored one, and new ones were appended, so
    // the page is ordered again as the query ordered it.
    std::stable_sort(out.begin() + before, out.end(), [newestFirst](const ChatMessageModel& a, const ChatMessageModel& b) {
        if (a.timestamp != b.timestamp)
            return newestFirst ? a.timestamp > b.timestamp : a.timestamp < b.timestamp;
        return newestFirst ? a.mid > b.mid : a.mid < b.mid;
    });
    // Cuts the far end of the page: with stored times 50 and 40, a kept 45 and a limit of 2,
    // newest first, 40 drops out and a later page can fetch it.
    if (out.size() - before > limit)
        out.resize(before + limit);
}

} // namespace chat
