#include "ContactsStandIn.h"
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/contacts/ApplyRosterWidget.h"
#include "vorq_ui/contacts/ContactsPanel.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NavWidgets.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCursor>
#include <QTest>

#include <memory>

using namespace vorq;

namespace {

// The applications the page shows, as "id:type:status" per row.
std::string shownApplies(TreeWidget* tree)
{
    std::string text;
    for (int i = 0; i < tree->nodeCount(); ++i) {
        const auto* apply = static_cast<const QApplyRoster*>(tree->node(i)->userData);
        text += std::to_string(apply->applyID) + ":" + std::to_string(apply->applyType) + ":"
            + std::to_string(apply->status) + " ";
    }
    return text;
}

class ContactsApplyTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // A received waiting, a sent waiting and a received passed application.
        const Json::Value applies = testsupport::parsed(R"([
            {"id": 31, "applyType": 2, "app": "im.customer", "pin": "buyer7", "info": "hello there", "status": 0},
            {"id": 32, "applyType": 1, "app": "im.customer", "pin": "buyer8", "info": "sent by me", "status": 0},
            {"id": 33, "applyType": 2, "app": "im.customer", "pin": "buyer9", "info": "long ago", "status": 1}])");
        // These three alone: an earlier case of the process may have left one of its own with
        // the stand-in, which the core's read would store beside them.
        Json::Value script(Json::objectValue);
        script["clear"] = true;
        script["applies"] = applies;
        script["applyVer"] = 5;
        contactstest::post(standIn(), "/user/script", script);
        // Each push makes the core read the list again; one that lands while the login's
        // own read is on its way may be taken as unchanged, so push until the store has them.
        bool stored = false;
        for (int attempt = 0; attempt < 10 && !stored; ++attempt) {
            contactstest::pushUser(standIn(), "apply_roster", applies[0]);
            stored = testsupport::pumpUntil([] { return storedApplies() == 3; }, 1000);
        }
        ASSERT_TRUE(stored) << storedApplies();
    }

    static int storedApplies()
    {
        auto stored = std::make_shared<int>(-1);
        VORQCore::shareInstance()->userService()->queryApplyRosters(
            false, [stored](const QVector<QApplyRoster*>& applies, int) {
                *stored = applies.size();
                qDeleteAll(applies);
            });
        testsupport::pumpUntil([stored] { return *stored >= 0; }, 5000);
        return *stored;
    }

    static int confirmations(int wireStatus, const std::string& pin = "buyer7")
    {
        int count = 0;
        for (const Json::Value& packet : standIn().received()) {
            if (packet["type"].asString() == "confirm_roster" && packet["body"]["status"].asInt() == wireStatus
                && packet["body"]["pin"].asString() == pin && packet["body"]["app"].asString() == "im.customer")
                ++count;
        }
        return count;
    }

    static int allConfirmations()
    {
        int count = 0;
        for (const Json::Value& packet : standIn().received())
            count += packet["type"].asString() == "confirm_roster";
        return count;
    }
};

TEST_F(ContactsApplyTest, AgreeAndRefuseSendTheirAnswersAndAClickElsewhereSendsNothing)
{
    // A second customer waits too: an answered application keeps no buttons, so each
    // answer goes to an application of its own.
    Json::Value script(Json::objectValue);
    script["applies"] = testsupport::parsed(
        R"([{"id": 34, "applyType": 2, "app": "im.customer", "pin": "buyer6", "info": "me too", "status": 0}])");
    script["applyVer"] = 6;
    contactstest::post(standIn(), "/user/script", script);
    // The core pulls the list at most once a while: a push asked for sooner waits its turn.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&script] {
            contactstest::pushUser(standIn(), "apply_roster", script["applies"][0]);
            return testsupport::pumpUntil([] { return storedApplies() == 4; }, 1000);
        },
        testsupport::slowed(30000)))
        << storedApplies();
    ApplyRosterWidget page;
    page.init();
    page.resize(DpiTool::scaleDefault(QSize(640, 400)));
    page.show();
    TreeWidget* tree = page.tree();
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->nodeCount() == 4; }, 10000)) << shownApplies(tree);
    EXPECT_EQ(shownApplies(tree), "34:2:1 33:2:2 32:1:1 31:2:1 ") << "newest first";
    tree->viewport()->repaint();
    // The buttons end 15 before x 500 of the row, each 60 wide and 15 apart.
    const auto agreeOn = [tree](int index) {
        const QRect row = tree->visualRect(tree->model()->index(index, 0));
        return QPoint(row.left() + DpiTool::scaleDefault(380), row.center().y());
    };
    const auto refuseOn = [tree](int index) {
        const QRect row = tree->visualRect(tree->model()->index(index, 0));
        return QPoint(row.left() + DpiTool::scaleDefault(455), row.center().y());
    };
    const QRect row = tree->visualRect(tree->model()->index(3, 0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(row.left() + DpiTool::scaleDefault(200), row.center().y()));
    QTest::qWait(200);
    EXPECT_EQ(allConfirmations(), 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, refuseOn(3));
    EXPECT_TRUE(standIn().waitUntil([] { return confirmations(2) == 1; }, testsupport::slowed(10000)));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, agreeOn(0));
    EXPECT_TRUE(standIn().waitUntil([] { return confirmations(1, "buyer6") == 1; }, testsupport::slowed(10000)));
    // Answered, neither row has buttons any more: a click where they were sends nothing.
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return shownApplies(tree) == "34:2:2 33:2:2 32:1:1 31:2:3 "; },
                                       testsupport::slowed(10000)))
        << shownApplies(tree);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, agreeOn(3));
    QTest::qWait(200);
    EXPECT_EQ(allConfirmations(), 2);
}

TEST_F(ContactsApplyTest, OnANarrowPageTheButtonsFollowTheRightEdge)
{
    ApplyRosterWidget page;
    page.init();
    page.resize(DpiTool::scaleDefault(QSize(360, 400)));
    page.show();
    TreeWidget* tree = page.tree();
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->nodeCount() == 3; }, 10000));
    tree->viewport()->repaint();
    const QRect row = tree->visualRect(tree->model()->index(2, 0));
    ASSERT_LT(row.width(), DpiTool::scaleDefault(500));
    // "Refuse" sits 15 before the row's right edge.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(row.right() - DpiTool::scaleDefault(45), row.center().y()));
    EXPECT_TRUE(standIn().waitUntil([] { return confirmations(2) == 1; }));
}

TEST_F(ContactsApplyTest, OpeningTheTabDropsTheUnreadCount)
{
    ContactsPanel panel;
    panel.init();
    panel.resize(DpiTool::scaleDefault(QSize(640, 400)));
    panel.show();
    NavButton* tab = panel.tabButton(ContactsPanel::NewFriendsTab);
    QTest::mouseClick(tab, Qt::LeftButton);
    auto* page = dynamic_cast<ApplyRosterWidget*>(panel.currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(testsupport::pumpUntil([page] { return page->tree()->nodeCount() == 3; }, 10000));
    // The count drops once the read mark is stored: ask again until it has.
    auto unread = std::make_shared<int>(-1);
    EXPECT_TRUE(testsupport::pumpUntil(
        [unread] {
            auto answer = std::make_shared<int>(-2);
            VORQCore::shareInstance()->userService()->queryApplyRosters(
                false, [answer](const QVector<QApplyRoster*>& applies, int count) {
                    qDeleteAll(applies);
                    *answer = count;
                });
            testsupport::pumpUntil([answer] { return *answer != -2; }, 2000);
            *unread = *answer;
            return *unread == 0;
        },
        10000))
        << *unread;
}

} // namespace

namespace {

class ContactsApplyGoldenTest : public testsupport::InEachLanguage, public ContactsApplyTest
{
    // The customers who applied or were asked and the words they wrote.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("buyer7"), QStringLiteral("hello there"),
                                                      QStringLiteral("buyer8"), QStringLiteral("sent by me"),
                                                      QStringLiteral("buyer9"), QStringLiteral("long ago")}};
};

TEST_P(ContactsApplyGoldenTest, TheNewFriendsPageLooksAsItsGolden)
{
    const QString name = QString("contacts_applications_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        VORQ_UI_TESTS_DIR "/goldens", name, GetParam().dpi, "geekblue", []() -> QWidget* {
            auto* page = new ApplyRosterWidget;
            page->init();
            page->setFixedSize(DpiTool::scaleDefault(QSize(540, 220)));
            page->move(0, 0);
            page->show();
            TreeWidget* tree = page->tree();
            testsupport::pumpUntil([tree] { return tree->nodeCount() == 3; }, 10000);
            // The first row chosen, and no row under the mouse.
            QCursor::setPos(QPoint(5000, 5000));
            tree->setCurrentIndex(tree->model()->index(0, 0));
            tree->viewport()->repaint();
            testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; }, 10000);
            testsupport::pumpFor(50);
            return page;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, ContactsApplyGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
