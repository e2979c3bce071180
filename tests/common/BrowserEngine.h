#pragma once

#include <QString>

#include <string>

namespace testsupport {

struct UiWorkbench;

// The browser engine as the program starts it, for the window tests that show pages: its
// pages fetched through the stand-in acting as their proxy (the engine reads the proxy
// when it makes its first profile; the core's own sockets name theirs and stay direct),
// the GPU and the sandbox off, the home domain over plain http, then the web bridge. Run
// it as startUiWorkbench's `beforeLogin`; empty on success. Once stopped it does not start
// again in the process: it stops as the process ends, never after a suite.
std::string startBrowserEngine(UiWorkbench& made, const QString& homeDomain);
// As the program ends, while the application object lives: the browser library quits and
// the engine's pages and profiles end. Nothing when the engine was never started.
void stopBrowserEngine();
// Whether a case of the process started the engine (and it was not stopped since).
bool browserEngineStarted();

} // namespace testsupport
