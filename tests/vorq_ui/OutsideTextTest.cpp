// Texts that customers, servers and pages choose, sent through the stand-in as they come
// in real use, into the windows that show them: each shows the text as written, reads no
// file and leaves the main thread free.
#include "GroupWindowsTest.h"

#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "common/Goldens.h"
#include "common/Pictures.h"
#include "common/SharedAgent.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Types.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/NoticeService.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/group/GroupDetailWidget.h"
#include "vorq_ui/reception/chat/ReceptionChatUserWidget.h"
#include "vorq_ui/reception/chat/ReceptionEditBoxWidget.h"
#include "vorq_ui/risk/WaiterTrainingExam.h"
#include "vorq_ui/tray/TodoReminderDialog.h"
#include "vorq_ui/tray/TrayMessageDialog.h"
#include "vorq_ui/tray/TrayNoticeDialog.h"
#include "vorq_ui/tray/TrayTimings.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/Label.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <json/json.h>

#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace outsidetexttest {

struct Hostile
{
    const char* name;
    std::string text;
};

// What a text that Qt took for markup would do: draw it bold, read a local picture, read
// without end, offer a local file, lay out a huge table or deep nesting, or a huge text.
std::vector<Hostile> hostileTexts(const std::string& probeFile)
{
    std::string table = "<table>";
    for (int row = 0; row < 100; ++row) {
        table += "<tr>";
        for (int cell = 0; cell < 100; ++cell)
            table += "<td>x</td>";
        table += "</tr>";
    }
    table += "</table>";
    std::string nested;
    for (int i = 0; i < 5000; ++i)
        nested += "<div>";
    nested += "deep";
    for (int i = 0; i < 5000; ++i)
        nested += "</div>";
    return {
        {"bold", "<b>bold</b> words"},
        {"local picture", "<img src=\"file://" + probeFile + "\"> look"},
        {"endless file", "<img src=\"/dev/zero\" width=9 height=9> zero"},
        {"file link", "<a href=\"file:///etc/passwd\">open me</a>"},
        {"wide table", table},
        {"deep blocks", nested},
        {"huge text", "<i>" + std::string(1 << 20, 'w')},
    };
}

// What a person reads on a label or a tool tip: its text, or the text of its markup.
QString readable(const QString& shown, bool markup)
{
    if (!markup)
        return shown;
    QTextDocument document;
    document.setHtml(shown);
    return document.toPlainText();
}

// Whether the shown text is the sent one as written, or its start where it was shortened.
::testing::AssertionResult asWritten(const QString& shown, const std::string& sent)
{
    QString start = shown;
    if (start.endsWith(QChar(0x2026)))
        start.chop(1);
    const QString text = QString::fromStdString(sent);
    if (!start.isEmpty() && text.startsWith(start))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shown \"" << shown.left(80).toStdString() << "\" for \""
                                         << text.left(80).toStdString() << "\"";
}

// The label shows the text as written, and so does its tool tip when it has one.
void expectAsWritten(QLabel* label, const std::string& sent)
{
    ASSERT_NE(label, nullptr);
    SCOPED_TRACE(label->objectName().toStdString());
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(asWritten(label->text(), sent));
    const QString tip = label->toolTip();
    if (!tip.isEmpty()) {
        // A long tip is wrapped into lines of its own; none of the hostile texts holds a line break.
        const QString readableTip = readable(tip, Qt::mightBeRichText(tip)).remove(QLatin1Char('\n'));
        EXPECT_TRUE(asWritten(readableTip, sent)) << "tool tip";
    }
}

// The longest the main thread worked without coming back to a timer of its own, since the
// start or the last reset: its own processor time between two ticks, so that a machine
// busy with other programs does not count as the window's stall.
class MainThreadProbe
{
public:
    MainThreadProbe()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    void reset()
    {
        m_last = busyMs();
        m_longest = 0;
    }
    qint64 longestGap()
    {
        tick();
        return m_longest;
    }

private:
    // Processor time of the calling thread, the main one.
    static qint64 busyMs()
    {
        timespec spent{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
        return static_cast<qint64>(spent.tv_sec) * 1000 + spent.tv_nsec / 1000000;
    }
    void tick()
    {
        const qint64 now = busyMs();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    qint64 m_last = busyMs();
    qint64 m_longest = 0;
};

// Opens of a file, seen by the kernel whoever opens it.
class OpenWatch
{
public:
    explicit OpenWatch(const std::string& path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool watching() const { return m_fd >= 0; }
    // Whether the file was opened since the last call.
    bool opened()
    {
        char events[4096];
        bool any = false;
        while (::read(m_fd, events, sizeof events) > 0)
            any = true;
        return any;
    }

private:
    int m_fd;
};

constexpr qint64 kLongestStallMs = 100;
const QString kSkin = QStringLiteral("geekblue");

class OutsideTextTest : public GroupWindowsTest
{
protected:
    // A notice reaches its popup a moment after it came, not at the notice module's 2 s
    // (when the process's core starts with these cases).
    static void SetUpTestSuite()
    {
        agent::CoreTimings timings;
        timings.noticeFlushMs = 200;
        testsupport::setSharedAgentTimings(timings);
    }

    void SetUp() override
    {
        GroupWindowsTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::useDpiAndSkin(96, kSkin);
        TrayTimings timings;
        timings.popupHoverTick = 60000; // nothing closes while a case looks
        TrayTimings::set(timings);
        ASSERT_TRUE(m_folder.isValid());
        m_probeFile = m_folder.filePath(QStringLiteral("probe.png")).toStdString();
        ASSERT_FALSE(testsupport::pngBytes(8, 8).empty());
        QFile probe(QString::fromStdString(m_probeFile));
        ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
        probe.write(QByteArray::fromStdString(testsupport::pngBytes(8, 8)));
        probe.close();
        m_watch = std::make_unique<OpenWatch>(m_probeFile);
        ASSERT_TRUE(m_watch->watching());
        // The watch sees a label that does read the picture.
        QLabel reader;
        reader.setTextFormat(Qt::RichText);
        reader.setText(QString::fromStdString("<img src=\"file://" + m_probeFile + "\">"));
        reader.show();
        reader.repaint();
        ASSERT_TRUE(m_watch->opened());
    }
    void TearDown() override
    {
        delete TrayMessageDialog::current();
        TrayNoticeDialog::closeNotice();
        TodoReminderDialog::hideDialog();
        testsupport::pumpFor(50);
        TrayTimings::set(TrayTimings());
        GroupWindowsTest::TearDown();
    }

    // Each value of the table in turn: `deliver` sends it and answers once the surface
    // shows it, `labels` are the labels that show it. The main thread is timed from the
    // send until a while after the surface has painted; a plain text goes first, so that
    // what a window costs once (its first style and fonts) is not counted.
    // A label and what stands before the value on it.
    using Shown = std::pair<QLabel*, std::string>;

    void forEachHostile(const std::function<bool(const Hostile&, int)>& deliver,
                        const std::function<std::vector<Shown>()>& labels)
    {
        std::vector<Hostile> values = hostileTexts(m_probeFile);
        values.insert(values.begin(), Hostile{"plain", "plain words"});
        int round = 0;
        for (const Hostile& value : values) {
            SCOPED_TRACE(value.name);
            ++round;
            m_probe.reset();
            ASSERT_TRUE(deliver(value, round));
            testsupport::pumpFor(60);
            for (const auto& [label, lead] : labels()) {
                if (label && label->isVisible())
                    label->repaint();
                expectAsWritten(label, lead + value.text);
            }
            testsupport::pumpFor(20);
            if (round > 1) {
                EXPECT_LT(m_probe.longestGap(), kLongestStallMs);
            }
            EXPECT_FALSE(m_watch->opened()) << "the local picture was read";
        }
    }

    static bool post(const std::string& path, const Json::Value& body)
    {
        devserver::HttpExchange request;
        request.method = "POST";
        request.body = JSONUtils::stringFromJSON(body);
        return standIn().answerAs(path, request).status == 200;
    }

    template <typename T>
    static std::vector<Shown> named(QWidget* parent, std::initializer_list<const char*> names)
    {
        std::vector<Shown> found;
        for (const char* name : names)
            found.emplace_back(parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr, std::string());
        return found;
    }

    QTemporaryDir m_folder;
    std::string m_probeFile;
    std::unique_ptr<OpenWatch> m_watch;
    MainThreadProbe m_probe;
};

// A customer's message, as the session list holds it, in the tray's new-message popup.
TEST_F(OutsideTextTest, CustomerMessageInTheTrayPopup)
{
    const std::shared_ptr<SessionService> sessions = VORQCore::shareInstance()->sessionService();
    forEachHostile(
        [&](const Hostile& value, int round) {
            const std::string pin = "hostile-writer-" + std::to_string(round);
            auto listed = std::make_shared<QSessionInfo>();
            const u64 token = sessions->addSessionListListener(1, [listed, pin](std::vector<QSessionInfo> list, int, int) {
                for (const QSessionInfo& session : list)
                    if (session.pin.toStdString() == pin && !session.lastMsg.isEmpty())
                        *listed = session;
            });
            Json::Value script(Json::objectValue);
            script["push"] = true;
            script["messages"].append(agent::customerMessage(pin, "m-" + pin, "text", value.text, 0));
            const bool sent = post("/chat/script", script);
            const bool arrived = testsupport::pumpUntil([listed] { return !listed->sessionID.isEmpty(); }, 20000);
            sessions->removeSessionListListener(1, token);
            if (!sent || !arrived)
                return false;
            m_probe.reset();
            TrayMessageDialog::showTrayMessage(QStringLiteral("Agent01"), *listed, nullptr, nullptr);
            return TrayMessageDialog::current() && TrayMessageDialog::current()->isVisible();
        },
        [] { return named<ElidedLabelEx>(TrayMessageDialog::current(), {"messageLbl"}); });
}

// A nickname, as the contacts server's card tells it, in the same popup.
TEST_F(OutsideTextTest, NicknameInTheTrayPopup)
{
    forEachHostile(
        [&](const Hostile& value, int round) {
            const std::string pin = "hostile-name-" + std::to_string(round);
            Json::Value script(Json::objectValue);
            Json::Value card(Json::objectValue);
            card["app"] = "vi.ridiru";
            card["pin"] = pin;
            card["nickname"] = value.text;
            script["cards"].append(card);
            if (!post("/user/script", script))
                return false;
            m_probe.reset();
            QSessionInfo chat;
            chat.sessionType = 1;
            chat.sessionID = QString::fromStdString("chat-" + pin);
            chat.appID = QStringLiteral("vi.ridiru");
            chat.pin = QString::fromStdString(pin);
            chat.lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "Hello"}]})");
            TrayMessageDialog::showTrayMessage(QStringLiteral("Agent01"), chat, nullptr, nullptr);
            QLabel* name = TrayMessageDialog::current()->findChild<QLabel*>(QStringLiteral("userName"));
            return testsupport::pumpUntil([&] { return name->text() != chat.pin && !name->text().isEmpty(); }, 20000);
        },
        [] { return named<QLabel>(TrayMessageDialog::current(), {"userName"}); });
}

// A notice of the notice server in the tray's notice popup: its title and its content.
TEST_F(OutsideTextTest, ServerNoticeInTheNoticePopup)
{
    auto shown = std::make_shared<QPointer<TrayNoticeDialog>>();
    auto* observer = new QNewNoticeObserver;
    observer->newNoticeCallback = [shown](const QNoticeMessage& notice) {
        *shown = TrayNoticeDialog::showNotice(QStringLiteral("Agent01"), notice, nullptr);
    };
    ASSERT_TRUE(VORQCore::shareInstance()->noticeService()->addNewMessageObserver(observer));
    forEachHostile(
        [&](const Hostile& value, int round) {
            // The popup stays open and shows each notice in turn, as the tray's does.
            *shown = nullptr;
            Json::Value push(Json::objectValue);
            push["type"] = "unified_notice_message";
            push["id"] = "hostile-notice-" + std::to_string(round);
            push["mid"] = Json::UInt64(7700 + round);
            push["from"]["app"] = "notice";
            push["from"]["pin"] = "platform";
            push["body"]["title"] = value.text;
            push["body"]["content"] = value.text;
            push["body"]["time"] = Json::UInt64(1766140000000ULL + round);
            push["body"]["noticeId"] = Json::UInt64(7700 + round);
            if (!post("/notice/push", push))
                return false;
            m_probe.reset();
            return testsupport::pumpUntil(
                [&] {
                    return !shown->isNull()
                           && (*shown)->findChild<ElidedLabelEx*>(QStringLiteral("userName"))->getLabelText()
                                  == QString::fromStdString(value.text);
                },
                10000);
        },
        [shown] { return named<ElidedLabelEx>(shown->data(), {"userName", "messageLbl"}); });
}

// A to-do reminder of the waiter server in the to-do card: its title and description.
TEST_F(OutsideTextTest, TodoReminderInTheTodoCard)
{
    auto mainWindow = std::make_shared<QWidget>();
    QWidget* window = mainWindow.get();
    auto reminded = std::make_shared<std::string>();
    VORQCore::shareInstance()->waiterService()->addTodoReminderObserver(
        [window, reminded](int kind, const std::string& title, const std::string& content) {
            TodoReminderDialog::instance(window)->showReminder(kind, title, content);
            *reminded = title;
        });
    forEachHostile(
        [&](const Hostile& value, int) {
            reminded->clear();
            Json::Value push(Json::objectValue);
            push["type"] = "event_message";
            push["body"]["type"] = "tallo_waiter_todo_notice";
            push["body"]["subType"] = "todo_to_be_overdue";
            push["body"]["data"]["title"] = value.text;
            push["body"]["data"]["content"] = value.text;
            if (!post("/waiter/push", push))
                return false;
            m_probe.reset();
            return testsupport::pumpUntil([&] { return *reminded == value.text; }, 10000);
        },
        [window] { return named<Label>(TodoReminderDialog::instance(window), {"TitleLbl", "DescLbl"}); });
}

// A group's intro and notice, as the group server has them, on the group information page.
TEST_F(OutsideTextTest, GroupNoticeOnTheInformationPage)
{
    QPointer<GroupDetailWidget> detail;
    forEachHostile(
        [&](const Hostile& value, int round) {
            delete detail;
            const std::string gid = "hostile-group-" + std::to_string(round);
            Json::Value fields(Json::objectValue);
            fields["intro"] = value.text;
            fields["notice"] = value.text;
            loadGroup(gid.c_str(), "administrator", {rosterItem("p1", "One")}, fields);
            // The window is made anew for each group; the group's texts come after.
            detail = GroupDetailWidget::showDetail(QPoint(1000, 80), 0, 600, 1, QString::fromStdString(gid), nullptr);
            if (!detail)
                return false;
            m_probe.reset();
            return testsupport::pumpUntil(
                [&] {
                    auto* notice = detail->findChild<ElidedLabelEx*>(QStringLiteral("fieldRow2"));
                    return notice && asWritten(notice->getLabelText(), value.text);
                },
                15000);
        },
        [&] { return named<ElidedLabelEx>(detail.data(), {"fieldRow1", "fieldRow2"}); });
    delete detail;
}

// The customer card's name, shop and entrance with the customer's search term, as the
// chat panel hands them on from the session and the customer's card.
TEST_F(OutsideTextTest, CustomerCardShowsNamesAndSearchTerm)
{
    ReceptionChatUserWidget card;
    card.resize(DpiTool::scaleDefault(QSize(700, 30)));
    card.show();
    card.showCustomerTools(true);
    forEachHostile(
        [&](const Hostile& value, int) {
            const QString text = QString::fromStdString(value.text);
            card.setUserInfo(text, text, text);
            card.setEntryInfo(QStringLiteral("Search"), text);
            return true;
        },
        [&] {
            std::vector<Shown> shown = named<Label>(&card, {"UserNameLbl"});
            shown.emplace_back(card.findChild<Label*>(QStringLiteral("ShopNameLbl")), "@");
            shown.emplace_back(card.findChild<Label*>(QStringLiteral("EntranceLabel")),
                               card.tr("%1-User search term:%2").arg(QStringLiteral("Search"), QString()).toStdString());
            return shown;
        });
}

// A customer's message quoted from the chat page, in the input box's quote bar: the page
// hands the quoted text on through the bridge as it stands.
TEST_F(OutsideTextTest, QuotedMessageInTheQuoteBar)
{
    ReceptionEditBoxWidget box;
    box.resize(DpiTool::scaleDefault(QSize(640, 220)));
    box.show();
    QSessionInfo chat;
    chat.sessionType = 1;
    chat.sessionID = QStringLiteral("chat-hostile-quote");
    chat.appID = QStringLiteral("im.customer");
    chat.pin = QStringLiteral("hostile-quote");
    box.switchSession("chat-hostile-quote", chat);
    testsupport::pumpFor(100);
    forEachHostile(
        [&](const Hostile& value, int round) {
            emit VORQCefBusiness::Instance()->SigReceptQuoteMsg(
                chat.pin, chat.appID, QStringLiteral("Cus"), QString(), QStringLiteral("quoted-%1").arg(round),
                QStringLiteral("text"), QString::fromStdString(value.text));
            return box.quoteWidget()->isVisible() &&
                   box.quotedMessageId() == QStringLiteral("quoted-%1").arg(round);
        },
        [&] { return std::vector<Shown>{{box.quoteLabel(), "Cus: "}}; });
}

// The hints of the exam query's answer in the training dialog: their text styles are
// kept, nothing else of their markup is taken, and the dialog stays within the screen.
TEST_F(OutsideTextTest, ExamHintsKeepOnlyTextStyles)
{
    QPointer<WaiterTrainingExam> dialog;
    std::vector<Hostile> values = hostileTexts(m_probeFile);
    values.insert(values.begin(), Hostile{"plain", "plain words"});
    for (const Hostile& value : values) {
        SCOPED_TRACE(value.name);
        delete dialog;
        Json::Value data(Json::objectValue);
        Json::Value hint(Json::objectValue);
        hint["title"] = value.text;
        hint["content"] = value.text;
        data["hint"].append(hint);
        // The dialog is made anew for each answer: what is timed is its life on screen.
        WaiterTrainingExam::showExam(QByteArray::fromStdString(JSONUtils::stringFromJSON(data)), nullptr);
        m_probe.reset();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<WaiterTrainingExam*>(widget); shown && shown->isVisible())
                dialog = shown;
        ASSERT_TRUE(dialog);
        testsupport::pumpFor(60);
        dialog->repaint();
        QLabel* content = nullptr;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->textFormat() == Qt::RichText)
                content = label;
        ASSERT_NE(content, nullptr);
        const QString text = readable(content->text(), true);
        EXPECT_FALSE(content->text().contains(QLatin1String("<img"))) << "no picture is loaded";
        EXPECT_FALSE(content->text().contains(QLatin1String("file:"))
                     && content->text().contains(QLatin1String("<a "))) << "no local link";
        EXPECT_FALSE(content->text().contains(QLatin1String("<table"))) << "no table";
        EXPECT_LE(text.size(), 1000 + 1) << "a hint is a paragraph";
        EXPECT_LE(dialog->height(), DpiTool::scaleDefault(600));
        if (value.text.rfind("<b>", 0) == 0) {
            EXPECT_TRUE(content->text().startsWith(QLatin1String("<b>bold</b>")));
            EXPECT_EQ(text, QStringLiteral("bold words"));
        }
        testsupport::pumpFor(20);
        if (value.text != "plain words") {
            EXPECT_LT(m_probe.longestGap(), kLongestStallMs);
        }
        EXPECT_FALSE(m_watch->opened()) << "the local picture was read";
    }
    delete dialog;
}

} // namespace outsidetexttest
