// The detail window's information page over the workbench's core and the stand-in's
// group server.
#include "GroupWindowsTest.h"
#include "KeyWalk.h"
#include "Questions.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_ui/group/GroupInfoWidget.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace vorq;

namespace {

const QString kInfoGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const char kInfoGroup[] = "gm-info";

QGroupInfo infoGroup(int banned = 0)
{
    QGroupInfo group;
    group.pin = kInfoGroup;
    group.nickname = "Spring sale";
    group.ownerPin = "boss";
    group.timestamp = 1766102400000ULL;
    group.notice = "Open #E-s01 daily";
    group.banned = banned;
    group.flag = 3;
    return group;
}

QVector<QGroupMemberInfo*> members(int count)
{
    QVector<QGroupMemberInfo*> list;
    for (int i = 0; i < count; ++i) {
        auto* member = new QGroupMemberInfo;
        member->app = "vi.ridiru";
        member->pin = QStringLiteral("p%1").arg(i);
        member->nickname = QStringLiteral("Person %1").arg(i);
        list.append(member);
    }
    return list;
}

class GroupInfoPageTest : public GroupWindowsTest
{
protected:
    std::unique_ptr<GroupInfoWidget> shownPage(int identity, int banned = 0)
    {
        auto page = std::make_unique<GroupInfoWidget>();
        page->initUi();
        page->resize(DpiTool::scaleDefault(QSize(350, 700)));
        page->show();
        page->resetGroup(kInfoGroup);
        page->setGroupInfo(identity, infoGroup(banned));
        return page;
    }

    static QPushButton* button(QWidget* page, const char* name)
    {
        return page->findChild<QPushButton*>(QString::fromLatin1(name));
    }

};

// Owner: all-mute, no quit; administrator: both; member: quit only. Only the owner and
// administrators may rename.
TEST_F(GroupInfoPageTest, TheButtonsFollowTheIdentity)
{
    const struct {
        int identity;
        bool quit, allMute, rename;
    } cases[] = {{2, false, true, true}, {1, true, true, true}, {0, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identity);
        auto page = shownPage(c.identity);
        EXPECT_EQ(button(page.get(), "quitBtn")->isVisible(), c.quit);
        EXPECT_EQ(button(page.get(), "allBanned")->isVisible(), c.allMute);
        EXPECT_EQ(button(page.get(), "editName")->isVisible(), c.rename);
        EXPECT_EQ(page->rowText(2), "Open [Love] daily") << "the face text of the code";
        EXPECT_EQ(page->rowText(1), "No introduction");
    }
}

TEST_F(GroupInfoPageTest, ThePreviewShowsFiveAndTheTreeFitsTheRows)
{
    auto page = shownPage(2);
    for (const auto& c : {std::make_pair(6, 5), std::make_pair(2, 2), std::make_pair(0, 0)}) {
        const QVector<QGroupMemberInfo*> list = members(c.first);
        page->setMembers(kInfoGroup, 2, list);
        qDeleteAll(list);
        EXPECT_EQ(page->memberTree()->nodeCount(), c.second);
        EXPECT_EQ(page->memberTree()->height(), DpiTool::scaleDefault(40 * c.second + 5));
        EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("showMore"))->isVisible(), c.first > 5);
    }
}

// All mute sends 3 while the group is all-muted, else 1.
TEST_F(GroupInfoPageTest, AllMuteLiftsOrSets)
{
    loadGroup(kInfoGroup, "administrator", {});
    for (int banned : {0, 1}) {
        auto page = shownPage(2, banned);
        const size_t before = sent("group_banned_post").size();
        QTest::mouseClick(button(page.get(), "allBanned"), Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return sent("group_banned_post").size() == before + 1; }));
        EXPECT_EQ(sent("group_banned_post").back()["body"]["operation"].asInt(), banned ? 3 : 1);
    }
}

// Blanks are refused; Return saves once (the focus leaving after it saves nothing).
TEST_F(GroupInfoPageTest, RenamingRefusesBlanksAndSavesOnce)
{
    loadGroup(kInfoGroup, "administrator", {});
    auto page = shownPage(2);
    auto* name = page->findChild<LineEdit*>(QStringLiteral("groupName"));
    QTest::mouseClick(button(page.get(), "editName"), Qt::LeftButton);
    ASSERT_FALSE(name->isReadOnly());
    const size_t before = sent("group_set").size();
    name->setText("   ");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(name->text(), "Spring sale");
    EXPECT_FALSE(name->isReadOnly());
    name->setText("Summer sale");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(name->isReadOnly());
    name->clearFocus();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sent("group_set").size() == before + 1; }));
    testsupport::pumpFor(300);
    EXPECT_EQ(sent("group_set").size(), before + 1);
    EXPECT_EQ(sent("group_set").back()["body"]["modifyFiled"].asInt(), 16);
}

// Quitting asks first: "Cancel" leaves the agent in the group.
TEST_F(GroupInfoPageTest, QuittingAsksFirst)
{
    loadGroup(kInfoGroup, "", {});
    auto page = shownPage(0);
    // Earlier cases of the process may have quit groups: only this case's quits count.
    const std::size_t quits = sent("group_out").size();
    auto question = uitest::answerNextQuestion(false);
    QTest::mouseClick(button(page.get(), "quitBtn"), Qt::LeftButton);
    EXPECT_EQ(*question, "Leave this group?");
    testsupport::pumpFor(200);
    EXPECT_EQ(sent("group_out").size(), quits);
    uitest::answerNextQuestion(true);
    QTest::mouseClick(button(page.get(), "quitBtn"), Qt::LeftButton);
    EXPECT_TRUE(testsupport::pumpUntil([quits] { return sent("group_out").size() == quits + 1; }));
}

// The mute switch returns to its former position when the server refuses it.
TEST_F(GroupInfoPageTest, ARefusedMuteSetsTheSwitchBack)
{
    loadGroup(kInfoGroup, "", {});
    auto page = shownPage(0);
    auto* mute = page->findChild<SwitchButton*>(QStringLiteral("muteSwitch"));
    ASSERT_NE(mute, nullptr);
    Json::Value refuse(Json::objectValue);
    refuse["refuseStatus"] = true;
    ASSERT_EQ(postScript("/session/script", refuse), 200);
    const size_t before = sent("set_session_status").size();
    QTest::mouseClick(mute, Qt::LeftButton);
    EXPECT_TRUE(mute->checked());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sent("set_session_status").size() == before + 1; }, 10000));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !mute->checked(); }, 10000));
    refuse["refuseStatus"] = false;
    postScript("/session/script", refuse);
}

// The switch's answer is a toast. The offscreen platform activates every window it shows, a
// toast too, which a window system never does (RealWindowsTest.AToastNeverTakesTheFocus): once
// the toast is up, the page takes the keyboard back as it never lost it there.
bool keyboardBackAfterTheAnswer(QWidget* page)
{
    static QList<QPointer<QWidget>> answered;
    QWidget* toast = nullptr;
    const bool shown = testsupport::pumpUntil(
        [&toast] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->inherits("vorq::Toast") && window->isVisible() && !answered.contains(window))
                    toast = window;
            return toast != nullptr;
        },
        10000);
    if (!shown)
        return false;
    answered.append(toast);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        testsupport::pumpUntil([toast] { return QApplication::activeWindow() == toast; }, 5000);
    return keywalk::holdKeyboard(page);
}

// The page by keys alone: Tab reaches the mute switch, Space flips it and sends
// it to the server, and each text row opens its editor, as clicks do.
TEST_F(GroupInfoPageTest, TheMuteSwitchAndTheRowsWorkByKeysAlone)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        loadGroup(kInfoGroup, "", {});
        auto page = shownPage(0);
        auto* mute = page->findChild<SwitchButton*>(QStringLiteral("muteSwitch"));
        ASSERT_NE(mute, nullptr);
        ASSERT_TRUE(keywalk::holdKeyboard(page.get()));
        const bool was = mute->checked();
        const size_t before = sent("set_session_status").size();
        ASSERT_GE(keywalk::tabTo(mute), 0) << "Tab never reaches the mute switch";
        keywalk::press(Qt::Key_Space);
        EXPECT_NE(mute->checked(), was);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return sent("set_session_status").size() == before + 1; }, 10000));
        ASSERT_TRUE(keyboardBackAfterTheAnswer(page.get()));
        // And back, for the next language's page.
        keywalk::press(Qt::Key_Space);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return sent("set_session_status").size() == before + 2; }, 10000));
        ASSERT_TRUE(keyboardBackAfterTheAnswer(page.get()));
        ASSERT_TRUE(mute->hasFocus());

        // The introduction, notice, joining rule and auto reply open their editors by Space and
        // Return, as a click on the row does.
        QSignalSpy opened(page.get(), &GroupInfoWidget::sigModifyField);
        for (int field = 1; field <= 4; ++field) {
            auto* row = page->findChild<QWidget*>(QStringLiteral("fieldRow%1").arg(field));
            ASSERT_NE(row, nullptr);
            ASSERT_GE(keywalk::tabTo(row), 0) << "Tab never reaches the row " << field;
            keywalk::press(field % 2 ? Qt::Key_Space : Qt::Key_Return);
            ASSERT_EQ(opened.count(), field);
            EXPECT_EQ(opened.last().at(0).toInt(), field);
        }
    }
}

class InfoGoldenTest : public testsupport::InEachLanguage, public GroupInfoPageTest
{
    static QStringList memberNames()
    {
        QStringList names = {QStringLiteral("gm-info"), QStringLiteral("boss")};
        for (int i = 0; i < 6; ++i)
            names << QStringLiteral("Person %1").arg(i);
        return names;
    }
    // What a check of the language leaves out: the group's members.
    const testsupport::GivenTexts m_given{memberNames()};
};

TEST_P(InfoGoldenTest, GroupInfo)
{
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        kInfoGoldens, QStringLiteral("group_info_%1").arg(GetParam().dpi), GetParam().dpi, "geekblue", [] {
            auto* page = new GroupInfoWidget;
            page->initUi();
            page->resize(DpiTool::scaleDefault(QSize(350, 700)));
            page->resetGroup(kInfoGroup);
            page->setGroupInfo(2, infoGroup());
            const QVector<QGroupMemberInfo*> list = members(6);
            page->setMembers(kInfoGroup, 2, list);
            qDeleteAll(list);
            return page;
        });
    EXPECT_TRUE(result.matched) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, InfoGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
