// The invite dialog over the workbench's core: customers stored from the stand-in's
// cards, colleagues from its organisation, members from its group roster.
#include "Clicks.h"
#include "GroupWindowsTest.h"
#include "RefusedWrites.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/group/InviteMembersDelegate.h"
#include "vorq_ui/group/InviteMembersDialog.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using testsupport::toastTexts;
using namespace vorq;

namespace {

const QString kInviteGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const char kInviteGroup[] = "gm-invite";
const char kCustomerApp[] = "im.customer";

// The rows of a list as "pin@app ...".
std::string rowsOf(TreeWidget* tree)
{
    std::string rows;
    for (int row = 0; row < tree->nodeCount(); ++row) {
        const auto* user = static_cast<const QUserInfo*>(tree->node(row)->userData);
        rows += (rows.empty() ? "" : " ") + user->pin.toStdString() + "@" + user->app.toStdString();
    }
    return rows;
}

class InviteMembersDialogTest : public GroupWindowsTest
{
protected:
    void SetUp() override
    {
        GroupWindowsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The customers tab lists every stored customer, the latest stored first: those of
        // earlier cases of the process go, sam and cora stay.
        const std::string store = uitest::storeFile(QStringLiteral("contacts.db"),
                                                    QString::fromStdString(VORQCore::shareInstance()->loginUserPath()));
        ASSERT_FALSE(store.empty());
        testsupport::sqlExecOnFile(
            store, R"(DELETE FROM "UserModel" WHERE "app" LIKE '%customer' AND "pin" NOT IN ('sam', 'cora');)");
        Json::Value script(Json::objectValue);
        for (const char* pin : {"sam", "cora"}) {
            Json::Value& card = script["cards"].append(Json::Value(Json::objectValue));
            card["app"] = kCustomerApp;
            card["pin"] = pin;
            card["nickname"] = std::string("Customer ") + pin;
        }
        Json::Value& group = script["org"]["group"].append(Json::Value(Json::objectValue));
        group["groupid"] = 21;
        group["groupname"] = "Service";
        for (const char* pin : {"sam", "olga"}) {
            Json::Value& user = group["users"].append(Json::Value(Json::objectValue));
            user["pin"] = pin;
            user["nickname"] = std::string("Colleague ") + pin;
        }
        ASSERT_EQ(postScript("/user/script", script), 200);
        auto service = VORQCore::shareInstance()->userService();
        service->queryOrgs(true, false, [](const QVector<QAdvisoryGroup*>& groups,
                                           const QMap<QString, QVector<QUserInfo*>>& members) {
            qDeleteAll(groups);
            for (const QVector<QUserInfo*>& list : members)
                qDeleteAll(list);
        });
        // The customers are stored once their cards have been read.
        for (const char* pin : {"sam", "cora"}) {
            auto* observer = new QUserObserver;
            auto named = std::make_shared<bool>(false);
            observer->userInfoChanged = [named](const QUserInfo& user) { *named = !user.nickname.isEmpty(); };
            service->addUserObserver(kCustomerApp, pin, observer, false, true);
            ASSERT_TRUE(testsupport::pumpUntil([named] { return *named; }, 10000)) << pin;
            service->removeUserObserver(kCustomerApp, pin, observer);
        }
        // The group holds the colleague olga.
        loadGroup(kInviteGroup, "administrator", {rosterItem("olga", "Olga")});
    }

    void TearDown() override
    {
        if (InviteMembersDialog* dialog = InviteMembersDialog::currentDialog())
            dialog->cancelAction();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GroupWindowsTest::TearDown();
    }

    // The customers the store holds, whom the customers' tab lists: sam and cora, and those an
    // earlier case of the process stored.
    static int storedCustomers()
    {
        auto count = std::make_shared<int>(-1);
        VORQCore::shareInstance()->userService()->queryCustomers(1000, [count](const QVector<QUserInfo*>& users) {
            *count = users.size();
            qDeleteAll(users);
        });
        testsupport::pumpUntil([count] { return *count >= 0; }, 10000);
        return *count;
    }

    static InviteMembersDialog* open()
    {
        InviteMembersDialog* dialog = InviteMembersDialog::openDialog(1, kInviteGroup, nullptr);
        const int customers = storedCustomers();
        testsupport::pumpUntil([dialog, customers] { return dialog->candidateTree()->nodeCount() == customers; },
                               10000);
        dialog->candidateTree()->viewport()->repaint();
        return dialog;
    }

    static void clickRow(TreeWidget* tree, const QString& app, const QString& pin, bool twice = false)
    {
        TreeNode* node = tree->node(QStringList{InviteMembersDelegate::personKey(app, pin)});
        ASSERT_NE(node, nullptr) << pin.toStdString();
        tree->viewport()->repaint();
        const QRect rect = tree->visualRect(tree->model()->index(node->row(), 0));
        if (twice)
            uitest::doubleClick(tree->viewport(), rect.center());
        else
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    static void switchTab(InviteMembersDialog* dialog, const char* name, int rows)
    {
        QTest::mouseClick(dialog->findChild<PushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->candidateTree()->nodeCount() == rows; }, 10000))
            << rowsOf(dialog->candidateTree());
        dialog->candidateTree()->viewport()->repaint();
    }

    static void confirm(InviteMembersDialog* dialog)
    {
        QTest::mouseClick(dialog->findChild<PushButton*>(QStringLiteral("confirmBtn")), Qt::LeftButton);
    }
};

// A second dialog closes the first with sigClosed; a new one shows nobody picked.
TEST_F(InviteMembersDialogTest, ASecondDialogClosesTheFirst)
{
    QPointer<InviteMembersDialog> first = open();
    QSignalSpy closed(first.data(), &InviteMembersDialog::sigClosed);
    EXPECT_EQ(first->countText(), "0 selected");
    EXPECT_FALSE(first->selectedTree()->isVisible());
    InviteMembersDialog* second = open();
    EXPECT_EQ(closed.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(InviteMembersDialog::currentDialog(), second);

    // Confirming with nobody picked closes and invites nobody (counted from here: the stand-in
    // kept the invitations of earlier cases of the process).
    const size_t invited = sent("group_invite").size();
    QPointer<InviteMembersDialog> shown = second;
    confirm(second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    testsupport::pumpFor(200);
    EXPECT_EQ(sent("group_invite").size(), invited);
}

// A customer and a colleague with the same pin are two people; a member is disabled;
// picks survive tab switches; a double click on the right unpicks.
TEST_F(InviteMembersDialogTest, PeopleAreKeyedByApplicationAndPin)
{
    InviteMembersDialog* dialog = open();
    TreeWidget* candidates = dialog->candidateTree();
    clickRow(candidates, kCustomerApp, "sam");
    EXPECT_EQ(rowsOf(dialog->selectedTree()), "sam@im.customer");
    switchTab(dialog, "organisationTab", 2);
    const QString colleagues = agentApp();
    // The colleague sam is not picked although the customer sam is; olga is a member.
    clickRow(candidates, colleagues, "olga");
    EXPECT_EQ(rowsOf(dialog->selectedTree()), "sam@im.customer") << "a member cannot be picked";
    clickRow(candidates, colleagues, "sam");
    EXPECT_EQ(rowsOf(dialog->selectedTree()), "sam@im.customer sam@" + colleagues.toStdString());
    EXPECT_EQ(dialog->countText(), "2 selected");

    // Unpicking the colleague on the right leaves the customer picked.
    dialog->selectedTree()->viewport()->repaint();
    clickRow(dialog->selectedTree(), colleagues, "sam", true);
    EXPECT_EQ(rowsOf(dialog->selectedTree()), "sam@im.customer");
    switchTab(dialog, "customersTab", storedCustomers());
    clickRow(candidates, kCustomerApp, "sam");
    EXPECT_EQ(rowsOf(dialog->selectedTree()), "") << "the customer tab kept the pick";
    EXPECT_EQ(dialog->countText(), "0 selected");
}

// Code 1 closes; a refusal says "The members could not be invited" and stays, with the reason
// the group module passes (196) below it; the member limit (236000), whose text the module
// keeps to itself, and 196 without a reason say it alone.
TEST_F(InviteMembersDialogTest, TheInvitationAnswers)
{
    const struct {
        int code;
        const char* message;
        const char* toast;
    } refusals[] = {{236000, "The group is full", "The members could not be invited"},
                     {196, "Needs the owner's approval",
                      "The members could not be invited\u2028Server: Needs the owner's approval"},
                     {196, "", "The members could not be invited"}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.code);
        Json::Value script(Json::objectValue);
        script["fail"]["group_invite"]["code"] = refusal.code;
        script["fail"]["group_invite"]["msg"] = refusal.message;
        ASSERT_EQ(postScript("/group/script", script), 200);
        InviteMembersDialog* dialog = open();
        const size_t before = sent("group_invite").size();
        clickRow(dialog->candidateTree(), kCustomerApp, "cora");
        ASSERT_EQ(rowsOf(dialog->selectedTree()), "cora@im.customer");
        // A second click while the invitation is on its way sends nothing more.
        confirm(dialog);
        confirm(dialog);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return sent("group_invite").size() == before + 1; }));
        ASSERT_TRUE(
            testsupport::pumpUntil([&] { return toastTexts(dialog).contains(QString::fromUtf8(refusal.toast)); }, 10000))
            << toastTexts(dialog).join("|").toStdString();
        testsupport::pumpFor(200);
        EXPECT_EQ(sent("group_invite").size(), before + 1);
        EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("confirmBtn"))->isEnabled()) << "free to try again";
        EXPECT_EQ(InviteMembersDialog::currentDialog(), dialog);
        dialog->cancelAction();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Json::Value clear(Json::objectValue);
        clear["clear"] = true;
        postScript("/group/script", clear);
        loadGroup(kInviteGroup, "administrator", {rosterItem("olga", "Olga")});
    }
    QPointer<InviteMembersDialog> dialog = open();
    clickRow(dialog->candidateTree(), kCustomerApp, "cora");
    confirm(dialog);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }, 10000));
    const Json::Value invited = sent("group_invite").back()["body"];
    EXPECT_EQ(invited["gid"].asString(), kInviteGroup);
}

class InviteGoldenTest : public testsupport::InEachLanguage, public InviteMembersDialogTest
{
    // The customers the agent may invite, by their accounts.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("sam"), QStringLiteral("cora")}};
};

TEST_P(InviteGoldenTest, GroupInvite)
{
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        kInviteGoldens, QStringLiteral("group_invite_%1").arg(GetParam().dpi), GetParam().dpi, "geekblue", [] {
            InviteMembersDialog* dialog = open();
            clickRow(dialog->candidateTree(), kCustomerApp, "sam");
            dialog->hide();
            return dialog;
        });
    EXPECT_TRUE(result.matched) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, InviteGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
