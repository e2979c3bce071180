#pragma once

#include "WorkbenchRun.h"

#include "devserver/DevServer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QJsonObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

const int kStepTimeoutMs = 30000;

// The colours both runs look for, from the skin (modules/vorq_ui_base/resources): the
// login button in the accent of the default skin, "geekblue" (Resources.cmake;
// skin/login.css.in), and the main window's left bar in the light tint of that skin behind
// its dark pictures (skin/leftbar.css.in, darkText).
// A page's text for a script of the probe: empty while the page is between its documents
// (no body yet), where reading the body's text would throw in the page and be logged.
inline const QString kPageText = QStringLiteral("(document.body ? document.body.innerText : '')");
inline const QColor kLoginButton(0x2F, 0x54, 0xEB);
inline const QColor kLeftBar(0xF0, 0xF5, 0xFF);
// The pill of a consultation waiting less than a minute for its first answer
// (modules/vorq_ui/tray/NoReplyBadge.cpp).
inline const QColor kWaitingPill(0xF3, 0x3B, 0x50);
// The message area's page, the program's reception package, and a customer's message
// bubble on it (webpages/common/chat.css, body and .bubble).
inline const QColor kReceptionPage(0xF5, 0xF6, 0xF7);
inline const QColor kCustomerBubble(0xFF, 0xFF, 0xFF);
// The sizes of the windows at 100 %; the program scales them by the screen's width.
inline const QSize kLoginSize(770, 480);
inline const QSize kMainMinimum(1275, 700);

// The packets of the type the stand-in received, in their order, and their count.
std::vector<Json::Value> packetsNamed(const devserver::DevServer& standIn, const std::string& type);
std::size_t packetsOf(const devserver::DevServer& standIn, const std::string& type);
// Whether a consultation's first page (the history by time from 0) was asked for the
// customer among the history requests after the first `before` of them.
bool firstPageAsked(const devserver::DevServer& standIn, const std::string& pin, std::size_t before);
// The customer's message, pushed by the stand-in as the customer writes it; false when the
// stand-in refused the script.
bool customerWrites(devserver::DevServer& standIn, const std::string& pin, const std::string& id,
                    const std::string& text);

// A case of the real program: openbox on the screen for the suite (none with
// VORQ_E2E_WINDOW_MANAGER=none), and for each case the
// stand-in and the prepared run (started by the case or its suite). Steps wait for what
// the screen and the stand-in show; a failed one keeps the screen and the log under its name.
class E2eFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static QString caseName();
    // Whether the suite runs with a system tray on the desktop (the entries that set
    // VORQ_E2E_TRAY=1): the program's icon is then a window of its own beside the main one.
    static bool withTray();
    // Whether openbox manages the screen.
    static bool underWindowManager();

    // Waits for the step's condition; on a time-out the step fails.
    bool step(const QString& name, const std::function<bool()>& holds, int timeoutMs = kStepTimeoutMs);
    // Fails the step, the screen and the program's log kept under its name.
    void failStep(const QString& name);

    // A colour a screenshot must show: at least the share of the rectangle's pixels.
    struct Colour
    {
        QRect rect;
        QColor colour;
        double share;
    };
    // The screenshot of the step, checked: each colour covers its share, and the window's
    // rectangle is no flat colour (a blank, black or missing window).
    void checkShot(const QString& name, const QRect& window, std::initializer_list<Colour> colours);

    // The rectangle on the screen of the element the script expression gives in the page
    // of the view the probe's "js" request names, once the page shows it whole; empty
    // otherwise.
    QRect elementOnScreen(QJsonObject request, const QString& element);

    // The visible top-level window of the class; empty when none.
    QJsonObject windowOfClass(const QString& className);

    // Where the keyboard is, as the probe tells it, and tests of it.
    using FocusTest = std::function<bool(const QJsonObject&)>;
    QJsonObject focus();
    static QString describe(const QJsonObject& focused);
    static FocusTest named(const QString& name, const QString& windowClass = QString());
    static FocusTest ofClass(const QString& className, const QString& windowClass = QString());
    // The step holds once the keyboard is on a visible widget that passes.
    bool focusOn(const QString& name, const FocusTest& holds, int timeoutMs = 10000);
    // Presses the key (Tab unless another is given) until the keyboard is on a widget that
    // passes, each press let through before the next; false after `most` presses.
    bool keyTo(const QString& name, const FocusTest& holds, const QString& key = QStringLiteral("Tab"), int most = 80);
    // The customer (cust1 to cust3) whose chat the chat head names; empty when none.
    QString openCustomer();

    // The training exam the start-up pull brings a few seconds after the login, met as the
    // agent meets it: window-modal over the main window, showing the stand-in's questions
    // (its screenshot checked under the name, when given); "Later Exam" clicked, it closes.
    // False when a step failed.
    bool examPutOff(const QString& shot = QString());

    // The login window mapped, active, with the keyboard focus and resting where the window
    // manager placed it; its rectangle, empty when the step failed. Reads the program's scale.
    QRect loginWindowPlaced();
    // Logs in through the login window, Enter in the password field; false when a wait failed.
    bool logIn(const QString& account, const QString& password);
    // The login window of a second start of the same account: the account filled and the
    // keyboard in the password field, so that the first keys typed are the password and
    // Enter logs in; false when a step failed.
    bool logInAgain(const QString& account, const QString& password);
    // After the stand-in's count of auth packets, the login window gone and the main window
    // mapped and resting; its rectangle, empty when a step failed.
    QRect mainWindowShown(std::size_t auths);

    // Clicks the widget (in the window of the object name or class, when given) once the
    // probe finds it visible; false (the step failed) when it does not.
    bool clickWhenShown(const QString& stepName, const QString& name, const QString& text = QString(),
                        const QString& className = QString(), const QString& window = QString());

    // The new-feature note the account bar brings with the main window, showing the
    // stand-in's notice, held open as an agent reading it holds it: the pointer over it.
    // False when a step failed.
    bool newFeatureNoteHeld();

    // The main window closed as a window manager closes it and "exit" chosen in the quit
    // dialog (its screenshot checked under the name, when given; a new-feature note checked
    // open beside it, when asked): the logout leaves and the program ends by itself within
    // its quit time with status 0, leaving nothing behind.
    void quit(const QString& dialogShot = QString(), bool noteOpen = false);

    // As scripts/run starts it: a TLS port beside the plain one, for the call service, and the
    // agent's doings kept in a file of the case's, so that a restart of it finds them.
    QTemporaryDir standInFiles;
    devserver::DevServer standIn{e2e::standInOptions(standInFiles.path() + QStringLiteral("/server-day.json"))};
    // The installed application folder the run starts the program from; the build's
    // program when empty. Set before SetUp.
    QString installed;
    std::unique_ptr<WorkbenchRun> run;
    // The program's scale of its windows, read from the login window.
    double scale = 1;
    unsigned long mainWindowId = 0;

private:
    static std::unique_ptr<WindowManager> s_windowManager;
    static std::unique_ptr<SystemTray> s_tray;
};

} // namespace e2e
