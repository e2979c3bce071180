#include "GatewayCalls.h"
#include "KeyWalk.h"
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/reception/TodoEditDialog.h"
#include "vorq_ui/reception/TodoSelector.h"
#include "vorq_ui/reception/TodoSendDialog.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/DateTimeSelector.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/Toast.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <json/json.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::toastTexts;
using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace tododialogstest {

const int kTodoWaitMs = 20000;
const char kGoldens[] = VORQ_UI_TESTS_DIR "/goldens";
const QString kCustomerApp = QStringLiteral("bsc.customer");
const QString kCustomerPin = QStringLiteral("todo-buyer");

// A refusal the client reads the message of (the gateway's own code "0"), or without one.
Json::Value refusal(const std::string& message)
{
    Json::Value answer(Json::objectValue);
    answer["code"] = message.empty() ? "1" : "0";
    answer["subCode"] = "7";
    answer["msg"] = message;
    return answer;
}

class TodoDialogsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        testsupport::useDpiAndSkin(96, "geekblue");
        qRegisterMetaType<uint64_t>("uint64_t");
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        m_zone = qgetenv("TZ");
    }
    // The machine's zone and the server's clock go back as they were, for the cases after
    // this one in the same process.
    void TearDown() override
    {
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
        TimeCorrector::calibrateTimestamp(0);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<Toast*>(widget) || qobject_cast<DialogBase*>(widget))
                delete widget;
        }
    }

    static std::shared_ptr<GatewayCalls> answer(const std::string& function, const Json::Value& reply,
                                                int delayMs = 0)
    {
        return GatewayCalls::answer(standIn(), function, reply, delayMs);
    }
    static QSessionInfo session()
    {
        QSessionInfo info;
        info.venderID = QString::fromStdString(VORQCore::shareInstance()->getVenderId());
        info.appID = kCustomerApp;
        info.pin = kCustomerPin;
        return info;
    }
    static QPushButton* confirmOf(QWidget* dialog)
    {
        return dialog->findChild<QPushButton*>(QStringLiteral("confirmBtn"));
    }
    static void clickButton(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
    static QAbstractButton* deadlineButton(QWidget* dialog, const QString& text)
    {
        for (RadioButton* button : dialog->findChildren<RadioButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }
    // Clicks the menu entries of the path in turn, each once its menu is up, while the
    // selector runs its menu; answers the entries each menu offered.
    static QList<QStringList> chooseType(TodoSelector* selector, const QStringList& path,
                                         const std::function<void()>& opener = {})
    {
        auto offered = std::make_shared<QList<QStringList>>();
        auto step = std::make_shared<int>(0);
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, offered, step, path] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || (*step > 0 && menu->title() != path.value(*step - 1)))
                return;
            QStringList texts;
            QAction* wanted = nullptr;
            for (QAction* action : menu->actions()) {
                texts << action->text();
                if (action->text() == path.value(*step))
                    wanted = action;
            }
            offered->append(texts);
            if (!wanted) {
                menu->close();
                timer->stop();
                return;
            }
            ++*step;
            if (wanted->menu()) {
                menu->setActiveAction(wanted);
                QTest::keyClick(menu, Qt::Key_Right);
                return;
            }
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(wanted).center());
            if (*step == path.size())
                timer->stop();
        });
        timer->start();
        if (opener)
            opener();
        else
            QTest::mouseClick(selector, Qt::LeftButton, Qt::NoModifier, selector->rect().center());
        // Until a menu came and went: one opened before its entries came comes with them.
        testsupport::pumpUntil([&] { return !offered->isEmpty() && !QApplication::activePopupWidget(); },
                               kTodoWaitMs);
        delete timer;
        return *offered;
    }
    // As the agent's double click reaches a button: two clicks before any answer.
    static void doubleClick(QAbstractButton* button)
    {
        clickButton(button);
        clickButton(button);
    }
    static TodoSelector* selectorOf(QWidget* dialog) { return dialog->findChild<TodoSelector*>(); }
    // The stand-in's tree has arrived: "物流问题" holds "催发货" and "查物流".
    static void chooseStandInType(TodoEditDialog* dialog)
    {
        TodoSelector* selector = selectorOf(dialog);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return standIn().gatewayCalls("waiterGetTodoTypeTree") > 0; },
                                           kTodoWaitMs));
        testsupport::pumpFor(300);
        for (int attempt = 0; attempt < 20 && !selector->hasCurrentType(); ++attempt) {
            chooseType(selector, {"物流问题", "查物流"});
            if (!selector->hasCurrentType())
                testsupport::pumpFor(200);
        }
        ASSERT_TRUE(selector->hasCurrentType());
    }
    static u64 merchantTime(int year, int month, int day, int hour, int minute, int second)
    {
        return static_cast<u64>(
            TextUtils::merchantDateTime(QDate(year, month, day), QTime(hour, minute, second)).toMSecsSinceEpoch());
    }

private:
    bool m_hadZone = false;
    QByteArray m_zone;
};

TEST_F(TodoDialogsTest, AFormMissingARequiredFieldSaysWhichAndSendsNothing)
{
    const std::shared_ptr<GatewayCalls> creates = answer("waiterCreateTodo", gatewayBody(Json::objectValue));
    struct Case
    {
        const char* name;
        bool type;
        const char* deadline; // the button to press, or none
        bool clearOther;      // "Other" left without a date
        bool follower;
        QString toast;
    };
    const std::vector<Case> cases = {
        {"no type", false, "4 hours", false, true, "Choose a to-do"},
        {"no deadline", true, nullptr, false, true, "Choose a deadline"},
        {"other without a date", true, "Other", true, true, "Choose a deadline"},
        {"no follower", true, "24 hours", false, false, "Choose who follows up"},
    };
    for (const Case& c : cases) {
        QTodoTask task;
        task.venderId = session().venderID;
        task.cApp = kCustomerApp;
        task.cPin = kCustomerPin;
        if (c.follower) {
            task.assigneeApp = "bsc.waiter";
            task.assigneePin = "Agent01";
        }
        QPointer<TodoEditDialog> dialog = TodoEditDialog::showDialog(task, QString(), false, nullptr, "sid-1");
        if (c.type)
            chooseStandInType(dialog);
        if (c.deadline)
            clickButton(deadlineButton(dialog, c.deadline));
        if (c.clearOther)
            dialog->findChild<DateTimeSelector*>()->setDateTime(QDateTime());
        clickButton(confirmOf(dialog));
        EXPECT_EQ(toastTexts(dialog), QStringList{c.toast}) << c.name;
        EXPECT_TRUE(dialog && dialog->isVisible()) << c.name;
        delete dialog;
    }
    testsupport::pumpFor(300);
    EXPECT_EQ(creates->count(), 0u);
}

TEST_F(TodoDialogsTest, TheDeadlineIsCountedAtConfirmAndCutToTheMinuteOnTheMerchantsClock)
{
    // The machine's clock lies elsewhere: the merchant's day is what counts.
    qputenv("TZ", "America/New_York");
    tzset();
    struct Case
    {
        const char* name;
        const char* button;
        u64 now;
        u64 other; // the date chosen under "Other"
        QString expected;
    };
    const std::vector<Case> cases = {
        {"4 hours", "4 hours", merchantTime(2026, 3, 10, 10, 0, 30), 0, "2026-03-10 14:00:00"},
        {"24 hours", "24 hours", merchantTime(2026, 3, 10, 10, 0, 30), 0, "2026-03-11 10:00:00"},
        {"across midnight", "4 hours", merchantTime(2026, 3, 10, 22, 59, 20), 0, "2026-03-11 02:59:00"},
        {"other", "Other", merchantTime(2026, 3, 10, 10, 0, 30), merchantTime(2026, 4, 1, 18, 45, 59),
         "2026-04-01 18:45:00"},
    };
    for (const Case& c : cases) {
        // The core's heartbeat sets the clock back to the stand-in's now and then: a round
        // whose clock moved while it ran is run again.
        bool checked = false;
        for (int round = 0; round < 3 && !checked; ++round) {
            const std::shared_ptr<GatewayCalls> creates = answer("waiterCreateTodo", gatewayBody(Json::objectValue));
            TimeCorrector::calibrateTimestamp(c.now);
            QPointer<TodoEditDialog> dialog = TodoEditDialog::showDialog(session(), QString(), nullptr, "sid-2");
            chooseStandInType(dialog);
            clickButton(deadlineButton(dialog, c.button));
            auto* picker = dialog->findChild<DateTimeSelector*>();
            EXPECT_EQ(picker->isVisible(), c.other != 0) << c.name;
            if (c.other)
                picker->setDateTime(TextUtils::merchantDateTime(c.other));
            // Set on the press, counted on confirm: the clock has moved on 29 seconds since.
            TimeCorrector::calibrateTimestamp(c.now + 29000);
            clickButton(confirmOf(dialog));
            const u64 after = TimeCorrector::currentTimestamp();
            const bool moved = after - c.now > 30000;
            // Set to the stand-in's day before confirm, the date under "Other" had passed: refused.
            if (moved && !toastTexts(dialog).isEmpty()) {
                delete dialog;
                continue;
            }
            ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog; }, kTodoWaitMs)) << c.name;
            if (moved)
                continue;
            const Json::Value body = creates->last();
            EXPECT_EQ(TextUtils::timestampToString(body["deadlineTime"].asUInt64(), "yyyy-MM-dd hh:mm:ss"), c.expected)
                << c.name;
            EXPECT_EQ(body["todoTypeName"].asString(), "查物流") << c.name;
            EXPECT_EQ(body["todoTypeCode"].asString(), "T12") << c.name;
            EXPECT_EQ(body["sid"].asString(), "sid-2") << c.name;
            EXPECT_EQ(body["customerPin"].asString(), kCustomerPin.toStdString()) << c.name;
            EXPECT_EQ(body["assigneePin"].asString(), VORQCore::shareInstance()->currentUser().pin.toStdString())
                << c.name;
            checked = true;
        }
        EXPECT_TRUE(checked) << c.name;
    }
    TimeCorrector::calibrateTimestamp(0);
}

// Far from the merchant, the agent opens "Other", clicks a day of the calendar and types
// 10:00: the field and the deadline saved are ten o'clock of the merchant's clock.
TEST_F(TodoDialogsTest, ADeadlinePickedByHandIsReadOnTheMerchantsClockFarFromTheMerchant)
{
    const testsupport::MachineZone zone("America/Los_Angeles");
    TimeCorrector::setSystemTime(merchantTime(2026, 3, 10, 15, 20, 30));
    const std::shared_ptr<GatewayCalls> creates = answer("waiterCreateTodo", gatewayBody(Json::objectValue));
    QPointer<TodoEditDialog> dialog = TodoEditDialog::showDialog(session(), QString(), nullptr, "sid-2");
    chooseStandInType(dialog);
    clickButton(deadlineButton(dialog, "Other"));
    auto* field = dialog->findChild<DateTimeSelector*>();
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->findChild<Label*>()->text().toStdString(), "2026-03-11 15:20");
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    auto* calendar = field->findChild<QCalendarWidget*>();
    auto* time = field->findChild<QTimeEdit*>();
    ASSERT_TRUE(calendar && time);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return calendar->isVisible(); }, kTodoWaitMs));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 11));

    // The 15th is the only cell of that number in a month's grid.
    auto* days = calendar->findChild<QAbstractItemView*>();
    ASSERT_NE(days, nullptr);
    QModelIndex fifteenth;
    for (int row = 0; row < days->model()->rowCount() && !fifteenth.isValid(); ++row)
        for (int column = 0; column < days->model()->columnCount(); ++column)
            if (days->model()->index(row, column).data().toString() == "15")
                fifteenth = days->model()->index(row, column);
    ASSERT_TRUE(fifteenth.isValid());
    QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier, days->visualRect(fifteenth).center());
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 15));
    // The hours taken from the keyboard, and the new time typed over them.
    QTest::keyClick(time, Qt::Key_Home);
    QTest::keyClick(time, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(time, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(time, "1000");
    EXPECT_EQ(time->text().toStdString(), "10:00");
    EXPECT_EQ(field->findChild<Label*>()->text().toStdString(), "2026-03-15 10:00");

    clickButton(confirmOf(dialog));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog; }, kTodoWaitMs));
    const u64 deadline = creates->last()["deadlineTime"].asUInt64();
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(qint64(deadline), Qt::UTC).toString("yyyy-MM-dd HH:mm").toStdString(),
              "2026-03-15 02:00");
    EXPECT_EQ(TextUtils::timestampToString(deadline, "yyyy-MM-dd HH:mm").toStdString(), "2026-03-15 10:00");
    TimeCorrector::setSystemTime(0);
}

// The popups the to-do's fields open are drawn inside the dialog and on the screen, not past
// its edge over what lies beside or below it: the follower's and the related orders' lists
// and the calendar.
TEST_F(TodoDialogsTest, ThePopupsOfItsFieldsOpenInsideTheDialog)
{
    QPointer<TodoEditDialog> dialog = TodoEditDialog::showDialog(session(), QString(), nullptr, "sid-popups");
    ASSERT_TRUE(dialog);
    chooseStandInType(dialog);
    QWidget* panel = dialog->findChild<QWidget*>(QStringLiteral("DlgInnerWidget"));
    ASSERT_NE(panel, nullptr);
    const auto inside = [&](QWidget* popup, const char* what) {
        const QRect frame(panel->mapToGlobal(QPoint(0, 0)), panel->size());
        const QRect drawn = popup->frameGeometry();
        const QRect screen = panel->screen()->availableGeometry();
        if (frame.contains(drawn) && screen.contains(drawn))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << what << " at " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height()
               << ", the dialog at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
               << ", the screen " << screen.width() << "x" << screen.height();
    };
    for (const char* kind : {"vorq::WaiterSelector", "vorq::OrderSelector"}) {
        SCOPED_TRACE(kind);
        QWidget* selector = nullptr;
        for (QWidget* child : dialog->findChildren<QWidget*>())
            if (child->inherits(kind))
                selector = child;
        ASSERT_NE(selector, nullptr);
        QTest::mouseClick(selector, Qt::LeftButton, Qt::NoModifier, selector->rect().center());
        QWidget* list = nullptr;
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            for (QWidget* child : selector->findChildren<QWidget*>())
                if (child->isWindow() && child->isVisible())
                    list = child;
            return list != nullptr;
        }, kTodoWaitMs)) << "the field's list did not open";
        EXPECT_TRUE(inside(list, kind));
        list->close();
        testsupport::pumpFor(50);
    }

    clickButton(deadlineButton(dialog, "Other"));
    auto* field = dialog->findChild<DateTimeSelector*>();
    ASSERT_TRUE(field && field->isVisible());
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    auto* calendar = field->findChild<QCalendarWidget*>();
    ASSERT_TRUE(calendar);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return calendar->isVisible(); }, kTodoWaitMs));
    EXPECT_TRUE(inside(calendar->window(), "the calendar"));
    // The calendar's window goes before the dialog that holds it.
    calendar->window()->close();
    testsupport::pumpFor(50);
    delete dialog.data();
}

// The to-do's own deadline by keys alone: the "Other" choice, Tab to its field,
// Space opens the calendar with the keyboard on its days, the arrows walk them and Return takes
// the day and closes it; the deadline saved is that day's.
TEST_F(TodoDialogsTest, TheOwnDeadlineIsPickedByKeysAlone)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        TimeCorrector::setSystemTime(merchantTime(2026, 3, 10, 15, 20, 30));
        const std::shared_ptr<GatewayCalls> creates = answer("waiterCreateTodo", gatewayBody(Json::objectValue));
        QPointer<TodoEditDialog> dialog = TodoEditDialog::showDialog(session(), QString(), nullptr, "sid-keys");
        chooseStandInType(dialog);
        ASSERT_TRUE(keywalk::holdKeyboard(dialog));
        // The deadline's choices are one stop whose arrows walk them: "Other" is the third.
        QAbstractButton* other = deadlineButton(dialog, QCoreApplication::translate("vorq::TodoEditDialog", "Other"));
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other->group(), nullptr);
        QAbstractButton* entry = other->group()->checkedButton();
        if (!entry)
            entry = other->group()->buttons().first();
        ASSERT_GE(keywalk::tabTo(entry), 0);
        for (int i = 0; i < 3 && !other->hasFocus(); ++i)
            keywalk::press(Qt::Key_Right);
        ASSERT_TRUE(other->hasFocus());
        if (!other->isChecked())
            keywalk::press(Qt::Key_Space);
        ASSERT_TRUE(other->isChecked());
        auto* field = dialog->findChild<DateTimeSelector*>();
        ASSERT_TRUE(field->isVisible());
        ASSERT_GE(keywalk::tabTo(field), 0) << "Tab never reaches the deadline's field";
        keywalk::press(Qt::Key_Space);
        auto* calendar = field->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr) << "Space opened no calendar";
        ASSERT_TRUE(testsupport::pumpUntil([&] { return calendar->isVisible(); }, kTodoWaitMs));
        EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 11));
        auto* days = calendar->findChild<QAbstractItemView*>();
        ASSERT_NE(days, nullptr);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return days->hasFocus(); }, kTodoWaitMs))
            << "the calendar opened without the keyboard on its days";
        keywalk::press(Qt::Key_Right);
        keywalk::press(Qt::Key_Down);
        keywalk::press(Qt::Key_Return);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !calendar->isVisible(); }, kTodoWaitMs))
            << "Return on a day left the calendar open";
        EXPECT_EQ(field->findChild<Label*>()->text().toStdString(), "2026-03-19 15:20");

        clickButton(confirmOf(dialog));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog; }, kTodoWaitMs));
        const u64 deadline = creates->last()["deadlineTime"].asUInt64();
        EXPECT_EQ(TextUtils::timestampToString(deadline, "yyyy-MM-dd HH:mm").toStdString(), "2026-03-19 15:20");
        TimeCorrector::setSystemTime(0);
    }
}

// A submenu of the to-do's types, opened from its entry by Right, tells a reader the
// entry's name as it opens.
TEST_F(TodoDialogsTest, ATypesSubmenuIsHeardByItsEntry)
{
    QPointer<TodoEditDialog> dialog = TodoEditDialog::showDialog(session(), QString(), nullptr, "sid-submenu");
    ASSERT_NO_FATAL_FAILURE(chooseStandInType(dialog));
    QMenu* submenu = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->title() == QString::fromUtf8("物流问题"))
            submenu = menu;
    ASSERT_NE(submenu, nullptr) << "no submenu of the entry was opened";
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(submenu);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Name), QString::fromUtf8("物流问题"));
    delete dialog.data();
}

// The deadline's choices lie in a row: Down and Up walk them as Right and Left do, the
// keys a reader's user tries first in a group of choices.
TEST_F(TodoDialogsTest, TheDeadlinesChoicesWalkByDownAndUp)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        QPointer<TodoEditDialog> dialog = TodoEditDialog::showDialog(session(), QString(), nullptr, "sid-arrows");
        ASSERT_TRUE(keywalk::holdKeyboard(dialog));
        const auto choice = [&](const char* text) {
            return deadlineButton(dialog, QCoreApplication::translate("vorq::TodoEditDialog", text));
        };
        QAbstractButton* const row[] = {choice("4 Hour"), choice("24 Hour"), choice("Other")};
        for (QAbstractButton* button : row)
            ASSERT_NE(button, nullptr);
        QAbstractButton* entry = row[0]->group()->checkedButton();
        ASSERT_GE(keywalk::tabTo(entry ? entry : row[0]), 0);
        for (int i = 0; i < 3 && !row[0]->hasFocus(); ++i)
            keywalk::press(Qt::Key_Left);
        ASSERT_TRUE(row[0]->hasFocus());
        keywalk::press(Qt::Key_Down);
        EXPECT_TRUE(row[1]->hasFocus()) << "Down left the keyboard on "
                                        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        keywalk::press(Qt::Key_Down);
        EXPECT_TRUE(row[2]->hasFocus());
        keywalk::press(Qt::Key_Up);
        EXPECT_TRUE(row[1]->hasFocus());
        delete dialog.data();
    }
}

// A deadline picked under "Other" lies ahead of the merchant's now: earlier today is refused
// with a word and nothing sent, later today is saved.
TEST_F(TodoDialogsTest, ADeadlineEarlierTodayIsRefused)
{
    TimeCorrector::setSystemTime(merchantTime(2026, 3, 10, 15, 0, 0));
    const std::shared_ptr<GatewayCalls> creates = answer("waiterCreateTodo", gatewayBody(Json::objectValue));
    struct Case
    {
        const char* name;
        u64 picked;
        bool saved;
    };
    const Case cases[] = {{"nine this morning", merchantTime(2026, 3, 10, 9, 0, 0), false},
                          {"this very minute", merchantTime(2026, 3, 10, 15, 0, 0), false},
                          {"four this afternoon", merchantTime(2026, 3, 10, 16, 0, 0), true}};
    for (const Case& c : cases) {
        QPointer<TodoEditDialog> dialog = TodoEditDialog::showDialog(session(), QString(), nullptr, "sid-3");
        chooseStandInType(dialog);
        clickButton(deadlineButton(dialog, "Other"));
        dialog->findChild<DateTimeSelector*>()->setDateTime(TextUtils::merchantDateTime(c.picked));
        clickButton(confirmOf(dialog));
        if (c.saved) {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog; }, kTodoWaitMs)) << c.name;
            EXPECT_EQ(TextUtils::timestampToString(creates->last()["deadlineTime"].asUInt64(), "yyyy-MM-dd hh:mm"),
                      "2026-03-10 16:00")
                << c.name;
        } else {
            EXPECT_EQ(toastTexts(dialog), QStringList{"Choose a deadline after now"}) << c.name;
            EXPECT_TRUE(dialog && dialog->isVisible()) << c.name;
            delete dialog;
            testsupport::pumpFor(200);
            EXPECT_EQ(creates->count(), 0u) << c.name;
        }
    }
    EXPECT_EQ(creates->count(), 1u);
    TimeCorrector::setSystemTime(0);
}

TEST_F(TodoDialogsTest, AnExistingDeadlineShowsUnderOtherOnTheMerchantsClockBoundedFromItWhenPast)
{
    qputenv("TZ", "Europe/London");
    tzset();
    const std::shared_ptr<GatewayCalls> details = answer("waiterGetTodoDetail", refusal(""));
    QTodoTask task;
    task.todoID = 91;
    task.venderId = session().venderID;
    task.todoType = "退换货";
    task.todoTypeCode = "T21";
    task.deadlineTime = merchantTime(2025, 1, 2, 7, 30, 0);
    task.assigneeApp = "bsc.waiter";
    task.assigneePin = "Agent02";
    task.cPin = kCustomerPin;
    QPointer<TodoEditDialog> dialog = TodoEditDialog::showDialog(task, QString(), true, nullptr, QString());
    auto* picker = dialog->findChild<DateTimeSelector*>();
    EXPECT_TRUE(deadlineButton(dialog, "Other")->isChecked());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->findChild<Label*>()->text(), "2025-01-02 07:30");
    EXPECT_EQ(selectorOf(dialog)->currentType().name, "退换货");
    // Switching away hides the picker, back shows it again.
    clickButton(deadlineButton(dialog, "24 hours"));
    EXPECT_FALSE(picker->isVisible());
    clickButton(deadlineButton(dialog, "Other"));
    EXPECT_TRUE(picker->isVisible());
}

TEST_F(TodoDialogsTest, TheSceneOfTheTypesFollowsTheTasksCreator)
{
    struct Case
    {
        const char* name;
        bool modify;
        Json::Value detail;
        int scene;
    };
    Json::Value inspection = gatewayBody(Json::objectValue);
    inspection["body"]["creatorPin"] = "质检系统";
    Json::Value agent = gatewayBody(Json::objectValue);
    agent["body"]["creatorPin"] = "Agent02";
    const std::vector<Case> cases = {
        {"created by the quality system", true, inspection, 2},
        {"created by an agent", true, agent, 3},
        {"detail failed", true, refusal("no such todo"), 1},
        {"a new task", false, agent, 1},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<GatewayCalls> details = answer("waiterGetTodoDetail", c.detail);
        const std::shared_ptr<GatewayCalls> trees = answer("waiterGetTodoTypeTree", gatewayBody(Json::arrayValue));
        QTodoTask task;
        task.todoID = 55;
        task.venderId = session().venderID;
        QPointer<TodoEditDialog> dialog = TodoEditDialog::showDialog(task, QString(), c.modify, nullptr, QString());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return trees->count() == 1; }, kTodoWaitMs)) << c.name;
        EXPECT_EQ(trees->last()["scene"].asInt(), c.scene) << c.name;
        EXPECT_EQ(details->count(), c.modify ? 1u : 0u) << c.name;
        delete dialog;
    }
}

TEST_F(TodoDialogsTest, ASaveCreatesOrModifiesAndOnlyAModifySignalsTheChange)
{
    for (const bool modify : {false, true}) {
        const std::shared_ptr<GatewayCalls> creates = answer("waiterCreateTodo", gatewayBody(Json::objectValue));
        const std::shared_ptr<GatewayCalls> modifies = answer("waiterModifyTodo", gatewayBody(Json::objectValue));
        QTodoTask task;
        task.todoID = modify ? 4242 : 0;
        task.venderId = session().venderID;
        task.cApp = kCustomerApp;
        task.cPin = kCustomerPin;
        task.todoType = "催发货";
        task.todoTypeCode = "T11";
        task.assigneeApp = "bsc.waiter";
        task.assigneePin = "Agent02";
        task.remark = "kept remark";
        QPointer<TodoEditDialog> dialog = TodoEditDialog::showDialog(task, QString(), modify, nullptr, "sid-3");
        // The title says which of the two the dialog does.
        EXPECT_EQ(dialog->windowTitle().toStdString(), modify ? "Edit to-do" : "New to-do");
        QSignalSpy changed(dialog.data(), &TodoEditDialog::sigTodoChanged);
        clickButton(deadlineButton(dialog, "4 hours"));
        clickButton(confirmOf(dialog));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog; }, kTodoWaitMs)) << modify;
        EXPECT_EQ(creates->count(), modify ? 0u : 1u);
        EXPECT_EQ(modifies->count(), modify ? 1u : 0u);
        const Json::Value body = modify ? modifies->last() : creates->last();
        EXPECT_EQ(body["remark"].asString(), "kept remark");
        EXPECT_EQ(body["assigneePin"].asString(), "Agent02");
        if (modify) {
            EXPECT_EQ(body["todoItemId"].asUInt64(), 4242u);
            ASSERT_EQ(changed.size(), 1);
            EXPECT_EQ(changed.at(0).at(0).value<uint64_t>(), 4242u);
        } else {
            EXPECT_EQ(changed.size(), 0);
        }
    }
}

TEST_F(TodoDialogsTest, AFailedSaveSaysWhyAndKeepsTheFormAndADoubleClickSavesOnce)
{
    struct Case
    {
        const char* name;
        Json::Value reply;
        QString toast;
        bool offline = false; // the client goes offline once the form is filled in
    };
    const std::vector<Case> cases = {
        // The program's own words first, the server's after them as the detail.
        {"with a message", refusal("too many to-dos"), "The to-do was not saved. Try again later\u2028Server: too many to-dos"},
        {"without a message", refusal(""), "The to-do was not saved. Try again later"},
        // Last: the client stays offline until the case ends.
        {"offline", gatewayBody(Json::objectValue), "The to-do was not saved. Go online or away and try again",
         true},
    };
    for (const Case& c : cases) {
        // Held long enough for the third click to come before the answer, on a busy machine too.
        const std::shared_ptr<GatewayCalls> creates = answer("waiterCreateTodo", c.reply, 2000);
        QPointer<TodoEditDialog> dialog = TodoEditDialog::showDialog(session(), "from the page", nullptr, "sid-4");
        chooseStandInType(dialog);
        clickButton(deadlineButton(dialog, "24 hours"));
        std::unique_ptr<OfflineClient> offline;
        if (c.offline) {
            offline = std::make_unique<OfflineClient>(standIn());
            ASSERT_TRUE(offline->offline());
        }
        QPushButton* confirm = confirmOf(dialog);
        doubleClick(confirm);
        if (!c.offline) {
            testsupport::pumpFor(100);
            clickButton(confirm);
        }
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(dialog).isEmpty(); }, kTodoWaitMs)) << c.name;
        EXPECT_EQ(toastTexts(dialog), QStringList{c.toast}) << c.name;
        testsupport::pumpFor(300);
        // Offline the save never leaves the client.
        EXPECT_EQ(creates->count(), c.offline ? 0u : 1u) << c.name;
        if (!c.offline) {
            EXPECT_EQ(creates->last()["remark"].asString(), "from the page") << c.name;
        }
        // Open with its content, confirm usable again.
        ASSERT_TRUE(dialog && dialog->isVisible()) << c.name;
        EXPECT_TRUE(confirm->isEnabled()) << c.name;
        EXPECT_TRUE(selectorOf(dialog)->hasCurrentType()) << c.name;
        delete dialog;
    }
}

// In the Chinese program a server's English refusal never stands alone: the program says
// in Chinese what failed, with the server's words after it.
TEST_F(TodoDialogsTest, ARefusalIsToldInTheProgramsWordsWithTheServersAsTheDetail)
{
    testsupport::InChinese chinese;
    const std::shared_ptr<GatewayCalls> creates =
        answer("waiterCreateTodo", refusal("venderId, customerPin, todoTypeName or sid missing"));
    QPointer<TodoEditDialog> dialog = TodoEditDialog::showDialog(session(), "from the page", nullptr, "sid-6");
    chooseStandInType(dialog);
    clickButton(deadlineButton(dialog, QString::fromUtf8("24小时")));
    clickButton(confirmOf(dialog));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(dialog).isEmpty(); }, kTodoWaitMs));
    EXPECT_EQ(toastTexts(dialog).join('|').toStdString(),
              "待办保存失败，请稍后重试\u2028服务器：venderId, customerPin, todoTypeName or sid missing");
    EXPECT_EQ(creates->count(), 1u);
    delete dialog;
}

TEST_F(TodoDialogsTest, APastedRemarkIsCutAtAHundredCharacters)
{
    const std::shared_ptr<GatewayCalls> creates = answer("waiterCreateTodo", gatewayBody(Json::objectValue));
    QPointer<TodoEditDialog> dialog = TodoEditDialog::showDialog(session(), QString(), nullptr, "sid-5");
    chooseStandInType(dialog);
    clickButton(deadlineButton(dialog, "4 hours"));
    auto* editor = dialog->findChild<CountTextEdit*>()->findChild<TextEdit*>();
    editor->setFocus();
    QApplication::clipboard()->setText(QString(50000, QChar('x')));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialog->findChild<CountTextEdit*>()->getContent().size(), 100);
    clickButton(confirmOf(dialog));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog; }, kTodoWaitMs));
    EXPECT_EQ(creates->last()["remark"].asString(), std::string(100, 'x'));
}

TEST_F(TodoDialogsTest, TheTypeMenuOffersTwoLevelsAndAFailedQueryKeepsTheType)
{
    Json::Value tree(Json::arrayValue);
    Json::Value group(Json::objectValue);
    group["name"] = "Refunds";
    group["code"] = "R";
    for (const char* leaf : {"Refund 1", "Refund 2", "Refund 3"}) {
        Json::Value child(Json::objectValue);
        child["name"] = leaf;
        child["code"] = std::string("R") + leaf[7];
        child["processTemplate"] = std::string("done: ") + leaf;
        group["children"].append(child);
    }
    tree.append(group);
    Json::Value single(Json::objectValue);
    single["name"] = "Callback";
    single["code"] = "C";
    // A type without children of its own is chosen as it stands.
    single["children"] = Json::Value(Json::arrayValue);
    tree.append(single);
    const std::shared_ptr<GatewayCalls> trees = answer("waiterGetTodoTypeTree", gatewayBody(tree));
    TodoSelector selector;
    selector.setFixedSize(320, 32);
    selector.show();
    selector.queryTodoTypes(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return trees->count() == 1; }, kTodoWaitMs));
    testsupport::pumpFor(300);
    const QList<QStringList> offered = chooseType(&selector, {"Refunds", "Refund 3"});
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0], (QStringList{"Refunds", "Callback"}));
    EXPECT_EQ(offered[1], (QStringList{"Refund 1", "Refund 2", "Refund 3"}));
    EXPECT_EQ(selector.currentType().typeCode, "R3");
    EXPECT_EQ(selector.currentType().processTemplate, "done: Refund 3");
    EXPECT_EQ(selector.findChild<Label*>()->text(), "Refund 3");

    // By the keys of a drop-down on the field's stop, as by a click; a plain arrow key moves on.
    selector.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&selector));
    selector.setFocus(Qt::TabFocusReason);
    QWidget* stop = QApplication::focusWidget();
    ASSERT_TRUE(stop && selector.isAncestorOf(stop));
    struct Key
    {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* leaf;
        const char* code;
    };
    for (const Key& k : {Key{"Alt+Down", Qt::Key_Down, Qt::AltModifier, "Refund 1", "R1"},
                         Key{"Alt+Up", Qt::Key_Up, Qt::AltModifier, "Callback", "C"},
                         Key{"F4", Qt::Key_F4, Qt::NoModifier, "Refund 3", "R3"}}) {
        SCOPED_TRACE(k.what);
        const QStringList path = QLatin1String(k.leaf) == QLatin1String("Callback")
                                     ? QStringList{k.leaf}
                                     : QStringList{QStringLiteral("Refunds"), QLatin1String(k.leaf)};
        const QList<QStringList> byKey =
            chooseType(&selector, path, [&] { QTest::keyClick(stop, k.key, k.modifiers); });
        ASSERT_FALSE(byKey.isEmpty()) << "no menu opened";
        EXPECT_EQ(byKey[0], (QStringList{"Refunds", "Callback"}));
        EXPECT_EQ(selector.currentType().typeCode.toStdString(), k.code);
    }

    // A failed query leaves the type chosen.
    const std::shared_ptr<GatewayCalls> refused = answer("waiterGetTodoTypeTree", refusal("tree down"));
    selector.queryTodoTypes(3);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return refused->count() == 1; }, kTodoWaitMs));
    testsupport::pumpFor(300);
    EXPECT_EQ(selector.currentType().typeCode, "R3");
}

TEST_F(TodoDialogsTest, TheFieldOpenedBeforeItsTypesCameOpensWithThem)
{
    Json::Value tree(Json::arrayValue);
    Json::Value single(Json::objectValue);
    single["name"] = "Callback";
    single["code"] = "C";
    single["children"] = Json::Value(Json::arrayValue);
    tree.append(single);
    // The editor asks for its types as it opens; the agent presses the field's key first.
    const std::shared_ptr<GatewayCalls> trees = answer("waiterGetTodoTypeTree", gatewayBody(tree), 1500);
    TodoSelector selector;
    selector.setFixedSize(320, 32);
    selector.show();
    selector.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&selector));
    selector.setFocus(Qt::TabFocusReason);
    QWidget* stop = QApplication::focusWidget();
    ASSERT_TRUE(stop && selector.isAncestorOf(stop));
    selector.queryTodoTypes(1);
    const QList<QStringList> offered =
        chooseType(&selector, {"Callback"}, [&] { QTest::keyClick(stop, Qt::Key_F4); });
    ASSERT_FALSE(offered.isEmpty()) << "no menu opened";
    EXPECT_EQ(offered[0], QStringList{"Callback"});
    EXPECT_EQ(trees->count(), 1u);
    EXPECT_EQ(selector.currentType().typeCode.toStdString(), "C");
}

TEST_F(TodoDialogsTest, AGroupOfTheTypeMenuOpensUnderThePointerWithoutAClick)
{
    Json::Value tree(Json::arrayValue);
    Json::Value group(Json::objectValue);
    group["name"] = "Refunds";
    group["code"] = "R";
    for (const char* leaf : {"Refund 1", "Refund 2"}) {
        Json::Value child(Json::objectValue);
        child["name"] = leaf;
        child["code"] = std::string("R") + leaf[7];
        group["children"].append(child);
    }
    Json::Value single(Json::objectValue);
    single["name"] = "Callback";
    single["code"] = "C";
    single["children"] = Json::Value(Json::arrayValue);
    tree.append(single);
    tree.append(group);
    const std::shared_ptr<GatewayCalls> trees = answer("waiterGetTodoTypeTree", gatewayBody(tree));
    TodoSelector selector;
    selector.setFixedSize(320, 32);
    selector.show();
    selector.queryTodoTypes(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return trees->count() == 1; }, kTodoWaitMs));
    testsupport::pumpFor(300);

    // The pointer goes down the menu from its first entry to the group and rests there; the
    // group's entries come, and a click on one chooses it.
    auto opened = std::make_shared<bool>(false);
    auto moves = std::make_shared<int>(0);
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, opened, moves] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        if (popup->title() == QLatin1String("Refunds")) {
            *opened = true;
            timer->stop();
            for (QAction* action : popup->actions())
                if (action->text() == QLatin1String("Refund 2"))
                    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(action).center());
            return;
        }
        QAction* wanted = popup->actions().value(1);
        if (!wanted)
            return;
        // One step onto the group, as a pointer that jumps there, where it stays (about 2 s).
        if (*moves < 100) {
            if (*moves == 0)
                QTest::mouseMove(popup, popup->actionGeometry(wanted).center());
            ++*moves;
            return;
        }
        popup->close();
        timer->stop();
    });
    timer->start();
    QTest::mouseClick(&selector, Qt::LeftButton, Qt::NoModifier, selector.rect().center());
    testsupport::pumpUntil([&] { return !QApplication::activePopupWidget(); }, kTodoWaitMs);
    delete timer;
    EXPECT_TRUE(*opened) << "the group's entries never came under a resting pointer";
    EXPECT_EQ(selector.currentType().typeCode.toStdString(), "R2");
}

TEST_F(TodoDialogsTest, AnEmptyTreeOpensAnEmptyMenuAndChoosesNothing)
{
    // An empty answer keeps the tree stored before it, which only a first query lacks.
    if (standIn().gatewayCalls("waiterGetTodoTypeTree") > 0)
        GTEST_SKIP() << "an earlier case of this process stored a tree; run this one alone";
    const std::shared_ptr<GatewayCalls> trees = answer("waiterGetTodoTypeTree", gatewayBody(Json::arrayValue));
    TodoSelector selector;
    selector.setFixedSize(320, 32);
    selector.show();
    selector.queryTodoTypes(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return trees->count() == 1; }, kTodoWaitMs));
    testsupport::pumpFor(300);
    const QList<QStringList> offered = chooseType(&selector, {"anything"});
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered[0].isEmpty());
    EXPECT_FALSE(selector.hasCurrentType());
}

TEST_F(TodoDialogsTest, ProcessingSendsAResultOfOneToAHundredCharactersOnceAndSaysWhyItFailed)
{
    struct Case
    {
        const char* name;
        QString text;
        Json::Value reply;
        QString toast; // empty: sent and closed
        bool sent;
        bool offline = false;
    };
    const std::vector<Case> cases = {
        {"empty", QString(), gatewayBody(Json::objectValue), "Enter the text to send", false},
        {"a hundred", QString(100, 'a'), gatewayBody(Json::objectValue), QString(), true},
        {"refused with a message", "done", refusal("closed already"), "The to-do could not be handled. Try again later",
         true},
        {"refused", "done", refusal(""), "The to-do could not be handled. Try again later", true},
        // Last: the client stays offline until the case ends.
        {"offline", "done", gatewayBody(Json::objectValue),
         "The to-do could not be handled. Go online or away and try again", false, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<OfflineClient> offline;
        if (c.offline) {
            offline = std::make_unique<OfflineClient>(standIn());
            ASSERT_TRUE(offline->offline());
        }
        const std::shared_ptr<GatewayCalls> processes = answer("waiterProcessTodo", c.reply, 600);
        QPointer<TodoSendDialog> dialog = TodoSendDialog::showDialog(session(), 12345, c.text, nullptr);
        QSignalSpy changed(dialog.data(), &TodoSendDialog::sigTodoChanged);
        QPushButton* confirm = confirmOf(dialog);
        doubleClick(confirm);
        if (c.toast.isEmpty()) {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog; }, kTodoWaitMs)) << c.name;
            EXPECT_EQ(changed.size(), 1) << c.name;
        } else {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(dialog).isEmpty(); }, kTodoWaitMs)) << c.name;
            QStringList toasts = toastTexts(dialog);
            toasts.removeDuplicates();
            EXPECT_EQ(toasts, QStringList{c.toast}) << c.name;
            EXPECT_EQ(changed.size(), 0) << c.name;
        }
        testsupport::pumpFor(300);
        EXPECT_EQ(processes->count(), c.sent ? 1u : 0u) << c.name;
        if (c.sent) {
            EXPECT_EQ(processes->last()["processResult"].asString(), c.text.toStdString()) << c.name;
            EXPECT_EQ(processes->last()["todoItemId"].asUInt64(), 12345u) << c.name;
        }
        delete dialog;
    }
}

TEST_F(TodoDialogsTest, AResultTypedPastAHundredIsCutAndTheAnalyticsNameOnlyTheTask)
{
    QPointer<TodoSendDialog> dialog = TodoSendDialog::showDialog(session(), 12345, QString(100, 'b'), nullptr);
    auto* editor = dialog->findChild<TextEdit*>();
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, "c");
    EXPECT_EQ(dialog->findChild<CountTextEdit*>()->getContent(), QString(100, 'b'));
    EXPECT_EQ(dialog->pointParam(), "{\"todoId\":12345}");
}

class TodoGoldenTest : public testsupport::InEachLanguage, public TodoDialogsTest
{
};

TEST_P(TodoGoldenTest, TheFilledEditorLooksAsItsGolden)
{
    const QString name = QString("todo_editor_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kGoldens, name, GetParam().dpi, "geekblue", []() -> QWidget* {
            QTodoTask task;
            task.todoType = "查物流";
            task.todoTypeCode = "T12";
            task.orderIds = "";
            task.assigneeApp = "bsc.waiter";
            task.assigneePin = "Agent02";
            auto* dialog = new TodoEditDialog(task, "Call the customer back about the parcel", false, nullptr, "");
            for (RadioButton* button : dialog->findChildren<RadioButton*>())
                if (button->text() == "24 hours")
                    button->setChecked(true);
            testsupport::pumpFor(100);
            return dialog;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, TodoGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace tododialogstest
