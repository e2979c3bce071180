#include "WorkbenchTest.h"

#include "ScriptedPresences.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/selector/WaiterSelector.h"
#include "vorq_ui/reception/selector/WaiterSelectorCell.h"
#include "vorq_ui/reception/selector/WaiterSelectorDelegate.h"
#include "vorq_ui/reception/selector/WaiterSelectorPopup.h"
#include "vorq_ui/utils/OrganisationList.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <cstdlib>
#include <memory>

using namespace vorq;

namespace {

const char kGoldens[] = VORQ_UI_TESTS_DIR "/goldens";

Json::Value parsed(const char* text)
{
    Json::Value value;
    JSONUtils::parseJSON(text, value);
    return value;
}

// One POST to the stand-in's contacts server (its script or a push).
int postToStandIn(devserver::DevServer& server, const char* path, const Json::Value& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(body);
    return server.answerAs(path, exchange).status;
}

class WaiterSelectorTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        ASSERT_EQ(postToStandIn(standIn(), "/user/script", parsed(R"({
            "cards": [{"app": "vi.ridiru", "pin": "alice", "nickname": "Alice Wong"},
                      {"app": "vi.ridiru", "pin": "bob", "nickname": "bob"},
                      {"app": "vi.ridiru", "pin": "carol", "nickname": "Carol"}],
            "statuses": [{"uid": "alice", "app": "vi.ridiru", "inf": 1, "ct": 1},
                         {"uid": "bob", "app": "vi.ridiru", "inf": 3, "ct": 1},
                         {"uid": "carol", "app": "vi.ridiru", "inf": 0, "ct": 1}],
            "org": {"group": [{"groupid": 11, "groupname": "After-sales",
                               "users": [{"pin": "alice", "nickname": "Alice Wong"},
                                         {"pin": "bob", "nickname": "bob"},
                                         {"pin": "carol", "nickname": "Carol"}]},
                              {"groupid": 12, "groupname": "Night shift", "users": []}]}})")),
                  200);
        // The server's tree replaces the stored one; the presences follow the reads.
        VORQCore::shareInstance()->userService()->queryOrgs(
            true, false, [](const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members) {
                qDeleteAll(groups);
                for (const QVector<QUserInfo*>& list : members)
                    qDeleteAll(list);
            });
        ASSERT_TRUE(presencetest::scriptedTreeStored(standIn()));
    }
    void TearDown() override { presencetest::putBackPresences(standIn()); }

    // A field as the to-do editor holds it, shown.
    std::unique_ptr<WaiterSelector> shownField()
    {
        auto field = std::make_unique<WaiterSelector>();
        field->setFixedSize(DpiTool::scaleDefault(QSize(320, 32)));
        field->show();
        return field;
    }

    // Opens the popup with a click and waits for the organisation.
    static WaiterSelectorPopup* open(WaiterSelector& field)
    {
        QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        WaiterSelectorPopup* popup = field.popup();
        if (!popup || !testsupport::pumpUntil([popup] { return popup->tree()->nodeCount() == 2; }, 10000))
            return nullptr;
        return popup;
    }

    static void click(TreeWidget* tree, const QRect& row)
    {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    }

    // The row rectangle of the nth visible row.
    static QRect visibleRow(TreeWidget* tree, int n)
    {
        QModelIndex index = tree->model()->index(0, 0);
        for (int i = 0; i < n && index.isValid(); ++i)
            index = tree->indexBelow(index);
        return index.isValid() ? tree->visualRect(index) : QRect();
    }

    // Opens the first group with a click, and paints its agents' rows: the tree hands
    // clicks only to rows that have been drawn.
    static bool expandFirstGroup(TreeWidget* tree)
    {
        click(tree, visibleRow(tree, 0));
        if (!testsupport::pumpUntil([&] { return tree->isExpanded(tree->model()->index(0, 0)); }))
            return false;
        tree->viewport()->repaint();
        return true;
    }

    static void typeSearch(WaiterSelectorPopup* popup, const QString& text)
    {
        auto* edit = popup->searchFrame()->findChild<QLineEdit*>(QStringLiteral("InputLineEdit"));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    static void waitForAvatars()
    {
        testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; }, 10000);
    }
};

QUserInfo* agentAt(TreeNode* group, int row)
{
    return static_cast<QUserInfo*>(group->child(row)->userData);
}

TEST_F(WaiterSelectorTest, GroupsCountTheirOnlineAgentsAndRowsNameTheAccounts)
{
    auto field = shownField();
    WaiterSelectorPopup* popup = open(*field);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->pos(), field->mapToGlobal(field->rect().bottomLeft()) + QPoint(0, DpiTool::scaleDefault(4)));
    EXPECT_EQ(popup->width(), field->width());
    TreeWidget* tree = popup->tree();
    TreeNode* sales = tree->node(0);
    TreeNode* night = tree->node(1);
    ASSERT_EQ(sales->nodeType(), WaiterSelectorDelegate::kGroupNode);
    EXPECT_EQ(WaiterSelectorCell::groupTitle(*static_cast<QAdvisoryGroup*>(sales->userData)), "After-sales (2/3)");
    EXPECT_EQ(WaiterSelectorCell::groupTitle(*static_cast<QAdvisoryGroup*>(night->userData)), "Night shift");
    ASSERT_EQ(sales->childCount(), 3);
    EXPECT_EQ(OrganisationList::agentText(*agentAt(sales, 0)), "alice(Alice Wong)");
    EXPECT_EQ(OrganisationList::agentText(*agentAt(sales, 1)), "bob") << "the name is the account";
    QUserInfo nameless = *agentAt(sales, 2);
    nameless.showName.clear();
    EXPECT_EQ(OrganisationList::agentText(nameless), "carol");

    // A click on a group opens it; one on an agent chooses it and closes the popup.
    ASSERT_TRUE(expandFirstGroup(tree));
    EXPECT_FALSE(field->hasSelection());
    click(tree, visibleRow(tree, 1));
    EXPECT_TRUE(field->hasSelection());
    EXPECT_EQ(field->app(), "vi.ridiru");
    EXPECT_EQ(field->pin(), "alice");
    EXPECT_EQ(field->findChild<QLabel*>()->text(), "alice");
    EXPECT_EQ(field->popup(), nullptr);
}

TEST_F(WaiterSelectorTest, ASearchWithoutResultShowsTheEmptyViewAndClearingItBringsTheGroupsBack)
{
    auto field = shownField();
    WaiterSelectorPopup* popup = open(*field);
    ASSERT_NE(popup, nullptr);
    typeSearch(popup, "nobody");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup->emptyView() != nullptr; }, 10000));
    EXPECT_TRUE(popup->tree()->isHidden());
    QStringList texts;
    for (const QLabel* label : popup->emptyView()->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("No results")) << texts.join('|').toStdString();

    typeSearch(popup, "car");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup->emptyView() == nullptr; }, 10000));
    EXPECT_FALSE(popup->tree()->isHidden());
    ASSERT_EQ(popup->tree()->nodeCount(), 1);
    EXPECT_EQ(popup->tree()->node(0)->nodeType(), WaiterSelectorDelegate::kAgentNode);
    EXPECT_EQ(static_cast<QUserInfo*>(popup->tree()->node(0)->userData)->pin, "carol");

    // Choosing a found agent.
    click(popup->tree(), visibleRow(popup->tree(), 0));
    EXPECT_EQ(field->pin(), "carol");
    EXPECT_EQ(field->popup(), nullptr);

    popup = open(*field);
    ASSERT_NE(popup, nullptr);
    typeSearch(popup, "nobody");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup->emptyView() != nullptr; }, 10000));
    typeSearch(popup, "");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup->tree()->nodeCount() == 2; }, 10000));
    EXPECT_EQ(popup->emptyView(), nullptr);
    EXPECT_FALSE(popup->tree()->isHidden());
    EXPECT_EQ(popup->tree()->node(0)->nodeType(), WaiterSelectorDelegate::kGroupNode);
}

TEST_F(WaiterSelectorTest, APresencePushGreysAnAgentOnShow)
{
    auto field = shownField();
    WaiterSelectorPopup* popup = open(*field);
    ASSERT_NE(popup, nullptr);
    TreeWidget* tree = popup->tree();
    ASSERT_TRUE(expandFirstGroup(tree));
    QUserInfo* alice = agentAt(tree->node(0), 0);
    ASSERT_EQ(alice->status, 1);
    waitForAvatars();
    const QRect row = visibleRow(tree, 1);
    const QPoint icon = row.topLeft() + QPoint(DpiTool::scaleDefault(59), DpiTool::scaleDefault(41));
    const QPoint avatar = row.topLeft() + QPoint(DpiTool::scaleDefault(46), DpiTool::scaleDefault(30));
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
               std::abs(a.blue() - b.blue()) <= 8;
    };
    const auto grey = [](const QColor& c) { return c.red() == c.green() && c.green() == c.blue(); };
    QImage shown = tree->viewport()->grab().toImage();
    EXPECT_TRUE(near(shown.pixelColor(icon), QColor("#6DD400"))) << shown.pixelColor(icon).name().toStdString();
    EXPECT_FALSE(grey(shown.pixelColor(avatar))) << shown.pixelColor(avatar).name().toStdString();

    ASSERT_EQ(postToStandIn(standIn(), "/user/push",
                            parsed(R"({"type": "broadcast", "body": {"uid": "alice", "app": "vi.ridiru", "inf": 0,
                                       "ct": 1}})")),
              200);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return alice->status == 6; }, 15000));
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        shown = tree->viewport()->grab().toImage();
        return near(shown.pixelColor(icon), QColor("#C9CDD4")) && grey(shown.pixelColor(avatar));
    }, 10000)) << shown.pixelColor(icon).name().toStdString() << " " << shown.pixelColor(avatar).name().toStdString();
    EXPECT_EQ(agentAt(tree->node(0), 1)->status, 3) << "the others keep theirs";
}

TEST_F(WaiterSelectorTest, AnAnswerAfterThePopupClosedIsDropped)
{
    auto field = shownField();
    QTest::mouseClick(field.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_NE(field->popup(), nullptr);
    // Gone before the organisation's answer comes back: the answer's records are freed.
    QPointer<WaiterSelectorPopup> popup = field->popup();
    field->slotClosePopup();
    EXPECT_EQ(field->popup(), nullptr);
    delete popup.data();
    testsupport::pumpFor(300);
    // The next opening loads anew.
    ASSERT_NE(open(*field), nullptr);
}

class WaiterSelectorGoldenTest : public testsupport::InEachLanguage, public WaiterSelectorTest
{
    // The colleagues and the groups of the organisation the stand-in holds.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("alice"), QStringLiteral("Alice Wong"),
                                                      QStringLiteral("bob"), QStringLiteral("carol"),
                                                      QStringLiteral("After-sales"), QStringLiteral("Night shift")}};
};

TEST_P(WaiterSelectorGoldenTest, ThePopupWithPresenceAndItsEmptyViewLookAsTheirGoldens)
{
    // The popup as the field opens it: its width, the groups open or a search without result.
    auto field = std::make_unique<WaiterSelector>();
    for (const bool empty : {false, true}) {
        const QString name = QString("waiter_popup%1_%2").arg(empty ? "_empty" : "").arg(GetParam().dpi);
        const testsupport::GoldenResult result =
            testsupport::matchesGolden(kGoldens, name, GetParam().dpi, "geekblue", [&field, empty]() -> QWidget* {
                auto* popup = new WaiterSelectorPopup(field.get());
                popup->setFixedWidth(DpiTool::scaleDefault(320));
                popup->move(0, 0);
                popup->show();
                testsupport::pumpUntil([popup] { return popup->tree()->nodeCount() == 2; }, 10000);
                if (empty) {
                    typeSearch(popup, "nobody");
                    testsupport::pumpUntil([popup] { return popup->emptyView() != nullptr; }, 10000);
                } else {
                    popup->tree()->expandAllNode(true);
                }
                waitForAvatars();
                testsupport::pumpFor(50);
                return popup;
            });
        EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, WaiterSelectorGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
