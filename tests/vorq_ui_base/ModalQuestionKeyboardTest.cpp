// A window-modal question keeps the keyboard when the box behind it takes the focus back
// as the question opens (a chat switched by a late answer resets the box's caret): the box
// asking the window manager for its window would give the window behind the question the
// keyboard, and the agent's arrows would then move the box's caret, not the answers.
#include "UiTestSupport.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/TextEdit.h"

#include "common/TestSupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QPointer>
#include <QRadioButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace vorq;

namespace {

// The window that has the keyboard as the X server itself says.
xcb_window_t serverFocus()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_window_t focus = XCB_NONE;
    if (!xcb_connection_has_error(connection)) {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        focus = reply ? reply->focus : XCB_NONE;
        std::free(reply);
    }
    xcb_disconnect(connection);
    return focus;
}

// The question: two answers, the first checked, as the quit prompt asks.
class Question : public DialogBase
{
public:
    explicit Question(QWidget* parent)
        : DialogBase(false, parent, true)
    {
        setWindowTitle(QStringLiteral("Question"));
        auto* answers = new QVBoxLayout;
        first = new QRadioButton(QStringLiteral("Minimize"), this);
        second = new QRadioButton(QStringLiteral("Exit"), this);
        auto* group = new QButtonGroup(this);
        group->addButton(first);
        group->addButton(second);
        first->setChecked(true);
        answers->addWidget(first);
        answers->addWidget(second);
        addContentLayout(answers);
    }

    QRadioButton* first = nullptr;
    QRadioButton* second = nullptr;
};

// Under a window manager (the entry vorq_ui_base_managed_windows).
class RealWindowsManagedModalQuestionTest : public UiTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == "offscreen")
            GTEST_SKIP() << "needs a window system and a window manager (the entry vorq_ui_base_managed_windows)";
        UiTest::SetUp();
    }
};

} // namespace

TEST_F(RealWindowsManagedModalQuestionTest, TheBoxTakingTheFocusAsTheQuestionOpensLeavesTheKeyboardOnTheAnswers)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Chats"));
    window.setGeometry(50, 50, 500, 400);
    auto* box = new TextEdit(&window);
    (new QVBoxLayout(&window))->addWidget(box);
    QPointer<Question> question;
    // Alt+C asks, window-modal, as the title bar's close does.
    auto* quit = new QShortcut(QKeySequence(Qt::ALT + Qt::Key_C), &window);
    QObject::connect(quit, &QShortcut::activated, &window, [&] {
        question = new Question(&window);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->open();
    });
    window.show();
    window.activateWindow();
    box->setFocus();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window && box->hasFocus(); }));

    QTest::keyClick(box, Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(question);
    // The manager gives the question the keyboard; before the program has heard so, the
    // chat behind switches and the box resets its caret while its window is still the
    // active one.
    const auto questionWindow = static_cast<xcb_window_t>(question->winId());
    xcb_flush(QX11Info::connection());
    // Asked of the server with the program's events left unread.
    bool given = false;
    for (int ask = 0; ask < testsupport::slowed(1000) && !(given = serverFocus() == questionWindow); ++ask)
        testsupport::sleepMs(5);
    ASSERT_TRUE(given) << "the manager never gave the question the keyboard";
    ASSERT_EQ(QApplication::activeWindow(), &window);
    box->resetFocus();

    const auto active = [] {
        QWidget* now = QApplication::activeWindow();
        return now ? now->windowTitle().toStdString() : std::string("none");
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return question && QApplication::activeWindow() == question; }))
        << "the active window is " << active() << ", X focus " << serverFocus() << " (the window " << window.winId()
        << ", the question " << questionWindow << ")";
    // Time for a request for the window behind to reach the manager and come back.
    testsupport::pumpFor(testsupport::slowed(1000));
    ASSERT_TRUE(question);
    EXPECT_EQ(QApplication::activeWindow(), question.data()) << "the active window is " << active();
    EXPECT_EQ(serverFocus(), questionWindow);
    ASSERT_EQ(QApplication::focusWidget(), question->first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(question->second->hasFocus()) << "Down went to "
                                              << (QApplication::focusWidget()
                                                      ? QApplication::focusWidget()->metaObject()->className()
                                                      : "nothing");
    question->close();
}
