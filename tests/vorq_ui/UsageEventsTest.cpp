/*
 * Drives the transfer dialog and the prompts with real clicks and keys, then reads what reached
 * the collector as "id sid" strings. Set-up joins the upload stream first, so events of earlier
 * cases are cut off before anything is compared. Presence is checked by waiting for an arrival.
 * Absence is checked only after a later event has arrived, which relies on uploads keeping their
 * order.
 */
#include "UsageEvents.h"

#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/transfer/TransferDialog.h"
#include "vorq_ui/risk/PopupDialog.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vorq;

// A namespace of its own: the test sources are compiled in batches.
namespace usageevents {

// The prompts' and the transfer dialog's usage events at the stand-in's collector.
class UsageEventsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        // A failed join returns here, and a fatal failure in set-up makes the test framework skip
        // the case's body.
        ASSERT_TRUE(UsageEvents::join());
        WorkbenchTest::SetUp();
    }

    void TearDown() override
    {
        TransferDialog::closeDialog();
        // Deletes what was handed to deleteLater now, so no dialog lives on into the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QStringList clicks() { return UsageEvents::clicks(); }
    static bool arrived(const QString& click) { return UsageEvents::arrived(click); }
    static std::string received() { return UsageEvents::received(); }

    static void typeSearch(TransferDialog* dialog, const QString& text)
    {
        auto* edit = dialog->searchFrame()->findChild<QLineEdit*>(QStringLiteral("InputLineEdit"));
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, text);
    }
};

TEST_F(UsageEventsTest, TheTransferDialogRecordsItsTabsAndSearchesWithTheSessionId)
{
    TransferDialog::showDialog(std::string(), QStringLiteral("sid-7"), QString(), QString(), nullptr);
    TransferDialog* dialog = TransferDialog::openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(arrived("Tallo_TransferWaiter_Click sid-7")) << clicks().join('|').toStdString();
    // Three keys are typed, yet the count of three events at the end leaves room for only one
    // search event.
    typeSearch(dialog, "ali");
    ASSERT_TRUE(arrived("Tallo_TransferWaiter_Search sid-7")) << clicks().join('|').toStdString();
    // The skill groups' tab records its click; its searches record nothing.
    QTest::mouseClick(dialog->navBar()->findChildren<QAbstractButton*>().at(1), Qt::LeftButton);
    ASSERT_TRUE(arrived("Tallo_TransferGroup_Click sid-7")) << clicks().join('|').toStdString();
    typeSearch(dialog, "night");
    // The dialog without a session id records nothing at all; then one event after
    // everything above shows the uploads caught up.
    TransferDialog::showDialog(std::string(), QString(), QString(), QString(), nullptr);
    // Gives the event loop time to send anything the "night" search or the reopened dialog would
    // record, so that it goes ahead of the marker.
    testsupport::pumpFor(800);
    VORQCore::clickBuryingPoint("Test_Marker", QStringLiteral("marker"));
    ASSERT_TRUE(arrived("Test_Marker marker"));
    // The three are the waiter tab's click, its search and the group tab's click; a fourth would
    // come from "night" or the dialog without an id.
    EXPECT_EQ(clicks().filter("Tallo_").size(), 3) << clicks().join('|').toStdString();
    EXPECT_EQ(clicks().filter("Tallo_").filter("sid-7").size(), 3);
}

TEST_F(UsageEventsTest, ThePromptsRecordTheirClicksWithoutTheCustomersAccountOrText)
{
    std::unique_ptr<PopupDialog> inspection(PopupDialog::createInspectionDialog(
        "m1", "my private reply", "tip", "rule", "", "", "s1", "customer-secret-pin", nullptr));
    ASSERT_NE(inspection, nullptr);
    inspection->show();
    QPushButton* resend = nullptr;
    // The name alone does not settle which button is meant, so the one on screen is taken.
    for (QPushButton* button : inspection->findChildren<QPushButton*>())
        if (button->objectName() == "cancleBtn" && button->isVisible())
            resend = button;
    ASSERT_NE(resend, nullptr);
    QTest::mouseClick(resend, Qt::LeftButton);
    ASSERT_TRUE(arrived("stillSend_click s1")) << received();

    // The counting prompt's "I Got It" records its click only for code -17.
    for (int code : {-3, -17}) {
        PopupDialog prompt(QStringLiteral("Platform Tips"), 0, nullptr);
        // The sid tells the two prompts apart at the collector: code -3 gives "s3" and -17 gives
        // "s17".
        prompt.setSid(QStringLiteral("s%1").arg(-code));
        prompt.setCode(code);
        prompt.show();
        QPushButton* got = prompt.findChild<QPushButton*>(QStringLiteral("confirmBtn"));
        ASSERT_NE(got, nullptr);
        QTest::mouseClick(got, Qt::LeftButton);
    }
    ASSERT_TRUE(arrived("Iknow_click s17")) << clicks().join('|').toStdString();
    // The -3 prompt was clicked first, so its event would have come before the "s17" one just
    // awaited.
    EXPECT_FALSE(clicks().contains("Iknow_click s3"));

    // The prompt's exposure is its caller's (the main window's cases count it).
    bool resent = false;
    for (const Json::Value& event : UsageEvents::events()) {
        const std::string text = JSONUtils::stringFromJSON(event);
        EXPECT_EQ(text.find("customer-secret-pin"), std::string::npos) << text;
        EXPECT_EQ(text.find("my private reply"), std::string::npos) << text;
        // Proves that the searched text really includes the prompt's event; without it the two
        // checks above could pass on unrelated events.
        resent = resent || text.find("stillSend_click") != std::string::npos;
    }
    EXPECT_TRUE(resent) << "the prompt's click";
}

} // namespace usageevents
