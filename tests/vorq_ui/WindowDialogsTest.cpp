// The main window's quit and status prompts over the core logged in on the stand-in.
#include "WorkbenchTest.h"

#include "common/GoldenMutations.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/KeyboardSweepNames.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/title/UserStateItemWidget.h"
#include "vorq_ui/windows/QuitConfirmDialog.h"
#include "vorq_ui/windows/StatusConfirmDialog.h"
#include "vorq_ui_base/PushButton.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <json/json.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace windowdialogstest {

const char kGoldens[] = VORQ_UI_TESTS_DIR "/goldens";

class WindowDialogsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        testsupport::useDpiAndSkin(96, "geekblue");
    }

    static std::shared_ptr<SettingService> settings() { return VORQCore::shareInstance()->settingService(); }

    // The stored pair ("ShowCloseConfirmKey", "MainCloseActionKey") once the store took it.
    static void storeClose(int showConfirm, int action)
    {
        auto stored = std::make_shared<int>(0);
        settings()->setMainClose(showConfirm, action, [stored](int result) { *stored = result; });
        ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored != 0; }, 10000));
        ASSERT_EQ(*stored, 1);
    }

    // Closed dialogs go with the deletions the loop has put off.
    template <typename Dialog>
    static bool deleted(const QPointer<Dialog>& dialog)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }

    static std::pair<int, int> storedClose() { return {settings()->showCloseConfirm(), settings()->mainCloseAction()}; }

    // Opened as the main window opens it: window-modal, deleted when closed.
    template <typename Dialog>
    static QPointer<Dialog> openModal(Dialog* dialog)
    {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        return dialog;
    }

    static QRadioButton* radio(QWidget& dialog, const QString& text)
    {
        for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    // The presence switches the stand-in took, as "type body" texts.
    static std::vector<std::string> presenceRequests()
    {
        std::vector<std::string> requests;
        for (const Json::Value& packet : standIn().received()) {
            const std::string type = packet["type"].asString();
            if (type == "waiter_status_switch")
                requests.push_back(type + " " + JSONUtils::stringFromJSON(packet["body"]));
            else if (type == "out")
                requests.push_back(type);
        }
        return requests;
    }
};

TEST_F(WindowDialogsTest, TheQuitChoiceIsStoredAndSignalledOnlyWhenConfirmed)
{
    enum Close
    {
        Confirm,
        Cancel,
        CloseCross,
        Escape
    };
    const struct
    {
        const char* name;
        int closeAction;
        const char* choose; // a radio button clicked, or none
        bool noRemind;
        Close close;
        std::pair<int, int> before;
        std::pair<int, int> after;
        int signalled; // -1 for no signal
    } cases[] = {
        {"exit preselected, confirmed unchanged", 1, nullptr, false, Confirm, {1, 0}, {0, 1}, 1},
        {"no more reminders with minimising", 1, "Minimize to the tray and keep running", true, Confirm, {0, 1},
            {1, 0}, 0},
        {"minimise preselected, confirmed unchanged", 0, nullptr, false, Confirm, {1, 1}, {0, 0}, 0},
        {"exit chosen, no more reminders", 0, "Quit the program", true, Confirm, {0, 0}, {1, 1}, 1},
        {"cancel", 0, "Quit the program", true, Cancel, {0, 0}, {0, 0}, -1},
        {"the close cross", 1, nullptr, true, CloseCross, {0, 1}, {0, 1}, -1},
        {"escape", 0, "Quit the program", true, Escape, {1, 0}, {1, 0}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeClose(c.before.first, c.before.second);
        QPointer<QuitConfirmDialog> dialog = openModal(new QuitConfirmDialog(c.closeAction));
        QRadioButton* exitRadio = radio(*dialog, QStringLiteral("Quit the program"));
        QRadioButton* minimizeRadio = radio(*dialog, QStringLiteral("Minimize to the tray and keep running"));
        ASSERT_TRUE(exitRadio && minimizeRadio);
        EXPECT_EQ(exitRadio->isChecked(), c.closeAction != 0);
        EXPECT_EQ(minimizeRadio->isChecked(), c.closeAction == 0);
        auto* noRemind = dialog->findChild<QCheckBox*>();
        ASSERT_NE(noRemind, nullptr);
        EXPECT_EQ(noRemind->text(), QStringLiteral("Don't ask again"));
        EXPECT_FALSE(noRemind->isChecked());

        QSignalSpy confirmed(dialog.data(), &QuitConfirmDialog::sigConfirm);
        if (c.choose)
            QTest::mouseClick(radio(*dialog, QLatin1String(c.choose)), Qt::LeftButton);
        EXPECT_NE(exitRadio->isChecked(), minimizeRadio->isChecked()) << "one choice at a time";
        if (c.noRemind)
            QTest::mouseClick(noRemind, Qt::LeftButton);
        switch (c.close) {
        case Confirm:
            QTest::mouseClick(dialog->findChild<PushButton*>(QStringLiteral("confirmBtn")), Qt::LeftButton);
            break;
        case Cancel:
            QTest::mouseClick(dialog->findChild<PushButton*>(QStringLiteral("cancleBtn")), Qt::LeftButton);
            break;
        case CloseCross:
            QTest::mouseClick(dialog->findChild<PushButton*>(QStringLiteral("CloseBtn")), Qt::LeftButton);
            break;
        case Escape:
            QTest::keyClick(dialog.data(), Qt::Key_Escape);
            break;
        }
        ASSERT_TRUE(deleted(dialog)) << "closed and deleted";
        EXPECT_EQ(storedClose(), c.after);
        if (c.signalled < 0) {
            EXPECT_EQ(confirmed.count(), 0);
        } else {
            ASSERT_EQ(confirmed.count(), 1);
            EXPECT_EQ(confirmed.at(0).at(0).toInt(), c.signalled);
        }
    }
    storeClose(0, 0);
}

TEST_F(WindowDialogsTest, EachStateRowSwitchesThePresenceAtTheServerAndCloses)
{
    // Offline last: the login service logs the agent out for it.
    const struct
    {
        const char* row;
        const char* text;
        std::string request;
    } cases[] = {
        {"UserSuspend", "suspend", R"(waiter_status_switch {"ext":2,"s":3})"},
        {"UserOnline", "online", R"(waiter_status_switch {"s":1})"},
        {"UserOffline", "offline", "out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        QPointer<StatusConfirmDialog> dialog = openModal(new StatusConfirmDialog);
        const auto rows = dialog->findChildren<UserStateItemWidget*>();
        ASSERT_EQ(rows.size(), 3);
        auto* row = dialog->findChild<UserStateItemWidget*>(QLatin1String(c.row));
        ASSERT_NE(row, nullptr);
        const std::size_t before = presenceRequests().size();
        // A release in the row's left half selects it.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 4, row->height() / 2));
        ASSERT_TRUE(deleted(dialog)) << c.text;
        ASSERT_TRUE(testsupport::pumpUntil([before] { return presenceRequests().size() > before; }, 10000)) << c.text;
        testsupport::pumpFor(200);
        const std::vector<std::string> requests = presenceRequests();
        ASSERT_EQ(requests.size(), before + 1) << c.text << ": one request per choice";
        EXPECT_EQ(requests.back(), c.request);
    }
}

class WindowDialogsGoldenTest : public testsupport::InEachLanguage, public WindowDialogsTest
{
protected:
    void TearDown() override
    {
        // The keyboard sweep chose the status dialog's rows: the later cases meet the agent
        // online, not suspended (the offline row logs out, and the next case logs in again).
        const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
        if (core && core->networkService()->isAuthenticated()) {
            auto answered = std::make_shared<bool>(false);
            core->loginService()->switchPresence(1, 0, [answered](int) { *answered = true; });
            EXPECT_TRUE(testsupport::pumpUntil([answered] { return *answered; }, 10000))
                << "the agent was not put back online";
        }
        WindowDialogsTest::TearDown();
    }
};

TEST_P(WindowDialogsGoldenTest, TheQuitAndStatusDialogsLookAsTheirGoldens)
{
    const int dpi = GetParam().dpi;
    const struct
    {
        const char* name;
        std::function<QWidget*()> make;
    } dialogs[] = {
        {"quit_confirm", [] { return new QuitConfirmDialog(0); }},
        {"status_confirm", [] { return new StatusConfirmDialog; }},
    };
    for (const auto& d : dialogs) {
        const QString name = QStringLiteral("%1_%2").arg(QLatin1String(d.name)).arg(dpi);
        const testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, name, dpi, "geekblue", d.make);
        EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    }
}

TEST_P(WindowDialogsGoldenTest, TheQuitPromptsGoldenFailsEachChangeAnAgentWouldSee)
{
    const int dpi = GetParam().dpi;
    testsupport::expectEveryMutationFails(kGoldens, QStringLiteral("quit_confirm_%1").arg(dpi), dpi, "geekblue",
                                          [] { return new QuitConfirmDialog(0); });
}

TEST_P(WindowDialogsGoldenTest, TheKeyboardSweepFindsAQuitPromptButtonTakenOffTheTabRing)
{
    testsupport::expectKeyboardSweepFindsAButtonWithoutFocus(GetParam().dpi, "geekblue",
                                                             [] { return new QuitConfirmDialog(0); });
}

TEST_P(WindowDialogsGoldenTest, TheKeyboardSweepFindsAQuitPromptButtonThatTellsAReaderNoName)
{
    testsupport::expectKeyboardSweepFindsAStopWithoutAName(GetParam().dpi, "geekblue",
                                                           [] { return new QuitConfirmDialog(0); });
}

INSTANTIATE_TEST_SUITE_P(Dpi, WindowDialogsGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace windowdialogstest
