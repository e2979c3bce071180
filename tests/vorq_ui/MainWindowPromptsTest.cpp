// The main window's own prompts over the logged-in core: the cache-overload prompt and
// the left-bar page that follows the session service's panel switches.
#include "RefusedReplies.h"
#include "SettingsPanelFixture.h"
#include "UsageEvents.h"
#include "WorkbenchTest.h"


#include "agent/AgentChat.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_ui/setting/AboutDialog.h"
#include "vorq_ui/windows/MainLeftBar.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui/risk/PopupDialog.h"
#include "vorq_ui/risk/WaiterTrainingExam.h"
#include "vorq_ui/windows/NewFeaturesDialog.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LeftbarButton.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QTest>

using namespace vorq;

namespace promptstest {

const QString kCleaned = QStringLiteral("Cache cleared: the workbench is quick again");

// The shown one: a prompt closed before may still wait for its deletion.
CommonTipDialog* cachePrompt(QWidget& window)
{
    for (CommonTipDialog* prompt : window.findChildren<CommonTipDialog*>(QStringLiteral("cleanCachePrompt")))
        if (prompt->isVisible())
            return prompt;
    return nullptr;
}

class MainWindowPromptsTest : public WorkbenchTest
{
};

// Counts the ticks of the program's single-shot timers (QTimer::singleShot) on the main
// thread.
class SingleShotTicks : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        count += event->type() == QEvent::Timer && watched->inherits("QSingleShotTimer");
        return false;
    }
    int count = 0;
};

TEST_F(MainWindowPromptsTest, TheCacheOverloadPromptCleansUpOrPutsOff)
{
    MainWindow window(false);
    window.show();
    for (const bool clean : {true, false}) {
        SCOPED_TRACE(clean ? "Clear now" : "Later");
        dropToasts(&window);
        window.popupCleanCache(30);
        QPointer<CommonTipDialog> prompt = cachePrompt(window);
        ASSERT_FALSE(prompt.isNull());
        EXPECT_TRUE(prompt->isVisible());
        EXPECT_EQ(prompt->width(), DpiTool::scaleDefault(440));
        EXPECT_GE(prompt->height(), DpiTool::scaleDefault(220));
        auto* confirm = prompt->findChild<QPushButton*>(QStringLiteral("confirmBtn"));
        auto* cancel = prompt->findChild<QPushButton*>(QStringLiteral("cancleBtn"));
        ASSERT_NE(confirm, nullptr);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(confirm->text(), QStringLiteral("Clear now"));
        EXPECT_EQ(cancel->text(), QStringLiteral("Later"));
        QTest::mouseClick(clean ? confirm : cancel, Qt::LeftButton);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return prompt.isNull() || !prompt->isVisible(); }))
            << "the prompt stays";
        if (clean) {
            // The clean-up answers through the setting service, then the toast shows.
            EXPECT_TRUE(testsupport::pumpUntil([&] { return toastTexts(&window).contains(kCleaned); }, 10000))
                << toastTexts(&window).join("|").toStdString();
        } else {
            testsupport::pumpFor(300);
            EXPECT_FALSE(toastTexts(&window).contains(kCleaned));
        }
    }
}

TEST_F(MainWindowPromptsTest, PanelSwitchesSelectTheirLeftBarPage)
{
    MainWindow window(false);
    window.show();
    ASSERT_NE(window.leftBar(), nullptr);
    // The left bar's items from the plug-in service are in (they are built anew with Reception).
    testsupport::pumpFor(500);
    auto checked = [&window](const char* itemId) {
        for (LeftbarButton* button : window.leftBar()->findChildren<LeftbarButton*>())
            if (button->getItemID() == QLatin1String(itemId))
                return button->isChecked();
        return false;
    };
    auto sessions = VORQCore::shareInstance()->sessionService();
    QSessionInfo session;
    session.sessionType = 1;
    session.appID = QStringLiteral("vi.ridiru");
    session.pin = QStringLiteral("mate01");
    // Each switch starts from the other page; the service tells its observers before
    // switchPanel returns, so a kind that selects nothing shows at once.
    const std::vector<std::pair<int, const char*>> cases = {
        {5, "LeftbarChat"}, {1, "LeftbarReception"}, {6, "LeftbarChat"}, {4, "LeftbarReception"},
        {6, "LeftbarChat"}, {7, "LeftbarReception"}, {6, "LeftbarChat"}, {8, "LeftbarReception"},
        {6, "LeftbarChat"}, {3, "LeftbarChat"}, {2, "LeftbarChat"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.first);
        sessions->switchPanel(row.first, session, false);
        testsupport::pumpFor(20);
        EXPECT_TRUE(checked(row.second));
        const bool chat = std::string(row.second) == "LeftbarChat";
        EXPECT_FALSE(checked(chat ? "LeftbarReception" : "LeftbarChat"));
    }
}

class MainWindowPromptsGoldenTest : public testsupport::InEachLanguage, public MainWindowPromptsTest
{
};

TEST_P(MainWindowPromptsGoldenTest, TheCacheOverloadPromptMatchesItsGolden)
{
    MainWindow window(false);
    const int dpi = GetParam().dpi;
    SCOPED_TRACE(dpi);
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), QStringLiteral("main_window_clean_cache_%1").arg(dpi), dpi,
        QStringLiteral("geekblue"), [&window]() -> QWidget* {
            window.popupCleanCache(30);
            CommonTipDialog* prompt = cachePrompt(window);
            prompt->hide();
            return prompt;
        });
    EXPECT_TRUE(result.matched) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, MainWindowPromptsGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

// Brought to the foreground, the window asks the left bar for the new-feature notes; while
// the exam question is open they wait, and come up once the agent puts the exam off.
TEST_F(MainWindowPromptsTest, ComingToTheForegroundOpensTheNewFeatureNotes)
{
    ASSERT_FALSE(VORQCore::shareInstance()->supportMergeReminder());
    MainWindow window(false);
    window.show();
    ASSERT_EQ(NewFeaturesDialog::current(), nullptr);
    window.foregroundMainWindow();
    QPointer<WaiterTrainingExam> exam = shownExam(window);
    ASSERT_FALSE(exam.isNull());
    // The exam's own start settles first.
    testsupport::pumpFor(500);
    SingleShotTicks ticks;
    qApp->installEventFilter(&ticks);
    testsupport::pumpFor(1500);
    qApp->removeEventFilter(&ticks);
    EXPECT_EQ(NewFeaturesDialog::current(), nullptr) << "the notes came up over the exam";
    EXPECT_EQ(ticks.count, 0) << "the notes looked for the exam's end again and again";
    auto* later = exam->findChild<QPushButton*>(QStringLiteral("cancleBtn"));
    ASSERT_NE(later, nullptr);
    QTest::mouseClick(later, Qt::LeftButton);
    QPointer<NewFeaturesDialog> dialog;
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        dialog = NewFeaturesDialog::current();
        return dialog && dialog->isVisible();
    }, 20000));
    if (dialog)
        dialog->close();
}

// The exam that comes while the window is off the screen (another account's window shown
// in its place) waits for it: alone it would take the keyboard from the window the agent
// works in. It comes up over the window once that shows.
TEST_F(MainWindowPromptsTest, AnExamForAWindowOffTheScreenWaitsUntilItShows)
{
    MainWindow window(false);
    ASSERT_TRUE(testsupport::pumpUntil([] { return standIn().gatewayCalls("queryWaiterExamInfo") > 0; }, 20000))
        << "the start-up asked for no exam";
    testsupport::pumpFor(1000);
    EXPECT_TRUE(window.findChildren<WaiterTrainingExam*>().isEmpty()) << "the exam came up without its window";
    window.show();
    EXPECT_NE(shownExam(window), nullptr);
}

class MainWindowEventsTest : public MainWindowPromptsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UsageEvents::join());
        MainWindowPromptsTest::SetUp();
    }
};

// The web bridge's request opens the about window over the main window and counts the click.
TEST_F(MainWindowEventsTest, TheBridgeOpensTheAboutWindow)
{
    MainWindow window(false);
    window.show();
    ASSERT_EQ(AboutDialog::openDialog(), nullptr);
    emit VORQCefBusiness::Instance()->SigOpenAboutDialog();
    EXPECT_EQ(AboutDialog::openDialog(), nullptr) << "the request waits for the event loop";
    ASSERT_TRUE(testsupport::pumpUntil([] { return AboutDialog::openDialog() && AboutDialog::openDialog()->isVisible(); }));
    EXPECT_EQ(AboutDialog::openDialog()->parentWidget(), &window);
    EXPECT_TRUE(UsageEvents::arrived(QStringLiteral("Tallo_AboutTALLO_Click "))) << UsageEvents::received();
    AboutDialog::openDialog()->close();
}

// A reply the stand-in refuses or finds negative, and the prompt the window opens for it.
struct ReplyPrompt
{
    const char* name;
    int code; // 0: the stand-in keeps the reply
    const char* reply;
    const char* shown;  // a text of the prompt
    const char* event;  // the exposure event
    const char* member; // a member of its label, with its value
    const char* value;
};

void PrintTo(const ReplyPrompt& send, std::ostream* out)
{
    *out << send.name;
}

class MainWindowReplyPromptTest : public RefusedReplyTest, public ::testing::WithParamInterface<ReplyPrompt>
{
};

TEST_P(MainWindowReplyPromptTest, OpensItsPromptWithItsExposureEvent)
{
    MainWindow window(false);
    window.show();
    if (GetParam().code != 0) {
        ASSERT_EQ(refuseNextReply(shopRuleRefusal(GetParam().code)), 200);
    }
    ASSERT_TRUE(openChat());
    // The closer reads each prompt's texts before it closes it.
    auto seen = std::make_shared<QStringList>();
    const std::shared_ptr<QTimer> watcher = closeEachPrompt(
        [seen](PopupDialog& prompt) {
            for (QLabel* label : prompt.findChildren<QLabel*>())
                *seen << label->text();
        },
        50);
    sendReply(GetParam().reply);
    EXPECT_TRUE(testsupport::pumpUntil([seen] { return !seen->isEmpty(); }, 20000));
    watcher->stop();
    EXPECT_TRUE(seen->join(QLatin1Char('|')).contains(QString::fromUtf8(GetParam().shown)))
        << seen->join(QLatin1Char('|')).toStdString();
    // The window's exposure event names the prompt.
    const ReplyPrompt expected = GetParam();
    EXPECT_TRUE(testsupport::pumpUntil([&expected] {
        for (const Json::Value& event : UsageEvents::events()) {
            Json::Value label;
            if (event["eid"].asString().rfind(std::string(expected.event) + "|", 0) == 0
                && JSONUtils::parseJSON(event["ela"].asString(), label)
                && label[expected.member].asString() == expected.value
                && label["venderId"].asString() == VORQCore::shareInstance()->getVenderId())
                return true;
        }
        return false;
    }, 20000)) << UsageEvents::received();
}

INSTANTIATE_TEST_SUITE_P(Table, MainWindowReplyPromptTest,
                         ::testing::Values(ReplyPrompt{"Risk", -10, "shall I ship it today?",
                                                       "This reply breaks the shop rules", "yinliuWindow_expose",
                                                       "type", "风控"},
                                           ReplyPrompt{"Inspection", -19, "shall I ship it today?",
                                                       "This reply breaks the shop rules", "yinliuWindow_expose",
                                                       "type", "质检"},
                                           ReplyPrompt{"NegativeService", 0, "NEGATIVE, just wait",
                                                       "这条回复可能引起客户不满。", "negativeWindow_expose",
                                                       "toastTitle", "请注意用语"}),
                         [](const ::testing::TestParamInfo<ReplyPrompt>& info) { return std::string(info.param.name); });

} // namespace promptstest
