// Joining a group from the search over the workbench's core on the stand-in's group
// server: the code field, the join request, the session opened, refusals and silence.
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/search/GroupInDialog.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/PushButton.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace vorq;

namespace {

int groupScript(devserver::DevServer& server, const std::string& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = body;
    return server.answerAs("/group/script", exchange).status;
}

QGroupInfo* groupRecord(const char* pin, const char* name, const char* sCode, int groupType = 1)
{
    auto* group = new QGroupInfo;
    group->pin = pin;
    group->nickname = name;
    group->sCode = sCode;
    group->groupType = groupType;
    return group;
}

class GroupInDialogTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(groupScript(standIn(), R"({"clear": true, "groups": [
            {"gid": "gj-open", "name": "Open group"},
            {"gid": "gj-code", "name": "Coded group", "sCode": "1"},
            {"gid": "gj-sale", "name": "Sale group"}]})"),
                  200);
        switches = std::make_shared<std::vector<std::string>>();
        m_observer = new QSessionSwitchObserver;
        auto log = switches;
        m_observer->panelSwitched = [log](int kind, const QSessionInfo& info) {
            log->push_back(std::to_string(kind) + ":" + info.pin.toStdString());
        };
        VORQCore::shareInstance()->sessionService()->addSwitchObserver(m_observer);
    }
    void TearDown() override
    {
        GroupInDialog::closeDialog();
        testsupport::pumpFor(50);
        VORQCore::shareInstance()->sessionService()->remvoeSwitchObserver(m_observer);
        groupScript(standIn(), R"({"clear": true})");
        WorkbenchTest::TearDown();
    }

    static PushButton* confirmButton()
    {
        GroupInDialog* dialog = GroupInDialog::currentDialog();
        return dialog ? dialog->findChild<PushButton*>("confirmBtn") : nullptr;
    }

    // The "group_in" packets the stand-in received: "gid/sCode" each.
    static std::vector<std::string> joinsSent()
    {
        std::vector<std::string> sent;
        for (const Json::Value& packet : standIn().received()) {
            if (packet["type"].asString() == "group_in")
                sent.push_back(packet["body"]["gid"].asString() + "/" + packet["body"]["sCode"].asString());
        }
        return sent;
    }

    std::shared_ptr<std::vector<std::string>> switches;

private:
    QSessionSwitchObserver* m_observer = nullptr;
};

// Code 1 opens the group's chat for both kinds of group and closes the dialog; a group
// without a code sends an empty one, a group with one sends what was typed.
TEST_F(GroupInDialogTest, AcceptedJoinsOpenTheGroupsSession)
{
    struct Case
    {
        const char* gid;
        const char* sCode;
        int groupType;
        const char* typed;
        const char* sent;
        const char* switched;
    };
    const Case table[] = {{"gj-open", "", 1, "", "gj-open/", "5:gj-open"},
                          {"gj-code", "1", 1, "8642", "gj-code/8642", "5:gj-code"},
                          {"gj-sale", "", 2, "", "gj-sale/", "4:gj-sale"}};
    for (const Case& c : table) {
        switches->clear();
        const std::size_t before = joinsSent().size();
        GroupInDialog::openDialog(groupRecord(c.gid, "", c.sCode, c.groupType), QString(), nullptr);
        QPointer<GroupInDialog> dialog = GroupInDialog::currentDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->codeVisible(), *c.sCode != 0) << c.gid;
        if (*c.typed)
            QTest::keyClicks(dialog->findChild<LineEdit*>("groupCodeEdit"), c.typed);
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        EXPECT_FALSE(confirmButton()->isEnabled());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog.isNull(); }, 15000)) << c.gid;
        const std::vector<std::string> sent = joinsSent();
        ASSERT_EQ(sent.size(), before + 1) << c.gid;
        EXPECT_EQ(sent.back(), c.sent);
        EXPECT_EQ(*switches, (std::vector<std::string>{c.switched})) << c.gid;
    }
}

// A refusal shows the dialog's own text in the error line, with the server's message below it
// when there is one (in the server's language); confirm works again and a second try sends a
// new request.
TEST_F(GroupInDialogTest, RefusalsShowTheReasonAndLetTheAgentTryAgain)
{
    struct Case
    {
        const char* script;
        const char* shown;
    };
    const Case table[] = {
        {R"({"fail": {"group_in": {"code": 5, "msg": "the group is full"}}})",
         "Joining the group failed\nServer: the group is full"},
        {R"({"fail": {"group_in": {"code": 5, "msg": "群已满"}}})", "Joining the group failed\nServer: 群已满"},
        {R"({"fail": {"group_in": {"code": 5, "msg": "  "}}})", "Joining the group failed"},
        {R"({"fail": {"group_in": {"code": 5, "msg": ""}}})", "Joining the group failed"},
    };
    for (const Case& c : table) {
        ASSERT_EQ(groupScript(standIn(), c.script), 200);
        GroupInDialog::openDialog(groupRecord("gj-open", "Open group", ""), QString(), nullptr);
        GroupInDialog* dialog = GroupInDialog::currentDialog();
        ASSERT_TRUE(dialog);
        const std::size_t before = joinsSent().size();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QTest::mouseClick(confirmButton(), Qt::LeftButton);
            ASSERT_TRUE(testsupport::pumpUntil([&] { return confirmButton()->isEnabled(); }, 15000));
            EXPECT_EQ(dialog->errorText().toStdString(), c.shown);
            EXPECT_EQ(joinsSent().size(), before + attempt);
        }
        EXPECT_EQ(GroupInDialog::currentDialog(), dialog);
        EXPECT_TRUE(switches->empty());
    }
}

// The stand-in never answers: the request times out and confirm comes back.
TEST_F(GroupInDialogTest, SilenceEndsWithTheTimeOutText)
{
    ASSERT_EQ(groupScript(standIn(), R"({"silent": ["group_in"]})"), 200);
    GroupInDialog::openDialog(groupRecord("gj-open", "Open group", ""), QString(), nullptr);
    GroupInDialog* dialog = GroupInDialog::currentDialog();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(confirmButton()->isEnabled());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return confirmButton()->isEnabled(); }, 60000));
    EXPECT_FALSE(dialog->errorText().isEmpty());
    EXPECT_NE(dialog->errorText(), "failed to join the group");
}

TEST_F(GroupInDialogTest, OneDialogAtATime)
{
    GroupInDialog::openDialog(groupRecord("gj-open", "Open group", ""), QString(), nullptr);
    QPointer<GroupInDialog> first = GroupInDialog::currentDialog();
    ASSERT_TRUE(first);
    GroupInDialog::openDialog(groupRecord("gj-code", "", "1"), QString(), nullptr);
    GroupInDialog* second = GroupInDialog::currentDialog();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first.data());
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return first.isNull();
        },
        5000));
    // A group without a name shows its id.
    EXPECT_TRUE(second->findChild<QLabel*>("groupNameLabel")->text() == "gj-code");

    // An empty id opens nothing and leaves the open dialog alone.
    GroupInDialog::openDialog(groupRecord("", "No id", ""), QString(), nullptr);
    EXPECT_EQ(GroupInDialog::currentDialog(), second);
    GroupInDialog::openDialog(nullptr, QString(), nullptr);
    EXPECT_EQ(GroupInDialog::currentDialog(), second);

    // Cancel closes it; a late answer finds it gone.
    QTest::mouseClick(second->findChild<PushButton*>("confirmBtn"), Qt::LeftButton);
    second->cancelAction();
    EXPECT_EQ(GroupInDialog::currentDialog(), nullptr);
    testsupport::pumpFor(1000);
    EXPECT_TRUE(switches->empty());
}

} // namespace
