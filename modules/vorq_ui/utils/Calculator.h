#pragma once

#include <QString>

#include <functional>

namespace vorq {

// The desktop calculator the tool buttons start: the program the local configuration
// names ("ToolsCfg/Calculator"), else the first of the usual desktop calculators found on
// PATH; empty when there is none.
QString calculatorProgram();

enum class CalculatorStart
{
    Started,
    NotFound,
    // It ended at once other than with exit code 0 (no display, a broken install).
    EndedAtOnce,
};

// Starts it detached, as the agent's own window rather than a child of the caller, and
// answers on the main thread once it runs, or why not. A program still running after a
// second, or ending with exit code 0 (handing over to one running), has started.
void startCalculator(std::function<void(CalculatorStart)> answer);

} // namespace vorq
