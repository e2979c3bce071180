#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/SetClock.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui/tray/TrayMessageDialog.h"
#include "vorq_ui/tray/TrayTimings.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/RoundWidgets.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <json/json.h>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace traymessagedialogtest {

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const QString kSkin = QStringLiteral("geekblue");
const QString kCustomerApp = QStringLiteral("bsc.customer");
const QString kColleagueApp = QStringLiteral("vi.ridiru");

QSessionInfo customer(const QString& pin, qint64 waitedSecs)
{
    QSessionInfo session;
    session.sessionType = QSessionInfo::TypeConsultation;
    session.sessionID = kCustomerApp + QStringLiteral("_") + pin;
    session.appID = kCustomerApp;
    session.pin = pin;
    session.unreadCount = 1;
    session.lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "Is my parcel on its way?"}]})");
    if (waitedSecs >= 0)
        session.noReplyTime = TimeCorrector::currentTimestamp() - static_cast<u64>(waitedSecs) * 1000;
    return session;
}

class TrayMessageDialogTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::useDpiAndSkin(96, kSkin);
        // The popup is made once and kept: one an earlier case's tray left has that case's
        // scale and title. Each case here makes its own.
        delete TrayMessageDialog::current();
        TrayTimings timings;
        timings.popupHoverTick = 60000; // the cases drive the ticks themselves
        TrayTimings::set(timings);
    }
    void TearDown() override
    {
        delete TrayMessageDialog::current();
        TrayTimings::set(TrayTimings());
        WorkbenchTest::TearDown();
    }

    // The stand-in's contacts server knows the customer by this name.
    static void scriptCard(const QString& pin, const std::string& nickname)
    {
        Json::Value script(Json::objectValue);
        Json::Value card(Json::objectValue);
        card["app"] = kColleagueApp.toStdString();
        card["pin"] = pin.toStdString();
        card["nickname"] = nickname;
        script["cards"].append(card);
        devserver::HttpExchange request;
        request.method = "POST";
        request.body = JSONUtils::stringFromJSON(script);
        ASSERT_EQ(standIn().answerAs("/user/script", request).status, 200);
    }

    static TrayMessageDialog* show(const QSessionInfo& session)
    {
        TrayMessageDialog::showTrayMessage(QStringLiteral("Agent01"), session, nullptr, nullptr);
        return TrayMessageDialog::current();
    }
    static QLabel* nameLabel(TrayMessageDialog* popup) { return popup->findChild<QLabel*>(QStringLiteral("userName")); }
    static RoundedWidget* badge(TrayMessageDialog* popup)
    {
        return popup->findChild<RoundedWidget*>(QStringLiteral("NoReplyTime"));
    }
};

TEST_F(TrayMessageDialogTest, ColleagueNameComesFromTheStandInAtOnce)
{
    scriptCard(QStringLiteral("tray-mate"), "Tray Mate");
    QSessionInfo chat;
    chat.sessionType = 1;
    chat.sessionID = QStringLiteral("chat-tray-mate");
    chat.appID = kColleagueApp;
    chat.pin = QStringLiteral("tray-mate");
    chat.lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "Lunch?"}]})");
    TrayMessageDialog* made = TrayMessageDialog::showTrayMessage(QStringLiteral("Agent01"), chat, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(TrayMessageDialog::showTrayMessage(QStringLiteral("Agent01"), chat, nullptr, nullptr), nullptr)
        << "made once";
    TrayMessageDialog* popup = TrayMessageDialog::current();
    EXPECT_EQ(popup->size(), DpiTool::scaleDefault(QSize(420, 148)));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(popup->pos(), QPoint(area.right() - popup->width(), area.bottom() - popup->height()));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return nameLabel(popup)->text() == QStringLiteral("Tray Mate"); }, 10000))
        << nameLabel(popup)->text().toStdString();
    EXPECT_EQ(popup->findChild<ElidedLabelEx*>(QStringLiteral("messageLbl"))->getLabelText(), QStringLiteral("Lunch?"));
    QCursor::setPos(popup->frameGeometry().center());
    popup->slotCheckHover();
    EXPECT_FALSE(badge(popup)->isVisible());
}

// The session service's word on the wait holds: a session it holds no wait for shows none.
TEST_F(TrayMessageDialogTest, CustomerWaitFollowsTheSessionService)
{
    TrayMessageDialog* popup = show(customer(QStringLiteral("wait-buyer"), 200));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return popup->shownSession().noReplyTime == 0; }, 5000));
    QCursor::setPos(popup->frameGeometry().center());
    popup->slotCheckHover();
    EXPECT_FALSE(badge(popup)->isVisible());
}

// A customer who wrote 250 s ago and got no answer: the session service holds the wait the
// stand-in's message started, and the popup draws it at its next tick.
TEST_F(TrayMessageDialogTest, WaitOfACustomerMessageFromTheStandIn)
{
    const std::string pin = "core-wait-buyer";
    const u64 wrote = TimeCorrector::currentTimestamp() - 250000;
    Json::Value script(Json::objectValue);
    script["push"] = true;
    script["messages"].append(agent::customerMessage(pin, "m-core-wait", "text", "Still waiting", wrote));
    devserver::HttpExchange request;
    request.method = "POST";
    request.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(standIn().answerAs("/chat/script", request).status, 200);

    // As the tray shows it: the session as the list knows it, its wait told by the service.
    TrayMessageDialog* popup = show(agent::consultationInfo(pin));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup->shownSession().noReplyTime == wrote; }, 20000))
        << popup->shownSession().noReplyTime;
    QCursor::setPos(popup->frameGeometry().center());
    popup->slotCheckHover();
    RoundedWidget* pill = badge(popup);
    ASSERT_TRUE(pill->isVisibleTo(popup));
    EXPECT_EQ(pill->width(), DpiTool::scaleDefault(44));
    // 240 to 599 s: the pale fill.
    const QImage drawn = pill->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, 2), QColor(QStringLiteral("#FDB1B3")));
}

// On any day: with the program's clock eleven minutes after the customer wrote, the pill
// says ">10 min" (the English of ">10分"), drawn as a pill of that text is.
TEST_F(TrayMessageDialogTest, TheWaitIsCountedOnTheProgramsClock)
{
    const u64 day = 1924999200000; // 2031-01-01 02:00 UTC
    testsupport::SetClock clock(day);
    const std::string pin = "set-day-buyer";
    const u64 wrote = day - 11 * 60000;
    Json::Value script(Json::objectValue);
    script["push"] = true;
    script["messages"].append(agent::customerMessage(pin, "m-set-day", "text", "Eleven minutes now", wrote));
    devserver::HttpExchange request;
    request.method = "POST";
    request.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(standIn().answerAs("/chat/script", request).status, 200);

    TrayMessageDialog* popup = show(agent::consultationInfo(pin));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup->shownSession().noReplyTime == wrote; }, 20000))
        << popup->shownSession().noReplyTime;
    QCursor::setPos(popup->frameGeometry().center());
    popup->slotCheckHover();
    RoundedWidget* pill = badge(popup);
    ASSERT_TRUE(pill->isVisibleTo(popup));
    RoundedWidget expected;
    expected.setAttribute(Qt::WA_TranslucentBackground);
    expected.setFixedSize(pill->size());
    expected.setDrawZaved(QColor(QStringLiteral("#C22F40")), QColor(QStringLiteral("#FDB1B3")));
    expected.setDrawText(QStringLiteral(">10 min"));
    EXPECT_EQ(pill->grab().toImage(), expected.grab().toImage());
}

// Once the agent is back in the workbench the popup goes at the next tick.
TEST_F(TrayMessageDialogTest, ClosesWhenTheWorkbenchBecomesActive)
{
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    TrayMessageDialog::showTrayMessage(QStringLiteral("Agent01"), customer(QStringLiteral("active-buyer"), 30),
                                       &mainWindow, nullptr);
    TrayMessageDialog* popup = TrayMessageDialog::current();
    QCursor::setPos(popup->frameGeometry().topLeft() - QPoint(30, 30));
    popup->slotCheckHover();
    EXPECT_TRUE(popup->isVisible()) << "the workbench is not shown";

    mainWindow.show();
    mainWindow.activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([] { return QApplication::applicationState() == Qt::ApplicationActive; }, 5000));
    popup->slotCheckHover();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(popup->shownSession().sessionID.isEmpty());
}

TEST_F(TrayMessageDialogTest, SamePeerKeepsTheWaitAnotherPeerReplacesIt)
{
    QSessionInfo first = customer(QStringLiteral("peer-one"), 100);
    TrayMessageDialog* popup = show(first);
    QSessionInfo again = customer(QStringLiteral("peer-one"), 5);
    again.lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "Hello?"}]})");
    show(again);
    EXPECT_EQ(popup->shownSession().noReplyTime, first.noReplyTime);
    EXPECT_EQ(popup->findChild<ElidedLabelEx*>(QStringLiteral("messageLbl"))->getLabelText(), QStringLiteral("Hello?"));

    const QSessionInfo other = customer(QStringLiteral("peer-two"), 5);
    show(other);
    EXPECT_EQ(popup->shownSession().noReplyTime, other.noReplyTime);
    EXPECT_EQ(popup->shownSession().pin, QStringLiteral("peer-two"));

    // A group never shows the badge, whatever its wait.
    QSessionInfo group;
    group.sessionType = 2;
    group.sessionID = QStringLiteral("group-77");
    group.pin = QStringLiteral("group-77");
    group.noReplyTime = TimeCorrector::currentTimestamp() - 300000;
    show(group);
    QCursor::setPos(popup->frameGeometry().center());
    popup->slotCheckHover();
    EXPECT_FALSE(badge(popup)->isVisible());

    // A wait that starts in the future shows no badge.
    QSessionInfo skewed = customer(QStringLiteral("peer-three"), -1);
    skewed.noReplyTime = TimeCorrector::currentTimestamp() + 60000;
    show(skewed);
    popup->slotCheckHover();
    EXPECT_FALSE(badge(popup)->isVisible());
}

TEST_F(TrayMessageDialogTest, RestingKeepsItAndTheTwentiethTickAwayHidesIt)
{
    TrayMessageDialog* popup = show(customer(QStringLiteral("ticks-buyer"), 30));
    QCursor::setPos(popup->frameGeometry().center());
    for (int i = 0; i < 40; ++i)
        popup->slotCheckHover();
    EXPECT_TRUE(popup->isVisible());
    QCursor::setPos(popup->frameGeometry().topLeft() - QPoint(30, 30));
    for (int i = 0; i < TrayMessageDialog::kTicksOutside - 1; ++i)
        popup->slotCheckHover();
    EXPECT_TRUE(popup->isVisible());
    popup->slotCheckHover();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(popup->shownSession().sessionID.isEmpty());
}

TEST_F(TrayMessageDialogTest, OnlyTheContentOpensTheSession)
{
    const QSessionInfo session = customer(QStringLiteral("click-buyer"), 30);
    TrayMessageDialog* popup = show(session);
    QSignalSpy views(popup, &TrayMessageDialog::sigViewSession);
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(popup->width() / 2, DpiTool::scaleDefault(15)));
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(popup->width() / 2, popup->height() - DpiTool::scaleDefault(4)));
    EXPECT_EQ(views.count(), 0);
    QWidget* content = popup->findChild<ElidedLabelEx*>(QStringLiteral("messageLbl"))->parentWidget();
    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_EQ(views.count(), 1);
    EXPECT_EQ(views.at(0).at(0).toInt(), QSessionInfo::TypeConsultation);
    EXPECT_EQ(views.at(0).at(1).toString(), session.sessionID);
    EXPECT_FALSE(popup->isVisible());

    TrayMessageDialog::showTrayMessage(QStringLiteral("Agent01"), session, nullptr, nullptr);
    QSessionInfo otherSession = session;
    otherSession.sessionID = QStringLiteral("another");
    TrayMessageDialog::hideSessionDialog(otherSession);
    EXPECT_TRUE(popup->isVisible());
    TrayMessageDialog::hideSessionDialog(session);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(TrayMessageDialogTest, HugeTextsStayOnOneLine)
{
    QSessionInfo session = customer(QString(50000, QLatin1Char('p')), 30);
    session.lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "%1"}]})").arg(QString(50000, QLatin1Char('m')));
    TrayMessageDialog* popup = show(session);
    testsupport::pumpFor(100);
    auto* message = popup->findChild<ElidedLabelEx*>(QStringLiteral("messageLbl"));
    EXPECT_LT(message->text().size(), 1000);
    EXPECT_LE(nameLabel(popup)->width(), popup->width());
    EXPECT_EQ(popup->size(), DpiTool::scaleDefault(QSize(420, 148)));
}

// The session service answers the stored state of a session later: a popup gone by then
// is left alone.
TEST_F(TrayMessageDialogTest, LateAnswerAfterThePopupIsGoneDoesNothing)
{
    show(customer(QStringLiteral("late-buyer"), 30));
    delete TrayMessageDialog::current();
    EXPECT_EQ(TrayMessageDialog::current(), nullptr);
    testsupport::pumpFor(300);
    TrayMessageDialog* popup = show(customer(QStringLiteral("late-buyer-2"), 30));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return popup->shownSession().noReplyTime == 0; }, 5000));
}

class TrayMessageGoldens : public testsupport::InEachLanguage, public TrayMessageDialogTest
{
    // What a check of the language leaves out: the customer and their message.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("golden-buyer"), QStringLiteral("Is my parcel on its way?")}};
};

TEST_P(TrayMessageGoldens, CustomerWithBadge)
{
    testsupport::useDpiAndSkin(GetParam().dpi, kSkin);
    const QString name = QStringLiteral("tray_message_%1").arg(GetParam().dpi);
    const bool zh = chinese();
    const testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, name, GetParam().dpi, kSkin, [zh] {
        // Without a session id the session service is not asked, and the wait drawn is this one.
        QSessionInfo session = customer(QStringLiteral("golden-buyer"), 250);
        session.sessionID.clear();
        // The customer writes in the agent's language.
        if (zh)
            session.lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "我的包裹发出了吗？"}]})");
        TrayMessageDialog* popup = show(session);
        QCursor::setPos(popup->frameGeometry().topLeft() - QPoint(30, 30));
        popup->slotCheckHover();
        // The default head is drawn once loaded.
        testsupport::pumpFor(500);
        return popup;
    });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, TrayMessageGoldens, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace traymessagedialogtest
