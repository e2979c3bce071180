// Cases that must set the scene before the application object exists, each run as this
// program of their own by the window-system tests:
//   hotkey-made-first     a hot key made before the application, as a static settings
//                         object may make it, grabs once registered;
//   refusing-manager      with a window manager that announces activation and moves and
//                         performs neither (the application reads the announcement once,
//                         at its start), bringing a window to the front returns at
//                         once and tells the refusal later, and a dialog's drag is
//                         left to the manager.
// Exit status 0 when the case holds; otherwise what failed is printed.
#include "common/X11Clients.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/QHotkey.h"
#include "vorq_ui_base/QHotkeyPrivate.h"
#include "vorq_ui_base/platform/linux/UiUtilsBase.h"

#include "common/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <X11/keysym.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

int fail(const char* what)
{
    std::printf("%s\n", what);
    return 1;
}

int hotkeyMadeFirst(int argc, char** argv)
{
    QHotkey hotkey(QKeySequence("Ctrl+Alt+E"));
    QApplication application(argc, argv);
    if (!hotkey.setRegistered(true)) {
        std::printf("not registered: %s\n", qPrintable(QHotkeyPrivate::instance()->lastError()));
        return 1;
    }
    x11clients::Grabber other;
    if (!other.isOpen() || other.grabControlAlt(XK_e))
        return fail("the grab is not held");
    int activations = 0;
    QObject::connect(&hotkey, &QHotkey::activated, [&activations] { ++activations; });
    x11clients::FakeKeyboard keyboard;
    keyboard.press(XK_Control_L);
    keyboard.press(XK_Alt_L);
    keyboard.press(XK_e);
    keyboard.release(XK_e);
    keyboard.release(XK_Alt_L);
    keyboard.release(XK_Control_L);
    if (!testsupport::pumpUntil([&activations] { return activations == 1; }))
        return fail("the typed combination did not activate the hot key");
    return 0;
}

bool exposed(QWidget& widget)
{
    return testsupport::pumpUntil([&widget] { return widget.windowHandle() && widget.windowHandle()->isExposed(); });
}

int refusingManager(int argc, char** argv)
{
    x11clients::RefusingWindowManager manager;
    if (!manager.isOpen())
        return fail("no X server for the window manager");
    QApplication application(argc, argv);
    QWidget window;
    window.setGeometry(300, 40, 200, 120);
    window.show();
    if (!exposed(window))
        return fail("the window was never shown");
    // The request returns before anything of the event loop runs: nothing can be freed under
    // it. A window deleted before the answer is never told about.
    auto* doomed = new QWidget;
    doomed->setGeometry(520, 40, 200, 120);
    doomed->show();
    if (!exposed(*doomed))
        return fail("the second window was never shown");
    auto ranMeanwhile = std::make_shared<bool>(false);
    QTimer::singleShot(0, qApp, [ranMeanwhile] { *ranMeanwhile = true; });
    auto doomedTold = std::make_shared<int>(0);
    if (!UiUtilsBase::SetForegroundWidget(doomed, [doomedTold](bool) { ++*doomedTold; }))
        return fail("bringing the second window to the front was not asked");
    if (*ranMeanwhile)
        return fail("bringing a window to the front ran the event loop");
    delete doomed;
    auto told = std::make_shared<std::vector<bool>>();
    if (!UiUtilsBase::SetForegroundWidget(&window, [told](bool active) { told->push_back(active); }))
        return fail("bringing the window to the front was not asked");
    if (!testsupport::pumpUntil([&told] { return !told->empty(); }, testsupport::slowed(5000)))
        return fail("whether the window came to the front was never told");
    if (*told != std::vector<bool>{false})
        return fail("bringing the window to the front reported success");
    testsupport::pumpFor(200);
    if (*doomedTold != 0)
        return fail("the deleted window's answer was told");
    if (!testsupport::pumpUntil([&manager] {
            manager.poll();
            return manager.activationRequests() >= 1;
        }))
        return fail("the window manager was not asked to activate the window");

    vorq::DialogFrame dialog(nullptr, true);
    dialog.setGeometry(100, 200, 300, 200);
    dialog.show();
    if (!exposed(dialog))
        return fail("the dialog was never shown");
    const QPoint before = dialog.frameGeometry().topLeft();
    const QPoint from(50, 20);
    const QPoint to(90, 50);
    QMouseEvent press(QEvent::MouseButtonPress, from, dialog.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&dialog, &press);
    QMouseEvent move(QEvent::MouseMove, to, dialog.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    // Moving the window itself would have been at once, in the move's own handling.
    if (dialog.frameGeometry().topLeft() != before)
        return fail("the dialog moved itself instead of handing the drag to the window manager");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "hotkey-made-first") == 0)
        return hotkeyMadeFirst(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "refusing-manager") == 0)
        return refusingManager(argc, argv);
    return fail("usage: vorq_ui_base_startup_cases hotkey-made-first | refusing-manager");
}
