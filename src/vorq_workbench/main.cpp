#include "Application.h"

#include <QtGlobal>

int main(int argc, char** argv)
{
    // The engine's start writes its flags into the environment once threads run (Qt's D-Bus
    // thread reads it); made here first, that write replaces the variable in place instead
    // of growing the environment under a reader.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray());
    // The web engine builds its pages' accessibility tree only with this set, and then only
    // while a reader is active: without it a screen reader finds every page empty.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    return vorq::Application::run(argc, argv);
}
