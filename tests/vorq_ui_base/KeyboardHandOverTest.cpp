// A dialog gives the keyboard back as it closes only when it still held it: one that never
// took it (a notice shown without activating) or lost it to another program meanwhile
// leaves it with that program. Another client of the X server stands in for the other
// program; which window has the keyboard is asked of the server itself. A window manager
// decides on the requests for the keyboard, as on the agents' desktops.
#include "UiTestSupport.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/inner/KeyboardHandOver.h"

#include "common/TestSupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <cstdlib>
#include <ostream>
#include <sstream>

using namespace vorq;

namespace {

// A window of a client of its own, mapped where the program's windows are not.
class OtherProgram
{
public:
    OtherProgram()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            return;
        m_activeWindow = atom->atom;
        std::free(atom);
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 700, 500, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    ~OtherProgram() { xcb_disconnect(m_connection); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool isOpen() const { return m_window != 0; }

    // Asks the window manager for the keyboard as the agent's click on this program's
    // entry in the task bar does; the manager gives it in its own time.
    void askForKeyboard()
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_window;
        message.type = m_activeWindow;
        message.data.data32[0] = 2; // from the user
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_connection);
    }

    bool holdsKeyboard() const
    {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const bool held = reply && reply->focus == m_window;
        std::free(reply);
        return held;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_activeWindow = 0;
    xcb_window_t m_window = 0;
};

// The X server's keyboard focus, as a client of its own sees it and moves it. A window
// manager that finds no window to give the keyboard to leaves it on its own window (the one
// the root's _NET_SUPPORTING_WM_CHECK names).
class ServerFocus
{
public:
    ServerFocus()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            return;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        std::free(atom);
        if (reply && xcb_get_property_value_length(reply) == sizeof(xcb_window_t))
            m_managers = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        std::free(reply);
    }
    ~ServerFocus() { xcb_disconnect(m_connection); }
    ServerFocus(const ServerFocus&) = delete;
    ServerFocus& operator=(const ServerFocus&) = delete;

    xcb_window_t managersWindow() const { return m_managers; }

    xcb_window_t holder() const
    {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        return focus;
    }

    // What the manager does when it finds no window for the keyboard.
    void toNothing()
    {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, m_managers, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_managers = XCB_NONE;
};

QStringList namesOf(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << widget->objectName();
    return names;
}

// The ways the dialog comes to close.
struct Closing
{
    const char* name;
    // Shown without activating, as the tray's notices are.
    bool withoutActivating;
    // The other program takes the keyboard before the dialog closes.
    bool otherTakesKeyboard;
};

void PrintTo(const Closing& closing, std::ostream* out)
{
    *out << closing.name;
}

// The cases under a window manager (the entry vorq_ui_base_managed_windows).
class RealWindowsManagedTest : public UiTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == "offscreen")
            GTEST_SKIP() << "needs a window system and a window manager (the entry vorq_ui_base_managed_windows)";
        UiTest::SetUp();
    }

    // The window shown with the keyboard asked for in its line edit.
    static LineEdit* showWithEdit(QWidget& window)
    {
        window.setGeometry(50, 50, 400, 300);
        auto* edit = new LineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(edit);
        window.show();
        window.activateWindow();
        edit->setFocus();
        return edit;
    }
};

class RealWindowsKeyboardHandOverTest : public RealWindowsManagedTest, public ::testing::WithParamInterface<Closing>
{
};

TEST_P(RealWindowsKeyboardHandOverTest, TheKeyboardGoesBackOnlyFromADialogThatStillHeldIt)
{
    const Closing closing = GetParam();
    QWidget window;
    LineEdit* const edit = showWithEdit(window);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window && edit->hasFocus(); }));

    DialogBase dialog(&window);
    dialog.setWindowTitle("Notice");
    if (closing.withoutActivating)
        dialog.setAttribute(Qt::WA_ShowWithoutActivating);
    dialog.show();
    if (closing.withoutActivating) {
        testsupport::pumpFor(300);
        ASSERT_EQ(QApplication::activeWindow(), &window) << "the notice took the keyboard";
    } else {
        ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &dialog; }));
    }

    if (!closing.otherTakesKeyboard) {
        dialog.hide();
        EXPECT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window; }))
            << "X focus " << ServerFocus().holder() << " (the window " << window.winId() << ", the dialog "
            << dialog.winId() << ", the manager's " << ServerFocus().managersWindow() << ")";
        EXPECT_TRUE(edit->hasFocus());
        return;
    }
    // The agent goes to another program, which starts now; asked again until the manager
    // has given it the keyboard and the program has seen it go.
    OtherProgram other;
    ASSERT_TRUE(other.isOpen());
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            if (!other.holdsKeyboard())
                other.askForKeyboard();
            return other.holdsKeyboard() && QApplication::activeWindow() == nullptr;
        },
        testsupport::slowed(5000)));
    dialog.hide();
    // Time for a request to take the keyboard back to reach the manager and the server.
    testsupport::pumpFor(testsupport::slowed(500));
    EXPECT_TRUE(other.holdsKeyboard()) << "the closing dialog took the keyboard from the other program";
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(RealWindowsManagedClosings, RealWindowsKeyboardHandOverTest,
                         ::testing::Values(Closing{"NoticeAfterTheOtherProgramTookTheKeyboard", true, true},
                                           Closing{"DialogAfterTheOtherProgramTookTheKeyboard", false, true},
                                           Closing{"NoticeWhileTheWindowHeldTheKeyboard", true, false},
                                           Closing{"DialogWhileItHeldTheKeyboard", false, false}),
                         [](const ::testing::TestParamInfo<Closing>& info) { return std::string(info.param.name); });

// The window manager gives the keyboard to no window at all (its own) once a dialog that
// gave it back has gone, as openbox does now and then: the window the dialog was opened from
// takes it again, once, never from another program, and never again and again.
struct AfterTheDialog
{
    const char* name;
    // The manager gives the keyboard to no window again once the window has it back.
    bool nothingTwice;
    // Another program takes the keyboard instead.
    bool otherProgram;
};

void PrintTo(const AfterTheDialog& after, std::ostream* out)
{
    *out << after.name;
}

class RealWindowsManagedFocusLossTest : public RealWindowsManagedTest,
                                        public ::testing::WithParamInterface<AfterTheDialog>
{
};

TEST_P(RealWindowsManagedFocusLossTest, TheKeyboardComesBackOnceFromNoWindowAfterADialogCloses)
{
    const AfterTheDialog after = GetParam();
    ServerFocus server;
    ASSERT_NE(server.managersWindow(), static_cast<xcb_window_t>(XCB_NONE)) << "no window manager's own window";
    QWidget window;
    window.setWindowTitle("Window");
    LineEdit* const edit = showWithEdit(window);
    const auto windowHolds = [&] {
        return QApplication::activeWindow() == &window && edit->hasFocus()
               && server.holder() == static_cast<xcb_window_t>(window.winId());
    };
    ASSERT_TRUE(testsupport::pumpUntil(windowHolds));

    DialogBase dialog(&window);
    dialog.setWindowTitle("Dialog");
    dialog.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &dialog; }));
    dialog.hide();
    const auto where = [&] {
        std::ostringstream out;
        const QWidget* active = QApplication::activeWindow();
        out << "active: " << (active ? active->windowTitle().toStdString() : "none") << ", X focus " << server.holder()
            << " (the window " << window.winId() << ", the manager's " << server.managersWindow() << ")";
        return out.str();
    };
    ASSERT_TRUE(testsupport::pumpUntil(windowHolds, testsupport::slowed(5000))) << "the dialog gave the keyboard back; " << where();

    int losses = 0;
    QObject watch;
    QObject::connect(qApp, &QApplication::focusChanged, &watch, [&losses](QWidget*, QWidget* to) {
        if (!to && !QApplication::activeWindow())
            ++losses;
    });
    if (after.otherProgram) {
        OtherProgram other;
        ASSERT_TRUE(other.isOpen());
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                if (!other.holdsKeyboard())
                    other.askForKeyboard();
                return other.holdsKeyboard() && losses > 0;
            },
            testsupport::slowed(5000)));
        testsupport::pumpFor(testsupport::slowed(1000));
        EXPECT_TRUE(other.holdsKeyboard()) << "the window took the keyboard from the other program";
        EXPECT_EQ(QApplication::activeWindow(), nullptr);
        return;
    }
    server.toNothing();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return losses == 1; }, testsupport::slowed(5000)))
        << "the window never saw the keyboard go";
    EXPECT_TRUE(testsupport::pumpUntil(windowHolds, testsupport::slowed(5000)))
        << where();
    if (!after.nothingTwice)
        return;
    server.toNothing();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return losses == 2; }, testsupport::slowed(5000)));
    testsupport::pumpFor(testsupport::slowed(1000));
    EXPECT_EQ(server.holder(), server.managersWindow()) << "the window took the keyboard back a second time";
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(RealWindowsManagedAfterTheDialog, RealWindowsManagedFocusLossTest,
                         ::testing::Values(AfterTheDialog{"ManagerFocusesNothing", false, false},
                                           AfterTheDialog{"ManagerFocusesNothingTwice", true, false},
                                           AfterTheDialog{"AnotherProgramTakesIt", false, true}),
                         [](const ::testing::TestParamInfo<AfterTheDialog>& info) { return std::string(info.param.name); });

// A form over the window asks a question of its own (a modal child window); the question
// closes, and the keyboard is the form's again and stays there: typing then never reaches
// the window behind it, whatever window the manager picks once the question has gone.
class RealWindowsManagedFormTest : public UiTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == "offscreen")
            GTEST_SKIP() << "needs a window system and a window manager (the entry vorq_ui_base_managed_windows)";
        UiTest::SetUp();
    }
};

TEST_F(RealWindowsManagedFormTest, AQuestionOverAFormGivesTheKeyboardBackToTheForm)
{
    QWidget window;
    window.setWindowTitle("Window");
    window.setGeometry(50, 50, 600, 400);
    auto* box = new LineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(box);
    window.show();
    window.activateWindow();
    box->setFocus();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window && box->hasFocus(); }));

    DialogBase form(&window);
    form.setWindowTitle("Form");
    auto* phone = new LineEdit;
    form.addContentWidget(phone);
    form.setModal(false);
    form.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &form && phone->hasFocus(); }));

    for (int question = 0; question < 3; ++question) {
        DialogBase asked(&form);
        asked.setWindowTitle("Question");
        asked.addBottomBar(ConfirmCancelButtons);
        bool wasActive = false;
        QTimer::singleShot(0, &asked, [&] {
            wasActive = testsupport::pumpUntil([&] { return QApplication::activeWindow() == &asked; });
            // As its Escape does.
            asked.cancelAction();
        });
        asked.exec();
        ASSERT_TRUE(wasActive) << "the question took the keyboard";
        EXPECT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &form && phone->hasFocus(); }))
            << "question " << question << ": the keyboard is in "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "no window");
        // What the window manager does once the question's window is gone comes after.
        testsupport::pumpFor(testsupport::slowed(500));
        EXPECT_EQ(QApplication::activeWindow(), &form) << "question " << question;
        if (QWidget* focused = QApplication::focusWidget())
            QTest::keyClicks(focused, QStringLiteral("x"));
    }
    EXPECT_EQ(phone->text(), QStringLiteral("xxx"));
    EXPECT_TRUE(box->text().isEmpty()) << "typing reached the window behind the form";
}

using KeyboardHandOverTest = UiTest;

// A child window of the dialog takes the keyboard and closes, and the dialog at once after
// it, before the keyboard the child gave back has come: the keyboard was still the
// dialog's own, and goes back to where the dialog took it from.
TEST_F(KeyboardHandOverTest, ADialogClosingRightAfterItsChildWindowGivesTheKeyboardBack)
{
    QWidget window;
    auto* edit = new LineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    window.show();
    window.activateWindow();
    edit->setFocus();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window && edit->hasFocus(); }));
    DialogBase dialog(&window);
    dialog.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &dialog; }));
    {
        DialogBase child(&dialog);
        child.show();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &child; }));
        child.hide();
    }
    dialog.hide();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window; }));
    EXPECT_TRUE(edit->hasFocus());
}

// The stops are walked as they are drawn, lines from the top and each from the left, not in
// the order they were made: the last made is drawn first, a row's right one made before its
// left one. Down from the last goes round to the first.
TEST_F(KeyboardHandOverTest, TheStopsAreWalkedInTheOrderDrawnNotTheOrderMade)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    const auto made = [&window](const char* name) {
        auto* button = new PushButton(QString::fromLatin1(name), &window);
        button->setObjectName(QString::fromLatin1(name));
        button->setFocusPolicy(Qt::StrongFocus);
        return button;
    };
    PushButton* offline = made("offline");
    PushButton* right = made("right");
    PushButton* left = made("left");
    PushButton* online = made("online");
    auto* row = new QHBoxLayout;
    row->addWidget(left);
    row->addWidget(right);
    column->addWidget(online);
    column->addLayout(row);
    column->addWidget(offline);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(namesOf(inner::KeyboardHandOver::drawnStops(&window)).join(QLatin1Char(' ')),
              QStringLiteral("online left right offline"));
    EXPECT_EQ(inner::KeyboardHandOver::nextDrawn(online, &window, true), left);
    EXPECT_EQ(inner::KeyboardHandOver::nextDrawn(right, &window, true), offline);
    EXPECT_EQ(inner::KeyboardHandOver::nextDrawn(offline, &window, true), online);
    EXPECT_EQ(inner::KeyboardHandOver::nextDrawn(online, &window, false), offline);
    right->hide();
    EXPECT_EQ(inner::KeyboardHandOver::nextDrawn(left, &window, true), offline) << "a hidden control is no stop";
}

// Tab walks a window as it is drawn, pane by pane (a form's left column before its right
// one, not line by line across both), whatever order its controls were made in, and a
// control that shows later (a server's answer) takes its drawn place before the next Tab.
TEST_F(KeyboardHandOverTest, TabWalksPaneByPaneAsDrawnWhateverTheOrderMade)
{
    QWidget window;
    const auto made = [&window](const char* name) {
        auto* button = new PushButton(QString::fromLatin1(name), &window);
        button->setObjectName(QString::fromLatin1(name));
        button->setFocusPolicy(Qt::StrongFocus);
        return button;
    };
    PushButton* submit = made("submit");
    PushButton* right2 = made("right2");
    PushButton* left2 = made("left2");
    PushButton* right1 = made("right1");
    PushButton* left1 = made("left1");
    auto* field = new LineEdit(&window);
    field->setObjectName(QStringLiteral("field"));
    auto* left = new QVBoxLayout;
    left->addWidget(field);
    left->addWidget(left1);
    left->addWidget(left2);
    auto* right = new QVBoxLayout;
    right->addWidget(right1);
    right->addWidget(right2);
    right->addStretch();
    auto* panes = new QHBoxLayout;
    panes->addLayout(left);
    panes->addLayout(right);
    auto* column = new QVBoxLayout(&window);
    column->addLayout(panes);
    column->addWidget(submit);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window; }));
    const auto walk = [&window] {
        QStringList stops;
        QWidget* first = QApplication::focusWidget();
        for (int press = 0; press < 12 && QApplication::focusWidget(); ++press) {
            stops << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == first)
                break;
        }
        return stops.join(QLatin1Char(' '));
    };
    field->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(walk(), QStringLiteral("field left1 left2 right1 right2 submit"));

    // Made last, drawn second: in its place at once, before the loop has run.
    PushButton* late = made("late");
    left->insertWidget(1, late);
    late->show();
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(late->hasFocus()) << "Tab went to " << QApplication::focusWidget()->objectName().toStdString();
    field->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(walk(), QStringLiteral("field late left1 left2 right1 right2 submit"));
}

// A choice group's Tab stop is its checked choice, however the choices were made: here
// without a parent and checked before the group was named (Accessibility::choiceGroup saw
// a checked choice not yet shown), and in a dialog whose stored choice is not its first,
// where the keyboard starts on the checked choice.
TEST_F(KeyboardHandOverTest, AChoiceGroupsStopIsItsCheckedChoiceHoweverItWasMade)
{
    DialogBase dialog;
    dialog.setTitleName(QStringLiteral("Choices"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* group = new QButtonGroup(content);
    QList<QRadioButton*> radios;
    for (const char* name : {"first", "second", "third"}) {
        auto* radio = new QRadioButton(QString::fromLatin1(name));
        radio->setObjectName(QString::fromLatin1(name));
        group->addButton(radio);
        radios << radio;
    }
    radios[1]->setChecked(true);
    Accessibility::choiceGroup(group, nullptr);
    for (QRadioButton* radio : radios)
        column->addWidget(radio);
    dialog.addContentWidget(content);
    dialog.addBottomBar(ConfirmCancelButtons);
    dialog.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &dialog; }));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return radios[1]->hasFocus(); }))
        << "the dialog opened on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    QWidget* confirm = dialog.findChild<QWidget*>(QStringLiteral("confirmBtn"));
    ASSERT_NE(confirm, nullptr);
    confirm->setFocus(Qt::TabFocusReason);
    QTest::keyClick(confirm, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), radios[1]) << "Shift+Tab into the group met "
                                                     << QApplication::focusWidget()->objectName().toStdString();
}

// A dialog takes the keyboard on its first field: not its title bar's close box, not the
// button or the link drawn before the field. One without a field starts on its first
// control below the title bar.
TEST_F(KeyboardHandOverTest, ADialogStartsOnItsFirstFieldNeverItsCloseBox)
{
    QWidget window;
    window.show();
    for (const bool withField : {true, false}) {
        window.activateWindow();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window; }));
        DialogBase dialog(&window);
        dialog.setTitleName(QStringLiteral("Form"));
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* link = new QLabel(QStringLiteral("<a href=\"https://example.test\">help</a>"), content);
        link->setTextInteractionFlags(Qt::LinksAccessibleByKeyboard);
        auto* choose = new PushButton(QStringLiteral("choose"), content);
        choose->setObjectName(QStringLiteral("choose"));
        column->addWidget(link);
        column->addWidget(choose);
        if (withField) {
            auto* field = new LineEdit(content);
            field->setObjectName(QStringLiteral("field"));
            column->addWidget(field);
        }
        dialog.addContentWidget(content);
        dialog.addBottomBar(ConfirmCancelButtons);
        dialog.show();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &dialog; }));
        const QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused ? focused->objectName() : QString(), withField ? QStringLiteral("field") : QStringLiteral("choose"))
            << (withField ? "with a field" : "without a field");
        dialog.hide();
    }
}

// The session keys' gate: a key in the active window acts unless another window of the
// program that takes the keyboard is open (a dialog, a menu). A plain window of the program
// that does not (the tray icon's, which Qt shows when a tray hosts the icon), a tool tip
// and an offer shown without the keyboard never stop it.
TEST_F(KeyboardHandOverTest, TheSessionKeysGateCountsOnlyWindowsThatTakeTheKeyboard)
{
    QWidget window;
    auto* edit = new LineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    window.show();
    const auto backToTheWindow = [&] {
        window.activateWindow();
        edit->setFocus();
        return testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window && edit->hasFocus(); });
    };
    ASSERT_TRUE(backToTheWindow());
    EXPECT_TRUE(UiUtils::windowHasKeyboard(edit)) << "nothing else open";

    // As QSystemTrayIconSys is made.
    QWidget trayIcon(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    trayIcon.resize(22, 22);
    trayIcon.show();
    ASSERT_TRUE(backToTheWindow());
    EXPECT_TRUE(UiUtils::windowHasKeyboard(edit)) << "the tray icon's window is open";
    trayIcon.hide();

    QToolTip::showText(window.mapToGlobal(QPoint(5, 5)), QStringLiteral("tip"), &window);
    ASSERT_TRUE(backToTheWindow());
    EXPECT_TRUE(UiUtils::windowHasKeyboard(edit)) << "a tool tip is open";
    QToolTip::hideText();

    DialogBase dialog(&window);
    dialog.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &dialog; }));
    ASSERT_TRUE(backToTheWindow());
    EXPECT_FALSE(UiUtils::windowHasKeyboard(edit)) << "a dialog of the program is open";
    dialog.hide();

    DialogBase notice(&window);
    notice.setAttribute(Qt::WA_ShowWithoutActivating);
    notice.show();
    ASSERT_TRUE(backToTheWindow());
    EXPECT_TRUE(UiUtils::windowHasKeyboard(edit)) << "a notice shown without the keyboard is open";
    notice.hide();

    QMenu menu(&window);
    menu.addAction(QStringLiteral("entry"));
    bool closedOpen = false;
    QTimer::singleShot(0, &menu, [&] {
        closedOpen = !UiUtils::windowHasKeyboard(edit);
        menu.close();
    });
    menu.exec(window.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(closedOpen) << "a menu of the program is open";
}

} // namespace
