// A program whose hot key is made before its application object, as a static settings
// object of the workbench may make it: once the application exists the key must grab.
// Exit status 0 when the grab is held and a typed combination activates the hot key;
// otherwise what failed is printed.
#include "../X11Clients.h"
#include "vorq_ui_base/QHotkey.h"
#include "vorq_ui_base/QHotkeyPrivate.h"

#include <QApplication>
#include <QTimer>

#include <X11/keysym.h>

#include <cstdio>

int main(int argc, char** argv)
{
    QHotkey hotkey(QKeySequence("Ctrl+Alt+E"));
    QApplication application(argc, argv);
    if (!hotkey.setRegistered(true)) {
        std::printf("not registered: %s\n", qPrintable(QHotkeyPrivate::instance()->lastError()));
        return 1;
    }
    x11clients::Grabber other;
    if (!other.isOpen() || other.grabControlAlt(XK_e)) {
        std::printf("the grab is not held\n");
        return 2;
    }
    QObject::connect(&hotkey, &QHotkey::activated, &application, [] { QApplication::exit(0); });
    QTimer::singleShot(10000, &application, [] {
        std::printf("no activation\n");
        QApplication::exit(3);
    });
    x11clients::FakeKeyboard keyboard;
    keyboard.press(XK_Control_L);
    keyboard.press(XK_Alt_L);
    keyboard.press(XK_e);
    keyboard.release(XK_e);
    keyboard.release(XK_Alt_L);
    keyboard.release(XK_Control_L);
    return application.exec();
}
