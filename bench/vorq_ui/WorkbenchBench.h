#pragma once

#include "common/Goldens.h"
#include "common/UiWorkbench.h"

#include <benchmark/benchmark.h>

#include <QWidget>

// What the window benchmarks share: the logged-in workbench and one drawing of a page.
namespace workbenchbench {

// The shared workbench logged in on the stand-in, at 96 DPI in the default skin; false
// (the run marked skipped with the reason) when it could not start.
inline bool workbenchReady(benchmark::State& state)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    if (!workbench.error.empty()) {
        state.SkipWithError(workbench.error.c_str());
        return false;
    }
    testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
    return true;
}

// Lays the page out at 1280 x 720 and draws it once.
inline void paint(QWidget& widget)
{
    widget.resize(1280, 720);
    benchmark::DoNotOptimize(widget.grab());
}

} // namespace workbenchbench
