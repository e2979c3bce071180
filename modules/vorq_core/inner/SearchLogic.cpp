#include "SearchLogic.h"

#include "CoreNetwork.h"

#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/storage/DataStorage.h"

#include <algorithm>

namespace {

constexpr int kPreviewLimit = 5;
constexpr int kListLimit = 500;
constexpr std::size_t kShownKeys = 100;

// Entries on their way to the main thread; whatever is not handed over is deleted.
struct PendingEntries
{
    QVector<QSearchInfo*> entries;
    ~PendingEntries() { qDeleteAll(entries); }
};

} // namespace

std::shared_ptr<SearchLogic> SearchLogic::create(std::shared_ptr<ISearchContext> context)
{
    return std::shared_ptr<SearchLogic>(new SearchLogic(std::move(context)));
}

SearchLogic::SearchLogic(std::shared_ptr<ISearchContext> context)
    : m_context(std::move(context))
{
}

SearchLogic::~SearchLogic()
{
    delete m_observer;
}

void SearchLogic::setSource(SearchSource which, std::shared_ptr<ISearchSource> source)
{
    std::lock_guard<std::mutex> lock(m_sourcesMutex);
    m_sources[which] = std::move(source);
}

void SearchLogic::setSessionIdMaker(SessionIdMaker maker)
{
    std::lock_guard<std::mutex> lock(m_sourcesMutex);
    m_sessionIdMaker = std::move(maker);
}

std::shared_ptr<ISearchSource> SearchLogic::source(SearchSource which) const
{
    std::lock_guard<std::mutex> lock(m_sourcesMutex);
    auto it = m_sources.find(which);
    return it == m_sources.end() ? nullptr : it->second;
}

void SearchLogic::search(int kind, const std::string& keyword)
{
    if (!m_context || keyword.empty())
        return;
    u64 generation = 0;
    switch (kind) {
    case 1:
        generation = startGeneration({&QSearchObserver::orderResult, &QSearchObserver::customerResult,
                                      &QSearchObserver::groupResult, &QSearchObserver::mateResult,
                                      &QSearchObserver::messageResult});
        break;
    case 2:
        generation = startGeneration({&QSearchObserver::messageResult});
        break;
    case 3:
        generation = startGeneration({&QSearchObserver::customerResult});
        break;
    case 4:
        generation = startGeneration({&QSearchObserver::groupResult});
        break;
    case 5:
        generation = startGeneration({&QSearchObserver::mateResult});
        break;
    default:
        return;
    }
    std::weak_ptr<SearchLogic> weak = shared_from_this();
    m_context->dispatch([weak, kind, keyword, generation] {
        if (auto self = weak.lock())
            self->runSearch(kind, keyword, generation);
    });
}

std::size_t SearchLogic::slotOf(Member member)
{
    const Member members[kMembers] = {&QSearchObserver::messageResult, &QSearchObserver::customerResult,
                                      &QSearchObserver::orderResult,   &QSearchObserver::groupResult,
                                      &QSearchObserver::mateResult,    &QSearchObserver::preciseResult};
    for (std::size_t slot = 0; slot < kMembers; ++slot) {
        if (members[slot] == member)
            return slot;
    }
    return 0;
}

u64 SearchLogic::startGeneration(std::initializer_list<Member> members)
{
    std::lock_guard<std::mutex> lock(m_generationMutex);
    const u64 generation = ++m_generation;
    for (Member member : members)
        m_askedBy[slotOf(member)] = generation;
    return generation;
}

void SearchLogic::runSearch(int kind, const std::string& keyword, u64 generation)
{
    // on the core queue
    if (!m_context || keyword.empty())
        return;
    switch (kind) {
    case 1: {
        // The server's customers by order are shown on the preview only.
        std::weak_ptr<SearchLogic> weak = shared_from_this();
        const auto orders = [weak, generation](int, const QVector<QSearchInfo*>& entries) {
            if (auto self = weak.lock())
                self->deliver(&QSearchObserver::orderResult, generation, entries);
            else
                qDeleteAll(entries);
        };
        if (auto network = m_context->coreNetwork())
            network->searchOrders(m_context->venderId(false), keyword, orders);
        else
            orders(-1, QVector<QSearchInfo*>());
        searchCustomers(keyword, kPreviewLimit, generation);
        searchPlain(SearchSource::Groups, &QSearchObserver::groupResult, keyword, kPreviewLimit, generation);
        searchPlain(SearchSource::Colleagues, &QSearchObserver::mateResult, keyword, kPreviewLimit, generation);
        searchMessages(keyword, kPreviewLimit, generation);
        break;
    }
    case 2:
        searchMessages(keyword, kListLimit, generation);
        break;
    case 3:
        searchCustomers(keyword, kListLimit, generation);
        break;
    case 4:
        searchPlain(SearchSource::Groups, &QSearchObserver::groupResult, keyword, kListLimit, generation);
        break;
    case 5:
        searchPlain(SearchSource::Colleagues, &QSearchObserver::mateResult, keyword, kListLimit, generation);
        break;
    default:
        break;
    }
}

void SearchLogic::searchPlain(SearchSource which, Member member, const std::string& keyword, int limit,
                              u64 generation)
{
    auto found = source(which);
    if (!found)
        return;
    std::weak_ptr<SearchLogic> weak = shared_from_this();
    found->search(keyword, limit, [weak, member, generation](std::vector<QSearchInfo> entries) {
        if (auto self = weak.lock())
            self->deliver(member, generation, std::move(entries));
    });
}

void SearchLogic::searchCustomers(const std::string& keyword, int limit, u64 generation)
{
    // Each source that is there answers: stored customers first, then the sessions
    // (a source a module has not joined yet stands for no matches). With neither
    // there, no answer, as for the other kinds whose module has not joined.
    if (!source(SearchSource::Customers) && !source(SearchSource::CustomerSessions))
        return;
    std::weak_ptr<SearchLogic> weak = shared_from_this();
    auto withSessions = [weak, keyword, limit, generation](std::vector<QSearchInfo> stored) {
        auto self = weak.lock();
        if (!self)
            return;
        auto carried = std::make_shared<std::vector<QSearchInfo>>(std::move(stored));
        auto deliver = [weak, carried, limit, generation](std::vector<QSearchInfo> found) {
            if (auto self = weak.lock())
                self->deliver(&QSearchObserver::customerResult, generation,
                              self->mergeCustomers(std::move(*carried), std::move(found), limit));
        };
        if (auto sessions = self->source(SearchSource::CustomerSessions))
            sessions->search(keyword, limit, deliver);
        else
            deliver({});
    };
    if (auto users = source(SearchSource::Customers))
        users->search(keyword, limit, withSessions);
    else
        withSessions({});
}

std::vector<QSearchInfo> SearchLogic::mergeCustomers(std::vector<QSearchInfo> users,
                                                     std::vector<QSearchInfo> sessions, int limit) const
{
    // on the session module's queue
    if (sessions.empty())
        return users;
    SessionIdMaker makeId;
    {
        std::lock_guard<std::mutex> lock(m_sourcesMutex);
        makeId = m_sessionIdMaker;
    }
    // A customer with a session is listed once, as the session's entry; ordered by
    // session id, code unit by code unit.
    std::map<QString, QSearchInfo> bySession;
    for (auto& session : sessions) {
        if (!session.sessionId.isEmpty())
            bySession.emplace(session.sessionId, std::move(session));
    }
    const std::string venderId = m_context ? m_context->venderId(true) : std::string();
    for (auto& user : users) {
        user.venderId = QString::fromStdString(venderId);
        user.sessionId = makeId ? QString::fromStdString(makeId(venderId, 4, user.app.toStdString(),
                                                                user.pin.toStdString()))
                                : QString();
        if (!user.sessionId.isEmpty())
            bySession.emplace(user.sessionId, std::move(user));
    }
    std::vector<QSearchInfo> merged;
    for (auto& entry : bySession) {
        if (merged.size() >= static_cast<std::size_t>(std::max(limit, 0)))
            break;
        merged.push_back(std::move(entry.second));
    }
    return merged;
}

void SearchLogic::searchMessages(const std::string& keyword, int limit, u64 generation)
{
    auto customerChats = source(SearchSource::CustomerChats);
    if (!customerChats)
        return;
    std::weak_ptr<SearchLogic> weak = shared_from_this();
    customerChats->search(keyword, limit, [weak, keyword, limit, generation](std::vector<QSearchInfo> first) {
        auto self = weak.lock();
        if (!self)
            return;
        auto groupChats = self->source(SearchSource::GroupChats);
        if (!groupChats)
            return;
        auto carried = std::make_shared<std::vector<QSearchInfo>>(std::move(first));
        groupChats->search(keyword, limit, [weak, carried, generation](std::vector<QSearchInfo> second) {
            auto self = weak.lock();
            if (!self)
                return;
            std::vector<QSearchInfo> all = std::move(*carried);
            all.insert(all.end(), std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()));
            std::stable_sort(all.begin(), all.end(), [](const QSearchInfo& a, const QSearchInfo& b) {
                return a.timestamp > b.timestamp;
            });
            self->deliver(&QSearchObserver::messageResult, generation, std::move(all));
        });
    });
}

void SearchLogic::preciseSearch(const std::string& keyword)
{
    if (!m_context || keyword.empty())
        return;
    const u64 generation = startGeneration({&QSearchObserver::preciseResult});
    std::weak_ptr<SearchLogic> weak = shared_from_this();
    const auto precise = [weak, generation](int, const QVector<QSearchInfo*>& entries) {
        if (auto self = weak.lock())
            self->deliver(&QSearchObserver::preciseResult, generation, entries);
        else
            qDeleteAll(entries);
    };
    if (auto network = m_context->coreNetwork())
        network->searchUniverse(m_context->venderId(false), keyword, precise);
    else
        precise(-1, QVector<QSearchInfo*>());
}

void SearchLogic::deliver(Member member, u64 generation, std::vector<QSearchInfo> entries)
{
    QVector<QSearchInfo*> list;
    list.reserve(static_cast<int>(entries.size()));
    for (auto& entry : entries)
        list.append(new QSearchInfo(std::move(entry)));
    deliver(member, generation, list);
}

void SearchLogic::deliver(Member member, u64 generation, const QVector<QSearchInfo*>& entries)
{
    auto pending = std::make_shared<PendingEntries>();
    pending->entries = entries;
    std::weak_ptr<SearchLogic> weak = shared_from_this();
    MainQueue::asyncDispatch([weak, member, generation, pending] {
        // The observer is the one current at delivery.
        auto self = weak.lock();
        if (!self || !self->m_observer || !(self->m_observer->*member))
            return;
        {
            std::lock_guard<std::mutex> lock(self->m_generationMutex);
            if (self->m_askedBy[slotOf(member)] != generation)
                return; // a later search asked for this list
        }
        const auto receiver = self->m_observer->*member;
        QVector<QSearchInfo*> handed;
        handed.swap(pending->entries);
        receiver(handed);
    });
}

int SearchLogic::addSearchObserver(QSearchObserver* observer)
{
    if (observer == m_observer)
        return m_registration;
    delete m_observer;
    m_observer = observer;
    m_registration = observer ? ++m_lastRegistration : 0;
    return m_registration;
}

void SearchLogic::removeSearchObserver(int registration)
{
    if (registration == 0 || registration != m_registration)
        return;
    delete m_observer;
    m_observer = nullptr;
    m_registration = 0;
}

void SearchLogic::addSearchKey(const std::string& text)
{
    if (!m_context || text.empty())
        return;
    std::weak_ptr<SearchLogic> weak = shared_from_this();
    m_context->dispatch([weak, text] {
        auto self = weak.lock();
        auto storage = self && self->m_context ? self->m_context->dataStorage() : nullptr;
        if (!storage)
            return;
        SearchKey key;
        key.searchText = text;
        key.timestamp = TimeCorrector::currentTimestamp();
        if (storage->querySearchKey(text))
            storage->updateSearchKey(key);
        else
            storage->insertSearchKey(key);
    });
}

void SearchLogic::allSearchKey(Keys callback)
{
    if (!m_context || !callback)
        return;
    std::weak_ptr<SearchLogic> weak = shared_from_this();
    m_context->dispatch([weak, callback] {
        auto self = weak.lock();
        if (!self)
            return;
        QVector<QString> keys;
        auto storage = self->m_context ? self->m_context->dataStorage() : nullptr;
        std::vector<SearchKey> rows;
        if (storage)
            storage->querySearchKeys(rows);
        for (const auto& row : rows) {
            if (row.searchText.empty())
                continue;
            if (static_cast<std::size_t>(keys.size()) >= kShownKeys) {
                // The table keeps this row and the ones listed; older rows go.
                storage->deleteSearchKeysBefore(row.timestamp);
                break;
            }
            keys.append(QString::fromStdString(row.searchText));
        }
        MainQueue::asyncDispatch([callback, keys] { callback(keys); });
    });
}

void SearchLogic::clearSearchKey()
{
    if (!m_context)
        return;
    std::weak_ptr<SearchLogic> weak = shared_from_this();
    m_context->dispatch([weak] {
        auto self = weak.lock();
        auto storage = self && self->m_context ? self->m_context->dataStorage() : nullptr;
        if (storage)
            storage->deleteAllSearchKeys();
    });
}
