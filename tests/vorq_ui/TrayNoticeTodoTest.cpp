#include "PutBack.h"
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Types.h"
#include "vorq_core/NoticeService.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/tray/TodoReminderDialog.h"
#include "vorq_ui/tray/TrayNoticeDialog.h"
#include "vorq_ui/tray/TrayTimings.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <json/json.h>

#include <memory>
#include <string>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace traynoticetodotest {

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const QString kSkin = QStringLiteral("geekblue");


class TrayNoticeTodoTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::useDpiAndSkin(96, kSkin);
        // The card and the notice are made once and kept: those an earlier case left have
        // that case's scale. Each case here makes its own.
        delete TodoReminderDialog::instance(nullptr);
        TrayNoticeDialog::closeNotice();
        TrayTimings timings;
        timings.todoReminderShow = 800;
        timings.popupHoverTick = 60000; // the cases drive the ticks themselves
        TrayTimings::set(timings);
    }
    void TearDown() override
    {
        TrayNoticeDialog::closeNotice();
        TodoReminderDialog::hideDialog();
        testsupport::pumpFor(50);
        TrayTimings::set(TrayTimings());
        // The later cases of the process find the notices it pushed read.
        uitest::readAllNotices();
        WorkbenchTest::TearDown();
    }

    static bool post(const std::string& path, const Json::Value& body)
    {
        devserver::HttpExchange request;
        request.method = "POST";
        request.body = JSONUtils::stringFromJSON(body);
        return standIn().answerAs(path, request).status == 200;
    }

    // A notice pushed by the stand-in's notice server, shown by the popup as the tray does.
    QPointer<TrayNoticeDialog> pushNotice(const std::string& id, const std::string& title, const std::string& content)
    {
        auto shown = std::make_shared<QPointer<TrayNoticeDialog>>();
        auto* observer = new QNewNoticeObserver;
        observer->newNoticeCallback = [shown](const QNoticeMessage& notice) {
            *shown = TrayNoticeDialog::showNotice(QStringLiteral("Agent01"), notice, nullptr);
        };
        EXPECT_TRUE(VORQCore::shareInstance()->noticeService()->addNewMessageObserver(observer));
        Json::Value push(Json::objectValue);
        push["type"] = "unified_notice_message";
        push["id"] = id;
        push["mid"] = Json::UInt64(++s_mid);
        push["from"]["app"] = "notice";
        push["from"]["pin"] = "platform";
        push["body"]["title"] = title;
        push["body"]["content"] = content;
        push["body"]["time"] = Json::UInt64(1766140000000ULL + s_mid);
        push["body"]["noticeId"] = Json::UInt64(s_mid);
        EXPECT_TRUE(post("/notice/push", push));
        EXPECT_TRUE(testsupport::pumpUntil([shown] { return !shown->isNull(); }, 10000));
        return *shown;
    }

    // A to-do reminder pushed by the stand-in's waiter, shown by the card as the tray does.
    void pushTodo(const std::string& title, const std::string& content)
    {
        Json::Value push(Json::objectValue);
        push["type"] = "event_message";
        push["body"]["type"] = "tallo_waiter_todo_notice";
        push["body"]["subType"] = "todo_to_be_overdue";
        push["body"]["data"]["title"] = title;
        push["body"]["data"]["content"] = content;
        ASSERT_TRUE(post("/waiter/push", push));
    }
    void listenForTodos()
    {
        m_mainWindow.reset(new QWidget);
        QWidget* mainWindow = m_mainWindow.get();
        VORQCore::shareInstance()->waiterService()->addTodoReminderObserver(
            [mainWindow](int kind, const std::string& title, const std::string& content) {
                TodoReminderDialog::instance(mainWindow)->showReminder(kind, title, content);
            });
    }
    static TodoReminderDialog* card() { return TodoReminderDialog::instance(nullptr); }
    static QString cardText(const char* name)
    {
        return card()->findChild<Label*>(QString::fromLatin1(name))->text();
    }
    static bool cardShows(const char* name)
    {
        return card()->findChild<Label*>(QString::fromLatin1(name))->isVisibleTo(card());
    }

    // Closed and deleted (deferred deletions run outside the event loop's own turns here).
    static bool closed(const QPointer<TrayNoticeDialog>& popup)
    {
        return testsupport::pumpUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return popup.isNull();
        }, 2000);
    }

    static u64 s_mid;
    std::unique_ptr<QWidget> m_mainWindow;
};
u64 TrayNoticeTodoTest::s_mid = 9000;

TEST_F(TrayNoticeTodoTest, NoticeStaysWhileRestedOnAndClosesAfterFiveTicksAway)
{
    QPointer<TrayNoticeDialog> popup = pushNotice("n-rest", "Shop rules", "Read them");
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->findChild<ElidedLabelEx*>(QStringLiteral("userName"))->getLabelText(), QStringLiteral("Shop rules"));
    EXPECT_EQ(popup->findChild<ElidedLabelEx*>(QStringLiteral("messageLbl"))->getLabelText(), QStringLiteral("Read them"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(popup->geometry().bottomRight(), area.bottomRight() - QPoint(1, 1));

    QCursor::setPos(popup->frameGeometry().center());
    for (int i = 0; i < 30; ++i)
        popup->slotCheckHover();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());

    const QPoint away = popup->frameGeometry().topLeft() - QPoint(50, 50);
    QCursor::setPos(away);
    for (int i = 0; i < 4; ++i)
        popup->slotCheckHover();
    QCursor::setPos(popup->frameGeometry().center());
    popup->slotCheckHover();
    QCursor::setPos(away);
    for (int i = 0; i < 4; ++i)
        popup->slotCheckHover();
    testsupport::pumpFor(20);
    ASSERT_TRUE(popup) << "four ticks away after one inside close it";
    popup->slotCheckHover();
    EXPECT_TRUE(closed(popup));
}

TEST_F(TrayNoticeTodoTest, NoticeViewsFromContentOrButtonOnly)
{
    const std::string longTitle(300, 'T');
    QPointer<TrayNoticeDialog> popup = pushNotice("n-click", longTitle, "{not json");
    ASSERT_TRUE(popup);
    auto* title = popup->findChild<ElidedLabelEx*>(QStringLiteral("userName"));
    testsupport::pumpFor(50);
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_LT(title->text().size(), 300);
    QSignalSpy views(popup.data(), &TrayNoticeDialog::sigViewMessage);

    // The title bar and the bottom bar beside the button.
    QTest::mouseClick(popup.data(), Qt::LeftButton, {}, QPoint(popup->width() / 2, DpiTool::scaleDefault(18)));
    QTest::mouseClick(popup.data(), Qt::LeftButton, {}, QPoint(DpiTool::scaleDefault(40), popup->height() - DpiTool::scaleDefault(20)));
    testsupport::pumpFor(20);
    EXPECT_EQ(views.count(), 0);
    ASSERT_TRUE(popup);

    auto* content = title->parentWidget();
    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(5, content->height() - 5));
    EXPECT_EQ(views.count(), 1);
    EXPECT_TRUE(closed(popup));

    popup = pushNotice("n-button", "Again", "Content");
    ASSERT_TRUE(popup);
    QSignalSpy again(popup.data(), &TrayNoticeDialog::sigViewMessage);
    QTest::mouseClick(popup->findChild<TextButton*>(QStringLiteral("TextBtn")), Qt::LeftButton);
    EXPECT_EQ(again.count(), 1);
    EXPECT_TRUE(closed(popup));
}

// A notice open while the agent switches the language speaks the new one, its button whole.
TEST_F(TrayNoticeTodoTest, AnOpenNoticeFollowsTheLanguageSwitch)
{
    QPointer<TrayNoticeDialog> popup;
    TextButton* view = nullptr;
    const QStringList given = {QStringLiteral("Agent01"), QStringLiteral("Shop rules"), QStringLiteral("Read them")};
    {
        testsupport::InChinese chinese;
        popup = pushNotice("n-switch", "Shop rules", "Read them");
        ASSERT_TRUE(popup);
        view = popup->findChild<TextButton*>(QStringLiteral("TextBtn"));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->text(), QString::fromUtf8("查看"));
    }
    ASSERT_TRUE(popup) << "the switch closed the notice";
    EXPECT_EQ(view->text(), QStringLiteral("View"));
    EXPECT_GE(view->width(), view->fontMetrics().horizontalAdvance(view->text()) + DpiTool::scaleDefault(24));
    EXPECT_EQ(testsupport::languageFaults(popup, given), QStringList());
    {
        testsupport::InChinese again;
        EXPECT_EQ(view->text(), QString::fromUtf8("查看"));
        EXPECT_EQ(testsupport::languageFaults(popup, given), QStringList());
    }
    TrayNoticeDialog::closeNotice();
}

TEST_F(TrayNoticeTodoTest, TodoCardReplacedByTheSecondReminderAndHiddenAfterIt)
{
    listenForTodos();
    pushTodo("First task", "Call back");
    ASSERT_TRUE(testsupport::pumpUntil([] { return TodoReminderDialog::isShowing(); }, 10000));
    EXPECT_EQ(cardText("TitleLbl"), QStringLiteral("First task"));
    EXPECT_FALSE(cardShows("ClockIcon"));
    EXPECT_FALSE(cardShows("ExpireLbl"));
    testsupport::pumpFor(500);
    pushTodo("Second task", "Send the invoice");
    ASSERT_TRUE(testsupport::pumpUntil([] { return cardText("TitleLbl") == QStringLiteral("Second task"); }, 10000));
    EXPECT_EQ(cardText("DescLbl"), QStringLiteral("Send the invoice"));
    // Past the first reminder's time, within the second's.
    testsupport::pumpFor(500);
    EXPECT_TRUE(TodoReminderDialog::isShowing());
    EXPECT_TRUE(testsupport::pumpUntil([] { return !TodoReminderDialog::isShowing(); }, 2000));
}

TEST_F(TrayNoticeTodoTest, TodoCardOfTypeTwoShowsTheClockAndAClickSwitchesToTodo)
{
    card()->showReminder(2, "Expiring", "Reply to the buyer");
    EXPECT_TRUE(cardShows("ClockIcon"));
    EXPECT_TRUE(cardShows("ExpireLbl"));
    EXPECT_EQ(cardText("ExpireLbl"), QStringLiteral("30 minutes left"));
    // A reminder of a dozen characters or a short line reads whole beside the clock's line,
    // in either language: the clock beside the title cut them.
    for (const char* title : {"这条待办即将到期，请尽快处理", "The to-do list is about to expire"}) {
        card()->showReminder(2, title, "Reply to the buyer");
        EXPECT_EQ(cardText("TitleLbl").toStdString(), title);
        EXPECT_TRUE(card()->findChild<Label*>(QStringLiteral("TitleLbl"))->toolTip().isEmpty());
    }
    // A title too long for the card gives way: elided, the remaining time whole.
    const char* longTitle = "The to-do list of the customer who asked about the parcel twice is about to expire";
    card()->showReminder(2, longTitle, "Reply to the buyer");
    auto* remaining = card()->findChild<Label*>(QStringLiteral("ExpireLbl"));
    EXPECT_TRUE(cardText("TitleLbl").endsWith(QChar(0x2026))) << cardText("TitleLbl").toStdString();
    EXPECT_EQ(card()->findChild<Label*>(QStringLiteral("TitleLbl"))->toolTip(), QString::fromUtf8(longTitle))
        << "the whole title on hover";
    EXPECT_GE(remaining->width(), remaining->sizeHint().width());
    EXPECT_LE(remaining->mapTo(card(), QPoint(remaining->width(), 0)).x(), card()->width());
    QSignalSpy switches(SignalCenter::instance(), &SignalCenter::sigSwitchLeftBar);
    QTest::mouseClick(card(), Qt::LeftButton, {}, card()->rect().center());
    EXPECT_FALSE(TodoReminderDialog::isShowing());
    ASSERT_EQ(switches.count(), 1);
    EXPECT_EQ(switches.at(0).at(0).toString(), QStringLiteral("Todo"));
}

class TrayNoticeTodoGoldens : public testsupport::InEachLanguage, public TrayNoticeTodoTest
{
    // What a check of the language leaves out: the notices' and to-dos' texts the servers send.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("Call the buyer back"), QStringLiteral("Order 20261219 arrived damaged"),
        QStringLiteral("Platform rules for the holiday"), QStringLiteral("Orders placed after the 20th"),
        QStringLiteral("Send the invoice of order 20261219"), QStringLiteral("The to-do list is about to")}};
protected:
    void expectGolden(const QString& name, const std::function<QWidget*()>& make)
    {
        const QString full = name + QStringLiteral("_%1").arg(GetParam().dpi);
        const testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, full, GetParam().dpi, kSkin,
            make);
        EXPECT_TRUE(result.matched) << full.toStdString() << ": " << result.message;
    }
};

// The notice and the to-dos as the servers send them to an agent working in that language.
TEST_P(TrayNoticeTodoGoldens, NoticeAndTodoCards)
{
    const bool zh = chinese();
    expectGolden(QStringLiteral("tray_notice"), [zh] {
        QNoticeMessage notice;
        notice.title = zh ? QStringLiteral("节日期间平台规则今日已调整")
                          : QStringLiteral("Platform rules for the holiday season have changed today");
        notice.content = zh ? QStringLiteral("20日之后下的订单将于1月发货")
                            : QStringLiteral("Orders placed after the 20th ship in January");
        return TrayNoticeDialog::showNotice(QStringLiteral("Agent01"), notice, nullptr);
    });
    expectGolden(QStringLiteral("todo_reminder_type1"), [zh] {
        TodoReminderDialog* made = TodoReminderDialog::instance(nullptr);
        if (zh)
            made->showReminder(1, "给买家回电话", "订单20261219到货时已破损");
        else
            made->showReminder(1, "Call the buyer back", "Order 20261219 arrived damaged");
        return made;
    });
    expectGolden(QStringLiteral("todo_reminder_type2"), [zh] {
        TodoReminderDialog* made = TodoReminderDialog::instance(nullptr);
        if (zh)
            made->showReminder(2, "这条待办即将到期，请尽快处理", "开具订单20261219的发票");
        else
            made->showReminder(2, "The to-do list is about to expire", "Send the invoice of order 20261219");
        return made;
    });
}

INSTANTIATE_TEST_SUITE_P(Dpi, TrayNoticeTodoGoldens, testsupport::goldenCases(), testsupport::goldenCaseName);

// Under a window system: the card sits at the top-right and never takes the focus.
class RealWindowsTodoCard : public TrayNoticeTodoTest
{
};

TEST_F(RealWindowsTodoCard, KeepsTheFocusOfTheWindowTypedIn)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.resize(300, 80);
    window.show();
    window.activateWindow();
    edit->setFocus();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::focusWidget() == edit; }, 5000));
    card()->showReminder(1, "Focus", "Stays with the edit");
    testsupport::pumpFor(300);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(card()->frameGeometry().right(), area.right());
    EXPECT_EQ(card()->frameGeometry().top(), area.top() + card()->height());
}

// A notice comes by itself over whatever the agent types: the keys typed after it still go
// to the field typed in.
class RealWindowsNotice : public TrayNoticeTodoTest
{
};

TEST_F(RealWindowsNotice, KeepsTheFocusOfTheWindowTypedIn)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.resize(300, 80);
    window.show();
    window.activateWindow();
    edit->setFocus();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::focusWidget() == edit; }, 5000));
    const QPointer<TrayNoticeDialog> notice = pushNotice("focus-1", "Focus", "Stays with the edit");
    ASSERT_FALSE(notice.isNull());
    testsupport::pumpFor(300);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(QApplication::activeWindow(), &window);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
}

} // namespace traynoticetodotest
