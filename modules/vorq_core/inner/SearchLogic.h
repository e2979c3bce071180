#pragma once

#include "vorq_core/SearchTypes.h"
#include "vorq_core_export.h"

#include <QString>
#include <QVector>

#include <array>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CoreNetwork;
class DataStorage;

// What the search needs of the core context.
class ISearchContext
{
public:
    virtual ~ISearchContext() = default;
    // Onto the "core" queue while the context lives.
    virtual void dispatch(std::function<void()> task) = 0;
    virtual std::string venderId(bool designer) = 0;
    virtual std::shared_ptr<CoreNetwork> coreNetwork() = 0;
    // The logged-in user's store (closed before login).
    virtual std::shared_ptr<DataStorage> dataStorage() = 0;
};

// One place the search looks in, served by the module that holds it: the stored records
// matching the keyword, at most limit, converted by the rules of SearchConverters.h
// (refused records left out). Answers once on the module's own queue, or never when the
// module has gone.
class ISearchSource
{
public:
    using Found = std::function<void(std::vector<QSearchInfo> entries)>;
    virtual ~ISearchSource() = default;
    virtual void search(const std::string& keyword, int limit, Found found) = 0;
};

enum class SearchSource { Customers, CustomerSessions, Groups, Colleagues, CustomerChats, GroupChats };

// The global search: the local sources and the server at once, each answering one
// member of the one observer on the main thread; and the keyword history of the user.
class VORQ_CORE_EXPORT SearchLogic : public std::enable_shared_from_this<SearchLogic>
{
public:
    // The session id of a stored customer (vender id, session type, app, pin); empty
    // when it cannot be made.
    using SessionIdMaker = std::function<std::string(const std::string& venderId, int sessionType,
                                                     const std::string& app, const std::string& pin)>;
    using Keys = std::function<void(const QVector<QString>& keys)>;

    static std::shared_ptr<SearchLogic> create(std::shared_ptr<ISearchContext> context);
    ~SearchLogic();
    SearchLogic(const SearchLogic&) = delete;
    SearchLogic& operator=(const SearchLogic&) = delete;

    // Modules join as they are built; a source that is not there never answers.
    void setSource(SearchSource which, std::shared_ptr<ISearchSource> source);
    void setSessionIdMaker(SessionIdMaker maker);

    // Kinds: 1 a preview of every source (5 each) and the server's customers by order,
    // 2 chats, 3 customers, 4 groups, 5 colleagues (500 each). A list answers only while
    // no later search asked for the same kind of list: a slow answer to an older keyword
    // or kind is dropped, never shown over the newer one.
    void search(int kind, const std::string& keyword);
    void preciseSearch(const std::string& keyword);
    // On the main thread. The observer is taken over; the one it replaces is deleted. The
    // registration's id removes it: a replaced owner's late removal finds another id and
    // leaves the current observer alone. 0 for no observer.
    int addSearchObserver(QSearchObserver* observer);
    void removeSearchObserver(int registration);

    void addSearchKey(const std::string& text);
    // At most 100 keywords, newest first, on the main thread.
    void allSearchKey(Keys callback);
    void clearSearchKey();

private:
    using Member = QSearchObserver::Results QSearchObserver::*;
    static constexpr std::size_t kMembers = 6;

    explicit SearchLogic(std::shared_ptr<ISearchContext> context);
    std::shared_ptr<ISearchSource> source(SearchSource which) const;
    void runSearch(int kind, const std::string& keyword, u64 generation);
    void searchCustomers(const std::string& keyword, int limit, u64 generation);
    void searchMessages(const std::string& keyword, int limit, u64 generation);
    void searchPlain(SearchSource which, Member member, const std::string& keyword, int limit, u64 generation);
    static std::size_t slotOf(Member member);
    // Marks the members as asked by a new search; answers its generation.
    u64 startGeneration(std::initializer_list<Member> members);
    std::vector<QSearchInfo> mergeCustomers(std::vector<QSearchInfo> users, std::vector<QSearchInfo> sessions,
                                            int limit) const;
    void deliver(Member member, u64 generation, std::vector<QSearchInfo> entries);
    void deliver(Member member, u64 generation, const QVector<QSearchInfo*>& entries);

    std::shared_ptr<ISearchContext> m_context;
    mutable std::mutex m_sourcesMutex;
    std::map<SearchSource, std::shared_ptr<ISearchSource>> m_sources;
    SessionIdMaker m_sessionIdMaker;
    QSearchObserver* m_observer = nullptr; // owned; on the main thread only
    int m_registration = 0;                // of m_observer
    int m_lastRegistration = 0;
    mutable std::mutex m_generationMutex;
    u64 m_generation = 0;
    std::array<u64, kMembers> m_askedBy{}; // the newest search that asked for each member
};
