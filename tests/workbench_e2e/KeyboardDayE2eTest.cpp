// The agent's day with the keyboard alone, in the real workbench program driven through the
// X server: no pointer after the login. The waiting customers opened in turn from the list,
// a reply, a quick reply, an emoji, a transfer with a remark, a to-do, the presence, a
// setting changed, one consultation ended with Escape from the input box, and the quit. Each
// step checks where the keyboard is.
#include "E2eFixture.h"

#include "agent/AgentChat.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <set>
#include <string>

// Named, for it shares a unity batch with the other e2e files.
namespace keyboard_e2e {

using e2e::packetsNamed;
using e2e::packetsOf;
using e2e::pressKey;

// The program speaks Chinese: the exam's "Later Exam", the team's quick reply of the day
// with its quick code (tools/agent, dayScript), the suspend presence, the quit dialog's
// "Exit program", the transfer reason popup's "transfer".
const char kLaterExam[] = "稍后考试";
const char kGreeting[] = "感谢您的耐心等待！";
const char kReply[] = "Hello, let me check that for you";
const char kExitProgram[] = "退出程序";
const char kOneDay[] = "24小时";
const char kColleague[] = "colleague01";
const int kMostTabs = 80;

class KeyboardDayE2e : public e2e::E2eFixture
{
protected:
    // Where the keyboard is, as the probe tells it.
    QJsonObject focus() { return run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("focus")}}); }

    static QString describe(const QJsonObject& focused)
    {
        return QString::fromUtf8(QJsonDocument(focused).toJson(QJsonDocument::Compact));
    }

    // The step holds once the keyboard is on a visible widget that passes.
    bool focusOn(const QString& name, const std::function<bool(const QJsonObject&)>& holds, int timeoutMs = 10000)
    {
        QJsonObject focused;
        const bool on = step(name, [&] {
            focused = focus();
            return focused.value(QStringLiteral("found")).toBool() && focused.value(QStringLiteral("visible")).toBool()
                   && holds(focused);
        }, timeoutMs);
        if (!on)
            ADD_FAILURE() << "the keyboard is on " << describe(focused).toStdString();
        return on;
    }

    static std::function<bool(const QJsonObject&)> named(const QString& name, const QString& windowClass = QString())
    {
        return [name, windowClass](const QJsonObject& focused) {
            return focused.value(QStringLiteral("name")).toString() == name
                   && (windowClass.isEmpty() || focused.value(QStringLiteral("windowClass")).toString() == windowClass);
        };
    }
    static std::function<bool(const QJsonObject&)> ofClass(const QString& className, const QString& windowClass = QString())
    {
        return [className, windowClass](const QJsonObject& focused) {
            return focused.value(QStringLiteral("class")).toString() == className
                   && (windowClass.isEmpty() || focused.value(QStringLiteral("windowClass")).toString() == windowClass);
        };
    }

    // Tab (or the key given) until the keyboard is on a widget that passes; false after
    // kMostTabs presses.
    bool keyTo(const QString& name, const std::function<bool(const QJsonObject&)>& holds,
               const QString& key = QStringLiteral("Tab"))
    {
        QJsonObject focused;
        for (int press = 0; press <= kMostTabs; ++press) {
            // Each key is let through before the next: the focus has moved once it differs.
            const QJsonObject before = focus();
            if (before.value(QStringLiteral("found")).toBool() && before.value(QStringLiteral("visible")).toBool()
                && holds(before))
                return true;
            pressKey(key);
            testsupport::pumpUntil([&] { return focus() != before; }, 1000);
        }
        failStep(name);
        ADD_FAILURE() << "the keyboard is on " << describe(focus()).toStdString();
        return false;
    }

    // The customer whose chat is open: the chat head names one of them.
    QString openCustomer()
    {
        for (const char* pin : {"cust1", "cust2", "cust3"}) {
            const QJsonObject head = run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                                                  {QStringLiteral("text"), QString::fromLatin1(pin)},
                                                                  {QStringLiteral("class"), QStringLiteral("QLabel")},
                                                                  {QStringLiteral("in"), QStringLiteral("vorq::ReceptionChatAreaHeadWidget")}});
            if (head.value(QStringLiteral("visible")).toBool())
                return QString::fromLatin1(pin);
        }
        return QString();
    }

    std::size_t listed()
    {
        std::size_t count = 0;
        for (const char* pin : {"cust1", "cust2", "cust3"})
            count += run->probe().row(QString::fromStdString(agent::consultationID(pin))).value(QStringLiteral("found")).toBool();
        return count;
    }

    // Shift+Space puts the caret in the input box; in the box it is a space, so it is
    // pressed only from elsewhere.
    void toTheBox()
    {
        if (focus().value(QStringLiteral("name")).toString() != QLatin1String("TextEditBackZaved"))
            pressKey(QStringLiteral("shift+space"));
    }

    bool inputFocused()
    {
        return focusOn(QStringLiteral("keyboard in the input box"), named(QStringLiteral("TextEditBackZaved"), QStringLiteral("vorq::MainWindow")));
    }

    // The agent's text messages that reached the stand-in with the text.
    std::size_t sent(const QString& text)
    {
        std::size_t count = 0;
        for (const Json::Value& packet : packetsNamed(standIn, "chat_message"))
            count += packet["body"]["type"].asString() == "text"
                     && QString::fromStdString(packet["body"]["content"].asString()).trimmed() == text;
        return count;
    }
};

TEST_F(KeyboardDayE2e, TheDayWithTheKeyboardAlone)
{
    ASSERT_TRUE(run->start()) << "the program's probe did not answer";
    ASSERT_FALSE(loginWindowPlaced().isEmpty());
    ASSERT_TRUE(logIn(QStringLiteral("Agent01"), QStringLiteral("any-password")));
    ASSERT_FALSE(mainWindowShown(1).isEmpty());
    // With a tray on the desktop the program's icon is a window of its own there.
    if (withTray()) {
        ASSERT_TRUE(step("icon in the tray", [&] { return !windowOfClass(QStringLiteral("QSystemTrayIconSys")).isEmpty(); }));
    }

    // The start-up pull's exam takes the keyboard; "Later Exam" by Tab and Space, and the
    // keyboard is back in the main window, on a control shown.
    ASSERT_TRUE(focusOn(QStringLiteral("exam has the keyboard"),
                        [](const QJsonObject& f) {
                            return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::WaiterTrainingExam");
                        },
                        60000));
    ASSERT_TRUE(keyTo(QStringLiteral("later exam"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("text")).toString() == QString::fromUtf8(kLaterExam);
    }));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("exam closed", [&] { return windowOfClass(QStringLiteral("vorq::WaiterTrainingExam")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back in the main window"),
                        [](const QJsonObject& f) { return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::MainWindow"); }));

    // The waiting customers, opened in turn from the list with the arrows.
    ASSERT_TRUE(step("consultations listed", [&] { return listed() == 3; }));
    ASSERT_TRUE(keyTo(QStringLiteral("consultation list"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("current")).toString().contains(QLatin1String("cust"))
               || (f.value(QStringLiteral("class")).toString() == QLatin1String("vorq::TreeWidget")
                   && f.value(QStringLiteral("rows")).toInt() == 3);
    }));
    std::set<QString> opened;
    for (int turn = 0; turn < 3; ++turn) {
        const QString before = openCustomer();
        pressKey(QStringLiteral("Down"));
        QString now;
        ASSERT_TRUE(step("next customer opened", [&] {
            now = openCustomer();
            return !now.isEmpty() && now != before;
        })) << "turn " << turn << ", the keyboard on " << describe(focus()).toStdString();
        opened.insert(now);
        ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the list or the box"), [](const QJsonObject& f) {
            return f.value(QStringLiteral("name")).toString() == QLatin1String("TextEditBackZaved")
                   || f.value(QStringLiteral("class")).toString() == QLatin1String("vorq::TreeWidget");
        }));
    }
    EXPECT_EQ(3u, opened.size()) << "each waiting customer opened once";

    // A reply: Shift+Space puts the caret in the box, Enter sends.
    toTheBox();
    ASSERT_TRUE(inputFocused());
    const QString customer = openCustomer();
    e2e::typeText(QString::fromUtf8(kReply));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("reply sent", [&] { return sent(QString::fromUtf8(kReply)) == 1; }));
    ASSERT_TRUE(inputFocused());

    // A quick reply by its code: "/ty", the popup's first phrase with Enter, Enter sends.
    e2e::typeText(QStringLiteral("/ty"));
    ASSERT_TRUE(step("quick replies offered", [&] { return !windowOfClass(QStringLiteral("vorq::QuickReplyPopup")).isEmpty(); }));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("phrase in the box", [&] {
        return run->probe().widget(QStringLiteral("TextEditBackZaved")).value(QStringLiteral("text")).toString().contains(
            QString::fromUtf8(kGreeting));
    }));
    ASSERT_TRUE(inputFocused());
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("phrase sent", [&] { return sent(QString::fromUtf8(kGreeting)) == 1; }));

    // An emoji: Shift+Tab to the tool bar's emoji button, Space opens the picker with the
    // keyboard on its page, Right and Enter put the second emoji in the box.
    ASSERT_TRUE(keyTo(QStringLiteral("emoji button"), named(QStringLiteral("SelectFace")), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard in the picker"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::EmojiMainWidget")
               && f.value(QStringLiteral("class")).toString() == QLatin1String("vorq::EmojiItem");
    }));
    pressKey(QStringLiteral("Right"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("picker closed", [&] { return windowOfClass(QStringLiteral("vorq::EmojiMainWidget")).isEmpty(); }));
    // The keyboard is back where it was, on the emoji button; Shift+Space to the box.
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the emoji button"), named(QStringLiteral("SelectFace"))));
    toTheBox();
    ASSERT_TRUE(inputFocused());
    ASSERT_TRUE(step("emoji in the box", [&] {
        return run->probe().widget(QStringLiteral("TextEditBackZaved")).value(QStringLiteral("text")).toString().contains(
            QChar::ObjectReplacementCharacter);
    }));
    const std::size_t messages = packetsOf(standIn, "chat_message");
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("emoji sent", [&] { return packetsOf(standIn, "chat_message") == messages + 1; }));

    // A to-do: Tab to the chat head's to-do button, Space; the dialog has the keyboard; its
    // type from the type field's menu by Enter and the arrows, the deadline of 24 hours by
    // Space; Tab leaves the remark;
    // the confirm by Space; the keyboard is back on the to-do button.
    ASSERT_TRUE(keyTo(QStringLiteral("to-do button"), named(QStringLiteral("TodoBtn"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("to-do dialog has the keyboard"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::TodoEditDialog");
    }));
    // The type field's stop is its arrow: Space opens the field's menu.
    const auto typeField = [](const QJsonObject& f) {
        return f.value(QStringLiteral("class")).toString() == QLatin1String("vorq::TodoSelector")
               || f.value(QStringLiteral("in")).toString().startsWith(QLatin1String("vorq::TodoSelector"));
    };
    ASSERT_TRUE(keyTo(QStringLiteral("to-do type"), typeField));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("type menu", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    for (const char* key : {"Down", "Right", "Return"})
        pressKey(QString::fromLatin1(key));
    ASSERT_TRUE(step("type menu closed", [&] { return windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the type"), typeField));
    // The deadlines are one stop, whose choices the arrows walk.
    ASSERT_TRUE(keyTo(QStringLiteral("to-do deadlines"), ofClass(QStringLiteral("vorq::RadioButton"), QStringLiteral("vorq::TodoEditDialog"))));
    ASSERT_TRUE(keyTo(QStringLiteral("to-do deadline"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("text")).toString() == QString::fromUtf8(kOneDay);
    }, QStringLiteral("Right")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("deadline chosen", [&] { return focus().value(QStringLiteral("checked")).toBool(); }));
    ASSERT_TRUE(keyTo(QStringLiteral("to-do remark"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("class")).toString() == QLatin1String("vorq::TextEdit")
               && f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::TodoEditDialog");
    }));
    e2e::typeText(QStringLiteral("call back"));
    // Tab leaves the remark: no tab character in it.
    ASSERT_TRUE(keyTo(QStringLiteral("to-do confirm"), named(QStringLiteral("confirmBtn"), QStringLiteral("vorq::TodoEditDialog"))));
    EXPECT_FALSE(run->probe()
                     .widget(QString(), QString(), QStringLiteral("vorq::TextEdit"), QStringLiteral("vorq::TodoEditDialog"))
                     .value(QStringLiteral("text"))
                     .toString()
                     .contains(QLatin1Char('\t')));
    pressKey(QStringLiteral("space"));
    // What the stand-in on main serves: the create request reaches it (it may refuse it).
    ASSERT_TRUE(step("to-do asked for", [&] { return !testsupport::gatewayBodies(standIn, "waiterCreateTodo").empty(); }));
    if (windowOfClass(QStringLiteral("vorq::TodoEditDialog")).isEmpty() == false)
        pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("to-do dialog closed", [&] { return windowOfClass(QStringLiteral("vorq::TodoEditDialog")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the to-do button"), named(QStringLiteral("TodoBtn"))));

    // The transfer with a remark: Ctrl+R from the box; the list has the keyboard; the
    // organisation's group opened with Enter, the colleague below it, Ctrl+Enter asks for the
    // remark, whose first reason and "transfer" are chosen by Space.
    toTheBox();
    ASSERT_TRUE(inputFocused());
    const QString transferred = openCustomer();
    pressKey(QStringLiteral("ctrl+r"));
    ASSERT_TRUE(focusOn(QStringLiteral("transfer list has the keyboard"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::TransferDialog");
    }));
    ASSERT_TRUE(keyTo(QStringLiteral("transfer tree"), ofClass(QStringLiteral("vorq::TreeWidget"), QStringLiteral("vorq::TransferDialog"))));
    ASSERT_TRUE(step("organisation listed", [&] { return !run->probe().rows(QStringLiteral("vorq::TransferDialog")).isEmpty(); }));
    pressKey(QStringLiteral("Down"));
    if (run->probe().rows(QStringLiteral("vorq::TransferDialog")).size() < 2)
        pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("colleague listed", [&] { return run->probe().rows(QStringLiteral("vorq::TransferDialog")).size() >= 2; }));
    pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("ctrl+Return"));
    ASSERT_TRUE(focusOn(QStringLiteral("remark popup has the keyboard"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::TransferReasonWidget");
    }));
    ASSERT_TRUE(keyTo(QStringLiteral("first reason"), ofClass(QStringLiteral("vorq::RadioButton"), QStringLiteral("vorq::TransferReasonWidget"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(keyTo(QStringLiteral("transfer with the remark"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::TransferReasonWidget")
               && f.value(QStringLiteral("class")).toString() == QLatin1String("vorq::PushButton")
               && f.value(QStringLiteral("name")).toString() == QLatin1String("confirmBtn");
    }));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("transfer packet", [&] { return packetsOf(standIn, "chat_transfer_partern") >= 1; }));
    const Json::Value transfer = packetsNamed(standIn, "chat_transfer_partern").front()["body"];
    EXPECT_EQ(kColleague, transfer["waiter"].asString());
    EXPECT_EQ(transferred.toStdString(), transfer["customer"].asString());
    EXPECT_FALSE(transfer["reason"].asString().empty()) << "the remark goes with the transfer";
    ASSERT_TRUE(step("transfer list closed", [&] { return windowOfClass(QStringLiteral("vorq::TransferDialog")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back in the main window after the transfer"),
                        [](const QJsonObject& f) { return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::MainWindow"); }));

    // The presence: Tab to the presence pill's arrow, Space opens the choice with the
    // keyboard in it, the arrows to "suspend", Enter; the stand-in hears it.
    const std::size_t presences = packetsOf(standIn, "waiter_status_switch");
    ASSERT_TRUE(keyTo(QStringLiteral("presence"), named(QStringLiteral("NewDownIcon"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("presence choice has the keyboard"), ofClass(QStringLiteral("vorq::UserStateItemWidget"), QStringLiteral("vorq::UserStateSwitchWidget"))));
    ASSERT_TRUE(keyTo(QStringLiteral("suspend"), named(QStringLiteral("UserSuspend")), QStringLiteral("Down")));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("presence changed", [&] { return packetsOf(standIn, "waiter_status_switch") > presences; }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the presence"), named(QStringLiteral("NewDownIcon"))));

    // The settings from the main menu by its key, one switch toggled by Space.
    ASSERT_TRUE(keyTo(QStringLiteral("main menu"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("name")).toString() == QLatin1String("Setting")
               && f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::MainWindow")
               && f.value(QStringLiteral("text")).toString().isEmpty();
    }, QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("menu shown", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the settings page"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::MainWindow")
               && f.value(QStringLiteral("in")).toString().contains(QLatin1String("SettingsPanel"));
    }));
    ASSERT_TRUE(keyTo(QStringLiteral("a switch"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("class")).toString() == QLatin1String("QCheckBox")
               && f.value(QStringLiteral("in")).toString().contains(QLatin1String("SettingsPanel"));
    }));
    const bool was = focus().value(QStringLiteral("checked")).toBool();
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("setting changed", [&] { return focus().value(QStringLiteral("checked")).toBool() != was; }));

    // Back at reception (its left-bar key), Escape from the empty box ends the open
    // consultation: the only way one leaves the list in this day but the transfer.
    // The chat on screen is still the transferred one: a customer of the list is opened
    // from it first.
    ASSERT_TRUE(keyTo(QStringLiteral("reception"), named(QStringLiteral("LeftbarReception"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(keyTo(QStringLiteral("consultation list again"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("class")).toString() == QLatin1String("vorq::TreeWidget")
               && f.value(QStringLiteral("current")).toString().contains(QLatin1String("cust"));
    }));
    pressKey(QStringLiteral("Down"));
    ASSERT_TRUE(step("a listed customer opened", [&] {
        const QString now = openCustomer();
        return !now.isEmpty() && now != transferred;
    }));
    toTheBox();
    ASSERT_TRUE(inputFocused());
    const std::size_t before = listed();
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("consultation ended", [&] { return listed() == before - 1; }))
        << "windows open: " << QJsonDocument(run->probe().windows()).toJson(QJsonDocument::Compact).toStdString();

    // The quit by its key, "Exit program" chosen with the arrows, confirmed by Enter.
    const std::size_t logouts = packetsOf(standIn, "out");
    pressKey(QStringLiteral("alt+c"));
    ASSERT_TRUE(focusOn(QStringLiteral("quit dialog has the keyboard"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::QuitConfirmDialog");
    }));
    // The two answers are one stop, whose choices the arrows walk.
    ASSERT_TRUE(keyTo(QStringLiteral("quit answers"), ofClass(QStringLiteral("QRadioButton"), QStringLiteral("vorq::QuitConfirmDialog"))));
    ASSERT_TRUE(keyTo(QStringLiteral("exit program"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("text")).toString() == QString::fromUtf8(kExitProgram);
    }, QStringLiteral("Down")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(keyTo(QStringLiteral("quit confirmed"), named(QStringLiteral("confirmBtn"), QStringLiteral("vorq::QuitConfirmDialog"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("logout packet", [&] { return packetsOf(standIn, "out") == logouts + 1; }));
    int exitCode = -1;
    ASSERT_TRUE(run->waitExit(30000, exitCode)) << "the program did not end after the quit";
    EXPECT_EQ(0, exitCode);
}

} // namespace keyboard_e2e
