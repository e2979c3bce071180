// The main window's "Chat" page as the agent uses it on the stand-in's day: the left bar's
// entry opens the agent's chats listed under their names, and a row opens its chat under
// the name, with what was said in it. Over the logged-in core and the browser engine.
#include "WorkbenchTest.h"

#include "UiHarness.h"
#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "common/BrowserEngine.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui/bkChat/BKChatPanelWidget.h"
#include "vorq_ui/contacts/ContactsPanel.h"
#include "vorq_ui_base/NavWidgets.h"
#include "vorq_ui/reception/session/ConsultingWidget.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"
#include "vorq_ui/windows/MainRightStack.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui/windows/MainWebContainer.h"
#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/reception/ReceptionContainerWidget.h"
#include "vorq_ui/reception/plugin/ReceptionPluginPanelWidget.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_ui_base/TextEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace vorq;

namespace mainwindowwebchattest {

// Holds the engine's widget's focus-in back a while, once the view that holds the widget
// has seen it: the view's word that the keyboard came reaches the page before the engine's
// focus and activation do, as on a busy machine.
class EngineFocusLate : public QObject
{
public:
    static constexpr int kLateMs = 600;

    explicit EngineFocusLate(QWidget* engine) : m_engine(engine), m_view(engine->parentWidget())
    {
        // After the view's filter in the order filters are asked (the last installed first).
        m_engine->removeEventFilter(m_view);
        m_engine->installEventFilter(this);
        m_engine->installEventFilter(m_view);
    }
    ~EngineFocusLate() override
    {
        if (m_engine)
            m_engine->removeEventFilter(this);
    }

    int held() const { return m_held; }
    int passed() const { return m_passed; }
    // Once held, every focus-in the engine was kept from has reached it.
    bool passedAll() const { return m_held > 0 && m_passed == m_held; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || m_passing)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        ++m_held;
        QTimer::singleShot(kLateMs, this, [this, reason] {
            ++m_passed;
            if (!m_engine || !m_view)
                return;
            // The engine alone: the view has told the page already.
            m_engine->removeEventFilter(m_view);
            m_passing = true;
            QFocusEvent late(QEvent::FocusIn, reason);
            QCoreApplication::sendEvent(m_engine, &late);
            m_passing = false;
            m_engine->installEventFilter(m_view);
        });
        return true;
    }

private:
    QPointer<QWidget> m_engine;
    QPointer<QWidget> m_view;
    bool m_passing = false;
    int m_held = 0;
    int m_passed = 0;
};

const int kPageMs = 60000;
// How long a key may take to move the keyboard on a busy machine.
const int kStepMs = 10000;
// The day's chats (tools/agent, dayScript): the colleague's, named by the agent's note on
// them as the contacts show them, and the sale's group, each with what was said in it.
const char kColleagueKey[] = "u:colleague01";
const char kGroupKey[] = "g:g7";
const char kColleagueName[] = "退货专员";
const char kGroupName[] = "春季大促";
const char kColleagueAsked[] = "colleague01-asked-1";
const char kColleagueAskedText[] = "早上好！下午两点你能帮我看一下退货台吗？";
const char kGroupTold[] = "g7-stock-1";
const char kGroupToldText[] = "春季大促的货到了";

std::string nameOf(const QWidget* widget)
{
    return widget ? std::string(widget->metaObject()->className()) + ' ' + widget->objectName().toStdString()
                  : std::string("nothing");
}

// When not 0, the clock the program is set to before the day is made; the day's steps.
u64 dayClock = 0;
Json::Value daySteps;

// The sessions an earlier case of the process stored of the day's customers go: what it
// stored on the real clock (a reply, a transfer) would come after the whole of a day the
// clock is set back to, and the day's messages would read as answered.
std::string forgetTheDaysCustomers(const Json::Value& steps)
{
    std::set<std::string> pins;
    for (const Json::Value& step : steps) {
        if (step["path"].asString() != "/chat/script")
            continue;
        for (const Json::Value& message : step["body"]["messages"]) {
            const std::string pin = message["from"]["pin"].asString();
            if (pin.rfind("cust", 0) == 0)
                pins.insert(pin);
        }
    }
    const std::shared_ptr<SessionService> sessions = VORQCore::shareInstance()->sessionService();
    auto left = std::make_shared<std::atomic<int>>(int(pins.size()));
    for (const std::string& pin : pins)
        sessions->removeSessionModel(agent::consultationInfo(pin), [left](int, QSessionInfo) { --*left; });
    if (!testsupport::pumpUntil([left] { return *left == 0; }, 10000))
        return std::to_string(left->load()) + " of the day's customers were not forgotten";
    return std::string();
}

// The stand-in takes the whole day before the agent logs in, as `vorq_agent_demo --prepare`
// gives it. On a workbench an earlier case made, that case's sessions of the day's customers
// go first.
std::string giveTheDay(testsupport::UiWorkbench& made, bool afterEarlierCases = false)
{
    if (dayClock != 0)
        TimeCorrector::setSystemTime(dayClock);
    daySteps = agent::dayScript(TimeCorrector::currentTimestamp(), made.agent->config());
    if (afterEarlierCases) {
        const std::string forgotten = forgetTheDaysCustomers(daySteps);
        if (!forgotten.empty())
            return forgotten;
    }
    for (const Json::Value& step : daySteps) {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(step["body"]);
        if (made.server.answerAs(step["path"].asString(), exchange).status != 200)
            return "the stand-in refused the day's " + step["path"].asString();
    }
    return std::string();
}

class MainWindowWebChatTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        // On a workbench an earlier case made, the day comes after that case's doings.
        const bool afterEarlierCases = testsupport::startedUiWorkbench() != nullptr;
        const std::string& error = startWorkbench([afterEarlierCases](testsupport::UiWorkbench& made) {
                                       const std::string engine = testsupport::startBrowserEngine(
                                           made, QLatin1String(uiharness::homeDomain));
                                       return engine.empty() ? giveTheDay(made, afterEarlierCases) : engine;
                                   }).error;
        ASSERT_TRUE(error.empty()) << error;
        // An earlier case of the process made the workbench without the day, which the stand-in
        // takes only before a login: the day now (and the engine, when that case's turn
        // started none), then the agent logs in again.
        if (daySteps.empty()) {
            testsupport::UiWorkbench& made = startWorkbench();
            if (!testsupport::browserEngineStarted()) {
                const std::string engine = testsupport::startBrowserEngine(made, QLatin1String(uiharness::homeDomain));
                ASSERT_TRUE(engine.empty()) << engine;
            }
            // The reception would open again the chat an earlier case left open, and read the
            // day's messages of its customer as they came.
            closeOpenConsultation();
            const std::string given = giveTheDay(made, true);
            ASSERT_TRUE(given.empty()) << given;
            loginAgain();
        }
        ASSERT_FALSE(daySteps.empty()) << "the stand-in took no day";
        // The day's scripted gateway answers (the web layout's offer among them) go after
        // each case with every case's own: they are given again for this one.
        for (const Json::Value& step : daySteps) {
            if (step["path"].asString() != "/waiter/gateway")
                continue;
            devserver::HttpExchange exchange;
            exchange.method = "POST";
            exchange.body = JSONUtils::stringFromJSON(step["body"]);
            ASSERT_EQ(standIn().answerAs("/waiter/gateway", exchange).status, 200);
        }
        examPassed();
        window = std::make_unique<MainWindow>(false);
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        testsupport::pumpFor(50);
    }

    // The left bar's button of that name once the bar shows it: the bar is filled in with the
    // agent's settings after the login, which a busy machine brings after the window shows.
    QWidget* leftBarButton(const char* name, int ms) const
    {
        QWidget* button = nullptr;
        const auto shown = [&] {
            button = window->findChild<QWidget*>(QLatin1String(name));
            return button && button->isVisible();
        };
        return testsupport::pumpUntil(shown, ms) ? button : nullptr;
    }

    // The left bar's entry, clicked; the chat page once its page has loaded.
    BKChatPanelWidget* openChatPage()
    {
        QWidget* entry = leftBarButton("LeftbarChat", 20000);
        if (!entry)
            return nullptr;
        QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, entry->rect().center());
        BKChatPanelWidget* panel = nullptr;
        testsupport::pumpUntil(
            [&] {
                panel = window->findChild<BKChatPanelWidget*>();
                return panel && panel->isVisible() && panel->webWidget() &&
                       uiharness::scriptsRan(uiharness::pageOf(panel->webWidget()));
            },
            kPageMs);
        return panel && panel->isVisible() ? panel : nullptr;
    }
    QVariant onPage(const QString& script) const { return uiharness::evaluate(uiharness::pageOf(m_web), script); }
    // "key=name" of each listed chat, in order.
    QString listed() const
    {
        return onPage(QStringLiteral("Array.from(document.querySelectorAll('#chats .chat-row')).map(r => "
                                     "r.dataset.key + '=' + r.querySelector('.chat-name').textContent).join('|')"))
            .toString();
    }
    QString head() const { return onPage(QStringLiteral("document.getElementById('peer').textContent")).toString(); }
    QString current() const
    {
        return onPage(QStringLiteral("(document.querySelector('#chats .chat-row.current') || {dataset: {}})"
                                     ".dataset.key || ''"))
            .toString();
    }
    bool messageShown(const char* id) const
    {
        return onPage(QStringLiteral("document.querySelector('.row[data-id=\"%1\"]') !== null").arg(QLatin1String(id)))
            .toBool();
    }
    // The stand-in's history requests for the session.
    static int pullsOf(const char* sessionId)
    {
        int count = 0;
        for (const Json::Value& pull : uiharness::receivedOf("pull"))
            count += pull["body"]["sessionId"].asString() == sessionId;
        return count;
    }
    bool clickChat(const char* key) const
    {
        return uiharness::clickElement(m_web, QStringLiteral(".chat-row[data-key=\"%1\"]").arg(QLatin1String(key)));
    }

    // The day's notices come up by themselves, and the offscreen platform activates every
    // window it shows, which a window manager does not do for a window shown without
    // activating: the window takes the keyboard back, as it keeps it on the desktop.
    void keepTheKeyboard()
    {
        if (QApplication::activeWindow() == window.get())
            return;
        window->activateWindow();
        ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::activeWindow() == window.get(); }))
            << "the active window is " << nameOf(QApplication::activeWindow());
    }
    // One key to the control with the keyboard, and the time for it to move the keyboard.
    void pressAndWait(Qt::Key key)
    {
        ASSERT_NO_FATAL_FAILURE(keepTheKeyboard());
        QWidget* before = QApplication::focusWidget();
        const QModelIndex row = qobject_cast<QAbstractItemView*>(before) ? qobject_cast<QAbstractItemView*>(before)->currentIndex()
                                                                         : QModelIndex();
        ASSERT_NE(before, nullptr);
        QTest::keyClick(before, key);
        testsupport::pumpUntil(
            [&] {
                auto* view = qobject_cast<QAbstractItemView*>(before);
                return QApplication::focusWidget() != before || (view && view->currentIndex() != row);
            },
            300);
    }
    // The engine's widgets in the chat page's view, as a failure names them: how many, and
    // whether the one with the keyboard is the view's focus proxy (a replaced one takes no keys).
    static std::string engineWidgets(BKChatPanelWidget* panel)
    {
        QWidget* view = panel->webWidget()->GetWidget();
        int count = 0;
        for (QWidget* child : view->findChildren<QWidget*>())
            count += child->metaObject()->className() == QByteArray("QtWebEngineCore::RenderWidgetHostViewQtDelegateWidget");
        QWidget* proxy = view;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        const bool onProxy = QApplication::focusWidget() == proxy;
        return std::to_string(count) + (onProxy ? " engine widgets, the keyboard on the view's focus proxy"
                                              : " engine widgets, the keyboard not on the view's focus proxy");
    }
    // The keyboard in the page's message field: the view (or the engine's widget in it) holds
    // it, the field is the page's focused element, and a letter typed there lands in it.
    void expectTypingInTheField(BKChatPanelWidget* panel)
    {
        // The engine's own widget in the view, which takes the page's keys.
        const auto inView = [panel] { return QApplication::focusWidget() == uiharness::inputOf(panel->webWidget()); };
        const QString field = QStringLiteral("(document.activeElement && document.activeElement.id) || ''");
        // The page's focused element as a failure names it: its id, else its tag and classes,
        // and whether it is hidden from readers; and whether the page has the keyboard.
        const QString focusedElement = QStringLiteral(
            "(() => { const e = document.activeElement; const named = !e ? 'nothing' : e.id || (e.tagName + "
            "(e.className ? '.' + e.className : '') + (e.getAttribute('aria-hidden') === 'true' ? ' hidden from readers' : ''));"
            " return named + (document.hasFocus() ? ', the page has the keyboard' : ', the page has not the keyboard'); })()");
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                keepTheKeyboard();
                return inView() && onPage(field).toString() == QLatin1String("editor");
            },
            kPageMs))
            << "the keyboard is on " << nameOf(QApplication::focusWidget()) << ", in the page on "
            << onPage(focusedElement).toString().toStdString() << "; " << engineWidgets(panel);
        const QString value = QStringLiteral("document.getElementById('editor').value");
        const QString before = onPage(value).toString();
        const bool active = QApplication::activeWindow() == window.get();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("z"));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return onPage(value).toString() == before + QLatin1Char('z'); }, kStepMs))
            << "the field holds \"" << onPage(value).toString().toStdString() << "\", the window active as it was typed: "
            << active << ", the page has the keyboard: "
            << onPage(QStringLiteral("document.hasFocus()")).toBool() << ", the keyboard is on "
            << nameOf(QApplication::focusWidget()) << ", " << onPage(focusedElement).toString().toStdString() << "; "
            << engineWidgets(panel);
        onPage(QStringLiteral("document.getElementById('editor').value = ''"));
    }

    std::unique_ptr<MainWindow> window;
    ICefWebWidget* m_web = nullptr;
};

TEST_F(MainWindowWebChatTest, TheEntryListsTheAgentsChatsByNameAndARowOpensItsChatUnderTheName)
{
    BKChatPanelWidget* panel = openChatPage();
    ASSERT_NE(panel, nullptr) << "the chat page did not open";
    m_web = panel->webWidget();

    // Both chats of the day under their names, the colleague's (the later) first; none open.
    const QString colleague =
        QStringLiteral("%1=%2").arg(QLatin1String(kColleagueKey), QString::fromUtf8(kColleagueName));
    const QString group = QStringLiteral("%1=%2").arg(QLatin1String(kGroupKey), QString::fromUtf8(kGroupName));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            const QString shown = listed();
            return shown.contains(colleague) && shown.contains(group) &&
                   shown.indexOf(colleague) < shown.indexOf(group);
        },
        kPageMs))
        << listed().toStdString();
    EXPECT_EQ(head(), QStringLiteral("Choose a conversation"));
    EXPECT_TRUE(current().isEmpty());
    EXPECT_TRUE(panel->chatId().empty());

    // The colleague's row: their chat, named in the head, with the question they asked.
    ASSERT_TRUE(clickChat(kColleagueKey));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return panel->kind() == 1 && messageShown(kColleagueAsked); }, kPageMs))
        << panel->sessionId() << " " << head().toStdString() << " " << current().toStdString() << " "
        << onPage(QStringLiteral("document.getElementById('list').innerText")).toString().toStdString();
    EXPECT_NE(panel->sessionId().find("colleague01"), std::string::npos) << panel->sessionId();
    EXPECT_EQ(head(), QString::fromUtf8(kColleagueName));
    EXPECT_EQ(current(), QLatin1String(kColleagueKey));
    // Its row tells the question, as the session lists summarise a message.
    const QString preview = QStringLiteral("document.querySelector('.chat-row[data-key=\"%1\"] .chat-last').textContent")
                                .arg(QLatin1String(kColleagueKey));
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return onPage(preview).toString() == QString::fromUtf8(kColleagueAskedText); }, kPageMs))
        << onPage(preview).toString().toStdString();

    // The group's row: the group's chat, its name, what the group was told; the colleague's
    // messages gone.
    ASSERT_TRUE(clickChat(kGroupKey));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return panel->kind() == 2 && messageShown(kGroupTold); }, kPageMs))
        << panel->sessionId() << " " << pullsOf("g7") << " "
        << onPage(QStringLiteral("document.getElementById('list').innerText")).toString().toStdString();
    EXPECT_EQ(panel->sessionId(), "g7");
    EXPECT_EQ(head(), QString::fromUtf8(kGroupName));
    EXPECT_EQ(current(), QLatin1String(kGroupKey));
    EXPECT_FALSE(messageShown(kColleagueAsked));
}

// Each row tells its chat's last message from the start, before the agent opened any: the
// session list names only the last message's id, which the workbench fetches.
TEST_F(MainWindowWebChatTest, EveryRowTellsItsLastMessageBeforeAnyChatIsOpened)
{
    BKChatPanelWidget* panel = openChatPage();
    ASSERT_NE(panel, nullptr) << "the chat page did not open";
    m_web = panel->webWidget();
    const auto lastLine = [this](const char* key) {
        return onPage(QStringLiteral("(document.querySelector('.chat-row[data-key=\"%1\"] .chat-last') || {})"
                                     ".textContent || ''")
                          .arg(QLatin1String(key)))
            .toString();
    };
    const QString asked = QString::fromUtf8(kColleagueAskedText);
    const QString told = QString::fromUtf8(kGroupToldText);
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return lastLine(kColleagueKey) == asked && lastLine(kGroupKey) == told; }, kPageMs))
        << "colleague: " << lastLine(kColleagueKey).toStdString() << "; group: " << lastLine(kGroupKey).toStdString()
        << "; " << listed().toStdString();
    EXPECT_TRUE(current().isEmpty()) << "no chat was opened";
    EXPECT_TRUE(panel->chatId().empty());
}

// The conversations are reached and opened with the keyboard alone: Tab walks the page's
// rows, Return opens the one the keyboard is on, as a click does.
TEST_F(MainWindowWebChatTest, TabReachesAConversationAndReturnOpensIt)
{
    BKChatPanelWidget* panel = openChatPage();
    ASSERT_NE(panel, nullptr) << "the chat page did not open";
    m_web = panel->webWidget();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return listed().contains(QLatin1String(kColleagueKey)); }, kPageMs))
        << listed().toStdString();
    QWidget* view = m_web->GetWidget();
    ASSERT_NO_FATAL_FAILURE(keepTheKeyboard());
    // The view hands the keyboard to its focus proxy, which the engine may replace.
    view->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        if (QApplication::activeWindow() != window.get())
            window->activateWindow();
        return view->hasFocus();
    }))
        << "the keyboard is on " << nameOf(QApplication::focusWidget());
    const QString focusedRow = QStringLiteral("(document.activeElement && document.activeElement.classList.contains('chat-row')"
                                              " && document.activeElement.dataset.key) || ''");
    // Each press is let through before the next: one sent while the engine still has the last
    // would step over a row. What is waited for is the row the keyboard is on, not the element:
    // a redrawn row keeps the keyboard under a new element, and the engine may give the view a
    // new focus proxy, neither of which is a step.
    QStringList passed;
    QString reached = onPage(focusedRow).toString();
    for (int press = 0; press < 20 && reached != QLatin1String(kColleagueKey); ++press) {
        const QString before = reached;
        ASSERT_NO_FATAL_FAILURE(keepTheKeyboard());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        testsupport::pumpUntil([&] { return (reached = onPage(focusedRow).toString()) != before; }, kStepMs);
        passed << reached;
    }
    ASSERT_EQ(reached, QLatin1String(kColleagueKey)) << "Tab reaches the colleague's row: " << passed.join(',').toStdString()
                                                     << " of " << listed().toStdString();
    EXPECT_TRUE(panel->chatId().empty()) << "reaching a row opens nothing";
    ASSERT_NO_FATAL_FAILURE(keepTheKeyboard());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return current() == reached && panel->kind() != 0; }, kPageMs))
        << reached.toStdString() << " " << current().toStdString() << " " << head().toStdString();
    EXPECT_FALSE(panel->chatId().empty()) << "Return opened the chat";
    // The list is drawn again with the chat open; the keyboard is in the message field,
    // where the reply is typed next.
    EXPECT_NO_FATAL_FAILURE(expectTypingInTheField(panel));
}

// The chat page left by a click on the left bar and come back to by Tab starts at its first
// stop, by Shift+Tab at its last: the message field it was left in never has the page's focus
// on the way, where a reader would hear the field before the stop the keyboard came to. Left
// for another window and come back to, the page is where it was left.
TEST_F(MainWindowWebChatTest, APageComeBackToByTabStartsAtItsEndNotWhereItWasLeft)
{
    BKChatPanelWidget* panel = openChatPage();
    ASSERT_NE(panel, nullptr) << "the chat page did not open";
    m_web = panel->webWidget();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return listed().contains(QLatin1String(kColleagueKey)); }, kPageMs))
        << listed().toStdString();
    ASSERT_TRUE(clickChat(kColleagueKey));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return panel->kind() == 1 && messageShown(kColleagueAsked); }, kPageMs));
    QWidget* entry = window->findChild<QWidget*>(QStringLiteral("LeftbarChat"));
    ASSERT_NE(entry, nullptr);
    const auto inView = [this] { return QApplication::focusWidget() == uiharness::inputOf(m_web); };
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    const auto clickLeftBar = [&] { QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, entry->rect().center()); };
    // Pressed until the page's view has the keyboard, each press let through first.
    const auto pressUntilInView = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QStringList passed;
        for (int press = 0; press < 40 && !inView(); ++press) {
            keepTheKeyboard();
            QWidget* before = QApplication::focusWidget();
            QTest::keyClick(before, key, modifiers);
            testsupport::pumpUntil([&] { return QApplication::focusWidget() != before; }, kStepMs);
            passed << QString::fromStdString(nameOf(QApplication::focusWidget()));
        }
        EXPECT_TRUE(inView()) << "the keys passed " << passed.join(',').toStdString();
    };
    struct Way
    {
        const char* name;
        std::function<void()> leave;
        std::function<void()> comeBack;
        // The script naming the stop the keyboard comes to, as the page's focus log does.
        const char* stop;
    };
    const Way ways[] = {
        {"a click on the left bar, then Tab", clickLeftBar, [&] { pressUntilInView(Qt::Key_Tab, Qt::NoModifier); },
         "'row:' + document.querySelector('#chats .chat-row').dataset.key"},
        {"a click on the left bar, then Shift+Tab", clickLeftBar,
         [&] { pressUntilInView(Qt::Key_Backtab, Qt::ShiftModifier); }, "'send'"},
        {"another window, then back",
         [&] {
             elsewhere.show();
             elsewhere.activateWindow();
         },
         [&] {
             elsewhere.hide();
             window->activateWindow();
             EXPECT_TRUE(testsupport::pumpUntil(inView, kStepMs)) << "the keyboard is on " << nameOf(QApplication::focusWidget());
         },
         "'editor'"},
        {"another window, then back, the engine's focus late",
         [&] {
             elsewhere.show();
             elsewhere.activateWindow();
         },
         [&] {
             EngineFocusLate late(uiharness::inputOf(m_web));
             elsewhere.hide();
             window->activateWindow();
             EXPECT_TRUE(testsupport::pumpUntil(
                 [&] {
                     keepTheKeyboard();
                     return inView() && late.passedAll();
                 },
                 kStepMs))
                 << "the keyboard is on " << nameOf(QApplication::focusWidget()) << ", the engine's focus held "
                 << late.held() << " times, passed " << late.passed();
         },
         "'editor'"},
    };
    // Every element the page's focus goes to, in order, as the page itself hears it; the one
    // hidden from readers where it rests while the keyboard is away is left out.
    const QString log = QStringLiteral("(window.focusLog || []).join(',')");
    ASSERT_TRUE(onPage(QStringLiteral("window.focusLog = []; document.addEventListener('focusin', (e) => {"
                                      " const t = e.target; if (t.closest('[aria-hidden=\"true\"]')) return;"
                                      " window.focusLog.push(t.classList.contains('chat-row')"
                                      " ? 'row:' + t.dataset.key : t.id || t.tagName); }, true); true"))
                    .toBool());
    const QString parked = QStringLiteral("!document.hasFocus() && document.activeElement"
                                          " && document.activeElement.getAttribute('aria-hidden') === 'true'");
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The agent clicks into the message field, then the keyboard leaves the page from it.
        ASSERT_NO_FATAL_FAILURE(keepTheKeyboard());
        ASSERT_TRUE(uiharness::clickElement(m_web, QStringLiteral("#editor")));
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                return inView()
                       && onPage(QStringLiteral("document.hasFocus() && document.activeElement.id")).toString()
                              == QLatin1String("editor");
            },
            kStepMs))
            << "the keyboard is on " << nameOf(QApplication::focusWidget());
        way.leave();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !inView() && onPage(parked).toBool(); }, kStepMs))
            << "the keyboard is on " << nameOf(QApplication::focusWidget()) << ", the page's log "
            << onPage(log).toString().toStdString();
        onPage(QStringLiteral("window.focusLog = []; true"));
        ASSERT_NO_FATAL_FAILURE(way.comeBack());
        ASSERT_TRUE(inView()) << "the keyboard is on " << nameOf(QApplication::focusWidget()) << ", the active window "
                              << nameOf(QApplication::activeWindow());
        // Only the stop the keyboard came to, once or again as the page draws it anew.
        const QString stop = onPage(QString::fromLatin1(way.stop)).toString();
        ASSERT_FALSE(stop.isEmpty());
        EXPECT_TRUE(testsupport::pumpUntil([&] { return onPage(log).toString().contains(stop); }, kStepMs))
            << "the page's focus went to " << onPage(log).toString().toStdString() << ", not to " << stop.toStdString();
        const QStringList went = onPage(log).toString().split(QLatin1Char(','));
        EXPECT_EQ(went.count(stop), went.size()) << "the page's focus went to " << went.join(',').toStdString();
    }
}

// Every way into a colleague's or a group's chat by keys leaves the keyboard in the chat
// page's message field: the view holds the keyboard, the page's field has it, and a letter
// typed lands there.
TEST_F(MainWindowWebChatTest, EveryWayIntoAChatLeavesTheKeyboardInItsMessageField)
{
    struct Way
    {
        const char* name;
        int tab;
        // Whether the row is the one the way opens.
        std::function<bool(const TreeNode*)> wanted;
        const char* key;
    };
    const Way ways[] = {
        {"contacts colleague", ContactsPanel::FriendsTab,
         [](const TreeNode* node) { return node->nodeKey().contains(QLatin1String("colleague01")); }, kColleagueKey},
        {"contacts group", ContactsPanel::GroupsTab,
         [](const TreeNode* node) { return node->nodeKey() == QLatin1String("g7"); }, kGroupKey},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_NO_FATAL_FAILURE(keepTheKeyboard());
        // The left bar's Contacts by Space, the list's tab by Right, its list by Tab.
        QWidget* contacts = leftBarButton("LeftbarContacts", kPageMs);
        ASSERT_NE(contacts, nullptr) << "the left bar shows no contacts";
        contacts->setFocus(Qt::TabFocusReason);
        ASSERT_NO_FATAL_FAILURE(keepTheKeyboard());
        QTest::keyClick(contacts, Qt::Key_Space);
        ContactsPanel* page = nullptr;
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                page = dynamic_cast<ContactsPanel*>(window->findChild<MainRightStack*>()->currentWidget());
                return page && page->isVisible() && page->tabButton(ContactsPanel::FriendsTab)
                       && page->tabButton(ContactsPanel::FriendsTab)->hasFocus();
            },
            kStepMs))
            << "the keyboard is on " << nameOf(QApplication::focusWidget()) << ", the page shown is "
            << nameOf(window->findChild<MainRightStack*>()->currentWidget()) << ", the active window "
            << nameOf(QApplication::activeWindow());
        for (int right = ContactsPanel::FriendsTab; right < way.tab; ++right)
            pressAndWait(Qt::Key_Right);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return page->tabButton(way.tab) && page->tabButton(way.tab)->isChecked(); }, kStepMs));
        TreeWidget* tree = page->currentPage()->findChild<TreeWidget*>();
        ASSERT_NE(tree, nullptr);
        // The row listed, under its label.
        const auto listed = [&] {
            for (int at = 0; at < tree->nodeCount(); ++at)
                for (int child = 0; child < tree->node(at)->childCount(); ++child)
                    if (way.wanted(tree->node(at)->child(child)))
                        return true;
            return false;
        };
        ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->isVisible() && listed(); }, kPageMs));
        for (int press = 0; press < 3 && QApplication::focusWidget() != tree; ++press)
            pressAndWait(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), tree) << nameOf(QApplication::focusWidget());
        // Return opens a label, Down goes on, until the row is current.
        QStringList walked;
        for (int press = 0; press < 12 && !(tree->currentNode() && way.wanted(tree->currentNode())); ++press,
                 walked << (tree->currentNode() ? tree->currentNode()->nodeKey() : QStringLiteral("-")))
            pressAndWait(!tree->currentIndex().isValid() || tree->isExpanded(tree->currentIndex())
                                 || !tree->model()->hasChildren(tree->currentIndex())
                             ? Qt::Key_Down
                             : Qt::Key_Return);
        ASSERT_TRUE(tree->currentNode() && way.wanted(tree->currentNode()))
            << walked.join(QLatin1Char(' ')).toStdString() << ", the keyboard on " << nameOf(QApplication::focusWidget());
        ASSERT_NO_FATAL_FAILURE(keepTheKeyboard());
        QTest::keyClick(tree, Qt::Key_Return);
        BKChatPanelWidget* panel = nullptr;
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                panel = window->findChild<BKChatPanelWidget*>();
                m_web = panel ? panel->webWidget() : nullptr;
                return panel && panel->isVisible() && m_web && uiharness::scriptsRan(uiharness::pageOf(m_web))
                       && current() == QLatin1String(way.key);
            },
            kPageMs))
            << "the chat page shows " << (m_web ? current().toStdString() : std::string("nothing"));
        EXPECT_NO_FATAL_FAILURE(expectTypingInTheField(panel));
    }
}


// The web layout by the left bar's key and back by its page's own button: the keyboard is
// on a control of the web layout, and back in the classic layout the chat that was open is
// open with the keyboard in its box, and the side column shows the customer assistant's
// tab at once, not after the wait the first column after the login keeps.
TEST_F(MainWindowWebChatTest, BackFromTheWebLayoutTheSideColumnShowsItsTabAtOnceAndTheKeyboardIsInTheBox)
{
    ConsultingWidget* page = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return (page = window->findChild<ConsultingWidget*>()) && page->onlineTree()->nodeCount() > 0; }, kPageMs));
    TreeWidget* tree = page->onlineTree();
    const QString customer = tree->node(0)->nodeKey();
    ASSERT_NO_FATAL_FAILURE(keepTheKeyboard());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(tree->model()->index(0, 0)).center());
    const auto inTheBox = [this] {
        QWidget* focused = window->focusWidget();
        return focused && focused->objectName() == QLatin1String("TextEditBackZaved") && focused->isVisible();
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return fromCore<&VORQCore::sessionService>()->receptionSessionID() == customer && inTheBox();
    }, kPageMs)) << "the keyboard is on " << nameOf(window->focusWidget());
    // The column built on the way back waits no longer than a case does.
    WorkbenchTimings timings;
    timings.pluginReopenDelay = 10 * kPageMs;
    WorkbenchTimings::set(timings);
    struct Restore
    {
        ~Restore() { WorkbenchTimings::set(WorkbenchTimings()); }
    } restore;

    QWidget* entry = leftBarButton("LeftbarVelmor6UpgradeBtn", kPageMs);
    ASSERT_NE(entry, nullptr) << "no web layout entry";
    entry->setFocus(Qt::TabFocusReason);
    ASSERT_NO_FATAL_FAILURE(keepTheKeyboard());
    QTest::keyClick(entry, Qt::Key_Space);
    MainWebContainer* web = nullptr;
    QWebEnginePage* mainPage = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            web = window->findChild<MainWebContainer*>();
            mainPage = web && web->pageReady() && web->GetCefWebWidget() ? uiharness::pageOf(web->GetCefWebWidget()) : nullptr;
            return mainPage && uiharness::evaluate(mainPage, QStringLiteral("typeof ZorvanOnlineClientApp === 'object' && "
                                                                            "typeof ZorvanOnlineClientApp.sendToMaster === 'function'"))
                                   .toBool();
        },
        kPageMs))
        << "the web layout's page did not load: " << (web ? "a container" : "no container") << ", "
        << (web && web->pageReady() ? "ready" : "not ready") << ", "
        << (mainPage ? uiharness::evaluate(mainPage, QStringLiteral("location.href")).toString().toStdString() : std::string("no page"))
        << ", the active window " << nameOf(QApplication::activeWindow());
    ASSERT_NO_FATAL_FAILURE(keepTheKeyboard());
    EXPECT_TRUE(testsupport::pumpUntil([this] {
        QWidget* focused = QApplication::focusWidget();
        return focused && focused->window() == window.get() && focused->isVisible();
    })) << "the keyboard in the web layout is on " << nameOf(QApplication::focusWidget()) << ", the window's "
        << nameOf(window->focusWidget());

    // The page's way back: what its button for the classic layout asks of the workbench.
    uiharness::evaluate(mainPage, QStringLiteral("ZorvanOnlineClientApp.sendToMaster(JSON.stringify({type: 'switch_main_ui', "
                                                 "id: 'classic', page: 'main_web_frame_webview', body: {newUI: false}})); true"));
    ReceptionContainerWidget* reception = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            reception = window->findChild<ReceptionContainerWidget*>();
            return reception && reception->isVisible() && !window->findChild<MainWebContainer*>();
        },
        kPageMs))
        << "the classic layout did not come back";
    IBrowserWidget* column = reception->pluginPanel() ? reception->pluginPanel()->browser() : nullptr;
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(testsupport::pumpUntil([column] { return column->HasPluginTab(PluginPage, kAssistant); }, kPageMs))
        << "the side column is blank: its tabs are \"" << column->GetAllTabTitles().GetString().toStdString() << "\"";
    ASSERT_NO_FATAL_FAILURE(keepTheKeyboard());
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        return fromCore<&VORQCore::sessionService>()->receptionSessionID() == customer && inTheBox();
    }, kPageMs)) << "the keyboard is on " << nameOf(window->focusWidget());
    QWidget* box = window->focusWidget();
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, QStringLiteral("z"));
    auto* edit = qobject_cast<TextEdit*>(box);
    ASSERT_NE(edit, nullptr) << nameOf(box);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("z")) << "the letter typed landed in the box";
}

} // namespace mainwindowwebchattest

namespace mainwindowwebchattest {

// The day on a program clock set to a morning of its own, put back after.
class MainWindowDayClockTest : public MainWindowWebChatTest
{
protected:
    // The day comes anew on that clock: a day an earlier case of the process was given came
    // on the real clock, and that case's chats read its customers' messages.
    static void SetUpTestSuite()
    {
        dayClock = 1798770000000ULL; // 2027-01-01 02:20 UTC
        daySteps = Json::Value();
    }
    void TearDown() override
    {
        MainWindowWebChatTest::TearDown();
        TimeCorrector::setSystemTime(0);
    }
};

// A waiting customer waits since the first message it has not had an answer to: the
// consultation list after the login and the customer's messages delivered after it tell the
// same time, so the wait shown does not jump once they arrive.
TEST_F(MainWindowDayClockTest, TheWaitsOfTheListAndOfTheDeliveredMessagesAgree)
{
    // Each customer's first message of the day, as the stand-in keeps it.
    std::map<std::string, u64> firstWrote;
    for (const Json::Value& step : daySteps) {
        if (step["path"].asString() != "/chat/script")
            continue;
        for (const Json::Value& message : step["body"]["messages"]) {
            const std::string pin = message["from"]["pin"].asString();
            const u64 at = message["timestamp"].asUInt64();
            if (pin.rfind("cust", 0) == 0 && (!firstWrote.count(pin) || at < firstWrote[pin]))
                firstWrote[pin] = at;
        }
    }
    ASSERT_EQ(firstWrote.size(), 3u);
    ConsultingWidget* page = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return (page = window->findChild<ConsultingWidget*>()) != nullptr; }));
    // The wait each row showed first, and what it shows once every customer's messages came.
    std::map<std::string, u64> firstShown;
    const auto rowsRead = [&] {
        int delivered = 0;
        TreeWidget* tree = page->onlineTree();
        for (int i = 0; i < tree->nodeCount(); ++i) {
            const auto* info = static_cast<const QSessionInfo*>(tree->node(i)->userData);
            if (!info || info->noReplyTime == 0)
                continue;
            const std::string pin = info->pin.toStdString();
            firstShown.emplace(pin, info->noReplyTime);
            delivered += info->unreadCount > 0 ? 1 : 0;
        }
        return delivered == 3;
    };
    ASSERT_TRUE(testsupport::pumpUntil(rowsRead, kPageMs)) << firstShown.size() << " rows waiting";
    TreeWidget* tree = page->onlineTree();
    for (int i = 0; i < tree->nodeCount(); ++i) {
        const auto* info = static_cast<const QSessionInfo*>(tree->node(i)->userData);
        const std::string pin = info->pin.toStdString();
        SCOPED_TRACE(pin);
        EXPECT_EQ(info->noReplyTime, firstWrote[pin]) << "the wait begins with the first unanswered message";
        EXPECT_EQ(firstShown[pin], firstWrote[pin]) << "the list told the same wait before the messages came";
    }
}

} // namespace mainwindowwebchattest
