// The chat panel as the agent sees it (head, page area and input box) for a consultation
// and a group chat at 96 and 144 DPI, and the history record popup's size and its hold on
// the history view's registration.
#include "ReceptionChatPanelTest.h"

#include "EnginePages.h"
#include "UiHarness.h"
#include "agent/AgentChat.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaWidget.h"
#include "vorq_ui_base/DpiTool.h"

#include <QImage>
#include <QLabel>

#include <functional>

using namespace vorq;

namespace chatpanelviewstest {

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const QString kSkin = QStringLiteral("geekblue");

class ReceptionChatPanelGoldensTest : public testsupport::InEachLanguage, public ReceptionChatPanelTest
{
    // What a check of the language leaves out: the customer's and the group's names.
    const testsupport::GivenTexts m_given{
        QStringList{QStringLiteral("goldencustomer"), QStringLiteral("Spring sale buyers")}};
protected:
    void SetUp() override
    {
        // The program starts its engine before it makes a window: the page area holds the
        // engine's view, whether or not an earlier case of the process started it.
        const std::string engine = startWorkbenchWithEngine(uiharness::homeDomain);
        ASSERT_TRUE(engine.empty()) << engine;
        ReceptionChatPanelTest::SetUp();
        if (!HasFatalFailure())
            testsupport::useDpiAndSkin(GetParam().dpi, kSkin);
    }
    void TearDown() override
    {
        testsupport::pumpFor(50);
        testsupport::useDpiAndSkin(96, kSkin);
        ReceptionChatPanelTest::TearDown();
    }

    // The panel over the session, once it shows what `ready` waits for and two grabs a while
    // apart agree.
    void expectPanel(const QString& name, const QSessionInfo& session,
                     const std::function<bool(QWidget*)>& ready = nullptr)
    {
        ReceptionChatPanelWidget* panel = makePanel();
        panel->setFixedSize(DpiTool::scaleDefault(QSize(560, 640)));
        panel->doSwitchSession(session, QString(), 0, QString());
        if (ready) {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return ready(panel); }, 10000)) << name.toStdString();
        }
        // The page area shows the packaged chat page once the engine has loaded it and drawn
        // it, later on a busy machine.
        const std::string page = enginepages::awaitChatPage(panel->findChild<ReceptionChatAreaWidget*>());
        ASSERT_TRUE(page.empty()) << name.toStdString() << ": " << page;
        QImage picture;
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                testsupport::pumpFor(300);
                const QImage now = panel->grab().toImage();
                const bool settled = now == picture;
                picture = now;
                return settled;
            },
            10000));
        const QString full = name + QStringLiteral("_%1").arg(GetParam().dpi);
        const testsupport::GoldenResult result = testsupport::matchesGoldenImage(kGoldens, full, picture, panel);
        EXPECT_TRUE(result.matched) << full.toStdString() << ": " << result.message;
    }
};

TEST_P(ReceptionChatPanelGoldensTest, AConsultation)
{
    expectPanel(QStringLiteral("chat_panel_consultation"), agent::consultationInfo("goldencustomer"));
}

TEST_P(ReceptionChatPanelGoldensTest, AGroupChat)
{
    // The group as the server knows it: its head shows its name.
    devserver::HttpExchange known;
    known.method = "POST";
    known.body = R"({"groups": [{"gid": "golden-group", "name": "Spring sale buyers"}]})";
    ASSERT_EQ(standIn().answerAs("/group/script", known).status, 200);
    QSessionInfo group;
    group.sessionType = 2;
    group.ownerType = 2;
    group.sessionID = QStringLiteral("group-golden");
    group.appID = QStringLiteral("vi.ridiru");
    group.pin = QStringLiteral("golden-group");
    expectPanel(QStringLiteral("chat_panel_group"), group, [](QWidget* panel) {
        const QLabel* name = panel->findChild<QLabel*>(QStringLiteral("UserNameLbl"));
        return name && name->text() == QLatin1String("Spring sale buyers");
    });
}

// The head's name line keeps its descenders: its label is as tall as its font's line and
// lies whole inside the card and the head that hold it.
TEST_P(ReceptionChatPanelGoldensTest, TheHeadShowsANameWithDescendersWhole)
{
    ReceptionChatPanelWidget* panel = makePanel();
    panel->setFixedSize(DpiTool::scaleDefault(QSize(560, 640)));
    panel->show();
    panel->doSwitchSession(agent::consultationInfo("gypsy.jpq"), QString(), 0, QString());
    QLabel* name = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        name = panel->findChild<QLabel*>(QStringLiteral("UserNameLbl"));
        return name && name->isVisible() && name->text() == QLatin1String("gypsy.jpq");
    }));
    const QFontMetrics metrics = name->fontMetrics();
    EXPECT_GE(name->height(), metrics.height()) << "a line of " << metrics.height();
    for (QWidget* inner = name; inner->parentWidget() && inner != panel; inner = inner->parentWidget()) {
        const QRect held = inner->parentWidget()->rect();
        EXPECT_TRUE(held.contains(inner->geometry())) << inner->metaObject()->className() << " "
                                                      << inner->objectName().toStdString() << " in "
                                                      << inner->parentWidget()->metaObject()->className()
                                                      << " " << inner->geometry().y() << "+" << inner->height() << " of "
                                                      << held.height();
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, ReceptionChatPanelGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace chatpanelviewstest
