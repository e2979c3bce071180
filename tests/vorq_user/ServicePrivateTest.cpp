// The user service's private part over the user module and a real contacts.db: the
// cache of recently used users (its key, limit, hits, entries never changed once handed
// out, icons of one application), the user observers (order, removal from inside a
// callback, refusals and who owns them, pull answers only while the registration
// stands), the roster observers' reports and the agent's own card.
#include "ServiceTestSupport.h"
#include "StorageTestSupport.h"
#include "UserTestSupport.h"

#include "common/TestSupport.h"
#include "vorq_base/MainQueue.h"
#include "vorq_business/user/UserModule.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/UserServicePrivate.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <thread>

namespace {

using usertest::Inbox;
using usertest::userOf;

// Colleagues show their nickname (customers their pin).
const char kApp[] = "vi.ridiru";

// A user observer recording "<tag>:<showName>" into the inbox.
QUserObserver* recorder(std::shared_ptr<Inbox<std::string>> calls, const std::string& tag)
{
    // Allocated with new because the service takes over an observer it accepts and frees it on
    // removal. One that is refused remains with the caller, who must free it.
    auto* observer = new QUserObserver;
    observer->userInfoChanged = [calls, tag](const QUserInfo& user) {
        calls->add(tag + ":" + user.showName.toStdString());
    };
    return observer;
}

// Each test gets a service of its own over a fresh contacts.db. Lookups run on the module's queue,
// so a test first asks, then drains the queue, and only then expects the result.
class UserServicePrivateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainQueue::startQueue();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        std::vector<UserModel> users;
        // Fifty users, u0 to u49: one more than the cache keeps, so that the limit test can push
        // one out.
        for (int i = 0; i < 50; ++i)
            users.push_back(userOf("u" + std::to_string(i), kApp));
        users.push_back(userOf("shop01", "vi.ridiru"));
        users.push_back(userOf("buyer", "eim.customer"));
        // The contacts must be stored before didChangeUser points the module at this folder, as
        // the tests look these users up there.
        usertest::storeContacts(folder, {users, {}, {}, {}});
        context = std::make_shared<CoreContext>();
        d = std::make_shared<UserServicePrivate>(context);
        d->init();
        ASSERT_TRUE(d->module());
        d->module()->didChangeUser("vi.ridiru", "waiter", 0, folder);
        // The switch to the user is finished before a test begins; otherwise the first lookup
        // could run into it.
        ASSERT_TRUE(usertest::drain(*d->module()));
    }

    void TearDown() override
    {
        // The service goes before the context it was built on. Both are gone before the destructor
        // of dir removes the folder with the database.
        d.reset();
        context.reset();
    }

    // A miss reads as "null", so it cannot be mistaken for an entry with an empty name.
    std::string nameOf(const std::shared_ptr<QUserInfo>& entry) const
    {
        return entry ? entry->showName.toStdString() : "null";
    }

    QTemporaryDir dir;
    std::string folder;
    std::shared_ptr<CoreContext> context;
    std::shared_ptr<UserServicePrivate> d;
};

} // namespace

TEST_F(UserServicePrivateTest, OneUserWhateverTheLetterCase)
{
    // A miss returns null at once and starts a lookup whose result is in the cache after the
    // drain. The second call uses another spelling and must find the same entry, since the key is
    // in lower case.
    EXPECT_FALSE(d->userCache("VI.Ridiru", "Shop01")) << "not known yet: asked for";
    ASSERT_TRUE(usertest::drain(*d->module()));
    auto entry = d->userCache("vi.ridiru", "shop01");
    ASSERT_TRUE(entry);
    EXPECT_EQ("shop01:vi.ridiru", entry->appPin.toStdString());
    EXPECT_EQ("Nick shop01", entry->showName.toStdString());
    EXPECT_TRUE(d->hasUserObserver("shop01:vi.ridiru")) << "a cached user is of interest";

    // A user nobody stored stays a placeholder in the spelling first asked.
    EXPECT_FALSE(d->userCache("VI.Ridiru", "Nobody"));
    ASSERT_TRUE(usertest::drain(*d->module()));
    EXPECT_FALSE(d->userCache(kApp, "nobody"));
    UserModel card = userOf("nobody", kApp);
    card.nickname = "Found later";
    // The report fills the placeholder left by the earlier question, though that was asked as
    // "Nobody" and the card says "nobody". A user unknown at first can therefore still appear
    // without being asked for again.
    d->userInfoChanged(card, 1, "/icons/im.png");
    entry = d->userCache(kApp, "nobody");
    ASSERT_TRUE(entry);
    EXPECT_EQ("Found later", entry->showName.toStdString());
    EXPECT_EQ(1, entry->status);
    EXPECT_EQ("/icons/im.png", entry->appIcon.toStdString());
}

TEST_F(UserServicePrivateTest, TheFortyNineMostRecentlyUsedUsersStay)
{
    // Fills the cache to its limit of 49 with u0 to u48. Each call is a miss, and the entries
    // stand in the order of asking.
    for (int i = 0; i < 49; ++i)
        EXPECT_FALSE(d->userCache(kApp, "u" + std::to_string(i)));
    ASSERT_TRUE(usertest::drain(*d->module()));
    // A hit moves u0 to the front: u1 is the least recently used now.
    EXPECT_EQ("Nick u0", nameOf(d->userCache(kApp, "u0")));
    EXPECT_FALSE(d->userCache(kApp, "u49"));
    ASSERT_TRUE(usertest::drain(*d->module()));

    // hasUserObserver looks without counting as a use. The check of u2 below does not save it from
    // being the next to go, whereas userCache would move it to the front and start a lookup on a
    // miss.
    EXPECT_FALSE(d->hasUserObserver("u1:vi.ridiru")) << "dropped";
    EXPECT_TRUE(d->hasUserObserver("u2:vi.ridiru"));
    EXPECT_EQ("Nick u0", nameOf(d->userCache(kApp, "u0")));
    EXPECT_EQ("Nick u49", nameOf(d->userCache(kApp, "u49")));
    EXPECT_EQ("Nick u48", nameOf(d->userCache(kApp, "u48")));
    EXPECT_EQ("null", nameOf(d->userCache(kApp, "u1"))) << "asked for again, and u2 drops";
    // No drain comes before this check: the placeholder for u1 already takes a place, so u2 is
    // dropped when the question is asked and not when the answer arrives.
    EXPECT_FALSE(d->hasUserObserver("u2:vi.ridiru"));
}

TEST_F(UserServicePrivateTest, AnEntryHandedOutIsASnapshot)
{
    d->userCache(kApp, "u1");
    ASSERT_TRUE(usertest::drain(*d->module()));
    auto before = d->userCache(kApp, "u1");
    ASSERT_TRUE(before);
    UserModel card = userOf("u1", kApp);
    card.nickname = "Renamed";
    d->userInfoChanged(card, 3, "");
    auto after = d->userCache(kApp, "u1");
    ASSERT_TRUE(after);
    // A change puts a new object in the cache and leaves the old one as it was. Whoever still
    // holds the earlier pointer keeps reading the old name, with no lock needed.
    EXPECT_NE(before.get(), after.get());
    EXPECT_EQ("Nick u1", before->showName.toStdString());
    EXPECT_EQ("Renamed", after->showName.toStdString());

    // An icon of one application reaches that application's users only.
    d->userCache("eim.customer", "buyer");
    ASSERT_TRUE(usertest::drain(*d->module()));
    ASSERT_TRUE(d->userCache("eim.customer", "buyer"));
    d->userKeyChanged(kApp, "/icons/own.png");
    EXPECT_EQ("/icons/own.png", d->userCache(kApp, "u1")->appIcon.toStdString());
    EXPECT_EQ("", d->userCache("eim.customer", "buyer")->appIcon.toStdString());
    // The entry handed out before the icon changed keeps its empty icon: an icon change replaces
    // entries just as a card does.
    EXPECT_EQ("", after->appIcon.toStdString());
}

TEST_F(UserServicePrivateTest, ObserversRunInRegistrationOrderAndMayLeaveFromTheirCallback)
{
    auto calls = std::make_shared<Inbox<std::string>>();
    QUserObserver* first = recorder(calls, "1");
    auto* leaving = new QUserObserver;
    leaving->userInfoChanged = [this, calls, leaving](const QUserInfo& user) {
        calls->add("2:" + user.showName.toStdString());
        // Leaves only on the second name, so the answer of its own pull is still recorded. The
        // removal must stay the last step, as it may free the observer and with it what this
        // lambda has captured.
        if (user.showName == "Changed")
            d->removeUserObserver(kApp, "u5", leaving);
    };
    QUserObserver* third = recorder(calls, "3");
    // Without the cache each registration pulls: with it, a registration made after the
    // first answer came in is handed the cached entry instead.
    for (QUserObserver* observer : {first, leaving, third})
        d->addUserObserver(kApp, "u5", observer, false, false);
    ASSERT_TRUE(usertest::drain(*d->module()));
    // The pulls' answers reach the observers through the main queue.
    ASSERT_TRUE(calls->waitFor(3));
    EXPECT_EQ((std::vector<std::string>{"1:Nick u5", "2:Nick u5", "3:Nick u5"}), calls->all())
        << "each registration's pull";
    // Emptied so that the next waitFor(3) counts only the calls of the coming change.
    calls->clear();

    UserModel card = userOf("u5", kApp);
    card.nickname = "Changed";
    d->userInfoChanged(card, 1, "");
    ASSERT_TRUE(calls->waitFor(3));
    // The third observer is still told in the round in which the second one leaves, so a removal
    // does not cut the running round short.
    EXPECT_EQ((std::vector<std::string>{"1:Changed", "2:Changed", "3:Changed"}), calls->all());
    calls->clear();
    d->userInfoChanged(card, 1, "");
    ASSERT_TRUE(calls->waitFor(2));
    // The wait ends at two calls; the extra time would let a third one from the removed observer
    // show up.
    testsupport::pumpFor(50);
    EXPECT_EQ((std::vector<std::string>{"1:Changed", "3:Changed"}), calls->all());
}

TEST_F(UserServicePrivateTest, RefusedObserversStayTheCallers)
{
    auto calls = std::make_shared<Inbox<std::string>>();
    QUserObserver* once = recorder(calls, "once");
    // Taken though nothing is cached yet: the null answer alone does not tell.
    bool taken = false;
    EXPECT_FALSE(d->addUserObserver(kApp, "u7", once, false, false, &taken));
    EXPECT_TRUE(taken);
    ASSERT_TRUE(usertest::drain(*d->module()));
    EXPECT_EQ(1u, calls->size());

    // A second registration, here or under another user, and one without app or pin.
    std::unique_ptr<QUserObserver> noApp(recorder(calls, "noApp"));
    // Held by the test, since an observer without an app or a pin is never taken over.
    std::unique_ptr<QUserObserver> noPin(recorder(calls, "noPin"));
    const struct
    {
        const char* app;
        const char* pin;
        QUserObserver* observer;
    } refusals[] = {{kApp, "u7", once}, {kApp, "u8", once}, {"", "u7", noApp.get()}, {"im.customer", "", noPin.get()}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(std::string(refusal.app) + "/" + refusal.pin);
        // Preset to the opposite value, so a refusal has to write false and cannot pass by leaving
        // the flag alone.
        taken = true;
        EXPECT_FALSE(d->addUserObserver(refusal.app, refusal.pin, refusal.observer, false, false, &taken));
        EXPECT_FALSE(taken);
    }
    ASSERT_TRUE(usertest::drain(*d->module()));
    // The one call is the answer to the first registration. A refused registration must not start
    // a pull of its own.
    EXPECT_EQ(1u, calls->size()) << "nothing more was asked for";

    UserModel card = userOf("u7", kApp);
    d->userInfoChanged(card, 1, "");
    ASSERT_TRUE(calls->waitFor(2));
    testsupport::pumpFor(50);
    EXPECT_EQ(2u, calls->size()) << "registered once, told once";
    // The service frees only what it took: the refused two are freed here, the other
    // by its removal (a second removal finds nothing).
    d->removeUserObserver(kApp, "u7", once);
    d->removeUserObserver(kApp, "u7", once);
    // With its last observer gone and no cache entry, as useCache was false, the user is no longer
    // of interest.
    EXPECT_FALSE(d->hasUserObserver("u7:vi.ridiru"));
}

TEST_F(UserServicePrivateTest, AnAnswerReachesAnObserverOnlyWhileItIsRegistered)
{
    auto calls = std::make_shared<Inbox<std::string>>();
    auto* observer = recorder(calls, "gone");
    d->addUserObserver(kApp, "u9", observer, false, false);
    // Removed before the main thread runs the pull's answer.
    d->removeUserObserver(kApp, "u9", observer);
    // A new observer for the same user, registered while the first pull may still be under way.
    // Two pulls were started, but exactly one report is expected: the answer to the first belongs
    // to a registration that no longer stands and must not be passed to this one.
    auto* again = recorder(calls, "again");
    d->addUserObserver(kApp, "u9", again, false, false);
    ASSERT_TRUE(usertest::drain(*d->module()));
    testsupport::pumpFor(50);
    EXPECT_EQ((std::vector<std::string>{"again:Nick u9"}), calls->all());
    EXPECT_FALSE(d->userCache(kApp, "u9")) << "without useCache the pull leaves the cache alone";
}

TEST_F(UserServicePrivateTest, RosterReportsGiveEachObserverItsOwnObjects)
{
    auto teams = std::make_shared<Inbox<std::string>>();
    auto contacts = std::make_shared<Inbox<const QUserInfo*>>();
    auto applies = std::make_shared<Inbox<std::string>>();
    auto* both = new QRosterListObserver;
    both->teamsChanged = [teams](const QVector<QTeamInfo*>& infos) {
        for (QTeamInfo* info : infos)
            teams->add(info->teamID.toStdString() + "=" + info->teamName.toStdString());
        // The receiver owns the objects in the list and has to delete them.
        qDeleteAll(infos);
    };
    auto* contactsOnly = new QRosterListObserver;
    for (QRosterListObserver* observer : {both, contactsOnly}) {
        observer->contactsChanged = [contacts](const QVector<QTeamInfo*>& infos,
                                               const QMap<QString, QVector<QUserInfo*>>& users) {
            // Keeps the bare pointers, so that the two observers' objects can be compared by
            // address later. They must not be deleted before that.
            for (QUserInfo* user : users.value("7"))
                contacts->add(user);
            qDeleteAll(infos);
            // Kept until the test compares them; freed at the end.
        };
    }
    d->module()->runOnQueue([this, both, contactsOnly, applies] {
        d->addRosterObserver(both);
        // Registering the same observer again must have no effect. A second registration would
        // report "7=Friends" twice.
        d->addRosterObserver(both);
        d->addRosterObserver(contactsOnly);
        ContactsTeam label;
        label.teamID = "7";
        label.teamName = "Friends";
        // A label without an id, which the report has to leave out.
        ContactsTeam nameless;
        d->usersChanged({label, nameless});
        d->teamUsersChanged({label}, {{"7", {userOf("u1", kApp, 1, "7")}}});
        // Two observers are registered, yet the answer is no: neither has set a function for the
        // applications, and only that counts.
        applies->add(d->hasRosterObserver() ? "applies watched" : "nobody shows the applications");
    });
    ASSERT_TRUE(usertest::drain(*d->module()));
    EXPECT_EQ((std::vector<std::string>{"7=Friends"}), teams->all()) << "one registration, labels with an id";
    ASSERT_EQ(2u, contacts->size());
    // Different addresses, so each observer can delete its own objects without harming the other.
    EXPECT_NE(contacts->at(0), contacts->at(1));
    EXPECT_EQ("u1:vi.ridiru", contacts->at(0)->appPin.toStdString());
    for (const QUserInfo* user : contacts->all())
        delete user;
    EXPECT_EQ((std::vector<std::string>{"nobody shows the applications"}), applies->all());
}

TEST_F(UserServicePrivateTest, TheAgentIsRecordedAndToldOnlyWhileListened)
{
    UserModel me = userOf("waiter", "vi.ridiru");
    me.nickname = "Agent";
    d->currentUserChanged(me, "https://img.example/me.png");
    // The context is updated whether or not anyone listens, so code that reads the current user
    // there does not depend on a listener.
    EXPECT_EQ("Agent", context->currentUser().nickname.toStdString()) << "recorded without a listener";

    auto told = std::make_shared<Inbox<std::string>>();
    d->setCurrentUserListener([told](const QUserInfo& user, const QString& url) {
        told->add(user.nickname.toStdString() + " " + url.toStdString());
    });
    me.nickname = "Agent Two";
    d->currentUserChanged(me, "https://img.example/me.png");
    ASSERT_TRUE(told->waitFor(1));
    EXPECT_EQ("Agent Two https://img.example/me.png", told->at(0));

    me.nickname = "Agent Three";
    // Called from another thread, so the report has to wait for the main thread. The join makes
    // sure that it has been handed over, and that the captured references are no longer used,
    // before the listener is removed.
    std::thread queue([&] { d->currentUserChanged(me, ""); });
    queue.join();
    d->setCurrentUserListener(nullptr);
    testsupport::pumpFor(50);
    // Whether there is a listener is decided when the report runs, not when it is queued. The
    // count stays at the one report for "Agent Two", while the context has the newest name.
    EXPECT_EQ(1u, told->size()) << "removed before the main thread ran the report";
    EXPECT_EQ("Agent Three", context->currentUser().nickname.toStdString());
}
