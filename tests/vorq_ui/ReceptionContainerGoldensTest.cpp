// The reception screen as the agent sees it at 96 and 144 DPI: the session list with a
// consultation open in the chat, the data strip, the quick replies and the plug-in column;
// and the screen while the connection is lost.
#include "EnginePages.h"
#include "UiHarness.h"
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/IdleWindow.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/reception/ReceptionCenterTop.h"
#include "vorq_ui/reception/ReceptionContainerWidget.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaWidget.h"
#include "vorq_ui/reception/chat/ReceptionChatPanelWidget.h"
#include "vorq_ui/reception/plugin/ReceptionPluginPanelWidget.h"
#include "vorq_ui/reception/quickReply/QuickReplyPanel.h"
#include "vorq_ui/reception/session/ConsultingWidget.h"
#include "vorq_ui/reception/session/ReceptionSessionPanel.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QImage>
#include <QPushButton>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace vorq;

namespace receptioncontainergoldenstest {

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const QString kSkin = QStringLiteral("geekblue");
// A fixed time of day, so that the rows' times are the same at every run, and the
// program's clock two hours later on the same day.
const u64 kOpened = 1797670800000; // 2026-12-19 09:00 UTC
const u64 kNow = kOpened + 2 * 3600 * 1000;

class ReceptionContainerGoldensTest : public testsupport::InEachLanguage, public WorkbenchTest
{
    // What a check of the language leaves out: the customer's name.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("golden.first")}};
protected:
    void SetUp() override
    {
        TimeCorrector::setSystemTime(kNow);
        // The program starts its engine before it makes a window: the chat's page area and
        // the plug-in column hold the engine's views.
        const std::string engine = startWorkbenchWithEngine(uiharness::homeDomain);
        ASSERT_TRUE(engine.empty()) << engine;
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        // The screens show the stand-in's shop, which closes the invitation to evaluate.
        inviteToEvaluate(false);
        // The sweep of an earlier case pressed the list's layout button.
        if (!HasFatalFailure())
            storeListLayout(0);
        // The screens show the case's own consultations, none an earlier case opened; the
        // customers' rows go too, so that their messages at the same times open them again.
        if (!HasFatalFailure())
            endEarlierConsultations();
        if (!HasFatalFailure())
            forgetCustomers();
        if (!HasFatalFailure())
            testsupport::useDpiAndSkin(GetParam().dpi, kSkin);
        // The sweep presses the quick replies' card tab.
        m_seen = seenMarks();
    }
    void TearDown() override
    {
        m_container.reset();
        testsupport::pumpFor(50);
        putBack(m_seen);
        testsupport::useDpiAndSkin(96, kSkin);
        TimeCorrector::setSystemTime(0);
    }

    ReceptionContainerWidget* makeScreen()
    {
        m_container = std::make_unique<ReceptionContainerWidget>(m_window.toWeakRef());
        m_container->setAttribute(Qt::WA_ShowWithoutActivating);
        m_container->init();
        m_container->setFixedSize(DpiTool::scaleDefault(QSize(1300, 720)));
        m_container->show();
        // The stand-in's figures, before the core's own pull after the login brings them
        // in the middle of a picture.
        VORQCore::shareInstance()->waiterService()->queryWaiterReceptionData(true);
        DataLabel* first = m_container->centerTop()->dataLabels().value(0);
        EXPECT_TRUE(testsupport::pumpUntil(
            [first] {
                auto* number = first ? first->findChild<QLabel*>(QStringLiteral("DataNumber")) : nullptr;
                return number && number->text() == QStringLiteral("12");
            },
            15000));
        // The screen as it stays, however soon the case began: the agent's settings come
        // in the core's pull a few seconds after the login (the stand-in's close the
        // invitation to evaluate, and the input box hides its button), and the plug-in
        // column opens the customer assistant once its address came.
        EXPECT_TRUE(testsupport::pumpUntil(
            [] { return VORQCore::shareInstance()->waiterService()->isCloseInviteEvaluate(); }, 30000))
            << "the agent's settings did not come";
        IBrowserWidget* browser = m_container->pluginPanel()->browser();
        EXPECT_TRUE(browser && testsupport::pumpUntil([browser] { return browser->HasPluginTab(PluginPage, kAssistant); },
                                                      30000))
            << "the customer assistant did not open";
        return m_container.get();
    }

    // The screen once the engine drew its pages (the chat's listing the text, when one is
    // given) and two grabs a while apart agree.
    void expectScreen(const QString& name, const std::string& listed = std::string())
    {
        const std::string chat = enginepages::awaitChatPage(m_container->findChild<ReceptionChatAreaWidget*>(), listed);
        ASSERT_TRUE(chat.empty()) << chat;
        const std::string assistant = enginepages::awaitAssistantPage(m_container->pluginPanel());
        ASSERT_TRUE(assistant.empty()) << assistant;
        QImage picture;
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                testsupport::pumpFor(300);
                const QImage now = m_container->grab().toImage();
                const bool settled = now == picture;
                picture = now;
                return settled;
            },
            15000));
        const QString full = name + QStringLiteral("_%1").arg(GetParam().dpi);
        const testsupport::GoldenResult result = testsupport::matchesGoldenImage(kGoldens, full, picture, m_container.get());
        EXPECT_TRUE(result.matched) << full.toStdString() << ": " << result.message;
    }

    // The two customers' first messages.
    static void pushCustomers()
    {
        standIn().pushAll({agent::customerMessage("golden.first", "golden-m1", "text", "Is the blue one in stock?",
                                                  kOpened),
                           agent::customerMessage("golden.second", "golden-m2", "text", "When will it ship?",
                                                  kOpened + 60000)});
    }

    // The customers' session rows an earlier case left removed, and no consultation open in
    // the reception's chat.
    static void forgetCustomers()
    {
        const std::shared_ptr<SessionService> sessions = VORQCore::shareInstance()->sessionService();
        for (const char* pin : {"golden.first", "golden.second"}) {
            auto done = std::make_shared<int>(-2);
            sessions->removeSessionModel(agent::consultationInfo(pin),
                                         [done](int result, QSessionInfo) { *done = result; });
            ASSERT_TRUE(testsupport::pumpUntil([done] { return *done != -2; }, 10000)) << pin;
        }
        closeOpenConsultation();
    }

    // Both customers carry the shop's first business tag.
    void tagCustomers()
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = R"({"customers": {"sid-golden.first": 1, "sid-golden.second": 1}})";
        ASSERT_EQ(200, standIn().answerAs("/waiter/tags", exchange).status);
    }

    // The tag the stand-in gives the customer, which a reader hears by name: the server's
    // text, Chinese in either language.
    const testsupport::GivenTexts m_serverTexts{QStringList{QStringLiteral("重点客户")}};
    QSharedPointer<testsupport::IdleWindow> m_window = QSharedPointer<testsupport::IdleWindow>::create();
    std::unique_ptr<ReceptionContainerWidget> m_container;
    SeenMarks m_seen;
};

TEST_P(ReceptionContainerGoldensTest, AConsultationOpen)
{
    ASSERT_NO_FATAL_FAILURE(tagCustomers());
    pushCustomers();
    ReceptionContainerWidget* screen = makeScreen();
    ConsultingWidget* consulting = screen->sessionPanel()->consultingPage();
    ASSERT_NE(consulting, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return consulting->onlineTree()->nodeCount() >= 2; }, 15000));
    VORQCore::shareInstance()->sessionService()->switchSession(false, agent::consultationInfo("golden.first"));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return screen->chatPanel()->currentSession().pin == QStringLiteral("golden.first"); }, 15000));
    // The quick-reply tabs show their texts whole in the narrow plug-in column.
    auto* quickReply = screen->findChild<QuickReplyPanel*>();
    ASSERT_NE(quickReply, nullptr);
    const QList<QPushButton*> tabs = quickReply->findChild<HorizontalNavBar*>()->findChildren<QPushButton*>();
    ASSERT_GE(tabs.size(), 2);
    for (QPushButton* tab : tabs)
        EXPECT_LE(tab->sizeHint().width(), tab->width()) << tab->text().toStdString();
    expectScreen(QStringLiteral("reception_screen_consultation"), "Is the blue one in stock?");
}

// The same screen in Chinese, the language agents see: every caption of the screen's own
// widgets is Chinese; only the customers' names and the server's texts (the stand-in's data
// tip) stay as they came.
TEST_P(ReceptionContainerGoldensTest, AConsultationOpenInChinese)
{
    if (!chinese())
        GTEST_SKIP() << "a Chinese case: the English one is the suite's other cases";
    ASSERT_NO_FATAL_FAILURE(tagCustomers());
    pushCustomers();
    ReceptionContainerWidget* screen = makeScreen();
    ConsultingWidget* consulting = screen->sessionPanel()->consultingPage();
    ASSERT_NE(consulting, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return consulting->onlineTree()->nodeCount() >= 2; }, 15000));
    VORQCore::shareInstance()->sessionService()->switchSession(false, agent::consultationInfo("golden.first"));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return screen->chatPanel()->currentSession().pin == QStringLiteral("golden.first"); }, 15000));
    expectScreen(QStringLiteral("reception_screen_consultation_zh"), "Is the blue one in stock?");
    const QStringList untranslated =
        testsupport::untranslatedTexts(screen, {QStringLiteral("golden"), QStringLiteral("Agent01"),
                                                QStringLiteral("今日咨询量"), QStringLiteral("示例旗舰店")});
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(" | ").toStdString();

    // Switched to English at run time, the open screen follows.
    vorq::LanguageManager::Instance()->changeLanguage(vorq::LANGUAGE_ENGLISH);
    testsupport::pumpFor(100);
    // The shop's name, its tag and the figures' tip are the server's texts, Chinese in
    // either language.
    const QStringList chineseLeft = testsupport::chineseTexts(
        screen, {QStringLiteral("今日咨询量"), QStringLiteral("示例旗舰店"), QStringLiteral("重点客户")});
    EXPECT_TRUE(chineseLeft.isEmpty()) << chineseLeft.join(" | ").toStdString();
}

// Offline by the agent's choice: the banner offers to go online again.
TEST_P(ReceptionContainerGoldensTest, TheOfflineBanner)
{
    ReceptionContainerWidget* screen = makeScreen();
    const auto login = VORQCore::shareInstance()->loginService();
    login->switchPresence(6, 0, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->offlineBanner()->isVisible(); }, 20000));
    expectScreen(QStringLiteral("reception_screen_offline"));
    login->switchPresence(1, 0, nullptr);
    // Online again as the screen tells it, for the cases after it in the process.
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return VORQCore::shareInstance()->isLogged() && !screen->offlineBanner()->isVisible(); }, 30000));
}

INSTANTIATE_TEST_SUITE_P(Dpi, ReceptionContainerGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace receptioncontainergoldenstest
