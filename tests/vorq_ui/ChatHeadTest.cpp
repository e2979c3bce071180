#include "GatewayCalls.h"
#include "Questions.h"
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cef_business/FrameRecords.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/CurrentConsultation.h"
#include "vorq_ui/reception/chat/AttachmentDownloader.h"
#include "vorq_ui/reception/chat/DownloaderDelegate.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaHeadWidget.h"
#include "vorq_ui/reception/tipOff/TipOffDialog.h"
#include "vorq_ui/reception/tipOff/TipOffResultDialog.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace vorq;

namespace chatheadtest {

// Upper limit in milliseconds for waits on the server, on dialogs and on forms. It is a deadline
// for a condition, so raising it does not slow down a case that passes.
const int kWaitMs = 20000;
// The gateway function whose answer the cases script. It has to match the name the program asks
// for, or the scripted answer is not the one used.
const char kCheckFunction[] = "checkTalloBlackAndAssault";

// What the head handed to the red-packet page; kept in the heap, as the delegate may be
// called after a case's wait has ended.
struct RedPacketCall
{
    int calls = 0;
    // Starts as the opposite of what the red-packet case expects, so a false there proves that the
    // delegate wrote it.
    bool byAgent = true;
    QString messageId;
    QString pin;
    QString name;
    std::string chatKey;
};

// Builds the session a case switches to. With app "vi.ridiru" and pin "buyer1" the sessionID is
// "vi.ridiru_buyer1"; an empty pin also leaves the sessionID empty, which is how the cases without
// a customer or group are made.
QSessionInfo session(int type, const QString& app, const QString& pin)
{
    QSessionInfo info;
    info.sessionType = type;
    info.appID = app;
    info.pin = pin;
    info.sessionID = pin.isEmpty() ? QString() : app + "_" + pin;
    // Type 2, the group chat, gets owner type 1; the consultation and the single chat get 0.
    info.ownerType = type == 2 ? 1 : 0;
    return info;
}

// One message as the page hands it over when the agent selects it. The app and sid are the same
// for all messages, and time is in milliseconds since the epoch. The id is put into the JSON text
// unescaped, so it must hold no quotes or backslashes.
std::shared_ptr<const SelectMsg> chosen(const QString& id, const QString& pin, qint64 time)
{
    auto msg = std::make_shared<SelectMsg>();
    msg->msgId = id;
    msg->pin = pin;
    msg->app = QStringLiteral("vi.ridiru");
    msg->data = "{\"text\":\"" + id + "\"}";
    msg->sid = QStringLiteral("sid-9");
    msg->time = time;
    return msg;
}

// The check's answer in the gateway's envelope. The flags make three outcomes: can opens the
// report, forceCan without can warns but lets the agent go on, and neither refuses. The tip is the
// server's own wording and may be empty.
Json::Value checkAnswer(bool can, bool forceCan, const std::string& tip)
{
    Json::Value body(Json::objectValue);
    body["can"] = can;
    body["forceCan"] = forceCan;
    body["tip"] = tip;
    return gatewayBody(body);
}

// Fixture with a visible head and no chat panel around it. Nothing here passes a session change on
// to the head, so a case that switches the session service has to switch the head as well.
class ChatHeadTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // asked for here before a head is built on a workbench that did not start.
        if (HasFatalFailure())
            return;
        ChatHeadViewDelegate delegate;
        // The lambda holds its own copy of the shared pointer, so the record does not depend on
        // the fixture's life. The two unnamed strings are not recorded.
        delegate.openRedPacket = [packet = redPacket](bool byAgent, const QString& id, const QString& pin,
                                                      const QString&, const QString&, const QString& name,
                                                      const std::string& key) {
            ++packet->calls;
            packet->byAgent = byAgent;
            packet->messageId = id;
            packet->pin = pin;
            packet->name = name;
            packet->chatKey = key;
        };
        head = std::make_unique<ReceptionChatAreaHeadWidget>(std::move(delegate));
        head->resize(800, 52);
        head->show();
    }

    void TearDown() override
    {
        // The dialogs and the download window are static instances, not members of the fixture.
        // Left open, they would be found by the next case, which tests instance() for null.
        TipOffDialog::closeDialog();
        TipOffResultDialog::closeDialog();
        if (AttachmentDownloader* window = AttachmentDownloader::instance())
            window->close();
        // The chooser is static too, and a case's chooser returns the path of a temporary folder
        // that is gone once the case ends.
        AttachmentDownloader::setFolderChooser({});
        head.reset();
        // Objects released with deleteLater are destroyed here and not at some point in the next
        // case. Plain event processing outside a running event loop does not deliver these
        // deletions, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Null when the head has no button of that name at the moment. The mute button's object name
    // changes with its state, so a look-up by name doubles as a check of the state.
    PushButton* button(const char* name) const { return head->findChild<PushButton*>(QString::fromLatin1(name)); }
    // False for a missing widget as well as for a hidden one. Visibility is judged relative to the
    // head, so it does not depend on whether the window itself is on the screen.
    bool shown(const char* name) const
    {
        QWidget* widget = head->findChild<QWidget*>(QString::fromLatin1(name));
        return widget && widget->isVisibleTo(head.get());
    }
    // The non-empty label texts joined with "|". Button captions are not labels and are missing
    // here; a case that needs them adds them itself.
    static QString textsOf(QWidget* widget)
    {
        QStringList texts;
        for (QLabel* label : widget->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        return texts.join('|');
    }
    // Chooses "Report" in the menu of the head's tip-off button; answers the menu's entries.
    QStringList startTipOff(const QString& entry = QStringLiteral("Report"))
    {
        auto entries = std::make_shared<QStringList>();
        // The handler is in place before the click because the entries are returned as soon as
        // mouseClick is back: the menu has to open, be read and be answered within the click.
        uitest::whenMenu([entries, entry](QMenu* menu) {
            if (menu)
                for (QAction* action : menu->actions())
                    *entries << action->text();
            uitest::choose(menu, entry);
        });
        QTest::mouseClick(button("TipOffBtn"), Qt::LeftButton);
        return *entries;
    }

    std::unique_ptr<ReceptionChatAreaHeadWidget> head;
    std::shared_ptr<RedPacketCall> redPacket = std::make_shared<RedPacketCall>();
};

// One head goes through all the kinds in turn, so a switch has to hide what the previous session
// showed as well as show its own tools.
TEST_F(ChatHeadTest, TheToolsShownFollowTheSessionKindItsOwnerAndTheApp)
{
    struct Case
    {
        const char* name;
        int type;
        const char* app;
        const char* pin;
        std::vector<const char*> visible;
    };
    // Every name here is checked in every case, and one that a case does not list must be hidden.
    // TrusteeshipBtn is in no case's list: a switch alone must not show it.
    const std::vector<const char*> all = {"RelayBtn",   "CallBtn",     "SendMsgBtn",     "TipOffBtn", "AddMemberBtn",
                                          "MuteOnBtn",  "GroupDetailBtn", "TodoBtn",     "TrusteeshipBtn"};
    // The pairs isolate one cause each: the same consultation type with another app loses the call
    // and text-message buttons, and with an empty pin it keeps just the to-do button.
    const Case cases[] = {
        {"consultation", 4, "vi.ridiru", "buyer1", {"RelayBtn", "CallBtn", "SendMsgBtn", "TipOffBtn", "TodoBtn"}},
        {"consultation on the enterprise app", 4, "eim.customer", "buyer2", {"RelayBtn", "TipOffBtn", "TodoBtn"}},
        {"consultation without a customer", 4, "vi.ridiru", "", {"TodoBtn"}},
        {"group chat", 2, "vi.ridiru", "group-77", {"AddMemberBtn", "MuteOnBtn", "GroupDetailBtn"}},
        {"group chat without a group", 2, "vi.ridiru", "", {}},
        {"single chat", 1, "vi.ridiru", "colleague", {"AddMemberBtn", "MuteOnBtn", "GroupDetailBtn"}},
    };
    for (const Case& c : cases) {
        head->switchSession("key-" + std::string(c.name), session(c.type, c.app, c.pin));
        for (const char* name : all) {
            // Searching for a std::string makes the comparison go by content; two const char
            // pointers would be compared by address.
            const bool expected = std::find(c.visible.begin(), c.visible.end(), std::string(name)) != c.visible.end();
            EXPECT_EQ(shown(name), expected) << c.name << ": " << name;
        }
        EXPECT_FALSE(shown("RobotStatus")) << c.name;
    }

    // Consultations only: the to-do colour by the card's answer; trusteeship only for the
    // chat it names; mute follows the marks.
    head->switchSession("key-c", session(4, "vi.ridiru", "buyer1"));
    for (auto [value, state] : std::vector<std::pair<int, const char*>>{{0, "blue"}, {1, "blue"}, {2, "red"}, {-1, "gray"}}) {
        head->changeTodoStatus(value);
        EXPECT_EQ(button("TodoBtn")->property("state").toString(), QString::fromLatin1(state)) << value;
    }
    // The state names a chat other than the open one, key-c, so the button has to stay hidden. The
    // same call with key-c then shows it.
    head->showTrusteeshipMode("key-other", true, 1);
    EXPECT_FALSE(shown("TrusteeshipBtn"));
    head->showTrusteeshipMode("key-c", true, 1);
    EXPECT_TRUE(shown("TrusteeshipBtn"));
    EXPECT_EQ(button("TrusteeshipBtn")->property("state").toString(), QStringLiteral("open"));
    head->switchSession("key-g", session(2, "vi.ridiru", "group-77"));
    // With the shield mark set the button is named MuteOnBtn, and with no marks MuteOffBtn.
    head->updateSession(QSessionInfo::MarkShield);
    EXPECT_NE(button("MuteOnBtn"), nullptr);
    head->updateSession(0);
    EXPECT_NE(button("MuteOffBtn"), nullptr);
    // The value 0 coloured the button blue in the consultation above. In the group chat the same
    // call must not bring the button up.
    head->changeTodoStatus(0);
    EXPECT_FALSE(shown("TodoBtn"));
}

// The menu takes its width at its design size and scales it once.
TEST_F(ChatHeadTest, TheTipOffMenuIsScaledOnceAt144Dpi)
{
    testsupport::useDpiAndSkin(144, QStringLiteral("geekblue"));
    head->switchSession("key-t", session(4, "vi.ridiru", "tip-buyer"));
    // -1 stands for a menu not seen yet, so the wait below ends on any width read, 0 included.
    auto width = std::make_shared<int>(-1);
    uitest::whenMenu([width](QMenu* menu) {
        if (!menu)
            return;
        *width = menu->minimumWidth();
        // Closed without choosing an entry, so no report check is started.
        menu->close();
    });
    QTest::mouseClick(button("TipOffBtn"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([width] { return *width >= 0; }));
    // Against the usual 96 dpi, 144 is a factor of 1.5: 55 scaled once gives about 82, scaled
    // twice about 124, so a second scaling is clearly told apart.
    EXPECT_EQ(*width, vorq::DpiTool::scaleDefault(55));
}

// The waiter service's answer decides: 0 opens the report, 1 warns and lets the agent go
// on, 2 only tells why not.
TEST_F(ChatHeadTest, TipOffFromTheHeadFollowsTheCheckCodes)
{
    // An empty tip means that no dialog is expected. mayForce says whether the dialog offers a
    // cancel button next to its confirm, and checkState is what the head must report once the
    // round is over.
    struct Case
    {
        const char* name;
        Json::Value answer;
        const char* tip;
        bool mayForce;
        bool reportOpens;
        int checkState;
    };
    // The warned case sends no tip, so the text expected is the program's own; the refused case
    // has to show the server's text. Allowed and refused both end in state 0, and the warning in
    // 1.
    const Case cases[] = {
        {"allowed", checkAnswer(true, false, ""), "", false, true, 0},
        {"warned", checkAnswer(false, true, ""), "The report could not be checked. Try again later", true, true, 1},
        {"refused", checkAnswer(false, false, "Reported too often today"), "Reported too often today", false, false, 0},
    };
    for (const Case& c : cases) {
        head->switchSession("key-t", session(4, "vi.ridiru", "tip-buyer"));
        // Registered anew in each round, so the count below starts from zero and must reach
        // exactly 1.
        std::shared_ptr<GatewayCalls> checks = GatewayCalls::answer(standIn(), kCheckFunction, c.answer);
        auto tipSeen = std::make_shared<QString>();
        auto cancelShown = std::make_shared<bool>(false);
        auto confirmText = std::make_shared<QString>();
        // A handler is registered only where a dialog is expected: the test looks at the first
        // character, which is the terminating zero for an empty tip.
        if (*c.tip) {
            uitest::whenModal(
                nullptr,
                [tipSeen, cancelShown, confirmText](QWidget* dialog) {
                    // Without a dialog tipSeen stays empty, and the wait for it below fails under
                    // the case's name.
                    if (!dialog)
                        return;
                    *tipSeen = textsOf(dialog);
                    // The buttons are found by their object names, so the spelling here has to be
                    // the dialog's. The cancel button's visibility and the confirm text are read
                    // before the click, which may close the dialog.
                    QPushButton* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancleBtn"));
                    QPushButton* confirm = dialog->findChild<QPushButton*>(QStringLiteral("confirmBtn"));
                    *cancelShown = cancel && cancel->isVisible();
                    if (confirm) {
                        *confirmText = confirm->text();
                        QTest::mouseClick(confirm, Qt::LeftButton);
                    }
                },
                kWaitMs);
        }
        // The stand-in's shop may not blacklist: the report alone.
        EXPECT_EQ(startTipOff(), QStringList{QStringLiteral("Report")}) << c.name;
        ASSERT_TRUE(testsupport::pumpUntil([&] { return checks->count() == 1; }, kWaitMs)) << c.name;
        EXPECT_EQ(checks->last()["customer"].asString(), "tip-buyer") << c.name;
        EXPECT_EQ(checks->last()["type"].asInt(), 2) << c.name;
        if (*c.tip) {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return !tipSeen->isEmpty(); }, kWaitMs)) << c.name;
            EXPECT_TRUE(tipSeen->contains(QString::fromLatin1(c.tip))) << c.name << ": " << tipSeen->toStdString();
            EXPECT_EQ(*cancelShown, c.mayForce) << c.name;
            if (c.mayForce) {
                EXPECT_EQ(*confirmText, QStringLiteral("Report anyway")) << c.name;
            }
        }
        if (c.reportOpens) {
            EXPECT_TRUE(testsupport::pumpUntil([] { return TipOffDialog::instance() != nullptr; }, kWaitMs)) << c.name;
        } else {
            // That nothing opens cannot be awaited as a condition, so the event loop gets a short
            // time in which a wrong form could appear.
            testsupport::pumpFor(200);
            EXPECT_EQ(TipOffDialog::instance(), nullptr) << c.name;
        }
        EXPECT_EQ(head->tipOffCheckState(), c.checkState) << c.name;
        // The form is closed and really deleted before the next round; otherwise the refused round
        // would still find an earlier form through instance().
        TipOffDialog::closeDialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The warning's "Report anyway" is about the customer asked for: answered after the chat
// moved to another customer, it opens no report form for that one.
TEST_F(ChatHeadTest, ReportAnywayAfterASwitchReportsNobody)
{
    head->switchSession("key-t", session(4, "vi.ridiru", "tip-buyer"));
    std::shared_ptr<GatewayCalls> checks =
        GatewayCalls::answer(standIn(), kCheckFunction, checkAnswer(false, true, "Reported before"));
    auto answered = std::make_shared<bool>(false);
    uitest::whenModal(
        nullptr,
        [this, answered](QWidget* dialog) {
            if (!dialog)
                return;
            // A server's close moves the chat on while the warning is up: the session
            // service opens the next customer, and the head follows.
            const QSessionInfo next = session(4, "vi.ridiru", "next-buyer");
            VORQCore::shareInstance()->sessionService()->switchSession(next, 0, false);
            head->switchSession("key-u", next);
            // Clicked after both switches, so the answer given for tip-buyer arrives while the
            // head is already on next-buyer.
            if (QPushButton* confirm = dialog->findChild<QPushButton*>(QStringLiteral("confirmBtn")))
                QTest::mouseClick(confirm, Qt::LeftButton);
            *answered = true;
        },
        kWaitMs);
    startTipOff();
    ASSERT_TRUE(testsupport::pumpUntil([answered] { return *answered; }, kWaitMs));
    EXPECT_TRUE(testsupport::pumpUntil(
        [] {
            return testsupport::toastTexts().contains(
                QStringLiteral("Another chat was opened before you answered: nothing was done"));
        },
        5000))
        << testsupport::toastTexts().join('|').toStdString();
    EXPECT_EQ(TipOffDialog::instance(), nullptr);
    // Still the one check for tip-buyer: the late answer did not start another for the new
    // customer.
    EXPECT_EQ(checks->count(), 1u);
}

// The report form stays the customer's it was opened for. Once the chat has moved to another
// customer, "select record" asks to open that customer's chat, in the screen's language:
// cancelled, the chat stays; confirmed, the form's customer's chat opens (it only named the
// customer, and its confirm switched nothing).
TEST_F(ChatHeadTest, SelectingRecordsForAnotherCustomersReportOffersItsChatAndOpensIt)
{
    std::shared_ptr<GatewayCalls> checks = GatewayCalls::answer(standIn(), kCheckFunction, checkAnswer(true, false, ""));
    // The first round runs in Chinese and cancels, the second in English and confirms, so both
    // answers and both languages are covered in two passes.
    for (const bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "in Chinese, cancelled" : "in English, confirmed");
        // Lives for one round and is destroyed at its end, so the second round is back in English.
        // In that round the pointer is null and nothing is changed.
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        const QSessionInfo form = session(4, "vi.ridiru", "form-buyer");
        VORQCore::shareInstance()->sessionService()->switchSession(form, 0, false);
        head->switchSession("key-f", form);
        startTipOff(chinese ? QStringLiteral("举报") : QStringLiteral("Report"));
        ASSERT_TRUE(testsupport::pumpUntil([] { return TipOffDialog::instance() != nullptr; }, kWaitMs));
        // A guarded pointer becomes null if the form is deleted, so it cannot dangle while the
        // chat is switched underneath it.
        QPointer<TipOffDialog> report = TipOffDialog::instance();
        // A row clicked: the chat is another customer's now.
        const QSessionInfo other = session(4, "vi.ridiru", "other-buyer");
        VORQCore::shareInstance()->sessionService()->switchSession(other, 0, false);
        head->switchSession("key-o", other);
        // The question depends on the open chat differing from the form's customer, so the click
        // on the select button has to wait until the switch has arrived.
        ASSERT_TRUE(testsupport::pumpUntil([] { return CurrentConsultation::instance().session().pin == "other-buyer"; },
                                           kWaitMs));
        auto asked = std::make_shared<QString>();
        uitest::whenModal(
            nullptr,
            [asked, chinese](QWidget* dialog) {
                if (!dialog)
                    return;
                *asked = textsOf(dialog);
                // The captions of the visible buttons are added to the labels, because "Open the
                // chat" is the text of a button and textsOf leaves it out.
                for (QPushButton* button : dialog->findChildren<QPushButton*>())
                    if (button->isVisible())
                        *asked += QLatin1Char('|') + button->text();
                QPushButton* answer =
                    dialog->findChild<QPushButton*>(chinese ? QStringLiteral("cancleBtn") : QStringLiteral("confirmBtn"));
                if (answer)
                    QTest::mouseClick(answer, Qt::LeftButton);
            },
            kWaitMs);
        QPushButton* select = nullptr;
        // The object name TipOffBlue does not single out the button, so its text in the round's
        // language decides.
        for (QPushButton* button : report->findChildren<QPushButton*>(QStringLiteral("TipOffBlue")))
            if (button->text() == (chinese ? QStringLiteral("选择记录") : QStringLiteral("Choose messages")))
                select = button;
        ASSERT_NE(select, nullptr);
        QTest::mouseClick(select, Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !asked->isEmpty(); }, kWaitMs));
        EXPECT_TRUE(asked->contains(chinese ? QStringLiteral("举报的是客户form-buyer。打开该客户的会话来选择消息吗？")
                                            : QStringLiteral("The report is about form-buyer. Open that customer's chat "
                                                             "to choose its messages?")))
            << asked->toStdString();
        EXPECT_TRUE(asked->contains(chinese ? QStringLiteral("打开会话") : QStringLiteral("Open the chat")))
            << asked->toStdString();
        // Cancelled, the chat stays with other-buyer; confirmed, it goes back to form-buyer, the
        // customer of the form.
        const QString expected = chinese ? QStringLiteral("other-buyer") : QStringLiteral("form-buyer");
        EXPECT_TRUE(testsupport::pumpUntil([&] { return CurrentConsultation::instance().session().pin == expected; },
                                           kWaitMs))
            << CurrentConsultation::instance().session().pin.toStdString();
        TipOffDialog::closeDialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The page's records reach the head as values: what it keeps outlives the sender's list,
// the report form gets copies, and save-images hands the ids to the download manager.
TEST_F(ChatHeadTest, MultiSelectActionsKeepValueCopiesForTheReportAndTheDownloadManager)
{
    head->switchSession("key-m", session(4, "vi.ridiru", "multi-buyer"));
    std::shared_ptr<GatewayCalls> checks = GatewayCalls::answer(standIn(), kCheckFunction, checkAnswer(true, false, ""));
    // Built from local time with 12 seconds, so the second record, 1000 ms later, has to end in
    // ":13" whatever the time zone.
    const qint64 time = QDateTime(QDate(2026, 12, 1), QTime(9, 30, 12)).toMSecsSinceEpoch();
    {
        // The inner block destroys the list before the head's records are read, so a head that
        // kept a reference would be caught. The null in the middle must be dropped: three entries
        // in, two records out.
        SelectMsgList list{chosen("m-1", "multi-buyer", time), nullptr, chosen("m-2", "multi-buyer", time + 1000)};
        emit VORQCefBusiness::Instance()->SigReceptSelectMore(list, 3);
    }
    // Read with no pumping in between: the head has to take the records while the signal is being
    // emitted.
    ASSERT_EQ(head->chosenRecords().size(), 2u);
    EXPECT_EQ(head->chosenRecords()[0].msgId, QStringLiteral("m-1"));
    // In the workbench's own time zone, seconds included.
    const QString pattern = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    EXPECT_EQ(head->chosenRecords()[0].time, TextUtils::timestampToString(u64(time), pattern));
    EXPECT_EQ(head->chosenRecords()[1].time, TextUtils::timestampToString(u64(time + 1000), pattern));
    EXPECT_TRUE(head->chosenRecords()[1].time.endsWith(":13")) << head->chosenRecords()[1].time.toStdString();
    EXPECT_EQ(head->chosenRecords()[1].sid, QStringLiteral("sid-9"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return TipOffDialog::instance() != nullptr; }, kWaitMs));
    // Action 3 both stores the records and starts the report, with one check for the two messages
    // together.
    EXPECT_EQ(checks->count(), 1u);

    // Choose-for-the-report (1) replaces the records; leave-choose-mode (4) as well; 2 keeps.
    emit VORQCefBusiness::Instance()->SigReceptSelectMore(SelectMsgList{chosen("m-3", "multi-buyer", time)}, 1);
    ASSERT_EQ(head->chosenRecords().size(), 1u);
    EXPECT_EQ(head->chosenRecords()[0].msgId, QStringLiteral("m-3"));
    emit VORQCefBusiness::Instance()->SigReceptSelectMore(SelectMsgList{chosen("m-4", "multi-buyer", time)}, 2);
    EXPECT_EQ(head->chosenRecords()[0].msgId, QStringLiteral("m-3"));
    // One message from the page's menu.
    emit VORQCefBusiness::Instance()->SigReceptTipOff(chosen("m-5", "multi-buyer", time));
    ASSERT_EQ(head->chosenRecords().size(), 1u);
    EXPECT_EQ(head->chosenRecords()[0].msgId, QStringLiteral("m-5"));
    // The second check is the one for the single message; together with the check of action 3 that
    // makes two.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return checks->count() == 2; }, kWaitMs));

    // Save images (5): the download manager gets the ids, asks for a folder and lists them.
    QTemporaryDir folder;
    auto asked = std::make_shared<int>(0);
    // Stands in for the folder question, which would otherwise wait for a person. The path is
    // captured by value, and the counter shows how often the manager asked.
    AttachmentDownloader::setFolderChooser([asked, path = folder.path()](QWidget*, const QString&) {
        ++*asked;
        return path;
    });
    emit VORQCefBusiness::Instance()->SigReceptSelectMore(
        SelectMsgList{chosen("img-1", "multi-buyer", time), chosen("img-2", "multi-buyer", time)}, 5);
    // One question for two images, asked while the signal is still being handled.
    EXPECT_EQ(*asked, 1);
    ASSERT_NE(AttachmentDownloader::instance(), nullptr);
    // Action 5 leaves the report's records alone: the message chosen before is still the one kept.
    EXPECT_EQ(head->chosenRecords()[0].msgId, QStringLiteral("m-5"));
    // The ids the download window lists at this moment. Rows without a record are passed over, and
    // the ids are sorted so that the order of the rows does not matter.
    auto listedIds = [] {
        QStringList ids;
        TreeWidget* tree = AttachmentDownloader::instance()->tree();
        for (int row = 0; row < tree->nodeCount(); ++row)
            if (const QAttachmentDownload* one = DownloaderDelegate::recordOf(tree->node(row)))
                ids << one->msgID;
        ids.sort();
        return ids;
    };
    EXPECT_TRUE(testsupport::pumpUntil([&] { return listedIds() == QStringList{"img-1", "img-2"}; }, kWaitMs))
        << listedIds().join(',').toStdString();
}

// The result signal is emitted on the form directly, so no report is submitted and just the
// closing that follows is tested.
TEST_F(ChatHeadTest, TheReportFormClosesASecondAfterItsResult)
{
    head->switchSession("key-r", session(4, "vi.ridiru", "result-buyer"));
    GatewayCalls::answer(standIn(), kCheckFunction, checkAnswer(true, false, ""));
    // The settings' tip-off shortcut starts the same check.
    emit AppSetting::instance()->sigTipOffCustomer();
    ASSERT_TRUE(testsupport::pumpUntil([] { return TipOffDialog::instance() != nullptr; }, kWaitMs));
    QPointer<TipOffDialog> form(TipOffDialog::instance());
    emit form->SigTipOffFinishShowResult(QString());
    QCoreApplication::processEvents();
    // One round of events has passed and the form still exists: it must not vanish together with
    // the result.
    EXPECT_FALSE(form.isNull());
    // The form may be deleted or merely hidden. The null test comes first, so a deleted form is
    // not asked whether it is visible.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return form.isNull() || !form->isVisible(); }, kWaitMs));
    EXPECT_EQ(TipOffResultDialog::instance(), nullptr);
}

// The customer report names the customer: the red packet gets the name, and the next
// report of the same name is no change.
TEST_F(ChatHeadTest, TheCustomerNameFromTheReportReachesTheRedPacket)
{
    head->switchSession("key-p", session(4, "vi.ridiru", "packet-buyer"));
    // No name has been stored for this customer yet, so one counts as a change. After
    // updateSessionName the same pair is no change, while "Anna B." with the same masked pin is
    // one.
    EXPECT_TRUE(head->sessionNameChanged("Anna Buyer", "pa***er"));
    head->updateSessionName("vi.ridiru", "Anna Buyer", QString(), "pa***er", 1, QString(), QString(), QString());
    EXPECT_FALSE(head->sessionNameChanged("Anna Buyer", "pa***er"));
    EXPECT_TRUE(head->sessionNameChanged("Anna B.", "pa***er"));
    emit VORQCefBusiness::Instance()->SigReceptOpenRedPacket("rp-1");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return redPacket->calls == 1; }, kWaitMs));
    EXPECT_EQ(redPacket->name, QStringLiteral("Anna Buyer"));
    EXPECT_EQ(redPacket->pin, QStringLiteral("packet-buyer"));
    EXPECT_EQ(redPacket->messageId, QStringLiteral("rp-1"));
    // The key is the one given to switchSession, while the pin comes from the session itself.
    EXPECT_EQ(redPacket->chatKey, "key-p");
    EXPECT_FALSE(redPacket->byAgent);

    head->switchSession("key-q", session(4, "vi.ridiru", "other-buyer"));
    // A switch drops the stored name, so the next customer's red packet cannot carry the name of
    // the one before.
    EXPECT_TRUE(head->customerName().isEmpty());
}

// A shop whose agents may blacklist (the gray switch on before the login): the head's menu
// offers the blacklist next to the report, by the customer's state.
class ChatHeadBlacklistTest : public ChatHeadTest
{
protected:
    void SetUp() override
    {
        // Set by the setup function passed to startWorkbench. It is static because the workbench
        // is shared by the cases of the process: a later case does not start it again but still
        // has to know that the switch was on.
        static bool switched = false;
        const std::string& error = startWorkbench([](testsupport::UiWorkbench& made) {
            made.server.handleFunction("getTalloWorkbenchGrayConfig", [](const Json::Value&,
                                                                          const devserver::HttpExchange&) {
                // This answer carries its payload under "data": the usual envelope is built with
                // an empty body, which is then replaced.
                Json::Value data(Json::objectValue);
                data["ADD_BLACKLIST_GRAY"] = true;
                Json::Value answer = gatewayBody(Json::Value());
                answer.removeMember("body");
                answer["data"] = data;
                return devserver::HttpAnswer::json(answer);
            });
            switched = true;
            return std::string();
        }).error;
        ASSERT_TRUE(error.empty()) << error;
        // A workbench started by another case has already logged in without the switch, and
        // setting it now would come too late, so the case is skipped instead of failing. TearDown
        // still runs after a skip, with a null head, which reset accepts.
        if (!switched)
            GTEST_SKIP() << "another case started this process's workbench; run this one alone";
        // Comes last because the base builds the head on the workbench that was started above with
        // the switch on.
        ChatHeadTest::SetUp();
    }
};

TEST_F(ChatHeadBlacklistTest, TheMenuOffersAddingOrRemovingByTheCustomersState)
{
    // The setting arrives from the server after the start, and a menu opened before that would
    // lack the blacklist entry.
    ASSERT_TRUE(testsupport::pumpUntil([] { return VORQCore::shareInstance()->addBlackListEnaable(); }, kWaitMs));
    head->switchSession("key-b", session(4, "vi.ridiru", "black-buyer"));
    // State 0 is a customer who is not on the blacklist and gets "Add to blacklist"; state 1 gets
    // "Remove from blacklist".
    for (int blackState : {0, 1}) {
        head->updateCustomerInfo(blackState);
        auto actions = std::make_shared<QStringList>();
        auto asked = std::make_shared<QString>();
        const QString wanted = blackState ? QStringLiteral("Remove from blacklist") : QStringLiteral("Add to blacklist");
        // Counts the running blacklist flows by their objects in the head. Pending deletions are
        // carried out first, or a flow that has ended would still be counted.
        const auto popups = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return head->findChildren<QObject*>(QStringLiteral("HeadBlacklist")).size();
        };
        // Taken anew in each round, since the adding round can leave its popup in the head.
        const int before = popups();
        uitest::whenMenu([actions, wanted](QMenu* menu) {
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                *actions << action->text();
            uitest::choose(menu, wanted);
        });
        if (blackState) {
            // Removing asks first.
            uitest::whenModal(
                nullptr,
                [asked](QWidget* dialog) {
                    if (!dialog)
                        return;
                    *asked = textsOf(dialog);
                    // The question has to be answered either way, as an open modal dialog would
                    // hold up the case; without a cancel button it is closed.
                    if (auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancleBtn")))
                        QTest::mouseClick(cancel, Qt::LeftButton);
                    else
                        dialog->close();
                },
                kWaitMs);
        }
        QTest::mouseClick(button("TipOffBtn"), Qt::LeftButton);
        EXPECT_EQ(*actions, (QStringList{QStringLiteral("Report"), wanted})) << blackState;
        if (blackState) {
            EXPECT_TRUE(testsupport::pumpUntil([&] { return !asked->isEmpty(); }, kWaitMs));
            // The question cancelled ends the flow: its popup goes with it.
            EXPECT_TRUE(testsupport::pumpUntil([&] { return popups() == before; }, kWaitMs));
        } else {
            // Adding asks nothing first: right after the click there is one popup more than
            // before.
            EXPECT_EQ(popups(), before + 1) << "the check runs";
        }
    }
}

} // namespace chatheadtest
