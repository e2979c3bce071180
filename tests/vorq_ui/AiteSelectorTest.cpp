// The mention selector over the workbench's core: the members come from the group the
// stand-in holds, their missing names from its cards.
#include "GroupWindowsTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/group/AiteCell.h"
#include "vorq_ui/group/AiteSelector.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>

using namespace vorq;

namespace {

const QString kMentionGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const char kMentionGroup[] = "gm-aite";


// The rows on show, as "name name ...".
std::string shownNames(TreeWidget* tree)
{
    std::string names;
    for (int row = 0; row < tree->nodeCount(); ++row) {
        const auto* member = static_cast<const QGroupMemberInfo*>(tree->node(row)->userData);
        names += (names.empty() ? "" : " ") + AiteCell::memberName(*member).toStdString();
    }
    return names;
}

class AiteSelectorTest : public GroupWindowsTest
{
protected:
    // The agent with the roster identity given and colleagues: bob0 and bob1, then peers.
    void loadGroup(const char* identity, int colleagues = 3)
    {
        const char* names[] = {"Bob One", "Bob Two", "Carol", "Dan", "Eve", "Fay", "Gus", "Hal"};
        std::vector<Json::Value> members = m_extraMembers;
        for (int i = 0; i < colleagues; ++i)
            members.insert(members.begin() + i,
                           rosterItem(QString::fromLatin1(i < 2 ? "bob%1" : "peer%1").arg(i), names[i]));
        GroupWindowsTest::loadGroup(kMentionGroup, identity, members);
    }

    std::unique_ptr<AiteSelector> selector()
    {
        auto popup = std::make_unique<AiteSelector>(QPoint(200, 400), nullptr);
        m_chosen = std::make_unique<QSignalSpy>(popup.get(), &AiteSelector::sigSelMember);
        m_closed = std::make_unique<QSignalSpy>(popup.get(), &AiteSelector::sigCloseSelf);
        return popup;
    }

    // Waits for the list to name exactly these rows.
    static bool shows(AiteSelector& popup, const std::string& names)
    {
        return testsupport::pumpUntil([&] { return popup.isVisible() && shownNames(popup.tree()) == names; });
    }

    std::vector<Json::Value> m_extraMembers;
    std::unique_ptr<QSignalSpy> m_chosen;
    std::unique_ptr<QSignalSpy> m_closed;
};

// "Everyone" leads for the owner and administrators only; the height counts it.
TEST_F(AiteSelectorTest, AllMemberLeadsForOwnersAndAdministratorsAndTheHeightFollowsTheRows)
{
    const struct {
        const char* identity;
        const char* rows;
    } cases[] = {{"administrator", "Everyone Bob One"}, {"sub_administrator", "Everyone Bob One"}, {"", "Bob One"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identity);
        loadGroup(c.identity);
        auto popup = selector();
        popup->searchMember(kMentionGroup, "bob0");
        ASSERT_TRUE(shows(*popup, c.rows)) << shownNames(popup->tree());
        const int rows = popup->tree()->nodeCount();
        EXPECT_EQ(popup->height(), DpiTool::scaleDefault(32 * rows + 26));
        EXPECT_EQ(popup->width(), DpiTool::scaleDefault(300));
        EXPECT_EQ(popup->geometry().bottomLeft(), QPoint(200, 400 - 1)) << "it grows upwards from the anchor";
    }
    // Six rows and more scroll in 186.
    loadGroup("administrator", 6);
    auto popup = selector();
    popup->searchMember(kMentionGroup, "");
    ASSERT_TRUE(shows(*popup, "Everyone Me Bob One Bob Two Carol Dan Eve Fay"));
    EXPECT_EQ(popup->height(), DpiTool::scaleDefault(186));
}

// Without a match nothing opens, "Everyone" included, and the input box is asked to close.
TEST_F(AiteSelectorTest, NoMatchAsksToCloseAndShowsNothing)
{
    loadGroup("administrator");
    auto popup = selector();
    popup->searchMember(kMentionGroup, "nobody");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return m_closed->count() == 1; }));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->tree()->nodeCount(), 0);
}

// The first key queries even when empty; the same key again asks nothing (a member
// removed in between stays on show), another key asks again; only the latest query's
// answer is shown.
TEST_F(AiteSelectorTest, TheSameKeyTwiceQueriesOnceAndOnlyTheLatestAnswerShows)
{
    loadGroup("");
    auto popup = selector();
    popup->searchMember(kMentionGroup, "");
    ASSERT_TRUE(shows(*popup, "Me Bob One Bob Two Carol"));
    popup->searchMember(kMentionGroup, "bob");
    ASSERT_TRUE(shows(*popup, "Bob One Bob Two"));

    Json::Value removal(Json::objectValue);
    removal["gid"] = kMentionGroup;
    Json::Value& gone = removal["members"].append(Json::Value(Json::objectValue));
    gone["app"] = agentApp().toStdString();
    gone["pin"] = "bob1";
    ASSERT_EQ(pushGroup("group_member_delete", removal), 200);
    ASSERT_TRUE(testsupport::pumpUntil([] { return storedPins(kMentionGroup, "bob") == "bob0"; }, 10000))
        << storedPins(kMentionGroup, "bob");
    popup->searchMember(kMentionGroup, "bob");
    testsupport::pumpFor(200);
    EXPECT_EQ(shownNames(popup->tree()), "Bob One Bob Two") << "the same key asked again";

    // Two keys at once: the earlier answer never replaces the later one.
    popup->searchMember(kMentionGroup, "peer");
    popup->searchMember(kMentionGroup, "bo");
    ASSERT_TRUE(shows(*popup, "Bob One"));
    testsupport::pumpFor(200);
    EXPECT_EQ(shownNames(popup->tree()), "Bob One");
    EXPECT_EQ(m_closed->count(), 0);
}

// Return chooses the current row (the first once shown) with the key on show; Up and
// Down move it; a click chooses too; "Everyone" has an empty app and the pin "all".
TEST_F(AiteSelectorTest, ReturnAndClicksChooseTheCurrentMember)
{
    loadGroup("administrator");
    auto popup = selector();
    popup->keyPressed(Qt::Key_Return);
    EXPECT_EQ(m_chosen->count(), 0) << "no row yet";
    popup->searchMember(kMentionGroup, "bob");
    ASSERT_TRUE(shows(*popup, "Everyone Bob One Bob Two"));
    popup->keyPressed(Qt::Key_Return);
    ASSERT_EQ(m_chosen->count(), 1);
    EXPECT_EQ(m_chosen->at(0), (QVariantList{"bob", "", "all", "Everyone"}));
    popup->keyPressed(Qt::Key_Down);
    popup->keyPressed(Qt::Key_Down);
    popup->keyPressed(Qt::Key_Up);
    popup->keyPressed(Qt::Key_Enter);
    ASSERT_EQ(m_chosen->count(), 2);
    const QString app = VORQCore::shareInstance()->currentUser().app;
    EXPECT_EQ(m_chosen->at(1), (QVariantList{"bob", app, "bob0", "Bob One"}));

    TreeWidget* tree = popup->tree();
    tree->viewport()->repaint();
    const QModelIndex third = tree->model()->index(2, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(third).center());
    ASSERT_EQ(m_chosen->count(), 3);
    EXPECT_EQ(m_chosen->at(2), (QVariantList{"bob", app, "bob1", "Bob Two"}));
}

// A member without a nickname or name card reads as its pin until its card arrives; a
// list built again over known users asks for no card.
TEST_F(AiteSelectorTest, ANamelessMemberShowsItsPinUntilTheCardArrivesAndCardsAreAskedOnce)
{
    const QString app = VORQCore::shareInstance()->currentUser().app;
    Json::Value cards(Json::objectValue);
    Json::Value& card = cards["cards"].append(Json::Value(Json::objectValue));
    card["app"] = app.toStdString();
    card["pin"] = "quiet7";
    card["nickname"] = "Quiet Seven";
    cards["cardDelayMs"] = 600;
    ASSERT_EQ(postScript("/user/script", cards), 200);
    m_extraMembers.push_back(rosterItem("quiet7", ""));
    loadGroup("");
    const auto cardRequests = [] { return sent("get_card").size(); };
    auto popup = selector();
    popup->searchMember(kMentionGroup, "quiet");
    ASSERT_TRUE(shows(*popup, "quiet7")) << shownNames(popup->tree());
    popup->tree()->viewport()->repaint();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shownNames(popup->tree()) == "Quiet Seven"; }, 10000));
    const size_t asked = cardRequests();

    // Rebuilds over the same, now known, members.
    for (const char* key : {"quie", "quiet", "qu"}) {
        popup->searchMember(kMentionGroup, key);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return popup->tree()->nodeCount() == 1; }));
        popup->tree()->viewport()->repaint();
    }
    testsupport::pumpFor(300);
    EXPECT_EQ(cardRequests(), asked);
    Json::Value prompt(Json::objectValue);
    prompt["cardDelayMs"] = 0;
    postScript("/user/script", prompt);
}

class MentionGoldenTest : public testsupport::InEachLanguage, public AiteSelectorTest
{
    // The members' aliases in the group's roster, the agent's ("Me") among them.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("Me"), QStringLiteral("Bob One"),
                                                      QStringLiteral("Bob Two"), QStringLiteral("Carol")}};
};

TEST_P(MentionGoldenTest, MentionSelector)
{
    loadGroup("administrator");
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        kMentionGoldens, QStringLiteral("mention_selector_%1").arg(GetParam().dpi), GetParam().dpi, "geekblue", [] {
            auto* popup = new AiteSelector(QPoint(0, 400), nullptr);
            popup->searchMember(kMentionGroup, "");
            testsupport::pumpUntil([popup] { return popup->isVisible(); });
            popup->keyPressed(Qt::Key_Down);
            return popup;
        });
    EXPECT_TRUE(result.matched) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, MentionGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
