// The agent's day with the keyboard alone, in the real workbench program driven through the
// X server: no pointer after the program starts. Each step names the keys it takes, how
// many of them, and the control the keyboard is on after them, as the probe tells it; a
// step that needs more or fewer presses fails and says how many it took. The day in the
// screen's order: the login window's proxy settings and the login, the exam, the waiting
// customers, the photo one sent in the viewer, the order one sent urged from its card, a
// reply, the customer's history, a quick reply, an emoji, a screenshot, the business tag,
// a to-do tied to an order, a transfer with a remark by the head's button, the presence, a
// setting, the new to-do on the board, a consultation ended, the quit; then the left bar's
// pages and tools (a colleague's and the group's chat, a note sent in the group, the
// applications' tools from their names and along their bars), the web layout and back; the
// quit by the close prompt and the next start over the same data (the login, the history's
// kept photo, the tag and the to-do as left); the chat's own tools (the phone line, the tools dialog's
// switches and order, a phrase's picture, the report with its messages chosen, the
// customer group with its notice and members, everyone muted); the avatar's default heads,
// the feedback and the about dialog's links.
#include "E2eFixture.h"

#include "agent/AgentChat.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <set>
#include <string>

// Named, for it shares a unity batch with the other e2e files.
namespace keyboard_e2e {

using e2e::packetsNamed;
using e2e::packetsOf;
using e2e::pressKey;

// The program speaks Chinese: the exam's "Later Exam", the team's quick reply of the day
// with its quick code (tools/agent, dayScript), the proxy type "HTTP", the deadline of 24
// hours, the quit dialog's "Exit program".
const char kLaterExam[] = "稍后考试";
const char kGreeting[] = "感谢您的耐心等待！";
const char kReply[] = "Hello, let me check that for you";
const char kHttpProxy[] = "HTTP代理";
const char kExitProgram[] = "退出程序";
const char kOneDay[] = "24小时";
const char kSelectRecord[] = "选择记录";
const char kColleague[] = "colleague01";
// The stand-in's urge form: its second answer, shipped before a day chosen.
const char kByADay[] = "在所选日期前发货";
// The parcel's cardboard in the customers' photo (the stand-in's /day/parcel.png).
const QColor kParcel(0xC8, 0x95, 0x5A);
const QString kMainWindow = QStringLiteral("vorq::MainWindow");
const QString kInput = QStringLiteral("TextEditBackZaved");
const int kMostPresses = 80;

class KeyboardDayE2e : public e2e::E2eFixture
{
protected:
    // Presses the key `count` times, each let through before the next: the keyboard reaches
    // a control that passes on the last press and on none before it. Past the count it
    // presses on, to say how many the step took; a count that differs fails the case, and
    // the day goes on from the control reached. False when it was never reached.
    bool keysTo(const QString& name, int count, const FocusTest& holds, const QString& key = QStringLiteral("Tab"))
    {
        QJsonObject focused = focus();
        QStringList passed;
        for (int press = 1; press <= kMostPresses; ++press) {
            const QJsonObject before = focused;
            pressKey(key);
            e2e::askUntil([&] { return (focused = focus()) != before; }, 1000);
            if (!focused.value(QStringLiteral("found")).toBool() || !focused.value(QStringLiteral("visible")).toBool()
                || !holds(focused)) {
                passed << focused.value(QStringLiteral("class")).toString() + QLatin1Char('/')
                              + focused.value(QStringLiteral("name")).toString() + QLatin1Char('/')
                              + focused.value(QStringLiteral("text")).toString().left(12);
                continue;
            }
            if (press != count)
                ADD_FAILURE() << name.toStdString() << ": " << press << " presses of " << key.toStdString() << ", not "
                              << count << "; on the way: " << passed.join(QStringLiteral(" | ")).toStdString();
            return true;
        }
        failStep(name);
        ADD_FAILURE() << name.toStdString() << ": not reached by " << kMostPresses << " presses of " << key.toStdString()
                      << "; the keyboard is on " << describe(focused).toStdString();
        return false;
    }

    static FocusTest inWindow(const QString& windowClass)
    {
        return [windowClass](const QJsonObject& f) { return f.value(QStringLiteral("windowClass")).toString() == windowClass; };
    }
    static FocusTest withText(const QString& text)
    {
        return [text](const QJsonObject& f) { return f.value(QStringLiteral("text")).toString() == text; };
    }
    // A widget of the class inside a holder of that class.
    static FocusTest ofClassIn(const QString& className, const QString& holder)
    {
        return [className, holder](const QJsonObject& f) {
            return f.value(QStringLiteral("class")).toString() == className
                   && f.value(QStringLiteral("in")).toString().contains(holder);
        };
    }
    static FocusTest inTheList()
    {
        return ofClassIn(QStringLiteral("vorq::TreeWidget"), QStringLiteral("vorq::ConsultingWidget"));
    }

    std::size_t listed()
    {
        std::size_t count = 0;
        for (const char* pin : {"cust1", "cust2", "cust3"})
            count += run->probe().row(QString::fromStdString(agent::consultationID(pin))).value(QStringLiteral("found")).toBool();
        return count;
    }

    bool inputFocused() { return focusOn(QStringLiteral("keyboard in the input box"), named(kInput, kMainWindow)); }

    // The agent's text messages that reached the stand-in with the text.
    std::size_t sent(const QString& text)
    {
        std::size_t count = 0;
        for (const Json::Value& packet : packetsNamed(standIn, "chat_message"))
            count += packet["body"]["type"].asString() == "text"
                     && QString::fromStdString(packet["body"]["content"].asString()).trimmed() == text;
        return count;
    }

    // In the page of the view the request names: presses the key `count` times, each let
    // through before the next, until the page's `script` (a text) answers `wanted` on the
    // last press and on none before; past the count it presses on to say how many it took.
    bool pageKeysTo(const QString& name, int count, QJsonObject page, const QString& script, const QString& wanted,
                    const QString& key = QStringLiteral("Tab"))
    {
        page[QStringLiteral("op")] = QStringLiteral("js");
        page[QStringLiteral("script")] = script;
        const auto answer = [&] { return run->probe().ask(page).value(QStringLiteral("result")).toString(); };
        QString now = answer();
        for (int press = 1; press <= kMostPresses; ++press) {
            const QString before = now;
            pressKey(key);
            e2e::askUntil([&] { return (now = answer()) != before; }, 1000);
            if (now != wanted)
                continue;
            if (press != count)
                ADD_FAILURE() << name.toStdString() << ": " << press << " presses of " << key.toStdString() << ", not "
                              << count;
            return true;
        }
        failStep(name);
        ADD_FAILURE() << name.toStdString() << ": not reached by " << kMostPresses << " presses of " << key.toStdString()
                      << "; the page answers " << now.toStdString();
        return false;
    }

    // The page of the view whose address holds `url` shows, loaded.
    bool pageShown(const QString& name, const QString& url)
    {
        const QJsonObject request{{QStringLiteral("op"), QStringLiteral("js")},
                                  {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                                  {QStringLiteral("url"), url},
                                  {QStringLiteral("script"), QStringLiteral("document.readyState === 'complete'")}};
        return step(name, [&] {
            const QJsonObject shown = run->probe().ask(request);
            return shown.value(QStringLiteral("visible")).toBool() && shown.value(QStringLiteral("result")).toBool();
        });
    }

    // A page the left bar's button opened: the keyboard rests on the button while the page
    // has no control for it, else on the page's first control (which comes first depends
    // on how soon the page builds its controls). From either, Tab goes into the page's
    // document, in its own count of presses (none when the keyboard is in it already).
    bool intoThePage(const QString& name, const QString& button, int fromButton, int fromPage, const FocusTest& inDocument)
    {
        QJsonObject landed;
        if (!step(name + QStringLiteral(": the keyboard settles"), [&] {
                const QJsonObject before = landed;
                landed = focus();
                return landed == before && landed.value(QStringLiteral("found")).toBool()
                       && landed.value(QStringLiteral("windowClass")).toString() == kMainWindow;
            }))
            return false;
        if (inDocument(landed))
            return true;
        SCOPED_TRACE("settled on " + describe(landed).toStdString());
        return keysTo(name, named(button)(landed) ? fromButton : fromPage, inDocument);
    }

    static FocusTest inPage(const QString& holder)
    {
        return [holder](const QJsonObject& f) {
            return f.value(QStringLiteral("class")).toString() == QLatin1String("QtWebEngineCore::RenderWidgetHostViewQtDelegateWidget")
                   && f.value(QStringLiteral("in")).toString().contains(holder);
        };
    }

    bool shownWidget(const QString& name)
    {
        return run->probe().widget(name).value(QStringLiteral("visible")).toBool();
    }

    // The account's letters all arrived in its field, before a key moves on.
    bool accountTyped()
    {
        return step("account typed", [&] {
            return run->probe().widget(QStringLiteral("usernameEdit")).value(QStringLiteral("text")).toString() == QLatin1String("Agent01");
        });
    }

    // The login by keys, the exam put off by its later button, the keyboard on the list with
    // the three customers; false when a step failed.
    bool loggedInByKeys()
    {
        if (!run->start() || loginWindowPlaced().isEmpty())
            return false;
        if (!focusOn(QStringLiteral("keyboard in the account field"), named(QStringLiteral("usernameEdit"))))
            return false;
        e2e::typeText(QStringLiteral("Agent01"));
        if (!accountTyped() || !keysTo(QStringLiteral("password field"), 1, named(QStringLiteral("passwordLineEdit"))))
            return false;
        e2e::typeText(QStringLiteral("any-password"));
        pressKey(QStringLiteral("Return"));
        if (mainWindowShown(1).isEmpty())
            return false;
        if (withTray() && !step("icon in the tray", [&] { return !windowOfClass(QStringLiteral("QSystemTrayIconSys")).isEmpty(); }))
            return false;
        // The start-up pull's exam takes the keyboard on its later button; Space puts it off.
        if (!focusOn(QStringLiteral("exam on its later button"), withText(QString::fromUtf8(kLaterExam)), 60000))
            return false;
        pressKey(QStringLiteral("space"));
        return step("exam closed", [&] { return windowOfClass(QStringLiteral("vorq::WaiterTrainingExam")).isEmpty(); })
               && step("consultations listed", [&] { return listed() == 3; })
               && focusOn(QStringLiteral("keyboard on the list after the exam"), inTheList());
    }
};

TEST_F(KeyboardDayE2e, TheDayWithTheKeyboardAlone)
{
    ASSERT_TRUE(run->start()) << "the program's probe did not answer";
    ASSERT_FALSE(loginWindowPlaced().isEmpty());
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard in the account field"), named(QStringLiteral("usernameEdit"))));

    // The proxy settings by their key (the gear takes no keyboard): the type chosen from its
    // list by the arrows opens the host field; Escape leaves them as they were.
    // The proxy type's stop is its arrow.
    const auto proxyType = [](const QJsonObject& f) {
        return f.value(QStringLiteral("class")).toString() == QLatin1String("vorq::ComboBoxWidget")
               || f.value(QStringLiteral("in")).toString().startsWith(QLatin1String("vorq::ComboBoxWidget"));
    };
    pressKey(QStringLiteral("ctrl+p"));
    ASSERT_TRUE(focusOn(QStringLiteral("proxy settings have the keyboard"), inWindow(QStringLiteral("vorq::LoginSettingDlg"))));
    ASSERT_TRUE(keysTo(QStringLiteral("proxy type"), 4, proxyType));
    pressKey(QStringLiteral("space"));
    // The list opens on the type shown, none; HTTP is two rows down.
    ASSERT_TRUE(focusOn(QStringLiteral("proxy types listed"), ofClass(QStringLiteral("vorq::ListComboItem"))));
    pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("Down"));
    ASSERT_TRUE(focusOn(QStringLiteral("still in the list"), ofClass(QStringLiteral("vorq::ListComboItem"))));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("http chosen, host field open", [&] {
        return run->probe().widget(QStringLiteral("proxy_addr_line_edit")).value(QStringLiteral("enabled")).toBool()
               && run->probe()
                      .ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                       {QStringLiteral("text"), QString::fromUtf8(kHttpProxy)},
                                       {QStringLiteral("in"), QStringLiteral("vorq::ComboBoxWidget")}})
                      .value(QStringLiteral("visible"))
                      .toBool();
    }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the type"), proxyType));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("proxy settings closed", [&] { return windowOfClass(QStringLiteral("vorq::LoginSettingDlg")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back in the account field"), named(QStringLiteral("usernameEdit"))));

    // The login by keys.
    e2e::typeText(QStringLiteral("Agent01"));
    ASSERT_TRUE(accountTyped());
    ASSERT_TRUE(keysTo(QStringLiteral("password field"), 1, named(QStringLiteral("passwordLineEdit"))));
    e2e::typeText(QStringLiteral("any-password"));
    pressKey(QStringLiteral("Return"));
    ASSERT_FALSE(mainWindowShown(1).isEmpty());
    // With a tray on the desktop the program's icon is a window of its own there.
    if (withTray()) {
        ASSERT_TRUE(step("icon in the tray", [&] { return !windowOfClass(QStringLiteral("QSystemTrayIconSys")).isEmpty(); }));
    }

    // The start-up pull's exam takes the keyboard on its later button; Space puts it off
    // and the keyboard is on the consultation list.
    ASSERT_TRUE(focusOn(QStringLiteral("exam on its later button"), withText(QString::fromUtf8(kLaterExam)), 60000));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("exam closed", [&] { return windowOfClass(QStringLiteral("vorq::WaiterTrainingExam")).isEmpty(); }));
    ASSERT_TRUE(step("consultations listed", [&] { return listed() == 3; }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the list after the exam"), inTheList()));

    // The waiting customers, opened in turn from the list with the arrows.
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
            return f.value(QStringLiteral("name")).toString() == kInput || inTheList()(f);
        }));
    }
    EXPECT_EQ(3u, opened.size()) << "each waiting customer opened once";

    // The customer's photo in the viewer: Shift+Space puts the caret in the box, Shift+Tab
    // goes back past the tool bar and the quick face into the messages, on the newest; Up to
    // the photo, Return shows it in the viewer with the keyboard on the picture; Escape
    // closes it and the keyboard is back on the photo's message, whence Shift+Space puts it
    // in the box again (the reply below).
    if (focus().value(QStringLiteral("name")).toString() != kInput)
        pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(inputFocused());
    const QJsonObject chatMessages{{QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                                   {QStringLiteral("in"), QStringLiteral("vorq::ReceptionChatAreaWidget")}};
    // The tool bar's grey tools are stops on the way (invite to order, for self-run shops
    // only, here): each tells why it cannot act.
    ASSERT_TRUE(keysTo(QStringLiteral("into the messages"), 15, inPage(QStringLiteral("vorq::ReceptionChatAreaWidget")),
                       QStringLiteral("shift+Tab")));
    const QString onPhoto = QStringLiteral("(() => { const at = document.activeElement;"
                                           " return !at || !at.matches('.row[data-id]') ? ''"
                                           " : at.querySelector('img.thumb') ? 'photo' : 'row'; })()");
    ASSERT_TRUE(pageKeysTo(QStringLiteral("the photo"), 1, chatMessages, onPhoto, QStringLiteral("photo"), QStringLiteral("Up")));
    pressKey(QStringLiteral("Return"));
    QRect viewer;
    ASSERT_TRUE(step("viewer shows the photo", [&] {
        const QRect before = viewer;
        viewer = e2e::rectOf(windowOfClass(QStringLiteral("media::MediaViewer")));
        return !viewer.isEmpty() && viewer == before
               && !run->probe().widget(QStringLiteral("ErrorWidget")).value(QStringLiteral("visible")).toBool()
               && e2e::shareOf(e2e::grabScreen(), viewer, kParcel) >= 0.02;
    }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the picture"), ofClass(QStringLiteral("media::GraphicsView"), QStringLiteral("media::MediaViewer"))));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("viewer closed", [&] { return windowOfClass(QStringLiteral("media::MediaViewer")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back in the chat"), inPage(QStringLiteral("vorq::ReceptionChatAreaWidget"))));
    QJsonObject photoAsked = chatMessages;
    photoAsked[QStringLiteral("op")] = QStringLiteral("js");
    photoAsked[QStringLiteral("script")] = onPhoto;
    ASSERT_TRUE(step("on the photo again", [&] {
        return run->probe().ask(photoAsked).value(QStringLiteral("result")).toString() == QLatin1String("photo");
    }));

    // The urge of the order the customer sent: Up from the photo to its card, Tab to the
    // card's urge button, Return asks for the order system's form, which comes with the
    // keyboard on the answer ticked; Down to the second (shipped by a day chosen, today
    // shown), Tab on past the day (Tab lands on the day's own part) to the confirm, Space
    // urges; the keyboard is back on the card's button in the chat.
    const QString onUrge = QStringLiteral("(() => { const at = document.activeElement;"
                                          " return at && at.dataset.action === 'urge'"
                                          " && at.closest('.row[data-id=\"cust1-wrote-2\"]') ? 'urge' : ''; })()");
    ASSERT_TRUE(pageKeysTo(QStringLiteral("the order's card"), 1, chatMessages,
                           QStringLiteral("(() => { const at = document.activeElement;"
                                          " return at && at.matches('.row[data-id=\"cust1-wrote-2\"]') ? 'card' : ''; })()"),
                           QStringLiteral("card"), QStringLiteral("Up")));
    ASSERT_TRUE(pageKeysTo(QStringLiteral("the urge button"), 1, chatMessages, onUrge, QStringLiteral("urge")));
    EXPECT_TRUE(testsupport::gatewayBodies(standIn, "talloSubmitInfo4B").empty()) << "the form asked before the key";
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(focusOn(QStringLiteral("urge form has the keyboard"), inWindow(QStringLiteral("vorq::UrgeOrderDialog"))));
    ASSERT_TRUE(step("urge form asked", [&] { return testsupport::gatewayBodies(standIn, "talloSubmitInfo4B").size() == 1; }));
    const auto urgeAnswer = ofClass(QStringLiteral("vorq::RadioButton"), QStringLiteral("vorq::UrgeOrderDialog"));
    ASSERT_TRUE(step("urge answers shown", [&] {
        return run->probe()
            .ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                             {QStringLiteral("class"), QStringLiteral("vorq::RadioButton")},
                             {QStringLiteral("window"), QStringLiteral("vorq::UrgeOrderDialog")}})
            .value(QStringLiteral("visible"))
            .toBool();
    }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the answer ticked"), urgeAnswer));
    ASSERT_TRUE(keysTo(QStringLiteral("urge by a day"), 1, withText(QString::fromUtf8(kByADay)), QStringLiteral("Down")));
    ASSERT_TRUE(step("by a day ticked", [&] { return focus().value(QStringLiteral("checked")).toBool(); }));
    ASSERT_TRUE(keysTo(QStringLiteral("urge confirm"), 2, named(QStringLiteral("confirmBtn"), QStringLiteral("vorq::UrgeOrderDialog"))));
    EXPECT_TRUE(testsupport::gatewayBodies(standIn, "processUrgeOrder").empty()) << "urged before the confirm";
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("order urged", [&] { return testsupport::gatewayBodies(standIn, "processUrgeOrder").size() == 1; }));
    {
        const Json::Value urged = testsupport::gatewayBodies(standIn, "processUrgeOrder").front();
        EXPECT_EQ("cust1", urged["customerPin"].asString());
        EXPECT_EQ("20261224-1041", urged["orderId"].asString());
        EXPECT_EQ(1, urged["reminderCause"].asInt());
        EXPECT_EQ(2, urged["option"].asInt()) << "the answer chosen by Down";
        EXPECT_TRUE(QDate::fromString(QString::fromStdString(urged["estimateTime"].asString()), QStringLiteral("yyyy-MM-dd")).isValid())
            << "the day shown goes with it: " << urged["estimateTime"].asString();
    }
    ASSERT_TRUE(step("urge form closed", [&] { return windowOfClass(QStringLiteral("vorq::UrgeOrderDialog")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back in the chat after the urge"), inPage(QStringLiteral("vorq::ReceptionChatAreaWidget"))));
    QJsonObject urgeAsked = chatMessages;
    urgeAsked[QStringLiteral("op")] = QStringLiteral("js");
    urgeAsked[QStringLiteral("script")] = onUrge;
    ASSERT_TRUE(step("on the urge button again", [&] {
        return run->probe().ask(urgeAsked).value(QStringLiteral("result")).toString() == QLatin1String("urge");
    }));

    // The customer's card in the side column: Shift+Space puts the caret in the box, Tab
    // goes on past the box's send button, the quick replies and the side column's tab, its
    // new-tab and refresh buttons into the assistant's page, on the card's first tag; Space
    // shows what the shop noted on it; Tab on past the card's other labels to the first
    // order's button, Return puts a line on that order in the box; Shift+Space takes the
    // keyboard to the box, whence Return sends the line.
    pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(inputFocused());
    const QJsonObject assistant{{QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                                {QStringLiteral("url"), QStringLiteral("/day/assistant")}};
    const QString onCard = QStringLiteral("(() => { const at = document.activeElement;"
                                          " return at && at.closest('.customer:not([hidden])')"
                                          " ? (at.getAttribute('aria-label') || at.textContent) : ''; })()");
    ASSERT_TRUE(keysTo(QStringLiteral("into the assistant"), 16, inPage(QStringLiteral("ReceptionPluginPanelWidget"))));
    QJsonObject cardAsked = assistant;
    cardAsked[QStringLiteral("op")] = QStringLiteral("js");
    cardAsked[QStringLiteral("script")] = onCard;
    const auto onTheCard = [&] { return run->probe().ask(cardAsked).value(QStringLiteral("result")).toString(); };
    ASSERT_TRUE(step("on the card's first tag", [&] { return onTheCard() == QString::fromUtf8("物流延误"); }))
        << onTheCard().toStdString();
    cardAsked[QStringLiteral("script")] = QStringLiteral("(() => { const note = document.getElementById('cust1-tag-0');"
                                                         " return note && !note.hidden && note.offsetHeight > 0"
                                                         " ? note.textContent : ''; })()");
    EXPECT_TRUE(run->probe().ask(cardAsked).value(QStringLiteral("result")).toString().isEmpty()) << "the note shown before the key";
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("the tag's note shown", [&] {
        return run->probe().ask(cardAsked).value(QStringLiteral("result")).toString().startsWith(QString::fromUtf8("物流延误："));
    }));
    ASSERT_TRUE(pageKeysTo(QStringLiteral("the first order's button"), 3, assistant, onCard,
                           QString::fromUtf8("把订单 20261224-1041 填入输入框")));
    EXPECT_TRUE(run->probe().widget(kInput).value(QStringLiteral("text")).toString().trimmed().isEmpty())
        << "the box filled before the key";
    pressKey(QStringLiteral("Return"));
    const QString orderLine = QString::fromUtf8("您的订单 20261224-1041（跑步鞋、袜子（2件））：已发货");
    ASSERT_TRUE(step("the order's line in the box", [&] {
        return run->probe().widget(kInput).value(QStringLiteral("text")).toString().trimmed() == orderLine;
    }));
    ASSERT_TRUE(step("the keyboard still on the order's button", [&] {
        cardAsked[QStringLiteral("script")] = onCard;
        return onTheCard() == QString::fromUtf8("把订单 20261224-1041 填入输入框");
    }));
    pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(inputFocused());
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("the order's line sent", [&] { return sent(orderLine) == 1; }));

    // A reply: Shift+Space puts the caret in the box, Enter sends.
    if (focus().value(QStringLiteral("name")).toString() != kInput)
        pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(inputFocused());
    e2e::typeText(QString::fromUtf8(kReply));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("reply sent", [&] { return sent(QString::fromUtf8(kReply)) == 1; }));
    ASSERT_TRUE(inputFocused());

    // The customer's history: Shift+Tab from the box to the tools' history button, Space
    // opens the history in the side column, the photo the customer sent drawn there;
    // Shift+Space takes the keyboard back to the box.
    ASSERT_TRUE(keysTo(QStringLiteral("history button"), 1, named(QStringLiteral("HistoryMsg"), kMainWindow), QStringLiteral("shift+Tab")));
    EXPECT_FALSE(run->probe()
                     .ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("js")},
                                      {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                                      {QStringLiteral("url"), QStringLiteral("history.html")},
                                      {QStringLiteral("script"), QStringLiteral("true")}})
                     .value(QStringLiteral("visible"))
                     .toBool())
        << "the history shown before the key";
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(pageShown(QStringLiteral("history shown"), QStringLiteral("history.html")));
    const QJsonObject historyPictures{{QStringLiteral("op"), QStringLiteral("js")},
                                      {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                                      {QStringLiteral("url"), QStringLiteral("history.html")},
                                      {QStringLiteral("script"),
                                       QStringLiteral("Array.from(document.querySelectorAll('#list img:not(.emoji)'))"
                                                      ".filter((i) => i.complete && i.naturalWidth > 0).length")}};
    ASSERT_TRUE(step("the history's pictures drawn", [&] {
        return run->probe().ask(historyPictures).value(QStringLiteral("result")).toInt() >= 1;
    }));
    if (focus().value(QStringLiteral("name")).toString() != kInput)
        pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(inputFocused());

    // A quick reply by its code: "/ty", the popup's first phrase with Enter, Enter sends.
    e2e::typeText(QStringLiteral("/ty"));
    ASSERT_TRUE(step("quick replies offered", [&] { return !windowOfClass(QStringLiteral("vorq::QuickReplyPopup")).isEmpty(); }));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("phrase in the box", [&] {
        return run->probe().widget(kInput).value(QStringLiteral("text")).toString().contains(QString::fromUtf8(kGreeting));
    }));
    ASSERT_TRUE(inputFocused());
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("phrase sent", [&] { return sent(QString::fromUtf8(kGreeting)) == 1; }));

    // An emoji: Shift+Tab back to the tool bar's emoji button, Space opens the picker with
    // the keyboard on its first face, Right and Enter put the second face in the box.
    ASSERT_TRUE(keysTo(QStringLiteral("emoji button"), 13, named(QStringLiteral("SelectFace")), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard in the picker"), ofClass(QStringLiteral("vorq::EmojiItem"), QStringLiteral("vorq::EmojiMainWidget"))));
    pressKey(QStringLiteral("Right"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("picker closed", [&] { return windowOfClass(QStringLiteral("vorq::EmojiMainWidget")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the emoji button"), named(QStringLiteral("SelectFace"))));
    pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(inputFocused());
    ASSERT_TRUE(step("emoji in the box", [&] {
        return run->probe().widget(kInput).value(QStringLiteral("text")).toString().contains(QChar::ObjectReplacementCharacter);
    }));
    const std::size_t messages = packetsOf(standIn, "chat_message");
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("emoji sent", [&] { return packetsOf(standIn, "chat_message") == messages + 1; }));

    // A screenshot: Shift+Tab from the box to the tool bar's screenshot button, Space
    // freezes the screen with the keyboard on it; Space takes the window framed (the whole
    // desktop when none is), Ctrl+Left narrows it by a pixel, Return puts the picture in
    // the box, whence Return sends it.
    ASSERT_TRUE(keysTo(QStringLiteral("screenshot button"), 9, named(QStringLiteral("ScreenShot"), kMainWindow), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("screenshot has the keyboard"), inWindow(QStringLiteral("ZorvanScreenShotDialog"))));
    pressKey(QStringLiteral("space"));
    pressKey(QStringLiteral("ctrl+Left"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("screenshot closed", [&] { return windowOfClass(QStringLiteral("ZorvanScreenShotDialog")).isEmpty(); }));
    ASSERT_TRUE(step("screenshot in the input box", [&] {
        return run->probe().widget(kInput).value(QStringLiteral("text")).toString().trimmed() == QString(QChar::ObjectReplacementCharacter);
    }));
    ASSERT_TRUE(inputFocused());
    const auto pictures = [&] {
        std::size_t count = 0;
        for (const Json::Value& packet : packetsNamed(standIn, "chat_message"))
            count += packet["body"]["type"].asString() == "image";
        return count;
    };
    const std::size_t picturesBefore = pictures();
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("screenshot sent", [&] { return pictures() == picturesBefore + 1; }));

    // The chat head's business tag: Shift+Tab from the box to it, Space opens its popup with
    // the keyboard in the popup's search; Tab to the tags, Down to the second, Return sets it.
    ASSERT_TRUE(keysTo(QStringLiteral("business tag"), 22, ofClass(QStringLiteral("vorq::BizTagAreaWidget"), kMainWindow),
                       QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("tag popup has the keyboard"), inWindow(QStringLiteral("vorq::BizTagWidget"))));
    ASSERT_TRUE(keysTo(QStringLiteral("the tags"), 1, ofClass(QStringLiteral("vorq::TreeWidget"), QStringLiteral("vorq::BizTagWidget"))));
    const std::size_t marks = testsupport::gatewayBodies(standIn, "addMark").size();
    pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("tag set", [&] { return testsupport::gatewayBodies(standIn, "addMark").size() > marks; }));
    if (!windowOfClass(QStringLiteral("vorq::BizTagWidget")).isEmpty())
        pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("tag popup closed", [&] { return windowOfClass(QStringLiteral("vorq::BizTagWidget")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the tag"), ofClass(QStringLiteral("vorq::BizTagAreaWidget"), kMainWindow)));

    // A to-do: Tab from the tag to the chat head's to-do button, Space; its type from the
    // type field's menu by Space and the arrows, the deadline of 24 hours by the arrows and
    // Space, a remark typed; Tab to the confirm, Space; the keyboard is back on the button.
    ASSERT_TRUE(keysTo(QStringLiteral("to-do button"), 4, named(QStringLiteral("TodoBtn"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("to-do dialog has the keyboard"), inWindow(QStringLiteral("vorq::TodoEditDialog"))));
    const auto typeField = [](const QJsonObject& f) {
        return f.value(QStringLiteral("class")).toString() == QLatin1String("vorq::TodoSelector")
               || f.value(QStringLiteral("in")).toString().startsWith(QLatin1String("vorq::TodoSelector"));
    };
    ASSERT_TRUE(focusOn(QStringLiteral("to-do type first"), typeField));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("type menu", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    for (const char* key : {"Down", "Right", "Return"})
        pressKey(QString::fromLatin1(key));
    ASSERT_TRUE(step("type menu closed", [&] { return windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the type"), typeField));
    ASSERT_TRUE(keysTo(QStringLiteral("to-do deadlines"), 1, ofClass(QStringLiteral("vorq::RadioButton"), QStringLiteral("vorq::TodoEditDialog"))));
    ASSERT_TRUE(keysTo(QStringLiteral("to-do deadline"), 1, withText(QString::fromUtf8(kOneDay)), QStringLiteral("Right")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("deadline chosen", [&] { return focus().value(QStringLiteral("checked")).toBool(); }));
    // One of the customer's own orders under the related orders: Tab to the field, Space
    // lists them, Tab to the orders, Down to one, Space ticks it; Escape closes the list,
    // the keyboard back on the field; the to-do goes with the order.
    const auto orderField = [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::TodoEditDialog")
               && (f.value(QStringLiteral("class")).toString() == QLatin1String("vorq::OrderSelector")
                   || f.value(QStringLiteral("in")).toString().startsWith(QLatin1String("vorq::OrderSelector")));
    };
    ASSERT_TRUE(keysTo(QStringLiteral("related orders"), 1, orderField));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("orders listed", [&] { return !run->probe().rows(QStringLiteral("vorq::OrderSelectorPopup")).isEmpty(); }));
    // The list takes the keyboard in its search a moment after it shows.
    ASSERT_TRUE(focusOn(QStringLiteral("the orders' search has the keyboard"), inWindow(QStringLiteral("vorq::OrderSelectorPopup"))));
    ASSERT_TRUE(keysTo(QStringLiteral("the orders"), 1, ofClass(QStringLiteral("vorq::TreeWidget"), QStringLiteral("vorq::OrderSelectorPopup"))));
    pressKey(QStringLiteral("Down"));
    QString order;
    ASSERT_TRUE(step("on an order", [&] {
        for (const QJsonValue& row : run->probe().rows(QStringLiteral("vorq::OrderSelectorPopup")))
            if (row.toObject().value(QStringLiteral("current")).toBool())
                order = row.toObject().value(QStringLiteral("key")).toString();
        return !order.isEmpty();
    }));
    pressKey(QStringLiteral("space"));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("orders closed", [&] { return windowOfClass(QStringLiteral("vorq::OrderSelectorPopup")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the related orders"), orderField));
    ASSERT_TRUE(keysTo(QStringLiteral("to-do remark"), 2, ofClass(QStringLiteral("vorq::TextEdit"), QStringLiteral("vorq::TodoEditDialog"))));
    e2e::typeText(QStringLiteral("call back"));
    ASSERT_TRUE(keysTo(QStringLiteral("to-do confirm"), 1, named(QStringLiteral("confirmBtn"), QStringLiteral("vorq::TodoEditDialog"))));
    pressKey(QStringLiteral("space"));
    // What the stand-in on main serves: the create request reaches it (it may refuse it).
    ASSERT_TRUE(step("to-do asked for", [&] { return !testsupport::gatewayBodies(standIn, "waiterCreateTodo").empty(); }));
    EXPECT_NE(testsupport::gatewayBodies(standIn, "waiterCreateTodo").front().toStyledString().find(order.toStdString()),
              std::string::npos)
        << "the order ticked, " << order.toStdString() << ", goes with the to-do: "
        << testsupport::gatewayBodies(standIn, "waiterCreateTodo").front().toStyledString();
    if (!windowOfClass(QStringLiteral("vorq::TodoEditDialog")).isEmpty())
        pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("to-do dialog closed", [&] { return windowOfClass(QStringLiteral("vorq::TodoEditDialog")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the to-do button"), named(QStringLiteral("TodoBtn"))));

    // The transfer with a remark: Shift+Tab from the to-do button back along the chat head
    // past the message and phone buttons to its transfer button, Space; the list has the keyboard; Return opens the
    // organisation's group, Down the colleague below it, Ctrl+Return asks for the remark,
    // whose first reason and "transfer" are chosen by Space.
    const QString transferred = openCustomer();
    ASSERT_TRUE(keysTo(QStringLiteral("transfer button"), 3, named(QStringLiteral("RelayBtn"), kMainWindow),
                       QStringLiteral("shift+Tab")));
    EXPECT_TRUE(windowOfClass(QStringLiteral("vorq::TransferDialog")).isEmpty()) << "the transfer list before the key";
    pressKey(QStringLiteral("space"));
    // The dialog opens with the keyboard in its search; Tab to the list.
    ASSERT_TRUE(focusOn(QStringLiteral("transfer dialog has the keyboard"), inWindow(QStringLiteral("vorq::TransferDialog"))));
    if (!ofClass(QStringLiteral("vorq::TreeWidget"), QStringLiteral("vorq::TransferDialog"))(focus())) {
        ASSERT_TRUE(keysTo(QStringLiteral("transfer list"), 1, ofClass(QStringLiteral("vorq::TreeWidget"), QStringLiteral("vorq::TransferDialog"))));
    }
    ASSERT_TRUE(step("organisation listed", [&] { return !run->probe().rows(QStringLiteral("vorq::TransferDialog")).isEmpty(); }));
    pressKey(QStringLiteral("Down"));
    if (run->probe().rows(QStringLiteral("vorq::TransferDialog")).size() < 2)
        pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("colleague listed", [&] { return run->probe().rows(QStringLiteral("vorq::TransferDialog")).size() >= 2; }));
    pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("ctrl+Return"));
    ASSERT_TRUE(focusOn(QStringLiteral("remark popup on its first reason"), ofClass(QStringLiteral("vorq::RadioButton"), QStringLiteral("vorq::TransferReasonWidget"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(keysTo(QStringLiteral("transfer with the remark"), 2, named(QStringLiteral("confirmBtn"), QStringLiteral("vorq::TransferReasonWidget"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("transfer packet", [&] { return packetsOf(standIn, "chat_transfer_partern") >= 1; }));
    const Json::Value transfer = packetsNamed(standIn, "chat_transfer_partern").front()["body"];
    EXPECT_EQ(kColleague, transfer["waiter"].asString());
    EXPECT_EQ(transferred.toStdString(), transfer["customer"].asString());
    EXPECT_FALSE(transfer["reason"].asString().empty()) << "the remark goes with the transfer";
    ASSERT_TRUE(step("transfer list closed", [&] { return windowOfClass(QStringLiteral("vorq::TransferDialog")).isEmpty(); }));
    // The customer is the colleague's now: the head's transfer, phone and message buttons
    // are disabled, and the keyboard goes on to its to-do button; Shift+Space takes it to
    // the box.
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the head after the transfer"), named(QStringLiteral("TodoBtn"), kMainWindow)));
    // Keys go where the X server has the keyboard: once the transfer's windows have gone the
    // window manager may give it to no window, and the main window asks for it again.
    ASSERT_TRUE(step("the main window holds the X focus after the transfer", [&] {
        return QString::number(e2e::focusedWindow()) == focus().value(QStringLiteral("winId")).toString();
    }));
    pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard in the box after the transfer"), named(kInput, kMainWindow)));

    // The presence: Shift+Tab to the presence pill, Space opens the choice with the keyboard
    // on the presence shown, Down to "suspend", Enter; the stand-in hears it.
    const std::size_t presences = packetsOf(standIn, "waiter_status_switch");
    ASSERT_TRUE(keysTo(QStringLiteral("presence"), 39, ofClass(QStringLiteral("vorq::StateSwitchWidget"), kMainWindow),
                       QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("presence choice has the keyboard"), ofClass(QStringLiteral("vorq::UserStateItemWidget"), QStringLiteral("vorq::UserStateSwitchWidget"))));
    ASSERT_TRUE(keysTo(QStringLiteral("suspend"), 1, named(QStringLiteral("UserSuspend")), QStringLiteral("Down")));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("presence changed", [&] { return packetsOf(standIn, "waiter_status_switch") > presences; }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the presence"), ofClass(QStringLiteral("vorq::StateSwitchWidget"), kMainWindow)));

    // The settings from the main menu by its key, one switch toggled by Space.
    ASSERT_TRUE(keysTo(QStringLiteral("main menu"), 8, [](const QJsonObject& f) {
        return f.value(QStringLiteral("name")).toString() == QLatin1String("Setting")
               && f.value(QStringLiteral("in")).toString().contains(QLatin1String("vorq::MultiAccountTabBar"));
    }, QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("menu shown", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the settings page"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == kMainWindow
               && f.value(QStringLiteral("in")).toString().contains(QLatin1String("SettingsPanel"));
    }));
    ASSERT_TRUE(keysTo(QStringLiteral("a switch"), 1, ofClassIn(QStringLiteral("QCheckBox"), QStringLiteral("SettingsPanel"))));
    const bool was = focus().value(QStringLiteral("checked")).toBool();
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("setting changed", [&] { return focus().value(QStringLiteral("checked")).toBool() != was; }));

    // The to-do board by its left-bar button: the to-do made for the customer is listed
    // there with its remark. Tab goes from the button into the board, on the new to-do's
    // "done"; Space marks it done, the to-do server keeps it so, the row moves under the
    // done ones and the keyboard is on the line that says so.
    ASSERT_TRUE(keysTo(QStringLiteral("to-do board"), 12, named(QStringLiteral("LeftbarTodo")), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(pageShown(QStringLiteral("to-do board shown"), QStringLiteral("/day/todo")));
    QJsonObject board{{QStringLiteral("op"), QStringLiteral("js")},
                      {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                      {QStringLiteral("url"), QStringLiteral("/day/todo")},
                      {QStringLiteral("script"),
                       QStringLiteral("Array.from(document.querySelectorAll('#pending tr.todo')).filter((r) =>"
                                      " r.textContent.includes('call back') && r.dataset.customer === '%1').length")
                           .arg(transferred)}};
    ASSERT_TRUE(step("the new to-do on the board", [&] { return run->probe().ask(board).value(QStringLiteral("result")).toInt() == 1; }));
    const auto todoStatus = [&] {
        std::string status;
        Json::Value held;
        devserver::HttpExchange get;
        get.method = "GET";
        if (JSONUtils::parseJSON(standIn.answerAs("/waiter/todos", get).body, held))
            for (const Json::Value& task : held["tasks"])
                if (task["customerPin"].asString() == transferred.toStdString())
                    status = task["todoItemStatus"].asString();
        return status;
    };
    EXPECT_EQ("PENDING_PROCESS", todoStatus());
    const QString onDone = QStringLiteral("(() => { const at = document.activeElement;"
                                          " return (at && at.getAttribute('aria-label')) || ''; })()");
    ASSERT_TRUE(intoThePage(QStringLiteral("into the board"), QStringLiteral("LeftbarTodo"), 11, 0, [](const QJsonObject& f) {
        return f.value(QStringLiteral("class")).toString() == QLatin1String("QtWebEngineCore::RenderWidgetHostViewQtDelegateWidget")
               && f.value(QStringLiteral("in")).toString().contains(QLatin1String("vorq::MainRightStack"));
    }));
    board[QStringLiteral("script")] = onDone;
    const QString doneLabel = QString::fromUtf8("完成 %1 %2").arg(
        QString::fromStdString(testsupport::gatewayBodies(standIn, "waiterCreateTodo").front()["todoTypeName"].asString()),
        transferred);
    ASSERT_TRUE(step("on the new to-do's done", [&] {
        return run->probe().ask(board).value(QStringLiteral("result")).toString() == doneLabel;
    })) << run->probe().ask(board).value(QStringLiteral("result")).toString().toStdString();
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("the to-do kept done", [&] { return todoStatus() == "PROCESSED"; }));
    board[QStringLiteral("script")] =
        QStringLiteral("document.querySelectorAll('#pending tr.todo').length + '|'"
                       " + Array.from(document.querySelectorAll('#done tr.todo')).filter((r) => r.dataset.customer === '%1').length"
                       " + '|' + (document.activeElement && document.activeElement.id)")
            .arg(transferred);
    ASSERT_TRUE(step("the row under the done ones, the keyboard on the line", [&] {
        return run->probe().ask(board).value(QStringLiteral("result")).toString() == QLatin1String("0|1|said");
    })) << run->probe().ask(board).value(QStringLiteral("result")).toString().toStdString();

    // Back at reception by its left-bar button (Shift+Tab from the board goes back past the
    // title bar's buttons and the left bar's), the keyboard in the box of the chat shown,
    // the transferred one's; Alt+W opens the customer waiting longest, and Escape from the
    // empty box ends that consultation.
    ASSERT_TRUE(keysTo(QStringLiteral("reception"), 16, named(QStringLiteral("LeftbarReception")), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(inputFocused());
    pressKey(QStringLiteral("alt+w"));
    ASSERT_TRUE(step("a listed customer opened", [&] {
        const QString now = openCustomer();
        return !now.isEmpty() && now != transferred;
    }));
    ASSERT_TRUE(inputFocused());
    const std::size_t before = listed();
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("consultation ended", [&] { return listed() == before - 1; }))
        << "windows open: " << QJsonDocument(run->probe().windows()).toJson(QJsonDocument::Compact).toStdString();

    // The quit by its key, "Exit program" chosen with the arrows, confirmed by Enter.
    const std::size_t logouts = packetsOf(standIn, "out");
    pressKey(QStringLiteral("alt+c"));
    ASSERT_TRUE(focusOn(QStringLiteral("quit dialog on its answers"), ofClass(QStringLiteral("QRadioButton"), QStringLiteral("vorq::QuitConfirmDialog"))));
    ASSERT_TRUE(keysTo(QStringLiteral("exit program"), 1, withText(QString::fromUtf8(kExitProgram)), QStringLiteral("Down")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(keysTo(QStringLiteral("quit confirmed"), 3, named(QStringLiteral("confirmBtn"), QStringLiteral("vorq::QuitConfirmDialog"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("logout packet", [&] { return packetsOf(standIn, "out") == logouts + 1; }));
    int exitCode = -1;
    ASSERT_TRUE(run->waitExit(30000, exitCode)) << "the program did not end after the quit";
    EXPECT_EQ(0, exitCode);
}

// The left bar by keys: each page and tool from its button, what it opens worked by keys
// too: a colleague's chat on the chat page, a colleague's from the organisation, a tool of
// the applications, the data and the to-dos, Find, the downloads, and the web layout
// entered and left.
TEST_F(KeyboardDayE2e, TheLeftBarsPagesAndToolsByKeys)
{
    ASSERT_TRUE(loggedInByKeys());

    // The chat page: its conversations walked by Tab, Return opens the colleague's.
    ASSERT_TRUE(keysTo(QStringLiteral("chat page button"), 24, named(QStringLiteral("LeftbarChat")), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    // Its page has no control for the keyboard until it loads: the keyboard stays on the
    // button, and Tab goes on into the page.
    const QJsonObject chatPage{{QStringLiteral("class"), QStringLiteral("QWebEngineView")}, {QStringLiteral("url"), QStringLiteral("chathtml")}};
    ASSERT_TRUE(pageShown(QStringLiteral("chat page loaded"), QStringLiteral("chathtml")));
    ASSERT_TRUE(intoThePage(QStringLiteral("into the conversations"), QStringLiteral("LeftbarChat"), 15, 0,
                            inPage(QStringLiteral("vorq::BKChatPanelWidget"))));
    const QString focusedRow = QStringLiteral("(document.activeElement && document.activeElement.classList.contains('chat-row')"
                                              " && document.activeElement.dataset.key) || ''");
    ASSERT_TRUE(pageKeysTo(QStringLiteral("colleague's conversation"), 1, chatPage, focusedRow, QStringLiteral("u:colleague01")));
    pressKey(QStringLiteral("Return"));
    QJsonObject current = chatPage;
    current[QStringLiteral("op")] = QStringLiteral("js");
    current[QStringLiteral("script")] = QStringLiteral("(document.querySelector('#chats .chat-row.current') || {dataset: {}}).dataset.key || ''");
    ASSERT_TRUE(step("colleague's chat open", [&] {
        return run->probe().ask(current).value(QStringLiteral("result")).toString() == QLatin1String("u:colleague01");
    }));
    // The chat opened takes the keyboard in its box, where the reply is typed.
    QJsonObject inTheBox = chatPage;
    inTheBox[QStringLiteral("op")] = QStringLiteral("js");
    inTheBox[QStringLiteral("script")] = QStringLiteral("(document.hasFocus() && document.activeElement && document.activeElement.id) || ''");
    const auto boxHasTheKeyboard = [&] {
        return run->probe().ask(inTheBox).value(QStringLiteral("result")).toString() == QLatin1String("editor");
    };
    ASSERT_TRUE(step("the colleague's box has the keyboard", boxHasTheKeyboard));

    // The sale's group on the chat page: Shift+Tab from the box back to the group's row,
    // Return opens it with the keyboard in its box; a note typed, Enter sends it to the group.
    ASSERT_TRUE(pageKeysTo(QStringLiteral("group's conversation"), 3, chatPage, focusedRow, QStringLiteral("g:g7"),
                           QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("group's chat open", [&] {
        return run->probe().ask(current).value(QStringLiteral("result")).toString() == QLatin1String("g:g7");
    }));
    ASSERT_TRUE(step("the group's box has the keyboard", boxHasTheKeyboard));
    const auto toTheGroup = [&] {
        std::size_t count = 0;
        for (const Json::Value& packet : packetsNamed(standIn, "chat_message"))
            count += packet["gid"].asString() == "g7" && packet["body"]["content"].asString() == "stock checked";
        return count;
    };
    e2e::typeText(QStringLiteral("stock checked"));
    EXPECT_EQ(0u, toTheGroup()) << "sent before Enter";
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("group message sent", [&] { return toTheGroup() == 1; }));

    // The contacts: the organisation's tab by Right, its group opened by Return, the
    // colleague below it by Down, whose chat Return opens on the chat page.
    ASSERT_TRUE(keysTo(QStringLiteral("contacts button"), 19, named(QStringLiteral("LeftbarContacts")), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the contacts' tabs"), ofClassIn(QStringLiteral("vorq::NavButton"), QStringLiteral("vorq::HorizontalNavBar"))));
    pressKey(QStringLiteral("Right"));
    pressKey(QStringLiteral("Right"));
    // The page's lists are the contacts' own classes, which name themselves no further.
    ASSERT_TRUE(keysTo(QStringLiteral("organisation list"), 1, ofClassIn(QStringLiteral("vorq::TreeWidget"), QStringLiteral("vorq::MainRightStack"))));
    ASSERT_TRUE(step("organisation listed", [&] { return !run->probe().rows(QStringLiteral("MainWindow")).isEmpty(); }));
    // The after-sales group of the day, its colleagues by their pins: colleague01 first.
    pressKey(QStringLiteral("Return"));
    pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("chat page with the colleague", [&] {
        return run->probe().ask(current).value(QStringLiteral("result")).toString() == QLatin1String("u:colleague01")
               && run->probe().widget(QString(), QString(), QStringLiteral("vorq::BKChatPanelWidget")).value(QStringLiteral("visible")).toBool();
    }));
    ASSERT_TRUE(step("the colleague's box has the keyboard from the contacts", boxHasTheKeyboard));

    // The applications: the order tool's link by Tab in their page, Return opens it.
    // From the chat's box, back through the page's stops and the title bar.
    ASSERT_TRUE(keysTo(QStringLiteral("applications button"), 18, named(QStringLiteral("LeftbarApp")), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(pageShown(QStringLiteral("applications page"), QStringLiteral("/day/")));
    const QJsonObject applications{{QStringLiteral("class"), QStringLiteral("QWebEngineView")}, {QStringLiteral("url"), QStringLiteral("/day/")}};
    // The page's first control is its tab, above it: Tab past the new-tab button and the
    // refresh goes into the page.
    ASSERT_TRUE(intoThePage(QStringLiteral("into the applications"), QStringLiteral("LeftbarApp"), 31, 3,
                            inPage(QStringLiteral("vorq::ToolsPanelWidget"))));
    ASSERT_TRUE(pageKeysTo(QStringLiteral("order tool's link"), 24, applications,
                           QStringLiteral("(document.activeElement && document.activeElement.getAttribute('href')) || ''"),
                           QStringLiteral("/day/app/orders")));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(pageShown(QStringLiteral("order tool"), QStringLiteral("/day/app/orders")));
    // Each tool's bar leads to the others: from the order tool to the parcel tracker, on
    // to the size helper, back to the order tool, and the other way round; a tool loads
    // with the keyboard on its own entry, whence Tab and Shift+Tab walk the bar.
    const QJsonObject tools{{QStringLiteral("class"), QStringLiteral("QWebEngineView")}, {QStringLiteral("in"), QStringLiteral("vorq::ToolsPanelWidget")}};
    const QString onTheBar = QStringLiteral("location.pathname + ' ' + ((document.activeElement && document.activeElement.getAttribute('href')) || '')");
    const struct
    {
        const char* path;
        const char* rows;
        int count;
    } toolPages[] = {{"/day/app/orders", "tr.order", 7}, {"/day/app/tracking", "tr.track", 5}, {"/day/app/sizes", "#sizes tr", 5}};
    // The tool shown in the tools' page, its own entry marked on its bar, what it lists.
    const auto toolShown = [&](int tool) {
        const auto& [path, rows, count] = toolPages[tool];
        QJsonObject shown = tools;
        shown[QStringLiteral("op")] = QStringLiteral("js");
        shown[QStringLiteral("script")] =
            QStringLiteral("location.pathname + ' ' + (document.querySelector('nav a.current') || {getAttribute: () => ''}).getAttribute('href')"
                           " + ' ' + document.querySelectorAll('%1').length").arg(QString::fromLatin1(rows));
        const QString wanted = QStringLiteral("%1 %1 %2").arg(QString::fromLatin1(path)).arg(count);
        return pageShown(QString::fromLatin1(path), QString::fromLatin1(path))
               && step(QString::fromLatin1(path) + QStringLiteral(" shown"), [&] {
                      return run->probe().ask(shown).value(QStringLiteral("result")).toString() == wanted;
                  })
               && focusOn(QStringLiteral("keyboard in the tool's page"), inPage(QStringLiteral("vorq::ToolsPanelWidget")))
               // On the tool's own entry of its bar.
               && step(QString::fromLatin1(path) + QStringLiteral(" has the keyboard"), [&] {
                      QJsonObject focused = tools;
                      focused[QStringLiteral("op")] = QStringLiteral("js");
                      focused[QStringLiteral("script")] = onTheBar;
                      return run->probe().ask(focused).value(QStringLiteral("result")).toString() == QStringLiteral("%1 %1").arg(QString::fromLatin1(path));
                  });
    };
    ASSERT_TRUE(toolShown(0));
    const struct
    {
        int from;
        int to;
        int tabs;
        const char* key;
    } barWalks[] = {{0, 1, 1, "Tab"}, {1, 2, 1, "Tab"}, {2, 0, 2, "shift+Tab"}, {0, 2, 2, "Tab"}, {2, 1, 1, "shift+Tab"}, {1, 0, 1, "shift+Tab"}};
    for (const auto& [from, to, tabs, key] : barWalks) {
        const QString fromPath = QString::fromLatin1(toolPages[from].path);
        const QString toPath = QString::fromLatin1(toolPages[to].path);
        SCOPED_TRACE((fromPath + QStringLiteral(" to ") + toPath).toStdString());
        ASSERT_TRUE(pageKeysTo(toPath + QStringLiteral(" on the bar"), tabs, tools, onTheBar, fromPath + QLatin1Char(' ') + toPath,
                               QString::fromLatin1(key)));
        pressKey(QStringLiteral("Return"));
        ASSERT_TRUE(toolShown(to));
    }
    // Each tool opened from its name as well: Shift+Tab from the tool's entry goes back along
    // its bar and past the refresh to the tab strip's new-tab button, whose Space
    // opens the applications in a new tab, the keyboard staying on the button; Tab past the
    // refresh into the page and along the names to the tool's.
    // From the order tool and then from the parcel tracker, its second entry.
    for (int tool : {1, 2}) {
        const QString path = QString::fromLatin1(toolPages[tool].path);
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(keysTo(QStringLiteral("new-tab button"), tool + 1, named(QStringLiteral("TabBarNewTabButton")), QStringLiteral("shift+Tab")));
        pressKey(QStringLiteral("space"));
        ASSERT_TRUE(pageShown(QStringLiteral("applications again"), QStringLiteral("/day/applications")));
        ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the new-tab button"), named(QStringLiteral("TabBarNewTabButton"))));
        ASSERT_TRUE(keysTo(QStringLiteral("into the applications again"), 2, inPage(QStringLiteral("vorq::ToolsPanelWidget"))));
        ASSERT_TRUE(pageKeysTo(path + QStringLiteral(" by its name"), tool, tools, onTheBar,
                               QStringLiteral("/day/applications ") + path));
        pressKey(QStringLiteral("Return"));
        ASSERT_TRUE(toolShown(tool));
    }

    // The data and the to-dos: each page shows with the keyboard in it.
    const struct
    {
        const char* button;
        int toButton;
        int intoPage;
    } pages[] = {{"LeftbarData", 17, 12}, {"LeftbarTodo", 11, 11}};
    for (const auto& [button, toButton, intoPage] : pages) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(keysTo(QString::fromLatin1(button), toButton, named(QString::fromLatin1(button)), QStringLiteral("shift+Tab")));
        pressKey(QStringLiteral("space"));
        ASSERT_TRUE(intoThePage(QStringLiteral("into its page"), QString::fromLatin1(button), intoPage, 0, [](const QJsonObject& f) {
            return f.value(QStringLiteral("class")).toString() == QLatin1String("QtWebEngineCore::RenderWidgetHostViewQtDelegateWidget")
                   && f.value(QStringLiteral("in")).toString().contains(QLatin1String("vorq::MainRightStack"));
        }));
    }

    // Find: its popup with the keyboard in its field; a name typed finds the customer;
    // Escape closes it.
    ASSERT_TRUE(keysTo(QStringLiteral("find button"), 18, named(QStringLiteral("LeftBarSearch")), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard in the search"), ofClass(QStringLiteral("vorq::LineEdit"))));
    e2e::typeText(QStringLiteral("cust1"));
    ASSERT_TRUE(step("customer found", [&] {
        return run->probe().rows(QStringLiteral("vorq::SearchPopupWidget")).size() > 0;
    }));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("search closed", [&] { return windowOfClass(QStringLiteral("vorq::SearchPopupWidget")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on find"), named(QStringLiteral("LeftBarSearch"))));

    // The downloads: their window has the keyboard, Escape closes it.
    ASSERT_TRUE(keysTo(QStringLiteral("downloads button"), 9, named(QStringLiteral("LeftbarDownloadManager"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("downloads have the keyboard"), inWindow(QStringLiteral("vorq::AttachmentDownloader"))));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("downloads closed", [&] { return windowOfClass(QStringLiteral("vorq::AttachmentDownloader")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on downloads"), named(QStringLiteral("LeftbarDownloadManager"))));

    // The web layout by its entry, and back by its page's "classic" button. A page that has
    // loaded when the keyboard is placed takes it; one still loading leaves it on the
    // window's first stop, the account's tab, and Tab goes on past the title bar's buttons
    // into it.
    ASSERT_TRUE(keysTo(QStringLiteral("web layout entry"), 8, named(QStringLiteral("LeftbarVelmor6UpgradeBtn")), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(pageShown(QStringLiteral("web layout shown"), QStringLiteral("/day/mainweb")));
    ASSERT_TRUE(intoThePage(QStringLiteral("into the main page"), QStringLiteral("LeftbarVelmor6UpgradeBtn"), 1, 5,
                            inPage(QStringLiteral("vorq::MainWebContainer"))));
    const QJsonObject mainPage{{QStringLiteral("class"), QStringLiteral("QWebEngineView")}, {QStringLiteral("url"), QStringLiteral("/day/mainweb")}};
    ASSERT_TRUE(pageKeysTo(QStringLiteral("classic button"), 6, mainPage,
                           QStringLiteral("(document.activeElement && document.activeElement.id) || ''"), QStringLiteral("classic")));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("classic layout again", [&] {
        return run->probe().widget(QString(), QString(), QStringLiteral("vorq::MainLeftBar")).value(QStringLiteral("visible")).toBool();
    }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard at reception again"), [](const QJsonObject& f) {
        return f.value(QStringLiteral("name")).toString() == kInput || inTheList()(f);
    }));
}

// The quit by the close prompt's keys and the next start over the same data folder, as
// scripts/run --data starts it: a business tag and a to-do given to cust1 by keys, the
// window closed by its key, "Exit program" chosen and confirmed along the prompt's stops as
// drawn; then, over the stand-in started again on its kept file (the photo's address gone),
// the login window has the account and the keyboard in the password, and by keys the
// history shows the photo from the copy the workbench kept, the tag is on the chat head
// and the to-do on the board.
TEST_F(KeyboardDayE2e, TheQuitByKeysAndTheNextStartOverTheSameData)
{
    ASSERT_TRUE(loggedInByKeys());
    const auto opened = [&](const char* pin, int downs) {
        int presses = 0;
        while (openCustomer() != QLatin1String(pin) && presses < 4) {
            const QString before = openCustomer();
            pressKey(QStringLiteral("Down"));
            ++presses;
            e2e::askUntil([&] { return openCustomer() != before; }, 5000);
        }
        EXPECT_EQ(downs, presses) << "presses of Down to " << pin;
        return openCustomer() == QLatin1String(pin);
    };
    ASSERT_TRUE(opened("cust1", 3));
    if (focus().value(QStringLiteral("name")).toString() != kInput)
        pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(inputFocused());

    // The business tag: Shift+Tab from the box to the head's tag, Space, Tab to the tags,
    // Down to the second, Return; the grey invite-to-order tool is a stop on the way.
    ASSERT_TRUE(keysTo(QStringLiteral("business tag"), 23, ofClass(QStringLiteral("vorq::BizTagAreaWidget"), kMainWindow),
                       QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("tag popup has the keyboard"), inWindow(QStringLiteral("vorq::BizTagWidget"))));
    ASSERT_TRUE(keysTo(QStringLiteral("the tags"), 1, ofClass(QStringLiteral("vorq::TreeWidget"), QStringLiteral("vorq::BizTagWidget"))));
    pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("tag set", [&] { return !testsupport::gatewayBodies(standIn, "addMark").empty(); }));
    const std::string tagId = testsupport::gatewayBodies(standIn, "addMark").back()["tagId"].asString();
    // The stand-in's tags (WaiterToolHandlers): 1 重点客户, 2 售后跟进.
    const QString tag = QString::fromUtf8(tagId == "1" ? "重点客户" : "售后跟进");
    if (!windowOfClass(QStringLiteral("vorq::BizTagWidget")).isEmpty())
        pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("tag popup closed", [&] { return windowOfClass(QStringLiteral("vorq::BizTagWidget")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the tag"), ofClass(QStringLiteral("vorq::BizTagAreaWidget"), kMainWindow)));
    // The head paints its tag, whose name a reader hears.
    const auto tagShown = [&] {
        const QJsonObject area = run->probe().widget(QString(), QString(), QStringLiteral("vorq::BizTagAreaWidget"), QStringLiteral("MainWindow"));
        return area.value(QStringLiteral("visible")).toBool() && area.value(QStringLiteral("accessible")).toString() == tag;
    };
    ASSERT_TRUE(step("tag on the head", tagShown));

    // A to-do: Tab to the head's to-do button, Space; the type from its menu, 24 hours, a
    // remark; Tab to the confirm, Space.
    ASSERT_TRUE(keysTo(QStringLiteral("to-do button"), 4, named(QStringLiteral("TodoBtn"))));
    pressKey(QStringLiteral("space"));
    const auto typeField = [](const QJsonObject& f) {
        return f.value(QStringLiteral("class")).toString() == QLatin1String("vorq::TodoSelector")
               || f.value(QStringLiteral("in")).toString().startsWith(QLatin1String("vorq::TodoSelector"));
    };
    ASSERT_TRUE(focusOn(QStringLiteral("to-do type first"), typeField));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("type menu", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    for (const char* key : {"Down", "Right", "Return"})
        pressKey(QString::fromLatin1(key));
    ASSERT_TRUE(step("type menu closed", [&] { return windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the type"), typeField));
    ASSERT_TRUE(keysTo(QStringLiteral("to-do deadlines"), 1, ofClass(QStringLiteral("vorq::RadioButton"), QStringLiteral("vorq::TodoEditDialog"))));
    ASSERT_TRUE(keysTo(QStringLiteral("to-do deadline"), 1, withText(QString::fromUtf8(kOneDay)), QStringLiteral("Right")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(keysTo(QStringLiteral("to-do remark"), 3, ofClass(QStringLiteral("vorq::TextEdit"), QStringLiteral("vorq::TodoEditDialog"))));
    e2e::typeText(QStringLiteral("parcel late"));
    ASSERT_TRUE(keysTo(QStringLiteral("to-do confirm"), 1, named(QStringLiteral("confirmBtn"), QStringLiteral("vorq::TodoEditDialog"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("to-do created", [&] {
        return testsupport::gatewayBodies(standIn, "waiterCreateTodo").size() == 1
               && windowOfClass(QStringLiteral("vorq::TodoEditDialog")).isEmpty();
    }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the to-do button"), named(QStringLiteral("TodoBtn"))));

    // The quit: Alt+C, the title bar's close, opens the prompt with the keyboard on its
    // first answer; Down to "Exit program", Space; Tab along the stops as drawn, the
    // reminder's box, Cancel, then the confirm, Space.
    const std::size_t logouts = packetsOf(standIn, "out");
    pressKey(QStringLiteral("alt+c"));
    ASSERT_TRUE(focusOn(QStringLiteral("prompt on its first answer"), ofClass(QStringLiteral("QRadioButton"), QStringLiteral("vorq::QuitConfirmDialog"))));
    ASSERT_TRUE(keysTo(QStringLiteral("exit program"), 1, withText(QString::fromUtf8(kExitProgram)), QStringLiteral("Down")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("exit chosen", [&] { return focus().value(QStringLiteral("checked")).toBool(); }));
    ASSERT_TRUE(keysTo(QStringLiteral("no more reminders"), 1, ofClass(QStringLiteral("QCheckBox"), QStringLiteral("vorq::QuitConfirmDialog"))));
    ASSERT_TRUE(keysTo(QStringLiteral("cancel"), 1, named(QStringLiteral("cancleBtn"), QStringLiteral("vorq::QuitConfirmDialog"))));
    ASSERT_TRUE(keysTo(QStringLiteral("confirm"), 1, named(QStringLiteral("confirmBtn"), QStringLiteral("vorq::QuitConfirmDialog"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("logout packet", [&] { return packetsOf(standIn, "out") == logouts + 1; }));
    int exitCode = -1;
    ASSERT_TRUE(run->waitExit(30000, exitCode)) << "the program did not end after the quit";
    EXPECT_EQ(0, exitCode);

    // The next start over the same folder, the stand-in started again on its kept file; the
    // photo's address answers no more.
    ASSERT_TRUE(standIn.restart());
    ASSERT_TRUE(run->standInRestarted()) << run->error();
    standIn.route("GET", "/day/parcel.png", [](const devserver::HttpExchange&) { return devserver::HttpAnswer::text("gone", 404); });
    ASSERT_TRUE(run->start()) << "the program's probe did not answer";
    ASSERT_FALSE(loginWindowPlaced().isEmpty());
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard in the password"), named(QStringLiteral("passwordLineEdit"))));
    EXPECT_EQ(QStringLiteral("Agent01"),
              run->probe().widget(QStringLiteral("usernameEdit")).value(QStringLiteral("text")).toString())
        << "the account filled";
    e2e::typeText(QStringLiteral("any-password"));
    ASSERT_TRUE(step("password typed", [&] {
        return run->probe().widget(QStringLiteral("passwordLineEdit")).value(QStringLiteral("text")).toString() == QLatin1String("any-password");
    }));
    pressKey(QStringLiteral("Return"));
    ASSERT_FALSE(mainWindowShown(1).isEmpty());
    ASSERT_TRUE(focusOn(QStringLiteral("exam on its later button"), withText(QString::fromUtf8(kLaterExam)), 60000));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("exam closed", [&] { return windowOfClass(QStringLiteral("vorq::WaiterTrainingExam")).isEmpty(); }));
    // No customer waits at this start: the keyboard is on the session panel's first stop,
    // the agent's head. cust1 writes again, and the list has the keyboard on its row.
    ASSERT_EQ(0u, listed());
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the agent's head"), named(QStringLiteral("HeadButton"), kMainWindow)));
    ASSERT_TRUE(e2e::customerWrites(standIn, "cust1", "cust1-again", "你好，还在吗？"));
    ASSERT_TRUE(step("cust1 listed again", [&] { return listed() >= 1; }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the list"), inTheList()));
    ASSERT_TRUE(opened("cust1", 1));
    ASSERT_TRUE(step("the tag as left", tagShown));
    if (focus().value(QStringLiteral("name")).toString() != kInput)
        pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(inputFocused());

    // The history by its button: the photo drawn from the workbench's kept copy.
    ASSERT_TRUE(keysTo(QStringLiteral("history button"), 1, named(QStringLiteral("HistoryMsg"), kMainWindow), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(pageShown(QStringLiteral("history shown"), QStringLiteral("history.html")));
    const QJsonObject keptPictures{{QStringLiteral("op"), QStringLiteral("js")},
                                   {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                                   {QStringLiteral("url"), QStringLiteral("history.html")},
                                   {QStringLiteral("script"),
                                    QStringLiteral("Array.from(document.querySelectorAll('#list img.thumb'))"
                                                   ".filter((i) => i.src.startsWith('file:') && i.complete && i.naturalWidth > 0).length")}};
    ASSERT_TRUE(step("the history's photo from the kept copy", [&] {
        return run->probe().ask(keptPictures).value(QStringLiteral("result")).toInt() >= 1;
    }));
    if (focus().value(QStringLiteral("name")).toString() != kInput)
        pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(inputFocused());

    // The to-do board by its left-bar button, Shift+Tab from the box back along the tool
    // bar, the messages, the to-do's bar over the chat, the head, the figures, the list's
    // panel and the title bar (the grey invite-to-order tool among them): the to-do as left,
    // with its remark.
    ASSERT_TRUE(keysTo(QStringLiteral("to-do board"), 55, named(QStringLiteral("LeftbarTodo")), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(pageShown(QStringLiteral("to-do board shown"), QStringLiteral("/day/todo")));
    const QJsonObject board{{QStringLiteral("op"), QStringLiteral("js")},
                            {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                            {QStringLiteral("url"), QStringLiteral("/day/todo")},
                            {QStringLiteral("script"),
                             QStringLiteral("Array.from(document.querySelectorAll('tr.todo')).filter((r) =>"
                                            " r.textContent.includes('parcel late') && r.textContent.includes('cust1')).length")}};
    ASSERT_TRUE(step("the to-do as left", [&] { return run->probe().ask(board).value(QStringLiteral("result")).toInt() == 1; }));
}

// The chat's own tools by keys, a customer open: the phone dialog's other line dials, the
// chat tools dialog switches a tool off and moves another, the report takes a message
// chosen in the chat by keys, and the customer group opens from its tab.
TEST_F(KeyboardDayE2e, TheChatsOwnToolsByKeys)
{
    ASSERT_TRUE(loggedInByKeys());
    const QString before = openCustomer();
    pressKey(QStringLiteral("Down"));
    ASSERT_TRUE(step("a customer opened", [&] { return !openCustomer().isEmpty() && openCustomer() != before; }));
    if (focus().value(QStringLiteral("name")).toString() != kInput)
        pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(inputFocused());

    // The phone: its lines are Tab stops, each chosen by Space; back on the line that calls
    // from here, Dial by Tab and Space places the call on it; Escape closes the dialog. The
    // grey tools are stops on the way (invite to order, for self-run shops only).
    ASSERT_TRUE(keysTo(QStringLiteral("phone button"), 19, named(QStringLiteral("CallBtn")), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("phone dialog has the keyboard"), inWindow(QStringLiteral("vorq::PhoneDialog"))));
    ASSERT_TRUE(step("lines listed", [&] {
        return run->probe().widget(QString(), QString(), QStringLiteral("vorq::AccountWidget")).value(QStringLiteral("visible")).toBool();
    }));
    // It opens on the line chosen, the one the call is billed to: the day's second line.
    ASSERT_TRUE(focusOn(QStringLiteral("the chosen line has the keyboard"), [&](const QJsonObject& f) {
        return ofClass(QStringLiteral("vorq::AccountWidget"))(f) && f.value(QStringLiteral("checked")).toBool();
    }));
    const QJsonObject firstLine = focus();
    const auto otherLine = [&](const QJsonObject& f) {
        return ofClass(QStringLiteral("vorq::AccountWidget"))(f) && f.value(QStringLiteral("x")) != firstLine.value(QStringLiteral("x"));
    };
    ASSERT_TRUE(keysTo(QStringLiteral("the other line"), 1, otherLine, QStringLiteral("shift+Tab")));
    ASSERT_FALSE(focus().value(QStringLiteral("checked")).toBool()) << "both lines chosen";
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("the other line chosen", [&] { return focus().value(QStringLiteral("checked")).toBool(); }));
    ASSERT_TRUE(keysTo(QStringLiteral("the first line again"), 1, [&](const QJsonObject& f) {
        return ofClass(QStringLiteral("vorq::AccountWidget"))(f) && !otherLine(f);
    }));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("the first line chosen again", [&] { return focus().value(QStringLiteral("checked")).toBool(); }));
    ASSERT_TRUE(keysTo(QStringLiteral("dial"), 2, named(QStringLiteral("confirmBtn"), QStringLiteral("vorq::PhoneDialog"))));
    pressKey(QStringLiteral("space"));
    std::string account;
    ASSERT_TRUE(step("call placed", [&] {
        for (const devserver::HttpExchange& exchange : standIn.httpRequests()) {
            const auto action = exchange.form.find("action");
            const auto line = exchange.form.find("accountId");
            if (exchange.path == "/api.do" && action != exchange.form.end() && action->second == "call" && line != exchange.form.end())
                account = line->second;
        }
        return !account.empty();
    }));
    pressKey(QStringLiteral("Escape"));
    if (!windowOfClass(QStringLiteral("vorq::PhoneDialog")).isEmpty())
        pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("phone closed", [&] { return windowOfClass(QStringLiteral("vorq::PhoneDialog")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the phone button"), named(QStringLiteral("CallBtn"))));

    // A text message: Tab to the head's text button, Space; the shop's template is there,
    // Tab to Send, Space: it reaches the call service and the dialog closes by itself.
    const auto callServiceAsked = [&](const std::string& action) {
        std::size_t count = 0;
        for (const devserver::HttpExchange& exchange : standIn.httpRequests()) {
            const auto asked = exchange.form.find("action");
            count += exchange.path == "/api.do" && asked != exchange.form.end() && asked->second == action;
        }
        return count;
    };
    ASSERT_TRUE(keysTo(QStringLiteral("text button"), 1, named(QStringLiteral("SendMsgBtn"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("text dialog has the keyboard"), inWindow(QStringLiteral("vorq::MessageDialog"))));
    ASSERT_TRUE(keysTo(QStringLiteral("send the text"), 2, named(QStringLiteral("confirmBtn"), QStringLiteral("vorq::MessageDialog"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("text reached the stand-in", [&] { return callServiceAsked("message") == 1; }));
    ASSERT_TRUE(step("text delivered", [&] { return windowOfClass(QStringLiteral("vorq::MessageDialog")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the text button"), named(QStringLiteral("SendMsgBtn"))));

    // A red packet: the input box's tool by Tab and Space; in its page Tab to the amount,
    // typed, Tab to send, Return.
    ASSERT_TRUE(keysTo(QStringLiteral("red packet button"), 13, named(QStringLiteral("SendRedPacket"))));
    pressKey(QStringLiteral("space"));
    const QJsonObject redPacket{{QStringLiteral("class"), QStringLiteral("QWebEngineView")}, {QStringLiteral("url"), QStringLiteral("send.html")}};
    ASSERT_TRUE(pageShown(QStringLiteral("red packet page"), QStringLiteral("send.html")));
    const QString activeId = QStringLiteral("(document.hasFocus() && document.activeElement && document.activeElement.id) || ''");
    ASSERT_TRUE(pageKeysTo(QStringLiteral("amount"), 2, redPacket, activeId, QStringLiteral("amount")));
    e2e::typeText(QStringLiteral("8.8"));
    ASSERT_TRUE(pageKeysTo(QStringLiteral("send the packet"), 3, redPacket, activeId, QStringLiteral("send")));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("red packet sent", [&] { return testsupport::gatewayBodies(standIn, "sendB2CRedPacket").size() == 1; }));
    EXPECT_EQ(testsupport::gatewayBodies(standIn, "sendB2CRedPacket").front().toStyledString().find("8.8") != std::string::npos, true)
        << testsupport::gatewayBodies(standIn, "sendB2CRedPacket").front().toStyledString();
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back in the main window"), inWindow(kMainWindow)));

    // The chat tools: Tab to the first tool's switch, Space turns it off; Tab to the order,
    // Ctrl+Down moves its first tool one down; Tab to Save, Space: the tool bar follows.
    // The grey invite-to-order tool is a stop between the red packet and the settings.
    ASSERT_TRUE(keysTo(QStringLiteral("tools' settings"), 2, [](const QJsonObject& f) {
        return f.value(QStringLiteral("name")).toString() == QLatin1String("Setting")
               && f.value(QStringLiteral("in")).toString().contains(QLatin1String("vorq::ReceptionEditBoxWidget"));
    }));
    const bool fontShown = shownWidget(QStringLiteral("SettingFont"));
    ASSERT_TRUE(fontShown);
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("tools dialog has the keyboard"), inWindow(QStringLiteral("vorq::ToolsSettingDialog"))));
    // The dialog opens on its first field, the font's switch, as a reader names it.
    ASSERT_TRUE(focusOn(QStringLiteral("font's switch"), [](const QJsonObject& f) {
        return ofClass(QStringLiteral("vorq::SwitchButton"), QStringLiteral("vorq::ToolsSettingDialog"))(f)
               && f.value(QStringLiteral("accessible")).toString() == QString::fromUtf8("字体设置");
    }));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("font switched off", [&] { return !focus().value(QStringLiteral("checked")).toBool(); }));
    ASSERT_TRUE(keysTo(QStringLiteral("tools' order"), 4, named(QStringLiteral("ToolsTree"))));
    pressKey(QStringLiteral("ctrl+Down"));
    ASSERT_TRUE(keysTo(QStringLiteral("save"), 1, named(QStringLiteral("confirmBtn"), QStringLiteral("vorq::ToolsSettingDialog"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("tools dialog closed", [&] { return windowOfClass(QStringLiteral("vorq::ToolsSettingDialog")).isEmpty(); }));
    ASSERT_TRUE(step("font's tool gone from the bar", [&] { return !shownWidget(QStringLiteral("SettingFont")); }));

    // A phrase's picture: the quick replies' add, Tab to the picture's tile, Space asks for
    // the file, whose name typed and Return puts it on the tile with the keyboard on it;
    // Space there takes it off again; Escape leaves the editor.
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    const QString picture = pictures.filePath(QStringLiteral("phrase.png"));
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(picture));
    }
    ASSERT_TRUE(keysTo(QStringLiteral("add a phrase"), 12, named(QStringLiteral("addQuick"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("phrase editor has the keyboard"), inWindow(QStringLiteral("vorq::AddQuickReplyDialog"))));
    ASSERT_TRUE(keysTo(QStringLiteral("picture's tile"), 1, ofClass(QStringLiteral("vorq::AddPhotoWidget"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("file dialog has the keyboard"), inWindow(QStringLiteral("QFileDialog"))));
    e2e::typeText(picture);
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("file dialog closed", [&] { return windowOfClass(QStringLiteral("QFileDialog")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard on the picture"), ofClass(QStringLiteral("vorq::DeletePhotoWidget"), QStringLiteral("vorq::AddQuickReplyDialog"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the tile"), ofClass(QStringLiteral("vorq::AddPhotoWidget"))));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("phrase editor closed", [&] { return windowOfClass(QStringLiteral("vorq::AddQuickReplyDialog")).isEmpty(); }));

    // The report: its menu by Space under its button, Return opens the form; "select
    // record" by Tab and Space puts the form away; Tab into the chat, Space chooses the
    // newest message, Tab to Done, Return: the form back with it; a reason by Space; Submit.
    ASSERT_TRUE(keysTo(QStringLiteral("report button"), 24, named(QStringLiteral("TipOffBtn"), kMainWindow), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("report menu", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(focusOn(QStringLiteral("report form has the keyboard"), inWindow(QStringLiteral("vorq::TipOffDialog"))));
    ASSERT_TRUE(keysTo(QStringLiteral("select record"), 8, [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::TipOffDialog")
               && f.value(QStringLiteral("text")).toString() == QString::fromUtf8(kSelectRecord);
    }));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("form put away", [&] { return windowOfClass(QStringLiteral("vorq::TipOffDialog")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back in the main window"), inWindow(kMainWindow)));
    const QJsonObject messages{{QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                               {QStringLiteral("in"), QStringLiteral("vorq::ReceptionChatAreaWidget")}};
    ASSERT_TRUE(keysTo(QStringLiteral("into the messages"), 1, inPage(QStringLiteral("vorq::ReceptionChatAreaWidget"))));
    const QString onRow = QStringLiteral("(() => { const at = document.activeElement;"
                                         " return at && at.matches('.row[data-id]') ? 'row' : ''; })()");
    QJsonObject row = messages;
    row[QStringLiteral("op")] = QStringLiteral("js");
    row[QStringLiteral("script")] = onRow;
    ASSERT_TRUE(step("keyboard on a message", [&] { return run->probe().ask(row).value(QStringLiteral("result")).toString() == QLatin1String("row"); }));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(pageKeysTo(QStringLiteral("done"), 1, messages,
                           QStringLiteral("(document.activeElement && document.activeElement.dataset.choose) || ''"), QStringLiteral("1")));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(focusOn(QStringLiteral("report form back with the keyboard"), inWindow(QStringLiteral("vorq::TipOffDialog"))));
    ASSERT_TRUE(keysTo(QStringLiteral("a reason"), 7, [](const QJsonObject& f) {
        return f.value(QStringLiteral("windowClass")).toString() == QLatin1String("vorq::TipOffDialog")
               && f.value(QStringLiteral("name")).toString().startsWith(QLatin1String("TipOffType"));
    }));
    pressKey(QStringLiteral("space"));
    const std::size_t reports = testsupport::gatewayBodies(standIn, "submitRiskReport").size();
    ASSERT_TRUE(keysTo(QStringLiteral("submit"), 7, named(QStringLiteral("confirmBtn"), QStringLiteral("vorq::TipOffDialog"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("report submitted", [&] { return testsupport::gatewayBodies(standIn, "submitRiskReport").size() > reports; }));
    const Json::Value report = testsupport::gatewayBodies(standIn, "submitRiskReport").back();
    // The message chosen in the chat goes with the report: the newest of the open customer's.
    ASSERT_EQ(report["extendMap"]["msgIds"].size(), 1u) << report.toStyledString();
    EXPECT_EQ(report["extendMap"]["msgIds"][0].asString().rfind(openCustomer().toStdString() + "-", 0), 0u)
        << report.toStyledString();

    // The customer group: Shift+Tab to the list's switches, whose stop is the checked one
    // (the consultations'), the arrows on to the groups', Space opens its page, Tab its row,
    // Return its chat.
    // The result comes in place of the form and takes the keyboard a moment later: Escape
    // before that is the form's, which asks whether to leave the report.
    ASSERT_TRUE(step("report answered", [&] {
        return !windowOfClass(QStringLiteral("vorq::TipOffResultDialog")).isEmpty()
               || windowOfClass(QStringLiteral("vorq::TipOffDialog")).isEmpty();
    }));
    if (!windowOfClass(QStringLiteral("vorq::TipOffResultDialog")).isEmpty()) {
        ASSERT_TRUE(focusOn(QStringLiteral("the result has the keyboard"), inWindow(QStringLiteral("vorq::TipOffResultDialog"))));
        pressKey(QStringLiteral("Escape"));
    }
    ASSERT_TRUE(step("report closed", [&] {
        return windowOfClass(QStringLiteral("vorq::TipOffResultDialog")).isEmpty() && windowOfClass(QStringLiteral("vorq::TipOffDialog")).isEmpty();
    }));
    ASSERT_TRUE(keysTo(QStringLiteral("the list's switches"), 20, named(QStringLiteral("Consulting")), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("Right"));
    pressKey(QStringLiteral("Right"));
    ASSERT_TRUE(focusOn(QStringLiteral("the groups' switch"), named(QStringLiteral("GroupChat"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("group listed", [&] { return run->probe().row(QStringLiteral("g1")).value(QStringLiteral("visible")).toBool(); }));
    ASSERT_TRUE(keysTo(QStringLiteral("the group's row"), 1, ofClassIn(QStringLiteral("vorq::TreeWidget"), QStringLiteral("vorq::GroupSessionList"))));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("group chat open", [&] {
        return run->probe().widget(QString(), QStringLiteral("老客户福利群"), QStringLiteral("QLabel")).value(QStringLiteral("visible")).toBool();
    }));
    // Its notice over the messages, opened whole by Space on the notice line, and its members
    // by the head's group button: Shift+Tab from the box the chat opened with, past the
    // tool bar, the quick face and the messages, to the notice and then the button; each
    // window closes by Escape.
    ASSERT_TRUE(step("group notice", [&] {
        return run->probe()
            .ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                             {QStringLiteral("textStarts"), QStringLiteral("本群每周五")},
                             {QStringLiteral("window"), QStringLiteral("MainWindow")}})
            .value(QStringLiteral("visible"))
            .toBool();
    }));
    ASSERT_TRUE(inputFocused());
    // In a group both the red packet and the invite to order are grey stops on the way.
    ASSERT_TRUE(keysTo(QStringLiteral("group's notice line"), 14, named(QStringLiteral("groupNotice"), kMainWindow), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("the notice whole has the keyboard"), inWindow(QStringLiteral("vorq::GroupNoticeWidget"))));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("notice closed", [&] { return windowOfClass(QStringLiteral("vorq::GroupNoticeWidget")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the notice line"), named(QStringLiteral("groupNotice"), kMainWindow)));
    ASSERT_TRUE(keysTo(QStringLiteral("group's members"), 1, named(QStringLiteral("GroupDetailBtn")), QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("members shown", [&] {
        int members = 0;
        for (const QJsonValue& member : run->probe().rows(QStringLiteral("vorq::GroupDetailWidget")))
            members += member.toObject().value(QStringLiteral("visible")).toBool();
        return members >= 4;
    }));
    ASSERT_TRUE(focusOn(QStringLiteral("members have the keyboard"), inWindow(QStringLiteral("vorq::GroupDetailWidget"))));
    // The owner's "mute everyone" beside the members' search, the window's first field: Tab
    // to it, Space; the server hears it.
    const std::size_t banned = packetsOf(standIn, "group_banned_post");
    ASSERT_TRUE(keysTo(QStringLiteral("mute everyone"), 1, named(QStringLiteral("allBanned"), QStringLiteral("vorq::GroupDetailWidget"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("everyone muted", [&] { return packetsOf(standIn, "group_banned_post") == banned + 1; }));
    ASSERT_TRUE(focusOn(QStringLiteral("members keep the keyboard"), inWindow(QStringLiteral("vorq::GroupDetailWidget"))));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("members closed", [&] { return windowOfClass(QStringLiteral("vorq::GroupDetailWidget")).isEmpty(); }));
}

// The account's dialogs by keys: the avatar's default heads in the personal data, the
// feedback form answered, the about dialog's links and its update check.
TEST_F(KeyboardDayE2e, TheDefaultHeadsAndTheAboutLinksByKeys)
{
    // The desktop's browser, as the program asks for one with no desktop around it: a
    // script that writes down the addresses it is given.
    QTemporaryDir desk;
    ASSERT_TRUE(desk.isValid());
    const QString opened = desk.filePath(QStringLiteral("opened.txt"));
    const QString browser = desk.filePath(QStringLiteral("browser"));
    {
        QFile script(browser);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> %1\n").arg(opened).toUtf8());
    }
    QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray browserBefore = qgetenv("BROWSER");
    qputenv("BROWSER", browser.toUtf8());
    ASSERT_TRUE(loggedInByKeys());
    qputenv("BROWSER", browserBefore);
    const auto addresses = [&] {
        QFile file(opened);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                              : QStringList();
    };

    // The avatar over the list opens the personal data; its "change avatar" the heads; Tab
    // to the first head, on to the fifth, Space shows it; Tab to confirm, Space: the fifth
    // head goes up and the profile takes it.
    ASSERT_TRUE(keysTo(QStringLiteral("avatar"), 9, ofClassIn(QStringLiteral("vorq::ClickableCard"), QStringLiteral("vorq::ReceptionSessionTitle")),
                       QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("personal data have the keyboard"), inWindow(QStringLiteral("vorq::PersonalDataDialog"))));
    ASSERT_TRUE(keysTo(QStringLiteral("change avatar"), 5, named(QStringLiteral("ModifyAvatar"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(focusOn(QStringLiteral("heads have the keyboard"), inWindow(QStringLiteral("vorq::ModifyHeadDialog"))));
    ASSERT_TRUE(keysTo(QStringLiteral("first head"), 1, ofClassIn(QStringLiteral("vorq::ClickableCard"), QStringLiteral("vorq::UserHeadWidget"))));
    for (int head = 2; head <= 5; ++head)
        ASSERT_TRUE(keysTo(QStringLiteral("head %1").arg(head), 1, ofClassIn(QStringLiteral("vorq::ClickableCard"), QStringLiteral("vorq::UserHeadWidget"))));
    pressKey(QStringLiteral("space"));
    const std::size_t profiles = packetsOf(standIn, "set_user_info");
    const std::size_t uploads = standIn.httpRequestsTo("/file/uploadImg.action");
    ASSERT_TRUE(keysTo(QStringLiteral("heads' confirm"), 8, named(QStringLiteral("confirmBtn"), QStringLiteral("vorq::ModifyHeadDialog"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("head sent", [&] { return packetsOf(standIn, "set_user_info") > profiles; }));
    EXPECT_GT(standIn.httpRequestsTo("/file/uploadImg.action"), uploads) << "the fifth head went up as a picture";
    ASSERT_TRUE(step("heads closed", [&] { return windowOfClass(QStringLiteral("vorq::ModifyHeadDialog")).isEmpty(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back in the personal data"), inWindow(QStringLiteral("vorq::PersonalDataDialog"))));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("personal data closed", [&] { return windowOfClass(QStringLiteral("vorq::PersonalDataDialog")).isEmpty(); }));

    // About from the main menu's fifth entry: its two links by Tab and Return reach the
    // browser; the update check by Tab and Space says there is no newer version; Escape
    // closes that answer, then About.
    const auto mainMenu = [](const QJsonObject& f) {
        return f.value(QStringLiteral("name")).toString() == QLatin1String("Setting")
               && f.value(QStringLiteral("in")).toString().contains(QLatin1String("vorq::MultiAccountTabBar"));
    };
    ASSERT_TRUE(keysTo(QStringLiteral("main menu"), 4, mainMenu, QStringLiteral("shift+Tab")));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("menu shown", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    for (int entry = 0; entry < 5; ++entry)
        pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(focusOn(QStringLiteral("about has the keyboard"), inWindow(QStringLiteral("vorq::AboutDialog"))));
    ASSERT_TRUE(keysTo(QStringLiteral("web link"), 3, named(QStringLiteral("aboutWebUrl"))));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("web link opened", [&] { return addresses().size() == 1; })) << addresses().join(' ').toStdString();
    ASSERT_TRUE(keysTo(QStringLiteral("agreement link"), 1, named(QStringLiteral("aboutProtocolUrl"))));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("agreement opened", [&] { return addresses().size() == 2; })) << addresses().join(' ').toStdString();
    EXPECT_NE(addresses().at(0), addresses().at(1));
    ASSERT_TRUE(keysTo(QStringLiteral("update check"), 1, named(QStringLiteral("CheckUpdateZaved"))));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("no newer version", [&] {
        return run->probe().widget(QStringLiteral("latestVersionLbl")).value(QStringLiteral("visible")).toBool();
    }));
    // The answer comes up first and takes the keyboard a moment later, as the window manager
    // activates it: Escape before that is the about dialog's.
    ASSERT_TRUE(focusOn(QStringLiteral("the answer has the keyboard"), inWindow(QStringLiteral("vorq::UpgradePopup"))));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("answer closed", [&] { return run->probe().window(QStringLiteral("UpgradePopup")).isEmpty(); }));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("about closed", [&] { return windowOfClass(QStringLiteral("vorq::AboutDialog")).isEmpty(); }));

    // The feedback from the main menu's fourth entry: Tab into its form's description,
    // typed, Tab to submit, Return: the service answers with thanks; Escape closes it.
    // The keyboard is back on the menu's button the about dialog came from.
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back on the main menu"), mainMenu));
    pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("menu shown", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    for (int entry = 0; entry < 4; ++entry)
        pressKey(QStringLiteral("Down"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(pageShown(QStringLiteral("feedback form"), QStringLiteral("dsCode=")));
    const QJsonObject form{{QStringLiteral("class"), QStringLiteral("QWebEngineView")}, {QStringLiteral("url"), QStringLiteral("dsCode=")}};
    const QString formActive = QStringLiteral("(document.hasFocus() && document.activeElement"
                                              " && (document.activeElement.id || document.activeElement.type)) || ''");
    ASSERT_TRUE(pageKeysTo(QStringLiteral("feedback description"), 2, form, formActive, QStringLiteral("text")));
    e2e::typeText(QStringLiteral("quick reply search"));
    ASSERT_TRUE(pageKeysTo(QStringLiteral("feedback submit"), 1, form, formActive, QStringLiteral("submit")));
    pressKey(QStringLiteral("Return"));
    QJsonObject thanks{{QStringLiteral("op"), QStringLiteral("js")},
                       {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                       {QStringLiteral("url"), QStringLiteral("/day/feedback")},
                       {QStringLiteral("script"), e2e::kPageText}};
    ASSERT_TRUE(step("feedback answered", [&] {
        return run->probe().ask(thanks).value(QStringLiteral("result")).toString().contains(QStringLiteral("感谢你的反馈"));
    }));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("feedback closed", [&] { return !run->probe().ask(thanks).value(QStringLiteral("visible")).toBool(); }));
    ASSERT_TRUE(focusOn(QStringLiteral("keyboard back in the main window"), inWindow(kMainWindow)));
}

} // namespace keyboard_e2e
