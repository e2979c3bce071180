// The user service of a started core whose TCP client is logged in to the stand-in:
// after the login the server's card of the agent, its contacts, organisation and the
// cards of a colleague and a customer reach the service's listeners on the main thread,
// a user nobody knows comes as asked, the search finds stored customers and colleagues
// through the user module, and the session service's consultations reach the
// customers' status and the settings' clean-up its store.
#include "ServiceTestSupport.h"
#include "StorageTestSupport.h"
#include "UserTestSupport.h"

#include "common/ParsedJson.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "devserver/DevServer.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/user/UserModule.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/CoreTestSupport.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/SearchLogic.h"
#include "vorq_core/inner/SessionServicePrivate.h"
#include "vorq_network/TCPClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

#include <sys/stat.h>

using testsupport::parsed;

namespace {

using usertest::Inbox;

// Needs a live QCoreApplication, whose thread counts as the main thread here.
bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Takes over the entries and deletes them, so the caller must not use the vector's pointers
// afterwards. A space follows each pin, which is why the expected texts end in one, as in "buyer7
// ".
std::string pinsOf(const QVector<QSearchInfo*>& entries)
{
    std::string text;
    for (const QSearchInfo* entry : entries)
        text += entry->pin.toStdString() + " ";
    qDeleteAll(entries);
    return text;
}

// Holds a complete core context whose endpoints point at a local server, with a small contacts
// store prepared on disk. SetUp stops short of authSucceed, so a test that needs the server's data
// after a login calls that itself.
class UserWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainQueue::startQueue();
        server = std::make_unique<devserver::DevServer>();
        ASSERT_TRUE(server->start());
        // Scripted before the client connects, so the answers are in place whenever the core asks.
        // There is no card for buyer7, buyer8 or stranger: the first two exist just in the local
        // store and the last one nowhere.
        usertest::scriptStandIn(*server, parsed(R"({
            "cards": [{"app": "vi.ridiru", "pin": "waiter", "nickname": "Agent From Server"},
                      {"app": "vi.ridiru", "pin": "bob", "nickname": "Bob"},
                      {"app": "im.customer", "pin": "buyer1", "nickname": "Buyer One"}],
            "labels": [{"labelId": "1", "name": "Friends", "seq": 1, "ver": 2}],
            "rosters": {"1": [{"app": "im.customer", "pin": "buyer1", "note": "Regular"}]},
            "org": {"group": [{"groupid": 2, "groupname": "Service",
                               "users": [{"pin": "bob", "nickname": "Bob"}]}]}})"));
        CoreConfig config;
        // Comes before the assignments below, so that this server's own addresses win for any
        // field set twice.
        coretest::useLoopbackEndpoints(config);
        config.dataRoot = root.path();
        config.tcpServer = "127.0.0.1";
        config.tcpPort = server->imPort();
        config.talloGateWayUrl = server->gatewayUrl();
        config.fileServiceUrl = server->httpBase();
        context = std::make_shared<CoreContext>();
        context->initContext(config);
        service = context->userService();
        ASSERT_TRUE(service);
        ASSERT_TRUE(context->userModule());
        std::shared_ptr<TCPClient> client = context->tcpClient();
        ASSERT_TRUE(client);
        ASSERT_TRUE(testsupport::connectAgent(*client, *server));
        ::mkdir(folder().c_str(), 0700);
        // Seen lately: the login's clean-up drops only cards older than a week.
        const u64 now = TimeCorrector::currentTimestamp();
        // Written before didChangeUser hands the folder to the core, so the user's data is already
        // there at that point. Both customers get a recent time, with buyer8 60000 behind buyer7;
        // the clean-up test places its limit between the two.
        usertest::storeContacts(folder(), {{usertest::userOf("buyer7", "im.customer", now),
                                            usertest::userOf("buyer8", "im.customer", now - 60000)},
                                           {},
                                           {},
                                           {}});
        context->setVenderId("v1");
        // Has to name the same folder as the store above and the path that the tests later read
        // rows from.
        context->didChangeUser("vi.ridiru", "waiter", true, folder());
    }

    void TearDown() override
    {
        // Lets the module's pending work finish while the context and the connection still exist.
        // The checks for null cover a SetUp that ended at a failed assertion.
        if (context && context->userModule())
            usertest::drain(*context->userModule());
        // The fixture's own reference to the service goes before the context that supplied it.
        service.reset();
        if (context) {
            if (context->tcpClient())
                context->tcpClient()->closeConnect();
            // Runs after the connection is closed and before the context is released; the server
            // outlasts both.
            context->quitApp();
        }
        context.reset();
        server.reset();
    }

    std::string folder() const { return root.path("waiter"); }

    // The first member, so it is destroyed last and the files outlive the objects that use them.
    coretest::TempFolder root;
    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<CoreContext> context;
    std::shared_ptr<UserService> service;
};

} // namespace

TEST_F(UserWiringTest, TheServersDataReachesTheListenersAfterTheLogin)
{
    // The callbacks hold the inboxes through shared pointers, so a call that arrives after the
    // test body has returned still finds its inbox alive.
    auto agent = std::make_shared<Inbox<std::string>>();
    service->addCurrentUserListener([agent](const QUserInfo& user, const QString&) {
        // The thread becomes part of the recorded text, so a callback on the wrong thread fails
        // the comparison instead of passing unnoticed.
        agent->add(user.nickname.toStdString() + (onMainThread() ? " main" : " elsewhere"));
    });
    auto contacts = std::make_shared<Inbox<std::string>>();
    auto* roster = new QRosterListObserver;
    roster->contactsChanged = [contacts](const QVector<QTeamInfo*>& teams,
                                         const QMap<QString, QVector<QUserInfo*>>& users) {
        std::string text;
        // "1" is the scripted label's id. A missing key yields an empty list and therefore an
        // empty text, which the wait further down does not accept.
        for (const QUserInfo* user : users.value("1"))
            text += user->pin.toStdString() + "/" + user->namecard.toStdString() + " ";
        contacts->add(text);
        // The callback owns the teams and users it receives: the text is built first, then
        // everything is deleted, including the lists of labels the test does not look at.
        qDeleteAll(teams);
        for (const QVector<QUserInfo*>& list : users)
            qDeleteAll(list);
    };
    service->addRosterObserver(roster);
    auto colleague = std::make_shared<Inbox<std::string>>();
    auto* bob = new QUserObserver;
    bob->userInfoChanged = [colleague](const QUserInfo& user) { colleague->add(user.showName.toStdString()); };
    service->addUserObserver("vi.ridiru", "bob", bob, false, false);
    auto customer = std::make_shared<Inbox<std::string>>();
    auto* buyer = new QUserObserver;
    buyer->userInfoChanged = [customer](const QUserInfo& user) {
        customer->add(user.nickname.toStdString() + (onMainThread() ? " main" : " elsewhere"));
    };
    service->addUserObserver("im.customer", "buyer1", buyer, false, false);

    // Comes after all four registrations, so the updates that the login sets off find their
    // listeners in place.
    context->authSucceed("aid-1");
    // Searches all recorded calls rather than the last one, as the listener may be told of an
    // earlier or a later state as well. On a timeout the message shows the last text received.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const std::vector<std::string> all = agent->all();
        return std::find(all.begin(), all.end(), "Agent From Server main") != all.end();
    }, 15000)) << (agent->size() ? agent->all().back() : "nothing told");
    EXPECT_EQ("Agent From Server", context->currentUser().nickname.toStdString());
    // The scripted roster's note "Regular" is expected as the contact's namecard.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const std::vector<std::string> all = contacts->all();
        return std::find(all.begin(), all.end(), "buyer1/Regular ") != all.end();
    }, 15000));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const std::vector<std::string> all = colleague->all();
        return std::find(all.begin(), all.end(), "Bob") != all.end();
    }, 15000));
    // The roster entry carries just a pin and a note, so the nickname "Buyer One" has to come from
    // the scripted card.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const std::vector<std::string> all = customer->all();
        return std::find(all.begin(), all.end(), "Buyer One main") != all.end();
    }, 15000)) << "the contact's card from the server";

    auto groups = std::make_shared<Inbox<std::string>>();
    // A query answers with what is known at that moment and does not report later changes, so the
    // condition asks again on each round until the organisation has arrived.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        service->queryOrgs(false, false,
                           [groups](const QVector<QAdvisoryGroup*>& found, const QMap<QString, QVector<QUserInfo*>>& members) {
                               std::string text;
                               for (const QAdvisoryGroup* group : found)
                                   text += group->orgPin.toStdString() + ":" + group->name.toStdString();
                               for (const QUserInfo* user : members.value("2"))
                                   text += " " + user->pin.toStdString();
                               groups->add(text);
                               qDeleteAll(found);
                               for (const QVector<QUserInfo*>& list : members)
                                   qDeleteAll(list);
                           });
        // Waits for the answer to this round's query: with two answers recorded so far, asked is 3
        // and the new text is at index 2. The expected "2:Service bob" joins the scripted group
        // id, its name and its one member.
        const std::size_t asked = groups->size() + 1;
        return groups->waitFor(asked) && groups->at(asked - 1) == "2:Service bob";
    }, 15000)) << (groups->size() ? groups->all().back() : "no answer");
}

TEST_F(UserWiringTest, AUserNobodyKnowsComesAsAsked)
{
    auto found = std::make_shared<Inbox<std::string>>();
    // No card exists for this user on the server or in the store, yet the callback is still due,
    // with a user built from the app and pin that were asked for.
    service->queryUserBase("eim.customer", "stranger", [found](const QUserInfo& user) {
        found->add(user.appPin.toStdString() + " " + user.app.toStdString() + " " + user.pin.toStdString() + " " +
                   user.showName.toStdString() + (onMainThread() ? " main" : " elsewhere"));
    });
    service->queryUserBase("im.customer", "buyer7", true, [found](const QUserInfo& user) {
        found->add(user.appPin.toStdString() + " " + user.showName.toStdString());
    });
    ASSERT_TRUE(found->waitFor(2));
    // The shown name is masked: "stranger" has eight letters, of which the first and last remain
    // with six stars between them. The answers are also expected in the order of the queries.
    EXPECT_EQ("stranger:eim.customer eim.customer stranger s******r main", found->at(0));
    // The expected name is the pin, not the "Nick buyer7" that userOf puts into the nickname.
    EXPECT_EQ("buyer7:im.customer buyer7", found->at(1)) << "the server knows no card: the stored one";
}

TEST_F(UserWiringTest, TheSearchFindsStoredCustomersAndColleagues)
{
    // The colleagues of the server's organisation are stored after the login.
    context->authSucceed("aid-1");
    auto members = std::make_shared<Inbox<int>>();
    // The search below reads stored colleagues, so it must not start before they are there. Empty
    // answers count as rounds too and lead to another query.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        service->allOrgUsers([members](int, const QVector<QUserInfo*>& users) {
            members->add(users.size());
            qDeleteAll(users);
        });
        const std::size_t asked = members->size() + 1;
        return members->waitFor(asked) && members->at(asked - 1) > 0;
    }, 15000));

    auto customers = std::make_shared<Inbox<std::string>>();
    auto mates = std::make_shared<Inbox<std::string>>();
    auto* observer = new QSearchObserver;
    observer->customerResult = [customers](const QVector<QSearchInfo*>& found) { customers->add(pinsOf(found)); };
    observer->mateResult = [mates](const QVector<QSearchInfo*>& found) { mates->add(pinsOf(found)); };
    // This test checks no orders, but the entries handed to the callback still have to be deleted.
    observer->orderResult = [](const QVector<QSearchInfo*>& found) { qDeleteAll(found); };
    std::shared_ptr<SearchLogic> search = context->searchLogic();
    ASSERT_TRUE(search);
    const int registration = search->addSearchObserver(observer);
    search->search(3, "buyer7");
    // "bo" is just the beginning of "bob", so this also covers a match on part of the name or pin.
    search->search(5, "bo");
    ASSERT_TRUE(customers->waitFor(1));
    ASSERT_TRUE(mates->waitFor(1));
    // Looks at the first answer, so an empty result reported ahead of the match would fail the
    // test.
    EXPECT_EQ("buyer7 ", customers->at(0));
    EXPECT_EQ("bob ", mates->at(0));
    search->removeSearchObserver(registration);
}

TEST_F(UserWiringTest, ConsultationsOfTheSessionsReachTheCustomersStatus)
{
    auto told = std::make_shared<Inbox<std::string>>();
    auto* observer = new QUserObserver;
    observer->userInfoChanged = [told](const QUserInfo& user) { told->add(user.pin.toStdString()); };
    service->addUserObserver("im.customer", "buyer7", observer, false, false);
    // Registering alone already brings one call. Waiting for it here makes the second call below
    // attributable to the changed status.
    ASSERT_TRUE(told->waitFor(1)) << "the registration's pull";

    SessionModel consultation;
    consultation.sessionType = 4;
    consultation.appID = "im.customer";
    consultation.pin = "buyer7";
    consultation.consultingStatus = 1;
    consultation.customerSendTime = 1234;
    // Copies the consulting status and the time as well, so the two sessions differ just in type,
    // app and pin.
    SessionModel colleague = consultation;
    colleague.sessionType = 1;
    colleague.appID = "vi.ridiru";
    colleague.pin = "bob";
    SessionServicePrivate sessions(context);
    // The colleague's session comes first, so the customer's must still be handled after one that
    // leaves no status behind.
    sessions.updateCustomerStatus({colleague, consultation});
    ASSERT_TRUE(told->waitFor(2)) << "the stored status changed";
    // The rows are read through a separate connection, so the module has to finish its writing
    // first.
    ASSERT_TRUE(usertest::drain(*context->userModule()));
    // The query has no filter, so a row for bob would fail the comparison too. The 1 is the
    // session's consultingStatus, and its customerSendTime of 1234 is expected as activeTime.
    EXPECT_EQ((std::vector<std::string>{"buyer7:im.customer|1|1234"}),
              usertest::rowsOf(usertest::contactsPath(folder()),
                               "select appPin, consultingStatus, activeTime from UserStatus"));
}

TEST_F(UserWiringTest, TheSettingsCleanUpReachesTheStore)
{
    const CoreModuleHooks hooks = context->moduleHooks()[size_t(CoreModule::User)];
    // Checked before use, because the hook is called directly below.
    ASSERT_TRUE(hooks.cleanCache);
    ASSERT_TRUE(usertest::drain(*context->userModule()));
    // The pattern limits the result to the customers stored by SetUp, whatever other users the
    // table holds, and the ordering keeps the comparison stable.
    const std::string pins = "select pin from UserModel where pin like 'buyer%' order by pin";
    // Establishes that both rows exist beforehand, so that buyer8's absence at the end is the
    // clean-up's doing.
    ASSERT_EQ((std::vector<std::string>{"buyer7", "buyer8"}), usertest::rowsOf(usertest::contactsPath(folder()), pins));
    // With buyer7 stored at time T, buyer8 is at T - 60000. If 2000 have passed since then, the
    // limit is T - 28000: buyer8 lies before it and goes, buyer7 lies after it and stays. This
    // holds as long as less than 30000 passes between SetUp and this call.
    hooks.cleanCache(TimeCorrector::currentTimestamp() - 30000);
    // The hook's work may still be queued in the module when the call returns, so it is drained
    // before the file is read.
    ASSERT_TRUE(usertest::drain(*context->userModule()));
    EXPECT_EQ((std::vector<std::string>{"buyer7"}), usertest::rowsOf(usertest::contactsPath(folder()), pins));
}
