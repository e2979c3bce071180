/*
 * Connects the global search to the modules held by the core context: each source passes the
 * keyword to a module, turns the records it answers with into search entries and hands them to the
 * search. A source keeps a weak reference to the context and asks it for the module at each
 * search, so it always meets the module of that moment. The request is made on the caller's
 * thread, while conversion and the found callback run on the queue where the module answers.
 * Without the context or the module a source returns silently and found is not called.
 * attachModuleSearchSources registers one source for each search kind, and the session id maker.
 */
#include "SearchSources.h"

#include "CoreContext.h"
#include "SearchConverters.h"
#include "SearchLogic.h"

#include "vorq_business/group/GroupModel.h"
#include "vorq_business/group/GroupModule.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/SessionModule.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/UserModule.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatModule.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include <map>

namespace {

// Customer sessions whose pin holds the keyword, newest first.
class SessionSource : public ISearchSource
{
public:
    explicit SessionSource(std::weak_ptr<CoreContext> context)
        : m_context(std::move(context))
    {
    }

    void search(const std::string& keyword, int limit, Found found) override
    {
        // The locked pointers live just for the request. The reply captures the keyword and found
        // by value and nothing of this source, so the source may be gone by the time the module
        // answers.
        auto context = m_context.lock();
        auto module = context ? context->sessionModule() : nullptr;
        if (!module)
            return;
        module->searchSessions(4, keyword, limit, [keyword, found](std::vector<SessionModel> sessions) {
            // on the session module's queue
            std::vector<QSearchInfo> entries;
            entries.reserve(sessions.size());
            for (const SessionModel& session : sessions) {
                QSearchInfo entry;
                // The limit goes to the module and refusal comes afterwards: if the module hands
                // over 5 sessions and 2 are refused, found gets 3 entries and no further query
                // fills the gap.
                if (::search::entryOfSession(session, keyword, entry))
                    entries.push_back(std::move(entry));
            }
            // Called for an empty list too, so the search can tell "nothing found" from a source
            // that does not answer.
            found(std::move(entries));
        });
    }

private:
    std::weak_ptr<CoreContext> m_context;
};

// A source served by a module of the moment, which the search function asks through
// the context.
class ContextSource : public ISearchSource
{
public:
    using Search = void (*)(CoreContext& context, const std::string& keyword, int limit, Found found);

    ContextSource(std::weak_ptr<CoreContext> context, Search search)
        : m_context(std::move(context))
        , m_search(search)
    {
    }

    void search(const std::string& keyword, int limit, Found found) override
    {
        // The locked pointer outlives the call, so the reference given to the search function is
        // valid for its whole run. A search function must not capture that reference in its reply,
        // which may come after the context has ended.
        if (auto context = m_context.lock())
            m_search(*context, keyword, limit, std::move(found));
    }

private:
    std::weak_ptr<CoreContext> m_context;
    // A plain function pointer is enough because the functions below carry no state: context,
    // keyword, limit and found all arrive as arguments.
    Search m_search;
};

// Stored customers whose pin or names hold the keyword, the most recently seen first.
void searchCustomers(CoreContext& context, const std::string& keyword, int limit, ISearchSource::Found found)
{
    if (auto module = context.userModule()) {
        module->searchWaiterCustomers("customer", keyword, limit, [keyword, found](const std::vector<UserModel>& users) {
            // on the "contacts" queue
            std::vector<QSearchInfo> entries;
            entries.reserve(users.size());
            for (const UserModel& user : users) {
                QSearchInfo entry;
                if (::search::entryOfCustomer(user, keyword, entry))
                    entries.push_back(std::move(entry));
            }
            found(std::move(entries));
        });
    }
}

// Colleagues of the organisation whose pin or name holds the keyword, the agent left out.
void searchColleagues(CoreContext& context, const std::string& keyword, int limit, ISearchSource::Found found)
{
    if (auto module = context.userModule()) {
        module->searchOrgUsers(keyword, limit, true, [keyword, found](const std::vector<OrgModel>& members) {
            // on the "contacts" queue
            std::vector<QSearchInfo> entries;
            entries.reserve(members.size());
            for (const OrgModel& member : members) {
                // Records of another kind are skipped after the module has applied its search, so
                // the list may be shorter than the number of members it handed over.
                if (member.orgKind != 10)
                    continue;
                QSearchInfo entry;
                ::search::entryOfColleague(member, keyword, entry);
                // Unlike customers and sessions, a colleague is not tested for refusal: each
                // member that passed the kind check becomes an entry.
                entries.push_back(std::move(entry));
            }
            found(std::move(entries));
        });
    }
}

// Joined groups whose id or names hold the keyword, newest first.
void searchGroups(CoreContext& context, const std::string& keyword, int limit, ISearchSource::Found found)
{
    if (auto module = context.groupModule()) {
        module->searchGroup(keyword, limit, [keyword, found](const std::vector<GroupModel>& groups) {
            // on the group logic queue
            std::vector<QSearchInfo> entries(groups.size());
            // The entries are made up front and filled by index, so entry i belongs to group i,
            // the module's order is kept and the two counts are equal.
            for (std::size_t i = 0; i < groups.size(); ++i)
                ::search::entryOfGroup(groups[i], keyword, entries[i]);
            found(std::move(entries));
        });
    }
}

// Stored messages of one chat kind holding the keyword, newest first, each with the
// local session it belongs to.
class ChatSource : public ISearchSource
{
public:
    ChatSource(std::weak_ptr<CoreContext> context, int kind)
        : m_context(std::move(context))
        , m_kind(kind)
    {
    }

    void search(const std::string& keyword, int limit, Found found) override
    {
        auto context = m_context.lock();
        auto module = context ? context->chatModule() : nullptr;
        if (!module)
            return;
        module->searchMessage(m_kind, keyword, limit,
                              [keyword, found](std::map<u64, chat::LocalSessionModel> sessions,
                                               std::vector<chat::ChatMessageModel> messages) {
                                  // on the chat logic's queue
                                  std::vector<QSearchInfo> entries;
                                  entries.reserve(messages.size());
                                  for (const chat::ChatMessageModel& message : messages) {
                                      // Messages carry just the number of their session, and the
                                      // module sends the sessions beside them in a map keyed by
                                      // that number. One session can therefore serve several
                                      // messages.
                                      auto session = sessions.find(message.sessionNumber);
                                      // A message without its session cannot be shown and is left
                                      // out: for messages of sessions 7, 7 and 9 with 7 alone in
                                      // the map, two entries result.
                                      if (session == sessions.end())
                                          continue;
                                      QSearchInfo entry;
                                      ::search::entryOfMessage(session->second, message, keyword, entry);
                                      entries.push_back(std::move(entry));
                                  }
                                  found(std::move(entries));
                              });
    }

private:
    std::weak_ptr<CoreContext> m_context;
    int m_kind;
};

} // namespace

void attachModuleSearchSources(SearchLogic& search, const std::weak_ptr<CoreContext>& context)
{
    search.setSource(SearchSource::Customers, std::make_shared<ContextSource>(context, searchCustomers));
    search.setSource(SearchSource::CustomerSessions, std::make_shared<SessionSource>(context));
    search.setSource(SearchSource::Colleagues, std::make_shared<ContextSource>(context, searchColleagues));
    search.setSource(SearchSource::Groups, std::make_shared<ContextSource>(context, searchGroups));
    // One class serves both chat searches; the number is the chat kind handed to searchMessage, 4
    // for the customer chats and 2 for the group chats.
    search.setSource(SearchSource::CustomerChats, std::make_shared<ChatSource>(context, 4));
    search.setSource(SearchSource::GroupChats, std::make_shared<ChatSource>(context, 2));
    // The maker captures the weak context by value, so registering it does not prolong the
    // context's life. An empty string is its answer when the context or the session module is
    // gone, which matches the contract of SessionIdMaker.
    search.setSessionIdMaker([context](const std::string& venderId, int sessionType, const std::string& app,
                                       const std::string& pin) {
        auto c = context.lock();
        auto module = c ? c->sessionModule() : nullptr;
        return module ? module->makeSessionID(venderId, sessionType, app, pin) : std::string();
    });
}
