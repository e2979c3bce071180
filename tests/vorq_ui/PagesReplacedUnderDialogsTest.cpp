// Dialogs, menus and file dialogs of the classic layout opened by the agent's click, while what they
// run under is replaced as its source asks: a page asks the window for the web layout, the
// tray asks for the advisory settings again. The dialog keeps its panel or page until it is
// answered, the answer is carried out, and the replaced one goes after.
#include "Questions.h"
#include "QuickReplyTestKit.h"
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_screenshot/ZorvanScreenShot.h"
#include "vorq_ui/reception/chat/ReceptionChatPanelWidget.h"
#include "vorq_ui/reception/chat/ReceptionEditBoxWidget.h"
#include "vorq_ui/reception/quickReply/AddQuickReplyDialog.h"
#include "vorq_ui/reception/quickReply/QuickReplyPanel.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/setting/InviteCommentsDialog.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui/windows/MainRightStack.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace vorq;

namespace pagesreplacedunderdialogstest {

void storeUIMode(int mode)
{
    auto stored = std::make_shared<bool>(false);
    VORQCore::shareInstance()->settingService()->setUIMode(mode, [stored](int) { *stored = true; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored; }));
}

// Whether the object is gone once the deletions asked so far are carried out (asked by the
// test's own clicks, outside any event loop, they wait for one otherwise).
template <typename T>
bool deleted(const QPointer<T>& object)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return object.isNull();
}

PushButton* buttonWithText(QWidget* in, const QString& text)
{
    for (PushButton* button : in->findChildren<PushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

class PagesReplacedUnderDialogsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        storeUIMode(0);
    }
    void TearDown() override { storeUIMode(0); }

    // From inside the dialog: a page asks for the web layout, which replaces the classic one.
    static void switchLayoutUnder(MainWindow* window)
    {
        emit VORQCefBusiness::Instance()->SigSwitchMainUI(true, QString());
        EXPECT_TRUE(testsupport::pumpUntil([window] { return window->isNewUI(); }));
        testsupport::pumpFor(50);
    }

    // From inside the dialog: the tray's "Advisory settings" opens the settings page anew.
    static void reopenSettingsUnder(MainWindow* window, QPointer<SettingsPanel> shown)
    {
        emit AppSetting::instance()->sigWaiterSettings(0);
        EXPECT_TRUE(testsupport::pumpUntil([window, shown] {
            auto* now = qobject_cast<SettingsPanel*>(window->rightStack()->currentWidget());
            return now && now != shown.data();
        }));
        testsupport::pumpFor(50);
    }

    static SettingsPanel* openSettings(MainWindow& window)
    {
        emit AppSetting::instance()->sigWaiterSettings(0);
        SettingsPanel* page = nullptr;
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            page = qobject_cast<SettingsPanel*>(window.rightStack()->currentWidget());
            return page != nullptr;
        }));
        testsupport::pumpFor(300);
        return page;
    }
};

TEST_F(PagesReplacedUnderDialogsTest, TheAddPhraseEditorOutlivesALayoutSwitchOfItsPanel)
{
    MainWindow window(false);
    window.show();
    QPointer<QuickReplyPanel> panel = window.findChild<QuickReplyPanel*>();
    ASSERT_TRUE(panel);
    PushButton* add = panel->findChild<PushButton*>(QStringLiteral("addQuick"));
    ASSERT_NE(add, nullptr);
    auto inside = std::make_shared<std::vector<bool>>();
    MainWindow* raw = &window;
    uitest::whenModalOf<AddQuickReplyDialog>([raw, panel, inside](AddQuickReplyDialog* editor) {
        switchLayoutUnder(raw);
        inside->push_back(!panel.isNull() && editor->isVisible());
        editor->reject();
    });
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(inside->size(), 1u);
    EXPECT_TRUE(inside->front()) << "the panel and its editor live while the editor runs";
    EXPECT_TRUE(window.isNewUI());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return deleted(panel); })) << "the classic layout stays";
}

// The editor that a group's menu opens runs inside the menu's loop, under the panel's tree.
TEST_F(PagesReplacedUnderDialogsTest, ThePhraseEditorOfAGroupsMenuOutlivesALayoutSwitch)
{
    // The agent's own group, and none an earlier case of the process left (a second group of
    // its name would be refused).
    ASSERT_TRUE(qrkit::removeAll());
    ASSERT_NE(qrkit::addGroup(1, QStringLiteral("Greetings")), 0u);
    MainWindow window(false);
    window.show();
    QPointer<QuickReplyPanel> panel = window.findChild<QuickReplyPanel*>();
    ASSERT_TRUE(panel);
    QPointer<TreeWidget> tree = panel->tree();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->nodeCount() >= 1; }, 10000));
    auto inside = std::make_shared<std::vector<bool>>();
    MainWindow* raw = &window;
    uitest::whenMenu([raw, panel, tree, inside](QMenu* menu) {
        if (!menu) {
            ADD_FAILURE() << "no menu came up; closed: " << uitest::closeWhatIsUp().join(", ").toStdString();
            return;
        }
        uitest::whenModalOf<AddQuickReplyDialog>([raw, panel, tree, inside](AddQuickReplyDialog* editor) {
            switchLayoutUnder(raw);
            inside->push_back(!panel.isNull() && !tree.isNull() && editor->isVisible());
            editor->reject();
        });
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Add reply"))
                action->trigger();
        menu->close();
    });
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualRect(tree->model()->index(0, 0)).center());
    ASSERT_EQ(inside->size(), 1u);
    EXPECT_TRUE(inside->front()) << "the panel, its tree and the editor live while the editor runs";
    EXPECT_FALSE(tree.isNull()) << "the tree lives through its click";
    EXPECT_TRUE(window.isNewUI());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return deleted(panel) && tree.isNull(); })) << "the classic layout stays";
}

TEST_F(PagesReplacedUnderDialogsTest, ATransferConfirmedDuringALayoutSwitchIsStillSent)
{
    MainWindow window(false);
    window.show();
    QPointer<ReceptionChatPanelWidget> panel = window.findChild<ReceptionChatPanelWidget*>();
    ASSERT_TRUE(panel);
    panel->doSwitchSession(agent::consultationInfo("transferlayout"), QString(), 0, QString());
    Json::Value request(Json::objectValue);
    request["toAppId"] = "im.other";
    request["toVenderId"] = "v9layout";
    request["groupId"] = 77;
    const std::size_t before = standIn().received().size();
    auto inside = std::make_shared<std::vector<bool>>();
    MainWindow* raw = &window;
    uitest::whenModalOf<CommonTipDialog>([raw, panel, inside](CommonTipDialog* confirm) {
        switchLayoutUnder(raw);
        inside->push_back(!panel.isNull() && confirm->isVisible());
        PushButton* yes = buttonWithText(confirm, QStringLiteral("Confirm"));
        ASSERT_NE(yes, nullptr);
        QTest::mouseClick(yes, Qt::LeftButton);
    }, [panel](CommonTipDialog* asked) { return panel && asked->parentWidget() == panel; });
    // As the bridge raises the page's request.
    emit VORQCefBusiness::Instance()->SigOverShopTransfer(
        QStringLiteral("p1"), QString::fromStdString(JSONUtils::stringFromJSON(request)));
    ASSERT_EQ(inside->size(), 1u);
    EXPECT_TRUE(inside->front()) << "the panel and the confirmation live while it runs";
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        for (std::size_t i = before; i < standIn().received().size(); ++i)
            if (standIn().received()[i].toStyledString().find("v9layout") != std::string::npos)
                return true;
        return false;
    }, 10000)) << "the agent's yes is carried out";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return deleted(panel); })) << "the classic layout stays";
}

// The invitation dialog and the folder dialog of the settings page, while the tray opens the
// advisory settings again (a new page in place of this one).
TEST_F(PagesReplacedUnderDialogsTest, TheSettingsPagesDialogsOutliveTheTraysReopening)
{
    inviteToEvaluate(true);
    ASSERT_FALSE(HasFatalFailure());
    for (const bool folder : {false, true}) {
        const std::string label = folder ? "the folder dialog" : "the invitation dialog";
        MainWindow window(false);
        window.show();
        QPointer<SettingsPanel> page = openSettings(window);
        ASSERT_TRUE(page) << label;
        PushButton* opener = buttonWithText(page, folder ? QStringLiteral("Change folder") : QStringLiteral("Edit"));
        ASSERT_NE(opener, nullptr) << label;
        auto inside = std::make_shared<std::vector<bool>>();
        MainWindow* raw = &window;
        auto replaceAndClose = [raw, page, inside](QDialog* dialog) {
            reopenSettingsUnder(raw, page);
            inside->push_back(!page.isNull() && dialog->isVisible());
            dialog->reject();
        };
        if (folder)
            uitest::whenModalOf<QFileDialog>(replaceAndClose);
        else
            uitest::whenModalOf<InviteCommentsDialog>(replaceAndClose);
        QTest::mouseClick(opener, Qt::LeftButton);
        ASSERT_EQ(inside->size(), 1u) << label;
        EXPECT_TRUE(inside->front()) << label << ": the page lives while its dialog runs";
        EXPECT_TRUE(testsupport::pumpUntil([&] { return deleted(page); })) << label << ": the old page stays";
        EXPECT_NE(qobject_cast<SettingsPanel*>(window.rightStack()->currentWidget()), nullptr) << label;
    }
}

// The screenshot needs a window system: the tool reads the X11 desktop.
class RealWindowsPagesReplacedUnderShotTest : public PagesReplacedUnderDialogsTest
{
};

// The chat input box opens the screenshot; a page asks for the web layout while the agent is
// still selecting. The shot closes, the box's answer comes (nothing taken) and the box goes
// after: it was freed under the shot's own loop before, and the shot's end ran on freed memory.
TEST_F(RealWindowsPagesReplacedUnderShotTest, AScreenshotOfTheInputBoxEndsCleanlyWhenALayoutSwitchFreesTheBox)
{
    MainWindow window(false);
    window.show();
    QPointer<ReceptionEditBoxWidget> box = window.findChild<ReceptionEditBoxWidget*>();
    ASSERT_TRUE(box);
    auto* shoot = box->findChild<PushButton*>(QStringLiteral("ScreenShot"));
    ASSERT_NE(shoot, nullptr);
    auto inside = std::make_shared<std::vector<bool>>();
    MainWindow* raw = &window;
    uitest::whenModalOf<QDialog>([raw, box, inside](QDialog* shot) {
        ASSERT_TRUE(shot->inherits("ZorvanScreenShotDialog"));
        QPointer<QDialog> shown = shot;
        switchLayoutUnder(raw);
        inside->push_back(!box.isNull());
        inside->push_back(!shown.isNull() && shown->isVisible());
        if (shown && shown->isVisible())
            shown->reject();
    });
    QTest::mouseClick(shoot, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return inside->size() == 2; }, 20000));
    EXPECT_TRUE(inside->at(0)) << "the box lives while the shot runs";
    EXPECT_FALSE(inside->at(1)) << "the shot closes as its opener is to go";
    EXPECT_TRUE(testsupport::pumpUntil([] { return !ZorvanScreenShot::isCreated(); }));
    EXPECT_TRUE(window.isNewUI());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return deleted(box); })) << "the classic layout stays";
}

} // namespace pagesreplacedunderdialogstest
