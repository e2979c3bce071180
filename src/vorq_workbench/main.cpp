#include "Application.h"
#include "vorq_application/UpgradeNotice.h"
#include "vorq_base/MemoryRelease.h"

#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace {

// What the command answers on the terminal without a window: its version, its use.
bool answeredOnTerminal(int argc, char** argv, int& code)
{
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("kiv-tallo-workbench %s\n", VORQ_APPLICATION_VERSION);
        code = 0;
        return true;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::printf("Usage: kiv-tallo-workbench [--version | --help]\n"
                    "Starts the workbench the agents of a shop answer their customers in.\n"
                    "  --version  prints the version and ends\n"
                    "  --help     prints this and ends\n"
                    "See kiv-tallo-workbench(1) for its folders.\n");
        code = 0;
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    MemoryRelease::mapLargeBlocksApart();
    int code = 0;
    if (answeredOnTerminal(argc, argv, code))
        return code;
    // The upgrade installer's window while it waits for the folder's programs.
    if (argc > 1 && std::strcmp(argv[1], vorq::UpgradeNotice::kOption) == 0)
        return vorq::UpgradeNotice::run(argc, argv);
    // The engine's start writes its flags into the environment once threads run (Qt's D-Bus
    // thread reads it); made here first, that write replaces the variable in place instead
    // of growing the environment under a reader.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray());
    // The engine draws its pages without the GPU (the program never turns it on) and nothing
    // else draws through OpenGL: without Qt's OpenGL on X the engine's start makes no share
    // context, which loaded the software GL driver, its compiler and a dozen threads of it
    // (some 20 MB) for nothing. A value given stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // The web engine builds its pages' accessibility tree only with this set, and then only
    // while a reader is active: without it a screen reader finds every page empty.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    return vorq::Application::run(argc, argv);
}
