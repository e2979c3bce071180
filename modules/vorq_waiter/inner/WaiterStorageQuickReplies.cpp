// The quick-reply rows of waiter.db: groups and phrases of each kind, their order,
// moves, the replacement of a kind and the phrase searches.
#include "WaiterStorage.h"

#include "vorq_database/inner/TableRows.h"

namespace waiter {

namespace {

const std::vector<std::string> kGroupKey = {"qrType", "groupID"};
const std::vector<std::string> kPhraseKey = {"qrType", "groupID", "phraseID"};
const char kInGroup[] = "qrType=? and groupID=?";
// The escape keeps "%" and "_" of a keyword literal.
const char kMatching[] = "qrType=? and (quickCode like ? escape '\\' or content like ? escape '\\')";
const char kPhraseOrder[] = "order by groupOrder, orderID";
// The panel shows the first matches only: a short key over a big store would otherwise
// hand the whole store to the tree.
const char kPanelSearchCap[] = "limit 500";

int lowBits(u64 order)
{
    return static_cast<int>(static_cast<uint32_t>(order));
}

} // namespace

bool WaiterStorage::groups(int qrType, std::vector<QRGroup>& out)
{
    return qrType != 0 && db::queryRows(*this, out, {}, "qrType=?", "", "order by orderID", "", qrType);
}

std::shared_ptr<QRGroup> WaiterStorage::groupWithID(int qrType, u64 groupID)
{
    return qrType == 0 ? nullptr : db::queryRow<QRGroup>(*this, {}, kInGroup, qrType, groupID);
}

std::shared_ptr<QRGroup> WaiterStorage::groupWithName(int qrType, const std::string& groupName)
{
    if (qrType == 0 || groupName.empty())
        return nullptr;
    return db::queryRow<QRGroup>(*this, {}, "qrType=? and groupName=?", qrType, groupName);
}

int WaiterStorage::groupCount(int qrType)
{
    return qrType == 0 ? 0 : db::countRows<QRGroup>(*this, "qrType=?", qrType);
}

int WaiterStorage::lastGroupOrder(int qrType)
{
    if (qrType == 0)
        return 0;
    auto last = db::queryOrderedRow<QRGroup>(*this, {"orderID"}, "qrType=?", "order by orderID desc", qrType);
    return last ? lowBits(last->orderID) : 0;
}

bool WaiterStorage::insertQRGroup(const QRGroup& group)
{
    return group.qrType != 0 && db::insertRow(*this, group);
}

bool WaiterStorage::updateQRGroupName(const QRGroup& group)
{
    return !group.groupName.empty() && db::updateRow(*this, group, {"groupName"}, kGroupKey);
}

bool WaiterStorage::updateQRGroupOrder(const std::vector<QRGroup>& groups)
{
    if (!isOpen() || groups.empty())
        return false;
    std::vector<QRPhrase> orders(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        orders[i].qrType = groups[i].qrType;
        orders[i].groupID = groups[i].groupID;
        orders[i].groupOrder = groups[i].orderID;
    }
    // Together: the searches sort the phrases by their group's order.
    return executeInTransaction([&groups, &orders](Database& db) {
        return db::updateRows(db, groups, {"orderID"}, kGroupKey, false)
            && db::updateRows(db, orders, {"groupOrder"}, kGroupKey, false);
    });
}

bool WaiterStorage::deleteQRGroup(int qrType, u64 groupID)
{
    if (!isOpen() || qrType == 0)
        return false;
    // A group's phrases go with it: left behind they would be found by the searches.
    return executeInTransaction([qrType, groupID](Database& db) {
        return db::deleteRows<QRPhrase>(db, kInGroup, qrType, groupID)
            && db::deleteRows<QRGroup>(db, kInGroup, qrType, groupID);
    });
}

bool WaiterStorage::phrases(int qrType, u64 groupID, std::vector<QRPhrase>& out)
{
    return qrType != 0 && db::queryRows(*this, out, {}, kInGroup, "", "order by orderID", "", qrType, groupID);
}

bool WaiterStorage::phrases(int qrType, std::vector<QRPhrase>& out)
{
    return qrType != 0 && db::queryRows(*this, out, {}, "qrType=?", "", "order by orderID", "", qrType);
}

std::shared_ptr<QRPhrase> WaiterStorage::phraseWithID(int qrType, u64 groupID, u64 phraseID)
{
    if (qrType == 0)
        return nullptr;
    return db::queryRow<QRPhrase>(*this, {}, "qrType=? and groupID=? and phraseID=?", qrType, groupID, phraseID);
}

std::shared_ptr<QRPhrase> WaiterStorage::phraseWithContent(int qrType, u64 groupID, const std::string& content)
{
    if (qrType == 0 || content.empty())
        return nullptr;
    return db::queryRow<QRPhrase>(*this, {}, "qrType=? and groupID=? and content=?", qrType, groupID, content);
}

std::shared_ptr<QRPhrase> WaiterStorage::phraseWithContentAndCode(int qrType, u64 groupID,
                                                                  const std::string& content,
                                                                  const std::string& quickCode)
{
    if (qrType == 0 || content.empty())
        return nullptr;
    return db::queryRow<QRPhrase>(*this, {}, "qrType=? and groupID=? and content=? and quickCode=?", qrType,
                                  groupID, content, quickCode);
}

int WaiterStorage::phraseCount(int qrType, u64 groupID)
{
    return qrType == 0 ? 0 : db::countRows<QRPhrase>(*this, kInGroup, qrType, groupID);
}

int WaiterStorage::lastPhraseOrder(int qrType, u64 groupID)
{
    if (qrType == 0)
        return 0;
    auto last = db::queryOrderedRow<QRPhrase>(*this, {"orderID"}, kInGroup, "order by orderID desc", qrType, groupID);
    return last ? lowBits(last->orderID) : 0;
}

bool WaiterStorage::insertQRPhrase(const QRPhrase& phrase)
{
    return phrase.qrType != 0 && db::insertRow(*this, phrase);
}

bool WaiterStorage::insertQRPhrases(const std::vector<QRPhrase>& phrases)
{
    return !phrases.empty() && db::insertRows(*this, phrases, true);
}

bool WaiterStorage::updateQRPhrase(const QRPhrase& phrase)
{
    return !phrase.content.empty()
        && db::updateRow(*this, phrase, {"content", "quickCode", "url", "localName"}, kPhraseKey);
}

bool WaiterStorage::updateQRPhrasesOrder(const std::vector<QRPhrase>& phrases)
{
    return !phrases.empty() && db::updateRows(*this, phrases, {"orderID"}, kPhraseKey, true);
}

bool WaiterStorage::movePhrase(int qrType, u64 oldGroupID, u64 oldPhraseID, const QRPhrase& phrase)
{
    return db::updateRow(*this, phrase, {"groupID", "groupOrder", "phraseID", "orderID"},
                         "qrType=? and groupID=? and phraseID=?", qrType, oldGroupID, oldPhraseID);
}

bool WaiterStorage::deleteQRPhrase(int qrType, u64 groupID, u64 phraseID)
{
    return qrType != 0
        && db::deleteRows<QRPhrase>(*this, "qrType=? and groupID=? and phraseID=?", qrType, groupID, phraseID);
}

bool WaiterStorage::deleteAllQR(int qrType)
{
    if (!isOpen() || qrType == 0)
        return false;
    return executeInTransaction([qrType](Database& db) {
        return db::deleteRows<QRPhrase>(db, "qrType=?", qrType) && db::deleteRows<QRGroup>(db, "qrType=?", qrType);
    });
}

bool WaiterStorage::searchGroupPhrases(int qrType, const std::string& keyword, std::vector<QRPhrase>& out)
{
    if (keyword.empty())
        return false;
    const std::string pattern = db::containsPattern(keyword);
    return db::queryRows(*this, out, {}, kMatching, "", kPhraseOrder, kPanelSearchCap, qrType, pattern, pattern);
}

bool WaiterStorage::searchPhrases(int qrType, const std::string& keyword, std::vector<QRPhrase>& out)
{
    if (keyword.empty())
        return db::queryRows(*this, out, {}, "qrType=?", "", kPhraseOrder, "limit 100", qrType);
    const std::string pattern = db::containsPattern(keyword);
    return db::queryRows(*this, out, {}, kMatching, "", kPhraseOrder, "limit 100", qrType, pattern, pattern);
}

} // namespace waiter
