// A dialog gives the keyboard back as it closes only when it still held it: one that never
// took it (a notice shown without activating) or lost it to another program meanwhile
// leaves it with that program. Another client of the X server stands in for the other
// program; which window has the keyboard is asked of the server itself. A window manager
// decides on the requests for the keyboard, as on the agents' desktops.
#include "UiTestSupport.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/LineEdit.h"

#include "common/TestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <cstdlib>
#include <ostream>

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

class RealWindowsKeyboardHandOverTest : public UiTest, public ::testing::WithParamInterface<Closing>
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == "offscreen")
            GTEST_SKIP() << "needs a window system and a window manager (the entry vorq_ui_base_managed_windows)";
        UiTest::SetUp();
    }
};

TEST_P(RealWindowsKeyboardHandOverTest, TheKeyboardGoesBackOnlyFromADialogThatStillHeldIt)
{
    const Closing closing = GetParam();
    QWidget window;
    window.setGeometry(50, 50, 400, 300);
    auto* edit = new LineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    window.show();
    window.activateWindow();
    edit->setFocus();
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
        EXPECT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window; }));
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

} // namespace
