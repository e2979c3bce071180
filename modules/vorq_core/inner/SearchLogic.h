#pragma once

#include "vorq_core/SearchTypes.h"
#include "vorq_core_export.h"

#include <QString>
#include <QVector>

#include <functional>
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

    // Kinds: 1 a preview of every source (5 each), 2 chats, 3 customers, 4 groups,
    // 5 colleagues (500 each); every kind also asks the server for customers by order.
    void search(int kind, const std::string& keyword);
    void preciseSearch(const std::string& keyword);
    // On the main thread. The observer is taken over; the one it replaces is deleted.
    void addSearchObserver(QSearchObserver* observer);
    void removeSearchObserver(QSearchObserver* observer);

    void addSearchKey(const std::string& text);
    // At most 100 keywords, newest first, on the main thread.
    void allSearchKey(Keys callback);
    void clearSearchKey();

private:
    using Member = QSearchObserver::Results QSearchObserver::*;

    explicit SearchLogic(std::shared_ptr<ISearchContext> context);
    std::shared_ptr<ISearchSource> source(SearchSource which) const;
    void runSearch(int kind, const std::string& keyword);
    void searchCustomers(const std::string& keyword, int limit);
    void searchMessages(const std::string& keyword, int limit);
    void searchPlain(SearchSource which, Member member, const std::string& keyword, int limit);
    std::vector<QSearchInfo> mergeCustomers(std::vector<QSearchInfo> users, std::vector<QSearchInfo> sessions,
                                            int limit) const;
    void deliver(Member member, std::vector<QSearchInfo> entries);
    void deliver(Member member, const QVector<QSearchInfo*>& entries);

    std::shared_ptr<ISearchContext> m_context;
    mutable std::mutex m_sourcesMutex;
    std::map<SearchSource, std::shared_ptr<ISearchSource>> m_sources;
    SessionIdMaker m_sessionIdMaker;
    QSearchObserver* m_observer = nullptr; // owned; on the main thread only
};
