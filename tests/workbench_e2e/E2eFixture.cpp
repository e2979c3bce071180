#include "E2eFixture.h"

#include "agent/AgentChat.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace e2e {

namespace {

// The first question of the stand-in's exam (devserver/handlers/WaiterGatewayHandlers.cpp) and
// its titles' colour (modules/vorq_ui/risk/WaiterTrainingExam.cpp).
const QString kFirstExamQuestion = QStringLiteral("1. 客户进线后，多久内要给出首次回复？");
const QColor kExamQuestionText(0x33, 0x33, 0x33);
// The stand-in's new-feature notice (devserver/handlers/WaiterGatewayHandlers.cpp) and the
// window that shows it.
const QString kNoticeTitle = QStringLiteral("全新收件箱");
const QString kNoteClass = QStringLiteral("vorq::NewFeaturesDialog");
const QString kQuitDialogClass = QStringLiteral("vorq::QuitConfirmDialog");

// The program's quit time-out (MainWindow::quitTimeoutMs) and 5 s for its tear-down (the web engine's end).
const int kQuitTimeoutMs = 5000 + 5000;

bool scriptAccepted(devserver::DevServer& standIn, const std::string& path, const Json::Value& script)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    return standIn.answerAs(path, exchange).status == 200;
}

} // namespace

std::vector<Json::Value> packetsNamed(const devserver::DevServer& standIn, const std::string& type)
{
    std::vector<Json::Value> packets;
    for (const Json::Value& packet : standIn.received())
        if (packet["type"].asString() == type)
            packets.push_back(packet);
    return packets;
}

std::size_t packetsOf(const devserver::DevServer& standIn, const std::string& type)
{
    return packetsNamed(standIn, type).size();
}

bool firstPageAsked(const devserver::DevServer& standIn, const std::string& pin, std::size_t before)
{
    const std::vector<Json::Value> bodies = testsupport::gatewayBodies(standIn, "queryLastLogs");
    for (std::size_t i = before; i < bodies.size(); ++i)
        if (bodies[i]["customer"].asString() == pin && bodies[i]["startTimeStamp"].asUInt64() == 0)
            return true;
    return false;
}

bool customerWrites(devserver::DevServer& standIn, const std::string& pin, const std::string& id,
                    const std::string& text)
{
    Json::Value script(Json::objectValue);
    script["push"] = true;
    script["messages"].append(agent::customerMessage(pin, id, "text", text, 0));
    return scriptAccepted(standIn, "/chat/script", script);
}

std::unique_ptr<WindowManager> E2eFixture::s_windowManager;
std::unique_ptr<SystemTray> E2eFixture::s_tray;

bool E2eFixture::withTray()
{
    return qEnvironmentVariableIntValue("VORQ_E2E_TRAY") == 1;
}

void E2eFixture::SetUpTestSuite()
{
    // VORQ_E2E_WINDOW_MANAGER=none: the cases on a bare X server, as without a desktop.
    if (qEnvironmentVariable("VORQ_E2E_WINDOW_MANAGER") != QLatin1String("none"))
        s_windowManager = std::make_unique<WindowManager>();
    if (withTray())
        s_tray = std::make_unique<SystemTray>();
}

bool E2eFixture::underWindowManager()
{
    return s_windowManager != nullptr;
}

void E2eFixture::TearDownTestSuite()
{
    s_tray.reset();
    s_windowManager.reset();
}

void E2eFixture::SetUp()
{
    ASSERT_TRUE(!s_windowManager || s_windowManager->running()) << "openbox did not take the screen";
    if (withTray()) {
        ASSERT_TRUE(s_tray && s_tray->running()) << "trayer serves no tray";
    }
    ASSERT_TRUE(standIn.start());
    run = std::make_unique<WorkbenchRun>(standIn, installed);
    ASSERT_TRUE(run->error().empty()) << run->error();
}

void E2eFixture::TearDown()
{
    if (run) {
        const QString report = sanitizerReport(*run);
        EXPECT_TRUE(report.isEmpty()) << "the program's sanitizers reported:\n" << report.toStdString();
    }
    if (HasFailure() && run)
        saveLog(*run, caseName() + "-failed");
    run.reset();
    standIn.stop();
}

QString E2eFixture::caseName()
{
    return QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

bool E2eFixture::step(const QString& name, const std::function<bool()>& holds, int timeoutMs)
{
    // The program under test runs as much slower as the build does.
    if (askUntil(holds, testsupport::slowed(timeoutMs)))
        return true;
    failStep(name);
    return false;
}

void E2eFixture::failStep(const QString& name)
{
    const QString failed = caseName() + "-" + QString(name).replace(QLatin1Char(' '), QLatin1Char('-')) + "-failed";
    saveShot(grabScreen(), failed);
    saveLog(*run, failed);
    ADD_FAILURE() << "step \"" << name.toStdString() << "\" did not get there; see " << failed.toStdString();
}

void E2eFixture::checkShot(const QString& name, const QRect& window, std::initializer_list<Colour> colours)
{
    const QImage screen = grabScreen();
    const QString path = saveShot(screen, caseName() + "-" + name);
    ASSERT_FALSE(screen.isNull()) << "no capture of " << name.toStdString();
    for (const Colour& colour : colours) {
        EXPECT_TRUE(window.contains(colour.rect)) << path.toStdString();
        EXPECT_GE(shareOf(screen, colour.rect, colour.colour), colour.share)
            << colour.colour.name().toStdString() << " in " << path.toStdString();
    }
    EXPECT_LT(commonestShare(screen, window), 0.9) << "a flat capture: " << path.toStdString();
}

QRect E2eFixture::elementOnScreen(QJsonObject request, const QString& element)
{
    // In shares of the page's width: the view may draw the page scaled.
    request[QStringLiteral("script")] =
        QStringLiteral("(() => { const e = %1; if (!e) return ''; const r = e.getBoundingClientRect(); "
                       "if (r.top < 0 || r.bottom > innerHeight || r.width === 0) return ''; const k = 1 / innerWidth; "
                       "return [r.left * k, r.top * k, r.width * k, r.height * k].join(' '); })()")
            .arg(element);
    const QJsonObject answer = run->probe().ask(request);
    const QStringList parts =
        answer.value(QStringLiteral("result")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return QRect();
    const QRect view = rectOf(answer);
    const auto at = [&](int i) { return qRound(parts[i].toDouble() * view.width()); };
    return QRect(view.left() + at(0), view.top() + at(1), at(2), at(3));
}

QJsonObject E2eFixture::windowOfClass(const QString& className)
{
    for (const QJsonValue& window : run->probe().windows())
        if (window.toObject().value(QStringLiteral("class")).toString() == className)
            return window.toObject();
    return QJsonObject();
}

bool E2eFixture::examPutOff(const QString& shot)
{
    const QString examClass = QStringLiteral("vorq::WaiterTrainingExam");
    QRect placed;
    QJsonObject question;
    if (!step("exam shown", [&] {
            const QRect before = placed;
            placed = rectOf(windowOfClass(examClass));
            question = run->probe().widget(QString(), kFirstExamQuestion, QStringLiteral("QLabel"));
            return !placed.isEmpty() && placed == before && question.value(QStringLiteral("visible")).toBool() &&
                   placed.contains(rectOf(question));
        }))
        return false;
    EXPECT_GE(standIn.gatewayCalls("queryWaiterExamInfo"), 1);
    if (!shot.isEmpty()) {
        // The dialog's white page with the question's dark title on it.
        checkShot(shot, QRect(QPoint(0, 0), grabScreen().size()),
                  {{placed, QColor(Qt::white), 0.5}, {rectOf(question), kExamQuestionText, 0.02}});
    }
    // The program speaks Chinese: "Later Exam".
    if (!clickWhenShown("exam put off", QStringLiteral("cancleBtn"), QString::fromUtf8("稍后考试")))
        return false;
    return step("exam closed", [&] { return windowOfClass(examClass).isEmpty(); });
}

QJsonObject E2eFixture::focus()
{
    return run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("focus")}});
}

QString E2eFixture::describe(const QJsonObject& focused)
{
    return QString::fromUtf8(QJsonDocument(focused).toJson(QJsonDocument::Compact));
}

E2eFixture::FocusTest E2eFixture::named(const QString& name, const QString& windowClass)
{
    return [name, windowClass](const QJsonObject& focused) {
        return focused.value(QStringLiteral("name")).toString() == name
               && (windowClass.isEmpty() || focused.value(QStringLiteral("windowClass")).toString() == windowClass);
    };
}

E2eFixture::FocusTest E2eFixture::ofClass(const QString& className, const QString& windowClass)
{
    return [className, windowClass](const QJsonObject& focused) {
        return focused.value(QStringLiteral("class")).toString() == className
               && (windowClass.isEmpty() || focused.value(QStringLiteral("windowClass")).toString() == windowClass);
    };
}

bool E2eFixture::focusOn(const QString& name, const FocusTest& holds, int timeoutMs)
{
    QJsonObject focused;
    const bool on = step(name, [&] {
        focused = focus();
        return focused.value(QStringLiteral("found")).toBool() && focused.value(QStringLiteral("visible")).toBool()
               && holds(focused);
    }, timeoutMs);
    if (!on) {
        // Whose X window has it, when the program has none (another program's, the window
        // manager's own, or none at all).
        const unsigned long xFocus = focusedWindow();
        const QString owner = xFocus ? xprop({QStringLiteral("-id"), QString::number(xFocus), QStringLiteral("WM_CLASS"),
                                              QStringLiteral("WM_NAME"), QStringLiteral("_NET_WM_WINDOW_TYPE")})
                                     : QString();
        ADD_FAILURE() << "the keyboard is on " << describe(focused).toStdString() << "; X focus on " << xFocus << " "
                      << owner.simplified().toStdString();
    }
    return on;
}

bool E2eFixture::keyTo(const QString& name, const FocusTest& holds, const QString& key, int most)
{
    for (int press = 0; press <= most; ++press) {
        const QJsonObject before = focus();
        if (before.value(QStringLiteral("found")).toBool() && before.value(QStringLiteral("visible")).toBool()
            && holds(before))
            return true;
        pressKey(key);
        askUntil([&] { return focus() != before; }, 1000);
    }
    failStep(name);
    ADD_FAILURE() << "the keyboard is on " << describe(focus()).toStdString();
    return false;
}

QString E2eFixture::openCustomer()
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

QRect E2eFixture::loginWindowPlaced()
{
    QJsonObject login;
    unsigned long focused = 0;
    QRect placed;
    const bool shown = step("login window", [&] {
        login = run->probe().window(QStringLiteral("LoginDlg"));
        focused = focusedWindow();
        // Placed by the window manager: the X server has it where it had it a moment ago.
        // (The program's own idea of its place may lag behind; the test goes by the server.)
        const QRect before = placed;
        placed = rectOf(login);
        return !login.isEmpty() && login.value(QStringLiteral("active")).toBool() &&
               focused == login.value(QStringLiteral("winId")).toString().toULong() && !placed.isEmpty() &&
               placed == before;
    });
    if (!shown) {
        ADD_FAILURE() << "the window: " << QJsonDocument(login).toJson(QJsonDocument::Compact).toStdString()
                      << "; focus on " << focused << "; placed at " << placed.x() << "," << placed.y();
        return QRect();
    }
    // The program's scale steps are quarters.
    scale = qRound(placed.width() * 4.0 / kLoginSize.width()) / 4.0;
    return placed;
}

bool E2eFixture::logIn(const QString& account, const QString& password)
{
    const QString failed = run->typeLogin(account, password);
    if (!failed.isEmpty()) {
        failStep(failed);
        return false;
    }
    pressKey(QStringLiteral("Return"));
    return true;
}

bool E2eFixture::logInAgain(const QString& account, const QString& password)
{
    if (loginWindowPlaced().isEmpty())
        return false;
    if (!step("account filled, password focused", [&] {
            return run->probe()
                       .widget(QStringLiteral("usernameEdit"))
                       .value(QStringLiteral("text"))
                       .toString()
                       .compare(account, Qt::CaseInsensitive) == 0 &&
                   run->probe().widget(QStringLiteral("passwordLineEdit")).value(QStringLiteral("focus")).toBool();
        }))
        return false;
    typeText(password);
    if (!step("password typed", [&] {
            return run->probe().widget(QStringLiteral("passwordLineEdit")).value(QStringLiteral("text")).toString() ==
                   password;
        }))
        return false;
    pressKey(QStringLiteral("Return"));
    return true;
}

QRect E2eFixture::mainWindowShown(std::size_t auths)
{
    if (!step("auth packet", [&] { return packetsOf(standIn, "auth") >= auths; }))
        return QRect();
    QJsonObject main;
    QRect shown;
    if (!step("main window", [&] {
            main = run->probe().window(QStringLiteral("MainWindow"));
            const QRect before = shown;
            shown = main.isEmpty() ? QRect() : rectOf(main);
            return run->probe().window(QStringLiteral("LoginDlg")).isEmpty() && !shown.isEmpty() &&
                   shown == before;
        }))
        return QRect();
    mainWindowId = main.value(QStringLiteral("winId")).toString().toULong();
    return shown;
}

bool E2eFixture::clickWhenShown(const QString& stepName, const QString& name, const QString& text,
                                const QString& className, const QString& window)
{
    QJsonObject widget;
    if (!step(stepName, [&] {
            widget = run->probe().widget(name, text, className, window);
            return widget.value(QStringLiteral("visible")).toBool() && !rectOf(widget).isEmpty();
        }))
        return false;
    click(rectOf(widget).center());
    return true;
}

bool E2eFixture::newFeatureNoteHeld()
{
    QJsonObject title;
    QRect note;
    if (!step("new-feature note", [&] {
            const QRect before = note;
            note = rectOf(windowOfClass(kNoteClass));
            title = run->probe().widget(QStringLiteral("titleLbl"), QString(), QString(), kNoteClass);
            return !note.isEmpty() && note == before && title.value(QStringLiteral("visible")).toBool();
        }))
        return false;
    EXPECT_TRUE(title.value(QStringLiteral("text")).toString().startsWith(kNoticeTitle))
        << title.value(QStringLiteral("text")).toString().toStdString();
    xdotool({QStringLiteral("mousemove"), QString::number(note.center().x()), QString::number(note.center().y())});
    // Its countdown stops while the pointer is over it.
    return step("note held", [&] {
        const QJsonObject countdown =
            run->probe().widget(QStringLiteral("countdownLbl"), QString(), QString(), kNoteClass);
        return countdown.value(QStringLiteral("found")).toBool() && !countdown.value(QStringLiteral("visible")).toBool();
    });
}

void E2eFixture::quit(const QString& dialogShot, bool noteOpen)
{
    const std::size_t logouts = packetsOf(standIn, "out");
    pressKey(QStringLiteral("alt+F4"));
    // The program speaks Chinese: "Exit program".
    const QString exitProgram = QString::fromUtf8("退出程序");
    ASSERT_TRUE(clickWhenShown("quit dialog", QString(), exitProgram, QStringLiteral("QRadioButton"), kQuitDialogClass));
    ASSERT_TRUE(step("exit chosen", [&] {
        return run->probe()
            .widget(QString(), exitProgram, QStringLiteral("QRadioButton"), kQuitDialogClass)
            .value(QStringLiteral("checked"))
            .toBool();
    }));
    // The dialog's own confirm: a new-feature note's "Detail" has the skin's name as well.
    const QString confirmName = QStringLiteral("confirmBtn");
    if (noteOpen) {
        EXPECT_FALSE(windowOfClass(kNoteClass).isEmpty()) << "no new-feature note beside the quit dialog";
    }
    if (!dialogShot.isEmpty()) {
        // Its confirm button in the skin's accent, over the main window.
        const QRect confirm = rectOf(run->probe().widget(confirmName, QString(), QString(), kQuitDialogClass));
        checkShot(dialogShot, QRect(QPoint(0, 0), grabScreen().size()), {{confirm, kLoginButton, 0.5}});
    }
    ASSERT_TRUE(clickWhenShown("quit confirmed", confirmName, QString(), QString(), kQuitDialogClass));
    ASSERT_TRUE(step("logout packet", [&] { return packetsOf(standIn, "out") == logouts + 1; }));
    int exitCode = -1;
    ASSERT_TRUE(run->waitExit(kQuitTimeoutMs, exitCode)) << "the program did not end after the quit";
    EXPECT_EQ(0, exitCode);
    EXPECT_TRUE(step("nothing left", [&] { return run->leftovers().empty(); }, 5000));
}

} // namespace e2e
