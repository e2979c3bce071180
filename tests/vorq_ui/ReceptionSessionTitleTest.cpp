// The session column's title strip over the core logged in on the stand-in: the presence
// chosen in its popup goes to the login server and comes back as the indicator, the shop's
// status from the waiter server shows as its badge, and the encouragement plays once.
#include "WorkbenchTest.h"
#include "PutBack.h"

#include "common/Fit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/ParsedJson.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/reception/session/ReceptionSessionTitle.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/title/PersonalDataDialog.h"
#include "vorq_ui/title/RobotSwitchWidget.h"
#include "vorq_ui/title/UserStateItemWidget.h"
#include "vorq_ui/title/UserStateSwitchWidget.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/UserHeadWidget.h"

#include <json/json.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMovie>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace {

using namespace vorq;

devserver::DevServer& server()
{
    return testsupport::startUiWorkbench().server;
}

bool authenticated()
{
    return VORQCore::shareInstance()->networkService()->isAuthenticated();
}

// The waiter server's record of the agent from now on (null: its own), read at the next
// login: the connection is dropped and the client logs in again.
void relogWithWaiterInfo(const Json::Value& changes)
{
    Json::Value script(Json::objectValue);
    script["clear"] = true;
    if (!changes.isNull()) {
        Json::Value info = testsupport::parsed(R"({"mallId":1001,"mallName":"Stand-in mall","waiterAuth":1,
            "venderId":"10001","realType":2,"status":1,"statusStrate":"online","venderLogo":""})");
        for (const std::string& key : changes.getMemberNames())
            info[key] = changes[key];
        script["waiterInfo"] = info;
    }
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(server().answerAs("/waiter/script", exchange).status, 200);
    // The login is held off until the client has seen its connection go: the moment
    // offline before a quick relogin can pass between two looks on a busy machine.
    {
        OfflineClient away(server());
        ASSERT_TRUE(away.offline());
    }
    ASSERT_TRUE(authenticated());
}

// The indicator's name of a presence ("online", "suspend", "offline") as the agent reads it:
// whole, or ending in "…" with the whole name in the indicator's tooltip.
QString presenceShown(ReceptionSessionTitle* title)
{
    StateSwitchWidget* indicator = title->presenceIndicator();
    auto* text = indicator->findChild<Label*>(QStringLiteral("NewUserStateText"));
    for (const char* name : {"online", "suspend", "offline"}) {
        const QString whole = QCoreApplication::translate("vorq::StateSwitchWidget", name);
        if (text && (text->text() == whole || (text->text().endsWith(QChar(0x2026)) && indicator->toolTip() == whole)))
            return QLatin1String(name);
    }
    return text ? text->text() : QString();
}

class ReceptionSessionTitleTest : public WorkbenchTest
{
protected:
    void TearDown() override
    {
        if (!m_refusal.empty())
            server().handle("waiter_status_switch", m_switchHandler);
        // Whatever a failed case left: the agent online again.
        if (!authenticated() || presence != "online")
            VORQCore::shareInstance()->loginService()->switchPresence(1, 0, nullptr);
        testsupport::pumpUntil(authenticated, 60000);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WorkbenchTest::TearDown();
    }
    void open()
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        title = new ReceptionSessionTitle(window.get());
        title->setFixedHeight(DpiTool::scaleDefault(60));
        layout->addWidget(title);
        title->init();
        window->resize(DpiTool::scaleDefault(QSize(280, 60)));
        window->show();
    }
    // The tip dialogs open over the strip, closed and deleted.
    static QList<CommonTipDialog*> tipDialogs()
    {
        QList<CommonTipDialog*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* tip = qobject_cast<CommonTipDialog*>(w); tip && tip->isVisible())
                found << tip;
        return found;
    }
    static void closeTips()
    {
        for (CommonTipDialog* tip : tipDialogs())
            delete tip;
    }

    UserStateSwitchWidget* openPopup()
    {
        QTest::mouseClick(title->presenceIndicator(), Qt::LeftButton);
        UserStateSwitchWidget* popup = title->presencePopup();
        if (popup)
            testsupport::pumpUntil([popup] { return popup->isVisible(); }, 5000);
        return popup;
    }
    // The popup's row of a presence, clicked as the agent does.
    static void choose(UserStateSwitchWidget* popup, int value)
    {
        for (UserStateItemWidget* row : popup->findChildren<UserStateItemWidget*>())
            if (row->stateValue() == value)
                QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 4, row->height() / 2));
    }
    int switchRequests(int presence) const
    {
        int count = 0;
        for (const Json::Value& packet : server().received())
            if (packet["type"].asString() == "waiter_status_switch" && packet["body"]["s"].asInt() == presence)
                ++count;
        return count;
    }
    void refuseSwitches()
    {
        m_switchHandler = server().handlerOf("waiter_status_switch");
        m_refusal = "refused";
        server().fail("waiter_status_switch", 500, "not now");
    }

    std::unique_ptr<QWidget> window;
    ReceptionSessionTitle* title = nullptr;
    // The presence the case left the agent in.
    std::string presence = "online";

private:
    devserver::PacketHandler m_switchHandler;
    std::string m_refusal;
};

TEST_F(ReceptionSessionTitleTest, TheShopStatusFromTheServerShowsItsBadgeAndItsExplanation)
{
    const struct
    {
        int status;
        const char* explanation;
        const char* text; // empty: no badge
        const char* state;
        int width;
    } cases[] = {
        {0, "Closed by <b>the platform</b>", "Deactivated", "Stop", 70},
        {2, "Suspended from Monday", "On hold", "WaitStop", 70},
        {3, "Rule 12 broken", "Rule violation", "WaiterViolate", 90},
        {3, "", "Rule violation", "WaiterViolate", 90},
        {1, "online", "", "", 0},
    };
    for (const auto& c : cases) {
        Json::Value changes(Json::objectValue);
        changes["status"] = c.status;
        changes["statusStrate"] = c.explanation;
        // The status comes with the agent's record at each login (the stored record keeps none).
        open();
        relogWithWaiterInfo(changes);
        PushButton* badge = title->mallStatusButton();
        const bool shown = *c.text != '\0';
        // The badge shows its text whole, or ending in "…" with the whole text as its tooltip.
        const auto showsText = [&] {
            return badge->text() == QLatin1String(c.text) ||
                   (badge->text().endsWith(QChar(0x2026)) && badge->toolTip() == QLatin1String(c.text));
        };
        EXPECT_TRUE(testsupport::pumpUntil([&] { return badge->isVisible() == shown && (!shown || showsText()); },
                                           10000))
            << c.status << ": " << badge->text().toStdString();
        if (shown) {
            EXPECT_LE(badge->fontMetrics().horizontalAdvance(badge->text()), badge->width()) << c.status;
            EXPECT_EQ(badge->property("state").toString().toStdString(), c.state);
            EXPECT_EQ(badge->size(), DpiTool::scaleDefault(QSize(c.width, 18))) << c.status;
            QTest::mouseClick(badge, Qt::LeftButton);
            const QList<CommonTipDialog*> tips = tipDialogs();
            if (*c.explanation) {
                ASSERT_EQ(tips.size(), 1) << c.status;
                QStringList texts;
                QStringList plain;
                for (QLabel* label : tips[0]->findChildren<QLabel*>()) {
                    if (!label->isVisibleTo(tips[0]) || label->text().isEmpty())
                        continue;
                    texts << label->text();
                    if (label->textFormat() == Qt::PlainText)
                        plain << label->text();
                }
                EXPECT_TRUE(texts.contains(QString::fromLatin1(c.text))) << texts.join('|').toStdString();
                EXPECT_TRUE(plain.contains(QString::fromLatin1(c.explanation))) << "the server's text as it is";
            } else {
                EXPECT_TRUE(tips.isEmpty()) << "no explanation, no dialog";
            }
            closeTips();
        }
        window.reset();
    }
    relogWithWaiterInfo(Json::Value());
}

TEST_F(ReceptionSessionTitleTest, AnEncouragementPlaysOnceAndARepeatDuringItIsIgnored)
{
    WorkbenchTimings timings = WorkbenchTimings::current();
    timings.encourageAnimation = 8000;
    WorkbenchTimings::set(timings);
    open();
    Label* gif = title->encourageLabel();
    ASSERT_NE(gif->movie(), nullptr);
    EXPECT_TRUE(gif->movie()->isValid());
    EXPECT_GT(gif->movie()->frameCount(), 1);
    EXPECT_FALSE(gif->isVisible());
    // Two at once: the waiter service hands the second on five seconds after the first,
    // while the first still plays.
    for (int i = 0; i < 2; ++i) {
        Json::Value packet(Json::objectValue);
        packet["type"] = "event_message";
        packet["id"] = "encourage-" + std::to_string(i);
        packet["body"]["type"] = "sys_data";
        packet["body"]["subType"] = "encourageAdd";
        server().push(packet);
    }
    ASSERT_TRUE(testsupport::pumpUntil([&] { return gif->isVisible(); }, 10000));
    QElapsedTimer played;
    played.start();
    const QPoint button = title->encourageButton()->mapTo(title, QPoint(0, 0));
    EXPECT_EQ(gif->pos(), button - DpiTool::scaleDefault(QPoint(7, 15)));
    EXPECT_EQ(gif->movie()->state(), QMovie::Running);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !gif->isVisible(); }, 12000))
        << "the repeat must not lengthen the animation";
    EXPECT_GE(played.elapsed(), 7000);
    EXPECT_EQ(gif->movie()->state(), QMovie::NotRunning);
    EXPECT_TRUE(title->encourageButton()->isVisible());
    testsupport::pumpFor(1000);
    EXPECT_FALSE(gif->isVisible());
}

// The server moves the agent's presence by itself (a timed suspend, its end): the indicator
// follows; a value that is no presence changes nothing.
TEST_F(ReceptionSessionTitleTest, APresenceTheServerSwitchesShowsInTheIndicator)
{
    open();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return presenceShown(title) == "online"; }, 10000));
    const struct
    {
        int pushed;
        const char* shown;
    } steps[] = {{3, "suspend"}, {2, "suspend"}, {1, "online"}};
    for (const auto& step : steps) {
        static int sent = 0;
        Json::Value packet(Json::objectValue);
        packet["type"] = "event_message";
        packet["id"] = "auto-switch-" + std::to_string(++sent);
        packet["body"]["type"] = "multiple_ct_status";
        packet["body"]["subType"] = "auto_switch_status";
        packet["body"]["autoSwitchStatus"] = step.pushed;
        packet["body"]["hint"] = "";
        server().push(packet);
        if (step.pushed == 2)
            testsupport::pumpFor(1000);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return presenceShown(title) == step.shown; }, 10000))
            << step.pushed << ": " << presenceShown(title).toStdString();
    }
}

TEST_F(ReceptionSessionTitleTest, AnUnreadNoticeDotsTheMessageCentreButton)
{
    // No notice unread yet, whichever case of the process pushed one.
    uitest::readAllNotices();
    ASSERT_FALSE(HasFatalFailure());
    open();
    QWidget* dot = title->unreadDot();
    EXPECT_FALSE(dot->isVisible());
    Json::Value push(Json::objectValue);
    push["type"] = "unified_notice_message";
    push["id"] = "title-notice-1";
    push["mid"] = Json::UInt64(1);
    push["from"]["app"] = "notice";
    push["from"]["pin"] = "platform";
    push["body"]["title"] = "Rules";
    push["body"]["content"] = "New rules apply";
    push["body"]["time"] = Json::UInt64(1766140000000ULL);
    push["body"]["noticeId"] = Json::UInt64(1);
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(push);
    ASSERT_EQ(server().answerAs("/notice/push", exchange).status, 200);
    ASSERT_TRUE(testsupport::pumpUntil([dot] { return dot->isVisible(); }, 10000));
    EXPECT_EQ(dot->size(), DpiTool::scaleDefault(QSize(6, 6)));
    const QPoint button = title->messageCentreButton()->mapTo(title, QPoint(0, 0));
    EXPECT_EQ(dot->pos(), button + QPoint(DpiTool::scaleDefault(6), 0));
    // The later cases of the process find the notice read.
    uitest::readAllNotices();
}

TEST_F(ReceptionSessionTitleTest, TheAvatarAndTheEncouragementButtonOpenThePersonalData)
{
    open();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !title->accountLabel()->text().isEmpty(); }, 10000));
    const QUserInfo me = VORQCore::shareInstance()->currentUser();
    EXPECT_EQ(title->accountLabel()->text(), me.pin);
    for (QWidget* control : {static_cast<QWidget*>(title->avatar()), static_cast<QWidget*>(title->encourageButton())}) {
        // Where the pointer's click lands: the avatar's card lies over its picture.
        const QPoint middle = control->rect().center();
        QWidget* under = control->childAt(middle);
        QWidget* target = under ? under : control;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(control, middle));
        QList<PersonalDataDialog*> dialogs = title->findChildren<PersonalDataDialog*>();
        ASSERT_EQ(dialogs.size(), 1) << control->metaObject()->className();
        auto* count = dialogs[0]->findChild<QLabel*>(QStringLiteral("CountLabel"));
        ASSERT_NE(count, nullptr);
        // The words the agent reads for the stand-in's count: a zero is told in a sentence.
        const quint16 encouraged = quint16(me.encourage);
        if (encouraged == 0)
            EXPECT_EQ(count->text().toStdString(), "No customer has encouraged you yet");
        else
            EXPECT_TRUE(count->text().contains(QString::number(encouraged))) << count->text().toStdString();
        delete dialogs[0];
    }
}

// The presence popup opens under the indicator: a window system places it.
class RealWindowsReceptionSessionTitleTest : public ReceptionSessionTitleTest
{
};

TEST_F(RealWindowsReceptionSessionTitleTest, APresenceChosenInThePopupComesBackFromTheServer)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return presenceShown(title) == "online"; }, 10000))
        << presenceShown(title).toStdString();

    UserStateSwitchWidget* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    QWidget* indicator = title->presenceIndicator();
    const QPoint under = indicator->mapToGlobal(QPoint(0, indicator->height())) + DpiTool::scaleDefault(QPoint(0, 7));
    EXPECT_EQ(popup->pos(), under);
    for (UserStateItemWidget* row : popup->findChildren<UserStateItemWidget*>())
        EXPECT_EQ(row->size(), DpiTool::scaleDefault(QSize(290, 28)));

    const struct
    {
        int chosen;
        const char* shown;
    } steps[] = {{3, "suspend"}, {1, "online"}};
    for (const auto& step : steps) {
        QPointer<UserStateSwitchWidget> asked = popup ? popup : openPopup();
        popup = nullptr;
        ASSERT_FALSE(asked.isNull());
        const int before = switchRequests(step.chosen);
        choose(asked, step.chosen);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return switchRequests(step.chosen) == before + 1; }, 10000));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return presenceShown(title) == step.shown; }, 10000))
            << step.shown << ": " << presenceShown(title).toStdString();
        presence = step.shown;
        EXPECT_TRUE(testsupport::pumpUntil([&] { return asked.isNull(); }, 5000)) << "the closed popup goes";
        EXPECT_EQ(title->presencePopup(), nullptr);
    }

    // The suspend reasons the agent opened are open in the next popup.
    UserStateSwitchWidget* expanding = openPopup();
    ASSERT_NE(expanding, nullptr);
    const bool expanded = expanding->getSubStateExpandFlag();
    for (UserStateItemWidget* row : expanding->findChildren<UserStateItemWidget*>())
        if (row->stateValue() == 3)
            QTest::mouseClick(row, Qt::LeftButton, {}, row->getExpandRect().center());
    ASSERT_NE(expanding->getSubStateExpandFlag(), expanded);
    QPointer<UserStateSwitchWidget> closing = expanding;
    emit expanding->sigHide();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return closing.isNull(); }, 5000));
    UserStateSwitchWidget* next = openPopup();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getSubStateExpandFlag(), !expanded);
    next->hide();
    emit next->sigHide();

    // A refused change: the request went, the indicator stays as the server has it.
    refuseSwitches();
    const int before = switchRequests(3);
    choose(openPopup(), 3);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return switchRequests(3) == before + 1; }, 10000));
    testsupport::pumpFor(1000);
    EXPECT_EQ(presenceShown(title), "online");
}

// Going offline logs the agent out and greys the assistance switch; online logs in again.
// The chooser ticks the presence the indicator shows: online after the login, suspend
// once the agent chose it, never offline while the agent is not.
TEST_F(ReceptionSessionTitleTest, TheChooserTicksThePresenceShown)
{
    open();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return presenceShown(title) == "online"; }, 10000));
    const auto ticked = [](UserStateSwitchWidget* popup) {
        QList<int> rows;
        for (UserStateItemWidget* row : popup->findChildren<UserStateItemWidget*>())
            if (row->getSelectBtnPtr()->isChecked())
                rows << row->stateValue();
        return rows;
    };
    UserStateSwitchWidget* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ticked(popup), QList<int>{1});
    choose(popup, 3);
    presence = "suspend";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return presenceShown(title) == "suspend"; }, 10000));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return title->presencePopup() == nullptr; }, 5000));
    popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ticked(popup), QList<int>{3});
    choose(popup, 1);
    presence = "online";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return presenceShown(title) == "online"; }, 10000));
}

// Each presence's description shows whole in the chooser, in either language: the tool tip
// is out of a keyboard agent's reach.
TEST_F(ReceptionSessionTitleTest, TheChooserShowsEachDescriptionWhole)
{
    open();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return presenceShown(title) == "online"; }, 10000));
    for (const bool chinese : {false, true}) {
        std::unique_ptr<testsupport::InChinese> inChinese(chinese ? new testsupport::InChinese : nullptr);
        UserStateSwitchWidget* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        testsupport::pumpFor(100);
        int shown = 0;
        for (auto* desc : popup->findChildren<vorq::ElidedLabelEx*>(QStringLiteral("Desc"))) {
            if (!desc->isVisibleTo(popup) || desc->getLabelText().isEmpty())
                continue;
            ++shown;
            EXPECT_EQ(desc->text().toStdString(), desc->getLabelText().toStdString())
                << (chinese ? "in Chinese" : "in English");
        }
        EXPECT_GE(shown, 2);
        popup->close();
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return !title->presencePopup() || !title->presencePopup()->isVisible(); }, 5000));
    }
}

// The fit check every window test runs counts a description of the program's cut short as
// a fault, though its tool tip and its reader's name hold the whole: an agent reads the
// program's words whole on the screen.
TEST_F(ReceptionSessionTitleTest, ADescriptionCutShortFailsTheFitCheck)
{
    open();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return presenceShown(title) == "online"; }, 10000));
    UserStateSwitchWidget* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    testsupport::pumpFor(100);
    EXPECT_TRUE(testsupport::fitFaults(popup).isEmpty()) << testsupport::fitFaults(popup).join('\n').toStdString();
    vorq::ElidedLabelEx* cut = nullptr;
    for (auto* desc : popup->findChildren<vorq::ElidedLabelEx*>(QStringLiteral("Desc"))) {
        if (desc->isVisibleTo(popup) && !desc->getLabelText().isEmpty()) {
            cut = desc;
            break;
        }
    }
    ASSERT_NE(cut, nullptr);
    cut->setFixedWidth(cut->fullWidth() / 2);
    testsupport::pumpFor(50);
    ASSERT_NE(cut->text(), cut->getLabelText()) << "the description is not shortened";
    const QStringList faults = testsupport::fitFaults(popup);
    EXPECT_EQ(faults.filter(QStringLiteral("ElidedLabelEx#Desc")).filter(QStringLiteral("the program's own text is cut")).size(), 1)
        << faults.join('\n').toStdString();
    popup->close();
}

TEST_F(ReceptionSessionTitleTest, OfflineLogsOutAndOnlineLogsInAgain)
{
    open();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return presenceShown(title) == "online"; }, 10000));
    Json::Value assistance(Json::objectValue);
    assistance["type"] = "event_message";
    assistance["id"] = "title-assistance";
    assistance["body"]["type"] = "tallo_set_waiter_settings";
    assistance["body"]["subType"] = "tallo_set_waiter_settings_result";
    assistance["body"]["data"]["settingCode"] = "manualAssistance";
    assistance["body"]["data"]["settings"] = testsupport::parsed(R"({"statusCode":5,"isShow":true,"newQvlStyle":true})");
    server().push(assistance);
    auto* robotText = title->robotSwitch()->findChild<Label*>(QStringLiteral("StateText"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return title->robotSwitch()->isVisible(); }, 15000));
    EXPECT_EQ(robotText->property("state").toString().toStdString(), "normal");
    const devserver::PacketHandler out = server().handlerOf("out");
    // The logout's answer: the agent offline, or held offline by the server.
    for (const int held : {0, 2}) {
        server().handle("out", [held](const Json::Value&) {
            Json::Value body(Json::objectValue);
            body["sysOfflineStatus"] = held;
            return devserver::Reply::body(body, "out_result");
        });
        QSignalSpy offline(AppSetting::instance(), &AppSetting::sigSwitchOffline);
        choose(openPopup(), 6);
        presence = "offline";
        ASSERT_TRUE(testsupport::pumpUntil([&] { return offline.count() == 1; }, 15000)) << held;
        EXPECT_EQ(offline.at(0).at(0).toInt(), held == 2 ? -48 : 1);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return presenceShown(title) == "offline"; }, 10000)) << held;
        EXPECT_TRUE(testsupport::pumpUntil([] { return !authenticated(); }, 10000)) << held;
        EXPECT_EQ(robotText->property("state").toString().toStdString(), "disable") << held;

        choose(openPopup(), 1);
        EXPECT_TRUE(testsupport::pumpUntil(authenticated, 60000)) << held;
        EXPECT_TRUE(testsupport::pumpUntil([&] { return presenceShown(title) == "online"; }, 10000)) << held;
        EXPECT_EQ(robotText->property("state").toString().toStdString(), "normal") << held;
        presence = presenceShown(title).toStdString();
        EXPECT_EQ(offline.count(), 1) << "going online tells no offline code";
    }
    server().handle("out", out);
}

class ReceptionSessionTitleGoldenTest : public testsupport::InEachLanguage, public ReceptionSessionTitleTest
{
};

TEST_P(ReceptionSessionTitleGoldenTest, TitleWithAShopStatusBadge)
{
    // The message centre's button as no notice unread leaves it, whichever case pushed one.
    uitest::readAllNotices();
    ASSERT_FALSE(HasFatalFailure());
    Json::Value changes(Json::objectValue);
    changes["status"] = 2;
    changes["statusStrate"] = "Suspended from Monday";
    const QString name = QStringLiteral("session_title_mall_status_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), name, GetParam().dpi, "geekblue", [changes] {
            auto* strip = new ReceptionSessionTitle;
            strip->init();
            relogWithWaiterInfo(changes);
            strip->setFixedSize(DpiTool::scaleDefault(QSize(280, 60)));
            testsupport::pumpUntil([strip] { return strip->mallStatusButton()->isVisibleTo(strip); }, 10000);
            testsupport::pumpUntil([strip] { return !strip->accountLabel()->text().isEmpty(); }, 10000);
            // "online" shows whole within the indicator's fixed width. The login's presence
            // notice comes after the session is back, later still on a busy machine.
            auto* presence = strip->presenceIndicator()->findChild<Label*>(QStringLiteral("NewUserStateText"));
            const QString online = QCoreApplication::translate("vorq::StateSwitchWidget", "online");
            testsupport::pumpUntil([presence, online] { return presence->text() == online; }, 10000);
            EXPECT_EQ(presence->text(), online);
            EXPECT_LE(presence->fontMetrics().horizontalAdvance(presence->text()), presence->width());
            return strip;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    relogWithWaiterInfo(Json::Value());
}

INSTANTIATE_TEST_SUITE_P(Dpi, ReceptionSessionTitleGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

class RealWindowsReceptionSessionTitleGoldenTest : public testsupport::InEachLanguage,
                                                    public RealWindowsReceptionSessionTitleTest
{
};

TEST_P(RealWindowsReceptionSessionTitleGoldenTest, PresencePopupUnderTheIndicator)
{
    testsupport::useDpiAndSkin(GetParam().dpi, "geekblue");
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    UserStateSwitchWidget* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    testsupport::pumpFor(200);
    const QString name = QStringLiteral("session_title_presence_popup_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result = testsupport::matchesGoldenImage(
        QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), name, popup->grab().toImage(), popup);
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    popup->hide();
    // The sweep's presses chose presences at the server: the agent online again, as the next
    // case's picture has it, held for a second past the last press's late answer.
    for (int tries = 0; tries < 5; ++tries) {
        VORQCore::shareInstance()->loginService()->switchPresence(1, 0, nullptr);
        if (testsupport::pumpUntil([&] { return authenticated() && presenceShown(title) == "online"; }, 10000)) {
            testsupport::pumpFor(1000);
            if (presenceShown(title) == "online")
                break;
        }
    }
    EXPECT_EQ(presenceShown(title).toStdString(), "online");
}

INSTANTIATE_TEST_SUITE_P(RealWindowsDpi, RealWindowsReceptionSessionTitleGoldenTest, testsupport::goldenCases(),
                         testsupport::goldenCaseName);

} // namespace
