// The left bar as the agent sees it, at 96 and 144 DPI: too short for all its buttons, with
// the reception count from a pushed message, the chat page's count and the to-do dot, and
// the more menu that lists the hidden page and tools.
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/windows/MainLeftBar.h"
#include "vorq_ui/windows/MainLeftbarCenter.h"
#include "vorq_ui/windows/MainLeftbarMore.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/LeftbarButton.h"
#include "vorq_ui_base/PushButton.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLayout>
#include <QPointer>
#include <QTest>

#include <json/json.h>

#include <memory>
#include <string>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace mainleftbargoldenstest {

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const QString kSkin = QStringLiteral("blue");

class MainLeftBarGoldensTest : public testsupport::InEachLanguage, public WorkbenchTest
{
protected:
    void SetUp() override
    {
        m_skinBefore = GlobalSkinManager::Instance()->getCurrentSkinName();
        m_versionBefore = QCoreApplication::applicationVersion();
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::useDpiAndSkin(GetParam().dpi, kSkin);
        // The reception's count is the pushed message's alone, whatever consultations earlier
        // cases of the process left unread.
        endEarlierConsultations();
        closeOpenConsultation();
        // The sweep presses the new features' button.
        m_seen = seenMarks();
        // The bar is pictured with the new features read, whenever the case runs: once the
        // stand-in's have come (the start-up pull brings them some seconds after the login),
        // they are marked read as the button marks them.
        ASSERT_TRUE(testsupport::pumpUntil([] { return !seenMarks().featureStates.empty(); }, 30000))
            << "the new features did not come";
        VORQCore::shareInstance()->waiterService()->changeNewFeaturesState(2);
    }
    // The skin and the version the case found: the bar's own are this case's only.
    void TearDown() override
    {
        m_window.reset();
        testsupport::pumpFor(50);
        putBack(m_seen);
        testsupport::useDpiAndSkin(96, m_skinBefore);
        QCoreApplication::setApplicationVersion(m_versionBefore);
        WorkbenchTest::TearDown();
    }

    void post(const std::string& path, const Json::Value& body)
    {
        devserver::HttpExchange request;
        request.method = "POST";
        request.body = JSONUtils::stringFromJSON(body);
        ASSERT_EQ(standIn().answerAs(path, request).status, 200) << path;
    }

    void expectPicture(const QString& name, const QImage& picture, QWidget* shown)
    {
        const QString full = name + QStringLiteral("_%1").arg(GetParam().dpi);
        const testsupport::GoldenResult result = testsupport::matchesGoldenImage(kGoldens, full, picture, shown);
        EXPECT_TRUE(result.matched) << full.toStdString() << ": " << result.message;
    }

    LeftbarButton* buttonOf(QWidget* parent, const QString& itemId) const
    {
        for (LeftbarButton* button : parent->findChildren<LeftbarButton*>()) {
            if (button->getItemID() == itemId)
                return button;
        }
        return nullptr;
    }

    std::unique_ptr<QWidget> m_window;
    SeenMarks m_seen;
    QString m_skinBefore;
    QString m_versionBefore;
};

TEST_P(MainLeftBarGoldensTest, TheBarWithBadgesAndTheMoreMenu)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("9.1.0"));
    Json::Value script(Json::objectValue);
    script["leftbar"] = Json::Value(Json::arrayValue);
    post("/plugin/script", script);

    m_window = std::make_unique<QWidget>();
    m_window->resize(DpiTool::scaleDefault(QSize(300, 600)));
    auto* bar = new MainLeftBar(QWeakPointer<IWidgetViewDelegate>(), m_window.get());
    bar->init();
    bar->setGeometry(QRect(QPoint(0, 0), DpiTool::scaleDefault(QSize(64, 530))));
    m_window->show();
    QWidget* column = bar->centerWidget();
    ASSERT_TRUE(testsupport::pumpUntil([this] { return standIn().gatewayCalls("workbenchWebInfo") > 0; }, 20000));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return buttonOf(column, "LeftbarTodo") != nullptr; }, 20000));

    // A customer of its own each time: the consultation an earlier run opened has ended, and
    // a customer's ended consultation counts no new message on the reception's button.
    static int round = 0;
    const std::string customer = "lb-golden-" + std::to_string(++round);
    Json::Value messages(Json::objectValue);
    messages["push"] = true;
    messages["messages"].append(agent::customerMessage(customer, customer + "-m1", "text", "Hello", 0));
    post("/chat/script", messages);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return buttonOf(column, "LeftbarReception")->unreadCount() == 1; }, 20000));
    emit VORQCefBusiness::Instance()->SigDialogFrameUnRead(4);
    bar->center()->setUnreadCount(QStringLiteral("LeftbarTodo"), 2);
    newFeaturesRead([&] { return buttonOf(column, "LeftbarNewFeatures")->unreadCount(); });
    testsupport::pumpFor(300);

    auto* more = column->findChild<PushButton*>(QStringLiteral("LeftbarMore"));
    ASSERT_TRUE(more && !more->isHidden()) << "the bar is too short for every button";
    // Captions and the search text are whole within their buttons: the English words fit
    // ("Service", "Apps", "Find"), never cut or shortened to "recept…", "applic…", "sea…".
    for (LeftbarButton* button : column->findChildren<LeftbarButton*>()) {
        if (button->isHidden() || button->text().isEmpty())
            continue;
        const QString shown = button->shownText();
        EXPECT_LE(QFontMetrics(button->textFont()).horizontalAdvance(shown), button->width()) << shown.toStdString();
        EXPECT_EQ(shown, button->text()) << shown.toStdString();
    }
    ASSERT_TRUE(buttonOf(column, "LeftbarApp"));
    auto* search = bar->findChild<PushButton*>(QStringLiteral("LeftBarSearch"));
    ASSERT_NE(search, nullptr);
    if (!chinese()) {
        EXPECT_EQ(buttonOf(column, "LeftbarApp")->shownText(), QStringLiteral("Apps"));
        EXPECT_EQ(search->text(), QStringLiteral("Find"));
    }
    EXPECT_LE(QFontMetrics(search->font()).horizontalAdvance(search->text()) + search->iconSize().width() + 4,
              search->width());
    expectPicture(QStringLiteral("leftbar"), bar->grab().toImage(), bar);

    // Shorter still: the to-do page goes into the menu beside the tools.
    bar->resize(DpiTool::scaleDefault(QSize(64, 470)));
    testsupport::pumpUntil([&] { return buttonOf(column, "LeftbarTodo")->isHidden(); });
    QTest::mouseClick(more, Qt::LeftButton);
    QPointer<MainLeftbarMore> menu;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        // The one the click opened: the sweep's presses opened and closed others before.
        for (MainLeftbarMore* shown : m_window->findChildren<MainLeftbarMore*>())
            if (shown->isVisible())
                menu = shown;
        return menu != nullptr;
    }));
    testsupport::pumpFor(300);
    expectPicture(QStringLiteral("leftbar_more_menu"), menu->grab().toImage(), menu);
}

INSTANTIATE_TEST_SUITE_P(Dpi, MainLeftBarGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace mainleftbargoldenstest
