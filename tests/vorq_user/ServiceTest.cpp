// The user service facade over its private part, the user module and a real
// contacts.db: how customer pins are shown, who may be added as a friend, the
// organisation's lists and counts, the customer lists and what a new roster observer
// is told.
#include "ServiceTestSupport.h"
#include "StorageTestSupport.h"
#include "UserTestSupport.h"

#include "common/TestSupport.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_business/user/UserModule.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/inner/AvatarFiles.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/ModelConverters.h"
#include "vorq_core/inner/UserConverters.h"
#include "vorq_core/inner/UserServicePrivate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <string_view>

#include <unistd.h>

namespace {

using usertest::Inbox;
using usertest::userOf;

OrgModel orgOf(int kind, const std::string& pin, const std::string& parent, const std::string& name)
{
    OrgModel org;
    org.orgKind = kind;
    org.orgPin = pin;
    org.parentID = parent;
    org.orgName = name;
    if (kind == 10) {
        org.appID = kOrgMemberApp;
        org.appPin = pin + ":" + kOrgMemberApp;
    } else {
        org.groupID = 1;
    }
    return org;
}

std::string names(const QVector<QUserInfo*>& users)
{
    std::string text;
    for (const QUserInfo* user : users)
        text += user->pin.toStdString() + "=" + std::to_string(user->status) + " ";
    return text;
}

// The mall type the masking reads, and the enterprise-IM switch, back to their start.
class MaskingScope
{
public:
    explicit MaskingScope(int mallType)
    {
        setMallTypeSource([mallType] { return mallType; });
    }
    ~MaskingScope()
    {
        setMallTypeSource(nullptr);
        setEimMasking(true);
    }
};

class UserServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainQueue::startQueue();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        std::vector<UserModel> users = {userOf("b1", "im.customer", 10, "7"), userOf("b2", "jd.customer", 20),
                                        userOf("b3", "im.customer", 30), userOf("alice", "vi.ridiru", 40)};
        // Group G (g1) with A online and B offline; C online under a group not stored.
        std::vector<OrgModel> orgs = {orgOf(1, "g1", "", "Service"), orgOf(10, "a", "g1", "Alice"),
                                      orgOf(10, "b", "g1", "Bob"), orgOf(10, "c", "g2", "")};
        std::vector<UserStatus> statuses = {usertest::statusOf("a", 1), usertest::statusOf("b", 6),
                                            usertest::statusOf("c", 3)};
        ContactsTeam label;
        label.teamID = "7";
        label.teamName = "Friends";
        usertest::storeContacts(folder, {users, statuses, orgs, {label}});
        context = std::make_shared<CoreContext>();
        d = std::make_shared<UserServicePrivate>(context);
        d->init();
        service = std::make_unique<UserService>(d);
        d->module()->didChangeUser("vi.ridiru", "waiter", 0, folder);
        // Presences read as stored only while the agent is online.
        d->module()->didSwitchStatus(1);
        ASSERT_TRUE(usertest::drain(*d->module()));
    }

    void TearDown() override
    {
        service.reset();
        d.reset();
        context.reset();
    }

    QTemporaryDir dir;
    std::string folder;
    std::shared_ptr<CoreContext> context;
    std::shared_ptr<UserServicePrivate> d;
    std::unique_ptr<UserService> service;
};

} // namespace

TEST(UserServiceMaskingTest, CustomerPinsAsListsShowThem)
{
    struct Case
    {
        const char* app;
        const char* pin;
        int mallType;
        const char* shown;
    };
    const Case cases[] = {
        {"eim.customer", "abcdefgh", 0, "a******h"},
        {"eim.customer", "ab", 0, "a******b"},
        {"eim.customer", "x", 0, "x******"},
        {"eim.customer", "", 0, ""},
        {"EIM.customer", "abcdefgh", 0, "abcdefgh"},
        {"vi.ridiru", "abcdefgh", 0, "abcdefgh"},
        {"ostra.customer", "abcdefgh", 22, "a******h"},
        {"ostra.customer", "abcdefgh", 44, "a******h"},
        {"Ostra.customer", "abcdefgh", 44, "a******h"},
        {"ostra.customer", "abcdefgh", 33, "abcdefgh"},
        {"ostra.customer", "abcdefgh", 0, "abcdefgh"},
        {"OSTRA.customer", "abcdefgh", 22, "abcdefgh"},
    };
    for (const Case& c : cases) {
        MaskingScope scope(c.mallType);
        EXPECT_EQ(c.shown, UserService::desensitizePin(c.app, c.pin).toStdString()) << c.app << " " << c.pin;
    }
    MaskingScope scope(22);
    EXPECT_FALSE(UserService::canAddFriends("eim.customer"));
    EXPECT_TRUE(UserService::canAddFriends("im.customer"));
    EXPECT_TRUE(UserService::canAddFriends("vi.ridiru"));
    // The workbench configuration rolled the masking back.
    setEimMasking(false);
    EXPECT_EQ("abcdefgh", UserService::desensitizePin("eim.customer", "abcdefgh").toStdString());
    EXPECT_TRUE(UserService::canAddFriends("eim.customer"));
}

TEST(UserConvertersTest, EntriesWithoutTheirKeyAreLeftOut)
{
    ContactsTeam label;
    label.teamID = "7";
    label.teamName = "Friends";
    QVector<QTeamInfo*> teams;
    teamsToTeamInfos({ContactsTeam(), label}, teams);
    ASSERT_EQ(1, teams.size());
    EXPECT_EQ("Friends", teams[0]->teamName.toStdString());
    qDeleteAll(teams);

    ApplyRosterModel apply;
    apply.applyID = 9;
    apply.appPin = "b1:im.customer";
    apply.pin = "B1";
    QVector<QApplyRoster*> applies;
    applyRostersToInfos({ApplyRosterModel(), apply}, applies);
    ASSERT_EQ(1, applies.size());
    EXPECT_EQ("B1", applies[0]->showName.toStdString());
    qDeleteAll(applies);

    EXPECT_FALSE(orgToUserInfo(OrgModel()));
    EXPECT_FALSE(orgToAdvisoryGroup(OrgModel()));
    auto member = orgToUserInfo(orgOf(10, "c", "g2", ""));
    ASSERT_TRUE(member);
    EXPECT_EQ("vi.ridiru", member->app.toStdString());
    EXPECT_EQ("c", member->showName.toStdString()) << "a nameless colleague shows its pin";
    EXPECT_EQ(6, member->status);

    // A label already in the map has its list replaced, the replaced values freed.
    QMap<QString, QVector<QUserInfo*>> byTeam;
    teamUsersToInfoMap({{"7", {userOf("b1", "im.customer")}}}, byTeam);
    teamUsersToInfoMap({{"7", {userOf("b2", "im.customer"), userOf("b3", "im.customer")}}}, byTeam);
    ASSERT_EQ(2, byTeam.value("7").size());
    EXPECT_EQ("b2", byTeam.value("7")[0]->pin.toStdString());
    qDeleteAll(byTeam["7"]);
}

TEST(UserConvertersTest, AvatarsOfAListedFolderExistAsALookupWouldSay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    const std::string many = root + "/many";
    const std::string few = root + "/few";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(many + "/folder")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(few)));
    for (const std::string& file : {many + "/plain.png", few + "/plain.png"}) {
        QFile made(QString::fromStdString(file));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(0, ::symlink((many + "/plain.png").c_str(), (many + "/link.png").c_str()));
    ASSERT_EQ(0, ::symlink((root + "/nowhere.png").c_str(), (many + "/dangling.png").c_str()));

    std::vector<std::string> paths = {many + "/plain.png", many + "/folder",       many + "/link.png",
                                      many + "/dangling.png", many + "//plain.png", many + "/./plain.png",
                                      many + "/absent.png",  few + "/plain.png",    few + "/absent.png",
                                      root + "/gone/a.png",  many + "/plain.png/x", many + "/",
                                      "plain.png",           ""};
    // Enough of them in the folders to be listed.
    for (std::size_t n = 0; n < AvatarFiles::kListedFolder; ++n) {
        paths.push_back(many + "/missing" + std::to_string(n) + ".png");
        paths.push_back(root + "/gone/missing" + std::to_string(n) + ".png");
    }
    const std::vector<std::string_view> views(paths.begin(), paths.end());
    const AvatarFiles avatars(views);
    for (const std::string& path : paths)
        EXPECT_EQ(FileUtils::fileExists(path), avatars.exists(path)) << path;
    EXPECT_TRUE(avatars.exists(many + "/link.png"));
    EXPECT_FALSE(avatars.exists(many + "/dangling.png"));
    EXPECT_TRUE(avatars.exists(few + "/plain.png")) << "a folder of few paths is looked up";
    EXPECT_TRUE(avatars.exists(many + "/plain.png"));
}

TEST_F(UserServiceTest, TheOrganisationWithItsCounts)
{
    auto found = std::make_shared<Inbox<std::string>>();
    service->queryOrgGroups("Serv", 0, false, [found](const QVector<QAdvisoryGroup*>& groups) {
        for (const QAdvisoryGroup* g : groups)
            found->add(g->orgPin.toStdString() + " " + std::to_string(g->memberCount) + "/" +
                       std::to_string(g->onlineCount));
        qDeleteAll(groups);
    });
    service->queryOrgs(false, false,
                       [found](const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members) {
                           std::string text = "groups:";
                           for (const QAdvisoryGroup* g : groups)
                               text += g->orgPin.toStdString() + " ";
                           for (auto it = members.begin(); it != members.end(); ++it)
                               text += "| " + it.key().toStdString() + ": " + names(it.value());
                           found->add(text);
                           qDeleteAll(groups);
                           for (const QVector<QUserInfo*>& list : members)
                               qDeleteAll(list);
                       });
    service->queryOrgGroups([found](const QVector<QAdvisoryGroup*>& groups) {
        for (const QAdvisoryGroup* g : groups)
            found->add("plain " + g->orgPin.toStdString() + " " + std::to_string(g->memberCount));
        qDeleteAll(groups);
    });
    ASSERT_TRUE(found->waitFor(3));
    EXPECT_EQ("g1 2/1", found->at(0));
    EXPECT_EQ("groups:g1 | g1: a=1 b=6 | g2: c=3 ", found->at(1));
    EXPECT_EQ("plain g1 0", found->at(2));
}

TEST_F(UserServiceTest, CustomersAreTheStoredUsersOfCustomerApplications)
{
    auto found = std::make_shared<Inbox<std::string>>();
    const auto pins = [found](const QVector<QUserInfo*>& users) {
        std::string text;
        for (const QUserInfo* user : users)
            text += user->pin.toStdString() + " ";
        found->add(text);
        qDeleteAll(users);
    };
    service->queryCustomers(1000, pins);
    service->queryCustomers(1, pins);
    service->searchCustomers("b", 100, pins);
    service->searchCustomers("alice", 100, pins);
    ASSERT_TRUE(found->waitFor(4));
    const std::string all = found->at(0);
    EXPECT_EQ(0u, all.find("b1 ")) << "the contact first";
    EXPECT_EQ(3, std::count(all.begin(), all.end(), ' ')) << all;
    EXPECT_EQ("b1 ", found->at(1));
    EXPECT_EQ("b3 b2 b1 ", found->at(2)) << "the most recently seen first";
    EXPECT_EQ("", found->at(3)) << "colleagues are no customers";
}

TEST_F(UserServiceTest, ANewRosterObserverIsToldWhatIsStored)
{
    auto calls = std::make_shared<Inbox<std::string>>();
    auto* observer = new QRosterListObserver;
    observer->teamsChanged = [calls](const QVector<QTeamInfo*>& teams) {
        calls->add("teams " + std::to_string(teams.size()));
        qDeleteAll(teams);
    };
    observer->contactsChanged = [calls](const QVector<QTeamInfo*>& teams,
                                        const QMap<QString, QVector<QUserInfo*>>& users) {
        calls->add("contacts " + std::to_string(users.size()));
        qDeleteAll(teams);
        for (const QVector<QUserInfo*>& list : users)
            qDeleteAll(list);
    };
    observer->applyRostersChanged = [calls](const QVector<QApplyRoster*>& applies, int unread) {
        calls->add("applies " + std::to_string(applies.size()) + " " + std::to_string(unread));
        qDeleteAll(applies);
    };
    observer->unreadCountChanged = [calls](int unread) { calls->add("unread " + std::to_string(unread)); };
    service->addRosterObserver(observer);
    ASSERT_TRUE(usertest::drain(*d->module()));
    EXPECT_EQ((std::vector<std::string>{"contacts 1", "teams 1", "applies 0 0", "applies 0 0", "unread 0"}),
              calls->all());

    // Removed on the queue, and freed there: nothing more reaches it.
    service->removeRosterObserver(observer);
    d->module()->refreshUnreadCount();
    ASSERT_TRUE(usertest::drain(*d->module()));
    EXPECT_EQ(5u, calls->size());
}
