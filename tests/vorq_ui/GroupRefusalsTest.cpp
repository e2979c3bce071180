// The group pages' refusals as the agent reads them, in both languages: the group server
// refuses in its own language (Chinese), and each toast says first, in the program's
// language, what did not happen, the server's words after it.
#include "GroupWindowsTest.h"
#include "Questions.h"

#include "common/Languages.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_ui/group/GroupInfoWidget.h"
#include "vorq_ui/group/GroupMemberWidget.h"
#include "vorq_ui/group/GroupTextWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace vorq;

namespace {

const char kRefusedGroup[] = "gm-refused";
// Used twice: as the text the server refuses with, and as the mark by which the loop finds the
// toast and splits it. A toast has to carry it unbroken to be recognised.
const QString kServerWords = QStringLiteral("群公告含有敏感词，请修改后再提交");

QGroupInfo refusedGroup()
{
    QGroupInfo group;
    group.pin = kRefusedGroup;
    group.nickname = "Spring sale";
    group.flag = 3;
    return group;
}

// Finds a button by its object name at any depth below the page. An unknown name gives null, and
// the callers click the result unchecked, so the names here must follow those the pages set.
QPushButton* button(QWidget* page, const char* name)
{
    return page->findChild<QPushButton*>(QString::fromLatin1(name));
}

class GroupRefusalsTest : public GroupWindowsTest
{
protected:
    // The group server refuses the packets of that type with kServerWords from now on.
    static void refuse(const char* type)
    {
        // The refusal is keyed by packet type, so packets of other types are still answered as
        // before.
        Json::Value failure(Json::objectValue);
        failure["fail"][type]["code"] = 7;
        failure["fail"][type]["msg"] = kServerWords.toStdString();
        // A fatal assertion needs a void function and leaves only this one: the calling test goes
        // on after a failure here.
        ASSERT_EQ(postScript("/group/script", failure), 200);
    }

    // The identity decides what the page offers: the rename and mute-all cases pass 2, the quit
    // case 0.
    static std::unique_ptr<GroupInfoWidget> infoPage(int identity)
    {
        auto page = std::make_unique<GroupInfoWidget>();
        page->initUi();
        page->resize(DpiTool::scaleDefault(QSize(350, 700)));
        page->show();
        page->resetGroup(kRefusedGroup);
        page->setGroupInfo(identity, refusedGroup());
        return page;
    }
};

// One operation and the packet it sends. The same packet type is refused and then counted, so it
// must be the one that the action really sends.
struct Refused
{
    const char* name;
    const char* packet;
    // Performs the operation on a page of its own and hands that page back, so that it lives until
    // the loop has read the toast.
    std::function<std::shared_ptr<QWidget>()> act;
};

TEST_F(GroupRefusalsTest, EachRefusalSaysWhatFailedInTheProgramsLanguageBeforeTheServersWords)
{
    // The actions run only when the loop calls them, so each builds its page in the language then
    // in force.
    const Refused operations[] = {
        {"rename", "group_set",
         [] {
             std::shared_ptr<QWidget> page = infoPage(2);
             QTest::mouseClick(button(page.get(), "editName"), Qt::LeftButton);
             auto* name = page->findChild<LineEdit*>(QStringLiteral("groupName"));
             name->setText(QStringLiteral("Summer sale"));
             QTest::keyClick(name, Qt::Key_Return);
             return page;
         }},
        {"quit", "group_out",
         [] {
             std::shared_ptr<QWidget> page = infoPage(0);
             // Set up before the click, because a modal question would hold the click until it is
             // answered.
             uitest::answerNextQuestion(true);
             QTest::mouseClick(button(page.get(), "quitBtn"), Qt::LeftButton);
             return page;
         }},
        {"mute all", "group_banned_post",
         [] {
             std::shared_ptr<QWidget> page = infoPage(2);
             QTest::mouseClick(button(page.get(), "allBanned"), Qt::LeftButton);
             return page;
         }},
        {"notice", "group_set",
         [] {
             auto page = std::make_shared<GroupTextWidget>(1);
             page->initUi();
             page->resize(DpiTool::scaleDefault(QSize(350, 400)));
             page->show();
             page->setFieldInfo(refusedGroup(), 2, 2, QStringLiteral("old notice"));
             QTest::mouseClick(button(page.get(), "editBtn"), Qt::LeftButton);
             // Emptied first, so that the text sent is the new one alone.
             page->editor()->clearText();
             page->editor()->insertText(QStringLiteral("Opening hours nine to six"));
             QTest::mouseClick(button(page.get(), "confirmBtn"), Qt::LeftButton);
             return std::static_pointer_cast<QWidget>(page);
         }},
        {"mute a member", "group_banned_post",
         [] {
             auto page = std::make_shared<GroupMemberWidget>();
             page->resize(DpiTool::scaleDefault(QSize(350, 600)));
             page->show();
             page->setGroupInfo(refusedGroup());
             TreeWidget* tree = page->tree();
             // One more row than the single member loaded for the group.
             testsupport::pumpUntil([tree] { return tree->nodeCount() == 2; }, 10000);
             int row = -1;
             // Keeps the index once found: with talk1 at row 1, row goes from -1 to 1 and stays
             // there.
             for (int i = 0; i < tree->nodeCount(); ++i)
                 row = tree->node(i)->nodeKey() == QLatin1String("talk1") ? i : row;
             // Scheduled before the click, since a popup may run its own event loop inside it.
             // With no menu up by then nothing is triggered, and the loop's wait for the packet
             // fails.
             QTimer::singleShot(100, [] {
                 auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                 if (!menu)
                     return;
                 // Looked up when the menu is open, so one action serves both languages. The
                 // source text is not the English label, which reads "Mute".
                 const QString muteText = QCoreApplication::translate("vorq::MembersDelegate", "Not Allowed To Speak");
                 QAction* mute = nullptr;
                 for (QAction* action : menu->actions())
                     mute = action->text() == muteText ? action : mute;
                 // The item is picked while the menu is open and triggered after closing it, so
                 // its handler runs without the popup in the way.
                 menu->close();
                 if (mute)
                     mute->trigger();
             });
             const QRect rect = tree->visualRect(tree->model()->index(row, 0));
             QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, rect.center());
             return std::static_pointer_cast<QWidget>(page);
         }},
    };
    for (const bool chinese : {false, true}) {
        // Null in the English pass. In the Chinese pass it outlives every page made in the loop
        // below.
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        for (const Refused& operation : operations) {
            SCOPED_TRACE(std::string(operation.name) + (chinese ? " in Chinese" : " in English"));
            loadGroup(kRefusedGroup, "administrator", {rosterItem("talk1", "Talker")});
            refuse(operation.packet);
            // Packets add up over the operations and several share a type, so only the increase
            // counts: if one group_set was sent before, the notice case starts at 1 and waits for
            // 2.
            const size_t before = sent(operation.packet).size();
            std::shared_ptr<QWidget> page = operation.act();
            ASSERT_TRUE(testsupport::pumpUntil([&] { return sent(operation.packet).size() == before + 1; }, 10000));
            QString shown;
            ASSERT_TRUE(testsupport::pumpUntil(
                [&] {
                    // Toasts without the server's words are passed over, and a match is kept even
                    // if later ones differ.
                    for (const QString& text : testsupport::toastTexts())
                        shown = text.contains(kServerWords) ? text : shown;
                    return !shown.isEmpty();
                },
                10000))
                << testsupport::toastTexts().join(" | ").toStdString();
            // The toast breaks its lines itself: what comes before the server's words is the
            // program's own, and says what did not happen.
            const QString own = shown.left(shown.indexOf(kServerWords)).trimmed();
            // A toast that begins with the server's words leaves nothing to its left, which is the
            // failure looked for here.
            EXPECT_FALSE(own.isEmpty()) << "the server's words alone: " << shown.toStdString();
            // Only the program's part is checked, as the server's words are Chinese in both
            // passes.
            const QStringList faults = testsupport::languageFaultsOf({own});
            EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
            // Every refusal carries the same words, so a toast left over would pass for the next
            // operation's.
            testsupport::dropToasts();
            page.reset();
            Json::Value clear(Json::objectValue);
            // Ends this refusal before the next group is loaded, so that each operation meets only
            // its own.
            clear["clear"] = true;
            postScript("/group/script", clear);
        }
    }
}

} // namespace
