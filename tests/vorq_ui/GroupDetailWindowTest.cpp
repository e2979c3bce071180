// The group detail window over the workbench's core and the stand-in's group server.
#include "GroupWindowsTest.h"

#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_ui/group/GroupDetailWidget.h"
#include "vorq_ui/group/GroupInfoWidget.h"
#include "vorq_ui/group/GroupMemberWidget.h"
#include "vorq_ui/group/GroupTextWidget.h"
#include "vorq_ui/group/InviteMembersDialog.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/UiTimings.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace vorq;

namespace {

const char kDetailGroup[] = "gm-detail";
const char kOtherGroup[] = "gm-detail-other";

// The preview's member pins, in order.
QStringList previewPins(GroupDetailWidget* detail)
{
    QStringList pins;
    TreeWidget* tree = detail->infoPage()->memberTree();
    for (int row = 0; row < tree->nodeCount(); ++row)
        pins << tree->node(row)->nodeKey();
    return pins;
}

class GroupDetailWindowTest : public GroupWindowsTest
{
protected:
    // The window for the group, once it shows the group's information and has taken the
    // activation, so that the next deactivation would close it.
    QPointer<GroupDetailWidget> openArmed(const char* gid, int previewRows)
    {
        QPointer<GroupDetailWidget> detail =
            GroupDetailWidget::showDetail(QPoint(1000, 80), 0, 600, 1, gid, nullptr);
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] { return detail->currentPage() == detail->infoPage()
                         && detail->infoPage()->memberTree()->nodeCount() == previewRows; },
            10000));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return detail->isActiveWindow(); }, 5000));
        testsupport::pumpFor(50);
        return detail;
    }
    // Whether the window is still open once another window took the activation.
    static bool staysOpenWhenAnotherWindowActivates(QPointer<GroupDetailWidget>& detail)
    {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        testsupport::pumpUntil([&] { return other.isActiveWindow(); }, 5000);
        testsupport::pumpFor(100);
        return !detail.isNull() && detail->isVisible() && GroupDetailWidget::currentDetail() == detail;
    }

    void TearDown() override
    {
        if (GroupDetailWidget* detail = GroupDetailWidget::currentDetail())
            detail->slotCloseClicked();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GroupWindowsTest::TearDown();
    }
};

// One window at the anchor's left, the caller's height; the information once the group
// is loaded, the member and field pages on demand and back.
TEST_F(GroupDetailWindowTest, OneWindowWithItsPages)
{
    loadGroup(kDetailGroup, "administrator", {rosterItem("p1", "One"), rosterItem("p2", "Two")});
    QPointer<GroupDetailWidget> detail = GroupDetailWidget::showDetail(QPoint(1000, 80), 0, 600, 1, kDetailGroup,
                                                                       nullptr);
    ASSERT_FALSE(detail.isNull());
    EXPECT_EQ(detail->geometry(), QRect(1000 - DpiTool::scaleDefault(350) + 2, 80, DpiTool::scaleDefault(350), 600));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return detail->currentPage() == detail->infoPage(); }, 10000))
        << detail->stateText().toStdString();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return detail->infoPage()->memberTree()->nodeCount() == 3; }, 10000));

    detail->slotShowMembers();
    ASSERT_NE(detail->memberPage(), nullptr);
    EXPECT_EQ(detail->currentPage(), detail->memberPage());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return detail->memberPage()->title() == "Members (3)"; }));
    detail->slotGoBack();
    EXPECT_EQ(detail->currentPage(), detail->infoPage());
    EXPECT_EQ(detail->memberPage(), nullptr);

    detail->slotModifyField(2, "notice text");
    ASSERT_NE(detail->fieldPage(), nullptr);
    EXPECT_EQ(detail->currentPage(), detail->fieldPage());
    detail->slotGoBack();
    EXPECT_EQ(detail->currentPage(), detail->infoPage());

    // Another group's details close this window.
    GroupDetailWidget* second = GroupDetailWidget::showDetail(QPoint(1000, 80), 0, 600, 1, "gm-unknown", nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(detail.isNull());
    EXPECT_EQ(GroupDetailWidget::currentDetail(), second);
    EXPECT_FALSE(second->stateText().isEmpty()) << "a group not loaded shows its state";
}

// The owner's window by keys: Tab round the information page reaches All mute and Add
// member beside the search, passes the search without swapping in the members page, and
// rests on no scroll area that does nothing; Return in the search opens the members page.
TEST_F(GroupDetailWindowTest, TabReachesAllMuteAndAddMemberAndKeepsTheInformationPage)
{
    loadGroup(kDetailGroup, "administrator", {rosterItem("p1", "One"), rosterItem("p2", "Two")});
    QPointer<GroupDetailWidget> detail = openArmed(kDetailGroup, 3);
    ASSERT_FALSE(detail.isNull());
    QWidget* allMute = detail->findChild<QWidget*>(QStringLiteral("allBanned"));
    QWidget* addMember = detail->findChild<QWidget*>(QStringLiteral("addMember"));
    ASSERT_TRUE(allMute && addMember);
    ASSERT_TRUE(allMute->isVisible()) << "the owner sees All mute";
    detail->infoPage()->memberTree()->setFocus(Qt::TabFocusReason);
    QSet<QWidget*> met;
    for (int press = 0; press < 30; ++press) {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(qobject_cast<QScrollArea*>(at), nullptr) << "Tab rested on the page's scroll area";
        met.insert(at);
        QTest::keyClick(at, Qt::Key_Tab);
        ASSERT_EQ(detail->currentPage(), detail->infoPage()) << "a Tab from " << at->objectName().toStdString()
                                                             << " swapped the page";
    }
    EXPECT_TRUE(met.contains(allMute)) << "Tab never reached All mute";
    EXPECT_TRUE(met.contains(addMember)) << "Tab never reached Add member";

    auto* search = detail->infoPage()->findChild<QWidget*>(QStringLiteral("InputLineEdit"));
    ASSERT_NE(search, nullptr);
    search->setFocus(Qt::TabFocusReason);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return detail->currentPage() == detail->memberPage(); }))
        << "Return in the search did not open the members page";
}

// The window closes when the agent goes to another window, but not while a window it
// opened (the invite dialog, a confirmation) is in front; once that closes it is armed again.
TEST_F(GroupDetailWindowTest, ItsChildWindowsKeepItOpen)
{
    loadGroup(kDetailGroup, "sub_administrator", {rosterItem("p1", "One"), rosterItem("p2", "Two")});
    QPointer<GroupDetailWidget> detail = openArmed(kDetailGroup, 3);
    ASSERT_FALSE(detail.isNull());

    auto* add = detail->infoPage()->findChild<QPushButton*>(QStringLiteral("addMember"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    QPointer<InviteMembersDialog> invite = InviteMembersDialog::currentDialog();
    ASSERT_FALSE(invite.isNull());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return invite->isActiveWindow(); }, 5000));
    testsupport::pumpFor(3 * UiTimings::current().activationDelay);
    EXPECT_FALSE(detail.isNull()) << "closed behind the invite dialog";
    ASSERT_FALSE(detail.isNull());
    EXPECT_TRUE(detail->isVisible());
    QTest::mouseClick(invite->findChild<QPushButton*>(QStringLiteral("cancleBtn")), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !detail.isNull() && detail->isActiveWindow(); }, 5000))
        << "the window takes the activation back";

    // Quitting asks first; while the question is open the window stays. Earlier cases of the
    // process may have quit groups: only this case's quits count.
    const std::size_t quits = sent("group_out").size();
    auto openDuringQuestion = std::make_shared<int>(-1);
    auto answer = std::make_shared<std::function<void()>>();
    *answer = [answer, openDuringQuestion, detail] {
        auto* dialog = qobject_cast<CommonTipDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isActiveWindow()) {
            QTimer::singleShot(20, *answer);
            return;
        }
        QTimer::singleShot(3 * UiTimings::current().activationDelay, dialog, [dialog, openDuringQuestion, detail] {
            *openDuringQuestion = !detail.isNull() && detail->isVisible();
            dialog->cancelAction();
        });
        *answer = nullptr;
    };
    QTimer::singleShot(20, *answer);
    QTest::mouseClick(detail->infoPage()->findChild<QPushButton*>(QStringLiteral("quitBtn")), Qt::LeftButton);
    EXPECT_EQ(*openDuringQuestion, 1);
    ASSERT_FALSE(detail.isNull());
    EXPECT_EQ(sent("group_out").size(), quits);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !detail.isNull() && detail->isActiveWindow(); }, 5000));
    testsupport::pumpFor(50);

    EXPECT_FALSE(staysOpenWhenAnotherWindowActivates(detail)) << "armed again, it closes at the next deactivation";
}

// The window goes while one of its questions is open (the details of another group asked
// for meanwhile): quitting on the information page, removing a member on the member page.
// The question goes with the window and nothing is sent.
TEST_F(GroupDetailWindowTest, AWindowClosedWhileItAsksTakesTheQuestionWithIt)
{
    loadGroup(kDetailGroup, "administrator", {rosterItem("p1", "One"), rosterItem("p2", "Two")});
    const std::size_t quits = sent("group_out").size();
    const std::size_t removals = sent("group_member_delete").size();
    for (const bool onMemberPage : {false, true}) {
        SCOPED_TRACE(onMemberPage ? "remove a member" : "quit");
        QPointer<GroupDetailWidget> detail = openArmed(kDetailGroup, 3);
        ASSERT_FALSE(detail.isNull());
        auto asked = std::make_shared<bool>(false);
        auto next = std::make_shared<std::function<void()>>();
        *next = [next, asked] {
            if (!qobject_cast<CommonTipDialog*>(QApplication::activeModalWidget())) {
                QTimer::singleShot(20, *next);
                return;
            }
            *asked = true;
            GroupDetailWidget::showDetail(QPoint(1000, 80), 0, 600, 1, kOtherGroup, nullptr);
            *next = nullptr;
        };
        QTimer::singleShot(20, *next);
        if (onMemberPage) {
            detail->slotShowMembers();
            TreeWidget* tree = detail->memberPage()->tree();
            ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->nodeCount() == 3; }));
            int row = 0;
            while (row < tree->nodeCount() && tree->node(row)->nodeKey() != "p1")
                ++row;
            // The member's menu, its "Remove" chosen.
            QTimer::singleShot(100, [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                QAction* remove = nullptr;
                for (QAction* action : menu->actions())
                    if (action->text() == "Remove")
                        remove = action;
                menu->close();
                if (remove)
                    remove->trigger();
            });
            QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier,
                              tree->visualRect(tree->model()->index(row, 0)).center());
            testsupport::pumpUntil([&] { return *asked; }, 5000);
        } else {
            QTest::mouseClick(detail->infoPage()->findChild<QPushButton*>(QStringLiteral("quitBtn")), Qt::LeftButton);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(*asked);
        EXPECT_TRUE(detail.isNull());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        testsupport::pumpFor(200);
        if (GroupDetailWidget* other = GroupDetailWidget::currentDetail())
            other->slotCloseClicked();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(sent("group_out").size(), quits);
    EXPECT_EQ(sent("group_member_delete").size(), removals);
}

// The window shows its own group's members only: lists the core makes for another group
// (its roster loaded, then grown) leave the preview and the member page as they are, while
// a new list of its own group shows.
TEST_F(GroupDetailWindowTest, AnotherGroupsMemberListIsIgnored)
{
    loadGroup(kDetailGroup, "administrator", {rosterItem("p1", "One"), rosterItem("p2", "Two")});
    QPointer<GroupDetailWidget> detail = openArmed(kDetailGroup, 3);
    ASSERT_FALSE(detail.isNull());
    const QStringList own = previewPins(detail);
    detail->slotShowMembers();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return detail->memberPage()->title() == "Members (3)"; }));

    loadGroup(kOtherGroup, "administrator", {rosterItem("q1", "Q1"), rosterItem("q2", "Q2"), rosterItem("q3", "Q3")});
    loadGroup(kOtherGroup, "administrator",
              {rosterItem("q1", "Q1"), rosterItem("q2", "Q2"), rosterItem("q3", "Q3"), rosterItem("q4", "Q4")});
    testsupport::pumpFor(300);
    EXPECT_EQ(previewPins(detail), own);
    EXPECT_EQ(detail->memberPage()->title(), "Members (3)");

    loadGroup(kDetailGroup, "administrator", {rosterItem("p1", "One"), rosterItem("p2", "Two"), rosterItem("p3", "Three")});
    EXPECT_TRUE(testsupport::pumpUntil([&] { return previewPins(detail).size() == 4; }, 10000))
        << previewPins(detail).join(' ').toStdString();
    EXPECT_TRUE(previewPins(detail).contains("p3"));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return detail->memberPage()->title() == "Members (4)"; }))
        << detail->memberPage()->title().toStdString();
}

// The agent saves the notice and goes Back while the save's toast still shows: the page
// and its toast go, and the window is armed again all the same, so that the next window
// the agent goes to closes it (it stayed open for good once the toast's end was lost).
TEST_F(GroupDetailWindowTest, BackWhileASavesToastShowsLeavesTheWindowClosingAsBefore)
{
    loadGroup(kDetailGroup, "administrator", {rosterItem("p1", "One"), rosterItem("p2", "Two")});
    QPointer<GroupDetailWidget> detail = openArmed(kDetailGroup, 3);
    ASSERT_FALSE(detail.isNull());
    auto* notice = detail->infoPage()->findChild<QWidget*>(QStringLiteral("fieldRow2"));
    ASSERT_NE(notice, nullptr);
    QTest::mouseClick(notice, Qt::LeftButton);
    QPointer<GroupTextWidget> page = detail->fieldPage();
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(detail->currentPage(), page.data());
    const size_t before = sent("group_set").size();
    const auto button = [&page](const char* name) { return page->findChild<QAbstractButton*>(QLatin1String(name)); };
    for (const char* name : {"editBtn", "confirmBtn", "goBack"})
        ASSERT_NE(button(name), nullptr) << name;
    QTest::mouseClick(button("editBtn"), Qt::LeftButton);
    page->editor()->clearText();
    page->editor()->insertText(QStringLiteral("Opening hours nine to six"));
    QTest::mouseClick(button("confirmBtn"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sent("group_set").size() == before + 1; }));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::toastTexts(page).contains("Saved"); }))
        << testsupport::toastTexts(page).join(',').toStdString();
    QTest::mouseClick(button("goBack"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(page.isNull()) << "the page stays after Back";
    EXPECT_EQ(detail->currentPage(), detail->infoPage());
    // Past the toast's own time: nothing of the page is left to end it.
    testsupport::pumpFor(2500);
    testsupport::pumpUntil([&] { return !detail.isNull() && detail->isActiveWindow(); }, 5000);
    EXPECT_FALSE(staysOpenWhenAnotherWindowActivates(detail)) << "the window no longer closes by itself";
}

} // namespace
