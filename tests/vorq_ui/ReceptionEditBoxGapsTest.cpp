// The reception input box, further cases: a double press while a send is on its way, the
// marking key, and the image and video menus of the shops that have a material space.
#include "ReceptionEditBoxTest.h"

#include "GatewayCalls.h"

#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/Toast.h"

#include <QDir>
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <mutex>
#include <set>

using testsupport::toastTexts;
using namespace vorq;

namespace editboxgapstest {

const int kWaitMs = 20000;

// The ids of the text messages with the content the stand-in received (resends of one
// message share its id).
std::set<std::string> idsOfText(devserver::DevServer& server, const std::string& content)
{
    std::set<std::string> ids;
    for (const Json::Value& packet : server.received())
        if (packet["type"].asString() == "chat_message" && packet["body"]["type"].asString() == "text"
            && packet["body"]["content"].asString() == content)
            ids.insert(packet["id"].asString());
    return ids;
}

int messagesOfType(devserver::DevServer& server, const char* type)
{
    int count = 0;
    for (const Json::Value& packet : server.received())
        if (packet["type"].asString() == "chat_message" && packet["body"]["type"].asString() == type)
            ++count;
    return count;
}

// The next menu to open: its action texts are written to the shared list and the action
// with the text is triggered.
void pickInNextMenu(QWidget* owner, const QString& text, std::shared_ptr<QStringList> offered)
{
    QTimer::singleShot(0, owner, [text, offered] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            *offered << action->text();
        for (QAction* action : menu->actions())
            if (action->text() == text)
                action->trigger();
        menu->close();
    });
}

// A second press of the same content while the chat has not yet taken the first (the
// text leaves the box once the chat stored it) adds nothing; the customer wrote last, so
// the chat's own repeat rule would let it through.
TEST_F(ReceptionEditBoxTest, ASecondPressOfTheSameContentOnItsWaySendsNothing)
{
    ReceptionEditBoxWidget* box = makeBox(open("twice1", true));
    const std::string said = "said once please";
    type(box, QString::fromStdString(said));
    // No event is handled between the two presses, so the chat's word that it took the
    // first cannot come in between.
    QTest::mouseClick(box->sendButton(), Qt::LeftButton);
    QTest::keyClick(box->textEdit(), Qt::Key_Enter);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return plainText(box).isEmpty(); }, kWaitMs));
    // The session sends in order: once a later text arrived, nothing earlier is queued.
    type(box, QStringLiteral("a later text"));
    QTest::keyClick(box->textEdit(), Qt::Key_Enter);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !idsOfText(standIn(), "a later text").empty(); }, kWaitMs));
    EXPECT_EQ(1u, idsOfText(standIn(), said).size());
}

// Ctrl+Q steps the star of the consultation's customer; a refusal toasts; a session
// without a customer asks for nothing.
TEST_F(ReceptionEditBoxTest, TheMarkingKeyStarsTheConsultationsCustomer)
{
    const auto seen = std::make_shared<GatewayCalls>();
    standIn().handle("set_customer_starred_flag", [seen](const Json::Value& request) {
        std::lock_guard<std::mutex> lock(seen->mutex);
        seen->bodies.push_back(request["body"]);
        return devserver::Reply::body(request["body"]);
    });
    OpenChat& chat = open("marking1");
    makeBox(chat);
    ASSERT_TRUE(AppSetting::instance()->handleShortcutKey(Qt::Key_Q, Qt::ControlModifier));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return seen->count() == 1; }, kWaitMs));
    EXPECT_EQ(chat.info.pin.toStdString(), seen->last()["pin"].asString());
    EXPECT_EQ(1, seen->last()["status"].asInt()); // unstarred: the first kind

    QSessionInfo noCustomer = chat.info;
    noCustomer.pin.clear();
    m_box->switchSession(chat.chatId, noCustomer);
    AppSetting::instance()->handleShortcutKey(Qt::Key_Q, Qt::ControlModifier);
    testsupport::pumpFor(500);
    EXPECT_EQ(1u, seen->count());

    m_box->switchSession(chat.chatId, chat.info);
    standIn().fail("set_customer_starred_flag", 2, "refused");
    AppSetting::instance()->handleShortcutKey(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::pumpUntil([] { return toastTexts().contains(QStringLiteral("Marking failed")); },
                                       kWaitMs));
    standIn().handle("set_customer_starred_flag", devserver::PacketHandler());
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<Toast*>(widget))
            delete widget;
}

// A shop with a material space: the image and video buttons offer the local file or the
// space; the space is asked for by kind.
TEST_F(ReceptionEditBoxTest, TheImageAndVideoMenusOfferTheLocalFileOrTheMaterialSpace)
{
    const int mall = VORQCore::shareInstance()->waiterService()->mallType();
    ASSERT_TRUE(mall == 33 || mall == 44) << mall;
    ReceptionEditBoxWidget* box = makeBox(open("menus1"));
    QSignalSpy space(box, &ReceptionEditBoxWidget::sigOpenMaterialSpace);

    const struct
    {
        const char* button;
        const char* local;
        const char* kind;
    } rows[] = {{"SendImage", "Local picture", "image"}, {"SendVideo", "Local video", "video"}};
    for (const auto& row : rows) {
        auto offered = std::make_shared<QStringList>();
        pickInNextMenu(box, QStringLiteral("Media library"), offered);
        QTest::mouseClick(box->toolButton(row.button), Qt::LeftButton);
        EXPECT_EQ((QStringList{QString::fromLatin1(row.local), QStringLiteral("Media library")}), *offered)
            << row.button;
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !space.isEmpty(); }, kWaitMs)) << row.button;
        EXPECT_EQ(QString::fromLatin1(row.kind), space.takeFirst().at(0).toString());
    }

    EXPECT_TRUE(space.isEmpty());
}

// A picture chosen from a file waits in the box as a pasted one does; the agent sends it,
// and only then it goes out. A file that holds no picture is told.
TEST_F(ReceptionEditBoxTest, APictureChosenFromAFileWaitsInTheBoxUntilTheAgentSendsIt)
{
    ReceptionEditBoxWidget* box = makeBox(open("picture1"));
    QTemporaryDir folder;
    QImage picture(48, 36, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString path = folder.filePath("local.png");
    ASSERT_TRUE(picture.save(path));
    const QString broken = folder.filePath("broken.png");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no picture in here");
    }
    // The agent chooses the file: the local picture from the image menu (a shop with a
    // material space offers it), the path typed into the dialog's name field and Return.
    const auto choose = [&](const QString& chosen) {
        if (VORQCore::shareInstance()->waiterService()->mallType() == 33
            || VORQCore::shareInstance()->waiterService()->mallType() == 44)
            pickInNextMenu(box, QStringLiteral("Local picture"), std::make_shared<QStringList>());
        QTest::mouseClick(box->toolButton("SendImage"), Qt::LeftButton);
        QPointer<QFileDialog> dialog;
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return (dialog = box->findChild<QFileDialog*>(QStringLiteral("EditBoxFileDialog"))) != nullptr; },
            kWaitMs));
        EXPECT_TRUE(dialog->nameFilters().join(QLatin1Char(';')).contains(QLatin1String("*.png")));
        // Never in the program's working folder; once a file was chosen, in its folder.
        EXPECT_NE(dialog->directory().absolutePath().toStdString(), QDir::current().absolutePath().toStdString());
        if (chosen != path) {
            EXPECT_EQ(dialog->directory().absolutePath().toStdString(), QDir(folder.path()).absolutePath().toStdString());
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, chosen);
        QTest::keyClick(name, Qt::Key_Return);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog.isNull() || !dialog->isVisible(); }, kWaitMs));
    };
    const int imagesBefore = messagesOfType(standIn(), "image");
    ASSERT_NO_FATAL_FAILURE(choose(path));
    Json::Value content;
    bool hasImage = false;
    ASSERT_TRUE(box->textEdit()->content2Json(content, hasImage));
    EXPECT_TRUE(hasImage) << "the picture shows in the box";
    testsupport::pumpFor(500);
    EXPECT_EQ(messagesOfType(standIn(), "image"), imagesBefore) << "sent before the agent sent it";

    QTest::mouseClick(box->findChild<QAbstractButton*>(QStringLiteral("SendBackZaved")), Qt::LeftButton);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return messagesOfType(standIn(), "image") == imagesBefore + 1; },
                                       kWaitMs));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return box->textEdit()->isEmpty(); }, kWaitMs)) << "the box keeps it";

    dropToasts();
    ASSERT_NO_FATAL_FAILURE(choose(broken));
    EXPECT_TRUE(box->textEdit()->isEmpty());
    EXPECT_TRUE(testsupport::pumpUntil(
        [] { return toastTexts().contains(QStringLiteral("The picture broken.png cannot be read")); }, kWaitMs))
        << toastTexts().join('|').toStdString();
}

// The shop has closed the evaluation invitation: the server's settings say so at login.
class ClosedEvaluationEditBoxTest : public ReceptionEditBoxTest
{
protected:
    void SetUp() override
    {
        m_invitationOpen = false;
        ReceptionEditBoxTest::SetUp();
    }
};

// The closed invitation hides the evaluation button of a consultation, and neither the
// button's key nor the tool sends an invitation.
TEST_F(ClosedEvaluationEditBoxTest, AClosedInvitationHidesTheEvaluationTool)
{
    ReceptionEditBoxWidget* box = makeBox(open("closedeval1"));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return box->toolButton("AckEvaluate")->isHidden(); }, kWaitMs));
    const auto invitations = [] {
        int count = 0;
        for (const Json::Value& packet : receivedInCase())
            count += packet["type"].asString() == "chat_invite_evaluate" ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(AppSetting::instance()->handleShortcutKey(Qt::Key_E, Qt::ControlModifier));
    box->slotSendAckEvaluate();
    // A text sent after them arrives after anything they would have sent.
    type(box, QStringLiteral("after the invitations"));
    QTest::keyClick(box->textEdit(), Qt::Key_Enter);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !idsOfText(standIn(), "after the invitations").empty(); },
                                       kWaitMs));
    EXPECT_EQ(0, invitations());
}

} // namespace editboxgapstest
