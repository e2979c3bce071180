// The customer card and tools, further cases: the typing hint's window, the usage events
// of the tools' actions and the mark popup's record of a refusal.
#include "Clicks.h"
#include "Questions.h"
#include "UsageEvents.h"
#include "WorkbenchTest.h"

#include "common/Goldens.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/reception/black/AddBlacklistWidget.h"
#include "vorq_ui/reception/chat/ReceptionChatUserWidget.h"
#include "vorq_ui/reception/mark/MarkWidget.h"
#include "vorq_ui/reception/phoneAndMsgs/messages/MessageDialog.h"
#include "vorq_ui/reception/phoneAndMsgs/phone/PhoneDialog.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using testsupport::dropToasts;
using testsupport::toastTexts;
using namespace vorq;

namespace customercardsgapstest {

const int kWaitMs = 20000;

class CustomerCardsGapsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        testsupport::useDpiAndSkin(96, "geekblue");
    }
    void TearDown() override
    {
        MarkWidget::closeMarkWidget();
        MessageDialog::closeDialog();
        QList<QPointer<QWidget>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<Toast*>(widget) || qobject_cast<DialogBase*>(widget))
                windows << widget;
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        testsupport::pumpFor(50);
    }
    // The mark popup closes as when the agent clicks elsewhere, once it has armed itself.
    static bool closeByDeactivation()
    {
        QPointer<MarkWidget> popup = MarkWidget::instance();
        return testsupport::pumpUntil(
            [&] {
                if (popup) {
                    QEvent deactivate(QEvent::WindowDeactivate);
                    QApplication::sendEvent(popup, &deactivate);
                }
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !popup;
            },
            kWaitMs);
    }
};

// A second notice while the hint shows does not keep it longer: it goes 5 s after the
// first; a notice after that shows it again.
TEST_F(CustomerCardsGapsTest, TheTypingHintIsNotExtendedByASecondNotice)
{
    ReceptionChatUserWidget card;
    card.resize(420, 48);
    card.setUserInfo(QStringLiteral("Typing buyer"), QStringLiteral("typing-buyer"), QString());
    card.show();
    QLabel* hint = card.findChild<QLabel*>(QStringLiteral("KeyTypingLbl"));
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->isHidden());

    QElapsedTimer sinceFirst;
    sinceFirst.start();
    card.showKeyTyping();
    EXPECT_FALSE(hint->isHidden());
    testsupport::pumpFor(3000);
    ASSERT_FALSE(hint->isHidden());
    card.showKeyTyping();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return hint->isHidden(); }, 15000));
    // Extended, it would have stayed until 8 s after the first.
    EXPECT_LT(sinceFirst.elapsed(), 7000);

    card.showKeyTyping();
    EXPECT_FALSE(hint->isHidden());
    card.hideKeyTyping();
    EXPECT_TRUE(hint->isHidden());
}

class CustomerCardEventsTest : public CustomerCardsGapsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UsageEvents::join());
        CustomerCardsGapsTest::SetUp();
    }
    // "kind:detail" of each performance record of the kind the stand-in took.
    static QStringList performances(const std::string& kind)
    {
        QStringList records;
        for (const Json::Value& body : testsupport::gatewayBodies(standIn(), "tallomsReportPerformance")) {
            Json::Value list;
            if (!JSONUtils::parseJSON(body["report"].asString(), list) || !list.isArray())
                continue;
            for (const Json::Value& record : list)
                if (record["requestType"].asString() == kind)
                    records << QString::fromStdString(kind + ":" + record["detail"].asString());
        }
        return records;
    }
};

// Each action of the tools sends its usage event, with the session where it has one.
TEST_F(CustomerCardEventsTest, EachToolActionSendsItsUsageEvent)
{
    const std::string venderId = VORQCore::shareInstance()->getVenderId();
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    const auto blacklistWarning = [&](const char* pin) -> CommonTipDialog* {
        auto* popup = new AddBlacklistWidget(&owner);
        popup->setCustomerInfo(QString::fromLatin1(pin), QString::fromStdString(venderId), "sid-events", 0);
        popup->checkAddBlackFunction();
        if (!testsupport::pumpUntil([&] { return !uitest::shownTips(&owner).isEmpty(); }, kWaitMs))
            return nullptr;
        return uitest::shownTips(&owner).front();
    };
    QAccountBalance smsAccount;
    smsAccount.type = 2;
    smsAccount.accountId = QStringLiteral("SMS1");
    smsAccount.balance = 10;

    const struct Row
    {
        const char* name;
        std::function<void()> act;
        const char* event; // the click id and the session
    } rows[] = {
        {"mark cleared",
         [&] {
             MarkWidget::showMarkWidget("im.customer", "events-mark-1", 5);
             uitest::click(MarkWidget::instance()->findChild<MarkItemWidget*>(QStringLiteral("GreyMark")));
         },
         "Tallo_Mark_Clear "},
        {"mark changed and closed",
         [&] {
             MarkWidget::showMarkWidget("im.customer", "events-mark-2", 0);
             uitest::click(MarkWidget::instance()->findChild<MarkItemWidget*>(QStringLiteral("RedMark")));
             EXPECT_TRUE(closeByDeactivation());
         },
         "Tallo_Mark_Zaved "},
        {"blacklist warning cancelled",
         [&] {
             CommonTipDialog* warn = blacklistWarning("events-black-1");
             ASSERT_NE(warn, nullptr);
             uitest::click(warn->findChild<QPushButton*>(QStringLiteral("cancleBtn")));
         },
         "Tallo_Black_Cancel_Click sid-events"},
        {"blacklist confirmed",
         [&] {
             CommonTipDialog* warn = blacklistWarning("events-black-2");
             ASSERT_NE(warn, nullptr);
             uitest::click(warn->findChild<QPushButton*>(QStringLiteral("confirmBtn")));
         },
         "Tallo_Black_AddConfirm_Click sid-events"},
        {"call dialog cancelled",
         [&] {
             PhoneDialog::showDialog("im.customer", "events-call", {}, nullptr, {});
             uitest::click(PhoneDialog::instance()->findChild<QPushButton*>(QStringLiteral("cancleBtn")));
         },
         "Tallo_Call_Cancel_Click "},
        {"sms dialog cancelled",
         [&] {
             MessageDialog::showDialog("im.customer", "events-sms", smsAccount, nullptr);
             uitest::click(MessageDialog::instance()->findChild<QPushButton*>(QStringLiteral("cancleBtn")));
         },
         "Tallo_SMS_Cancel_Click "},
    };
    for (const Row& row : rows) {
        const int before = UsageEvents::clicks().count(QString::fromLatin1(row.event));
        row.act();
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] { return UsageEvents::clicks().count(QString::fromLatin1(row.event)) == before + 1; }, kWaitMs))
            << row.name << ": " << UsageEvents::received();
        for (CommonTipDialog* dialog : uitest::shownTips(&owner))
            delete dialog;
    }
}

// A mark the server refuses with a code of its own is recorded as a performance error;
// a failure of the road (no code from the server) is not.
TEST_F(CustomerCardEventsTest, AMarkRefusedWithAServerCodeIsRecorded)
{
    const struct
    {
        const char* pin;
        int code;
    } rows[] = {{"record-mark-2", 2}, {"record-mark-minus", -3}, {"record-mark-7", 7}};
    for (const auto& row : rows) {
        standIn().fail("set_customer_starred_flag", row.code, "refused");
        MarkWidget::showMarkWidget("im.customer", row.pin, 0);
        uitest::click(MarkWidget::instance()->findChild<MarkItemWidget*>(QStringLiteral("GreenMark")));
        ASSERT_TRUE(closeByDeactivation()) << row.pin;
        // Each refusal is answered before the next popup opens.
        EXPECT_TRUE(testsupport::pumpUntil([] { return toastTexts().contains(QStringLiteral("Marking failed")); },
                                           kWaitMs))
            << row.pin;
        dropToasts();
    }
    // Records go out in order: once the last is in, the one without a server code would be too.
    const QStringList expected = {QStringLiteral("customer_marking:Marking failed, 2"),
                                  QStringLiteral("customer_marking:Marking failed, 7")};
    EXPECT_TRUE(testsupport::pumpUntil([&] { return performances("customer_marking").contains(expected.back()); },
                                       kWaitMs));
    EXPECT_EQ(expected, performances("customer_marking"));
    standIn().handle("set_customer_starred_flag", devserver::PacketHandler());
}

} // namespace customercardsgapstest
