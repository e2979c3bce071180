// The move dialog over the agent's groups on the stand-in: the phrase's group chosen at
// first, two groups of one name kept apart, a group added on the spot, a failed move.
#include "QuickReplyTestKit.h"

#include "common/StandIn.h"

#include "vorq_ui/reception/quickReply/MovePhraseDialog.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"

#include <QPointer>
#include <QTest>

using namespace vorq;

namespace {

// Every case starts with three personal groups in this order: two shown as "Same", and "Home"
// holding the single phrase to move. Results are checked by group id, because the name cannot tell
// the first two apart.
class QuickReplyMoveTest : public QuickReplyTest
{
protected:
    void SetUp() override
    {
        QuickReplyTest::SetUp();
        if (HasFatalFailure())
            return;
        m_same = qrkit::addGroup(1, QStringLiteral("Same"));
        m_twin = qrkit::addGroup(1, QStringLiteral("Twin"));
        m_home = qrkit::addGroup(1, QStringLiteral("Home"));
        ASSERT_EQ(qrkit::addPhrase(1, m_home, QStringLiteral("moving phrase")), 1);
        // The second group takes the first one's name.
        QTeamInfo twin;
        twin.teamType = 1;
        twin.numericID = m_twin;
        twin.teamName = QStringLiteral("Same");
        // Shared with the callback, so an answer that comes after the wait has given up still
        // writes to living memory. Zero stands for no answer yet, 1 for success.
        auto renamed = std::make_shared<int>(0);
        qrkit::waiter()->editQRGroup(twin, false, [renamed](int code, QString, const QTeamInfo&) { *renamed = code; });
        ASSERT_TRUE(testsupport::pumpUntil([renamed] { return *renamed != 0; }, 10000));
        ASSERT_EQ(*renamed, 1);
        // A missing group or an empty list yields 0 through value(), which the next line turns
        // into a failure.
        m_phrase = qrkit::stored(1).phraseIds.value(m_home).value(0);
        ASSERT_NE(m_phrase, 0u);
    }

    // Returns once the box shows "Home", that is, when the groups have loaded and the phrase's own
    // is chosen. Callers keep the result in a QPointer, as the dialog may be deleted when it
    // closes.
    MovePhraseDialog* open()
    {
        MovePhraseDialog* dialog = MovePhraseDialog::openDialog(1, m_home, m_phrase, nullptr);
        EXPECT_TRUE(testsupport::pumpUntil([dialog] { return dialog->groupBox()->getCurText() == "Home"; }, 10000));
        return dialog;
    }

    unsigned long long m_same = 0;
    unsigned long long m_twin = 0;
    unsigned long long m_home = 0;
    unsigned long long m_phrase = 0;
};

TEST_F(QuickReplyMoveTest, MovesIntoTheChosenOfTwoGroupsOfOneName)
{
    QPointer<MovePhraseDialog> dialog = open();
    EXPECT_EQ(dialog->currentGroupId(), m_home);
    // The first of the two groups named "Same".
    dialog->groupBox()->setCurrentIndex(0);
    EXPECT_EQ(dialog->groupBox()->getCurText(), QStringLiteral("Same"));
    // The id settles which group was chosen: the box would show the same text for m_twin.
    EXPECT_EQ(dialog->currentGroupId(), m_same);
    dialog->findChild<QPushButton*>("confirmBtn")->click();
    // Closing may hide the dialog or delete it, and either one ends the wait.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog || !dialog->isVisible(); }, 10000));
    const qrkit::Listed after = qrkit::stored(1);
    EXPECT_EQ(after.contents.value(m_same), QStringList{"moving phrase"});
    EXPECT_TRUE(after.contents.value(m_twin).isEmpty());
    EXPECT_TRUE(after.contents.value(m_home).isEmpty());
}

TEST_F(QuickReplyMoveTest, ConfirmingTheSameGroupOnlyCloses)
{
    QPointer<MovePhraseDialog> dialog = open();
    dialog->findChild<QPushButton*>("confirmBtn")->click();
    // Checked straight after the click without pumping events, so the dialog has to close at once
    // and not after an answer.
    EXPECT_FALSE(dialog && dialog->isVisible());
    EXPECT_EQ(qrkit::stored(1).contents.value(m_home), QStringList{"moving phrase"});
}

TEST_F(QuickReplyMoveTest, AddsAGroupOnTheSpot)
{
    QPointer<MovePhraseDialog> dialog = open();
    auto* field = dialog->addField()->findChild<LineEdit*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("Brand new"));
    dialog->addField()->findChild<PushButton*>("AddButton")->click();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            const qrkit::Listed listed = qrkit::stored(1);
            // Three groups from SetUp and the new one.
            return listed.groups.size() == 4;
        },
        10000));
    // The list is loaded again, the phrase's group still chosen.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->groupBox()->getCurText() == "Home"; }, 10000));
    EXPECT_EQ(dialog->currentGroupId(), m_home);
    delete dialog.data();
}

// A second click while the server answers sends nothing more: the move and the group's
// add are each asked once.
TEST_F(QuickReplyMoveTest, ASecondClickWhileTheAnswerRunsSendsNothing)
{
    // Personal requests share one gateway function, so they are told apart by the method name in
    // the "m" field of each body.
    const auto asked = [this](const char* method) {
        int count = 0;
        for (const Json::Value& body : testsupport::gatewayBodies(standIn(), "shortcut_web_api"))
            count += body["m"].asString() == method;
        return count;
    };
    // SetUp has already added groups, so only the difference from here on counts.
    const int addsBefore = asked("addZone");
    const int movesBefore = asked("cutShortCut2DiffZone");
    QPointer<MovePhraseDialog> dialog = open();
    QTest::keyClicks(dialog->addField()->findChild<LineEdit*>(), QStringLiteral("Twice"));
    PushButton* add = dialog->addField()->findChild<PushButton*>("AddButton");
    // No events are pumped between the two clicks, so the second arrives before the first one's
    // answer is handled.
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return qrkit::stored(1).groups.size() == 4; }, 10000));
    // Time for a second request to show up before the calls are counted.
    testsupport::pumpFor(300);
    EXPECT_EQ(asked("addZone"), addsBefore + 1);
    EXPECT_EQ(qrkit::stored(1).groups.size(), 4);

    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->groupBox()->getCurText() == "Home"; }, 10000));
    dialog->groupBox()->setCurrentIndex(0);
    auto* confirm = dialog->findChild<QPushButton*>("confirmBtn");
    QTest::mouseClick(confirm, Qt::LeftButton);
    // The first click may already have closed the dialog and taken the button with it, so the
    // second is sent only while the dialog is still there and visible.
    if (dialog && dialog->isVisible())
        QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog || !dialog->isVisible(); }, 10000));
    testsupport::pumpFor(300);
    EXPECT_EQ(asked("cutShortCut2DiffZone"), movesBefore + 1);
    EXPECT_EQ(qrkit::stored(1).contents.value(m_same), QStringList{"moving phrase"});
}

TEST_F(QuickReplyMoveTest, AFailedMoveKeepsTheDialog)
{
    QPointer<MovePhraseDialog> dialog = open();
    // Another group must be chosen, since confirming "Home" would close the dialog without a move.
    dialog->groupBox()->setCurrentIndex(0);
    // Replaced only after open(), because loading the groups uses this same function and would
    // fail as well.
    standIn().handleFunction("shortcut_web_api", [](const Json::Value&, const devserver::HttpExchange&) {
        return devserver::HttpAnswer::json(Json::Value("broken"));
    });
    dialog->findChild<QPushButton*>("confirmBtn")->click();
    testsupport::pumpFor(1500);
    // Fatal, since the next line goes through the pointer, which is null if the dialog was
    // deleted.
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    delete dialog.data();
}

} // namespace
