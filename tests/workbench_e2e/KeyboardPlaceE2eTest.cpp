// Where the keyboard is, and what a key acts on, in the real workbench program driven
// through the X server: after the login, the exam, a page switch, the web layout and back
// and a language switch the keyboard is on a control the agent sees; Escape ends the open
// consultation, never a row whose menu was opened; a form over the chat keeps the keys from
// the chat; Escape closes the topmost window; the presence rows walk as drawn; the side
// column names the open chat's customer or none. Run with and without a tray on the desktop.
#include "E2eFixture.h"

#include "agent/AgentChat.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <vector>

// Named, for it shares a unity batch with the other e2e files.
namespace keyboard_place_e2e {

using e2e::packetsNamed;
using e2e::pressKey;

// The program speaks Chinese: the exam's "Later Exam", the transfer list's keys.
const char kLaterExam[] = "稍后考试";
const char kTransferKeys[] = "回车转接，Ctrl+回车备注转接";
// Typed where the keyboard is after the report's question: the form's phone field takes digits.
const char kHiddenTyping[] = "13912345678";
const QString kInput = QStringLiteral("TextEditBackZaved");
const QString kMainWindow = QStringLiteral("vorq::MainWindow");

class KeyboardPlaceE2e : public e2e::E2eFixture
{
protected:
    // Logged in, the exam put off by its later button, the three customers listed.
    bool startedPastTheExam()
    {
        if (!run->start() || loginWindowPlaced().isEmpty() || !logIn(QStringLiteral("Agent01"), QStringLiteral("any-password"))
            || mainWindowShown(1).isEmpty())
            return false;
        if (!focusOn(QStringLiteral("exam has the keyboard"),
                     [](const QJsonObject& f) {
                         return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::WaiterTrainingExam");
                     },
                     60000)
            || !keyTo(QStringLiteral("later exam"), [](const QJsonObject& f) {
                   return f.value(QStringLiteral("text")).toString() == QString::fromUtf8(kLaterExam);
               }))
            return false;
        pressKey(QStringLiteral("space"));
        return step("exam closed", [&] { return windowOfClass(QStringLiteral("vorq::WaiterTrainingExam")).isEmpty(); })
               && step("consultations listed", [&] { return listed() == 3; });
    }

    std::size_t listed()
    {
        std::size_t count = 0;
        for (const char* pin : {"cust1", "cust2", "cust3"})
            count += isListed(pin);
        return count;
    }

    bool isListed(const char* pin)
    {
        return run->probe().row(QString::fromStdString(agent::consultationID(pin))).value(QStringLiteral("found")).toBool();
    }

    QJsonObject consultationRow(const char* pin)
    {
        return run->probe().row(QString::fromStdString(agent::consultationID(pin)));
    }

    static FocusTest inTheList()
    {
        return [](const QJsonObject& f) {
            return f.value(QStringLiteral("class")).toString() == QLatin1String("vorq::TreeWidget")
                   && f.value(QStringLiteral("windowClass")).toString() == kMainWindow
                   && f.value(QStringLiteral("in")).toString().contains(QLatin1String("vorq::ConsultingWidget"));
        };
    }

    // A customer of the list opened from it by Down; the customer.
    QString openedFromTheList()
    {
        if (!keyTo(QStringLiteral("consultation list"), inTheList()))
            return QString();
        const QString before = openCustomer();
        pressKey(QStringLiteral("Down"));
        QString now;
        step("a customer opened", [&] {
            now = openCustomer();
            return !now.isEmpty() && now != before;
        });
        return now;
    }

    // The agent's text messages that reached the stand-in with the text.
    std::size_t sent(const QString& text)
    {
        std::size_t count = 0;
        for (const Json::Value& packet : packetsNamed(standIn, "chat_message"))
            count += packet["body"]["type"].asString() == "text"
                     && QString::fromStdString(packet["body"]["content"].asString()).contains(text);
        return count;
    }

    // The customers whose cards the assistant of the side column shows, joined by commas.
    QString cardsShown()
    {
        const QJsonObject request{{QStringLiteral("op"), QStringLiteral("js")},
                                  {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                                  {QStringLiteral("url"), QStringLiteral("/day/assistant")},
                                  {QStringLiteral("script"),
                                   QStringLiteral("Array.from(document.querySelectorAll('.customer')).filter(c => !c.hidden)"
                                                  ".map(c => c.id).join(',')")}};
        const QJsonObject answer = run->probe().ask(request);
        return answer.value(QStringLiteral("found")).toBool() ? answer.value(QStringLiteral("result")).toString()
                                                              : QStringLiteral("(no assistant)");
    }

    // The title bar's main menu by its key (the chat's tool bar has a button of that name too).
    bool openMainMenu()
    {
        if (!keyTo(QStringLiteral("main menu"), [](const QJsonObject& f) {
                return f.value(QStringLiteral("name")).toString() == QLatin1String("Setting")
                       && f.value(QStringLiteral("in")).toString().contains(QLatin1String("vorq::MultiAccountTabBar"));
            }, QStringLiteral("shift+Tab")))
            return false;
        pressKey(QStringLiteral("space"));
        return step("menu shown", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); });
    }

    static void rightClick(const QPoint& at)
    {
        e2e::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        testsupport::pumpFor(100);
        e2e::xdotool({QStringLiteral("click"), QStringLiteral("3")});
    }
};

// After the login the exam takes the keyboard on its later button, and Escape puts it off.
TEST_F(KeyboardPlaceE2e, TheExamStartsOnItsLaterButtonAndEscapePutsItOff)
{
    ASSERT_TRUE(run->start()) << "the program's probe did not answer";
    ASSERT_FALSE(loginWindowPlaced().isEmpty());
    ASSERT_TRUE(logIn(QStringLiteral("Agent01"), QStringLiteral("any-password")));
    ASSERT_FALSE(mainWindowShown(1).isEmpty());
    ASSERT_TRUE(focusOn(QStringLiteral("exam has the keyboard"),
                        [](const QJsonObject& f) {
                            return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::WaiterTrainingExam");
                        },
                        60000));
    EXPECT_TRUE(focusOn(QStringLiteral("exam starts on its later button"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("text")).toString() == QString::fromUtf8(kLaterExam);
    }));
    pressKey(QStringLiteral("Escape"));
    EXPECT_TRUE(step("Escape puts the exam off", [&] { return windowOfClass(QStringLiteral("vorq::WaiterTrainingExam")).isEmpty(); }));
}

// Past the exam the keyboard is on the consultation list, not on the left bar's Find. Back
// at reception from another page it is in the open chat's input box.
TEST_F(KeyboardPlaceE2e, TheKeyboardIsOnTheListAfterTheExamAndInTheBoxAfterAPageSwitch)
{
    ASSERT_TRUE(startedPastTheExam());
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the list after the exam"), inTheList()));

    // A customer opened, the settings page by the main menu's key, and back at reception by
    // its left-bar button: the keyboard in the open chat's box.
    const QString customer = openedFromTheList();
    ASSERT_FALSE(customer.isEmpty());
    ASSERT_TRUE(openMainMenu());
    pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the settings page"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("in")).toString().contains(QLatin1String("SettingsPanel"));
    }));
    ASSERT_TRUE(keyTo(QStringLiteral("reception button"), named(QStringLiteral("LeftbarReception"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard in the box back at reception"), named(kInput, kMainWindow)));
    EXPECT_EQ(openCustomer(), customer);
    EXPECT_TRUE(step("its card beside it", [&] { return cardsShown() == customer; })) << cardsShown().toStdString();

    // An arrow on the left bar's reception button: the keyboard stays on the left bar or goes
    // into the page it opened, never to the title bar's buttons.
    ASSERT_TRUE(keyTo(QStringLiteral("reception button again"), named(QStringLiteral("LeftbarReception"))));
    pressKey(QStringLiteral("Down"));
    EXPECT_TRUE(focusOn(QStringLiteral("keyboard on the left bar or its page"), [](const QJsonObject& f) {
        const QString in = f.value(QStringLiteral("in")).toString();
        return f.value(QStringLiteral("windowClass")).toString() == kMainWindow && !in.contains(QLatin1String("MultiAccountTabBar"))
               && (in.contains(QLatin1String("vorq::MainLeftBar")) || in.contains(QLatin1String("vorq::MainRightStack")));
    }));
}

// Escape in the list and in the empty input box ends the open consultation, never the row
// whose menu was opened; with the menu closed the highlight is the open chat's again.
TEST_F(KeyboardPlaceE2e, EscapeEndsTheOpenConsultationNotTheRowWhoseMenuWasOpened)
{
    ASSERT_TRUE(startedPastTheExam());
    const QString open = openedFromTheList();
    ASSERT_FALSE(open.isEmpty());
    const char* other = nullptr;
    for (const char* pin : {"cust1", "cust2", "cust3"})
        if (open != QLatin1String(pin) && !other)
            other = pin;
    QRect row;
    ASSERT_TRUE(step("the other row shown", [&] {
        const QJsonObject found = consultationRow(other);
        row = found.value(QStringLiteral("visible")).toBool() ? e2e::rectOf(found) : QRect();
        return !row.isEmpty();
    }));
    rightClick(row.center());
    ASSERT_TRUE(step("row menu", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("row menu closed", [&] { return windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    EXPECT_TRUE(step("the open chat's row highlighted", [&] {
        return consultationRow(open.toLatin1().constData()).value(QStringLiteral("current")).toBool()
               && !consultationRow(other).value(QStringLiteral("current")).toBool();
    }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard in the list"), inTheList()));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("the open consultation ended", [&] { return !isListed(open.toLatin1().constData()); }));
    EXPECT_TRUE(isListed(other)) << "Escape ended the consultation whose menu was opened";

    // The same from the empty input box, the next customer open.
    QString now;
    ASSERT_TRUE(step("the next customer opened", [&] {
        now = openCustomer();
        return !now.isEmpty() && now != open;
    }));
    const char* third = nullptr;
    for (const char* pin : {"cust1", "cust2", "cust3"})
        if (now != QLatin1String(pin) && isListed(pin))
            third = pin;
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(step("the third row shown", [&] {
        const QJsonObject found = consultationRow(third);
        row = found.value(QStringLiteral("visible")).toBool() ? e2e::rectOf(found) : QRect();
        return !row.isEmpty();
    }));
    rightClick(row.center());
    ASSERT_TRUE(step("row menu again", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("row menu closed again", [&] { return windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard in the box"), named(kInput, kMainWindow)));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("the open consultation ended from the box", [&] { return !isListed(now.toLatin1().constData()); }));
    EXPECT_TRUE(isListed(third)) << "Escape in the box ended the consultation whose menu was opened";
}

// The report form's Escape asks whether to leave; Escape on that question closes it and the
// form keeps the keyboard: what is typed then, and Return, never reach the customer.
TEST_F(KeyboardPlaceE2e, TheReportFormKeepsTheKeyboardWhenItsQuestionCloses)
{
    ASSERT_TRUE(startedPastTheExam());
    ASSERT_FALSE(openedFromTheList().isEmpty());
    pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard in the box"), named(kInput, kMainWindow)));
    ASSERT_TRUE(keyTo(QStringLiteral("report button"), named(QStringLiteral("TipOffBtn"), kMainWindow)));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("report menu", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(focusOn(QStringLiteral("report form has the keyboard"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::TipOffDialog");
    }));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(focusOn(QStringLiteral("the quit question has the keyboard"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::CommonTipDialog");
    }));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("the quit question closed", [&] { return windowOfClass(QStringLiteral("vorq::CommonTipDialog")).isEmpty(); }));
    ASSERT_FALSE(windowOfClass(QStringLiteral("vorq::TipOffDialog")).isEmpty()) << "the form stays";
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back in the form"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::TipOffDialog")
               && f.value(QStringLiteral("active")).toString() == QLatin1String("vorq::TipOffDialog");
    }));
    // What the window manager does once the question's window is gone comes after: the
    // keyboard is still the form's a moment later.
    testsupport::pumpFor(500);
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard still in the form"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::TipOffDialog");
    }));
    const std::size_t messages = e2e::packetsOf(standIn, "chat_message");
    e2e::typeText(QString::fromLatin1(kHiddenTyping));
    pressKey(QStringLiteral("Return"));
    // The form's field holds what was typed; the chat's box and the stand-in nothing.
    ASSERT_TRUE(step("typed into the form", [&] {
        return run->probe()
            .widget(QString(), QString::fromLatin1(kHiddenTyping), QString(), QStringLiteral("vorq::TipOffDialog"))
            .value(QStringLiteral("visible"))
            .toBool();
    })) << "the keyboard is on " << describe(focus()).toStdString();
    EXPECT_FALSE(run->probe().widget(kInput).value(QStringLiteral("text")).toString().contains(QString::fromLatin1(kHiddenTyping)));
    EXPECT_EQ(sent(QString::fromLatin1(kHiddenTyping)), 0u);
    EXPECT_EQ(e2e::packetsOf(standIn, "chat_message"), messages);
}

// The update check's answer, asked for from the about dialog, takes the keyboard, and
// Escape closes it, not the about dialog under it.
TEST_F(KeyboardPlaceE2e, EscapeClosesTheUpdateAnswerOverTheAboutDialog)
{
    ASSERT_TRUE(startedPastTheExam());
    ASSERT_TRUE(openMainMenu());
    // Settings, skin, performance, feedback, about.
    for (int entry = 0; entry < 5; ++entry)
        pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(focusOn(QStringLiteral("about dialog has the keyboard"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::AboutDialog");
    }));
    ASSERT_TRUE(keyTo(QStringLiteral("check for updates"), named(QStringLiteral("CheckUpdateZaved"), QStringLiteral("vorq::AboutDialog"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("the answer has the keyboard"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::UpgradePopup");
    }));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("the answer closed", [&] { return windowOfClass(QStringLiteral("vorq::UpgradePopup")).isEmpty(); }));
    EXPECT_FALSE(windowOfClass(QStringLiteral("vorq::AboutDialog")).isEmpty()) << "Escape closed the about dialog too";
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back in the about dialog"),
                        named(QStringLiteral("CheckUpdateZaved"), QStringLiteral("vorq::AboutDialog"))));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("about closed", [&] { return windowOfClass(QStringLiteral("vorq::AboutDialog")).isEmpty(); }));
}

// Down from each row of the presence chooser goes to the row drawn below it, with the
// suspend reasons folded and unfolded; the last row goes round to the first.
TEST_F(KeyboardPlaceE2e, ThePresenceRowsWalkDownInTheOrderDrawn)
{
    ASSERT_TRUE(startedPastTheExam());
    ASSERT_TRUE(keyTo(QStringLiteral("presence"), ofClass(QStringLiteral("vorq::StateSwitchWidget"))));
    pressKey(QStringLiteral("space"));
    const QString chooser = QStringLiteral("vorq::UserStateSwitchWidget");
    const auto onARow = [chooser](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == chooser
               && (f.value(QStringLiteral("class")).toString() == QLatin1String("vorq::UserStateItemWidget")
                   || f.value(QStringLiteral("class")).toString() == QLatin1String("vorq::SuspendItemWidget"));
    };
    ASSERT_TRUE(focusOn(QStringLiteral("chooser has the keyboard"), onARow));
    // The rows shown, top to bottom.
    const auto rowsDrawn = [&] {
        std::vector<std::pair<int, QString>> rows;
        for (const char* name : {"UserOnline", "UserSuspend", "Toilet", "Meal", "Meeting", "Train", "OrderSupervise", "UserOffline"}) {
            const QJsonObject row = run->probe().widget(QString::fromLatin1(name), QString(), QString(), chooser);
            if (row.value(QStringLiteral("visible")).toBool())
                rows.emplace_back(row.value(QStringLiteral("y")).toInt(), QString::fromLatin1(name));
        }
        std::sort(rows.begin(), rows.end());
        QStringList names;
        for (const auto& row : rows)
            names << row.second;
        return names;
    };
    for (const bool unfolded : {false, true}) {
        if (unfolded) {
            ASSERT_TRUE(keyTo(QStringLiteral("suspend row"), named(QStringLiteral("UserSuspend"), chooser), QStringLiteral("Down"), 12));
            pressKey(QStringLiteral("Right"));
            ASSERT_TRUE(step("reasons shown", [&] { return rowsDrawn().contains(QStringLiteral("Toilet")); }));
        }
        const QStringList rows = rowsDrawn();
        ASSERT_GE(rows.size(), 3) << rows.join(QLatin1Char(' ')).toStdString();
        ASSERT_TRUE(keyTo(QStringLiteral("first row"), named(rows.first(), chooser), QStringLiteral("Up"), 12));
        for (int at = 0; at < rows.size(); ++at) {
            const QString below = rows.at((at + 1) % rows.size());
            pressKey(QStringLiteral("Down"));
            EXPECT_TRUE(focusOn(QStringLiteral("the row below"), named(below, chooser), 3000))
                << "Down from " << rows.at(at).toStdString() << " (" << (unfolded ? "unfolded" : "folded") << ")";
        }
    }
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("chooser closed", [&] { return windowOfClass(chooser).isEmpty(); }));
}

// The web layout by the left bar's key and back: the keyboard on a control in each, and back
// in the classic layout the chat that was open is open again, its row highlighted, the
// caret in its box and the side column showing its customer.
TEST_F(KeyboardPlaceE2e, BackFromTheWebLayoutTheChatThatWasOpenIsOpenWithTheKeyboardInItsBox)
{
    ASSERT_TRUE(startedPastTheExam());
    const QString customer = openedFromTheList();
    ASSERT_FALSE(customer.isEmpty());
    ASSERT_TRUE(step("its card beside it", [&] { return cardsShown() == customer; })) << cardsShown().toStdString();
    pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard in the box"), named(kInput, kMainWindow)));
    ASSERT_TRUE(keyTo(QStringLiteral("web layout entry"), named(QStringLiteral("LeftbarVelmor6UpgradeBtn")), QStringLiteral("Tab")));
    pressKey(QStringLiteral("space"));
    QJsonObject mainPage{{QStringLiteral("op"), QStringLiteral("js")},
                         {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                         {QStringLiteral("url"), QStringLiteral("/day/mainweb")},
                         {QStringLiteral("script"),
                          QStringLiteral("document.readyState === 'complete' && !!document.getElementById('classic')")}};
    ASSERT_TRUE(step("web layout shown", [&] {
        const QJsonObject shown = run->probe().ask(mainPage);
        return shown.value(QStringLiteral("visible")).toBool() && shown.value(QStringLiteral("result")).toBool();
    }));
    EXPECT_TRUE(focusOn(QStringLiteral("keyboard on a control of the web layout"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == kMainWindow;
    }));
    QRect classic;
    ASSERT_TRUE(step("classic button", [&] {
        classic = elementOnScreen(mainPage, QStringLiteral("document.getElementById('classic')"));
        return !classic.isEmpty();
    }));
    e2e::click(classic.center());
    ASSERT_TRUE(step("the same chat open again", [&] { return openCustomer() == customer; }))
        << "open: " << openCustomer().toStdString();
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard in its box"), named(kInput, kMainWindow)));
    EXPECT_TRUE(step("its row highlighted", [&] {
        return consultationRow(customer.toLatin1().constData()).value(QStringLiteral("current")).toBool();
    }));
    EXPECT_TRUE(step("its card beside it again", [&] { return cardsShown() == customer; })) << cardsShown().toStdString();
}

// The customer group opened after a customer: the side column shows no customer's card.
// The transfer list opened by its key names its two keys.
TEST_F(KeyboardPlaceE2e, AGroupOpenedAfterACustomerShowsNoCustomersCardAndTheTransferListNamesItsKeys)
{
    ASSERT_TRUE(startedPastTheExam());
    const QString customer = openedFromTheList();
    ASSERT_FALSE(customer.isEmpty());
    pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard in the box"), named(kInput, kMainWindow)));
    pressKey(QStringLiteral("ctrl+r"));
    ASSERT_TRUE(focusOn(QStringLiteral("transfer list has the keyboard"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::TransferDialog");
    }));
    EXPECT_TRUE(run->probe()
                    .widget(QStringLiteral("transferKeys"), QString::fromUtf8(kTransferKeys), QString(), QStringLiteral("vorq::TransferDialog"))
                    .value(QStringLiteral("visible"))
                    .toBool());
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("transfer list closed", [&] { return windowOfClass(QStringLiteral("vorq::TransferDialog")).isEmpty(); }));
    ASSERT_TRUE(step("its card beside it", [&] { return cardsShown() == customer; })) << cardsShown().toStdString();

    // Handed over by the list's Return: its row leaves and no row is highlighted, while its
    // chat and its card stay on the screen.
    pressKey(QStringLiteral("ctrl+r"));
    ASSERT_TRUE(keyTo(QStringLiteral("transfer tree"), ofClass(QStringLiteral("vorq::TreeWidget"), QStringLiteral("vorq::TransferDialog"))));
    ASSERT_TRUE(step("organisation listed", [&] { return !run->probe().rows(QStringLiteral("vorq::TransferDialog")).isEmpty(); }));
    pressKey(QStringLiteral("Down"));
    if (run->probe().rows(QStringLiteral("vorq::TransferDialog")).size() < 2)
        pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("colleague listed", [&] { return run->probe().rows(QStringLiteral("vorq::TransferDialog")).size() >= 2; }));
    pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("handed over", [&] { return !isListed(customer.toLatin1().constData()); }));
    EXPECT_TRUE(step("no row highlighted", [&] {
        for (const char* pin : {"cust1", "cust2", "cust3"})
            if (consultationRow(pin).value(QStringLiteral("current")).toBool())
                return false;
        return true;
    }));
    EXPECT_EQ(openCustomer(), customer);
    EXPECT_EQ(cardsShown(), customer);
    ASSERT_TRUE(clickWhenShown("group tab", QStringLiteral("GroupChat")));
    QJsonObject group;
    ASSERT_TRUE(step("group listed", [&] {
        group = run->probe().row(QStringLiteral("g1"));
        return group.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(group).isEmpty();
    }));
    e2e::click(e2e::rectOf(group).center());
    ASSERT_TRUE(step("group chat head", [&] {
        return run->probe()
            .widget(QString(), QStringLiteral("老客户福利群"), QStringLiteral("QLabel"))
            .value(QStringLiteral("visible"))
            .toBool();
    }));
    EXPECT_TRUE(step("no customer's card beside the group", [&] { return cardsShown().isEmpty(); }))
        << cardsShown().toStdString();
}

// The language chosen by its keys: the page is built again in the other language, and the
// keyboard stays on the choice.
TEST_F(KeyboardPlaceE2e, TheKeyboardStaysOnTheLanguageChosen)
{
    ASSERT_TRUE(startedPastTheExam());
    ASSERT_TRUE(openMainMenu());
    pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the settings page"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("in")).toString().contains(QLatin1String("SettingsPanel"));
    }));
    ASSERT_TRUE(keyTo(QStringLiteral("the language choice"), named(QStringLiteral("ChineseLanguage")), QStringLiteral("Tab"), 200));
    pressKey(QStringLiteral("Right"));
    // Each choice names its language in that language, in both: the one ticked tells.
    ASSERT_TRUE(step("English chosen", [&] {
        return run->probe().widget(QStringLiteral("EnglishLanguage")).value(QStringLiteral("checked")).toBool()
               && run->probe().widget(QStringLiteral("ChineseLanguage")).value(QStringLiteral("text")).toString()
                      == QStringLiteral("简体中文");
    }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the choice in English"), named(QStringLiteral("EnglishLanguage"))));
    pressKey(QStringLiteral("Left"));
    ASSERT_TRUE(step("Chinese again", [&] {
        return run->probe().widget(QStringLiteral("ChineseLanguage")).value(QStringLiteral("checked")).toBool();
    }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the choice in Chinese"), named(QStringLiteral("ChineseLanguage"))));
}

} // namespace keyboard_place_e2e
